// Item pricing over real item, mix-and-match, volume-discount and price-level files in a
// temporary directory: the three mix-and-match methods, the price level against mix and
// match, the item-level and group volume discounts (with voids and more groups than the old
// list held), the levels above 10 from the price-level table, sale and event prices, the band
// price, the price prompt, and the re-pricing of a loaded sale's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/time/datetime.h"
#include "register/data/settings_files.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/tables/table_classes.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/item_pricing.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/core/sale_lookups.h"
#include "sale_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

using Fill = std::function<void(reg::RecordView&)>;
using shared::StoreTagField;

// Prompts answered with a fixed key and text; the prompt texts are recorded.
class pricing_PromptFeatures : public testsupport::FakeSaleFeatures {
public:
    // With these defaults a prompt succeeds and 7.25 becomes the price.
    // OpenPriceItemAsksForItsPrice changes the key to 27 and then expects kPriceRefused.
    int key = 13;
    std::string text = "7.25";
    std::vector<std::string> prompts;
    // Records the prompt before answering, so a prompt that ends in a refusal is counted in
    // prompts as well. The text is filled in whatever the key is, which means a refusal has to
    // come from the key alone.
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        prompts.push_back(prompt.prompt);
        prompt.text = text;
        return key;
    }
};

class pricing_Test : public saletest::SaleTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // pricing opens MIXMATCH twice
        SaleTest::SetUp();
        features = std::make_shared<pricing_PromptFeatures>();
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        // The tables must exist before the two open_file calls below. PLU and DISCTABL then stay
        // open for the whole test, while rows for MIXMATCH and VOLDISC go in through the
        // short-lived handle of append.
        fx.make_tables({"PLU", "MIXMATCH", "VOLDISC", "DISCTABL", "DEPT"});
        open_file(context.Handles.items, "PLU");
        open_file(context.Handles.discTabl, "DISCTABL");
        // Taken from the fixture's data context; the group and sale windows are built as day
        // offsets from this one value.
        today = reg::today_packed(fx.data);
    }
    // Undoes what SetUp and the pricing calls left open. The mix-and-match record goes before its
    // table, and the two file handles are closed through the layer that opened them.
    ~pricing_Test() override {
        context.MixMatchRecord.reset();
        context.VolumeDiscountRecord.reset();
        context.MixMatchTable.reset();
        // The open() check covers a SetUp that stopped at a failed assertion before reaching
        // open_file, where there is no handle to close.
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.discTabl})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // Handle and buffer are stored in the context, so add_item and the item look-up in price()
    // work on the same record buffer.
    void open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    // One row appended to a record file through its own handle.
    void append(const char* name, const Fill& fill) {
        // A second handle leaves the record buffers held in the context untouched. The buffer is
        // cleared first, so a field that fill does not set stays blank or zero, and several tests
        // rely on that. The append is checked with EXPECT, not ASSERT, so that the handle is still
        // closed when it fails.
        const int handle = fx.layer.bp_open(name);
        ASSERT_GE(handle, 0) << name;
        reg::BpRecord buffer = fx.layer.bp_alloc_record(handle);
        fx.layer.bp_clear_record(handle, buffer);
        reg::RecordView view = fx.layer.view(handle, buffer);
        fill(view);
        EXPECT_EQ(fx.layer.bp_append(handle, buffer), 1) << name;
        fx.layer.bp_close(handle);
    }
    // Writes through the shared items buffer and so overwrites the item loaded there; price() has
    // to seek again afterwards. The fill runs after the defaults and may replace them, as item X2
    // does with its DEPT.
    void add_item(const std::string& code, double price, const Fill& fill = {}) {
        reg::RecordHandle& items = context.Handles.items;
        fx.layer.bp_clear_record(items.handle, items.buffer);
        reg::RecordView v = fx.layer.view(items.handle, items.buffer);
        v.set_text("CODE", code);
        v.set_text("DESC", "ITEM " + code);
        v.set_text("DEPT", "10");
        v.set_number("PRICE", price);
        if (fill) fill(v);
        ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
        // Selects the CODE order again after the append, ready for the look-up by code in price().
        fx.layer.bp_select_tag(items.handle, "CODE");
    }
    // A mix-and-match group of TYPE 0, 1 or 2 (methods 2, 3, 4) in today's dates.
    void add_group(int group, int type, const Fill& fill, int start_offset = -1, int end_offset = 1) {
        append("MIXMATCH", [&](reg::RecordView& v) {
            v.set_number("CODE", group);
            v.set_number("TYPE", type);
            // Offsets are added to a day number rather than to the packed date, so a window that
            // crosses the end of a month or year still comes out right.
            const std::int32_t day = reg::packed_to_daynum(today);
            // Both offsets at 0 mean that the dates stay blank, not that the group runs for today
            // alone. The defaults -1 and 1 give a window from yesterday to tomorrow.
            if (start_offset != 0 || end_offset != 0) {
                v.set_date("STARTDATE", reg::daynum_to_packed(day + start_offset));
                v.set_date("ENDDATE", reg::daynum_to_packed(day + end_offset));
            }
            fill(v);
        });
    }
    // The quantities are cumulative limits: 1.00 up to 5 units, 0.90 up to 10, and 0.80 beyond,
    // where quantity 0 marks the open-ended last step. Twelve units cost 5.00 + 4.50 + 1.60 =
    // 11.10 by steps (type 1), or 12 x 0.80 = 9.60 at the step reached (type 2).
    void add_steps_group(int group, int type) {
        add_group(group, type, [](reg::RecordView& v) {
            v.set_number("STEP_QTY", 5, 0);
            v.set_number("STEP_PRICE", 1.00, 0);
            v.set_number("STEP_QTY", 10, 1);
            v.set_number("STEP_PRICE", 0.90, 1);
            v.set_number("STEP_QTY", 0, 2);
            v.set_number("STEP_PRICE", 0.80, 2);
        });
    }
    // The item loaded as the product look-up leaves it, then priced.
    int price(const std::string& code, double quantity, double* unit = nullptr, double* for_qty = nullptr,
              double* total = nullptr) {
        // PriceItem takes no item code; it prices the record that this look-up leaves in the
        // context.
        EXPECT_EQ(reg::SeekLocalItem(context, code), 1) << code;
        return reg::PriceItem(context, quantity, unit, for_qty, total);
    }
    // Calls add up within a test: the slot in context.Sale keeps its quantity, so the result is
    // what this line adds to the group so far, not a price that stands alone.
    double line_total(const std::string& code, double quantity) {
        double total = 0.0;
        EXPECT_EQ(price(code, quantity, nullptr, nullptr, &total), reg::kPricedByGroup);
        return total;
    }
    // Expects the ordinary item result, which is also what comes back when a volume discount is
    // earned. The discount is left in context.Sale.volume and does not lower the unit price.
    double unit_price(const std::string& code, double quantity = 1.0) {
        double unit = 0.0;
        EXPECT_EQ(price(code, quantity, &unit), reg::kPricedByItem);
        return unit;
    }
    // A stored line of the item in the transaction buffer.
    void add_line(const std::string& code, double qty, double amount) {
        shared::SaleFields line = context.CurrentLine.fields();
        // Drops what an earlier add_line left in the shared current line, so that code, qty and
        // amount are the fields that carry a value.
        context.CurrentLine.clear();
        line.set_text("code", code);
        line.set_real("qty", qty);
        line.set_real("amount", amount);
        context.Transaction->add_line(context.CurrentLine);
    }

    std::shared_ptr<pricing_PromptFeatures> features;
    reg::PackedDate today = 0;
};

// ---- Mix and match ----

struct pricing_Method2Case {
    const char* name;
    // At 0 a unit costs its share of the base price instead, as in the RatioOfBasePrice case.
    double unitPrice;
    // 0 caps the units of an incomplete group at the base price; 1 leaves them uncapped, so the
    // unit that completes the group can have a negative total.
    int method;
    int baseQty;
    double basePrice;
    std::vector<double> lineTotals; // of one unit each
};
// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const pricing_Method2Case& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam to the existing fixture without bringing in a second Test base
// class.
class pricing_Method2Test : public pricing_Test, public ::testing::WithParamInterface<pricing_Method2Case> {};

// Sells one unit at a time and checks that the line total is the group price after the unit less
// the group price before it.
TEST_P(pricing_Method2Test, EachUnitCostsTheGroupPriceDifference) {
    const pricing_Method2Case& c = GetParam();
    add_group(7, 0, [&](reg::RecordView& v) {
        v.set_number("BASE_QTY", c.baseQty);
        v.set_number("BASE_PRICE", c.basePrice);
        v.set_number("UNIT_PRICE", c.unitPrice);
        v.set_number("METHOD", c.method);
    });
    add_item("M2", 9.99, [](reg::RecordView& v) { v.set_number("GROUP", 7); });
    for (std::size_t unit = 0; unit < c.lineTotals.size(); ++unit) {
        double each = 0.0, for_qty = 0.0, total = 0.0;
        ASSERT_EQ(price("M2", 1.0, &each, &for_qty, &total), reg::kPricedByGroup) << unit;
        EXPECT_NEAR(total, c.lineTotals[unit], 1e-9) << "unit " << unit + 1;
        // The unit price and quantity handed back describe the offer, such as 3 for 5.00, and stay
        // the same whatever this line's own total is.
        EXPECT_NEAR(each, c.basePrice, 1e-9);
        EXPECT_EQ(for_qty, c.baseQty);
    }
    ASSERT_EQ(context.Sale.mixMatchSlots.size(), 1u);
    EXPECT_EQ(context.Sale.mixMatchSlots[0].quantity, static_cast<int>(c.lineTotals.size()));
}

// The line totals are differences of running group prices. Capped: 3.00, 5.00 (not 6.00), 5.00,
// 8.00 give 3, 2, 0, 3. Uncapped: 3.00, 6.00, 5.00 give 3, 3, -1. Ratio: 4.99 / 6 per unit,
// rounded on the running sum, gives 0.83, 1.66, 2.50, 3.33, 4.16, 4.99, which is why the third
// unit costs 0.84.
INSTANTIATE_TEST_SUITE_P(
    Pricing, pricing_Method2Test,
    ::testing::Values(pricing_Method2Case{"CappedAtBasePrice", 3.00, 0, 3, 5.00, {3.00, 2.00, 0.00, 3.00}},
                      pricing_Method2Case{"UncappedRemainder", 3.00, 1, 3, 5.00, {3.00, 3.00, -1.00}},
                      pricing_Method2Case{"RatioOfBasePrice", 0.00, 0, 6, 4.99,
                                          {0.83, 0.83, 0.84, 0.83, 0.83, 0.83}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(pricing_Test, Method2RatioGivesTheBasePriceForAFullGroup) {
    add_group(8, 0, [](reg::RecordView& v) {
        v.set_number("BASE_QTY", 6);
        v.set_number("BASE_PRICE", 4.99);
    });
    add_item("R6", 1.00, [](reg::RecordView& v) { v.set_number("GROUP", 8); });
    // Five units are 5 x 4.99 / 6 = 4.158, rounded to 4.16. Rounding the unit first would give
    // 4.15, and the full group would then miss 4.99.
    EXPECT_NEAR(line_total("R6", 5.0), 4.16, 1e-9);
    EXPECT_NEAR(line_total("R6", 1.0), 0.83, 1e-9); // the group reaches 4.99
    // Taking back the whole quantity returns exactly what the two lines before it charged, so no
    // cent of rounding is left over.
    EXPECT_NEAR(line_total("R6", -6.0), -4.99, 1e-9);
}

TEST_F(pricing_Test, Method3PricesCumulativeStepsAndMethod4TheWholeQuantity) {
    add_steps_group(3, 1);
    add_steps_group(4, 2);
    add_item("S3", 1.00, [](reg::RecordView& v) { v.set_number("GROUP", 3); });
    add_item("S4", 1.00, [](reg::RecordView& v) { v.set_number("GROUP", 4); });
    EXPECT_NEAR(line_total("S3", 12.0), 11.10, 1e-9);
    EXPECT_EQ(context.Sale.stepRegularPrice, 1.00); // 12 x 1.00 differs from 11.10
    // Going from 12 to 10 units gives back the last two at 0.80: 9.50 - 11.10 = -1.60.
    EXPECT_NEAR(line_total("S3", -2.0), -1.60, 1e-9);
    EXPECT_NEAR(line_total("S4", 12.0), 9.60, 1e-9);
    // The quantity drops into the 0.90 step, so the remaining seven units are priced anew at 7 x
    // 0.90. The refund of 3.30 is therefore less than five units at 0.80.
    EXPECT_NEAR(line_total("S4", -5.0), 6.30 - 9.60, 1e-9); // 7 units cost 6.30
}

// Twelve lines of one unit must add up to the same 11.10 as one line of twelve, because the step
// is chosen by the group's running quantity and not by the line's own.
TEST_F(pricing_Test, Method3SplitsALineOverTheSteps) {
    add_steps_group(3, 1);
    add_item("S3", 1.00, [](reg::RecordView& v) { v.set_number("GROUP", 3); });
    double sum = 0.0;
    for (int unit = 0; unit < 12; ++unit)
        sum += line_total("S3", 1.0);
    EXPECT_NEAR(sum, 11.10, 1e-9);
    EXPECT_NEAR(line_total("S3", 1.0), 0.80, 1e-9);
}

TEST_F(pricing_Test, ItemLevelBreaksUseTheItemsOwnValues) {
    add_item("I2", 2.00, [](reg::RecordView& v) {
        // An item's TYPE is the method number itself, while a MIXMATCH row's TYPE 0 stands for
        // method 2.
        v.set_number("TYPE", 2);
        v.set_number("BASE_QTY", 3);
        v.set_number("BASE_PRICE", 5.00);
        v.set_number("UNIT_PRICE", 3.00);
    });
    EXPECT_NEAR(line_total("I2", 1.0), 3.00, 1e-9);
    EXPECT_NEAR(line_total("I2", 1.0), 2.00, 1e-9); // item-level breaks are capped (method 0)
    ASSERT_EQ(context.Sale.mixMatchSlots.size(), 1u);
    // Without a group the slot is keyed by the item code and its group is 0, so two items with
    // their own breaks do not share a count.
    EXPECT_EQ(context.Sale.mixMatchSlots[0].itemCode, "I2");
    EXPECT_EQ(context.Sale.mixMatchSlots[0].group, 0);
}

TEST_F(pricing_Test, PriceLevelWithAPriceWinsOverMixAndMatch) {
    add_steps_group(3, 1);
    add_item("P1", 1.50, [](reg::RecordView& v) {
        v.set_number("GROUP", 3);
        v.set_number("DISCABLE", 1);
        v.set_number("B-PRICE", 1.25);
    });
    add_item("P0", 0.00, [](reg::RecordView& v) { v.set_number("GROUP", 3); });
    context.Sale.priceLevel = 2;
    // Level 2 selects B-PRICE. No slot is opened for group 3, so a line priced by its level does
    // not count towards the group's steps, and PRICE is kept as the regular price.
    EXPECT_EQ(unit_price("P1"), 1.25);
    EXPECT_TRUE(context.Sale.mixMatchSlots.empty());
    EXPECT_EQ(context.Sale.levelRegularPrice, 1.50);
    EXPECT_NEAR(line_total("P0", 12.0), 11.10, 1e-9); // PRICE 0 keeps its mix and match
}

TEST_F(pricing_Test, GroupOutsideItsDatesIsAnOrdinaryItem) {
    // The groups need no steps or prices. If one were wrongly taken as active, unit_price would
    // fail on the result code already.
    add_group(5, 1, [](reg::RecordView&) {}, 1, 5);   // starts tomorrow
    add_group(6, 1, [](reg::RecordView&) {}, -5, -1); // ended yesterday
    add_group(9, 1, [](reg::RecordView&) {}, 0, 0);   // no dates
    for (int group : {5, 6, 9}) {
        const std::string code = "G" + std::to_string(group);
        add_item(code, 2.40, [&](reg::RecordView& v) { v.set_number("GROUP", group); });
        EXPECT_EQ(unit_price(code), 2.40) << code;
    }
    add_item("G0", 2.40, [](reg::RecordView& v) { v.set_number("GROUP", 77); }); // no such group
    EXPECT_EQ(unit_price("G0"), 2.40);
    EXPECT_TRUE(context.Sale.mixMatchSlots.empty());
}

TEST_F(pricing_Test, AFullMixAndMatchListRefusesANewSlot) {
    // The limit on detail lines also bounds the number of mix-and-match slots. Each item below has
    // its own breaks and needs a slot of its own, so two fill the list.
    context.MaxDetailLines = 2;
    for (int n = 1; n <= 3; ++n) {
        const std::string code = "F" + std::to_string(n);
        add_item(code, 1.00, [](reg::RecordView& v) {
            v.set_number("TYPE", 3);
            v.set_number("STEP_PRICE", 1.00, 0);
        });
    }
    EXPECT_EQ(price("F1", 1.0), reg::kPricedByGroup);
    EXPECT_EQ(price("F2", 1.0), reg::kPricedByGroup);
    EXPECT_EQ(price("F3", 1.0), reg::kPriceRefused);
    EXPECT_EQ(price("F1", 1.0), reg::kPricedByGroup); // an existing slot still counts
    EXPECT_EQ(context.Sale.mixMatchSlots.size(), 2u);
}

// ---- Volume discounts ----

TEST_F(pricing_Test, BuyThreeGetOneFreeHintsEarnsAndTakesBack) {
    // The threshold is 3 + 1 = 4 units. At the fourth, 100 percent of one unit's price is earned,
    // which is 2.50.
    add_item("B3", 2.50, [](reg::RecordView& v) {
        v.set_number("VD_QTY", 3);
        v.set_number("VD_D_QTY", 1);
        v.set_number("VD_DISC", 100);
        v.set_text("VD_DESC", "BUY 3 GET 1");
    });
    // A reference, so the checks in the loop see the state left by the latest PriceItem call.
    const reg::PendingVolumeState& pending = context.Sale.volume;
    struct Step {
        double qty;
        double discount;
        // Expected value of pending.count: 1 after the third unit, when one more would be free,
        // otherwise 0.
        int hint;
    };
    // The cycle repeats every four units: the hint comes at units 3 and 7, the discount at 4 and
    // 8. On the units between, the pending state must be clear again, or the same discount would
    // be seen twice.
    const Step steps[] = {{1, 0, 0},    {1, 0, 0}, {1, 0, 1}, {1, 2.50, 0}, {1, 0, 0},
                          {1, 0, 0},    {1, 0, 1}, {1, 2.50, 0}};
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        EXPECT_EQ(unit_price("B3"), 2.50);
        EXPECT_NEAR(pending.amount, steps[n].discount, 1e-9) << "unit " << n + 1;
        EXPECT_EQ(pending.pending, steps[n].discount != 0.0) << "unit " << n + 1;
        EXPECT_EQ(pending.count, steps[n].hint) << "unit " << n + 1;
    }
    // An item's own discount leaves applied false; the group discount test below expects true.
    EXPECT_FALSE(pending.applied);
    ASSERT_EQ(context.Sale.volumeSlots.size(), 1u);
    EXPECT_EQ(context.Sale.volumeSlots[0].threshold, 4);
}

TEST_F(pricing_Test, VoidingBelowTheThresholdTakesTheDiscountBack) {
    add_item("B3", 2.50, [](reg::RecordView& v) {
        v.set_number("VD_QTY", 3);
        v.set_number("VD_D_QTY", 1);
        v.set_number("VD_DISC", 100);
        v.set_text("VD_DESC", "BUY 3 GET 1");
    });
    unit_price("B3", 4.0);
    EXPECT_NEAR(context.Sale.volume.amount, 2.50, 1e-9);
    EXPECT_EQ(context.Sale.volume.itemCode, "B3");
    EXPECT_EQ(context.Sale.volume.description, "BUY 3 GET 1");
    // The text is the item's department, 10 by default in add_item. For a group discount it is the
    // DEPT of the VOLDISC row.
    EXPECT_EQ(context.Sale.volume.text, "10");
    // Three units are left, below the threshold of 4, so the pending amount is the earned 2.50
    // with its sign reversed and the slot's given total returns to zero.
    unit_price("B3", -1.0);
    EXPECT_TRUE(context.Sale.volume.pending);
    EXPECT_NEAR(context.Sale.volume.amount, -2.50, 1e-9);
    EXPECT_NEAR(context.Sale.volumeSlots[0].given, 0.0, 1e-6);
}

TEST_F(pricing_Test, GroupDiscountIsEarnedAtEachMultipleOfTheThreshold) {
    append("VOLDISC", [](reg::RecordView& v) {
        v.set_text("CODE", "GRP");
        v.set_number("THRESH_QTY", 4);
        v.set_number("DISCOUNT", 10);
        v.set_text("DESC", "4 FOR LESS");
        v.set_text("DEPT", "20");
    });
    add_item("V1", 1.50, [](reg::RecordView& v) { v.set_text("VD_GROUP", "GRP"); });
    add_item("V2", 2.50, [](reg::RecordView& v) { v.set_text("VD_GROUP", "GRP"); });
    std::vector<double> earned;
    // V1 and V2 take turns, so both items must count in one slot for the threshold of 4 to be
    // reached at unit 4.
    for (int unit = 1; unit <= 12; ++unit) {
        unit_price(unit % 2 ? "V1" : "V2");
        if (context.Sale.volume.pending) {
            // The pending discount carries the group's code and department, not those of the item
            // that happened to complete it.
            EXPECT_TRUE(context.Sale.volume.applied);
            EXPECT_EQ(context.Sale.volume.itemCode, "GRP");
            EXPECT_EQ(context.Sale.volume.text, "20");
            earned.push_back(context.Sale.volume.amount);
        } else {
            earned.push_back(0.0);
        }
    }
    // 4 units worth 8.00 give 0.80; each later group of 4 the difference again.
    const std::vector<double> expected = {0, 0, 0, 0.80, 0, 0, 0, 0.80, 0, 0, 0, 0.80};
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR(earned[n], expected[n], 1e-9) << "unit " << n + 1;
}

TEST_F(pricing_Test, MoreThanTwentyGroupsEachEarnTheirDiscount) {
    for (int group = 1; group <= 25; ++group) {
        const std::string code = "G" + std::to_string(group);
        append("VOLDISC", [&](reg::RecordView& v) {
            v.set_text("CODE", code);
            v.set_number("THRESH_QTY", 2);
            v.set_number("DISCOUNT", 50);
        });
        add_item("I" + code, 1.00, [&](reg::RecordView& v) { v.set_text("VD_GROUP", code); });
    }
    for (int group = 1; group <= 25; ++group) {
        const std::string item = "IG" + std::to_string(group);
        // Two units meet the threshold in one line: 50 percent of 2.00 is 1.00. A group that found
        // no slot would earn nothing here.
        unit_price(item, 2.0);
        EXPECT_NEAR(context.Sale.volume.amount, 1.00, 1e-9) << item;
    }
    EXPECT_EQ(context.Sale.volumeSlots.size(), 25u);
}

TEST_F(pricing_Test, UnknownVolumeGroupGetsNothing) {
    add_item("V1", 1.50, [](reg::RecordView& v) { v.set_text("VD_GROUP", "GRP"); });
    // The item names a group that has no VOLDISC row, so even eight units neither open a slot nor
    // leave a discount pending.
    unit_price("V1", 8.0);
    EXPECT_FALSE(context.Sale.volume.pending);
    EXPECT_TRUE(context.Sale.volumeSlots.empty());
}

// ---- Levels above 10 ----

struct pricing_LevelCase {
    const char* name;
    // As the cases use it: 0 is COST, 1 PRICE, 2 A-PRICE and 3 B-PRICE. 9 matches no price field.
    int baseField;
    // 0 takes the percentage off the base, 1 adds it.
    int plusMinus;
    double percent;
    // 0 leaves the result alone, 1 rounds up and 2 rounds down to a multiple of roundValue.
    int roundMethod;
    double roundValue;
    double expected;
};
void PrintTo(const pricing_LevelCase& c, std::ostream* os) { *os << c.name; }

class pricing_LevelTableTest : public pricing_Test, public ::testing::WithParamInterface<pricing_LevelCase> {};

TEST_P(pricing_LevelTableTest, LevelRowPricesTheItem) {
    const pricing_LevelCase& c = GetParam();
    append("DISCTABL", [&](reg::RecordView& v) {
        // The row letter is the character with code 64 + level: level 11 gives 75, K; level 13
        // gives M; level 33 gives 97, a small a.
        v.set_text("TYPE", "K");
        v.set_number("BASE_FIELD", c.baseField);
        v.set_number("PLUSMINUS", c.plusMinus);
        v.set_number("PERCENT", c.percent);
        v.set_number("ROUNDMETHD", c.roundMethod);
        v.set_number("ROUNDVALUE", c.roundValue);
    });
    add_item("L1", 20.00, [](reg::RecordView& v) {
        v.set_number("DISCABLE", 1);
        v.set_number("A-PRICE", 1.10);
        v.set_number("B-PRICE", 1.25);
        v.set_number("COST", 10.00);
    });
    context.Sale.priceLevel = 11;
    EXPECT_NEAR(unit_price("L1"), c.expected, 1e-9);
    // The item's PRICE is kept as the regular price even when the level works from the cost or
    // another price field.
    EXPECT_EQ(context.Sale.levelRegularPrice, 20.00);
}

// The step cases start at 1.10 or 1.25 with a step of 0.25. 1.10 rises to 1.25 or falls to 1.00,
// but 1.25, already on a step, still rises to 1.50. An unknown base gives 0.00 and does not fall
// back to the item's PRICE.
INSTANTIATE_TEST_SUITE_P(
    Pricing, pricing_LevelTableTest,
    ::testing::Values(pricing_LevelCase{"PriceLessTenPercent", 1, 0, 10, 0, 0, 18.00},
                      pricing_LevelCase{"PricePlusTenPercent", 1, 1, 10, 0, 0, 22.00},
                      pricing_LevelCase{"RoundUpOffAStep", 2, 1, 0, 1, 0.25, 1.25},
                      pricing_LevelCase{"RoundUpOnAStepRisesAStep", 3, 1, 0, 1, 0.25, 1.50},
                      pricing_LevelCase{"RoundDown", 2, 1, 0, 2, 0.25, 1.00},
                      pricing_LevelCase{"CostPlusFortyPercent", 0, 1, 40, 0, 0, 14.00},
                      pricing_LevelCase{"UnknownBaseGivesZero", 9, 1, 40, 0, 0, 0.00}),
    [](const auto& info) { return std::string(info.param.name); });

struct pricing_CostCase {
    const char* name;
    // costTax and costBottle say what the item's COST already contains; taxIncluded and
    // depositIncluded say what the selling price has to contain.
    bool costTax;
    bool costBottle;
    bool taxIncluded;
    bool depositIncluded;
    int autoCalc;
    double expected;
};
void PrintTo(const pricing_CostCase& c, std::ostream* os) { *os << c.name; }

class pricing_CostBaseTest : public pricing_Test, public ::testing::WithParamInterface<pricing_CostCase> {};

// Cost 11.70 with a 0.50 deposit, tax code 3 of 12 % (two rates 5 and 7), plus 10 %.
TEST_P(pricing_CostBaseTest, CostBaseTakesOffAndPutsBackTaxAndDeposit) {
    const pricing_CostCase& c = GetParam();
    store(StoreTagField::auto_discount_calculation, c.autoCalc);
    // Spans the live store settings, so the fields written through it below are the ones pricing
    // reads.
    const std::span<std::uint8_t> record{context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    // The last argument is the index in the field's array, counted from 0, so tax code 3 is index
    // 2. The two rates are added: 5 + 7 = 12 percent.
    platform::write_real(record, shared::storetag_field(StoreTagField::tax_rate), 5.0, 2);  // code 3, tax 1
    platform::write_real(record, shared::storetag_field(StoreTagField::tax_rate2), 7.0, 2); // code 3, tax 3
    platform::write_int(record, shared::storetag_field(StoreTagField::tax_included_pricing2), c.taxIncluded, 2);
    platform::write_int(record, shared::storetag_field(StoreTagField::prices_include_bottle_deposit2),
                        c.depositIncluded, 2);
    append("DISCTABL", [](reg::RecordView& v) {
        v.set_text("TYPE", "M");
        v.set_number("BASE_FIELD", 0);
        v.set_number("PLUSMINUS", 1);
        v.set_number("PERCENT", 10);
    });
    add_item("C1", 20.00, [&](reg::RecordView& v) {
        v.set_number("DISCABLE", 1);
        v.set_number("COST", 11.70);
        v.set_number("BOTTLE_DEP", 0.50);
        v.set_text("TAX_CODE", "3");
        v.set_number("COST__TAX", c.costTax);
        v.set_number("COST__BTTL", c.costBottle);
    });
    context.Sale.priceLevel = 13;
    EXPECT_NEAR(unit_price("C1"), c.expected, 1e-9);
}

// The order of steps matters. The deposit comes off before the tax is divided out: 11.70 / 1.12 -
// 0.50 would leave 9.95 instead of 10.00. On the way back the deposit is added after the tax, so
// neither the 10 percent nor the tax is charged on it.
INSTANTIATE_TEST_SUITE_P(
    Pricing, pricing_CostBaseTest,
    ::testing::Values(
        // 11.70 + 10 % = 12.87.
        pricing_CostCase{"PlainCost", false, false, false, false, 0, 12.87},
        // (11.70 - 0.50) / 1.12 = 10.00, + 10 % = 11.00.
        pricing_CostCase{"CostWithTaxAndDeposit", true, true, false, false, 0, 11.00},
        // 11.70 / 1.12 = 10.446..., + 10 % = 11.49.
        pricing_CostCase{"CostWithTax", true, false, false, false, 0, 11.49},
        // 11.00 x 1.12 + 0.50 = 12.82.
        pricing_CostCase{"TaxIncludedPricing", true, true, true, true, 0, 11.00 * 1.12 + 0.50},
        // Gross calculation: nothing taken off, nothing put back.
        pricing_CostCase{"GrossCalculation", true, true, true, true, 1, 12.87}),
    [](const auto& info) { return std::string(info.param.name); });

// The three rows share one letter and differ in percentage, so the price shows which row was
// found: 30 off for the item, 20 for the department, 10 for the letter alone.
TEST_F(pricing_Test, LevelRowIsFoundByCodeThenDepartmentThenLetterAlone) {
    const auto row = [&](const char* code, const char* dept, double percent) {
        append("DISCTABL", [&](reg::RecordView& v) {
            v.set_text("TYPE", "a");
            v.set_text("CODE", code);
            v.set_text("DEPT", dept);
            v.set_number("BASE_FIELD", 1);
            v.set_number("PLUSMINUS", 0);
            v.set_number("PERCENT", percent);
        });
    };
    row("", "", 10);      // the letter alone
    row("", "20", 20);    // department 20
    row("X1", "", 30);    // item X1
    const auto discable = [](reg::RecordView& v) { v.set_number("DISCABLE", 1); };
    add_item("X1", 10.00, discable);
    add_item("X2", 10.00, [&](reg::RecordView& v) {
        discable(v);
        v.set_text("DEPT", "20");
    });
    // X3 stays in the default department 10, which has no row, and so ends at the row with blank
    // code and department.
    add_item("X3", 10.00, discable);
    context.Sale.priceLevel = 33; // 'a'
    EXPECT_EQ(unit_price("X1"), 7.00);
    EXPECT_EQ(unit_price("X2"), 8.00);
    EXPECT_EQ(unit_price("X3"), 9.00);
}

TEST_F(pricing_Test, RewardMethodRowIsIgnoredWhileRewardsAreOn) {
    append("DISCTABL", [](reg::RecordView& v) {
        v.set_text("TYPE", "K");
        v.set_number("BASE_FIELD", 1);
        // PLUSMINUS is left at zero, so the 50 percent is taken off: 10.00 becomes 5.00.
        v.set_number("PERCENT", 50);
        v.set_number("METHOD", 1);
    });
    add_item("R1", 10.00, [](reg::RecordView& v) { v.set_number("DISCABLE", 1); });
    context.Sale.priceLevel = 11;
    EXPECT_EQ(unit_price("R1"), 5.00);
    // The same row is passed over from the next pricing on, and the item goes back to its PRICE of
    // 10.00.
    store(StoreTagField::support_customer_reward_program, 1);
    EXPECT_EQ(unit_price("R1"), 10.00);
}

// ---- Levels A to J, sale and event prices, band price ----

TEST_F(pricing_Test, LevelPriceOfZeroFallsBackUnlessZeroIsRespected) {
    add_item("Z1", 4.00, [](reg::RecordView& v) {
        v.set_number("DISCABLE", 1);
        v.set_number("A-PRICE", 3.00);
    });
    context.Sale.priceLevel = 1;
    EXPECT_EQ(unit_price("Z1"), 3.00);
    context.Sale.priceLevel = 3; // C-PRICE 0
    EXPECT_EQ(unit_price("Z1"), 4.00);
    // Takes effect at the next pricing in the same sale. The blank C-PRICE then counts as a real
    // price of 0.00 instead of falling back to PRICE.
    fx.set_option("SPECIAL_PRICING", "RespectZero", "yes");
    EXPECT_EQ(unit_price("Z1"), 0.00);
}

TEST_F(pricing_Test, SalePriceAppliesOnlyInsideItsDates) {
    const std::int32_t day = reg::packed_to_daynum(today);
    struct Window {
        int start, end;
        double expected;
    };
    int n = 0;
    // The window 0 to 0 shows that the first and the last day both belong to the sale. The last
    // two windows start tomorrow and ended yesterday.
    for (const Window w : {Window{-1, 1, 1.99}, Window{0, 0, 1.99}, Window{1, 3, 2.49}, Window{-3, -1, 2.49}}) {
        const std::string code = "SP" + std::to_string(++n);
        add_item(code, 2.49, [&](reg::RecordView& v) {
            v.set_number("SALE_PRICE", 1.99);
            v.set_date("SALE_SDATE", reg::daynum_to_packed(day + w.start));
            v.set_date("SALE_EDATE", reg::daynum_to_packed(day + w.end));
        });
        // Reset for each window, so that the 2.49 stored by an earlier sale item cannot be taken
        // for a result of this one.
        context.Sale.onSaleRegularPrice = 0.0;
        EXPECT_EQ(unit_price(code), w.expected) << code;
        EXPECT_NEAR(context.Sale.onSaleRegularPrice, w.expected == 1.99 ? 2.49 : 0.0, 1e-6) << code;
    }
}

TEST_F(pricing_Test, EventItemKeepsItsPriceAndGivesTheOriginalPrice) {
    const std::int32_t day = reg::packed_to_daynum(today);
    add_item("EV", 3.49, [&](reg::RecordView& v) {
        v.set_text("EVENT_CODE", "SPRING");
        v.set_number("ORG_PRICE", 3.99);
        // A lower sale price in a valid window, which must lose to the event: the item stays at
        // 3.49, and ORG_PRICE is given as its regular price.
        v.set_number("SALE_PRICE", 1.00);
        v.set_date("SALE_SDATE", reg::daynum_to_packed(day - 1));
        v.set_date("SALE_EDATE", reg::daynum_to_packed(day + 1));
        v.set_number("VD_QTY", 1);
        v.set_number("VD_DISC", 50);
    });
    EXPECT_EQ(unit_price("EV"), 3.49);
    EXPECT_EQ(context.Sale.onSaleRegularPrice, 3.99);
    EXPECT_FALSE(context.Sale.volume.pending); // no volume discount for event items
}

TEST_F(pricing_Test, BandPriceAppliesWhenTheBandItemOutweighsTheItem) {
    add_item("BI", 5.00, [](reg::RecordView& v) {
        v.set_text("BANDITEM", "BASE");
        v.set_number("BANDPRICE", 3.00);
    });
    EXPECT_EQ(unit_price("BI"), 5.00); // the band item is not in the sale
    // The amounts in the sale are compared: 6.00 of BASE against nothing yet of BI, so the band
    // price of 3.00 applies.
    add_line("BASE", 1, 6.00);
    EXPECT_EQ(unit_price("BI"), 3.00);
    add_line("BI", 1, 6.00); // equal amounts: no band price
    EXPECT_EQ(unit_price("BI"), 5.00);
}

TEST_F(pricing_Test, SerialKindElevenTakesTheJPriceAndTheLineTotal) {
    add_item("J1", 8.00, [](reg::RecordView& v) {
        v.set_number("DISCABLE", 1);
        v.set_number("SERIAL?", 11);
        v.set_number("J-PRICE", 6.50);
    });
    double unit = 0.0, total = 0.0;
    // No price level is set here; J-PRICE comes from the serial kind alone. The line total, 3 x
    // 6.50 = 19.50, is filled in although the result is the item one.
    EXPECT_EQ(price("J1", 3.0, &unit, nullptr, &total), reg::kPricedByItem);
    EXPECT_EQ(unit, 6.50);
    EXPECT_EQ(total, 19.50);
}

// ---- Price prompt ----

TEST_F(pricing_Test, OpenPriceItemAsksForItsPrice) {
    reg::add_filesys_rec(context);
    add_item("OP", 0.00, [](reg::RecordView& v) { v.set_number("TYPE", 5); });
    // FU has a PRICE of its own, yet TYPE 5 still asks, and the answer replaces 1.45.
    add_item("FU", 1.45, [](reg::RecordView& v) {
        v.set_number("TYPE", 5);
        v.set_number("SERIAL?", 8);
    });
    EXPECT_EQ(unit_price("OP"), 7.25);
    EXPECT_EQ(unit_price("FU"), 7.25);
    ASSERT_EQ(features->prompts.size(), 2u);
    EXPECT_EQ(features->prompts[1], "Fuel Price");
    features->key = 27;
    EXPECT_EQ(price("OP", 1.0), reg::kPriceRefused);
    // With the prompt suppressed the item is priced from its record at 0.00 and not refused. The
    // prompt count stays at 3: two answered and one refused.
    context.Sale.pricePromptSuppressed = true;
    EXPECT_EQ(unit_price("OP"), 0.00);
    EXPECT_EQ(features->prompts.size(), 3u);
}

// ---- A loaded sale ----

TEST_F(pricing_Test, LoadedSaleLinesCountInTheirSlots) {
    add_steps_group(3, 1);
    add_item("S3", 1.00, [](reg::RecordView& v) {
        v.set_number("GROUP", 3);
        v.set_number("POINTVAL", 2.5);
    });
    // 5.90 is what six units cost by the steps: 5 x 1.00 + 0.90.
    add_line("S3", 6, 5.90);
    add_line("NOPE", 1, 1.00);
    double points = 0.0;
    EXPECT_TRUE(reg::RepriceLoadedLine(context, 0, &points));
    // The points come back as the item's POINTVAL, not multiplied by the six units of the line.
    EXPECT_EQ(points, 2.5);
    // NOPE is in no item file, so its line is reported as not repriced and opens no slot.
    EXPECT_FALSE(reg::RepriceLoadedLine(context, 1, &points));
    ASSERT_EQ(context.Sale.mixMatchSlots.size(), 1u);
    // The slot holds the stored quantity, so units added to the loaded sale are priced as the
    // seventh and later ones.
    EXPECT_EQ(context.Sale.mixMatchSlots[0].quantity, 6);
    reg::ClearPricingSlots(context);
    EXPECT_TRUE(context.Sale.mixMatchSlots.empty());
}

} // namespace
