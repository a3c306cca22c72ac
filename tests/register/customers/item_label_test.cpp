// Tests of the item label on the primary printer: the bytes sent for a known item (the
// printer's own control strings around the texts), the price's padding, the line feeds
// before the cut, and an unknown code that sends nothing.
#include "register/customers/item_label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

// The control string of code n in the fixture's printers.dat: ESC, a letter and n as a byte.
std::string label_code(int n) {
    // Code 3, for example, gives the three bytes ESC, 'd' and 3, so a sequence sent in the wrong
    // place shows up as a mismatch in the printed text.
    return std::string("\x1b") + static_cast<char>('a' + n) + static_cast<char>(n);
}

// Writes a printers.dat and two PLU items, then opens the primary printer, whose output lands in
// label.prn. The tests print a label and compare that file byte for byte.
class label_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The buffer starts zeroed, so the record fields that are not written below hold zero
        // bytes.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        const std::vector<std::string> devices{"slip.prn", "label.prn", "remote.prn", "bar.prn"};
        for (std::size_t i = 0; i < devices.size(); ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i, reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            for (int code = 1; code <= 17; ++code) {
                const std::string text = label_code(code);
                // Each sequence is stored behind its own length: byte 3, then the three bytes.
                // Numbering runs from 1 to 17, so entry 0 is not written.
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        fx.make_table("PLU");
        // The percent sign would come out changed if the description were used as a printf format.
        add_item("123", "Fancy 100% Wool", 5.0);
        add_item("BIG", "Tractor", 1234567.5);
        line_feeds(2);
        ASSERT_NE(reg::open_printer(context, context.PrinterSlotPrimary, false), nullptr);
    }
    void TearDown() override { context.PrinterSlots.reset(); }

    void add_item(const std::string& code, const std::string& desc, double price) {
        fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("desc").SetAsString(desc);
            t.FieldByName("price").SetAsFloat(price);
        });
    }
    // The stored number reaches the context through LoadSettingsRecords, so a test can call this
    // again to replace the 2 from SetUp.
    void line_feeds(int n) {
        fx.set_terminal_number(shared::TermTagField::si_line_feeds, n);
        context.LoadSettingsRecords();
    }
    // The stream is still open and buffered, so it is flushed before the file is read; otherwise
    // the last bytes could be missing.
    std::string printed() {
        if (std::FILE* stream = context.PrinterSlots->SlotStream(context.PrinterSlotPrimary)) std::fflush(stream);
        return testsupport::read_whole_file(fx.term + "/label.prn");
    }
    // Code 8 is the line feed, repeated for the feeds asked for, and code 15 closes the label.
    // Codes 3, 4 and 2 come before the description, the item code and the price.
    static std::string expected(const std::string& desc, const std::string& code, const std::string& price,
                                int feeds) {
        std::string out = label_code(8) + label_code(3) + desc + label_code(8) + label_code(8) + label_code(4) +
                          code + label_code(8) + label_code(8) + label_code(2) + price;
        for (int i = 0; i < feeds; ++i)
            out += label_code(8);
        return out + label_code(15);
    }
};

TEST_F(label_Test, KnownItemPrintsDescriptionCodeAndPriceBetweenThePrintersCodes) {
    reg::PrintItemLabel(context, "123");
    EXPECT_EQ(printed(), expected("Fancy 100% Wool", "123", "     $5.00", 2));
    EXPECT_EQ(context.CurrentPrinterSlot, context.PrinterSlotPrimary);
}

TEST_F(label_Test, LongPriceIsPrintedWholeAndNoFeedsWhenNoneAreSet) {
    line_feeds(0);
    reg::PrintItemLabel(context, "BIG");
    // "$1234567.50" has 11 characters, one more than the price's width, and must not be cut.
    EXPECT_EQ(printed(), expected("Tractor", "BIG", "$1234567.50", 0));
}

TEST_F(label_Test, UnknownCodeSendsNothing) {
    reg::PrintItemLabel(context, "NOPE");
    // SetUp has already opened the printer, so the file is there to read and must be empty.
    EXPECT_EQ(printed(), "");
}

TEST(label_PriceText, IsRightAlignedInTenUnlessLonger) {
    EXPECT_EQ(reg::ItemLabelPriceText(5.0), "     $5.00");
    EXPECT_EQ(reg::ItemLabelPriceText(0.0), "     $0.00");
    // Exactly ten characters, the longest price here that fits the width, so no blanks are added.
    EXPECT_EQ(reg::ItemLabelPriceText(123456.78), "$123456.78");
    EXPECT_EQ(reg::ItemLabelPriceText(1234567.5), "$1234567.50");
}

} // namespace
