// Tests of the receiving program's tables: the gift-card search with and without its index,
// the approval test of a transfer in the alternate data directory, and the shipping routes
// with their next ship and delivery days.
#include "receivedesk/data/receiving_tables.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "shared/layouts/tablesmith.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

class ReceivingTablesTest : public bo_test::TablesTest {
protected:
    // The schedule with the one route from store 1 to store 2.
    static void add_route(TTableShipDate& schedule, int sday, int dday) {
        // Takes a closed table and closes it again, so the FindRoute call that follows has to open
        // it itself.
        schedule.Open();
        schedule.Append();
        // FSTORE_ is the sending store and STORE_ the receiving one; swapping them would reverse
        // the route.
        schedule.FieldByName("FSTORE_").SetAsInteger(1);
        schedule.FieldByName("STORE_").SetAsInteger(2);
        schedule.FieldByName("sday").SetAsInteger(sday);
        schedule.FieldByName("dday").SetAsInteger(dday);
        schedule.Post();
        schedule.Close();
    }
};

// ---- gift cards ----

struct CardTable {
    const char* name;
    bool indexed;
};

void PrintTo(const CardTable& c, std::ostream* out) {
    *out << c.name;
}

// Runs the same expectations against both builds of the table, so the result may not depend on the
// index.
class FindCardTest : public ReceivingTablesTest, public ::testing::WithParamInterface<CardTable> {};

TEST_P(FindCardTest, FindsTheCardExactly) {
    if (GetParam().indexed)
        make_tables({"GIFTCARD"});
    else
        make_custom_table("GiftCard", {{"CARDNUM", 'C', 20, 0}, {"BALANCE", 'N', 11, 2}}, {});
    TTableGiftCard cards(setup, clock);
    cards.Open();
    // "600155" begins with "6001", so a search that accepts a partial match could stop on the
    // wrong card.
    for (const char* number : {"6001", "600155", "7001"}) {
        cards.Append();
        cards.FieldByName("cardnum").SetAsString(number);
        // Cards starting with 6 get 25 and the other gets 40. The two 6 cards share a balance,
        // which is why the check for "6001" reads the card number instead.
        cards.FieldByName("balance").SetAsFloat(number[0] == '6' ? 25 : 40);
        cards.Post();
    }
    // Closed on purpose: FindCard must open the table by itself.
    cards.Close();
    ASSERT_TRUE(cards.FindCard("7001"));
    EXPECT_EQ(cards.FieldByName("balance").AsFloat(), 40);
    ASSERT_TRUE(cards.FindCard("6001"));
    EXPECT_EQ(cards.FieldByName("cardnum").AsString(), "6001");
    // "600" is the beginning of two stored numbers but equals neither.
    EXPECT_FALSE(cards.FindCard("600"));
    EXPECT_FALSE(cards.FindCard("8001"));
}

INSTANTIATE_TEST_SUITE_P(Tables, FindCardTest,
                         ::testing::Values(CardTable{"WithItsIndex", true},
                                           CardTable{"WithoutAnIndex", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing table is an error here, unlike the approval test further down, which answers false.
TEST_F(ReceivingTablesTest, FindCardWithoutTheTableRaises) {
    TTableGiftCard cards(setup, clock);
    EXPECT_THROW(cards.FindCard("6001"), std::exception);
}

// ---- transfer approvals ----

class TranDetTest : public ReceivingTablesTest {
protected:
    // Builds TRANDET in a LOCAL subdirectory and points DosData at it, before any TTableTranDet is
    // created.
    void SetUp() override {
        ReceivingTablesTest::SetUp();
        alternate = dir.file("LOCAL");
        testsupport::make_dirs(alternate);
        setup.DosData = alternate;
        // The layout file is copied first, as build_table is given the alternate directory to work
        // in.
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/TRANDET.DEF",
                                            alternate + "/TRANDET.DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = alternate;
        ASSERT_EQ(shared::build_table("TRANDET", alternate, options).status, shared::BuildStatus::Built);
        TTableTranDet lines(setup, clock);
        lines.Open();
        struct Line {
            const char* idnum;
            const char* code;
            bool approve;
        };
        // The approved line of T1 is its second of three, so a test of just the first or last line
        // would miss it. T2 has no approval and sits between two transfers that do.
        for (const Line& line : {Line{"T1", "A1", false}, Line{"T1", "A2", true}, Line{"T1", "A3", false},
                                 Line{"T2", "A1", false}, Line{"T3", "A1", true}}) {
            lines.Append();
            lines.FieldByName("idnum").SetAsString(line.idnum);
            lines.FieldByName("code").SetAsString(line.code);
            lines.FieldByName("approve").SetAsBoolean(line.approve);
            lines.Post();
        }
    }
    std::string alternate;
};

TEST_F(TranDetTest, AnyLineApprovedLooksAtTheTransfersLinesOnly) {
    TTableTranDet lines(setup, clock);
    EXPECT_EQ(lines.FullPathToTable(), alternate + "\\TRANDET.dbf");
    EXPECT_TRUE(lines.AnyLineApproved("T1"));
    // The search has to stop at the end of T2's lines, since running on into T3 would find an
    // approval.
    EXPECT_FALSE(lines.AnyLineApproved("T2"));
    EXPECT_FALSE(lines.AnyLineApproved("T9"));
    EXPECT_TRUE(lines.AnyLineApproved("T3"));
}

TEST_F(TranDetTest, ATableThatCannotBeOpenedHasNoApprovedLine) {
    // The directory is changed before the table object is constructed, so the new object starts
    // with the missing path.
    setup.DosData = dir.file("NOSUCH");
    TTableTranDet lines(setup, clock);
    // The open error is swallowed and counts as no approval, while a direct Open on the same
    // object raises it with the directory in its message.
    EXPECT_FALSE(lines.AnyLineApproved("T1"));
    try {
        lines.Open();
        FAIL() << "opened a table in a missing directory";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("NOSUCH"), std::string::npos) << e.what();
    }
    // The data directory's own copy is not the one read.
    setup.DosData = dir.path();
    // T1 is approved in LOCAL, so false here shows that the look-up follows DosData.
    TTableTranDet in_data_dir(setup, clock);
    EXPECT_FALSE(in_data_dir.AnyLineApproved("T1"));
}

// ---- shipping schedule ----

TEST_F(ReceivingTablesTest, FindRouteFindsTheRouteInItsDirection) {
    make_tables({"SHIPDATE"});
    TTableShipDate schedule(setup, clock);
    add_route(schedule, 4, 5);
    ASSERT_TRUE(schedule.FindRoute(1, 2));
    EXPECT_EQ(schedule.FieldByName("sday").AsInteger(), 4);
    // A route counts in one direction: 1 to 2 does not serve 2 to 1.
    EXPECT_FALSE(schedule.FindRoute(2, 1));
    EXPECT_FALSE(schedule.FindRoute(1, 3));
}

struct DayCase {
    const char* name;
    // Week days run from 1 for Sunday to 7 for Saturday; 0 and 8 are tested as values outside that
    // range.
    int sday, dday;
    // -1 and 0 differ: -1 expects the zero date, while 0 expects the given day itself.
    int ship, delivery; // days after the given date; -1: the zero date
};

void PrintTo(const DayCase& c, std::ostream* out) {
    *out << c.name;
}

// The given date is a Tuesday (week day 3).
const DayCase kDayCases[] = {
    {"SameWeekDay", 3, 3, 7, 0},    {"NextDay", 4, 4, 1, 1},  {"DayBefore", 2, 2, 6, 6},
    {"Sunday", 1, 1, 5, 5},         {"Saturday", 7, 7, 4, 4}, {"ZeroIsNoDay", 0, 0, -1, -1},
    {"EightIsNoDay", 8, 8, -1, -1}, {"Mixed", 5, 0, 2, -1},
};

class ShipDayTest : public ReceivingTablesTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(ShipDayTest, NextShipAndDeliveryDays) {
    const DayCase& c = GetParam();
    make_tables({"SHIPDATE"});
    TTableShipDate schedule(setup, clock);
    add_route(schedule, c.sday, c.dday);
    // Leaves the schedule on the route's row, from which the two day calculations take sday and
    // dday.
    ASSERT_TRUE(schedule.FindRoute(1, 2));
    const platform::TDateTime tuesday = platform::encode_date(2026, 3, 10);
    // Guards the case table, whose offsets hold just for a Tuesday.
    ASSERT_EQ(platform::day_of_week(tuesday), 3);
    // The next ship day lies strictly after the given date: sday 4 gives 1 day, sday 1 wraps round
    // to 1 - 3 + 7 = 5, and sday 3 gives a full 7.
    EXPECT_EQ(schedule.NextShipDay(tuesday), c.ship < 0 ? 0.0 : tuesday + c.ship);
    // Delivery may fall on the given date itself, so dday 3 gives 0 days where shipping gives 7.
    // In the Mixed case dday 0 yields the zero date although sday 5 still gives 2 days.
    EXPECT_EQ(schedule.NextDeliveryDay(tuesday), c.delivery < 0 ? 0.0 : tuesday + c.delivery);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShipDayTest, ::testing::ValuesIn(kDayCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace receivedesk
