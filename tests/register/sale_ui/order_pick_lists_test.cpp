// Tests of the customer's orders list and the ship-to pick list over small tables of the
// store's data directory: payments and amount due from the received-on-account amounts, the
// time texts, the contract number of the order master, Enter and Escape, and the ship-to
// number written only on OK.
#include "register/sale/order_pick_lists.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/register_context.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"

namespace order_pick_lists_test {

using platform::data::Table;
using platform::ui::ModalResult;
namespace vk = platform::ui::vk;

// One stored order. The amounts paid are given apart from the payments column, so a test can tell
// which of them the grid uses.
struct PickOrder {
    const char* number;
    const char* custcode;
    const char* time;
    double total;
    double paid0;
    double paid1;
    // Differs on purpose from the amounts paid: the first order has 77.0 here, but 20.0 + 30.5 =
    // 50.5 received.
    double shown_payments; // what the query's own payments and balance columns hold
};

class OrderPickListTest : public testsupport::RegisterContextTest {
protected:
    // Each statement gets a query of its own, which ends with the call.
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // An order table of the data directory: number_column and total_column name the order
    // number and total (posnum/total, or contractnm/totalcont on the order master).
    void make_orders(const std::string& file, const std::string& number_column,
                     const std::string& total_column) {
        std::string columns = number_column +
                              " varchar(12), custcode varchar(16), date date, time varchar(6), " +
                              total_column + " numeric(11,2), payments numeric(11,2), balance numeric(11,2)";
        // Adds roaamt00 to roaamt11; the zero-padded number is part of the column name.
        for (int n = 0; n < 12; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, ", roaamt%02d numeric(11,2)", n);
            columns += name;
        }
        sql("create table '" + fx.sharedData + "/" + file + "' (" + columns + ")");
        // The third order belongs to another customer and must not appear in the list for C1.
        const PickOrder orders[] = {
            {"000100", "C1", "1430", 100.0, 20.0, 30.5, 77.0},
            {"000200", "C1", "930", 10.0, 0, 0, 5.0},
            {"000300", "C2", "1000", 50.0, 0, 0, 0},
        };
        int day = 1;
        for (const PickOrder& o : orders) {
            fx.add_row(fx.sharedData, file, [&](Table& t) {
                t.FieldByName(number_column).SetAsString(o.number);
                t.FieldByName("custcode").SetAsString(o.custcode);
                // The counter is captured by reference and moves on with each row, giving 1, 2 and
                // 3 June.
                t.FieldByName("date").SetAsDateTime(platform::encode_date(2026, 6, day++));
                t.FieldByName("time").SetAsString(o.time);
                t.FieldByName(total_column).SetAsFloat(o.total);
                t.FieldByName("payments").SetAsFloat(o.shown_payments);
                // The balance gets the same misleading figure as the payments, so a total due read
                // from the column would show 77.00 and not 49.50.
                t.FieldByName("balance").SetAsFloat(o.shown_payments);
                t.FieldByName("roaamt00").SetAsFloat(o.paid0);
                // The other ten amounts stay empty and must add nothing to the sum.
                t.FieldByName("roaamt01").SetAsFloat(o.paid1);
            });
        }
    }
    // Queues a script for the next dialog, which must be a Form. The script is moved into the
    // closure because it runs after this call has returned; locals it captures by reference must
    // still be alive then.
    template <class Form> void expect(std::function<ModalResult(Form&)> script) {
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) { return s(dynamic_cast<Form&>(d)); });
    }
    // Reads the active row, so the text follows the query when a test moves to another record.
    static std::string cell(reg::TFormSpecialOrdersOnCustomer& f, int column) {
        return f.DBGrid->CellText(f.DBGrid->ActiveRow(), column);
    }
};

TEST_F(OrderPickListTest, CustomersSpecialOrdersWithPaymentsAndAmountDue) {
    make_orders("SPECIAL.DBF", "posnum", "total");
    // The test never opens this query: SpecialOrdersOnCustomer opens it for the customer and
    // closes it after the pick.
    reg::TQrySpecial query(fx.settings);
    expect<reg::TFormSpecialOrdersOnCustomer>([&](reg::TFormSpecialOrdersOnCustomer& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "Orders");
        EXPECT_EQ(query.RecordCount(), 2) << "only the customer's orders";
        std::vector<std::string> titles;
        for (const auto& column : f.DBGrid->Columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles,
                  (std::vector<std::string>{"Order #", "Date", "Time", "Total", "Payments", "Total Due"}));
        EXPECT_EQ(platform::lower_text(f.DBGrid->Columns()[0].field_name), "posnum");
        EXPECT_EQ(cell(f, 0), "000100");
        EXPECT_EQ(cell(f, 2), "14:30");
        EXPECT_EQ(cell(f, 3), "100.00");
        EXPECT_EQ(cell(f, 4), "50.50") << "from the received-on-account amounts";
        // 100.00 less the 50.50 received.
        EXPECT_EQ(cell(f, 5), "49.50");
        EXPECT_DOUBLE_EQ(f.PaymentsTotal(), 50.5);
        EXPECT_DOUBLE_EQ(f.AmountDue(), 49.5);
        // Moving the query moves the grid's active row, and with it the order that Enter will
        // choose.
        query.Next();
        EXPECT_EQ(cell(f, 2), "") << "930 is too short";
        // Nothing was received on this order, so the whole total is due; the 5.0 in its payments
        // column is ignored.
        EXPECT_EQ(cell(f, 5), "10.00");
        f.show();
        platform::ui::press_key(*f.DBGrid, vk::Return);
        return f.GetModalResult();
    });
    // The number returned is that of the record the query stood on at Enter, the second one.
    EXPECT_EQ(reg::SpecialOrdersOnCustomer(context, query, "C1"), "000200");
    EXPECT_FALSE(query.Active()) << "the query is closed after the pick";

    expect<reg::TFormSpecialOrdersOnCustomer>([&](reg::TFormSpecialOrdersOnCustomer& f) {
        f.show();
        platform::ui::press_key(*f.DBGrid, vk::Escape);
        return f.GetModalResult();
    });
    // Escape gives an empty number. The same query object serves a second call after it was
    // closed.
    EXPECT_EQ(reg::SpecialOrdersOnCustomer(context, query, "C1"), "");

    // Four characters get a colon after the second; "930" is shown as nothing, not as 9:30.
    const std::pair<const char*, const char*> times[] = {
        {"1430", "14:30"}, {"0930", "09:30"}, {"930", ""}, {"", ""}};
    for (const auto& [stored, shown] : times)
        EXPECT_EQ(reg::TFormSpecialOrdersOnCustomer::FormatTime(stored), shown) << stored;
}

TEST_F(OrderPickListTest, OrderMasterShowsAndReturnsTheContractNumber) {
    // The same form serves the order master, whose number and total columns have other names; the
    // grid has to bind to those.
    make_orders("BNTORDMT.DBF", "contractnm", "totalcont");
    reg::TQryBntOrdMt query(fx.settings);
    expect<reg::TFormSpecialOrdersOnCustomer>([&](reg::TFormSpecialOrdersOnCustomer& f) {
        EXPECT_EQ(platform::lower_text(f.DBGrid->Columns()[0].field_name), "contractnm");
        EXPECT_EQ(cell(f, 0), "000100");
        EXPECT_EQ(cell(f, 3), "100.00");
        EXPECT_EQ(cell(f, 5), "49.50");
        platform::ui::click(*f.bbtnOk);
        return f.GetModalResult();
    });
    // Without a move, OK takes the first record, and the number comes from contractnm.
    EXPECT_EQ(reg::SpecialOrdersOnCustomer(context, query, "C1"), "000100");
}

TEST_F(OrderPickListTest, ShipToNumberOnlyOnOk) {
    const std::string path = "'" + fx.sharedData + "/shipaddr.dbf'";
    sql("create table " + path +
        " (code varchar(16), seq_ numeric(4,0), address00 varchar(30), address01 varchar(30), "
        "address02 varchar(30), address03 varchar(30))");
    // With code leading the index, a customer's addresses stand together in the order of seq_.
    sql("create index CODE on " + path + " (code, seq_)");
    // Two addresses for C1 and one for C2. The numbers 3 and 7 are neither 0 nor row positions, so
    // a returned position would be noticed.
    for (const auto& [code, seq] : {std::pair{"C1", 3}, std::pair{"C1", 7}, std::pair{"C2", 1}}) {
        fx.add_row(fx.sharedData, "shipaddr.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("seq_").SetAsInteger(seq);
            t.FieldByName("address00").SetAsString("1 Main St");
        });
    }
    reg::TTableShipAddr table(fx.settings);
    table.Open();
    // The result is the number of addresses in the range. The dialog steps below need both, so the
    // test stops here if it differs.
    ASSERT_EQ(table.SetCodeRange("C1"), 2);

    expect<reg::TFormShipAddr>([&](reg::TFormShipAddr& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "Ship To Address");
        table.Next();
        // A double click accepts like OK; the table was moved on first, so the second address,
        // number 7, is the one returned.
        f.DbGridDblClick();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::ChooseShipAddress(context, table), 7);

    expect<reg::TFormShipAddr>([&](reg::TFormShipAddr& f) {
        platform::ui::click(*f.bbtnCancel);
        return f.GetModalResult();
    });
    // Cancel gives 0, whatever address the table stands on.
    EXPECT_EQ(reg::ChooseShipAddress(context, table), 0);
}

} // namespace order_pick_lists_test
