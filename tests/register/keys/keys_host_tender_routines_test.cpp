// The neutral keys host runs the register's own routines: cash rounding, the sale-end notice and
// the validation print on the primary printer, the SoftPay gift-tender flag, and the Mercury
// pinpad card read and pre-authorization capture (over the stand-in Datacap control).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../tender/mercury_fixture.h"
#include "fake_keys_host.h"
#include "platform/binary/record_image.h"
#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/devices/paymentech_softpay.h"
#include "register/keys/keys_host.h"
#include "register/keys/small_operations.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// A page printer named "PAGES" is installed; aborted jobs are recorded.
class khroutines_Pages : public reg::WindowsPrinterOutput {
public:
    // Slot numbers in the order their jobs were aborted.
    std::vector<int> aborted;
    // The answer decides whether a slot counts as a Windows printer: 1 for the installed name, 0
    // for other device names, such as a plain file.
    int windows_printer_setup(int, std::string_view device, std::int16_t) override {
        return device == "PAGES" ? 1 : 0;
    }
    void windows_print_spool(int, std::FILE*) override {}
    void windows_abort_job(int slot) override { aborted.push_back(slot); }
    void SetPrinterSlotFont(int, const reg::FontSpec&) override {}
    void windows_set_value(int, std::int16_t) override {}
    std::vector<std::string> installed_printers() override { return {"PAGES"}; }
};

class khroutines_Test : public mercury_Test {
protected:
    void SetUp() override {
        mercury_Test::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
    }
    // The journal file, printer slots and terminal object belong to this context, so they are let
    // go before the base fixture takes its own parts down.
    void TearDown() override {
        reg::CloseJournalFile(context, reg::kJournalFile);
        context.PrinterSlots.reset();
        context.SoftPayTerminal.reset();
        mercury_Test::TearDown();
    }
    reg::KeysHost& host() { return reg::keys_host(context); }
    bool logged(const std::string& text) const {
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // printers.dat with slot 2 the file RECEIPT.TXT; control code n is "<n>".
    void receipt_slot() {
        // Drop a slot table that may already be loaded, so that the next use starts from the file
        // written below.
        context.PrinterSlots.reset();
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        // Records lie one after another from slot 1, so slot n starts at (n - 1) record lengths;
        // slot 2 is one record in.
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), "RECEIPT.TXT");
        // Code 0 is left as zero bytes; the marked sequences start at 1.
        for (int code = 1; code < reg::kControlSequenceCount; ++code) {
            const std::string text = "<" + std::to_string(code) + ">";
            // A control sequence is stored with its length in front: for code 16 the text "<16>"
            // is written as the byte 4 followed by its 4 characters. Printing a code thus leaves a
            // readable mark in the receipt file.
            platform::write_bytes(record, reg::printer_field("control_sequences"),
                                  std::string(1, static_cast<char>(text.size())) + text,
                                  static_cast<std::size_t>(code));
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    std::string receipt() {
        // Printed text may still sit in the stream's buffer, so it is flushed before the file is
        // read by name. Without a slot table or an open stream there is nothing to flush.
        if (context.PrinterSlots)
            if (std::FILE* stream = context.PrinterSlots->SlotStream(2)) std::fflush(stream);
        const std::string path = fx.term + "/RECEIPT.TXT";
        // No file yet means nothing was printed, and that is answered as an empty text rather than
        // a failure.
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
};

TEST_F(khroutines_Test, CashRoundingTakesTheStoreRuleAndBooksTheRoundingItem) {
    // The rounding line is booked as an ordinary item, so its product code has to be on file
    // first.
    add_item("ROUND", 0.0);
    fx.set_store_number(StoreTagField::support_cash_rounding, 1);
    fx.set_store_text(StoreTagField::cash_rounding_product_code, "ROUND");
    context.LoadSettingsRecords();
    // AddCashRoundingLine takes no amount and works from the sale's totals, so these must hold the
    // same 12.33 as the direct call.
    context.Sale.totals.total = 12.33;
    context.Sale.totals.balanceDue = 12.33;

    // 12.33 goes up to 12.35, an adjustment of 0.02; 12.35 is already a payable sum and needs
    // none. The tolerance absorbs binary rounding of the decimals.
    EXPECT_NEAR(host().CashRoundingAdjustment(context, 12.33), 0.02, 1e-9);
    EXPECT_NEAR(host().CashRoundingAdjustment(context, 12.35), 0.0, 1e-9);
    host().AddCashRoundingLine(context);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(context.Transaction->line(0).text("code"), "ROUND");
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("amount"), 0.02);
    EXPECT_FALSE(logged("not available"));
}

TEST_F(khroutines_Test, TheSaleEndNoticeAndTheValidationGoToThePrimaryPrinter) {
    receipt_slot();
    terminal(TermTagField::si_paper_type, 1);
    host().BreakReceipt(context, "VOID");
    EXPECT_NE(receipt().find(" VOID "), std::string::npos) << receipt();

    // The validation makes the primary printer current; method 0 opens and closes the station
    // around the insert prompt.
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = nullptr;
    host().PrintValidation(context);
    EXPECT_EQ(context.CurrentPrinterSlot, context.PrinterSlotPrimary);
    ASSERT_NE(context.CurrentPrinterStream, nullptr);
    // Control sequence 16 of the slot was sent, which shows as its mark in the receipt file.
    EXPECT_NE(receipt().find("<16>"), std::string::npos) << receipt();
    EXPECT_FALSE(logged("BreakReceipt not available"));
    EXPECT_FALSE(logged("PrintReceiptTrailer not available"));
}

// Slot 3 is set up as a Windows printer and slot 2 left blank, so the same call can be tried on
// both kinds.
TEST_F(khroutines_Test, TheRemotePrintersWindowsJobIsAborted) {
    std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
    std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * 2, reg::kPrinterRecordBytes);
    platform::write_text(record, reg::printer_field("device"), "PAGES");
    testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    // The slot table is given this object by reference, so the object has to outlive the table.
    khroutines_Pages pages;
    context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
    context.PrinterSlots->SetWindowsOutput(pages);
    // The slot must be open before the abort, as there is no job to abort otherwise.
    ASSERT_NE(reg::open_printer(context, 3, false), nullptr);
    host().AbortPrintJob(context, 3);
    host().AbortPrintJob(context, 2); // not a Windows printer
    // Slot 2 must not appear: the abort is passed on only for the Windows printer.
    EXPECT_EQ(pages.aborted, std::vector<int>{3});
    reg::close_printer(context, 3);
    // Released here and not left to TearDown, because pages ends with this test body, before
    // TearDown runs.
    context.PrinterSlots.reset();
}

TEST_F(khroutines_Test, TheGiftTenderFlagIsTheSoftPayTerminals) {
    terminal(TermTagField::pp_port, 0);
    service(98);
    // The flag lives on this object, so it has to exist before the host is called; the test reads
    // it back from there after switching it on and off.
    context.SoftPayTerminal = std::make_shared<reg::TPaymentechSoftPayAuthorize>(context);
    host().SetGiftCardTendering(context, true);
    EXPECT_TRUE(context.SoftPayTerminal->GiftTenderActive);
    host().SetGiftCardTendering(context, false);
    EXPECT_FALSE(context.SoftPayTerminal->GiftTenderActive);
    EXPECT_FALSE(logged("gift-card tendering flag not available"));
}

TEST_F(khroutines_Test, TheCardPromptReadsThroughTheMercuryPinpad) {
    // Queue the pinpad's answer first; the read takes its track data from the reply.
    dsi->replies = {mercury_reply("Success", "", std::string("<Track2>") + kMercuryTrack + "</Track2>")};
    const std::string track = host().ReadPinpadCard(context);
    EXPECT_EQ(track, kMercuryTrack);
    // The host hands back the track as read; taking the account number out of it is a separate
    // step left to the caller.
    EXPECT_EQ(reg::PinpadTrackAccount(track), "4500123412341234");
    ASSERT_FALSE(dsi->calls.empty());
    EXPECT_EQ(dsi->calls.back().name, "ProcessCanadianTransaction");
}

// The authorized amount is kept in hundredths: 4200.0 is 42.00, and with the 2.00 tip the approved
// 44.00 is stored as 4400.0. The tip also becomes a line of its own, and the remembered card is
// dropped once the capture has gone through.
TEST_F(khroutines_Test, ACaptureStoresTheAuthorizedAmountAddsTheTipAndForgetsTheCard) {
    flag(TermTagField::pre_auth_mode, true);
    context.Transaction->header().set_real("foid", 4200.0);
    context.Transaction->header().set_text("authnum", "A1234");
    reg::mercury_state(context).PreAuthCards = {"104233,4500123412341234,1228"};
    dsi->replies = {mercury_approved("44.00")};
    std::string response;
    ASSERT_TRUE(host().CapturePreAuthorization(context, 2.00, "", "", response));
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).header().real("foid"), 4400.0);
    EXPECT_TRUE(reg::mercury_state(context).PreAuthCards.empty());
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(context.Transaction->line(0).text("code"), "TIP");
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("amount"), 2.00);
}

// A refusal must leave the sale ready for another try: the amount stays at 4200.0, the remembered
// card is kept, and the caller gets the host's wording to show.
TEST_F(khroutines_Test, ARefusedCaptureAnswersTheHostsTextAndChangesNothing) {
    context.Transaction->header().set_real("foid", 4200.0);
    reg::mercury_state(context).PreAuthCards = {"104233,4500123412341234,1228"};
    dsi->replies = {mercury_reply("Declined", "No Live Card")};
    std::string response;
    EXPECT_FALSE(host().CapturePreAuthorization(context, 0.0, "", "", response));
    EXPECT_EQ(response, "No Live Card");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).header().real("foid"), 4200.0);
    EXPECT_EQ(reg::mercury_state(context).PreAuthCards.size(), 1u);

    // A terminal that is not Mercury has no capture.
    service('a');
    EXPECT_FALSE(host().CapturePreAuthorization(context, 0.0, "", "", response));
    EXPECT_EQ(response, "CapturePreAuthorization not available");
}

} // namespace
