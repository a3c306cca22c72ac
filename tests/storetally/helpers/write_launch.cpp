// Writes a signed launch record as the back office's menu does: write_launch <folder>
// <key folder> <user number>.
#include <cstdio>
#include <string>

#include "platform/time/clock.h"
#include "shared/settings/lruntag.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_launch <folder> <key folder> <user>\n");
        return 2;
    }
    platform::SystemClock clock;
    shared::TLRUNTag record(argv[1], shared::kLRUNFileName, argv[2], clock);
    record.AllocBuf(shared::kLRUNTagSize);
    record.writeeofmarker(26);
    record.writename(0, "LRUN");
    record.writename(1, "LUSER");
    record.writedata(1, argv[3]);
    return record.Post() ? 0 : 1;
}
