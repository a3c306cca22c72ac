// Tests of the customer statement's rows: running balance of charged sales and payments,
// sales paid at the counter, detail lines and their descriptions, the account tender's
// column, a store without one, and the remembered start date, over real summary, detail,
// item and department tables.
#include "register/customers/customer_statement_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;
using testsupport::RegisterContextTest;

// One statement row as read back.
struct cs_Row {
    // A date of 0 stands for an empty JDate, as on the further detail rows of a sale.
    double date = 0;
    std::string posnum, desc;
    double charges = 0, hst = 0, total = 0, credits = 0, balance = 0;
};

class cs_StatementTest : public RegisterContextTest {
protected:
    void SetUp() override {
        // Sales and their detail lines belong to the shared directory, while items and departments
        // are looked up in the register's own one.
        fx.make_tables({"SALESDIGEST", "PROFILE"}, fx.sharedData);
        fx.make_tables({"PLU", "DEPT"});
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Transaction->header().set_text("custcode", "C100");
        // Account tender 2 matches column payamoun01, the default column of sale(): the column
        // number is the tender number less one.
        on_account(2);
        state.Info.StatementStartDate = platform::encode_date(2026, 6, 1);
    }

    void on_account(int tender) {
        fx.set_store_number(StoreTagField::on_acct_type, tender);
        // The tender is part of the settings records, so they are read again for the change to
        // count.
        context.LoadSettingsRecords();
    }

    // A summary row; `charged` goes into the account tender's column payamoun<column>.
    void sale(const std::string& posnum, int day, int type, double tax, double total, int column = 1,
              double charged = 0, const std::string& customer = "C100") {
        fx.add_row(fx.sharedData, "salesdigest.dbf", [&](Table& t) {
            t.FieldByName("posnum").SetAsString(posnum);
            t.FieldByName("jdate").SetAsDate(platform::encode_date(2026, 6, day));
            t.FieldByName("type").SetAsInteger(type);
            t.FieldByName("tax1").SetAsFloat(tax);
            t.FieldByName("total").SetAsFloat(total);
            t.FieldByName("custcode").SetAsString(customer);
            // Without a charged amount the payment columns stay unset, which is how a sale paid at
            // the counter looks.
            if (charged != 0) {
                char name[16];
                // The name comes to exactly ten characters, such as payamoun01, the longest a
                // dBase column name may be.
                std::snprintf(name, sizeof name, "payamoun%02d", column);
                t.FieldByName(name).SetAsFloat(charged);
            }
        });
    }
    void line(const std::string& posnum, const std::string& code, int dept, const std::string& desc,
              double amount) {
        fx.add_row(fx.sharedData, "profile.dbf", [&](Table& t) {
            // The posnum ties a detail line to its sale. No check is made that such a sale exists,
            // which lets a test add lines of a foreign one.
            t.FieldByName("posnum").SetAsString(posnum);
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("dept").SetAsInteger(dept);
            t.FieldByName("desc").SetAsString(desc);
            t.FieldByName("amount").SetAsFloat(amount);
        });
    }

    // Creating comes before filling, and both run at each call, so a test may change the start
    // date or customer and build again. The rows are returned in table order.
    std::vector<cs_Row> build() {
        reg::CreateStatementTable(context, state);
        reg::FillStatementTable(context, state);
        std::vector<cs_Row> rows;
        Table& t = *state.Table;
        // The fill step may leave the table open or closed; either is accepted.
        if (!t.Active()) t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            cs_Row r;
            r.date = t.FieldByName("JDate").IsNull() ? 0 : t.FieldByName("JDate").AsDateTime();
            r.posnum = t.FieldByName("PosNum").AsString();
            r.desc = t.FieldByName("Desc_").AsString();
            r.charges = t.FieldByName("Charges").AsFloat();
            r.hst = t.FieldByName("HST").AsFloat();
            r.total = t.FieldByName("Total").AsFloat();
            r.credits = t.FieldByName("Credits").AsFloat();
            r.balance = t.FieldByName("Balance").AsFloat();
            rows.push_back(r);
        }
        return rows;
    }

    reg::CustomerStatementState state;
};

// Types 0 and 1 add the charged amount to the balance and type 6 takes its total off. With the
// start date of 1 June the balances run 50, 60, 65 and 53.
TEST_F(cs_StatementTest, ChargedSalesAndAPaymentKeepARunningBalance) {
    sale("0001-000001", 2, 0, 0.50, 10.00, 1, 10.00);
    sale("0001-000002", 3, 1, 0.25, 5.00, 1, 5.00);
    sale("0001-000003", 4, 6, 0, 12.00);
    sale("0001-000004", 5, 0, 0, 99.00, 1, 99.00, "OTHER"); // another customer
    sale("0001-000000", 1, 0, 0, 50.00, 1, 50.00);          // before the start date (June 1 is kept)
    sale("0001-000005", 6, 9, 0, 7.00);                     // a type with no row
    const std::vector<cs_Row> rows = build();
    ASSERT_EQ(rows.size(), 4u);
    // The sale of 1 June was added fifth but comes first, so the rows do not follow the order of
    // entry.
    EXPECT_EQ(rows[1].posnum, "0001-000001");
    EXPECT_DOUBLE_EQ(rows[1].balance, 60.00);
    // Without the sale of June 1: 10, 15, 3.
    state.Info.StatementStartDate = platform::encode_date(2026, 6, 2);
    const std::vector<cs_Row> later = build();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_DOUBLE_EQ(later[0].balance, 10.00);
    EXPECT_DOUBLE_EQ(later[0].total, 10.00);
    EXPECT_DOUBLE_EQ(later[0].hst, 0.50);
    EXPECT_DOUBLE_EQ(later[0].credits, 0);
    EXPECT_DOUBLE_EQ(later[1].balance, 15.00);
    EXPECT_DOUBLE_EQ(later[2].balance, 3.00);
    EXPECT_DOUBLE_EQ(later[2].credits, 12.00);
    EXPECT_EQ(later[2].posnum, "0001-000003");
    EXPECT_DOUBLE_EQ(later[2].date, platform::encode_date(2026, 6, 4));
}

TEST_F(cs_StatementTest, DetailLinesFollowTheSaleRowWithTheirDescriptions) {
    fx.add_row(fx.own, "plu.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("HAMMER");
        t.FieldByName("desc").SetAsString("Claw hammer");
    });
    fx.add_row(fx.own, "dept.dbf", [](Table& t) {
        t.FieldByName("code").SetAsInteger(7);
        t.FieldByName("name").SetAsString("Garden");
    });
    sale("0001-000010", 2, 0, 1.30, 23.00, 1, 23.00);
    // The three lines take three ways to a description: an empty one with a code uses the item's,
    // one without a code uses the name of department 7, and a filled one is kept.
    line("0001-000010", "HAMMER", 1, "", 12.00);
    line("0001-000010", "", 7, "", 8.00);
    line("0001-000010", "NAILS", 1, "Nails 2in", 3.00);
    line("0001-000099", "NAILS", 1, "Nails 2in", 4.00); // another sale
    const std::vector<cs_Row> rows = build();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].posnum, "0001-000010");
    EXPECT_DOUBLE_EQ(rows[0].date, platform::encode_date(2026, 6, 2));
    EXPECT_DOUBLE_EQ(rows[0].hst, 1.30);
    EXPECT_DOUBLE_EQ(rows[0].total, 23.00);
    EXPECT_DOUBLE_EQ(rows[0].balance, 23.00);
    // The first detail line shares the sale's row, so three lines give three rows, not four. The
    // following rows leave number, date and total empty, which keeps the 23.00 from being shown
    // twice.
    EXPECT_EQ(rows[0].desc, "Claw hammer");
    EXPECT_DOUBLE_EQ(rows[0].charges, 12.00);
    EXPECT_EQ(rows[1].desc, "Garden");
    EXPECT_EQ(rows[1].posnum, "");
    EXPECT_DOUBLE_EQ(rows[1].date, 0);
    EXPECT_DOUBLE_EQ(rows[1].total, 0);
    EXPECT_DOUBLE_EQ(rows[1].charges, 8.00);
    EXPECT_EQ(rows[2].desc, "Nails 2in");
}

// No account payment is recorded, so the sale counts as settled at once: its total of 4.00 appears
// as charge and credit, and the balance is untouched.
TEST_F(cs_StatementTest, ACounterSaleShowsItsTotalAsCreditsWithoutABalance) {
    sale("0001-000020", 2, 0, 0.10, 4.00);
    const std::vector<cs_Row> rows = build();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].total, 4.00);
    EXPECT_DOUBLE_EQ(rows[0].credits, 4.00);
    EXPECT_DOUBLE_EQ(rows[0].balance, 0);
}

TEST_F(cs_StatementTest, TheAccountTenderChoosesTheChargedColumn) {
    // Tender 3 points to payamoun02. The second sale has its amount in payamoun01, so it counts as
    // paid by another tender.
    on_account(3);
    sale("0001-000030", 2, 0, 0, 6.00, 2, 6.00); // payamoun02: charged
    sale("0001-000031", 3, 0, 0, 2.00, 1, 2.00); // payamoun01: not the account tender
    const std::vector<cs_Row> rows = build();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].balance, 6.00);
    EXPECT_DOUBLE_EQ(rows[1].credits, 2.00);
    // The row of a counter sale shows 0 here, not the 6.00 still owed from the row before.
    EXPECT_DOUBLE_EQ(rows[1].balance, 0);
}

TEST_F(cs_StatementTest, WithoutAnAccountTenderEverySaleIsPaidAtTheCounter) {
    // With tender 0 no column can be the account's, so even a filled payamoun01 does not make the
    // sale a charge. A payment still lowers the balance: 0 less 1.00 gives -1.00.
    on_account(0);
    sale("0001-000040", 2, 0, 0, 6.00, 1, 6.00);
    sale("0001-000041", 3, 6, 0, 1.00);
    const std::vector<cs_Row> rows = build();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].credits, 6.00);
    EXPECT_DOUBLE_EQ(rows[0].balance, 0);
    EXPECT_DOUBLE_EQ(rows[1].balance, -1.00);
}

TEST_F(cs_StatementTest, ANewStatementReplacesTheTable) {
    sale("0001-000050", 2, 0, 0, 6.00);
    ASSERT_EQ(build().size(), 1u);
    // The second build finds no sales for this code. An empty result proves that the row of the
    // first statement did not survive.
    context.Transaction->header().set_text("custcode", "NOBODY");
    EXPECT_TRUE(build().empty());
}

TEST_F(cs_StatementTest, TheStartDateIsKeptInTheFixedDateForm) {
    // A start date never saved reads as 0, the same answer as for text that cannot be used.
    EXPECT_EQ(reg::LoadStatementStartDate(context), 0);
    reg::SaveStatementStartDate(context, platform::encode_date(2026, 3, 9));
    // The month comes first: 9 March is stored as 03/09/2026.
    EXPECT_EQ(platform::IniFile(fx.ini_path()).ReadString("CUSTOMER_STATEMENT", "StartDate", ""),
              "03/09/2026");
    EXPECT_EQ(reg::LoadStatementStartDate(context), platform::encode_date(2026, 3, 9));
    // Each text breaks the form in its own way: a month of 13, another order and separator, a
    // character too many at the end, and no date at all. None may be read in part.
    for (const char* text : {"13/01/2026", "2026-03-09", "03/09/2026x", "tomorrow"}) {
        fx.set_option("CUSTOMER_STATEMENT", "StartDate", text);
        EXPECT_EQ(reg::LoadStatementStartDate(context), 0) << text;
    }
}

} // namespace
