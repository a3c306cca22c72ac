// Tests of CHANGE_CLERK and CHANGE_CASHIER over a real USER table with the sign-in prompt
// answered through the scripted UI: the electronic journal's LOGOUT and LOGIN lines (none for
// a refused change) and the clerk's comment line on a sale being rung up.
#include "register/keys/clerk_account_keys.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <string>

#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/keys/form_soft_lock.h"
#include "register/keys/function_dispatch.h"
#include "sign_in_fixture.h"

namespace {

using signintest::SignInTest;

// Presses the clerk and cashier function keys through the register's function dispatcher and
// checks what each press leaves behind. The fixture puts cashier 5 and clerk 12 in the context, so
// a change shows as a new number and a refusal as the old one. Each test first prepares settings,
// users, the sale and the prompt's answer, because the press runs the whole operation before it
// returns. The outcome is then read from four places: the context, the sale's header and lines,
// the journal file in the terminal's directory and the calls recorded by the keys host.
class change_Test : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        // The language file is a zeroed block with one word written at the clerk text's position.
        // It has to be on disk before LoadLanguage, and the expected comment lines below begin
        // with that word.
        std::vector<std::uint8_t> block(5804, 0);
        const std::string clerk = "Clerk";
        std::copy(clerk.begin(), clerk.end(), block.begin() + reg::kClerkTextPosition);
        fx.write_file(fx.own, "I_REG.E40", block);
        context.LoadLanguage();
        context.Cashier = 5;
        context.CashierName = "FIVE";
        context.Clerk = 12;
        context.ClerkName = "TWELVE";
        // The directory is made and entered in the store's settings before they are loaded;
        // journal() later looks for the file in this same directory.
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
    }
    void press(int f) {
        // The dispatcher's other arguments start at zero and their values are dropped after the
        // call, so a test can judge a press only by its side effects.
        int function = f, flags = 0, asked = 0, key = 0, position = 0;
        reg::Reg_Function_operation(context, function, flags, asked, key, position);
    }
    std::string journal() const {
        // A missing journal file reads as an empty string, so a test can search the text or
        // compare it with "" without first asking whether anything was written.
        const std::string path = terminal_dir + "/JOURNAL.DAT";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    int jobs(int f) const { return keys->count("RunKeyCustomJob " + std::to_string(f)); }

    // The terminal's directory, where the electronic journal JOURNAL.DAT is kept.
    std::string terminal_dir = fx.root + "/TERM0";
};

// The journal is switched on here so that the missing LOGOUT comes from the refusal and not from
// the setting. No answer is scripted for the sign-in, since the refusal must come before any
// dialog.
TEST_F(change_Test, CashierChangeDuringASaleBeepsAndLeavesTheJournalAlone) {
    terminal(shared::TermTagField::electronic_journal, 1);
    make_users(false, {{4, "Four", ""}});
    open_sale(3);
    press(32);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(journal().find("LOGOUT"), std::string::npos) << "no logout that never happened";
    EXPECT_EQ(context.Cashier, 5);
    EXPECT_EQ(jobs(32), 0);
    EXPECT_TRUE(fx.ui.calls_of(ui::CallKind::Dialog).empty()) << "no sign-in was asked";
}

TEST_F(change_Test, CashierChangeWritesTheLogoutThenTheLoginOfTheNewCashier) {
    terminal(shared::TermTagField::electronic_journal, 1);
    make_users(false, {{4, "Four", ""}});
    type("4");
    press(32);
    EXPECT_EQ(context.Cashier, 4);
    EXPECT_EQ(context.Transaction->header().integer("cashier"), 4);
    // Both lines carry the same time, so their order can be checked only by their positions in the
    // text. LOGOUT has to name the cashier who was there before the change, 5 ( FIVE ), and LOGIN
    // the new one, 4 ( Four ).
    const std::string text = journal();
    const std::size_t logout = text.find("LOGOUT: Jun 15/2026 14:03:09 User ID: 5 ( FIVE )");
    const std::size_t login = text.find("LOGIN: Jun 15/2026 14:03:09 User ID: 4 ( Four )");
    // These have to stop the test: npos is the largest size_t, so with LOGIN missing the
    // comparison below would still hold.
    ASSERT_NE(logout, std::string::npos) << text;
    ASSERT_NE(login, std::string::npos) << text;
    EXPECT_LT(logout, login);
    EXPECT_EQ(jobs(32), 1);
}

// The sign-in itself must still succeed, which shows that the journal setting governs the writing
// and not the change.
TEST_F(change_Test, CashierChangeWithoutTheElectronicJournalWritesNoJournal) {
    make_users(false, {{4, "Four", ""}});
    type("4");
    press(32);
    EXPECT_EQ(context.Cashier, 4);
    EXPECT_EQ(journal(), "");
}

TEST_F(change_Test, ClerkChangeOnASaleBeingRungUpAddsOneCommentLine) {
    make_users(false, {{6, "Six", ""}});
    open_sale(3);
    // The header starts with the same clerk as the context, 12, so the 6 found after the press can
    // only come from the key.
    context.Transaction->header().set_integer("clerk", 12);
    type("6");
    press(4);
    EXPECT_EQ(context.Clerk, 6);
    EXPECT_EQ(context.Transaction->header().integer("clerk"), 6);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    // The line is made of the language file's word, the number, a dash and the name. as_const
    // picks the read-only access to the line.
    EXPECT_EQ(std::as_const(*context.Transaction).line(0).text("desc"), "Clerk 6-Six");
    EXPECT_EQ(jobs(4), 1);
    EXPECT_FALSE(keys->marks.clerkChange);
}

// Status 1 is a finished sale, where status 3 above was one being rung up. The register's clerk
// becomes 6 and the key's custom job runs, but the sale keeps clerk 12 and gets no line.
TEST_F(change_Test, ClerkChangeOnAFinishedSaleAddsNoLine) {
    make_users(false, {{6, "Six", ""}});
    open_sale(1);
    context.Transaction->header().set_integer("clerk", 12);
    type("6");
    press(4);
    EXPECT_EQ(context.Clerk, 6);
    EXPECT_EQ(context.Transaction->line_count(), 0);
    EXPECT_EQ(context.Transaction->header().integer("clerk"), 12);
    EXPECT_EQ(jobs(4), 1);
}

TEST_F(change_Test, ClerkFourKeyOnASaleBeingRungUpSignsInClerkFourWithAShortLine) {
    make_users(false, {{4, "Four", ""}});
    open_sale(3);
    context.Transaction->header().set_integer("clerk", 12);
    // Function 237 carries its clerk number with it: 4, with no typed answer. The name is looked
    // up for the context but left out of the comment line, unlike the "Clerk 6-Six" of function 4,
    // and no custom job runs.
    press(237);
    EXPECT_EQ(context.Clerk, 4);
    EXPECT_EQ(context.ClerkName, "Four");
    EXPECT_EQ(context.Transaction->header().integer("clerk"), 4);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(std::as_const(*context.Transaction).line(0).text("desc"), "Clerk 4");
    EXPECT_FALSE(keys->marks.clerkKey);
    EXPECT_TRUE(fx.ui.calls_of(ui::CallKind::Dialog).empty()) << "the preset clerk needs no prompt";
    EXPECT_EQ(jobs(226), 0);
    EXPECT_EQ(jobs(237), 0);
}

// Function 227 stands for clerk 2. Status 2 is treated as finished too, so the context changes
// while the header stays at 12.
TEST_F(change_Test, ClerkKeyOnAFinishedSaleKeepsTheSalesClerk) {
    make_users(false, {{2, "Two", ""}});
    open_sale(2);
    context.Transaction->header().set_integer("clerk", 12);
    press(227);
    EXPECT_EQ(context.Clerk, 2);
    EXPECT_EQ(context.Transaction->header().integer("clerk"), 12);
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

// Functions 230 and 234 lie between 227 and 237 but name no clerk, so clerk 12 stays even though
// user 4 is on file.
TEST_F(change_Test, FunctionsBetweenTheClerkKeysSignNobodyIn) {
    make_users(false, {{4, "Four", ""}});
    press(230);
    press(234);
    EXPECT_EQ(context.Clerk, 12);
}

TEST_F(change_Test, ClerkSoftLockWritesNoJournalLines) {
    // With security setting 1 function 171 locks for the clerk; the next test sets 0 and gets the
    // cashier's lock. The caption tells the two apart.
    store(shared::StoreTagField::security_setting, 1);
    terminal(shared::TermTagField::electronic_journal, 1);
    make_users(false, {{12, "TWELVE", ""}});
    std::string caption;
    fx.ui.expect_dialog([&caption](QDialog& d) {
        auto& lock = dynamic_cast<reg::TFormSoftLock&>(d);
        // The caption is copied out while the dialog exists; the form is not at hand once the
        // press has returned.
        caption = lock.windowTitle().toStdString();
        lock.edUserNumber->setText("12");
        lock.btnOK->click();
        return lock.GetModalResult();
    });
    press(171);
    EXPECT_EQ(caption, "Clerk Softlock");
    EXPECT_EQ(context.Clerk, 12);
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(jobs(171), 1);
}

TEST_F(change_Test, CashierSoftLockWritesTheLogoutAndTheLoginOfWhoUnlocked) {
    store(shared::StoreTagField::security_setting, 0);
    terminal(shared::TermTagField::electronic_journal, 1);
    // The last number of the user record is the drawer, 3. The same cashier 5 unlocks, so the
    // number alone would not show that a sign-in took place; the drawer and the two journal lines
    // do.
    make_users(false, {{5, "FIVE", "", 1, 1, 1, 3}});
    std::string caption;
    fx.ui.expect_dialog([&caption](QDialog& d) {
        auto& lock = dynamic_cast<reg::TFormSoftLock&>(d);
        caption = lock.windowTitle().toStdString();
        lock.edUserNumber->setText("5");
        lock.btnOK->click();
        return lock.GetModalResult();
    });
    press(171);
    EXPECT_EQ(caption, "Cashier Softlock");
    EXPECT_EQ(context.Cashier, 5);
    EXPECT_EQ(context.CashierDrawer, 3);
    const std::string text = journal();
    const std::size_t logout = text.find("LOGOUT: ");
    const std::size_t login = text.find("LOGIN: ");
    ASSERT_NE(logout, std::string::npos) << text;
    ASSERT_NE(login, std::string::npos) << text;
    EXPECT_LT(logout, login);
    EXPECT_EQ(jobs(171), 1);
}

} // namespace
