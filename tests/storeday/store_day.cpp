#include "store_day.h"

#include <filesystem>
#include <iostream>

namespace storeday {

void StoreDay::step(int number, const std::string& title) const {
    std::cout << "\n== Step " << number << ": " << title << "\n" << std::flush;
}

void StoreDay::figure(const std::string& text) const { std::cout << "   " << text << "\n" << std::flush; }

void StoreDay::launch(testsupport::ChildProcess& child, const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args) {
    const std::string runtime = tmp + "/xdg";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    std::vector<std::string> line = {"-C",
                                     folder,
                                     "TMPDIR=" + tmp,
                                     "XDG_RUNTIME_DIR=" + runtime,
                                     "QT_QPA_PLATFORM=xcb",
                                     "DISPLAY=" + screen.name(),
                                     program};
    line.insert(line.end(), args.begin(), args.end());
    child.start("/usr/bin/env", line);
    child.close_stdin();
}

std::string StoreDay::snapshot(const std::string& name) {
    std::filesystem::create_directories(artefacts);
    const std::string path = artefacts + "/" + name + ".png";
    if (const std::optional<std::string> reason = screen.screenshot(path)) return *reason;
    return path;
}

} // namespace storeday
