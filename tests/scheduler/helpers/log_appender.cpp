// Appends numbered lines to a scheduler log through the log writers, trimming as it goes.
// Usage: log_appender <log path> <tag> <count> <size limit K>; prints "done" at the end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/time/clock.h"
#include "scheduler/log_file.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    scheduler::LogSettings settings;
    settings.path = argv[1];
    settings.instance_name = argv[2];
    settings.size_limit_k = std::atoi(argv[4]);
    const int count = std::atoi(argv[3]);
    platform::FixedClock clock(platform::encode_date(2026, 1, 5) + platform::encode_time(14, 35, 7));
    scheduler::SchedulerLog log(clock);
    for (int i = 0; i < count; ++i)
        log.LogAlways(settings, std::string(argv[2]) + "-" + std::to_string(i));
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
