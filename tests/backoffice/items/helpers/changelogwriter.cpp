// Appends change-log entries as one back-office station saving items does.
// Usage: changelogwriter <change log path> <station name> <count>
// Writes entries "Code: <station>-<n>" for n = 1 .. count, then prints "done".
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "backoffice/items/plu_change_log.h"
#include "platform/time/datetime.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: changelogwriter <path> <station> <count>\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string station = argv[2];
    const int count = std::atoi(argv[3]);
    try {
        for (int n = 1; n <= count; ++n) {
            bo::ChangeLogEntry entry;
            entry.when = platform::encode_date(2026, 12, 15) + platform::encode_time(14, 5, 0);
            entry.user_number = n;
            entry.user_name = "User " + station;
            entry.computer = station;
            entry.code = station + "-" + std::to_string(n);
            entry.desc = "Item of station " + station;
            bo::AppendChangeLogEntry(path, entry);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "changelogwriter: %s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
