// Tests of the receipt printer flush: when a printed report needs it, and the slot closed and
// opened again so that a file slot holds what was printed.
#include "register/core/receipt_flush.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

struct rf_Case {
    const char* name;
    const char* printDirect;
    int slot;
    int paper;
    bool flush;
};

void PrintTo(const rf_Case& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptFlushTest : public testsupport::RegisterContextTest {
protected:
    ReceiptFlushTest() { context.Options.DiagnosticLog = true; }
    ~ReceiptFlushTest() override {
        context.PrinterSlots.reset();
        context.CloseDiagnosticLog();
    }
    void paper(int type) {
        fx.set_terminal_number(shared::TermTagField::si_paper_type, type);
        context.LoadSettingsRecords();
    }
    // printers.dat with the receipt printer (slot 2) writing to receipt.prn.
    void receipt_printer_to_file() {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), "receipt.prn");
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
};

class ReceiptFlushCaseTest : public ReceiptFlushTest, public ::testing::WithParamInterface<rf_Case> {};

TEST_P(ReceiptFlushCaseTest, NeededOnlyWithPrintDirectOnTheReceiptSlotOfReceiptPaper) {
    const rf_Case c = GetParam();
    fx.set_option("RECEIPT_PRINTER", "PRINT_DIRECT", c.printDirect);
    paper(c.paper);
    EXPECT_EQ(reg::NeedsReceiptFlush(context, c.slot), c.flush);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptFlushCaseTest,
                         ::testing::Values(rf_Case{"receipt", "yes", 2, 1, true},
                                           rf_Case{"smart_receipt", "TRUE", 2, 2, true},
                                           rf_Case{"invoice_paper", "yes", 2, 0, false},
                                           rf_Case{"smart_invoice", "yes", 2, 3, false},
                                           rf_Case{"second_printer", "yes", 1, 1, false},
                                           rf_Case{"journal_slot", "yes", 0, 1, false},
                                           rf_Case{"print_direct_off", "no", 2, 1, false}),
                         [](const ::testing::TestParamInfo<rf_Case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReceiptFlushTest, TheFlushClosesAndOpensTheReceiptSlotAsTheCurrentStream) {
    receipt_printer_to_file();
    std::FILE* stream = reg::open_printer(context, 2, false);
    ASSERT_NE(stream, nullptr);
    context.CurrentPrinterSlot = 2;
    context.CurrentPrinterStream = stream;

    reg::FlushReceiptPrinter(context);

    ASSERT_NE(context.PrinterSlots->SlotStream(2), nullptr);
    EXPECT_EQ(context.CurrentPrinterStream, context.PrinterSlots->SlotStream(2));
    EXPECT_THAT(fx.diagnostic_log_texts(),
                ::testing::Not(::testing::Contains("primary printer re-open failure")));
}

TEST_F(ReceiptFlushTest, ASlotThatDoesNotOpenAgainIsLoggedAfterItsTries) {
    context.CurrentPrinterSlot = 2;
    const std::int64_t start = fx.clock.ticks_ms();
    reg::FlushReceiptPrinter(context);

    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
    EXPECT_LE(fx.clock.ticks_ms() - start, reg::kPrimaryPrinterReopenTries);
    EXPECT_THAT(fx.diagnostic_log_texts(), ::testing::Contains("primary printer re-open failure"));
}

} // namespace
