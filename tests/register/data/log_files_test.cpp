// Tests of the register's dated diagnostic log and single-file synchronisation log: file
// names, exact line forms and the change of file at midnight.
#include "register/data/log_files.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "temp_dir.h"

namespace {

platform::TDateTime at(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return platform::encode_date(year, month, day) + platform::encode_time(hour, minute, second, ms);
}

class LogFilesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{at(2024, 3, 9, 0, 0, 0)};
};

TEST_F(LogFilesTest, DiagnosticLogNameAndLinesAtMidnightAndAfterNoon) {
    reg::TOrvantaLogFile log(clock, dir.file(reg::kDiagnosticLogName));
    log.WriteLine("Start");
    clock.set(at(2024, 3, 9, 13, 5, 9, 42));
    log.WriteLine("Printer opened");
    const std::string path = dir.file("ZuzLog20240309.txt");
    ASSERT_TRUE(platform::fs::file_exists(path));
    EXPECT_EQ(testsupport::read_whole_file(path), "12:00:00:000am  Start   \r\n"
                                                  "01:05:09:042pm  Printer opened   \r\n");
}

TEST_F(LogFilesTest, StampsOfBothForms) {
    struct Case {
        platform::TDateTime when;
        const char* dated;
        const char* sync;
    };
    const Case cases[] = {
        {at(2024, 3, 9, 0, 15, 0), "12:15:00:000am", "20240309 12:15:00am"},
        {at(2024, 3, 9, 12, 15, 0), "12:15:00:000pm", "20240309 12:15:00pm"},
        {at(2024, 3, 9, 9, 5, 7, 42), "09:05:07:042am", "20240309 09:05:07am"},
        {at(2024, 12, 31, 23, 59, 59, 999), "11:59:59:999pm", "20241231 11:59:59pm"},
        {at(2024, 3, 9, 11, 59, 59, 999), "11:59:59:999am", "20240309 11:59:59am"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg::dated_log_stamp(c.when), c.dated);
        EXPECT_EQ(reg::sync_log_stamp(c.when), c.sync);
    }
}

TEST_F(LogFilesTest, DatedNames) {
    const platform::TDateTime day = at(2024, 3, 9, 10, 0, 0);
    EXPECT_EQ(reg::dated_log_name("ZuzLog.txt", day), "ZuzLog20240309.txt");
    EXPECT_EQ(reg::dated_log_name("C:\\logs.d\\ZuzLog", day), "C:\\logs.d\\ZuzLog20240309");
    EXPECT_EQ(reg::dated_log_name("/var/logs.d/zuz.a.log", day), "/var/logs.d/zuz.a20240309.log");
}

TEST_F(LogFilesTest, FirstLineAfterMidnightStartsTheNewDaysFile) {
    clock.set(at(2024, 3, 9, 23, 59, 59, 990));
    reg::TOrvantaLogFile log(clock, dir.file("ZuzLog.txt"));
    log.WriteLine("late");
    clock.advance_ms(20);
    log.WriteLine("early");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ZuzLog20240309.txt")), "11:59:59:990pm  late   \r\n");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ZuzLog20240310.txt")), "12:00:00:010am  early   \r\n");
    // A clock set back does not change files.
    clock.set(at(2024, 3, 9, 12, 0, 0));
    log.WriteLine("back");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ZuzLog20240310.txt")),
              "12:00:00:010am  early   \r\n12:00:00:000pm  back   \r\n");
}

TEST_F(LogFilesTest, ExistingFileIsAppendedAndDisabledLogWritesNothing) {
    testsupport::write_text_file(dir.file("ZuzLog20240309.txt"), "old line\r\n");
    reg::TOrvantaLogFile log(clock, dir.file("ZuzLog.txt"));
    log.WriteLine("");
    log.Enabled = false;
    log.WriteLine("hidden");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ZuzLog20240309.txt")),
              "old line\r\n12:00:00:000am     \r\n"); // empty text: stamp, five blanks
}

TEST_F(LogFilesTest, TextIsWrittenAsEightBitText) {
    reg::TOrvantaLogFile log(clock, dir.file("ZuzLog.txt"));
    log.WriteLine("Caf\xC3\xA9");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ZuzLog20240309.txt")), "12:00:00:000am  Caf\xE9   \r\n");
}

TEST_F(LogFilesTest, UnopenableFileLeavesTheLogSilent) {
    reg::TOrvantaLogFile log(clock, dir.file("missing/ZuzLog.txt"));
    EXPECT_FALSE(log.is_open());
    EXPECT_NO_THROW(log.WriteLine("nothing"));
}

TEST_F(LogFilesTest, SyncLogIsOneFileAcrossMidnight) {
    testsupport::make_dirs(dir.file("UPDATES"));
    clock.set(at(2024, 3, 9, 23, 59, 59));
    reg::TPartSyncLog log(clock, dir.path() + reg::kSyncLogName);
    log.WriteLine("Applied 5 lines");
    clock.advance_ms(2000);
    log.WriteLine("Applied 1 lines");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("UPDATES/UPDATES.LOG")),
              "20240309 11:59:59pm  Applied 5 lines   \r\n"
              "20240310 12:00:01am  Applied 1 lines   \r\n");
    EXPECT_EQ(platform::fs::list_directory(dir.file("UPDATES")), (std::vector<std::string>{"UPDATES.LOG"}));
}

} // namespace
