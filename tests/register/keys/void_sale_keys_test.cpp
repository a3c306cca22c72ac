// Tests of VOID_SALE, VOID_LINE and ITEM_CORRECTION: the refusals that still run the closing
// steps, the gift-card guard, the voided sale's log, its wrapped steps, the cancellation
// receipt on the printer and the journal, the video recorder's text, the job-file clean-up,
// and the line void with its custom labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "register/core/custom_label.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/void_sale_keys.h"
#include "sale_end_host.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::KeysTest;
using keystest::SaleEndHost;
using shared::StoreTagField;
using shared::TermTagField;

class VoidSaleKeysTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        end = std::make_shared<SaleEndHost>();
        end->beepCount = [this] { return beeps(); };
        host = end;
        context.KeyFunctionHost = end;
    }
    void run(int function) {
        int f = function, flags = 0, asked = 0, key = 0, position = 0;
        reg::Reg_Function_operation(context, f, flags, asked, key, position);
    }
    void add_line(const std::string& code, int kind = 0, const std::string& tag = "", int done = 0) {
        shared::SaleLine line;
        shared::SaleFields fields = line.fields();
        fields.set_text("code", code);
        fields.set_integer("type", kind);
        if (!tag.empty()) fields.set_text("dept", tag);
        fields.set_integer("stock", done);
        context.Transaction->add_line(line);
        context.Sale.lineCount = context.Transaction->line_count();
    }
    void select_row(int row) {
        context.ReceiptGrid.hasGrid = true;
        context.ReceiptGrid.lastShownLine = context.Transaction->line_count() - 1;
        context.ReceiptGrid.currentRow = row;
    }
    int header(const char* field) const {
        return static_cast<int>(std::as_const(*context.Transaction).header().integer(field));
    }
    int refusals() const { return beeps() / 2; }

    std::shared_ptr<SaleEndHost> end;
};

// With no sale, or a finished one, the void is refused but the closing steps still run.
struct ClosedCase {
    const char* name;
    int status; // -1: no sale open
};

void PrintTo(const ClosedCase& c, std::ostream* out) {
    *out << c.name;
}

class VoidSaleRefusedTest : public VoidSaleKeysTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(VoidSaleRefusedTest, BeepsAndStillRunsTheClosingSteps) {
    terminal(TermTagField::refresh_timeout, 30);
    terminal(TermTagField::compulsory_drawer_close, 1);
    if (GetParam().status >= 0) open_sale(GetParam().status);
    context.CustomLabelQueue.emplace_back("ITEM1", "01", "02", "2026", "000123");

    run(5);

    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(logged("void sale step 10b"));
    EXPECT_TRUE(logged("void sale step 10c"));
    for (const char* call : {"StartRefreshTimer", "ShowDrawerState", "RunPartSync 0 1"})
        EXPECT_EQ(host->count(call), 1) << call;
    EXPECT_TRUE(logged("void sale step 13"));
    EXPECT_TRUE(logged("End Key Void Sale"));
    EXPECT_EQ(host->count("RunKeyCustomJob 5"), 0) << "no custom job after this refusal";
    EXPECT_EQ(host->count("LogSale 0"), 0);
    EXPECT_EQ(context.CustomLabelQueue.size(), 1u) << "the label list stays";
}

INSTANTIATE_TEST_SUITE_P(Closed, VoidSaleRefusedTest,
                         ::testing::Values(ClosedCase{"NoSale", -1}, ClosedCase{"FinishedSale", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoidSaleKeysTest, AnotherStatusBeepsEmptiesTheLabelsAndRunsTheJob) {
    open_sale(4);
    context.CustomLabelQueue.emplace_back("ITEM1", "01", "02", "2026", "000123");

    run(5);

    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(logged("Void Sale inner breakout 2"));
    EXPECT_TRUE(context.CustomLabelQueue.empty());
    EXPECT_EQ(host->count("RunKeyCustomJob 5"), 1);
    EXPECT_EQ(host->count("LogSale 0"), 0);
    EXPECT_EQ(host->count("RunPartSync 0 1"), 1);
}

TEST_F(VoidSaleKeysTest, HostedGiftCardLineBlocksTheVoidUntilItIsVoided) {
    store(StoreTagField::GC_host, 6);
    open_sale(3);
    add_line("GIFT");
    add_line("", 5, "GC", 1);

    run(5);

    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, reg::kVoidGiftCardWarning);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(header("status"), 3);
    EXPECT_EQ(header("type"), 0);
    EXPECT_FALSE(logged("void sale step 1")) << "nothing after the guard ran";
    EXPECT_EQ(host->count("RunKeyCustomJob 5"), 0);
    EXPECT_EQ(host->count("RunPartSync 0 1"), 0);

    // The card line voided (the cancelled tag): the sale can be voided.
    context.Transaction->line(1).set_text("dept", "GX");
    run(5);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Warning).size(), 1u);
    EXPECT_EQ(host->count("LogSale 0"), 1);
    EXPECT_EQ(end->loggedType, 19);
}

TEST_F(VoidSaleKeysTest, VoidedSaleIsLoggedOnceAsType19Status7EvenWhenTheFinesStepThrows) {
    terminal(TermTagField::dvr_device, 1);
    open_sale(3);
    context.Transaction->header().set_text("posnum", "123");
    context.Transaction->header().set_text("custcode", "C77");
    context.VoidMode = true;
    context.ShiftScanFlags[2] = 1;
    context.CustomLabelQueue.emplace_back("ITEM1", "01", "02", "2026", "123");
    end->throws["DeleteTransactionFines"] = true;
    end->throwMessage = "fines table locked";

    run(5);

    EXPECT_TRUE(logged("key void sale"));
    EXPECT_TRUE(logged("Fines Applied except: fines table locked"));
    EXPECT_EQ(host->count("DeleteTransactionFines 123 C77"), 1);
    EXPECT_EQ(host->count("LogSale 0"), 1);
    EXPECT_EQ(end->loggedType, 19);
    EXPECT_EQ(end->loggedStatus, 7);
    ASSERT_EQ(end->dvrTexts.size(), 1u);
    EXPECT_EQ(end->dvrTexts[0], "#123 (" + context.LanguageTexts.TextAt(reg::void_text::VoidText) + ")");
    EXPECT_EQ(host->count("SendDvrText 1 19"), 1);
    EXPECT_TRUE(context.CustomLabelQueue.empty());
    EXPECT_FALSE(context.VoidMode);
    EXPECT_EQ(context.ShiftScanFlags[2], 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 5"), 1);
    EXPECT_EQ(refusals(), 0);
    EXPECT_TRUE(logged("End Key Void Sale"));
}

TEST_F(VoidSaleKeysTest, RefusedGiftCardReleaseStopsWithoutLogOrJob) {
    open_sale(3);
    end->giftCardsReleased = false;

    run(5);

    EXPECT_EQ(header("status"), 3);
    EXPECT_EQ(host->count("LogSale 0"), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 5"), 0);
    EXPECT_EQ(host->count("RunPartSync 0 1"), 0);
}

TEST_F(VoidSaleKeysTest, FullCancellationReceiptGoesToThePrinterAndTheJournal) {
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::print_mode, 1);
    terminal(TermTagField::receipt_cancel_sale, 1);
    open_sale(3);
    context.Transaction->header().set_real("total", 12.5);

    run(5);

    const std::vector<std::string> expected = {"PrintReceiptHeader slot 2",
                                               "PrintReceiptBody slot 2",
                                               "PrintTextFile CANCEL.PRN 12.50 slot 2",
                                               "BreakReceipt slot 2",
                                               "OpenJournal",
                                               "PrintReceiptHeader journal",
                                               "PrintReceiptBody journal",
                                               "PrintTextFile CANCEL.PRN 12.50 journal",
                                               "CloseJournal"};
    std::vector<std::string> printing;
    for (const std::string& call : host->calls)
        if (call.starts_with("Print") || call.starts_with("BreakReceipt") || call.ends_with("Journal"))
            printing.push_back(call);
    EXPECT_EQ(printing, expected);

    // Without a journal only the printer gets it; continuous printing prints the end alone.
    host->calls.clear();
    end->journalOpens = false;
    open_sale(3);
    run(5);
    EXPECT_EQ(host->count("PrintReceiptHeader slot 2"), 1);
    EXPECT_EQ(host->count("PrintReceiptHeader journal"), 0);

    host->calls.clear();
    terminal(TermTagField::print_mode, 0);
    open_sale(3);
    run(5);
    EXPECT_EQ(host->count("PrintReceiptHeader slot 2"), 0);
    EXPECT_EQ(host->count("PrintTextFile CANCEL.PRN 0.00 slot 2"), 1);
    EXPECT_EQ(host->count("BreakReceipt slot 2"), 1);
}

TEST_F(VoidSaleKeysTest, UnwrappedJournalCopyEndsTheVoidOnAnException) {
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::print_mode, 1);
    terminal(TermTagField::receipt_cancel_sale, 1);
    open_sale(3);
    end->throws["OpenJournal"] = true;

    EXPECT_THROW(run(5), std::runtime_error);
    EXPECT_EQ(host->count("LogSale 0"), 0);
}

TEST_F(VoidSaleKeysTest, JobFilesOfTheSaleAreDeletedOnlyInTheWorkingFolder) {
    const std::string folder = context.data().working_directory();
    ASSERT_FALSE(folder.empty());
    const std::string outside = platform::fs::join(fx.root, "outside.txt");
    for (const std::string& path :
         {platform::fs::join(folder, "A.jox"), platform::fs::join(folder, "B.jox"), outside})
        platform::fs::write_file(path, "x");
    const std::string list = platform::fs::join(folder, "000321TempJobFiles.tmp");
    platform::fs::write_file(list, "A.jox\r\n" + platform::fs::join(folder, "B.jox") + "\r\n" + outside +
                                       "\r\n../outside.txt\r\n");
    open_sale(3);
    context.Transaction->header().set_text("posnum", "000321");

    run(5);

    EXPECT_FALSE(platform::fs::file_exists(platform::fs::join(folder, "A.jox")));
    EXPECT_FALSE(platform::fs::file_exists(platform::fs::join(folder, "B.jox")));
    EXPECT_TRUE(platform::fs::file_exists(outside));
    EXPECT_FALSE(platform::fs::file_exists(list));
    EXPECT_TRUE(logged("job file not deleted: " + outside));
    EXPECT_TRUE(logged("job file not deleted: ../outside.txt"));
}

TEST_F(VoidSaleKeysTest, ItemCorrectionVoidsOnlyTheLastLine) {
    open_sale(3);
    add_line("A1");
    add_line("B2");
    add_line("C3");

    select_row(0);
    run(199);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("VoidLine 0"), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 6"), 0);

    select_row(2);
    run(199);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("VoidLine 2"), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 6"), 1);

    // VOID_LINE takes any selected line.
    select_row(0);
    run(6);
    EXPECT_EQ(host->count("VoidLine 0"), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 6"), 2);
}

TEST_F(VoidSaleKeysTest, VoidLineRemovesEveryLabelOfTheItemAndRefusesWithoutASale) {
    run(6);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 6"), 0);

    open_sale(3);
    add_line("ITEM7");
    select_row(0);
    context.CurrentLine.fields().set_text("code", "ITEM7");
    context.CustomLabelQueue.emplace_back("ITEM7", "01", "02", "2026", "1");
    context.CustomLabelQueue.emplace_back("OTHER", "03", "04", "2026", "1");
    context.CustomLabelQueue.emplace_back("ITEM7", "05", "06", "2026", "1");

    run(6);

    ASSERT_EQ(context.CustomLabelQueue.size(), 1u);
    EXPECT_EQ(context.CustomLabelQueue[0].ItemCode, "OTHER");
    EXPECT_EQ(host->count("VoidLine 0"), 1);

    // Printers of si_paper_type 6 and above void no line.
    terminal(TermTagField::si_paper_type, 6);
    run(6);
    EXPECT_EQ(host->count("VoidLine 0"), 1);
}

} // namespace
