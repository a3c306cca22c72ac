// Test helper: writes keys into an INI file from another process.
// Usage: iniwriter <path> <prefix> <count>
// Waits for a line on stdin (so that several writers start together), then writes the keys
// <prefix>0 .. <prefix><count - 1> of section [Keys], one write each, prints "DONE" and ends.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/ini/ini_file.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " path prefix count\n";
        return 2;
    }
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    std::string go;
    std::getline(std::cin, go);
    try {
        platform::IniFile ini(argv[1]);
        for (int n = 0; n < count; ++n)
            ini.WriteString("Keys", prefix + std::to_string(n), std::to_string(n));
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
