// Tests of the register's utilities: the sign-in log rows, the text file stream and its
// change-feed form, and the text, rounding and birth-date helpers.
#include "register/tables/orvanta_utilities.h"

#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_lock.h"
#include "tables_fixture.h"

namespace {

using platform::encode_date;
using reg::TOrvantaUtils;

class UtilitiesTest : public regtables_test::RegisterTablesTest {};

// loginout.dbf with the fields the register writes.
void create_register_log(platform::FixedClock& clock, const std::string& directory) {
    platform::data::Query q(&clock);
    q.SQL().Add("create table '" + directory +
                "/loginout.dbf' (user integer, name varchar(30), orig varchar(10), "
                "station integer, LogDate date, LogTime varchar(6), InOut integer)");
    q.ExecSQL();
}

TEST_F(UtilitiesTest, SignInAndSignOutRows) {
    create_register_log(clock, data);
    reg::TLogUserInOut log(settings);
    log.Table().SetDatabaseName(data); // as the register points it at the shared directory
    log.Enabled = platform::fs::file_exists(log.Table().FullPathToTable());
    ASSERT_TRUE(log.Enabled);
    log.User = 7;
    log.Station = 3;
    log.Name = "Marie";
    log.Orig = "Terminal";
    log.LogIn();
    EXPECT_FALSE(log.Table().Active()); // closed after each event
    clock.set(encode_date(2026, 6, 15) + platform::encode_time(18, 30, 0));
    log.LogOut();

    platform::data::Table t(&clock);
    t.SetDatabaseName(data);
    t.SetTableName("loginout.dbf");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    struct Row {
        const char* time;
        int in_out;
    };
    for (const Row& row : {Row{"140309", 1}, Row{"183000", 0}}) {
        EXPECT_EQ(t.FieldByName("user").AsInteger(), 7);
        EXPECT_EQ(t.FieldByName("name").AsString(), "Marie");
        EXPECT_EQ(t.FieldByName("orig").AsString(), "Terminal");
        EXPECT_EQ(t.FieldByName("station").AsInteger(), 3);
        EXPECT_DOUBLE_EQ(t.FieldByName("LogDate").AsDate(), encode_date(2026, 6, 15));
        EXPECT_EQ(t.FieldByName("LogTime").AsString(), row.time);
        EXPECT_EQ(t.FieldByName("InOut").AsInteger(), row.in_out);
        t.Next();
    }
}

TEST_F(UtilitiesTest, SignInLogLeavesOutFieldsTheTableLacks) {
    make_table("LOGINOUT", alt);
    reg::TLogUserInOut log(settings);
    log.User = 7;
    log.Name = "Marie";
    log.LogIn();
    platform::data::Table t(&clock);
    t.SetDatabaseName(alt);
    t.SetTableName("loginout.dbf");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("user").AsInteger(), 7);
    EXPECT_EQ(t.FieldByName("name").AsString(), "Marie");
}

TEST_F(UtilitiesTest, SignInWithoutTableRaisesAfterRetries) {
    reg::TLogUserInOut log(settings);
    EXPECT_THROW(log.LogIn(), platform::Error);
    EXPECT_EQ(clock.sleeps(), 4);
}

TEST_F(UtilitiesTest, FileStreamWritesTextAtPositionAndAtEnd) {
    const std::string path = dir.file("stream.txt");
    {
        reg::TOvFileStream stream(path, platform::fs::OpenMode::Create);
        stream.WriteText("HELLO");
        stream.Seek(1, reg::SeekOrigin::Beginning);
        stream.WriteText("A");
        stream.WriteTextAtEnd("!");
        EXPECT_EQ(stream.Position(), 6);
    }
    EXPECT_EQ(testsupport::read_whole_file(path), "HALLO!");
    EXPECT_THROW(reg::TOvFileStream(dir.file("missing.txt"), platform::fs::OpenMode::ReadWrite),
                 platform::FileError);
}

TEST_F(UtilitiesTest, FeedStreamAppendsWholeLinesThroughTheFeedLibrary) {
    const std::string terminal = dir.file("t1");
    testsupport::make_dirs(terminal + "/UPDATES");
    testsupport::write_text_file(terminal + "/UPDATES/PENDING.PLU", "183\xBA"
                                                                    "1\xBA"
                                                                    "OLD\r\n");
    const std::string feed = terminal + "/UPDATES/UPDATES.PLU";
    {
        auto stream = reg::TOvFileStream::ForFeed(terminal, "PLU");
        for (const char* piece : {"183", "\xBA", "1", "\xBA", "100", "\r\n", "183", "\xBA", "1"})
            stream->WriteTextAtEnd(piece);
        // The complete line is in the feed, after the pending lines the library folded in.
        EXPECT_EQ(testsupport::read_whole_file(feed), "183\xBA"
                                                      "1\xBA"
                                                      "OLD\r\n183\xBA"
                                                      "1\xBA"
                                                      "100\r\n");
    } // the unfinished line is written as a line when the stream goes
    EXPECT_EQ(testsupport::read_whole_file(feed), "183\xBA"
                                                  "1\xBA"
                                                  "OLD\r\n183\xBA"
                                                  "1\xBA"
                                                  "100\r\n183\xBA"
                                                  "1\r\n");
    EXPECT_FALSE(platform::fs::file_exists(terminal + "/UPDATES/PENDING.PLU"));
}

TEST_F(UtilitiesTest, FeedStreamWaitsForTheFeedLockInsteadOfWritingAroundIt) {
    const std::string terminal = dir.file("t1");
    testsupport::make_dirs(terminal + "/UPDATES");
    shared::FeedFiles files(terminal, "PLU");
    shared::FeedLock held(files);
    auto stream = reg::TOvFileStream::ForFeed(terminal, "PLU", shared::FeedLockWait{&clock, 200});
    EXPECT_THROW(stream->WriteTextAtEnd("183\xBA"
                                        "1\r\n"),
                 platform::FileError);
    EXPECT_FALSE(platform::fs::file_exists(terminal + "/UPDATES/UPDATES.PLU") &&
                 !testsupport::read_whole_file(terminal + "/UPDATES/UPDATES.PLU").empty());
}

TEST_F(UtilitiesTest, FeedStreamRefusesALineTooLongForTheRegisters) {
    const std::string terminal = dir.file("t1");
    testsupport::make_dirs(terminal + "/UPDATES");
    auto stream = reg::TOvFileStream::ForFeed(terminal, "PLU");
    EXPECT_NO_THROW(stream->WriteTextAtEnd(std::string(599, 'x') + "\r\n"));
    EXPECT_THROW(stream->WriteTextAtEnd(std::string(600, 'y')), shared::FeedLineError);
    stream->Flush();
    EXPECT_EQ(testsupport::read_whole_file(terminal + "/UPDATES/UPDATES.PLU"),
              std::string(599, 'x') + "\r\n");
}

struct RoundingCase {
    double amount;
    double adjustment;
};

TEST(NickelRounding, AdjustsToTheNearestFiveCents) {
    const RoundingCase cases[] = {{1.23, 0.02},  {1.27, -0.02}, {1.28, 0.02},  {1.21, -0.01}, {-1.23, -0.02},
                                  {1.20, 0},     {1.25, 0},     {1.24, 0.01},  {1.26, -0.01}, {1.29, 0.01},
                                  {1.22, -0.02}, {0, 0},        {-1.28, -0.02}};
    for (const RoundingCase& c : cases)
        EXPECT_NEAR(TOrvantaUtils::NickelRounding(c.amount), c.adjustment, 1e-9) << c.amount;
}

TEST(QuarterRounding, AdjustsUpToTheNextQuarter) {
    const RoundingCase cases[] = {{1.10, 0.15}, {2.00, 0},    {-1.10, -0.15}, {3.24, 0.01}, {3.25, 0},
                                  {3.26, 0.24}, {3.51, 0.24}, {3.99, 0.01},   {3.245, 0},   {0.76, 0.24}};
    for (const RoundingCase& c : cases)
        EXPECT_NEAR(TOrvantaUtils::QuarterRounding(c.amount), c.adjustment, 1e-9) << c.amount;
}

struct BirthCase {
    const char* name;
    platform::TDateTime today;
    int years;
    platform::TDateTime latest;
};

TEST(LatestBirthDate, TakesAYearOfDaysPerYearAsked) {
    const BirthCase cases[] = {
        {"LeapYearTakes366", encode_date(2024, 1, 10), 1, encode_date(2023, 1, 9)},
        {"PlainYear", encode_date(2026, 6, 15), 1, encode_date(2025, 6, 15)},
        {"TwentyNinthOfFebruary", encode_date(2024, 2, 29), 1, encode_date(2023, 2, 28)},
        {"MonthEndAfterLeapDay", encode_date(2024, 3, 31), 1, encode_date(2023, 3, 31)},
        {"EighteenYears", encode_date(2026, 6, 15), 18, encode_date(2008, 6, 15)},
        {"NoYears", encode_date(2026, 6, 15), 0, encode_date(2026, 6, 15)},
        {"NegativeYears", encode_date(2026, 6, 15), -2, encode_date(2026, 6, 15)},
    };
    for (const BirthCase& c : cases) {
        platform::FixedClock clock(c.today + platform::encode_time(9, 30, 0));
        TOrvantaUtils utils(clock);
        EXPECT_DOUBLE_EQ(utils.LatestBirthDate(c.years), c.latest) << c.name;
    }
}

TEST(TextHelpers, PaddingControlCharsAndPostalCodes) {
    EXPECT_EQ(TOrvantaUtils::StrLeftPadding("42", 5, '0'), "00042");
    EXPECT_EQ(TOrvantaUtils::StrLeftPadding("123456", 5, '0'), "123456");
    EXPECT_EQ(TOrvantaUtils::ShowControlChars("\x02"
                                              "A\x03"),
              "<2>A<3>");
    EXPECT_EQ(TOrvantaUtils::ShowControlChars("\xE9"), "<-23>");
    EXPECT_EQ(TOrvantaUtils::StandardPostalCode(" h2x 1y4 "), "H2X1Y4");
    EXPECT_EQ(TOrvantaUtils::StandardPostalCode(""), "");
    EXPECT_EQ(TOrvantaUtils::TextOrDefault("none", "   "), "none");
    EXPECT_EQ(TOrvantaUtils::TextOrDefault("none", " x "), " x ");
    std::string shown = "old";
    TOrvantaUtils::SetTextIfNotBlank([&](const std::string& t) { shown = t; }, "   ");
    EXPECT_EQ(shown, "old");
    TOrvantaUtils::SetTextIfNotBlank([&](const std::string& t) { shown = t; }, " new ");
    EXPECT_EQ(shown, " new ");
}

} // namespace
