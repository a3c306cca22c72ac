// Tests of the sale's shared routines: the combined tax rate, manual tax over the sale and the
// manual-tax line, the customer display of an item line, right alignment and the small tests.
#include "register/sale/sale_routines.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "../core/sale_item_tables.h"
#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/controls.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/tax_model.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/devices/unified_pos.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "sale_lines_fixture.h"
#include "shared/settings/storetag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

class routines_Test : public linestest::LinesTest {
protected:
    // A view over the store record in memory. Writing through it changes the settings at once,
    // with no file to save and no LoadSettingsRecords call.
    std::span<std::uint8_t> store() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
    // Normal rate of tax t (1..4) for code c (1..12) in the store record in memory.
    void rate(int t, int c, double value) {
        // Taxes 1 and 2 share one field and taxes 3 and 4 the other, each field holding two rows
        // of twelve rates. Tax 4 with code 12 goes to tax_rate2, row 1, element 1 * 12 + 12 - 1 =
        // 23.
        const StoreTagField field = t <= 2 ? StoreTagField::tax_rate : StoreTagField::tax_rate2;
        const int row = (t - 1) % 2;
        platform::write_real(store(), shared::storetag_field(field), value,
                             static_cast<std::size_t>(row * 12 + c - 1));
    }
};

TEST_F(routines_Test, TheCombinedRateSumsTheFourTaxesOfTheCode) {
    rate(1, 2, 5);
    rate(2, 2, 0);
    rate(3, 2, 8);
    rate(4, 2, 0);
    rate(1, 3, 7);
    rate(4, 12, 1.5);
    // Rates are stored as percentages and the result is a fraction: 5 + 0 + 8 + 0 gives 0.13.
    EXPECT_DOUBLE_EQ(reg::CombinedTaxRate(context, 2), 0.13);
    EXPECT_DOUBLE_EQ(reg::CombinedTaxRate(context, 3), 0.07);
    EXPECT_DOUBLE_EQ(reg::CombinedTaxRate(context, 12), 0.015);
    // Codes 0 and 13 lie just outside 1..12 and must give 0 instead of reading a neighbouring
    // element.
    EXPECT_DOUBLE_EQ(reg::CombinedTaxRate(context, 0), 0.0);
    EXPECT_DOUBLE_EQ(reg::CombinedTaxRate(context, 13), 0.0);
}

TEST_F(routines_Test, ManualTaxActsOncePerSaleOnEveryLineButTextLines) {
    open_sale(2);
    ASSERT_EQ(reg::AddTextLine(context, "NOTE"), 0);
    EXPECT_TRUE(reg::ManualTaxAllLines(context));
    EXPECT_EQ(line(0).text("tax"), "2");
    EXPECT_EQ(line(1).text("tax"), "2");
    EXPECT_EQ(line(2).text("tax"), "");
    // Changing a line by hand makes a second run visible: it would put the 2 back. The second call
    // returns false and leaves the 1 in place.
    context.Transaction->line(0).set_text("tax", "1");
    EXPECT_FALSE(reg::ManualTaxAllLines(context));
    EXPECT_EQ(line(0).text("tax"), "1");
}

TEST_F(routines_Test, AManualTaxLineIsKindSevenNegatedByEitherReverseFlag) {
    fx.set_store_text(StoreTagField::manual_tax_desc, "HST ADJUST");
    // The text was set in the stored settings, so the records in memory have to be loaded again
    // before the routine can see it.
    context.LoadSettingsRecords();
    open_sale(1);
    EXPECT_EQ(reg::AddManualTaxLine(context, "1.50", false, false), 0);
    // An amount typed without a decimal point is read as cents, so "250" becomes 2.50, while
    // "1.50" keeps its point. The two flags are tried separately, and either one turns the amount
    // negative.
    EXPECT_EQ(reg::AddManualTaxLine(context, "250", true, false), 0);
    EXPECT_EQ(reg::AddManualTaxLine(context, "1.00", false, true), 0);
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(line(1).integer("type"), reg::kManualTaxKind);
    EXPECT_EQ(desc(1), "HST ADJUST");
    EXPECT_EQ(line(1).text("tax"), "1");
    EXPECT_DOUBLE_EQ(line(1).real("amount"), 1.5);
    EXPECT_DOUBLE_EQ(line(2).real("amount"), -2.5);
    EXPECT_DOUBLE_EQ(line(3).real("amount"), -1.0);
}

// Covers the three ways an empty or refused amount can end: an answer adds the line, a cancelled
// question returns 0 without a line, and a refusal by the limit check returns -1 without a line.
TEST_F(routines_Test, AManualTaxLineAsksForItsAmountAndHonoursTheLimit) {
    fx.set_store_number(StoreTagField::manual_tax_code, 4);
    context.LoadSettingsRecords();
    open_sale(1);
    fx.ui.expect_input("3.25");
    EXPECT_EQ(reg::AddManualTaxLine(context, "", false, false), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(line(1).text("tax"), "4");
    EXPECT_DOUBLE_EQ(line(1).real("amount"), 3.25);
    // The false marks the input as cancelled. The final count of 2 shows that this call added
    // nothing.
    fx.ui.expect_input("", false);
    EXPECT_EQ(reg::AddManualTaxLine(context, "", false, false), 0);
    features->limitAnswer = -1;
    EXPECT_EQ(reg::AddManualTaxLine(context, "9.99", false, false), -1);
    EXPECT_EQ(count(), 2);
}

TEST_F(routines_Test, AOneRowDisplayShowsOnlyTheItemLine) {
    terminal(TermTagField::ad_height, 1);
    terminal(TermTagField::ad_width, 20);
    reg::ShowItemOnDisplay(context, "  MILK 2L  ", "", 4.5);
    // The pole row is trimmed and filled to the width: 7 characters of text, 9 spaces and 4 of
    // price make 20. The line display gets the description with its spaces as passed.
    EXPECT_EQ(features->pole, std::vector<std::string>{"1:MILK 2L         4.50"});
    EXPECT_EQ(features->display, (std::vector<std::string>{"clear", "0:  MILK 2L  ", "1:>4.50"}));
}

TEST_F(routines_Test, ATwoRowDisplayWithoutEchoAddsTheTotalRow) {
    terminal(TermTagField::ad_height, 2);
    terminal(TermTagField::ad_width, 20);
    context.Sale.totals.total = 12.0;
    // An amount of 0 prints no price. The description is cut so that the twentieth column stays
    // blank, although the text has a letter there.
    reg::ShowItemOnDisplay(context, "A DESCRIPTION THAT IS TOO LONG", "", 0.0);
    ASSERT_EQ(features->pole.size(), 4u);
    EXPECT_EQ(features->pole[0], "1:A DESCRIPTION THAT  ");
    EXPECT_EQ(features->pole[1], "2:<clear>");
    EXPECT_EQ(features->pole[2].substr(0, 2), "2:");
    // Two characters of row prefix and the 20 columns of the display.
    EXPECT_EQ(features->pole[2].size(), 22u);
    EXPECT_EQ(features->pole[2].substr(features->pole[2].size() - 5), "12.00");
    EXPECT_EQ(features->pole[3], "3:");
}

// A Sharp UP-X500 line display of two rows that records each call and refuses a row outside them.
class routines_TwoRowLineDisplay : public reg::SharpUpx500LineDisplay {
public:
    routines_TwoRowLineDisplay() : SharpUpx500LineDisplay(reg::kSharpLineDisplayControl) {}
    bool installed() const override { return true; }
    bool EnableDevice() override { return true; }
    bool DisableDevice() override { return true; }
    bool DisplayTextAt(int row, int column, const std::string& text, int attribute) override {
        return note(row, "at " + std::to_string(row) + "," + std::to_string(column) + " " + text + " " +
                             std::to_string(attribute));
    }
    bool DisplayTextRightJustified(int row, const std::string& text, int attribute) override {
        return note(row, "right " + std::to_string(row) + " " + text + " " + std::to_string(attribute));
    }
    // Clearing concerns no particular row, so it passes row 0 to get through the range check.
    bool ClearText() override { return note(0, "clear"); }
    std::vector<std::string> calls;

private:
    // The call is recorded before the row is checked, so a call to a row outside the display still
    // appears in the list and fails the comparison.
    bool note(int row, std::string call) {
        calls.push_back(std::move(call));
        if (row >= 0 && row < 2) return true;
        set_last_error("row " + std::to_string(row) + " is not on the display");
        return false;
    }
};

TEST_F(routines_Test, TheLineDisplayGetsTheItemAtRowZeroAndItsPriceRightJustifiedBelow) {
    // The register's own display routines over the data module and an enabled two-row display.
    auto display = std::make_shared<routines_TwoRowLineDisplay>();
    // Registers the display under the control's id until the end of the test. This must come
    // before unifiedpos_create, which looks the control up.
    const platform::native::ScopedControl guard(reg::kSharpLineDisplayControl, display);
    // The settings file names and enables the device, so it has to be written before the devices
    // are created from it.
    platform::fs::write_file(context.data().local_file("Terminal.xml"),
                             "<?xml version=\"1.0\"?><terminal><unifiedpos><msr><devices/></msr>"
                             "<line_display><devices><device name=\"Sharp UP-X500\" enabled=\"true\"/>"
                             "</devices></line_display></unifiedpos></terminal>");
    reg::unifiedpos_create(context);
    // Replaces the fixture's recording host, so that the register's own routines reach the display
    // device and its call list can be checked.
    context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
    terminal(TermTagField::ad_height, 2);
    terminal(TermTagField::ad_width, 20);

    reg::ShowItemOnDisplay(context, "MILK 2L", "", 4.5);
    reg::ShowItemOnDisplay(context, "BAG REFUND", "", -0.1);
    // Releases the devices while the control is still registered; the guard removes it when the
    // test ends.
    context.UnifiedPOS.reset();

    EXPECT_EQ(display->calls, (std::vector<std::string>{"clear", "at 0,0 MILK 2L 0", "right 1 4.50 0",
                                                        "clear", "at 0,0 BAG REFUND 0", "right 1 -0.10 0"}));
}

// With keyboard echo on, the item moves to row 2. "TEA", three spaces and "1.00" fill the width of
// 10.
TEST_F(routines_Test, WithEchoTheItemLineGoesToRowTwoAndTallDisplaysAreCapped) {
    terminal(TermTagField::ad_height, 55);
    terminal(TermTagField::ad_width, 10);
    terminal(TermTagField::ad_echo_keyboard_input, 1);
    reg::ShowItemOnDisplay(context, "TEA", "", 1.0);
    EXPECT_EQ(features->pole, (std::vector<std::string>{"2:TEA   1.00", "3:"}));
    // The height of 55 is lowered in the terminal settings themselves, so later readers see the
    // capped value too.
    EXPECT_EQ(context.settings().number(context.settings().terminal_block(),
                                        shared::termtag_field(TermTagField::ad_height)),
              reg::kMaxDisplayRows);
}

TEST_F(routines_Test, RightAlignPadsOnTheLeftAndKeepsALongerText) {
    EXPECT_EQ(reg::RightAlign("12.50", 8), "   12.50");
    // A text longer than the width comes back whole. Cutting it would drop digits of an amount.
    EXPECT_EQ(reg::RightAlign("12.50", 5), "12.50");
    EXPECT_EQ(reg::RightAlign("123456", 4), "123456");
}

TEST_F(routines_Test, SerialKindsScannerTypesAndVolumeState) {
    // Runs past both ends of the range 1..5, so a boundary that is off by one shows up with its
    // kind in the message.
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_EQ(reg::IsCollectedSerialKind(kind), kind >= 1 && kind <= 5) << kind;
    for (int type : {0, 1, 2, 3}) {
        terminal(TermTagField::bc_scanner_type, type);
        EXPECT_EQ(reg::IsSerialScanner(context), type == 1 || type == 2) << type;
    }
    // Filled with values that differ from the cleared state, so a member that is not reset would
    // show in the checks below.
    context.Sale.volume = reg::PendingVolumeState{true, true, "C", "D", "T", 2.5, 3};
    reg::ClearPendingVolumeState(context);
    EXPECT_FALSE(context.Sale.volume.pending);
    EXPECT_TRUE(context.Sale.volume.itemCode.empty());
    EXPECT_EQ(context.Sale.volume.count, 0);
}

TEST_F(routines_Test, TheScaleErrorBeepsAndShowsAnErrorBox) {
    reg::ShowScaleError(context);
    EXPECT_FALSE(fx.ui.calls_of(platform::ui::CallKind::Beep).empty());
    ASSERT_EQ(fx.ui.calls_of(platform::ui::CallKind::Error).size(), 1u);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Error).front().buttons, platform::ui::buttons::OK);
}

} // namespace

namespace {

TEST_F(routines_Test, VolumeBreaksComeFromTheCurrentItemRecordAndKeepTheTaxCodes) {
    fx.make_table("PLU");
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    items.buffer = fx.layer.bp_alloc_record(items.handle);
    reg::RecordView item = fx.layer.view(items.handle, items.buffer);
    item.set_number("BASE_QTY", 6);
    item.set_number("BASE_PRICE", 4.99);
    item.set_number("UNIT_PRICE", 0.89);
    for (int step = 0; step < 10; ++step) {
        item.set_number("STEP_QTY", 10 * (step + 1), step);
        item.set_number("STEP_PRICE", 0.80 - 0.05 * step, step);
    }
    // Slot 1 already holds a tax code and a method. Storing the breaks must reset the method to 0
    // but keep the tax code, which does not come from the item record.
    context.Sale.mixMatchSlots.resize(1);
    context.Sale.mixMatchSlots[0].baseTaxCode = "3";
    context.Sale.mixMatchSlots[0].method = 4;
    reg::StoreVolumeBreaks(context, 1);
    // Slots are numbered from 1. Asking for slot 3 while one exists grows the list to three and
    // leaves slot 2 at its defaults.
    reg::StoreVolumeBreaks(context, 3);
    ASSERT_EQ(context.Sale.mixMatchSlots.size(), 3u);
    // Taken after both calls, because growing the vector may move its elements and leave an
    // earlier reference dangling.
    const reg::MixMatchSlot& slot = context.Sale.mixMatchSlots[0];
    EXPECT_EQ(slot.baseQty, 6);
    EXPECT_FLOAT_EQ(slot.basePrice, 4.99f);
    EXPECT_FLOAT_EQ(slot.unitPrice, 0.89f);
    EXPECT_EQ(slot.method, 0);
    EXPECT_EQ(slot.stepQty[9], 100);
    // The tenth step is 0.80 - 0.05 * 9 = 0.35, from a quantity of 100. Prices are compared as
    // floats, since these decimals have no exact binary form.
    EXPECT_FLOAT_EQ(slot.stepPrice[9], 0.35f);
    EXPECT_EQ(slot.baseTaxCode, "3");
    EXPECT_EQ(context.Sale.mixMatchSlots[2].baseQty, 6);
    EXPECT_EQ(context.Sale.mixMatchSlots[1].baseQty, 0);
}

TEST_F(routines_Test, ASecondDescriptionCountsOnlyWhenItIsPrinted) {
    fx.make_table("PLU");
    for (const char* code : {"PLAIN", "TWO"})
        fx.add_row(fx.own, "PLU.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("desc2").SetAsString(std::string(code) == "TWO" ? "  SECOND  " : "   ");
        });
    // TWO has a second description, but the terminal does not print it yet, so the answer is no.
    // Once printing is on, a description of blanks still counts as none, and so does an unknown
    // item.
    EXPECT_FALSE(reg::ItemHasDesc2(context, "TWO"));
    terminal(TermTagField::print_desc2, 1);
    EXPECT_TRUE(reg::ItemHasDesc2(context, "TWO"));
    EXPECT_FALSE(reg::ItemHasDesc2(context, "PLAIN"));
    EXPECT_FALSE(reg::ItemHasDesc2(context, "MISSING"));
}

} // namespace

namespace {

// Counts the timeout restarts, so the test can see that a key press reached the host.
class routines_CountingHost : public reg::RegisterHost {
public:
    void RestartClerkTimeout() override { ++restarts; }
    int restarts = 0;
};

TEST_F(routines_Test, TheWarningBoxClosesOnTheCancelKeyAndPassesOtherKeysOn) {
    routines_CountingHost host;
    fx.prompts.set_host(&host);
    const std::int32_t cancel = reg::KeyCodeForFunction(context, reg::kWarningCancelFunction);
    // Code 0 is used below as a key that is passed on. If the cancel function had no key and gave
    // 0, the two expectations would contradict each other.
    ASSERT_NE(cancel, 0);
    EXPECT_EQ(reg::WarningBoxKey(context, cancel), reg::WarningKeyAction::Cancel);
    EXPECT_EQ(reg::WarningBoxKey(context, 'A'), reg::WarningKeyAction::PassOn);
    EXPECT_EQ(reg::WarningBoxKey(context, 0), reg::WarningKeyAction::PassOn);
    // One restart for each of the three keys, the cancelling one included.
    EXPECT_EQ(host.restarts, 3);
    // The host is a local object, so the pointer to it is taken back before it is destroyed.
    fx.prompts.set_host(nullptr);
}

} // namespace

namespace {

class routines_TaxCodeTest : public saletest::SaleTest {};

// The sale prices an item whose own and department tax codes are both 0 with code 1; the
// shared look-up below it keeps answering 0 for them.
TEST_F(routines_TaxCodeTest, AnItemWithoutAnyTaxCodeIsPricedWithCodeOne) {
    saleitems::make_items(fx);
    saleitems::make_departments(fx);
    saleitems::add_department(fx, 12, "3");
    saleitems::add_department(fx, 14, "0");
    struct Item {
        const char* code;
        const char* tax_code;
        int dept;
    };
    // Department 12 has code 3, department 14 has code 0 and department 99 does not exist, so the
    // four items cover an own code, a department's code, two zeros and no department.
    for (const Item& item : {Item{"OWN", "4", 12}, Item{"ZERO", "0", 12}, Item{"BOTH", "0", 14},
                             Item{"NODEPT", "0", 99}}) {
        saleitems::add_item(fx, [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(item.code);
            t.FieldByName("tax_code").SetAsString(item.tax_code);
            t.FieldByName("dept").SetAsInteger(item.dept);
        });
    }
    struct Case {
        const char* code;
        int sale;
        int shared;
    };
    // OWN keeps its 4 although its department has 3, and ZERO falls back to that 3. BOTH and
    // NODEPT are where the two functions differ, 1 against 0. An unknown item gives 1 from both.
    for (const Case& c : {Case{"OWN", 4, 4}, Case{"ZERO", 3, 3}, Case{"BOTH", 1, 0}, Case{"NODEPT", 1, 0},
                          Case{"NOSUCH", 1, 1}}) {
        EXPECT_EQ(reg::SaleItemTaxCode(context, c.code), c.sale) << c.code;
        EXPECT_EQ(reg::ItemTaxCode(context, c.code), c.shared) << c.code;
    }
}

} // namespace
