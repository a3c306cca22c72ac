// Benchmark of the next-run evaluation as a list rebuild runs it: 1,000 event files of mixed
// rules (among them date and time windows and day kinds that force restarts, and filters that
// never pass) evaluated from one moment. Prints the time per event and for the whole set, then
// the time of a whole rebuild of the daily event list over the same folder (every file read,
// evaluated and offered to the list, the list log written).
// Optional arguments: the number of event files (default 1000) and of timed rounds (default 3).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "scheduler/calendar.h"
#include "scheduler/engine.h"
#include "scheduler/engine_host.h"
#include "scheduler/next_run.h"
#include "scheduler/text_forms.h"

namespace {

using Steady = std::chrono::steady_clock;

std::string numbers_up_to(int last) {
    std::string list;
    for (int i = 0; i <= last; ++i)
        list += (i == 0 ? "" : ",") + std::to_string(i);
    return list;
}

std::string time_serial(int hour, int minute) {
    return scheduler::SerialDateText(platform::encode_time(hour, minute, 0));
}

// The schedule keys of event i: one of a set of rules, with windows and day kinds.
std::string event_keys(int i) {
    const std::string window = "BetweenTime=1\nBetweenStartTime=" + time_serial(9, 0) +
                               "\nBetweenEndTime=" + time_serial(17, 0) + "\n";
    const std::string work_only = "IncludeNonWorkDays=0\nIncludeHolidays=0\n";
    switch (i % 12) {
    case 0:
        return "RepeatType=1\n";
    case 1:
        return "RepeatType=2\nHoursRepeatType=1\nSelectedHours=" + numbers_up_to(23) +
               "\nMinsRepeatType=1\nSelectedMins=" + numbers_up_to(59) + "\n" + work_only;
    case 2:
        return "RepeatType=3\nMultiDays=21\nTimeHH=9\n" + window;
    case 3:
        return "RepeatType=5\nMultiMonths=4095\nSelectedDays=31,30,29\nTimeHH=7\n" + work_only;
    case 4:
        return "RepeatType=5\nMultiMonths=2049\nMonthRepeatType=1\nSpecialMonth1=4\nSpecialMonth2=8\nTimeHH="
               "18\n";
    case 5:
        return "RepeatType=6\nDate=29/02/24\nTimeHH=6\n" + work_only;
    case 6:
        return "RepeatType=7\nEveryXDays=" + std::to_string(3 + i % 20) +
               "\nStartDate=01/01/2001\nTimeHH=9\n" + window;
    case 7:
        return "RepeatType=1\nBetweenDate=1\nBetweenStartDate=" +
               scheduler::SerialDateText(platform::encode_date(2026, 11, 1)) +
               "\nBetweenEndDate=" + scheduler::SerialDateText(platform::encode_date(2027, 1, 1)) + "\n";
    case 8: // never passes: a window over midnight
        return "RepeatType=1\nBetweenTime=1\nBetweenStartTime=" + time_serial(22, 0) +
               "\nBetweenEndTime=" + time_serial(6, 0) + "\n";
    case 9: // holidays only: a restart each day up to the first holiday
        return "RepeatType=2\nIncludeWorkDays=0\nIncludeNonWorkDays=0\n";
    case 10:
        return "RepeatType=14\nIdleMins=5\n";
    default:
        return "RepeatType=0\nDate=01/06/26\nTimeHH=12\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    const int events = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (events <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: scheduler_bench [events] [rounds]\n");
        return 2;
    }
    const std::filesystem::path program = std::filesystem::temp_directory_path() / "scheduler_bench";
    const std::filesystem::path folder = program / "Events";
    std::filesystem::remove_all(program);
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < events; ++i) {
        const std::string path = (folder / (std::to_string(2026000000 + i) + ".INI")).string();
        std::ofstream out(path, std::ios::binary);
        out << "[EventInfo]\r\nCronID="
            << scheduler::DateTimeText(platform::encode_date(2026, 1, 1) + platform::encode_time(8, 0, 0) +
                                       i / 86400.0)
            << "\r\nCronType=1\r\nTaskName=Event " << i << "\r\n";
        const std::string keys = event_keys(i);
        for (char c : keys)
            out << (c == '\n' ? std::string("\r\n") : std::string(1, c));
        paths.push_back(path);
    }

    const platform::TDateTime start = platform::encode_date(2026, 3, 6) + platform::encode_time(16, 42, 17);
    const platform::FixedClock clock{start};
    scheduler::WorkCalendar calendar;
    calendar.holidays = {platform::encode_date(2026, 3, 9), platform::encode_date(2026, 12, 25)};
    const scheduler::ScheduleContext context{clock, calendar};

    double best = 0;
    std::size_t markers = 0;
    for (int r = 0; r < rounds; ++r) {
        markers = 0;
        const auto t0 = Steady::now();
        for (const std::string& path : paths) {
            const std::string next = scheduler::EvaluateNextRun(path, false, start, context);
            if (next.empty() || next[0] == '#' || next[0] == '<' || next[0] == '>') ++markers;
        }
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        if (r == 0 || seconds < best) best = seconds;
    }
    std::printf("%d events, best of %d rounds: %.3f ms for the set, %.1f us per event (%zu without a time)\n",
                events, rounds, best * 1e3, best * 1e6 / events, markers);

    // The whole rebuild, with the detail log on (the list log is part of every rebuild then).
    {
        std::ofstream prefs(program / "Preferences.ini", std::ios::binary);
        prefs << "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" << (program / "tw.log").string()
              << "\r\nLogEventsOnly=false\r\nHolidays=46090,46381\r\n";
    }
    scheduler::NullEngineHost host;
    scheduler::EngineSetup setup;
    setup.user_name = "bench";
    setup.program_folder = program.string();
    setup.drivers_folder = (program / "no_drivers").string();
    scheduler::Engine engine(std::move(setup), clock, host);
    engine.ReadPreferences();
    double best_rebuild = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = Steady::now();
        engine.RebuildList(1);
        const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
        if (r == 0 || seconds < best_rebuild) best_rebuild = seconds;
    }
    std::printf("rebuild of %d event files, best of %d rounds: %.3f ms per rebuild (%zu entries)\n", events,
                rounds, best_rebuild * 1e3, engine.list().size());
    std::filesystem::remove_all(program);
    return 0;
}
