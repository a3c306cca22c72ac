// Browsing the orders and the create functions: exact matching by customer name and by order
// number under Page Up and Page Down, a special order activated as soon as it is found, and
// creating a special order without table service.
#include "register/sale/order_browse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "order_fixture.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/customer_tables.h"
#include "register/core/tender_facts.h"
#include "register/sale/order_functions.h"
#include "register/sale/order_tables.h"
#include "register/signin/jinput.h"

namespace {

using platform::ui::CallKind;

class OrderBrowseTest : public ordertest::OrderTest {
protected:
    // The header and line tables of both order kinds are created on disk first, and the table set
    // is then built for the context.
    void SetUp() override {
        OrderTest::SetUp();
        make_order_tables("special.dbf", "specdets.dbf");
        make_order_tables("layaway.dbf", "laydets.dbf");
        tables = std::make_unique<reg::CustomerTableSet>(context);
    }
    // Goes through the real SaveOrder, so the rows look as the register writes them. The saved
    // sale stays in the buffer, which is why the tests start a new transaction before browsing: a
    // number loaded later can then come from the browse alone.
    void save(int kind, const char* posnum, const char* customer) {
        make_sale(posnum);
        context.Transaction->header().set_text("custname", customer);
        const reg::OrderTables t = reg::OrderTablesOf(*tables, kind);
        ASSERT_EQ(reg::SaveOrder(context, kind, t.header, t.lines), 0);
    }
    std::string loaded_posnum() const { return context.Transaction->header().text("posnum"); }

    std::unique_ptr<reg::CustomerTableSet> tables;
};

struct BrowseCase {
    const char* name;
    // Chooses whether the text is matched against the customer's name or the order number, which
    // decides what exact matching accepts under the paging keys.
    int searchKey;
    const char* text;
    std::vector<int> keys; // after the first round; Escape ends
    const char* lastLoaded;
    // The moves turned down, each of which sounds the interface's beep twice.
    int refusals;
};

void PrintTo(const BrowseCase& c, std::ostream* out) {
    *out << c.name;
}

class OrderExactBrowseTest : public OrderBrowseTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(OrderExactBrowseTest, StopsWithABeepAtRowsThatDoNotMatch) {
    const BrowseCase& c = GetParam();
    // Without this setting the browse may move on to rows that do not match, as the nearest search
    // further down does.
    fx.set_store_number(shared::StoreTagField::layaway_exact_match_required, 1);
    context.LoadSettingsRecords();
    save(reg::kLayawayKind, "000401", "Adams");
    save(reg::kLayawayKind, "000402", "Adams");
    save(reg::kLayawayKind, "000403", "Baker");
    context.Transaction->new_transaction();
    for (int key : c.keys)
        host->answers.push_back({key, ""});

    reg::BrowseOrders(context, reg::kLayawayKind, *tables, c.searchKey, c.text);
    ASSERT_FALSE(host->shown_orders.empty());
    // A refused move must leave the previous order showing, so the last one shown is the last that
    // matched.
    EXPECT_EQ(host->shown_orders.back(), c.lastLoaded);
    EXPECT_EQ(loaded_posnum(), "") << "Escape clears the sale";
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size(), static_cast<std::size_t>(2 * c.refusals)) << fx.ui.transcript();
    // One prompt for each scripted key and one more, which Escape ends.
    EXPECT_EQ(host->prompt_tags.size(), c.keys.size() + 1);
    EXPECT_EQ(host->prompt_tags.front(), "FIND_LAYAWAY");
    // The field says what it asks for, also where the window's title does not show.
    EXPECT_EQ(host->prompt_labels.front(), "Find Order");
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
}

// By name, Adams starts at 000401; Page Down reaches 000402, and the next one meets Baker and is
// refused. By number, no other row can match, so both keys are refused although 000401 and 000403
// exist.
INSTANTIATE_TEST_SUITE_P(
    Searches, OrderExactBrowseTest,
    ::testing::Values(BrowseCase{"name_next_row_of_same_customer_then_other", reg::kBrowseByCustomerName, "Adams",
                                 {reg::kBrowsePageDownKey, reg::kBrowsePageDownKey}, "000402", 1},
                      BrowseCase{"name_before_the_first_row", reg::kBrowseByCustomerName, "Adams", {reg::kBrowsePageUpKey},
                                 "000401", 1},
                      BrowseCase{"order_number_takes_no_other_row", reg::kBrowseByPosnum, "000402",
                                 {reg::kBrowsePageUpKey, reg::kBrowsePageDownKey}, "000402", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The order functions LAYAWAY_PAYMENT and LAYAWAY_CANCEL have no place in the keyboard
// layout: a touch key carries them, and the "Find Order" prompt ends with the touch key's
// function.
TEST_F(OrderBrowseTest, ATouchPaymentKeyAtTheFindOrderPromptStartsThePaymentOfTheLoadedOrder) {
    save(reg::kLayawayKind, "000401", "Adams");
    context.Transaction->new_transaction();
    // A touch key arrives as an end code: the function's number added to the KeypadFunction base.
    // The amount typed before it, 2.00, becomes the total of the payment.
    host->answers.push_back({reg::end_code::KeypadFunction + reg::kFnLayawayPayment, ">2.00"});

    reg::BrowseOrders(context, reg::kLayawayKind, *tables, reg::kBrowseByPosnum, "000401");
    ASSERT_EQ(host->prompt_tags.size(), 1u) << "the payment ends the browse";
    EXPECT_EQ(host->shown_orders.front(), "000401");
    const shared::TransactionBuffer& sale = *context.Transaction;
    // The loaded order is replaced in the buffer by a payment of its own type and number, and
    // "reference" is the link back to order 000401.
    EXPECT_EQ(sale.header().integer("type"), reg::kLayawayPaymentType);
    EXPECT_DOUBLE_EQ(sale.header().real("total"), 2.00);
    EXPECT_EQ(sale.header().text("reference"), "000401");
    EXPECT_NE(sale.header().text("posnum"), "000401") << "the payment is a transaction of its own";
}

TEST_F(OrderBrowseTest, ATouchCancelKeyAtTheFindOrderPromptCancelsTheLoadedOrder) {
    save(reg::kLayawayKind, "000401", "Adams");
    // A second order is saved so that the count can show that one row was deleted and not the
    // whole table emptied.
    save(reg::kLayawayKind, "000402", "Baker");
    context.Transaction->new_transaction();
    host->answers.push_back({reg::end_code::KeypadFunction + reg::kFnLayawayCancel, ">"});
    // The cancellation asks first, so its answer must be queued behind the function key.
    host->answers.push_back({13, "Y"}); // the cancel question

    reg::BrowseOrders(context, reg::kLayawayKind, *tables, reg::kBrowseByPosnum, "000401");
    ASSERT_EQ(host->prompt_tags.size(), 2u);
    EXPECT_EQ(host->prompt_tags[1], "YES_NO");
    EXPECT_EQ(row_count("layaway.dbf"), 1) << "the cancelled order leaves the table";
    EXPECT_EQ(loaded_posnum(), "") << "the cancellation ends the browse with the sale cleared";
}

TEST_F(OrderBrowseTest, NearestSearchWithoutExactMatchMovesFreely) {
    save(reg::kLayawayKind, "000401", "Adams");
    save(reg::kLayawayKind, "000403", "Baker");
    context.Transaction->new_transaction();
    // 000402 was not saved. The search therefore lands on the next higher number, 000403, and does
    // so without a beep because exact matching is off.
    host->answers.push_back({13, ">000402"});
    reg::BrowseOrders(context, reg::kLayawayKind, *tables, reg::kBrowseByPosnum, "");
    ASSERT_EQ(host->shown_orders.size(), 2u);
    EXPECT_EQ(host->shown_orders[1], "000403") << "the nearest order after the typed number";
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Beep).empty()) << fx.ui.transcript();
}

TEST_F(OrderBrowseTest, AutoActivateActivatesTheFoundSpecialOrderAtOnce) {
    fx.set_terminal_number(shared::TermTagField::special_order_auto_activate, 1);
    context.LoadSettingsRecords();
    save(reg::kSpecialOrderKind, "000123", "Adams");
    context.Transaction->new_transaction();
    reg::BrowseOrders(context, reg::kSpecialOrderKind, *tables, reg::kBrowseByPosnum, "000123");
    EXPECT_TRUE(host->prompt_tags.empty()) << "no prompt: activated at once";
    // Activation turns the order into a sale of type 0 with status 3. The row stays in the table
    // while the activation is pending, so the order still exists if the sale is not posted.
    EXPECT_EQ(context.Transaction->header().integer("type"), 0);
    EXPECT_EQ(context.Transaction->header().integer("status"), 3);
    EXPECT_TRUE(reg::HasPendingActivation(context));
    EXPECT_EQ(row_count("special.dbf"), 1) << "the order goes when the sale is posted";
}

TEST_F(OrderBrowseTest, CreateWithoutTableServiceAsksNoTableAndStoresNone) {
    context.Options.TableServiceEnabled = false;
    make_sale("000777");
    fx.set_terminal_number(shared::TermTagField::special_order_create_auto_return, 1);
    context.LoadSettingsRecords();
    std::string number;
    // The string is filled in by the call with the number of the order it created.
    reg::OrderOperation(context, reg::kFnSpecialOrderCreate, *tables, number);
    EXPECT_EQ(number, "000777");
    EXPECT_EQ(row_count("special.dbf"), 1);
    // Moves to the first row, the only one according to the count just checked, so that its
    // service area can be read.
    tables->Special.First();
    EXPECT_EQ(tables->Special.FieldByName("ServArea").AsInteger(), 0);
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Dialog).empty()) << fx.ui.transcript();
}

TEST_F(OrderBrowseTest, CreateWithoutAnOpenSaleBeeps) {
    context.Sale.open = false;
    std::string number;
    reg::OrderOperation(context, reg::kFnLayawayCreate, *tables, number);
    // Two interface calls are one beep of the register. The empty table shows that the refusal
    // came before anything was saved.
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size(), 2u);
    EXPECT_EQ(row_count("layaway.dbf"), 0);
}

} // namespace
