// The pending gift-card receipt lines printed on the receipt printer slot: each line and a
// line end, the count, the page check around them, and lines of a cleared sale left out.
#include <gtest/gtest.h>

#include "print_fixture.h"
#include "register/core/gift_host_state.h"
#include "register/print/gift_receipt_lines.h"
#include "register/print/printer_output.h"

namespace {

class gift_LinesTest : public print_SlotTest {
protected:
    void SetUp() override {
        // printers.dat with file slots whose line end (code 8) is CR LF.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        const std::vector<std::string> devices{"p1.prn", "p2.prn", "p3.prn", "p4.prn"};
        for (std::size_t i = 0; i < devices.size(); ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i, reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            platform::write_bytes(record, reg::printer_field("control_sequences"), std::string("\x02\r\n", 3),
                                  static_cast<std::size_t>(reg::print_code::CrLf));
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        open_slot(2);
    }
    // A bound host (the store's own cards need no library) with these pending lines.
    void pending(std::vector<std::string> lines) {
        context.GiftHost.GiftHostBound = true;
        context.GiftHost.GiftReceiptLines = std::move(lines);
    }
};

TEST_F(gift_LinesTest, EachLineIsPrintedWithALineEndAndCounted) {
    pending({"Gift Card: 1234", "Balance  : 5.00"});
    EXPECT_EQ(reg::PrintGiftReceiptLines(context, false, 10), 12);
    EXPECT_EQ(slot_file("p2.prn"), "Gift Card: 1234\r\nBalance  : 5.00\r\n");
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    EXPECT_EQ(reg::print_host_lines(context, false, 12), 12);
}

TEST_F(gift_LinesTest, ThePageCheckRunsBeforeAndAfterWhenAsked) {
    pending({"A", "B"});
    std::vector<int> checked;
    const reg::PageCheck check = [&](int lines) {
        checked.push_back(lines);
        return lines + 100;
    };
    EXPECT_EQ(reg::PrintGiftReceiptLines(context, true, 3, check), 205);
    EXPECT_EQ(checked, (std::vector<int>{3, 105}));
    pending({"C"});
    checked.clear();
    EXPECT_EQ(reg::PrintGiftReceiptLines(context, false, 3, check), 4);
    EXPECT_TRUE(checked.empty());
}

TEST_F(gift_LinesTest, LinesOfAClearedSaleAreNotPrinted) {
    pending({"Gift Card: 1234"});
    reg::ClearGiftReceiptLines(context);
    EXPECT_EQ(reg::PrintGiftReceiptLines(context, false, 7), 7);
    EXPECT_EQ(slot_file("p2.prn"), "");
}

TEST_F(gift_LinesTest, WithoutABoundHostNothingIsPrinted) {
    context.GiftHost.GiftReceiptLines = std::vector<std::string>{"X"};
    EXPECT_EQ(reg::PrintGiftReceiptLines(context, true, 7, [](int) { return 99; }), 7);
    EXPECT_EQ(slot_file("p2.prn"), "");
}

} // namespace
