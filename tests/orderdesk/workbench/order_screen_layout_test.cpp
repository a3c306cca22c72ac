// The order screen's layout tables: the state number and its groups, the commands per group,
// the "EOD Out File" rules, the line and quantity columns with their column rules and the
// button column's arrangement.
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "orderdesk/workbench/order_screen_layout.h"

namespace orderdesk {
namespace {

// Builds the smallest input for a layout run: the status and posted flag vary, and the other
// fields keep their defaults until a test sets them.
OrderScreenInputs inputs(long status, bool posted = false) {
    OrderScreenInputs in;
    in.order.status = status;
    in.order.posted = posted;
    // Accepts whatever name it is asked about, so a column missing from a resulting layout was
    // dropped by the layout's own rules and not by this callback.
    in.visible = [](const std::string&) { return true; };
    return in;
}

// Copies the field names in display order. The result owns its strings, so it may be taken from a
// temporary layout, as the edition test does.
std::vector<std::string> fields_of(const OrderScreenLayout& layout) {
    std::vector<std::string> fields;
    for (const GridColumnSpec& column : layout.columns)
        fields.push_back(column.field);
    return fields;
}

// Returns a pointer into the layout's own column list, or null when the field was dropped. The
// layout must outlive the pointer, so a temporary layout works only within the same expression.
// The name must match in case as well.
const GridColumnSpec* column_of(const OrderScreenLayout& layout, const std::string& field) {
    for (const GridColumnSpec& column : layout.columns)
        if (column.field == field) return &column;
    return nullptr;
}

// Exact comparison, case included: the multi-store layout spells its field "code" and the ordinary
// one "CODE", and neither finds the other.
bool has(const std::vector<std::string>& fields, const std::string& field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// One row of the state table: the order's flags, the number they must add up to and the group that
// number belongs to.
struct StateCase {
    const char* name;
    OrderStateInputs in;
    int number;
    OrderStateGroup group;
};
// GoogleTest finds this overload by argument lookup and prints the case name in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class StateNumbers : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateNumbers, GiveTheirGroup) {
    const StateCase& c = GetParam();
    // The group is looked up from the expected number, not the computed one, so an error in the
    // sum and an error in the grouping fail separately.
    EXPECT_EQ(OrderStateNumber(c.in), c.number);
    EXPECT_EQ(StateGroupOf(c.number), c.group);
}

// The inputs are status, exported, confirmed, posted and text export. Exported adds 8, confirmed
// 16 and posted 32 to the status, so a closed order with all flags is 2 + 8 + 16 + 32 = 58. In the
// second case text export is off and the two set flags add nothing. The name of a case becomes
// part of the test name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateNumbers,
    ::testing::Values(
        StateCase{"Open", {0, false, false, false, false}, 0, OrderStateGroup::Open},
        StateCase{"ExportedWithoutTextExportCountsNothing",
                  {0, true, true, false, false},
                  0,
                  OrderStateGroup::Open},
        StateCase{"OpenExported", {0, true, false, false, true}, 8, OrderStateGroup::Open},
        StateCase{"PrintedConfirmed", {1, true, true, false, true}, 25, OrderStateGroup::Printed},
        StateCase{"PrintedPosted", {1, false, false, true, true}, 33, OrderStateGroup::Received},
        StateCase{"ClosedExportedConfirmed", {2, true, true, false, true}, 26, OrderStateGroup::Closed},
        StateCase{"ClosedPostedAll", {2, true, true, true, true}, 58, OrderStateGroup::Closed},
        StateCase{"OtherStatus", {3, false, false, false, false}, 3, OrderStateGroup::Other}),
    [](const auto& info) { return std::string(info.param.name); });

// The display state is a separate, smaller scale from the state number, and the column rules work
// on it. Posting changes the result for status 1 (2 becomes 4) but leaves status 0 at 1, and the
// unknown status 7 falls back to 1.
TEST(OrderDisplayState, FollowsStatusAndPosting) {
    EXPECT_EQ(OrderDisplayState(0, true), 1);
    EXPECT_EQ(OrderDisplayState(1, false), 2);
    EXPECT_EQ(OrderDisplayState(2, false), 3);
    EXPECT_EQ(OrderDisplayState(1, true), 4);
    EXPECT_EQ(OrderDisplayState(7, false), 1);
}

TEST(OrderScreenLayout, OpenOrderHidesReceivingColumnsAndEditsQuantityAndCost) {
    OrderControls controls;
    const OrderScreenLayout layout = LayOutOrderScreen(inputs(0), controls);
    const auto fields = fields_of(layout);
    EXPECT_FALSE(has(fields, "UNP_RCPT")); // "Input Qty" is asked for, the column rule drops it
    EXPECT_FALSE(has(fields, "RECEIVED"));
    // Stops the test here if the column is gone, since the next line dereferences the pointer.
    ASSERT_NE(column_of(layout, "ORDERED"), nullptr);
    EXPECT_FALSE(column_of(layout, "ORDERED")->read_only);
    EXPECT_FALSE(column_of(layout, "UNIT_COST")->read_only);
    EXPECT_FALSE(column_of(layout, "PLU_NUM")->read_only);
    EXPECT_TRUE(column_of(layout, "CODE")->read_only);
    EXPECT_EQ(column_of(layout, "DESC")->pixel_width, 250);
    EXPECT_EQ(column_of(layout, "VEND_CODE")->pixel_width, 100);
    EXPECT_EQ(column_of(layout, "COSTCHANGE")->pixel_width, 20);
    // The value is optional, and an empty one does not equal false. This therefore checks that the
    // layout explicitly unlocks the whole header, unlike a printed order, which leaves the value
    // empty.
    EXPECT_EQ(layout.all_header_read_only, false);
    EXPECT_FALSE(controls[OrderControl::MenuPostPO].enabled);
    EXPECT_EQ(controls[OrderControl::MenuPostPO].caption, "Post");
    EXPECT_FALSE(controls[OrderControl::MenuUnPost].shown);
    EXPECT_TRUE(controls[OrderControl::PrintPurchaseOrder].shown);
    EXPECT_FALSE(controls[OrderControl::PostOrder].shown);
    // The import entries read the "Print Purchase Order" button as it stood before.
    EXPECT_TRUE(controls[OrderControl::Import].shown);
}

// Status 2 gives display state 3, where the input quantity column is dropped while the received
// quantity stays visible.
TEST(OrderScreenLayout, ClosedOrderIsReadOnlyAndOffersReopen) {
    OrderControls controls;
    const OrderScreenLayout layout = LayOutOrderScreen(inputs(2), controls);
    EXPECT_EQ(layout.all_header_read_only, true);
    EXPECT_TRUE(controls[OrderControl::MenuUnPost].shown);
    EXPECT_EQ(controls[OrderControl::MenuUnPost].caption, "Reopen");
    EXPECT_FALSE(controls[OrderControl::Add].shown);
    EXPECT_FALSE(controls[OrderControl::EnterNewProductCodes].shown);
    EXPECT_FALSE(controls[OrderControl::EodOutFile].shown);
    EXPECT_FALSE(has(fields_of(layout), "UNP_RCPT"));
    EXPECT_TRUE(has(fields_of(layout), "RECEIVED"));
}

TEST(OrderScreenLayout, PrintedOrderKeepsOpenOnlyHeaderFieldsReadOnly) {
    OrderControls controls;
    const OrderScreenLayout layout = LayOutOrderScreen(inputs(1), controls);
    // Empty means that no single answer covers the whole header, so the per-field map decides:
    // vendor and date are locked while DDATE stays editable.
    EXPECT_FALSE(layout.all_header_read_only.has_value());
    EXPECT_TRUE(layout.header_read_only.at("VENDOR"));
    EXPECT_TRUE(layout.header_read_only.at("DATE"));
    EXPECT_FALSE(layout.header_read_only.at("DDATE"));
    EXPECT_EQ(controls[OrderControl::MenuPostPO].caption, "Post Received Qty");
    EXPECT_TRUE(controls[OrderControl::PostOrder].shown);
    EXPECT_EQ(controls[OrderControl::PostOrder].caption, "Post Received Qty");
    EXPECT_TRUE(controls[OrderControl::MenuUnPost].shown);
    EXPECT_EQ(controls[OrderControl::MenuUnPost].caption, "Reopen");
    const auto fields = fields_of(layout);
    EXPECT_FALSE(has(fields, "QTY_SOLD"));
    EXPECT_FALSE(has(fields, "OH_QTY"));
    ASSERT_NE(column_of(layout, "UNP_RCPT"), nullptr);
    EXPECT_EQ(column_of(layout, "UNP_RCPT")->title, "Input Qty");
    EXPECT_FALSE(column_of(layout, "UNP_RCPT")->read_only);
    EXPECT_EQ(column_of(layout, "RECEIVED")->title, "Recd Qty");
    EXPECT_FALSE(column_of(layout, "PRICE")->read_only); // display state 2
}

TEST(OrderScreenLayout, CasavelPrintedOrderShowsNoCostPriceOrDiscount) {
    OrderControls controls;
    // The inputs are kept in a variable because the second half of the test changes only the
    // status, leaving the edition flag on.
    OrderScreenInputs in = inputs(1);
    in.casavel = true;
    const auto fields = fields_of(LayOutOrderScreen(in, controls));
    for (const char* field :
         {"UNIT_COST", "PRICE", "DISC_PERC", "DISCOUNT", "O_COST", "ACTUALCOST", "ORD_COST"})
        EXPECT_FALSE(has(fields, field)) << field;
    EXPECT_TRUE(has(fields, "CODE"));
    // The open order of the same edition has the standard columns.
    OrderControls open_controls;
    // Only the status changes, which shows that the columns are removed by edition and status
    // together and not by the edition alone.
    in.order.status = 0;
    EXPECT_TRUE(has(fields_of(LayOutOrderScreen(in, open_controls)), "UNIT_COST"));
}

TEST(OrderScreenLayout, ConfirmedColumnsFollowTheStateNumber) {
    // Text export is switched on here because the flags would otherwise not count towards the
    // state number. Controls are local to the call, so no button state carries over between the
    // layouts compared below.
    const auto layout_of = [](long status, bool exported, bool confirmed, bool posted) {
        OrderControls controls;
        OrderScreenInputs in = inputs(status, posted);
        in.order.exported = exported;
        in.order.confirmed = confirmed;
        in.order.text_export = true;
        return LayOutOrderScreen(in, controls);
    };
    // 2 + 8 + 16 = 26: once the confirmed flag counts, the extra column is absent and ORDERED has
    // its usual title.
    const OrderScreenLayout plain = layout_of(2, true, true, false); // 26
    EXPECT_EQ(plain.state_number, 26);
    EXPECT_FALSE(has(fields_of(plain), "CONFIRMED"));
    EXPECT_EQ(column_of(plain, "ORDERED")->title, "Order Qty");
    // 2 + 8 = 10: exported but not confirmed. The CONFIRMED column appears under the title "Orig
    // Order", and ORDERED takes over the title "Confirmed", so titles and field names cross here.
    const OrderScreenLayout confirmed = layout_of(2, true, false, false); // 10
    EXPECT_EQ(confirmed.state_number, 10);
    ASSERT_NE(column_of(confirmed, "CONFIRMED"), nullptr);
    EXPECT_EQ(column_of(confirmed, "CONFIRMED")->title, "Orig Order");
    EXPECT_EQ(column_of(confirmed, "ORDERED")->title, "Confirmed");
    EXPECT_FALSE(confirmed.confirmed_field_hidden);
    // 0 + 16 + 32 = 48: confirmed and posted without being exported, the case in which the layout
    // reports the confirmed field as hidden.
    const OrderScreenLayout hidden = layout_of(0, false, true, true); // 48
    EXPECT_EQ(hidden.state_number, 48);
    EXPECT_TRUE(hidden.confirmed_field_hidden);
}

// Head office mode and type 2 together select the multi-store layout. The loop shows that status
// does not matter, and the store-mode order at the end shows that the type alone is not enough.
TEST(OrderScreenLayout, HeadOfficeTypeTwoIsMultiStoreWhateverItsStatus) {
    for (long status : {0L, 1L, 2L}) {
        OrderControls controls;
        OrderScreenInputs in = inputs(status);
        in.head_office = true;
        in.type = 2;
        in.store_qty_title = "Qte";
        const OrderScreenLayout layout = LayOutOrderScreen(in, controls);
        EXPECT_TRUE(layout.multi_store) << status;
        EXPECT_EQ(layout.grid_top_height, 120);
        // Compares the whole list, so order, spelling and case of the names are fixed, and an
        // added column fails the test too.
        EXPECT_EQ(
            fields_of(layout),
            (std::vector<std::string>{"code", "vend_code", "desc", "o_units", "actualcost", "ord_cost",
                                      "StoreOh00", "storeqty00", "storeamt00", "StrOnOrd00", "StrBkOrd00"}));
        EXPECT_EQ(column_of(layout, "storeqty00")->title, "Qte");
        EXPECT_FALSE(column_of(layout, "storeqty00")->read_only);
        EXPECT_EQ(column_of(layout, "o_units")->title, "PQT");
        // Without its language text the amount column keeps an English title.
        EXPECT_EQ(column_of(layout, "storeamt00")->title, "Amount");
        EXPECT_TRUE(controls[OrderControl::CreateAllPurchaseOrders].shown);
        EXPECT_FALSE(controls[OrderControl::MenuPostPO].shown);
        EXPECT_FALSE(controls[OrderControl::EodOutFile].shown);
    }
    // The same order in store mode is an ordinary order.
    OrderControls controls;
    OrderScreenInputs in = inputs(0);
    in.type = 2;
    const OrderScreenLayout layout = LayOutOrderScreen(in, controls);
    EXPECT_FALSE(layout.multi_store);
    EXPECT_FALSE(controls[OrderControl::CreateAllPurchaseOrders].shown);
    EXPECT_TRUE(controls[OrderControl::MenuPostPO].shown);
}

// Both layouts share the same inputs and controls, so the cost flag is the only difference behind
// the changed title.
TEST(OrderScreenLayout, RetailCostTitlesTheCostColumnPrice) {
    OrderControls controls;
    OrderScreenInputs in = inputs(0);
    in.cost_is_retail = true;
    EXPECT_EQ(column_of(LayOutOrderScreen(in, controls), "UNIT_COST")->title, "Price");
    in.cost_is_retail = false;
    EXPECT_EQ(column_of(LayOutOrderScreen(in, controls), "UNIT_COST")->title, "Cost");
}

// One row of the button table. The caption is compared only when the button is shown, so hidden
// rows leave it empty.
struct EodCase {
    const char* name;
    long status;
    bool exported, confirmed, posted;
    bool eod;
    bool shown;
    const char* caption;
};
void PrintTo(const EodCase& c, std::ostream* os) {
    *os << c.name;
}

class EodButton : public ::testing::TestWithParam<EodCase> {};

TEST_P(EodButton, FollowsTheStateNumber) {
    const EodCase& c = GetParam();
    OrderControls controls;
    OrderScreenInputs in = inputs(c.status, c.posted);
    in.order.exported = c.exported;
    in.order.confirmed = c.confirmed;
    // One flag of the row drives both export settings, so a row has them on or off together.
    in.order.text_export = c.eod;
    in.any_export = c.eod;
    LayOutOrderScreen(in, controls);
    const ControlState& button = controls[OrderControl::EodOutFile];
    EXPECT_EQ(button.shown, c.shown);
    if (c.shown) {
        EXPECT_EQ(button.caption, c.caption);
    }
}

// With export on, a counted 16 hides the button (16 and 25), an 8 without 16 gives "Confirmation"
// (8 and 9 = 1 + 8), and neither gives "Send Request" (0 and 1). With export off, the open order
// has no button.
INSTANTIATE_TEST_SUITE_P(
    Cases, EodButton,
    ::testing::Values(EodCase{"OpenWithEod", 0, false, false, false, true, true, "Send Request"},
                      EodCase{"OpenWithoutExport", 0, false, false, false, false, false, ""},
                      EodCase{"OpenExported8", 0, true, false, false, true, true, "Confirmation"},
                      EodCase{"OpenConfirmed16", 0, false, true, false, true, false, ""},
                      EodCase{"PrintedExported9", 1, true, false, false, true, true, "Confirmation"},
                      EodCase{"Printed1", 1, false, false, false, true, true, "Send Request"},
                      EodCase{"PrintedConfirmed25", 1, true, true, false, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrderScreenLayout, PrintedOrderButtonsStackInOrder) {
    OrderControls controls;
    LayOutOrderScreen(inputs(1), controls);
    // The arguments after the controls are the edge the column starts below, 30, and a callback
    // giving a button's height, here 24 for all of them.
    const auto places = ArrangeOrderButtons(controls, 30, [](OrderControl) { return 24; });
    // Guards the calls to front and back, which are undefined on an empty vector.
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places.front().button, OrderControl::Add);
    EXPECT_EQ(places.back().button, OrderControl::Close);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The first top is 30 + 5 = 35, and the step is the height 24 plus a gap of 2. The third
        // button therefore stands at 35 + 2 * 26 = 87 with tab order 3. Hidden buttons take no
        // place, so positions and tab order have no holes.
        EXPECT_EQ(places[i].top, 35 + static_cast<int>(i) * 26);
        EXPECT_EQ(places[i].tab_order, static_cast<int>(i) + 1);
        EXPECT_NE(places[i].button, OrderControl::Del);
        EXPECT_NE(places[i].button, OrderControl::AutoGenerate);
        EXPECT_NE(places[i].button, OrderControl::PrintPurchaseOrder);
    }
}

// A rule either drops a column, returning an empty optional, or returns it with its width and
// read-only flag set. The second argument is the display state 1 to 4, not the order status.
TEST(ColumnRules, DropAndEditByDisplayState) {
    // The lower-case name is caught as well, so the rule does not depend on the spelling used by
    // the caller.
    EXPECT_FALSE(ApplyColumnRules({"unp_rcpt"}, 1).has_value());
    EXPECT_TRUE(ApplyColumnRules({"unp_rcpt"}, 2).has_value());
    EXPECT_FALSE(ApplyColumnRules({"LS_DATE"}, 3).has_value());
    EXPECT_TRUE(ApplyColumnRules({"LS_DATE"}, 1).has_value());
    // A column without a field name is dropped.
    EXPECT_FALSE(ApplyColumnRules({""}, 1).has_value());
    EXPECT_TRUE(ApplyColumnRules({"DISC_PERC"}, 4)->read_only);
    EXPECT_FALSE(ApplyColumnRules({"DISC_PERC"}, 2)->read_only);
    // Width 0 is not the same as dropped: the column is still returned and stays in the list.
    EXPECT_EQ(ApplyColumnRules({"VENDCODE2"}, 2)->pixel_width, 0);
}

} // namespace
} // namespace orderdesk
