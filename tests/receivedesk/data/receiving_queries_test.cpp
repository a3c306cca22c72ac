// Tests of the receiving program's queries: the cached column test and the line counts of a
// receipt or of all receipts by posting state.
#include "receivedesk/data/receiving_queries.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/fs/files.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

class ReceivingQueriesTest : public bo_test::TablesTest {};

TEST_F(ReceivingQueriesTest, FieldExistsIgnoresCaseAndReadsTheTableOnce) {
    // An older header table, without the note lines.
    make_table_without("RECHEAD", {"NOTES00", "NOTES01", "NOTES02"});
    TQryRecHead query(setup, clock);
    EXPECT_TRUE(query.FieldExists("desc"));
    // The table renamed away: the object answers from the columns it read.
    ASSERT_TRUE(platform::fs::rename_file(dir.file("RECHEAD.DBF"), dir.file("OLDHEAD.DBF")));
    EXPECT_TRUE(query.FieldExists("DESC"));
    EXPECT_TRUE(query.FieldExists("Rcpt_Type"));
    EXPECT_FALSE(query.FieldExists("NOTES00"));
    EXPECT_FALSE(query.Active());
    // A new object reads the table, which is gone: the error reaches the caller.
    TQryRecHead fresh(setup, clock);
    EXPECT_THROW(fresh.FieldExists("DESC"), std::exception);
}

TEST_F(ReceivingQueriesTest, EachQueryNamesItsTable) {
    make_tables({"VENDOR", "TRANHEAD", "RECDET"});
    TQryVendor vendor(setup, clock);
    TQryTranHead transfers(setup, clock);
    TQryRecDet lines(setup, clock);
    EXPECT_EQ(vendor.FullPathToTable(), dir.path() + "\\VENDOR.dbf");
    EXPECT_TRUE(vendor.FieldExists("terms"));
    EXPECT_TRUE(transfers.FieldExists("rma_"));
    EXPECT_TRUE(lines.FieldExists("posted_"));
    EXPECT_FALSE(lines.FieldExists("rma_"));
}

// ---- line counts ----

struct CountCase {
    const char* name;
    const char* idnum;
    int mode;
    int count;
};

void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.name;
}

// R1: posted, unposted, posted_ null; R2: posted, posted_ null.
const CountCase kCountCases[] = {
    {"ReceiptPosted", "R1", 1, 1},        {"ReceiptUnpostedCountsNull", "R1", 2, 2},
    {"ReceiptAll", "R1", 3, 3},           {"ReceiptAnyOtherMode", "R1", 0, 3},
    {"OtherReceiptUnposted", "R2", 2, 1}, {"AllReceiptsPosted", "", 1, 2},
    {"AllReceiptsUnposted", "", 2, 3},    {"AllReceiptsAll", "", 3, 5},
    {"ReceiptWithoutLines", "R3", 3, 0},  {"NumberIsAValueNotSql", "R1' or '1'='1", 3, 0},
};

class CountLinesTest : public ReceivingQueriesTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLinesTest, CountsTheLinesOfTheMode) {
    const CountCase& c = GetParam();
    make_tables({"RECDET"});
    bo::TOrvantaTable t(setup, clock);
    t.SetTableName("RECDET.dbf");
    t.Open();
    struct Line {
        const char* idnum;
        const char* code;
        int posted; // 1 true, 0 false, -1 null
    };
    for (const Line& line : {Line{"R1", "A1", 1}, Line{"R1", "A2", 0}, Line{"R1", "A3", -1},
                             Line{"R2", "A1", 1}, Line{"R2", "B1", -1}}) {
        t.Append();
        t.FieldByName("IDNUM").SetAsString(line.idnum);
        t.FieldByName("CODE").SetAsString(line.code);
        if (line.posted >= 0) t.FieldByName("POSTED_").SetAsBoolean(line.posted == 1);
        t.Post();
    }
    t.Close();
    TQryRecDet query(setup, clock);
    query.IdNum = c.idnum;
    EXPECT_EQ(query.CountLines(c.mode), c.count);
    EXPECT_FALSE(query.Active());
}

INSTANTIATE_TEST_SUITE_P(Cases, CountLinesTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivingQueriesTest, CountLinesWithoutTheTableRaises) {
    TQryRecDet query(setup, clock);
    EXPECT_THROW(query.CountLines(3), std::exception);
}

} // namespace
} // namespace receivedesk
