// The receipt display texts and the receipt page layout by status, in both layouts.
#include "receivedesk/app/receipt_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/time/datetime.h"

namespace receivedesk {
namespace {

TEST(ReceiptTextsTest, NumbersStoresAndDates) {
    EXPECT_EQ(DollarText(3), "3.00");
    // 2.125 is exact in binary, so this is a true tie; rounding half to even would give 2.12. The
    // 0.25 below is a true tie for one decimal in the same way.
    EXPECT_EQ(DollarText(2.125), "2.13"); // half away from zero
    EXPECT_EQ(DollarText(-2.125), "-2.13");
    EXPECT_EQ(DollarText(-1.5), "-1.50");
    EXPECT_EQ(PercentageText(12.345), "12.3");
    EXPECT_EQ(PercentageText(0.25), "0.3");
    EXPECT_EQ(SourceText(1, nullptr), "Head Office");
    // Of the values tried, only 1 means the head office; both 0 and 2 read as a store.
    EXPECT_EQ(SourceText(0, nullptr), "Store");
    EXPECT_EQ(SourceText(2, nullptr), "Store");

    // The lookup knows one store. For any other number it returns no name, and StoreText then
    // shows the bare number, as for 13 below.
    const StoreNameLookup lookup = [](int store) -> std::optional<std::string> {
        if (store == 12) return std::string("Main");
        return std::nullopt;
    };
    EXPECT_EQ(StoreText(false, 12, lookup), "12 - Main");
    EXPECT_EQ(StoreText(false, 13, lookup), "13");
    // Store 0 means no store and stays blank, and a true first argument blanks the text even for a
    // store that has a name.
    EXPECT_EQ(StoreText(false, 0, lookup), "");
    EXPECT_EQ(StoreText(true, 12, lookup), "");

    EXPECT_EQ(ShipDateText(false, 0), "");
    // Here too a true first argument wins over a valid date.
    EXPECT_EQ(ShipDateText(true, 45000), "");
    EXPECT_EQ(ShipDateText(false, platform::encode_date(2026, 3, 7)), "03/07/2026");
}

// One row per status and layout. The three flags after style are expectations; the inputs are just
// the status and the layout.
struct LayoutCase {
    const char* name;
    int status;
    bool style;
    bool editable_qty;   // UNP_RCPT shown and editable
    bool received_shown; // RECEIVED shown read-only
    bool unit_cost_editable;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class DetailLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Returns the planned column with exactly this field name, upper and lower case included, or
    // null when the plan leaves it out. The pointer goes into the layout's own vector, so the
    // layout must outlive it.
    static const LayoutColumn* column(const DetailLayout& layout, const std::string& field) {
        const auto at = std::find_if(layout.columns.begin(), layout.columns.end(),
                                     [&](const LayoutColumn& c) { return c.field == field; });
        return at == layout.columns.end() ? nullptr : &*at;
    }
};

TEST_P(DetailLayoutTest, ColumnsAndCommandsFollowTheStatus) {
    const LayoutCase& c = GetParam();
    ReceiveOptions options;
    // The unit cost column is not among the default ones, so it has to be switched on before its
    // read-only state can be checked.
    options.SetVisible(LineColumn::UnitCost, true);
    LayoutInputs inputs;
    inputs.status = c.status;
    inputs.style_layout = c.style;
    inputs.options = &options;
    // The table is made to hold the optional field reason and no other, which is what lets the
    // plan include that column.
    inputs.has_field = [](const std::string& name) { return name == "reason"; };
    const DetailLayout layout = PlanDetailLayout(inputs);
    EXPECT_EQ(layout.open, c.editable_qty);
    EXPECT_EQ(layout.standard, !c.style);
    const LayoutColumn* qty = column(layout, "UNP_RCPT");
    // Presence is compared with the expectation first, and the guarded check after it runs only
    // when there is a column to look at.
    ASSERT_EQ(qty != nullptr, c.editable_qty);
    if (qty) {
        EXPECT_FALSE(qty->read_only);
    }
    const LayoutColumn* received = column(layout, "RECEIVED");
    ASSERT_EQ(received != nullptr, c.received_shown);
    if (received) {
        EXPECT_TRUE(received->read_only);
    }
    const LayoutColumn* cost = column(layout, "UNIT_COST");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->read_only, !c.unit_cost_editable);
    ASSERT_NE(column(layout, "CODE"), nullptr);
    EXPECT_TRUE(column(layout, "CODE")->read_only);
    EXPECT_EQ(column(layout, "Vendor"), nullptr); // hidden by the options
    // The reason column belongs to the standard layout, editable in every state.
    const LayoutColumn* reason = column(layout, "reason");
    ASSERT_EQ(reason != nullptr, !c.style);
    if (reason) {
        EXPECT_FALSE(reason->read_only);
        EXPECT_EQ(reason->width, 60);
    }
    // The count becomes true when the field is listed at least once.
    const bool qty_handler =
        std::count(layout.set_text_fields.begin(), layout.set_text_fields.end(), "UNP_RCPT");
    // The text handler and the column do not always go together: a standard receipt with status 1
    // keeps the handler for UNP_RCPT although that column is not shown.
    EXPECT_EQ(qty_handler, c.editable_qty || (c.status == 1 && !c.style));
    EXPECT_NE(std::count(layout.set_text_fields.begin(), layout.set_text_fields.end(), "XFER_QTY"), 0);
}

// Statuses 0 and 4 show the editable quantity, while 1, 2 and 3 show the received one. The style
// layout keeps the unit cost read-only in every status, open ones included.
INSTANTIATE_TEST_SUITE_P(States, DetailLayoutTest,
                         ::testing::Values(LayoutCase{"StandardOpen", 0, false, true, false, true},
                                           LayoutCase{"StandardPosted", 1, false, false, true, false},
                                           LayoutCase{"StandardReceived", 2, false, false, true, false},
                                           LayoutCase{"StandardCancelled", 3, false, false, true, false},
                                           LayoutCase{"StandardSent", 4, false, true, false, true},
                                           LayoutCase{"StyleOpen", 0, true, true, false, false},
                                           LayoutCase{"StylePosted", 1, true, false, true, false},
                                           LayoutCase{"StyleReceived", 2, true, false, true, false},
                                           LayoutCase{"StyleCancelled", 3, true, false, true, false},
                                           LayoutCase{"StyleSent", 4, true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetailLayoutOptionsTest, ShipQuantityVisibleColumnsAndBoldRule) {
    ReceiveOptions options;
    LayoutInputs inputs;
    inputs.options = &options;
    // Plans the layout afresh on each call. inputs is captured by reference and points at options,
    // so the changes made between the calls below take effect.
    const auto fields = [&] {
        std::vector<std::string> names;
        for (const LayoutColumn& c : PlanDetailLayout(inputs).columns)
            names.push_back(c.field);
        return names;
    };
    // The vectors are compared in order, so these checks fix the sequence of the columns as well
    // as their presence.
    EXPECT_EQ(fields(), (std::vector<std::string>{"CODE", "DESC", "UNP_RCPT"}));
    options.use_ship_qty = true;
    options.SetVisible(LineColumn::AltCode, true);
    options.SetVisible(LineColumn::TotCost, true);
    // This flag adds the approve and ordernum columns at the end of the standard layout.
    inputs.casavel = true;
    EXPECT_EQ(fields(), (std::vector<std::string>{"CODE", "ALT_CODE", "DESC", "UNP_RCPT", "Ship_Qty",
                                                  "tot_cost", "approve", "ordernum"}));
    // With the same options the style layout drops Ship_Qty, approve and ordernum, and moves
    // ALT_CODE behind the total cost.
    inputs.style_layout = true;
    EXPECT_EQ(fields(), (std::vector<std::string>{"CODE", "DESC", "tot_cost", "ALT_CODE", "UNP_RCPT"}));

    // The bold rule ignores case: the layout names this field Ship_Qty. With use_ship_qty on, the
    // shipped quantity is bold and UNP_RCPT is not.
    EXPECT_TRUE(BoldLineColumn("SHIP_QTY", options));
    EXPECT_FALSE(BoldLineColumn("UNP_RCPT", options));
    EXPECT_TRUE(BoldLineColumn("UNIT_COST", options));
    EXPECT_FALSE(BoldLineColumn("ActualCost", options));
    // Each option moves the bold from one column to its counterpart: use_ship_qty between UNP_RCPT
    // and Ship_Qty, use_actual_cost between UNIT_COST and ActualCost.
    options.use_ship_qty = false;
    options.use_actual_cost = true;
    EXPECT_TRUE(BoldLineColumn("unp_rcpt", options));
    EXPECT_FALSE(BoldLineColumn("ship_qty", options));
    EXPECT_TRUE(BoldLineColumn("ActualCost", options));
    EXPECT_FALSE(BoldLineColumn("UNIT_COST", options));
    // These two are checked while the options stand the other way round from the first checks.
    for (const char* always : {"DISC_PERC", "tot_cost"})
        EXPECT_TRUE(BoldLineColumn(always, options)) << always;
    EXPECT_FALSE(BoldLineColumn("CODE", options));
}

} // namespace
} // namespace receivedesk
