// Tests of the banking summary: the tender rows, the store's terminal list and adding sales
// of each transaction type read back from a register's SALES.DAT.
#include "backoffice/daily/summary_record.h"

#include <gtest/gtest.h>

#include <ostream>

#include "backoffice/daily/sales_file_reader.h"
#include "platform/time/clock.h"
#include "sales_fixture.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/updates_tablefields.h"

namespace {

using bo::SummaryAmount;
using dailytest::SaleData;

TEST(BankTenderRowsTest, NamedTendersGetRowsAndTheCashRowIsFoundByNumber) {
    shared::TStoreTag store("", "");
    // Names are stored padded. The row name is expected without the trailing blanks, and the
    // all-blank name of entry 2 gets no row.
    store.writepay_type(0, "CASH  ");
    store.writepay_type(1, "CHECK");
    store.writepay_type(2, "      ");
    store.writepay_type(3, "ROA");
    // The cash type counts tenders from 1, so 4 means entry 3. With entry 2 left out, that tender
    // is in row 2. The number decides which row is cash, not the name.
    store.writecash_type(4);
    const bo::TBankTenderRows rows = bo::BuildBankTenderRows(store);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.rows[0].name, "CASH");
    EXPECT_EQ(rows.rows[2].name, "ROA");
    EXPECT_EQ(rows.rows[2].tender_number, 4);
    EXPECT_EQ(rows.cash_row, 2);
    store.writecash_type(3); // an unnamed tender: no cash row
    EXPECT_EQ(bo::BuildBankTenderRows(store).cash_row, -1);
}

TEST(StoreTerminalListTest, TerminalsAreNumberedByTheirEntries) {
    shared::TStoreTag store("", "");
    // Entry 0 gets no place in the list: the first terminal found is number 1.
    store.writeTerminalDirs(0, "X:\\HOME");
    store.writeTerminalDirs(1, "X:\\T1");
    store.writeTerminalDirs(15, "X:\\T15");
    store.writeTerminalDirsMore(0, "X:\\T16");
    // The second group goes on at 16, so its entry 0 is terminal 16 and its entry 16 is terminal
    // 32. Entries without a folder are skipped, but the numbers of the others do not move up.
    store.writeTerminalDirsMore(16, "X:\\T32");
    const std::vector<bo::StoreTerminal> list = bo::StoreTerminalList(store);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[1].number, 15);
    EXPECT_EQ(list[2].number, 16);
    EXPECT_EQ(list[2].directory, "X:\\T16");
    EXPECT_EQ(list[3].number, 32);
}

TEST(SummaryRoundingTest, AdditionsAndCentsRoundHalvesToEven) {
    // The values 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 cents are true halves. They
    // go to the even neighbours 12 and 38.
    EXPECT_EQ(bo::AmountInCents(0.125), 12);
    EXPECT_EQ(bo::AmountInCents(0.375), 38);
    EXPECT_EQ(bo::AmountInCents(-0.125), -12);
    EXPECT_EQ(bo::AddRoundedToCents(0.1, 0.025), 0.12);
    // Rounding happens at every addition, so an amount below half a cent is lost each time: adding
    // 0.004 repeatedly would never raise the sum.
    EXPECT_EQ(bo::AddRoundedToCents(1.0, 0.004), 1.0);
}

// --- adding sales ---

struct AddCase {
    const char* name;
    SaleData sale;
    std::vector<double> expected;                          // per tender row
    std::vector<std::pair<SummaryAmount, double>> amounts; // every other amount stays 0
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

// The pay array is indexed by tender entry, not by row. An amount at index 3 belongs to the fourth
// tender, whose row is 2 when entry 2 is unnamed.
SaleData sale(int type, double total, std::array<double, 12> pay = {}) {
    SaleData s;
    s.type = type;
    s.total = total;
    s.pay = pay;
    return s;
}

// Fills every amount a sale type might pick up, so a type that should ignore one is caught. Of the
// lines only those with P and 5 count, giving 1.25 + 0.5 = 1.75; the two lines of 9 must be left
// out.
SaleData with_sales_amounts(SaleData s) {
    s.taxable = 8;
    s.tax1 = 0.4;
    s.tax2 = 0.6;
    s.exchange = 0.5;
    s.lines = {{"P", 5, 1.25}, {"P", 4, 9}, {"PX", 5, 9}, {"P", 5, 0.5}};
    return s;
}

// Tenders 1 (cash), 2 and 4 are named: rows 0, 1 and 2.
const AddCase kAdds[] = {
    {"RefundLowersItsTenderAndTheSalesTotal",
     sale(1, -5, {0, -5}),
     {0, -5, 0},
     {{SummaryAmount::SalesTotal, -5}}},
    {"FloatOutLowersCashAndRaisesFloatOut", sale(9, 100), {-100, 0, 0}, {{SummaryAmount::FloatOut, 100}}},
    {"FloatInRaisesCash", sale(8, 20), {20, 0, 0}, {{SummaryAmount::FloatIn, 20}}},
    {"OnAccountPaidByTenderFourAddsToTheThirdRow",
     sale(6, 30, {0, 0, 7, 30}),
     {0, 0, 30},
     {{SummaryAmount::OnAccount, 30}}},
    {"VoidAddsNothing", with_sales_amounts(sale(19, 10, {10})), {0, 0, 0}, {}},
    {"PaidOutTwoAccumulatesItsTenders",
     with_sales_amounts(sale(32, -4, {-4})),
     {-4, 0, 0},
     {{SummaryAmount::Taxable, 8},
      {SummaryAmount::Tax1, 0.4},
      {SummaryAmount::Tax2, 0.6},
      {SummaryAmount::SalesTotal, -4},
      {SummaryAmount::Exchange, 0.5},
      {SummaryAmount::DeptPLines, 1.75}}},
    {"LayawayCompleteAddsSalesAmountsButNoTenders",
     with_sales_amounts(sale(11, 9, {9})),
     {0, 0, 0},
     {{SummaryAmount::LayawayComplete, 9},
      {SummaryAmount::Taxable, 8},
      {SummaryAmount::Tax1, 0.4},
      {SummaryAmount::Tax2, 0.6},
      {SummaryAmount::SalesTotal, 9},
      {SummaryAmount::DeptPLines, 1.75}}},
    {"GiftAddsTendersExchangeAndGift",
     with_sales_amounts(sale(23, 25, {0, 25})),
     {0, 25, 0},
     {{SummaryAmount::Gift, 25}, {SummaryAmount::Exchange, 0.5}}},
    {"LayawayAddsOnlyItsTotal", sale(2, 12, {12}), {0, 0, 0}, {{SummaryAmount::Layaway, 12}}},
    {"TypeOutsideTheListAddsNothing", sale(200, 12, {12}), {0, 0, 0}, {}},
};

class AddSaleTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<AddCase> {
protected:
    // Midday on 4 March 2026: the whole part is the date and 0.5 is half a day.
    platform::FixedClock clock{platform::encode_date(2026, 3, 4) + 0.5};
    shared::SetupContext setup;
    shared::TStoreTag store{"", ""};
    // The base class is constructed before the members of this class, so dir can be used in this
    // initializer.
    std::string term = dir.file("TERM1");

    void SetUp() override {
        setup.DataDir = dir.path();
        store.writepay_type(0, "CASH");
        store.writepay_type(1, "CHECK");
        // Entry 2 stays unnamed, so the named entries 0, 1 and 3 become rows 0, 1 and 2. In the
        // on-account case the 7 paid on entry 2 is therefore dropped and the 30 on entry 3 goes to
        // the third row.
        store.writepay_type(3, "ROA");
        store.writecash_type(1);
    }
};

TEST_P(AddSaleTest, AddsBySaleType) {
    const AddCase& c = GetParam();
    dailytest::Register reg(dir, term);
    // The sale is put into the register's file before the table is opened, so AddSale works on a
    // record read back from disk.
    reg.add(c.sale);
    bo::TBF_Table table;
    table.DataBaseName = term;
    table.TableName = "SALES.DAT";
    table.Open();

    bo::TSummary_Record summary(setup, clock);
    const bo::TBankTenderRows rows = bo::BuildBankTenderRows(store);
    // The sale type decides what is added. A float out of 100 has no payments and still takes 100
    // from the cash row, while a void or a type outside the list changes nothing.
    summary.AddSale(table, rows);
    for (std::size_t r = 0; r < c.expected.size(); ++r)
        EXPECT_EQ(summary.expected[r], c.expected[r]) << "row " << r;
    // Starts at zero and gets only the amounts named in the case. Comparing the whole array then
    // also proves that no other amount was touched.
    std::array<double, bo::kSummaryAmountCount> want{};
    for (const auto& [amount, value] : c.amounts)
        want[static_cast<std::size_t>(amount)] = value;
    EXPECT_EQ(summary.amounts, want);
}

INSTANTIATE_TEST_SUITE_P(Types, AddSaleTest, ::testing::ValuesIn(kAdds),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: SetUp runs as usual, but there is no parameter, so
// GetParam() must not be called here.
TEST_F(AddSaleTest, EveryAdditionIsRoundedAndClearKeepsTheTypeList) {
    dailytest::Register reg(dir, term);
    reg.add(sale(8, 0.125));
    bo::TBF_Table table;
    table.DataBaseName = term;
    table.TableName = "SALES.DAT";
    table.Open();
    bo::TSummary_Record summary(setup, clock);
    EXPECT_EQ(summary.trans_types.Count(), 36);
    const bo::TBankTenderRows rows = bo::BuildBankTenderRows(store);
    // Each sum is rounded to cents, halves to even.
    summary.AddSale(table, rows);
    EXPECT_EQ(summary.amount(SummaryAmount::FloatIn), 0.12);
    // Tender 1 is the cash tender and has row 0, so the float raises that row by the same rounded
    // amount.
    EXPECT_EQ(summary.expected[0], 0.12);
    // Both fields are set to values other than their cleared state, so that the effect of Clear
    // can be seen.
    summary.printed = true;
    summary.store_number = 4;
    summary.Clear();
    EXPECT_EQ(summary.amount(SummaryAmount::FloatIn), 0.0);
    EXPECT_EQ(summary.expected[0], 0.0);
    EXPECT_EQ(summary.store_number, 0);
    EXPECT_FALSE(summary.printed);
    // After Clear the period comes from the clock: the start date is its whole day and the end
    // time is its fraction of the day.
    EXPECT_EQ(summary.date_from, platform::encode_date(2026, 3, 4));
    EXPECT_EQ(summary.time_to, 0.5);
    EXPECT_EQ(summary.trans_types.Count(), 36);
}

} // namespace
