// The clerk's line and subtotal discounts and the coupon entry.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/text/format.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/printer_slots.h"
#include "register/data/dates.h"
#include "register/sale/coupon_entry.h"
#include "register/sale/discounts.h"
#include "register/sale/item_pricing.h"
#include "register/sale/subtotal.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

// The void of a coupon line reaches the real coupon entry.
class disc_Features : public edit_Features {
public:
    // The qualified call bypasses virtual dispatch. An unqualified call would come straight back
    // to this override and recurse without end.
    int CouponEntry(reg::RegisterContext& context, std::string_view amount_text, int function) override {
        return reg::SaleFeatures::CouponEntry(context, amount_text, function);
    }
    // The limit check's answer: 1 lets a discount through, and tests set -1 to have it refused.
    int limitAnswer = 1;
    // One entry per limit check, as "function amount preset" with the amount at two decimals, for
    // example "2 12.34 3".
    std::vector<std::string> limits;
    // The request is recorded before the answer is given, so a refused discount also leaves its
    // entry in limits.
    int CheckFunctionLimit(reg::RegisterContext&, double amount, int function, int preset) override {
        limits.push_back(std::to_string(function) + " " + platform::format_c("%.2f", amount) + " " +
                         std::to_string(preset));
        return limitAnswer;
    }
};

class disc_Test : public edit_Test {
protected:
    // The order matters: edit must already hold this class's features object when the base set-up
    // runs. The object exists by then because disc is initialised when the fixture is constructed.
    void SetUp() override {
        edit = disc;
        edit_Test::SetUp();
        // Lines are not printed as they are added unless a test says so.
        set_terminal(TermTagField::si_paper_type, 0);
    }
    // These objects are released here because a derived destructor's body runs before the base
    // fixture's members are destroyed, so whatever they depend on in the base still exists.
    ~disc_Test() override {
        context.CouponTable.reset();
        context.CouponItems.reset();
        context.PrinterSlots.reset();
    }

    // Brings the sale's totals up to date with its lines. Tests call it after storing lines and
    // before any discount or coupon that is measured against the subtotal, and again after a
    // coupon has changed the sale.
    void subtotal() { reg::CalculateSubtotal(context); }

    // printers.dat with these devices for slots 1 to 4; control code n is "<n>".
    void write_printers(const std::vector<std::string>& devices) {
        // The buffer has the full size of the file and starts as zeros, so slots without an entry
        // in devices stay blank. Entries after the fourth are ignored.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        for (std::size_t i = 0; i < devices.size() && i < 4; ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i,
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            for (int code = 1; code < reg::kControlSequenceCount; ++code) {
                const std::string text = "<" + std::to_string(code) + ">";
                // Each sequence is stored with its length in a leading byte: code 8 becomes a byte
                // of value 3 followed by "<8>", and code 12 a byte of value 4 followed by "<12>".
                // Element 0 is left as zeros because the loop starts at 1.
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    // Returns what has been printed to a device file so far. Open slot streams are flushed first,
    // since buffered output would otherwise be missing from the file; slots without a stream are
    // skipped. A file that does not exist yet reads as an empty string.
    std::string slot_file(const std::string& name) {
        if (context.PrinterSlots)
            for (int slot = 0; slot < reg::kPrinterSlotCount; ++slot)
                if (std::FILE* stream = context.PrinterSlots->SlotStream(slot)) std::fflush(stream);
        const std::string path = fx.term + "/" + name;
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    // The same object that SetUp puts in edit, kept under its own type so that tests can reach
    // limits and limitAnswer.
    std::shared_ptr<disc_Features> disc = std::make_shared<disc_Features>();
};

// ---------------------------------------------------------------------------------------------
// Percentage off a line

struct disc_PercentCase {
    const char* label;
    std::string entry;
    // The stored line before the discount. A saleqty other than zero marks a line whose amount is
    // not qty times price, which changes the base of the percentage.
    double qty, price, amount, saleqty;
    int result;
    double expected; // the line's amount afterwards
};
void PrintTo(const disc_PercentCase& c, std::ostream* os) {
    *os << c.label;
}

class disc_Percent : public disc_Test, public ::testing::WithParamInterface<disc_PercentCase> {};

TEST_P(disc_Percent, AmountIsTheBaseLessThePercentage) {
    const disc_PercentCase& c = GetParam();
    store({0, "A1", c.qty, c.price, "10", "ITEM", c.amount},
          [&](const shared::SaleFields& f) { f.set_real("saleqty", c.saleqty); });
    select(0);
    EXPECT_EQ(reg::DiscountLinePercent(context, c.entry), c.result);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), c.expected);
    // An accepted entry leaves its kind and percentage on the line. A refused one must leave no
    // trace, so disctype stays 0 and expected equals the starting amount.
    if (c.result == 0) {
        EXPECT_EQ(at(0).integer("disctype"), reg::kDiscTypePercent);
        EXPECT_DOUBLE_EQ(at(0).real("discount"), std::stod(c.entry));
    } else {
        EXPECT_EQ(at(0).integer("disctype"), 0);
    }
}

// The bounds are uneven: 100 is accepted and brings 20.00 to 0.00, while -100 is refused. A
// negative percentage adds to the line, so -10 turns 20.00 into 22.00. With saleqty 3 the base is
// the amount, so 10% off 6.00 gives 5.40 and not the 9.00 that qty times price would give. A zero
// price is refused even though the line has an amount of 5.00.
const disc_PercentCase kPercentCases[] = {
    {"full_100_gives_0", "100", 2.0, 10.0, 20.0, 0.0, 0, 0.0},
    {"minus_100_refused", "-100", 2.0, 10.0, 20.0, 0.0, -1, 20.0},
    {"above_100_refused", "100.01", 2.0, 10.0, 20.0, 0.0, -1, 20.0},
    {"surcharge_minus_10", "-10", 2.0, 10.0, 20.0, 0.0, 0, 22.0},
    {"sold_for_3_uses_the_amount", "10", 1.0, 10.0, 6.0, 3.0, 0, 5.40},
    {"zero_price_refused", "10", 1.0, 0.0, 5.0, 0.0, -1, 5.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, disc_Percent, ::testing::ValuesIn(kPercentCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(disc_Test, PercentRefusalsAndThePrompt) {
    // A non-discountable line, and a subtotal-discount line.
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0},
          [](const shared::SaleFields& f) { f.set_integer("nondisc", 1); });
    store({4, "", 0.0, 0.0, "", "** DISC", -1.0});
    select(0);
    EXPECT_EQ(reg::DiscountLinePercent(context, "10"), -1);
    // The same line and entry are tried again, so the store setting alone accounts for the change
    // from refused to accepted: 5.00 less 10% is 4.50.
    set_store(StoreTagField::allow_discounts_on_sales_items, 1);
    EXPECT_EQ(reg::DiscountLinePercent(context, "10"), 0);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 4.5);
    select(1);
    EXPECT_EQ(reg::DiscountLinePercent(context, "10"), -1);

    // Asked for: Escape changes nothing, a typed percentage is rounded to cents; the limit
    // check is asked with the preset.
    store({0, "A1", 1.0, 10.0, "10", "ITEM", 10.0});
    select(2);
    // No answer is queued, which the prompt takes as Escape. The result is then 0, not the -1 of a
    // refusal, so callers cannot tell from the result alone that a discount was applied.
    EXPECT_EQ(reg::DiscountLinePercent(context, ""), 0);
    EXPECT_DOUBLE_EQ(at(2).real("amount"), 10.0);
    context.DiscountPresetIndex = 3;
    // The typed 12.344 becomes 12.34 before it is used: 10.00 less 12.34% is 8.766, which is
    // stored as 8.77.
    answer(13, "12.344");
    EXPECT_EQ(reg::DiscountLinePercent(context, ""), 0);
    EXPECT_DOUBLE_EQ(at(2).real("discount"), 12.34);
    EXPECT_DOUBLE_EQ(at(2).real("amount"), 8.77);
    ASSERT_FALSE(features->prompts.empty());
    EXPECT_EQ(features->prompts.back().maxLength, 6);
    // For a percentage discount the limit check receives the percentage itself, 12.34, and not the
    // 1.23 it takes off the line. The 3 is the preset index set above.
    EXPECT_EQ(disc->limits.back(), "2 12.34 3");
    disc->limitAnswer = -1;
    EXPECT_EQ(reg::DiscountLinePercent(context, "5"), -1);
}

// A discount can only be printed directly under its line, and the middle line has others printed
// after it. The original is therefore voided where it stands, and a copy carrying the discount is
// added at the end and printed again.
TEST_F(disc_Test, LineByLinePrintingMovesTheLineToTheEndAndPrintsTheDiscountUnderIt) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "", ""});
    set_terminal(TermTagField::si_paper_type, 1);
    store({0, "A1", 1.0, 5.0, "10", "FIRST", 5.0});
    store({0, "A1", 2.0, 5.0, "10", "SECOND", 10.0});
    store({0, "A1", 1.0, 5.0, "10", "THIRD", 5.0});
    select(1);
    // The receipt's contents are kept from before the discount, so the size check below proves
    // that the discount itself printed something.
    const std::string before = slot_file("RECEIPT.TXT");

    ASSERT_EQ(reg::DiscountLinePercent(context, "10"), 0);

    // The count is only a lower bound, and the moved line is looked up as the last one, so the
    // test does not depend on how many lines the move adds.
    ASSERT_GE(count(), 4);
    EXPECT_EQ(at(1).integer("void"), 1);
    const int last = count() - 1;
    EXPECT_EQ(at(last).text("desc"), "SECOND");
    EXPECT_EQ(at(last).integer("void"), 0);
    EXPECT_DOUBLE_EQ(at(last).real("amount"), 9.0);
    EXPECT_EQ(at(last).integer("disctype"), reg::kDiscTypePercent);
    const std::string printed = slot_file("RECEIPT.TXT");
    ASSERT_GT(printed.size(), before.size());
    const std::string text = "*  10.00%";
    // The printed figure is the money taken off, not the new amount: 10% of 10.00 appears as -1.00
    // under the line. The label is padded or cut to 27 characters.
    const std::string expected = platform::format_c(" %-27.27s %8.2f", text.c_str(), -1.0);
    EXPECT_NE(printed.find(expected), std::string::npos) << printed;
    // The discount must be the very last thing on the receipt, followed by control code 8. The 3
    // is the length of "<8>" as write_printers defines it.
    EXPECT_EQ(printed.substr(printed.size() - expected.size() - 3), expected + "<8>") << printed;
}

// ---------------------------------------------------------------------------------------------
// Amount off a line

TEST_F(disc_Test, AmountDiscountMovesTheAmountTowardZero) {
    store({0, "A1", 1.0, 10.0, "10", "ITEM", 10.0});
    store({0, "A1", -1.0, 10.0, "10", "RETURN", -10.0});
    select(0);
    EXPECT_EQ(reg::LineAmountDiscount(context, "1.50", reg::kDiscTypeAmount), 0);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 8.5);
    EXPECT_DOUBLE_EQ(at(0).real("discount"), 1.5);
    EXPECT_EQ(at(0).integer("disctype"), reg::kDiscTypeAmount);
    EXPECT_EQ(disc->limits.back(), "2 1.50 0");
    // Without a decimal point the entry is cents.
    EXPECT_EQ(reg::LineAmountDiscount(context, "150", reg::kDiscTypeAmount), 0);
    // A second discount starts from the already reduced amount: 8.50 less 1.50 gives 7.00, not
    // 8.50 again.
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 7.0);
    // More than the line's amount is refused.
    EXPECT_EQ(reg::LineAmountDiscount(context, "12.00", reg::kDiscTypeAmount), -1);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 7.0);
    // A negative line moves up.
    select(1);
    // The clerk types a positive figure for a return as well. It is added to the negative amount,
    // so -10.00 becomes -8.00.
    EXPECT_EQ(reg::LineAmountDiscount(context, "2.00", reg::kDiscTypeAmount), 0);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -8.0);
    // The function limit refuses.
    disc->limitAnswer = -1;
    EXPECT_EQ(reg::LineAmountDiscount(context, "1.00", reg::kDiscTypeAmount), -1);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -8.0);
}

// Unlike the percentage discount, an amount discount does not move an earlier line to the end.
// With line-by-line printing it is refused there and the line stays as it was.
TEST_F(disc_Test, AmountDiscountWithLineByLinePrintingOnlyOnTheLastLine) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "", ""});
    set_terminal(TermTagField::si_paper_type, 1);
    store({0, "A1", 1.0, 10.0, "10", "ITEM", 10.0});
    store({0, "A1", 1.0, 10.0, "10", "ITEM", 10.0});
    select(0);
    EXPECT_EQ(reg::LineAmountDiscount(context, "1.00", reg::kDiscTypeAmount), -1);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 10.0);
    select(1);
    EXPECT_EQ(reg::LineAmountDiscount(context, "1.00", reg::kDiscTypeAmount), 0);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), 9.0);
    // The label is empty, so 25 blanks stand between the asterisk and the amount. The whole file
    // is compared, which also shows that neither the stored lines nor the refused attempt printed
    // anything.
    const std::string expected = platform::format_c(" * %-25.25s %8.2f", "", -1.0) + "<8>";
    const std::string printed = slot_file("RECEIPT.TXT");
    EXPECT_EQ(printed, expected);
}

// ---------------------------------------------------------------------------------------------
// Subtotal discounts

struct disc_SubtotalPercentCase {
    const char* label;
    std::string given; // empty: typed at the prompt
    std::string typed;
    int result;
    // The percentage expected on the added line. It is not looked at when result is a refusal.
    double percent;
};
void PrintTo(const disc_SubtotalPercentCase& c, std::ostream* os) {
    *os << c.label;
}

class disc_SubtotalPercent : public disc_Test,
                             public ::testing::WithParamInterface<disc_SubtotalPercentCase> {};

TEST_P(disc_SubtotalPercent, AddsTheKind4Line) {
    const disc_SubtotalPercentCase& c = GetParam();
    store({0, "A1", 2.0, 10.0, "10", "ITEM", 20.0});
    select(0);
    // Two placeholder slots make the effect on volumeSlots visible: an accepted discount must
    // empty the list, while a refused one must leave both in place.
    context.Sale.volumeSlots.resize(2);
    if (c.given.empty()) answer(13, c.typed);
    EXPECT_EQ(reg::SubtotalPercentDiscount(context, c.given), c.result);
    if (c.result != 0) {
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(context.Sale.volumeSlots.size(), 2u);
        return;
    }
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).integer("type"), reg::kSubtotalDiscountLineKind);
    EXPECT_EQ(at(1).integer("disctype"), reg::kDiscTypeSubtotalPercent);
    EXPECT_DOUBLE_EQ(at(1).real("discount"), c.percent);
    // The description shows three decimals whatever was entered, so 100 reads "**  100.000%".
    EXPECT_EQ(at(1).text("desc"), platform::format_c("**  %.3f%%", c.percent));
    EXPECT_TRUE(context.Sale.volumeSlots.empty());
}

// The same 12.345 is treated differently by its source: passed in as text it keeps three decimals,
// typed at the prompt it is rounded to 12.35. As with a line discount, 100 is accepted while -100
// is refused.
const disc_SubtotalPercentCase kSubtotalPercentCases[] = {
    {"full_100", "100", "", 0, 100.0},
    {"minus_100_refused", "-100", "", -1, 0.0},
    {"above_100_refused", "100.01", "", -1, 0.0},
    {"given_keeps_3_decimals", "12.345", "", 0, 12.345},
    {"typed_rounds_to_cents", "", "12.345", 0, 12.35},
};
INSTANTIATE_TEST_SUITE_P(Cases, disc_SubtotalPercent, ::testing::ValuesIn(kSubtotalPercentCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(disc_Test, SubtotalAmountIsSignedAgainstTheSubtotalAndNeverPassesZero) {
    store({0, "A1", 2.0, 10.0, "10", "ITEM", 20.0});
    select(0);
    subtotal();
    ASSERT_DOUBLE_EQ(context.Sale.totals.subtotal, 20.0);
    // 25.00 is more than the subtotal of 20.00, so it is refused and no line is added.
    EXPECT_EQ(reg::SubtotalAmountDiscount(context, "25.00"), -1);
    EXPECT_EQ(count(), 1);
    context.Sale.volumeSlots.resize(1);
    // An entry without a decimal point is in cents here too, so "500" takes off 5.00 and the added
    // line carries -5.00.
    EXPECT_EQ(reg::SubtotalAmountDiscount(context, "500"), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -5.0);
    EXPECT_EQ(at(1).integer("type"), reg::kSubtotalDiscountLineKind);
    EXPECT_EQ(at(1).integer("disctype"), reg::kDiscTypeSubtotalAmount);
    EXPECT_TRUE(context.Sale.volumeSlots.empty());
}

TEST_F(disc_Test, SubtotalAmountOnANegativeSubtotalIsPositive) {
    store({0, "A1", -2.0, 10.0, "10", "RETURN", -20.0});
    select(0);
    subtotal();
    ASSERT_DOUBLE_EQ(context.Sale.totals.subtotal, -20.0);
    EXPECT_EQ(reg::SubtotalAmountDiscount(context, "5.00"), 0);
    ASSERT_EQ(count(), 2);
    // The sign is the opposite of the subtotal's, so 5.00 against -20.00 is stored as +5.00 and
    // moves the total toward zero.
    EXPECT_DOUBLE_EQ(at(1).real("amount"), 5.0);
}

// ---------------------------------------------------------------------------------------------
// Coupons

struct disc_Coupon {
    // A row for the COUPON table. A test names only the fields it is about; zero in expiry,
    // subMin, transLimit or itemLimit leaves that restriction out.
    std::string code;
    int type = 0;
    // Type 0 takes value as money, so 1.0 gives 1.00 off. Type 1 takes it as a percentage of the
    // subtotal, so 10.0 on 45.00 gives 4.50.
    double value = 0.0;
    reg::PackedDate expiry = 0;
    double subMin = 0.0;
    int transLimit = 0;
    bool linked = false;
    // Counted per unit sold of the linked item: a limit of 1 with two units in the sale allows two
    // coupons.
    int itemLimit = 0;
    std::string desc = "COUPON";
};

class disc_CouponTest : public disc_Test {
protected:
    void SetUp() override {
        disc_Test::SetUp();
        fx.make_tables({"COUPON", "COUPDETS"});
        reg::RecordHandle& m = context.Handles.messages;
        // Each message carries its own number in its text, so a test can tell from the box shown
        // which rule refused the coupon.
        for (const char* code : {"117", "118", "119", "120", "121"}) {
            fx.layer.bp_clear_record(m.handle, m.buffer);
            reg::RecordView v = fx.layer.view(m.handle, m.buffer);
            v.set_text("CODE", code);
            v.set_text("LINE1", std::string("MESSAGE ") + code);
            ASSERT_EQ(fx.layer.bp_append(m.handle, m.buffer), 1);
        }
        // The rows are in place before the CODE tag is selected on the handle the register itself
        // uses, so its messages can be found by their code.
        fx.layer.bp_select_tag(m.handle, "CODE");
        set_store(StoreTagField::coupon_validation, 1);
    }
    // Writes the row through a handle of its own, opened and closed here. The record is cleared
    // before its fields are set so that columns not named below hold no leftover data. Because of
    // the ASSERT macros the function must return void.
    void add_coupon(const disc_Coupon& c) {
        const int h = fx.layer.bp_open("COUPON");
        ASSERT_GE(h, 0);
        auto rec = fx.layer.bp_alloc_record(h);
        fx.layer.bp_clear_record(h, rec);
        reg::RecordView v = fx.layer.view(h, rec);
        v.set_text("CODE", c.code);
        v.set_text("DESC", c.desc);
        v.set_number("TYPE", c.type);
        v.set_number("VALUE", c.value);
        v.set_date("EXPIRY", c.expiry);
        v.set_number("SUB_MIN", c.subMin);
        v.set_number("TRANSLIMIT", c.transLimit);
        v.set_number("LINKED", c.linked ? 1 : 0);
        v.set_number("ITEMLIMIT", c.itemLimit);
        ASSERT_EQ(fx.layer.bp_append(h, rec), 1);
        fx.layer.bp_close(h);
    }
    // Ties one item to a coupon by one COUPDETS row. The coupon's own row must also have linked
    // set for the sale to be searched for that item.
    void link(const std::string& coupon, const std::string& item) {
        const int h = fx.layer.bp_open("COUPDETS");
        ASSERT_GE(h, 0);
        auto rec = fx.layer.bp_alloc_record(h);
        fx.layer.bp_clear_record(h, rec);
        reg::RecordView v = fx.layer.view(h, rec);
        v.set_text("COUPCODE", coupon);
        v.set_text("CODE", item);
        ASSERT_EQ(fx.layer.bp_append(h, rec), 1);
        fx.layer.bp_close(h);
    }
    // Enters a coupon as the clerk would: the amount text is empty, so the queued answer is taken
    // at the prompt as the code.
    int coupon(const std::string& code, bool refund = false) {
        answer(13, code);
        return reg::CouponEntry(context, "", reg::kCouponFunctionFirst, refund, false);
    }
    // Counts the lines of the first coupon key only; lines of kCouponLineKind2 are left out.
    int coupon_lines() const {
        int n = 0;
        for (int i = 0; i < count(); ++i)
            if (at(i).integer("type") == reg::kCouponLineKind1) ++n;
        return n;
    }
};

TEST_F(disc_CouponTest, PercentOfTheSubtotalGivesANegativeLineWithTheCouponsFacts) {
    add_coupon({.code = "TEN", .type = 1, .value = 10.0, .desc = "TEN OFF"});
    set_store(StoreTagField::coupon1_tax_code, 1);
    set_store(StoreTagField::coupon1_food_stampable, 1);
    context.Taxes.taxes[0].rate[1] = 5.0; // code 1: tax 1 only
    store({0, "A1", 9.0, 5.0, "10", "ITEM", 45.0});
    subtotal();
    ASSERT_DOUBLE_EQ(context.Sale.totals.subtotal, 45.0);

    ASSERT_EQ(coupon("TEN"), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).integer("type"), reg::kCouponLineKind1);
    // 10% of 45.00 is 4.50. The amount is negative while price stays positive and qty is 1, so the
    // direction is carried by amount alone.
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -4.5);
    EXPECT_DOUBLE_EQ(at(1).real("price"), 4.5);
    EXPECT_DOUBLE_EQ(at(1).real("qty"), 1.0);
    EXPECT_EQ(at(1).text("code"), "TEN");
    EXPECT_EQ(at(1).text("desc"), "TEN OFF");
    EXPECT_EQ(at(1).text("tax"), "1");
    EXPECT_EQ(at(1).integer("gst"), 1); // code 1 has tax 1 only
    EXPECT_EQ(at(1).integer("pst"), 0);
    EXPECT_EQ(at(1).integer("sale"), 1);
    // The limit check sees the coupon as a positive 4.50, under function 27 and without a preset.
    EXPECT_EQ(disc->limits.back(), "27 4.50 0");
}

TEST_F(disc_CouponTest, PerSaleLimitRefusesTheSecondCoupon) {
    add_coupon({.code = "ONCE", .value = 1.0, .transLimit = 1});
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    EXPECT_EQ(coupon("ONCE"), 0);
    subtotal();
    // The refusal opens a message box, so the answer that closes it has to be queued before the
    // coupon is entered.
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(coupon("ONCE"), -1);
    EXPECT_EQ(coupon_lines(), 1);
    EXPECT_TRUE(box_shown("MESSAGE 120"));
}

TEST_F(disc_CouponTest, LinkedCouponNeedsItsItemAndAllowsOnePerUnit) {
    add_coupon({.code = "LNK", .value = 1.0, .linked = true, .itemLimit = 1});
    link("LNK", "B2");
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(coupon("LNK"), -1);
    EXPECT_TRUE(box_shown("MESSAGE 119"));

    // Two units of B2 at one coupon per unit allow two coupons. The third is refused with message
    // 121, while a sale without the item was refused with message 119.
    store({0, "B2", 2.0, 5.0, "10", "LINKED", 10.0});
    subtotal();
    EXPECT_EQ(coupon("LNK"), 0);
    subtotal();
    EXPECT_EQ(coupon("LNK"), 0);
    subtotal();
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(coupon("LNK"), -1);
    EXPECT_EQ(coupon_lines(), 2);
    EXPECT_TRUE(box_shown("MESSAGE 121"));
}

TEST_F(disc_CouponTest, ExpiredUnknownAndMinimumKeepThePromptOpenUntilEscape) {
    add_coupon({.code = "OLD", .value = 1.0, .expiry = reg::pack_date(2001, 1, 1)});
    add_coupon({.code = "BIG", .value = 1.0, .subMin = 100.0});
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    // Each entry fails for a different reason: OLD has expired, NONE is not in the table, and BIG
    // needs a subtotal of 100.00 where the sale has 20.00.
    answer(13, "OLD");
    answer(13, "NONE");
    answer(13, "BIG");
    // then Escape (no more answers); each refusal's warning is closed
    for (int i = 0; i < 3; ++i)
        fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::CouponEntry(context, "", reg::kCouponFunctionFirst, false, false), -1);
    // Three refused codes and the final Escape make four prompts. A refusal that ended the entry
    // would leave fewer.
    EXPECT_EQ(features->prompts.size(), 4u);
    EXPECT_EQ(features->prompts.front().prompt, "Coupon# :");
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(box_shown("MESSAGE 118"));
    EXPECT_TRUE(box_shown("MESSAGE 124"));
}

TEST_F(disc_CouponTest, EmptyCodeIsAManualCouponOnlyWhenAllowed) {
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    answer(27); // the coupon list is not reached: Escape at the code
    EXPECT_EQ(reg::CouponEntry(context, "", reg::kCouponFunctionFirst, false, false), -1);

    set_store(StoreTagField::coupon_validation, 0);
    // Free amount; refund mode makes it positive; more than the subtotal is refused.
    EXPECT_EQ(reg::CouponEntry(context, "2.00", reg::kCouponFunctionSecond, true, false), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).integer("type"), reg::kCouponLineKind2);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), 2.0);
    EXPECT_EQ(at(1).text("code"), "");
    // 30.00 is above the 20.00 of goods sold, even with the 2.00 of the refund-mode coupon added,
    // so no third line appears.
    EXPECT_EQ(reg::CouponEntry(context, "30.00", reg::kCouponFunctionFirst, false, false), -1);
    EXPECT_EQ(count(), 2);
}

// The coupon line's description: a table coupon's own, else the store's text of the coupon
// key (a manual coupon, or a table coupon without a description), so that the line the
// receipt and the sale screen show says what its amount is.
struct disc_CouponTextCase {
    const char* label;
    int function;
    const char* code;  // the table coupon entered; empty: a coupon without validation
    const char* table; // its description in COUPON
    const char* desc;  // the line's description
};
void PrintTo(const disc_CouponTextCase& c, std::ostream* os) {
    *os << c.label << " (function " << c.function << ", \"" << c.code << "\")";
}

class disc_CouponText : public disc_CouponTest, public ::testing::WithParamInterface<disc_CouponTextCase> {};

TEST_P(disc_CouponText, TheLineSaysWhatTheAmountIs) {
    const disc_CouponTextCase& c = GetParam();
    fx.set_store_text(StoreTagField::coupon1_desc, "FIRST KEY COUPON");
    fx.set_store_text(StoreTagField::coupon2_desc, "SECOND KEY COUPON");
    // The two texts were written to the store's record, so the settings are loaded again before
    // the coupon entry can use them.
    context.LoadSettingsRecords();
    add_coupon({.code = "TABLE", .value = 1.0, .desc = c.table});
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    // Without validation the prompt asks for an amount instead of a code. Both ways lead to 1.00
    // off, so all cases share one expected amount.
    if (*c.code == '\0') {
        set_store(StoreTagField::coupon_validation, 0);
        answer(13, "1.00"); // the amount
    } else {
        answer(13, c.code);
    }

    ASSERT_EQ(reg::CouponEntry(context, "", c.function, false, false), 0);

    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).text("desc"), c.desc);
    EXPECT_EQ(at(1).text("code"), c.code);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -1.0);
}

// The manual case still puts a coupon with a description in the table, which shows that the text
// is not taken from there when no code was entered.
const disc_CouponTextCase kCouponTextCases[] = {
    {"table_coupon_with_its_own_text", reg::kCouponFunctionFirst, "TABLE", "ONE DOLLAR OFF",
     "ONE DOLLAR OFF"},
    {"table_coupon_without_a_text", reg::kCouponFunctionFirst, "TABLE", "", "FIRST KEY COUPON"},
    {"table_coupon_of_the_second_key", reg::kCouponFunctionSecond, "TABLE", "", "SECOND KEY COUPON"},
    {"manual_coupon", reg::kCouponFunctionSecond, "", "ONE DOLLAR OFF", "SECOND KEY COUPON"},
};
INSTANTIATE_TEST_SUITE_P(Coupons, disc_CouponText, ::testing::ValuesIn(kCouponTextCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(disc_CouponTest, VoidingACouponLineAddsTheOppositeLine) {
    set_store(StoreTagField::coupon_validation, 0);
    store({0, "A1", 4.0, 5.0, "10", "ITEM", 20.0});
    subtotal();
    ASSERT_EQ(reg::CouponEntry(context, "3.00", reg::kCouponFunctionFirst, false, false), 0);
    ASSERT_EQ(count(), 2);
    EXPECT_DOUBLE_EQ(at(1).real("amount"), -3.0);
    select(1);
    // The coupon line is not edited: voiding goes through CouponEntry and appends a line of +3.00
    // that cancels the -3.00, which is why the count rises to 3.
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(at(2).integer("type"), reg::kCouponLineKind1);
    EXPECT_DOUBLE_EQ(at(2).real("amount"), 3.0);
}

} // namespace
