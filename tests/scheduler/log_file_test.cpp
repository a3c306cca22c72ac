// The log writers' line forms, the events-only switch, the trim rule and writers of two
// processes sharing one log.
#include "scheduler/log_file.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "moments.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "scheduler/preferences.h"
#include "temp_dir.h"

namespace {

using testsupport::read_whole_file;
using testsupport::write_text_file;

constexpr const char* kStamp = "05/01/26 14:35:07";

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// `count` lines of exactly `width` bytes with their line end, numbered from 0.
std::string numbered_lines(int count, std::size_t width) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        line.resize(width - 2, '.');
        out += line + "\r\n";
    }
    return out;
}

class LogFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{schedtest::at(2026, 1, 5, 14, 35, 7)};
    scheduler::SchedulerLog log{clock};
    scheduler::LogSettings settings = make_settings();

    scheduler::LogSettings make_settings() const {
        scheduler::LogSettings s;
        s.path = dir.file("taskwarden.log");
        s.instance_name = "ann";
        return s;
    }
    std::string content() const { return read_whole_file(settings.path); }
};

TEST_F(LogFileTest, TextAndEventLinesKeepTheirForms) {
    settings.instance_name = "ann_svc";
    settings.service_mode = true;
    log.LogAlways(settings, "Refresh Complete");
    log.LogAlways(settings, "");
    settings.service_mode = false;
    settings.instance_name = "ann";
    log.LogEvent(settings, "2005391457", "4", "Title", "f2", "", "f4");
    log.LogEvent(settings, "2005391457", "x", "Backup", "C:\\backup.exe", "/all", "");
    settings.result_text = "Started";
    log.LogEvent(settings, "2005391457", "8", "Watch", "", "", "");
    log.LogEvent(settings, "1", "252", "", "", "", "");

    const std::string s = kStamp;
    EXPECT_EQ(content(), s + ",Refresh Complete (ann_svc)*\r\n" + s + "\r\n" + s +
                             ", (ann),Title,f2,,f4\r\n" + s +
                             ",Run Task (ann),Backup,C:\\backup.exe,/all,\r\n" + s +
                             ",FileWatcher (ann),Watch,,,,Result:Started\r\n" + s +
                             ",TS Check (ann),,,,,Result:Started\r\n");
}

TEST_F(LogFileTest, NoPathWritesNothing) {
    settings.path.clear();
    log.LogAlways(settings, "x");
    log.LogDetail(settings, "x");
    log.LogEvent(settings, "1", "1", "t", "", "", "");
    log.TrimLog(settings);
    EXPECT_TRUE(platform::fs::list_directory(dir.path()).empty());
}

TEST_F(LogFileTest, EventsOnlyHidesDetailLinesUnlessExactlyFalse) {
    const scheduler::SchedulerFolders folders = scheduler::scheduler_folders(dir.path());
    const std::string log_name = dir.file("detail.log");
    for (const char* value : {"false", "False", "true", "0", ""}) {
        write_text_file(dir.file("Preferences.ini"), std::string("[Preferences]\r\nLogFileName=") + log_name +
                                                         "\r\nLogEventsOnly=" + value + "\r\n");
        log.LogDetail(scheduler::LogSettingsFrom(scheduler::ReadPreferences(folders), "ann", false), value);
    }
    write_text_file(dir.file("Preferences.ini"), "[Preferences]\r\nLogFileName=" + log_name + "\r\n");
    log.LogDetail(scheduler::LogSettingsFrom(scheduler::ReadPreferences(folders), "ann", false),
                  "missing key");
    EXPECT_EQ(read_whole_file(log_name), std::string(kStamp) + ",false (ann)\r\n");

    // LogFile off: no path, nothing written.
    write_text_file(dir.file("Preferences.ini"),
                    "[Preferences]\r\nLogFile=false\r\nLogFileName=" + log_name + "\r\n");
    EXPECT_TRUE(scheduler::LogSettingsFrom(scheduler::ReadPreferences(folders), "ann", false).path.empty());
}

TEST_F(LogFileTest, TrimDropsLinesByTheLimitNotByBytes) {
    settings.size_limit_k = 1;
    const std::string original = numbered_lines(41, 50); // 2050 bytes
    write_text_file(settings.path, original);
    log.TrimLog(settings);
    EXPECT_EQ(content(), original.substr(10 * 50));
    EXPECT_FALSE(platform::fs::file_exists(settings.path + ".111"));

    // Still above the limit: the next trim drops ten more lines.
    log.TrimLog(settings);
    EXPECT_EQ(content(), original.substr(20 * 50));
    // Exactly at the limit: kept.
    const std::string at_limit = std::string(1022, 'x') + "\r\n";
    write_text_file(settings.path, at_limit);
    log.TrimLog(settings);
    EXPECT_EQ(content(), at_limit);

    // A larger limit drops 5 lines per kilobyte.
    settings.size_limit_k = 3;
    write_text_file(settings.path, numbered_lines(80, 50)); // 4000 bytes
    log.TrimLog(settings);
    EXPECT_EQ(content(), numbered_lines(80, 50).substr(15 * 50));
}

TEST_F(LogFileTest, TrimOfFewerLinesLeavesOneEmptyLineAndLimitZeroNeverTrims) {
    write_text_file(settings.path, numbered_lines(5, 300));
    settings.size_limit_k = 0;
    log.LogAlways(settings, "kept");
    EXPECT_EQ(lines_of(content()).size(), 6u);

    settings.size_limit_k = 1;
    log.TrimLog(settings);
    EXPECT_EQ(content(), "\r\n");
}

TEST_F(LogFileTest, TrimWaitsWhileACheckPassRuns) {
    settings.size_limit_k = 1;
    const std::string original = numbered_lines(41, 50);
    write_text_file(settings.path, original);
    settings.check_running = true;
    log.LogAlways(settings, "during check");
    EXPECT_TRUE(log.trim_pending());
    EXPECT_EQ(content(), original + kStamp + ",during check (ann)\r\n");

    settings.check_running = false;
    log.TrimLog(settings);
    EXPECT_FALSE(log.trim_pending());
    EXPECT_EQ(content(), original.substr(10 * 50) + kStamp + ",during check (ann)\r\n");
}

TEST_F(LogFileTest, FailedTrimLeavesTheLogAndClearsPending) {
    settings.size_limit_k = 1;
    const std::string original = numbered_lines(41, 50);
    write_text_file(settings.path, original);
    settings.check_running = true;
    log.TrimLog(settings);
    ASSERT_TRUE(log.trim_pending());
    // The copy cannot be created: a folder holds its name.
    testsupport::make_dirs(settings.path + ".111");
    settings.check_running = false;
    log.TrimLog(settings);
    EXPECT_FALSE(log.trim_pending());
    EXPECT_EQ(content(), original);
}

// The numbers each writer's lines carry, in file order; every line checked whole.
std::map<std::string, std::vector<int>> numbers_by_writer(const std::string& bytes) {
    std::map<std::string, std::vector<int>> seen;
    const std::string head = std::string(kStamp) + ",";
    for (const std::string& line : lines_of(bytes)) {
        if (line.empty()) continue;
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        const std::string body = line.substr(head.size());
        const std::size_t dash = body.find('-');
        const std::size_t blank = body.find(' ');
        if (dash == std::string::npos || blank == std::string::npos || blank < dash) {
            ADD_FAILURE() << "broken line: " << line;
            continue;
        }
        const std::string tag = body.substr(0, dash);
        EXPECT_EQ(body.substr(blank), " (" + tag + ")") << line;
        seen[tag].push_back(std::stoi(body.substr(dash + 1, blank - dash - 1)));
    }
    return seen;
}

void run_two_writers(const std::string& path, int lines, int limit_k) {
    testsupport::ChildProcess first, second;
    const std::string helper = testsupport::helper_path("LOG_APPENDER");
    first.start(helper, {path, "p1", std::to_string(lines), std::to_string(limit_k)});
    second.start(helper, {path, "p2", std::to_string(lines), std::to_string(limit_k)});
    EXPECT_EQ(first.read_line(120000), "done");
    EXPECT_EQ(second.read_line(120000), "done");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
}

TEST_F(LogFileTest, TwoProcessesLoseNoLine) {
    constexpr int kLines = 2000;
    // No limit: every line of both writers, once each and in each writer's order.
    run_two_writers(settings.path, kLines, 0);
    auto seen = numbers_by_writer(content());
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [tag, numbers] : seen) {
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kLines)) << tag;
        for (int i = 0; i < kLines; ++i)
            ASSERT_EQ(numbers[i], i) << tag;
    }

    // A small limit with trims meanwhile: only the oldest lines go, so what remains of a
    // writer is an unbroken run of its lines ending with its last one (a writer that finished
    // early may have been trimmed away entirely).
    platform::fs::remove_file(settings.path);
    run_two_writers(settings.path, kLines, 4);
    seen = numbers_by_writer(content());
    ASSERT_FALSE(seen.empty());
    for (const auto& [tag, numbers] : seen) {
        EXPECT_EQ(numbers.back(), kLines - 1) << tag;
        for (std::size_t i = 1; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << tag << " at " << i;
    }
    EXPECT_LE(content().size(), 4u * 1024u + 200u);
    EXPECT_FALSE(platform::fs::file_exists(settings.path + ".111"));
}

} // namespace
