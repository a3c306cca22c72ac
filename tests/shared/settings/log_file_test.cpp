// Dated log files: file names per date, the exact line form, day changes on the clock and
// a log that cannot open its file.
#include "shared/settings/log_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

namespace {

using platform::encode_date;
using platform::encode_time;
using shared::TOrvantaLogFile;
using testsupport::read_whole_file;

TEST(LogFileNames, DateGoesBeforeTheFinalExtension) {
    const platform::TDateTime day = encode_date(2012, 3, 5);
    struct Case {
        const char* log_name;
        const char* expected;
    } cases[] = {
        {".\\storedesk.txt", ".\\storedesk20120305.txt"},
        {"receivedesk.txt", "receivedesk20120305.txt"},
        {"/var/log/logs.txt/app.log", "/var/log/logs.txt/app20120305.log"},
        {"C:\\logs.txt\\diag", "C:\\logs.txt\\diag20120305"},
        {"archive.tar.gz", "archive.tar20120305.gz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaLogFile::dated_name(c.log_name, day), c.expected) << c.log_name;
}

TEST(LogFileLines, TwelveHourTimeTwoBlanksTextThreeBlanks) {
    const platform::TDateTime day = encode_date(2012, 3, 5);
    struct Case {
        int h, m, s;
        const char* text;
        const char* expected;
    } cases[] = {
        {14, 5, 9, "Login ok", "02:05:09pm  Login ok   \r\n"},
        {0, 0, 1, "midnight", "12:00:01am  midnight   \r\n"},
        {12, 30, 0, "noon", "12:30:00pm  noon   \r\n"},
        {9, 59, 59, "", "09:59:59am     \r\n"}, // an empty text: the time, five blanks, CR LF
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaLogFile::stamped_line(day + encode_time(c.h, c.m, c.s, 987), c.text), c.expected);
}

class LogFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{encode_date(2012, 3, 5) + encode_time(23, 59, 58)};
};

TEST_F(LogFileTest, AppendsToTodaysFileAndMovesOnAtMidnight) {
    testsupport::write_text_file(dir.file("storedesk20120305.txt"), "earlier   \r\n");
    {
        TOrvantaLogFile log(dir.file("storedesk.txt"), clock);
        ASSERT_TRUE(log.is_open());
        log.WriteLine("Caf\xC3\xA9 opened");
        clock.advance_ms(3000); // 00:00:01 on the 6th
        log.WriteLine("next day");
        clock.set(encode_date(2012, 3, 4) + encode_time(10, 0, 0)); // set back: same file
        log.WriteLine("back");
    }
    EXPECT_EQ(read_whole_file(dir.file("storedesk20120305.txt")),
              "earlier   \r\n11:59:58pm  Caf\xE9 opened   \r\n");
    EXPECT_EQ(read_whole_file(dir.file("storedesk20120306.txt")),
              "12:00:01am  next day   \r\n10:00:00am  back   \r\n");
}

TEST_F(LogFileTest, ALongLineIsCutAt1024Bytes) {
    {
        TOrvantaLogFile log(dir.file("storedesk.txt"), clock);
        log.WriteLine(std::string(2000, 'x'));
    }
    const std::string out = read_whole_file(dir.file("storedesk20120305.txt"));
    ASSERT_EQ(out.size(), 1024u);
    EXPECT_EQ(out.substr(0, 12), "11:59:58pm  ");
    EXPECT_EQ(out.back(), 'x');
}

TEST_F(LogFileTest, LinesAreDroppedWithoutAFileAndClosedLogsWriteNothing) {
    TOrvantaLogFile missing(dir.file("no/such/folder/app.txt"), clock);
    EXPECT_FALSE(missing.is_open());
    missing.WriteLine("dropped"); // no error reaches the caller

    TOrvantaLogFile log(dir.file("app.txt"), clock);
    log.Close();
    log.WriteLine("dropped too");
    EXPECT_EQ(read_whole_file(dir.file("app20120305.txt")), "");
    log.OpenForToday();
    log.WriteLine("kept");
    EXPECT_EQ(read_whole_file(dir.file("app20120305.txt")), "11:59:58pm  kept   \r\n");
}

} // namespace
