// Tests of the invoice summary accessor: its 47 slots against a table that has only some of
// the fields, and the search by transaction number, date and store.
#include "shared/tables/invoice_summary_fields.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace bo {
namespace {

class InvoiceSummaryFieldsTest : public testsupport::DataDirTest {
protected:
    InvoiceSummaryFieldsTest()
        : wait(
              clock, [](int) {}, notice) {
        auto t = platform::xbase::DbfTable::create(dir.file("salesdigest.dbf"), {{"POSNUM", 'C', 12, 0},
                                                                                 {"JDATE", 'D', 8, 0},
                                                                                 {"STORE_", 'N', 4, 0},
                                                                                 {"TYPE", 'C', 2, 0},
                                                                                 {"TOTAL", 'N', 11, 2}});
        struct Row {
            const char* posnum;
            int day;
            int store;
            const char* type;
        };
        const Row rows[] = {
            {"1001", 3, 1, "SA"}, {"1001", 3, 2, "RF"}, {"1001", 4, 1, "VO"}, {"1002", 3, 1, "SA"}};
        for (const Row& r : rows) {
            t->blank_buffer();
            t->set_text(0, r.posnum);
            t->set_date(1, platform::encode_date(2026, 12, r.day));
            t->set_integer(2, r.store);
            t->set_text(3, r.type);
            t->set_double(4, 9.99);
            t->append();
        }
        platform::xbase::TagSpec tag;
        tag.name = "POSNUM";
        tag.key_expression = "POSNUM+DTOS(JDATE)+STR(STORE_,4)";
        platform::xbase::create_production_index(*t, {tag});
        table.SetDatabaseName(dir.path());
        table.SetTableName("salesdigest");
        table.SetIndexName("POSNUM");
    }
    platform::FixedClock clock;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait;
    platform::data::Table table;
};

TEST_F(InvoiceSummaryFieldsTest, BindsTheFieldsTheTableHasAndAnswersTheNullFieldForTheRest) {
    table.Open();
    Tinvoice_summaryTablefields f(&table, &table, &wait);
    EXPECT_EQ(f.POSNUM().AsString(), "1001");
    EXPECT_EQ(f.POSNUM_ind, 0);
    EXPECT_EQ(f.JDATE_ind, 1);
    EXPECT_EQ(f.STORE__ind, 2);
    EXPECT_EQ(f.TYPE_ind, 3);
    EXPECT_EQ(f.TOTAL_ind, 4);
    EXPECT_EQ(f.TIME_ind, -1);
    EXPECT_EQ(f.PAYAMOUN11_ind, -1);
    EXPECT_EQ(f.CATEGORY_ind, -1);
}

struct SearchCase {
    const char* label;
    const char* posnum;
    int store;
    int day;
    bool found;
    const char* type; // the record shown when found
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.label; }

class InvoiceSummarySearchTest : public InvoiceSummaryFieldsTest,
                                 public ::testing::WithParamInterface<SearchCase> {};

TEST_P(InvoiceSummarySearchTest, SearchesByNumberDateAndStore) {
    const SearchCase& c = GetParam();
    table.Open();
    Tinvoice_summaryTablefields f(&table, nullptr, &wait);
    EXPECT_EQ(f.CODE_Exists(c.posnum, c.store, platform::encode_date(2026, 12, c.day)), c.found);
    EXPECT_EQ(f.KeyValue_2, c.store);
    EXPECT_EQ(f.KeyValue_0, c.posnum);
    if (c.found) {
        EXPECT_EQ(f.TYPE().AsString(), c.type);
        EXPECT_EQ(f.STORE_().AsInteger(), c.store);
        EXPECT_EQ(f.JDATE().AsDateTime(), platform::encode_date(2026, 12, c.day));
    }
    EXPECT_EQ(f.KeyField_0, &table.FieldByName("POSNUM"));
}

const SearchCase kSearches[] = {
    {"FirstStore", "1001", 1, 3, true, "SA"}, {"SecondStore", "1001", 2, 3, true, "RF"},
    {"LaterDate", "1001", 1, 4, true, "VO"},  {"WrongStore", "1001", 3, 3, false, ""},
    {"WrongDate", "1002", 1, 4, false, ""},   {"WrongNumber", "1003", 1, 3, false, ""},
};
INSTANTIATE_TEST_SUITE_P(Keys, InvoiceSummarySearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InvoiceSummaryFieldsTest, SearchOnAClosedTableLeavesItClosed) {
    Tinvoice_summaryTablefields f(&table, &table, &wait);
    EXPECT_TRUE(f.CODE_Exists("1002", 1, platform::encode_date(2026, 12, 3)));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(f.CODE_Exists("1002", 2, platform::encode_date(2026, 12, 3)));
}

} // namespace
} // namespace bo
