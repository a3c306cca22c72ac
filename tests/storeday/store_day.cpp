#include "store_day.h"

#include <filesystem>
#include <iostream>

namespace storeday {

void StoreDay::step(int number, const std::string& title) const {
    std::cout << "\n== Step " << number << ": " << title << "\n" << std::flush;
}

void StoreDay::figure(const std::string& text) const { std::cout << "   " << text << "\n" << std::flush; }

std::string StoreDay::snapshot(const std::string& name) {
    std::filesystem::create_directories(artefacts);
    const std::string path = artefacts + "/" + name + ".png";
    if (const std::optional<std::string> reason = screen.screenshot(path)) return *reason;
    return path;
}

} // namespace storeday
