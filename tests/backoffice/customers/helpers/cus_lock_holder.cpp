// Helper program for the change-line tests: another writer of a terminal's customer change
// feed. Arguments: the terminal directory and a line. Takes the lock LOCK.CUS, appends the line
// (fields separated by commas, written as 0xBA) to UPDATES\PENDING.CUS, prints "held", waits for
// a line on stdin, lets the lock go and prints "released".
#include <iostream>
#include <string>

#include "platform/fs/files.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_lock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cus_lock_holder <terminal dir> <line>\n";
        return 2;
    }
    try {
        const shared::FeedFiles files(argv[1], "CUS");
        shared::FeedLock lock(files);
        std::string line = argv[2];
        for (char& c : line)
            if (c == ',') c = '\xBA';
        std::string pending =
            platform::fs::file_exists(files.pending) ? platform::fs::read_file(files.pending) : "";
        platform::fs::write_file(files.pending, pending + line + "\r\n");
        std::cout << "held" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        lock.release();
        std::cout << "released" << std::endl;
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
