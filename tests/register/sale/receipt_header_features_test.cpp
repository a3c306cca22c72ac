// Tests of the sale features that print a new sale's receipt header through register/print.
#include "register/sale/receipt_header_features.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Prints the receipt header of sale 77 on terminal 2 through PrintHeaderReceipt and reads back
// what reached the target. The constructor puts the sale into the context before a test begins;
// the journal test then supplies a stream of its own, while the kitchen test describes a printer
// in printers.dat and opens it through the slots. Both set the current slot to 2 beforehand and
// check that printing elsewhere leaves it there.
class receiptheader_Test : public testsupport::RegisterContextTest {
protected:
    receiptheader_Test() {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", "77");
        context.Transaction->header().set_integer("terminal", 2);
        context.Options.PanelReceipt.ShowDate = true;
        context.Options.PanelReceipt.ShowTime = true;
    }
    std::string read(std::FILE* stream) {
        // The stream was just written and stands at its end. C requires a flush or a reposition
        // between writing and reading the same stream, and the rewind makes the read start at the
        // first byte.
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
            text.append(chunk, n);
        return text;
    }
    testsupport::FakeAppSaleSteps<reg::ReceiptHeaderSaleFeatures> features;
};

TEST_F(receiptheader_Test, JournalTargetGetsTheHeaderOnItsStreamAndTheCurrentSlotStays) {
    std::FILE* journal = std::tmpfile();
    context.JournalStream = journal;
    context.CurrentPrinterSlot = 2;
    EXPECT_TRUE(features.PrintHeaderReceipt(context, reg::HeaderPrintTarget::Journal));
    EXPECT_NE(read(journal).find("  14:03:09  #77  2"), std::string::npos);
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
    // Taken out of the context before it is closed, so the context never holds a closed stream.
    context.JournalStream = nullptr;
    std::fclose(journal);
}

// The kitchen header is the kitchen tickets' remote header, on the remote printer's own file
// (printers.dat without control codes, so only the texts are written).
TEST_F(receiptheader_Test, KitchenHeaderIsTheRemoteHeaderOnTheRemotePrinter) {
    std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
    // Slot 3 is the third record, so it starts after two whole records. The span points into the
    // vector, so the text written through it lands in the bytes saved below.
    std::span<std::uint8_t> remote(printers.data() + reg::kPrinterRecordBytes * 2, reg::kPrinterRecordBytes);
    platform::write_text(remote, reg::printer_field("device"), "kitchen.prn");
    testsupport::write_binary_file(fx.term + "/printers.dat", printers);
    fx.set_terminal_number(shared::TermTagField::remote_posnum, 1);
    fx.set_terminal_text(shared::TermTagField::remote_caption, "BAR");
    // The printer file and the caption must be on disk before this load, and the load must come
    // before the printer is opened.
    context.LoadSettingsRecords();
    ASSERT_NE(reg::open_printer(context, 3, false), nullptr);
    context.CurrentPrinterSlot = 2;

    EXPECT_TRUE(features.PrintHeaderReceipt(context, reg::HeaderPrintTarget::KitchenRemote));
    // The file is read by its path next, so text still held in the stream's buffer would be missed
    // without this flush.
    std::fflush(context.PrinterSlots->SlotStream(3));
    // The caption and the sale number follow 16 spaces, with nothing after them.
    EXPECT_EQ(testsupport::read_whole_file(fx.term + "/kitchen.prn"), std::string(16, ' ') + "BAR 77");
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    context.PrinterSlots.reset();
}

} // namespace
