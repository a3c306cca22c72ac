// Test helper: one of several programs appending customer update records to receipts.dat.
// Usage: receiptswriter <data dir> <writer id> <record count>
// Prints "READY", waits for a line on stdin, appends the records 183/41 "R<id>-<n>" with one
// long item each, then prints "DONE" (or "ERROR <reason>" and exits 2).
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " data-dir writer-id count\n";
        return 2;
    }
    const std::string id = argv[2];
    const int count = std::atoi(argv[3]);
    std::cout << "READY" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    try {
        for (int n = 0; n < count; ++n) {
            shared::FeedRecord record(183, 41);
            record.add_key("CODE", "R" + id + "-" + std::to_string(n));
            record.add_tagged("ADDRESS00", "4", std::string(400, static_cast<char>('a' + id[0] % 26)));
            shared::write_receipts_record(argv[1], {shared::encode_update_line(record)});
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
