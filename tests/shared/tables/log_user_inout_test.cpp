// The sign-in and sign-out recorder: the rows it adds to loginout.dbf for a sign-in and a
// sign-out, the table closed after each, and an older table without some of the fields.
#include "shared/tables/log_user_inout.h"

#include <gtest/gtest.h>

#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"
#include "temp_dir.h"

namespace {

namespace xb = platform::xbase;

class LogUserInOutTest : public testsupport::DataDirTest {
protected:
    void SetUp() override { ctx.DataDir = dir.path(); }

    // Reads every row back through a table of its own.
    struct Row {
        std::int64_t user, station, in_out;
        std::string name, orig, time;
        platform::TDateTime date;
    };
    std::vector<Row> rows() {
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("loginout.dbf");
        t.Open();
        std::vector<Row> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back({t.FieldByName("user").AsInteger(), t.FieldByName("station").AsInteger(),
                           t.FieldByName("InOut").AsInteger(), t.FieldByName("name").AsString(),
                           t.FieldByName("orig").AsString(), t.FieldByName("LogTime").AsString(),
                           t.FieldByName("LogDate").AsDateTime()});
        return out;
    }

    shared::SetupContext ctx;
    platform::FixedClock clock{platform::encode_date(2026, 12, 16) + platform::encode_time(21, 5, 9)};
};

TEST_F(LogUserInOutTest, SignInAndSignOutRows) {
    xb::DbfTable::create(dir.file("loginout.dbf"), {{"USER", 'N', 4, 0},
                                                    {"NAME", 'C', 30, 0},
                                                    {"ORIG", 'C', 10, 0},
                                                    {"STATION", 'N', 4, 0},
                                                    {"LOGDATE", 'D', 8, 0}, // a date field keeps the date
                                                    {"LOGTIME", 'C', 6, 0},
                                                    {"INOUT", 'N', 1, 0}});
    {
        bo::TLogUserInOut log(ctx, clock);
        log.User = 12;
        log.Name = "Marie Tremblay";
        log.Orig = "QVM";
        log.Station = 0;
        log.LogIn();
        EXPECT_FALSE(log.Table->Active()); // closed after each row
    }
    clock.advance_ms(((2 * 60 + 30) * 60 + 1) * 1000LL); // 23:35:10
    {
        bo::TLogUserInOut log(ctx, clock);
        log.User = 12;
        log.Name = "Marie Tremblay";
        log.Orig = "QVM";
        log.LogOut();
    }
    const std::vector<Row> got = rows();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].user, 12);
    EXPECT_EQ(got[0].name, "Marie Tremblay");
    EXPECT_EQ(got[0].orig, "QVM");
    EXPECT_EQ(got[0].station, 0);
    EXPECT_EQ(got[0].time, "210509");
    EXPECT_EQ(got[0].in_out, 1);
    EXPECT_EQ(got[0].date, platform::encode_date(2026, 12, 16));
    EXPECT_EQ(got[1].time, "233510");
    EXPECT_EQ(got[1].in_out, 0);
    EXPECT_EQ(got[1].date, platform::encode_date(2026, 12, 16));
}

TEST_F(LogUserInOutTest, AnOlderTableGetsTheFieldsItHas) {
    xb::DbfTable::create(dir.file("loginout.dbf"),
                         {{"USER", 'N', 4, 0}, {"NAME", 'C', 30, 0}, {"INOUT", 'C', 3, 0}});
    bo::TLogUserInOut log(ctx, clock);
    log.User = 7;
    log.Name = "Sam";
    log.Orig = "QVM";
    log.LogIn();
    platform::data::Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("loginout.dbf");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("USER").AsInteger(), 7);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Sam");
    EXPECT_EQ(t.FieldByName("INOUT").AsString(), "1");
}

TEST_F(LogUserInOutTest, AMissingTableReachesTheCaller) {
    bo::TLogUserInOut log(ctx, clock);
    log.User = 1;
    EXPECT_THROW(log.LogIn(), std::exception);
}

} // namespace
