// Loading an order written outside the registers (terminal 0): its items are rung up again at
// today's prices, lines whose department is not a number are skipped, its "P" rows come back
// as payment lines, and its header row takes the new total and balance (from the payments
// the row holds under its lock).
#include <gtest/gtest.h>

#include <string>

#include "item_input_fixture.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "register/data/rounding.h"
#include "register/sale/order_tables.h"

namespace {

class OrderRepriceTest : public input_Test {
protected:
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    std::string path(const char* file) const { return "'" + fx.sharedData + "/" + file + "'"; }

    void make_order(const char* posnum) {
        sql(std::string("create table ") + path("layaway.dbf") +
            " (posnum varchar(12), date date, time varchar(6), terminal numeric(4,0), type numeric(2,0), "
            "status numeric(2,0), custcode varchar(16), total numeric(11,2), payments numeric(11,2), "
            "balance numeric(11,2))");
        sql(std::string("create index POSNUM on ") + path("layaway.dbf") + " (posnum)");
        sql(std::string("create table ") + path("laydets.dbf") +
            " (posnum varchar(12), linenum numeric(4,0), code varchar(16), desc varchar(30), dept varchar(4), "
            "qty numeric(9,3), amount numeric(11,2))");
        sql(std::string("create index POSNUM on ") + path("laydets.dbf") + " (posnum, linenum)");
        fx.add_row(fx.sharedData, "layaway.dbf", [&](platform::data::Table& t) {
            t.FieldByName("posnum").SetAsString(posnum);
            t.FieldByName("terminal").SetAsInteger(0);
            t.FieldByName("type").SetAsInteger(2);
            t.FieldByName("status").SetAsInteger(2);
            t.FieldByName("time").SetAsString("093015");
            t.FieldByName("total").SetAsFloat(20.0);
            t.FieldByName("payments").SetAsFloat(5.0);
            t.FieldByName("balance").SetAsFloat(15.0);
        });
        struct Row {
            int linenum;
            const char* code;
            const char* desc;
            const char* dept;
            double qty;
            double amount;
        };
        for (const Row& r : {Row{1, "A1", "old text", "10", 2.0, 20.0}, Row{2, "", "Note", "X", 0.0, 0.0},
                             Row{3, "B2", "no department", "", 1.0, 3.0}, Row{4, "", "Paid cash", "P", 0.0, 5.0}}) {
            fx.add_row(fx.sharedData, "laydets.dbf", [&](platform::data::Table& t) {
                t.FieldByName("posnum").SetAsString(posnum);
                t.FieldByName("linenum").SetAsInteger(r.linenum);
                t.FieldByName("code").SetAsString(r.code);
                t.FieldByName("desc").SetAsString(r.desc);
                t.FieldByName("dept").SetAsString(r.dept);
                t.FieldByName("qty").SetAsFloat(r.qty);
                t.FieldByName("amount").SetAsFloat(r.amount);
            });
        }
    }
};

TEST_F(OrderRepriceTest, RingsTheItemsUpAtTodaysPricesAndKeepsThePayments) {
    add_department("10", 0);
    add_item("A1", 7.0);
    add_item("B2", 3.0);
    make_order("000900");
    reg::TTableLayaway header(fx.settings);
    reg::TTableLayDets lines(fx.settings);
    header.Open();
    header.SetIndexName("POSNUM");
    ASSERT_TRUE(static_cast<platform::data::Table&>(header).FindKey({platform::data::FieldValue(std::string("000900"))}));

    EXPECT_EQ(reg::LoadOrder(context, header, lines), 4);
    const shared::TransactionBuffer& sale = *context.Transaction;
    ASSERT_EQ(sale.line_count(), 3) << "the item, a text line and the payment";
    EXPECT_EQ(sale.line(0).text("code"), "A1");
    EXPECT_DOUBLE_EQ(sale.line(0).real("price"), 7.0);
    EXPECT_DOUBLE_EQ(sale.line(0).real("qty"), 2.0);
    EXPECT_DOUBLE_EQ(sale.line(0).real("amount"), 14.0);
    EXPECT_EQ(sale.line(2).text("dept"), "P");
    EXPECT_EQ(sale.line(2).text("desc"), "Paid cash");
    EXPECT_DOUBLE_EQ(sale.line(2).real("amount"), 5.0);
    EXPECT_EQ(sale.header().time("time"), platform::encode_time(9, 30, 15));
    EXPECT_FALSE(context.Sale.orderLoading);

    // Two A1 at 7.00 with 5% tax: 14.70, less the 5.00 already paid.
    header.Refresh();
    EXPECT_DOUBLE_EQ(reg::round_cents(sale.header().real("total")), 14.70);
    EXPECT_DOUBLE_EQ(header.FieldByName("total").AsFloat(), 14.70);
    EXPECT_DOUBLE_EQ(header.FieldByName("balance").AsFloat(), 9.70);
}

TEST_F(OrderRepriceTest, TheNewBalanceTakesAPaymentPostedAtAnotherRegisterMeanwhile) {
    add_department("10", 0);
    add_item("A1", 7.0);
    make_order("000902");
    reg::TTableLayaway header(fx.settings);
    reg::TTableLayDets lines(fx.settings);
    header.Open();
    header.SetIndexName("POSNUM");
    ASSERT_TRUE(static_cast<platform::data::Table&>(header).FindKey(
        {platform::data::FieldValue(std::string("000902"))}));
    // Another register posts 3.00 on the order after this one read it, just before the lock.
    bool paid_elsewhere = false;
    header.BeforeEdit = [&](platform::data::DataSet&) {
        if (paid_elsewhere) return;
        paid_elsewhere = true;
        platform::data::Table other(&fx.clock);
        other.SetDatabaseName(fx.sharedData);
        other.SetTableName("layaway.dbf");
        other.Open();
        other.First();
        other.Edit();
        other.FieldByName("payments").SetAsFloat(8.0);
        other.FieldByName("balance").SetAsFloat(12.0);
        other.Post();
    };

    EXPECT_EQ(reg::LoadOrder(context, header, lines), 4);
    header.Refresh();
    EXPECT_DOUBLE_EQ(header.FieldByName("total").AsFloat(), 14.70);
    EXPECT_DOUBLE_EQ(header.FieldByName("payments").AsFloat(), 8.0);
    EXPECT_DOUBLE_EQ(header.FieldByName("balance").AsFloat(), 6.70);
}

TEST_F(OrderRepriceTest, PostingAPaymentLeavesTheStoredTotals) {
    add_department("10", 0);
    add_item("A1", 7.0);
    make_order("000901");
    reg::TTableLayaway header(fx.settings);
    reg::TTableLayDets lines(fx.settings);
    header.Open();
    header.SetIndexName("POSNUM");
    ASSERT_TRUE(static_cast<platform::data::Table&>(header).FindKey({platform::data::FieldValue(std::string("000901"))}));
    EXPECT_EQ(reg::LoadOrder(context, header, lines, true), 4);
    header.Refresh();
    EXPECT_DOUBLE_EQ(header.FieldByName("total").AsFloat(), 20.0);
    EXPECT_DOUBLE_EQ(header.FieldByName("balance").AsFloat(), 15.0);
}

} // namespace
