// Tests of NON_ADD_PRINT: comment lines typed at the ">" prompt (answered through the scripted
// UI) become "MMO" lines and raise the non-add count of the real terminal totals, except for
// cashier 99; the function ends with key 27; a memo keypad in touch.ini opens the memo form.
#include "register/keys/cash_office_keys.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <string>

#include "../keys/function_keys_fixture.h"
#include "platform/ui/controls.h"
#include "register/sale/customer_panels.h"

namespace {

namespace ui = platform::ui;
using keystest::FunctionKeysTest;
using shared::TotalsField;

// Queues the answers first and presses key 61 afterwards, because press comes back when the whole
// run of prompts is over. The helpers comment and escape each queue one handler, so their order in
// a test is the order of the prompts. What the key did is then read from the sale (memo_lines),
// the written totals and the count of jobs. A pending_answers of 0 shows that no queued answer was
// left unasked.
class nonadd_Test : public FunctionKeysTest {
protected:
    void comment(const std::string& text) {
        fx.ui.expect_dialog([text](QDialog& d) {
            auto* edit = d.findChild<ui::Edit*>();
            EXPECT_NE(edit, nullptr);
            if (edit) edit->setText(QString::fromStdString(text));
            return ui::ModalResult::OK;
        });
    }
    void escape() {
        fx.ui.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    }
    std::vector<std::string> memo_lines() {
        std::vector<std::string> out;
        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).text("dept") == "MMO") out.push_back(sale.line(i).text("desc"));
        return out;
    }
};

TEST_F(nonadd_Test, ThreeCommentsRaiseTheNonAddCountByThreeAndEndWithEscape) {
    // Panel 5 gets a known text beforehand, so that the check after the key can tell a restored
    // panel from an emptied one.
    fx.form.SetStatusPanelText(5, "REFUND");
    comment("FIRST");
    comment("SECOND");
    comment("THIRD");
    // An empty text accepted with OK ends the prompts and is itself neither stored nor counted:
    // four answers give three lines and a count of 3.
    comment("");
    EXPECT_EQ(press(61), 27) << "no item entry follows the empty line";
    EXPECT_EQ(memo_lines(), (std::vector<std::string>{"FIRST", "SECOND", "THIRD"}));
    EXPECT_EQ(written_totals().count(TotalsField::non_add_count), 3.0f);
    EXPECT_EQ(fx.form.StatusPanelText(5), "REFUND") << "panel 5 put back";
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_EQ(jobs(61), 1);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(nonadd_Test, CashierNinetyNinePrintsTheCommentsAndLeavesTheTotals) {
    context.Cashier = 99;
    comment("ONE");
    comment("TWO");
    escape();
    EXPECT_EQ(press(61), 27);
    EXPECT_EQ(memo_lines(), (std::vector<std::string>{"ONE", "TWO"}));
    // The count stays 0 although both lines are in the sale, and the job still runs once.
    EXPECT_EQ(written_totals().count(TotalsField::non_add_count), 0.0f);
    EXPECT_EQ(jobs(61), 1);
}

TEST_F(nonadd_Test, TheMemoKeypadOpensTheMemoFormInstead) {
    testsupport::write_text_file(fx.term + "/touch.ini", "[cross_ref_table]\r\nmemo=MEMO\r\n");
    fx.ui.expect_dialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<reg::TFormMemo*>(&d), nullptr);
        return ui::ModalResult::Cancel;
    });
    // The form's way out answers 0, not the 27 of the comment prompts.
    EXPECT_EQ(press(61), 0);
    EXPECT_TRUE(memo_lines().empty());
    EXPECT_EQ(jobs(61), 0) << "no job after the memo form";
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

} // namespace
