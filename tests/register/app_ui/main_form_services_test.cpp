// The main window's services as the folders below reach them: the real TForm1 over a register
// context with the program's hosts installed, each service called through context.form() and
// its effect read back from the context, the window or the files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QObject>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/process_launcher.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/keys/escape_exit.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/totals_display.h"
#include "register/signin/jinput.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// A synchronisation dialog that records what the trigger started.
class formsvc_SyncDialog : public reg::PartSyncDialog {
public:
    // The steps in the order they were called. The test compares the whole list, so an extra,
    // missing or swapped step fails it.
    std::vector<std::string> calls;
    // With 0 returned the trigger goes on to start its work; the update case below sees
    // StartLocalUpdate follow.
    int Prepare(reg::RegisterContext&) override {
        calls.push_back("Prepare");
        return 0;
    }
    void SetSalesSlot(int) override { calls.push_back("SetSalesSlot"); }
    int SalesSlot() const override { return -1; }
    // Reports completion before it returns, so no synchronisation is left running behind a test.
    void StartPartSync(std::function<void()> done) override {
        calls.push_back("StartPartSync");
        done();
    }
    void StartLocalUpdate() override { calls.push_back("StartLocalUpdate"); }
    bool PostingBusy() const override { return false; }
    bool UpdatingBusy() const override { return false; }
    bool PostingTimerRunning() const override { return false; }
};

// Counts the paint events of one widget.
class formsvc_PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event go on to the widget, which still paints itself; the filter
    // only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Declared ahead because the two types need each other: the case's function pointers take the
// fixture, and the fixture takes the case as its parameter type.
class formsvc_Test;

// One service: the world it needs, the call as a lower folder makes it, and what must follow.
struct formsvc_Case {
    const char* name;
    // The three steps are plain function pointers, so the lambdas in the table cannot capture
    // anything. Whatever one step leaves for the next has to live in the fixture or the context,
    // which is why the fixture's members are public.
    void (*arrange)(formsvc_Test&);
    void (*call)(reg::MainFormServices&);
    void (*check)(formsvc_Test&);
};

// Lets gtest name the case in its messages instead of dumping the bytes of the structure.
void PrintTo(const formsvc_Case& c, std::ostream* os) {
    *os << c.name;
}

class formsvc_Test : public testsupport::RegisterContextTest,
                     public ::testing::WithParamInterface<formsvc_Case> {
public:
    void SetUp() override {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        // The outside world is replaced before the hosts are installed: launches go to a recording
        // launcher, no process counts as running, pauses return at once and the program chain
        // answers -1. No case starts a program or waits for one.
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);
    }
    void TearDown() override {
        // The synchronisation case sets handle 0 without opening a file, and the points case
        // closes its file itself. Either way the number must not be taken for an open file later.
        context.Handles.items.handle = -1;
        // Closes whatever a case left open. The loop relies on each close lowering the count.
        while (fx.jenter.open_count() > 0)
            fx.jenter.user_file_close();
        // The receipt list works on the form's grid and the idle prompt sits on the form's panel,
        // so both go before the form does.
        receiptList.reset();
        context.InfoLine.reset();
        // Set only by the repaint case. The filter comes off before the form is destroyed, so that
        // the destruction sends no events through it.
        if (painted) form->removeEventFilter(painted.get());
        form.reset();
    }

    reg::RegisterContext& ctx() { return context; }
    testsupport::RegisterFixture& fix() { return fx; }

    // The idle prompt on the window's prompt panel, shown, with a caption and a text typed.
    reg::T_atget_field& idle_prompt() {
        // The context holds the prompt, because the services look for it there. The caption and
        // the typed 12 give the clearing case something to remove.
        context.InfoLine = std::make_shared<reg::T_atget_field>(context.prompts(), form->PromptPanel());
        context.InfoLine->Show(false);
        context.InfoLine->PromptLabel()->setText(QStringLiteral("Qty :"));
        context.InfoLine->Edit()->setText(QStringLiteral("12"));
        return *context.InfoLine;
    }
    // An open sale in the transaction buffer with the status given.
    void open_sale(int status) {
        // A failed ASSERT leaves only this helper. The test body's ASSERT_NO_FATAL_FAILURE is what
        // then stops the case before its service is called on a missing buffer.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->header().set_integer("status", status);
        context.Transaction->header().set_text("posnum", "1234");
        context.Sale.open = true;
    }

    std::unique_ptr<reg::TForm1> form;
    std::unique_ptr<reg::TRCPTPtrObj> receiptList;
    // Shared with the context, so the test can still read the recorded calls after the service has
    // used the dialog.
    std::shared_ptr<formsvc_SyncDialog> sync = std::make_shared<formsvc_SyncDialog>();
    std::unique_ptr<formsvc_PaintCounter> painted;
};

// One row for each case: a name, the arranging step, the call and the check. The name becomes part
// of the gtest name, so it must be unique and contain only letters and digits.
const formsvc_Case kServiceCases[] = {
    {"ClerkSignInSignsThePresetClerkIn", [](formsvc_Test& t) { t.fix().make_table("USER"); },
     [](reg::MainFormServices& form) { form.ClerkSignIn(1, 3, false, 77); },
     [](formsvc_Test& t) {
         // The number 77 passed as the last argument ends up both as the current and as the last
         // clerk.
         EXPECT_EQ(t.ctx().Clerk, 77);
         EXPECT_EQ(t.ctx().LastClerk, 77);
     }},
    {"RunPartSyncStartsTheSynchronisation",
     [](formsvc_Test& t) {
         t.ctx().PartSync = t.sync;
         t.ctx().Handles.items.handle = 0; // the start-up has opened the item file
     },
     [](reg::MainFormServices& form) { form.RunPartSync(1, reg::sync_mode::UpdateOnly); },
     [](formsvc_Test& t) {
         // Update-only mode prepares and starts the local update; it neither sets a sales slot nor
         // starts the full synchronisation.
         EXPECT_EQ(t.sync->calls, (std::vector<std::string>{"Prepare", "StartLocalUpdate"}));
     }},
    {"EnableReceiptPaintingSuspendsTheReceiptList",
     [](formsvc_Test& t) {
         t.receiptList = std::make_unique<reg::TRCPTPtrObj>(t.ctx(), t.form->DrawGrid_RCPT);
     },
     [](reg::MainFormServices& form) { form.EnableReceiptPainting(false); },
     [](formsvc_Test& t) {
         EXPECT_TRUE(t.receiptList->DrawingSuspended());
         // The same service is called again with true, so the row covers both directions and
         // leaves the list drawing.
         t.ctx().form().EnableReceiptPainting(true);
         EXPECT_FALSE(t.receiptList->DrawingSuspended());
     }},
    {"CheckFoodStampTenderClearsTheSaleAndItsTotals",
     [](formsvc_Test& t) {
         t.open_sale(3);
         t.ctx().Sale.lineCount = 2;
         t.ctx().Sale.totals.total = 9.99;
         // An old amount is put on the screen so that the check can tell a redrawn total from one
         // that was never touched.
         t.form->SetCellText(reg::SummaryValueCell(reg::kFirstTotalsLine), "9.99");
     },
     [](reg::MainFormServices& form) { form.CheckFoodStampTender(); },
     [](formsvc_Test& t) {
         EXPECT_FALSE(t.ctx().Sale.open);
         EXPECT_EQ(t.ctx().Sale.lineCount, 0);
         EXPECT_DOUBLE_EQ(t.ctx().Sale.totals.total, 0.0);
         // The arranging step wrote no label, so finding "Subtotal:" here shows that the totals
         // were drawn afresh for an empty sale, not merely blanked.
         EXPECT_EQ(t.form->CellText(reg::SummaryLabelCell(reg::kFirstTotalsLine)), "Subtotal:");
         EXPECT_EQ(t.form->CellText(reg::SummaryValueCell(reg::kFirstTotalsLine)), "0.00");
     }},
    {"AddLinePointsCountsTheItemsPoints",
     [](formsvc_Test& t) {
         t.fix().make_table("PLU");
         reg::RecordHandle& items = t.ctx().Handles.items;
         items.handle = t.fix().layer.bp_open("PLU");
         ASSERT_GE(items.handle, 0);
         items.buffer = t.fix().layer.bp_alloc_record(items.handle);
         reg::RecordView item = t.fix().layer.view(items.handle, items.buffer);
         item.set_text("CODE", "700");
         item.set_number("POINTVAL", 1.5);
         // The item has to be in the file, not just in the record buffer, with the same code 700
         // as the sale line. Its 1.5 points times the quantity 2.0 give the 3.0 checked below.
         ASSERT_EQ(t.fix().layer.bp_append(items.handle, items.buffer), 1);
         const shared::SaleFields line = t.ctx().CurrentLine.fields();
         line.set_text("code", "700");
         line.set_real("qty", 2.0);
     },
     [](reg::MainFormServices& form) { form.AddLinePoints(); },
     [](formsvc_Test& t) {
         EXPECT_DOUBLE_EQ(t.ctx().Sale.points, 3.0);
         // The line itself is marked as counted, besides the sale's sum.
         EXPECT_EQ(t.ctx().CurrentLine.fields().integer("points_mark"), 1);
         // Closed here because TearDown overwrites the handle with -1, after which the number
         // would be lost.
         t.fix().layer.bp_close(t.ctx().Handles.items.handle);
     }},
    {"SetEntryPromptCaptionWritesTheIdlePromptsCaption", [](formsvc_Test& t) { t.idle_prompt(); },
     [](reg::MainFormServices& form) { form.SetEntryPromptCaption("Manager :"); },
     [](formsvc_Test& t) { EXPECT_EQ(t.ctx().InfoLine->PromptLabel()->text().toStdString(), "Manager :"); }},
    {"RedrawEntryPromptShowsTheNewCaption",
     [](formsvc_Test& t) {
         // The prompt is laid out with an empty caption and then given a new one without another
         // Arrange, so it is left to the service to bring the label into view.
         t.idle_prompt().PromptLabel()->setText(QString());
         t.ctx().InfoLine->Arrange();
         t.ctx().InfoLine->PromptLabel()->setText(QStringLiteral("Manager :"));
     },
     [](reg::MainFormServices& form) { form.RedrawEntryPrompt(); },
     [](formsvc_Test& t) { EXPECT_FALSE(t.ctx().InfoLine->PromptLabel()->isHidden()); }},
    {"ClearEntryFieldEmptiesAndHidesTheIdlePrompt", [](formsvc_Test& t) { t.idle_prompt(); },
     [](reg::MainFormServices& form) { form.ClearEntryField(); },
     [](formsvc_Test& t) {
         const reg::T_atget_field& field = *t.ctx().InfoLine;
         EXPECT_TRUE(field.PromptLabel()->text().isEmpty());
         EXPECT_TRUE(field.Edit()->text().isEmpty());
         EXPECT_TRUE(field.Panel()->isHidden());
     }},
    {"RestoreTermKeyShowsThePromptAndOpensTheInput",
     [](formsvc_Test& t) {
         // Both effects are undone first, the prompt hidden and the gate closed, so that neither
         // check can pass by itself.
         t.idle_prompt().Hide();
         t.ctx().InputGate = reg::RegisterContext::InputGateState::Closed;
     },
     [](reg::MainFormServices& form) { form.RestoreTermKey(); },
     [](formsvc_Test& t) {
         EXPECT_FALSE(t.ctx().InfoLine->Panel()->isHidden());
         EXPECT_EQ(t.ctx().InputGate, reg::RegisterContext::InputGateState::Open);
     }},
    {"PrepareForFunctionTakesUpARecalledSale", [](formsvc_Test& t) { t.open_sale(0); },
     [](reg::MainFormServices& form) { form.PrepareForFunction(); },
     [](formsvc_Test& t) {
         // Asserted because the next line reads through the transaction buffer. A status of 0
         // becomes 3 when the sale is taken up.
         ASSERT_TRUE(t.ctx().Sale.open);
         EXPECT_EQ(t.ctx().Transaction->header().integer("status"), 3);
     }},
    {"RepaintFormPaintsTheWindowAtOnce",
     [](formsvc_Test& t) {
         t.form->show();
         // The paints caused by showing the window are worked off before the counter is installed.
         // No event loop runs between the call and the check, so a count above zero means the
         // painting happened inside the call.
         QCoreApplication::processEvents();
         t.painted = std::make_unique<formsvc_PaintCounter>();
         t.form->installEventFilter(t.painted.get());
     },
     [](reg::MainFormServices& form) { form.RepaintForm(); },
     [](formsvc_Test& t) { EXPECT_GT(t.painted->paints, 0); }},
};

TEST_P(formsvc_Test, TheWindowDoesTheServicesWork) {
    const formsvc_Case& c = GetParam();
    // A fatal failure inside a lambda returns only from that lambda; this wrapper ends the test as
    // well, so the service is not called on a half-arranged world.
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    // The call goes through the interface that the context hands out, not through the form's own
    // type.
    c.call(context.form());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Services, formsvc_Test, ::testing::ValuesIn(kServiceCases),
                         [](const ::testing::TestParamInfo<formsvc_Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
