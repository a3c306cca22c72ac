// Test helper: the terminal set-up saving a terminal's record again and again while its
// register runs: each save writes the record's comments ("1", "2", ...) through a record read
// just before, as the set-up's pages do.
// Usage: terminal_setup <terminal directory> <count>
// Prints "READY", waits for a line on stdin, saves <count> times, prints "DONE";
// "ERROR <reason>" (exit 2) on a failure.
#include <cstdlib>
#include <iostream>
#include <string>

#include "shared/settings/termtag.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " terminal-directory count\n";
        return 2;
    }
    try {
        std::cout << "READY" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const int count = std::atoi(argv[2]);
        for (int n = 1; n <= count; ++n) {
            shared::TTermTag terminal(argv[1], "Termtag.dat");
            terminal.writecomments(std::to_string(n));
            if (!terminal.Post()) throw std::runtime_error("the terminal record was not saved");
        }
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
