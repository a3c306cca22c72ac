// Tests of the sale features that print a new sale's receipt header through register/print.
#include "register/sale/receipt_header_features.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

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
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
            text.append(chunk, n);
        return text;
    }
    reg::ReceiptHeaderSaleFeatures features;
};

TEST_F(receiptheader_Test, JournalTargetGetsTheHeaderOnItsStreamAndTheCurrentSlotStays) {
    std::FILE* journal = std::tmpfile();
    context.JournalStream = journal;
    context.CurrentPrinterSlot = 2;
    EXPECT_TRUE(features.PrintHeaderReceipt(context, reg::HeaderPrintTarget::Journal));
    EXPECT_NE(read(journal).find("  14:03:09  #77  2"), std::string::npos);
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
    context.JournalStream = nullptr;
    std::fclose(journal);
}

TEST_F(receiptheader_Test, KitchenHeaderIsNotThisPrintersAnswer) {
    EXPECT_FALSE(features.PrintHeaderReceipt(context, reg::HeaderPrintTarget::KitchenRemote));
}

} // namespace
