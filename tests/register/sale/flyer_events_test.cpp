// Flyer event pricing: the event's discount lines that SUBTOTAL adds.
#include "item_input_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/sale/flyer_events.h"
#include "register/sale/sale_transaction.h"
#include "temp_dir.h"

namespace {

using shared::StoreTagField;

class flyer_Test : public input_Test {
protected:
    // Department 10 has TRANSMIN set, so its sales count toward the event's minimum, and
    // department 20's do not. E1 is capped at 3 discounted units and E2 has no cap. Q1 has a price
    // under another event only, which shows that prices are looked up by event.
    void SetUp() override {
        input_Test::SetUp();
        fx.make_table("PRICING");
        add_department("10", 0, [](reg::RecordView& v) { v.set_number("TRANSMIN", 1); });
        add_department("20", 0);
        add_item("Q1", 10.0);
        add_item("N1", 10.0, [](reg::RecordView& v) { v.set_text("DEPT", "20"); });
        add_item("E1", 5.0, [](reg::RecordView& v) { v.set_text("MAXSALEQTY", "3"); });
        add_item("E2", 4.0);
        add_price("SPRING", "E1", 3.5);
        add_price("SPRING", "E2", 3.0);
        add_price("OTHER", "Q1", 1.0);
        set_event("SPRING", 50.0);
        context.Transaction->new_transaction();
        context.Sale.open = true;
    }
    // The queries are released before the base fixture's members, since a derived destructor's
    // body runs first.
    ~flyer_Test() override { context.FlyerEvents.reset(); }

    void add_price(const std::string& event, const std::string& item, double price) {
        fx.add_row(fx.own, "pricing.dbf", [&](platform::data::Table& t) {
            t.FieldByName("evnt_code").SetAsString(event);
            t.FieldByName("item_code").SetAsString(item);
            t.FieldByName("sale_amt").SetAsFloat(price);
        });
    }
    // The store's event and minimum; the start-up objects made again.
    void set_event(const std::string& event, double minimum) {
        fx.set_store_text(StoreTagField::conditional_sale_event, ""); // the record file exists
        const std::string path = fx.own + "/storetag.dat";
        const std::string text = testsupport::read_whole_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // As the back office stores it: six characters fill the field without a terminating zero.
        platform::write_bytes(bytes, shared::storetag_field(StoreTagField::conditional_sale_event), event);
        platform::write_real(bytes, shared::storetag_field(StoreTagField::transaction_minimum_eligible), minimum);
        testsupport::write_binary_file(path, bytes);
        // The settings must be loaded before the queries are created, because these are built for
        // the event the settings name. Without this step the old event would stay in force.
        context.LoadSettingsRecords();
        reg::CreateFlyerEventQueries(context);
    }
    void sell(const std::string& code, double qty, double price, const std::string& dept = "10") {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_text("code", code);
        f.set_text("dept", dept);
        f.set_text("tax", "1");
        f.set_real("qty", qty);
        f.set_real("price", price);
        f.set_real("amount", qty * price);
        context.Transaction->add_line(line);
        // The sale keeps its own line count beside the transaction's. Lines are added here
        // directly, so the two are brought into step by hand.
        context.Sale.lineCount = context.Transaction->line_count();
    }
    int count() const { return context.Transaction->line_count(); }
    shared::ConstSaleFields at(int i) const { return std::as_const(*context.Transaction).line(i); }
    void subtotal_press() { reg::RunFlyerEvent(context); }
};

TEST_F(flyer_Test, QueriesOfTheEvent) {
    ASSERT_TRUE(context.FlyerEvents);
    EXPECT_TRUE(context.FlyerEvents->Active->IsActive());
    reg::TEventPricingQry& pricing = *context.FlyerEvents->Pricing;
    EXPECT_DOUBLE_EQ(pricing.EventPrice("E1"), 3.5);
    EXPECT_DOUBLE_EQ(pricing.EventPrice(" E1 "), 3.5);
    // -1.0 stands for "no event price", since 0 could be a real one. Blanks around the code are
    // ignored, but an empty code finds nothing.
    EXPECT_DOUBLE_EQ(pricing.EventPrice("Q1"), -1.0); // another event's item
    EXPECT_DOUBLE_EQ(pricing.EventPrice(""), -1.0);
    EXPECT_TRUE(pricing.InEvent("E2"));
    EXPECT_TRUE(context.FlyerEvents->Departments->IsTransMinDept("10"));
    EXPECT_FALSE(context.FlyerEvents->Departments->IsTransMinDept("20"));

    reg::TSaleQtyMinMax caps(context);
    EXPECT_DOUBLE_EQ(caps.MaxSaleQty("E1"), 3.0);
    EXPECT_EQ(caps.MaxSaleQty("E2"), std::numeric_limits<double>::max()); // empty: no cap
    EXPECT_EQ(caps.MaxSaleQty("NOPE"), std::numeric_limits<double>::max());
    EXPECT_EQ(caps.IndexOfName("x"), -1);
}

TEST_F(flyer_Test, NoEventOrAnEventWithoutRowsAddsNothing) {
    sell("Q1", 5.0, 10.0);
    sell("E1", 1.0, 5.0);
    // The minimum is 0.00, so it cannot be the reason that nothing is added. "spring" shows that
    // the event's code is matched with its case.
    for (const char* event : {"", "NONE", "spring"}) {
        set_event(event, 0.0);
        EXPECT_FALSE(context.FlyerEvents->Active->IsActive()) << event;
        subtotal_press();
        EXPECT_EQ(count(), 2) << event;
    }
}

TEST_F(flyer_Test, MinimumOfQualifyingItemsMustBeReached) {
    sell("Q1", 4.0, 10.0);
    sell("N1", 2.0, 10.0, "20"); // not a minimum department
    sell("E1", 1.0, 5.0);
    // Q1 brings 40.00 of the 50.00 needed. The 20.00 of N1 would fill the gap, but its department
    // does not count. One more Q1 reaches the minimum, and the discount line is then added as the
    // fifth.
    subtotal_press();
    EXPECT_EQ(count(), 3);
    sell("Q1", 1.0, 10.0);
    subtotal_press();
    ASSERT_EQ(count(), 5);
    EXPECT_EQ(at(4).text("code"), "E1");
    // The price is the event price less the regular one: 3.50 - 5.00 = -1.50 for each unit.
    EXPECT_DOUBLE_EQ(at(4).real("price"), -1.5);
    EXPECT_DOUBLE_EQ(at(4).real("qty"), 1.0);
}

TEST_F(flyer_Test, CapLimitsTheDiscountedUnitsAcrossPresses) {
    set_event("SPRING", 0.0);
    sell("E1", 4.0, 5.0);
    subtotal_press();
    ASSERT_EQ(count(), 2);
    EXPECT_DOUBLE_EQ(at(1).real("price"), -1.5);
    // Four units are sold but the cap allows three, so the line takes 3 x -1.50 = -4.50.
    EXPECT_DOUBLE_EQ(at(1).real("qty"), 3.0);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -4.5);

    subtotal_press(); // nothing new
    EXPECT_EQ(count(), 2);

    sell("E1", 2.0, 5.0);
    subtotal_press(); // the cap is used up by the earlier discount line
    EXPECT_EQ(count(), 3);

    // Without a cap every unit gets its discount; returned units neither count nor get one.
    sell("E2", 2.0, 4.0);
    sell("E2", -1.0, 4.0);
    subtotal_press();
    // The six lines are two sales of E1 with one discount between them, the sale and return of E2,
    // and E2's discount. Its qty is 2 and not 1, because the returned unit is not set against the
    // units sold.
    ASSERT_EQ(count(), 6);
    EXPECT_EQ(at(5).text("code"), "E2");
    EXPECT_DOUBLE_EQ(at(5).real("qty"), 2.0);
    EXPECT_DOUBLE_EQ(at(5).real("price"), -1.0);
}

TEST_F(flyer_Test, CountedLinesStartAfreshWithEachSale) {
    set_event("SPRING", 0.0);
    sell("E1", 1.0, 5.0);
    subtotal_press();
    EXPECT_EQ(context.Sale.flyerCountedLines, (std::vector<std::string>{"0"}));
    reg::NewHeaderRecord(context);
    EXPECT_TRUE(context.Sale.flyerCountedLines.empty());
}

TEST_F(flyer_Test, WithoutTheStartUpObjectsSubtotalAddsNothingAndLogsOnce) {
    context.FlyerEvents.reset();
    sell("E1", 1.0, 5.0);
    // With FlyerEvents empty, pressing SUBTOTAL must still return normally. The flag in the
    // context outlasts the first press, so the second can tell that the missing objects were
    // already reported.
    subtotal_press();
    subtotal_press();
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(context.FlyerEventsMissingLogged);
}

} // namespace
