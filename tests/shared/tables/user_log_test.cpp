// Tests of the user log: rows for log creation and sign-ins with the user's name.
#include "shared/tables/user_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_classes_fixture.h"

namespace {

class UserLogTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"USER", "USERLOG"});
        bo::TTableUser users(setup, clock);
        users.Open();
        users.Append();
        users.Field("USER").SetAsInteger(7);
        users.Field("NAME").SetAsString("ANNE");
        users.Post();
    }

    struct Row {
        std::int64_t loguser, user;
        std::string tm, type, name;
        double date;
    };
    std::vector<Row> rows(bo::TTableUserLog& log) {
        std::vector<Row> out;
        log.SetIndexName("");
        for (log.First(); !log.Eof(); log.Next())
            out.push_back({log.Field("LOGUSER").AsInteger(), log.Field("USER").AsInteger(),
                           log.Field("TM_LOG").AsString(), log.Field("LOGTYPE").AsString(),
                           log.Field("NAME").AsString(), log.Field("DT_LOG").AsDateTime()});
        return out;
    }
};

TEST_F(UserLogTest, FirstEntryOfAnEmptyLogIsPrecededByLogCreation) {
    bo::TTableUserLog log(setup, clock);
    EXPECT_TRUE(log.IsEmpty());
    log.LogFailedLogin(7);
    clock.advance_ms(61 * 1000);
    log.LogSuccessLogin(7);
    log.LogFailedLogin(42);

    const std::vector<Row> got = rows(log);
    ASSERT_EQ(got.size(), 4u);
    const char* types[] = {"Log Creation", "Failed Login", "Success Login", "Failed Login"};
    const char* names[] = {"ANNE", "ANNE", "ANNE", "* Unknown User *"};
    const char* times[] = {"090000", "090000", "090101", "090101"};
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, types[i]);
        EXPECT_EQ(got[i].name, names[i]);
        EXPECT_EQ(got[i].tm, times[i]);
        EXPECT_EQ(got[i].loguser, i == 3 ? 42 : 7);
        EXPECT_EQ(got[i].user, got[i].loguser);
        EXPECT_DOUBLE_EQ(platform::date_of(got[i].date), platform::encode_date(2026, 3, 10));
    }
    EXPECT_FALSE(log.IsEmpty());
}

TEST_F(UserLogTest, LogCreationIfEmptyWritesNothingOnceTheLogHasRows) {
    bo::TTableUserLog log(setup, clock);
    log.LogCreationIfEmpty(7);
    log.LogCreationIfEmpty(7);
    log.LogCreation(7);
    const std::vector<Row> got = rows(log);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, "Log Creation");
    EXPECT_EQ(got[1].type, "Log Creation");
}

} // namespace
