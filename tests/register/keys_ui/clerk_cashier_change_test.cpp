// Tests of CHANGE_CLERK and CHANGE_CASHIER over a real USER table with the sign-in prompt
// answered through the scripted UI: the electronic journal's LOGOUT and LOGIN lines (none for
// a refused change) and the clerk's comment line on a sale being rung up.
#include "register/keys/clerk_account_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/files.h"
#include "register/keys/function_dispatch.h"
#include "sign_in_fixture.h"

namespace {

using signintest::SignInTest;

class change_Test : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        std::vector<std::uint8_t> block(5804, 0);
        const std::string clerk = "Clerk";
        std::copy(clerk.begin(), clerk.end(), block.begin() + reg::kClerkTextPosition);
        fx.write_file(fx.own, "I_REG.E40", block);
        context.LoadLanguage();
        context.Cashier = 5;
        context.CashierName = "FIVE";
        context.Clerk = 12;
        context.ClerkName = "TWELVE";
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
    }
    void press(int f) {
        int function = f, flags = 0, asked = 0, key = 0, position = 0;
        reg::Reg_Function_operation(context, function, flags, asked, key, position);
    }
    std::string journal() const {
        const std::string path = terminal_dir + "/JOURNAL.DAT";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    int jobs(int f) const { return keys->count("RunKeyCustomJob " + std::to_string(f)); }

    // The terminal's directory, where the electronic journal JOURNAL.DAT is kept.
    std::string terminal_dir = fx.root + "/TERM0";
};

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
    const std::string text = journal();
    const std::size_t logout = text.find("LOGOUT: Jun 15/2026 14:03:09 User ID: 5 ( FIVE )");
    const std::size_t login = text.find("LOGIN: Jun 15/2026 14:03:09 User ID: 4 ( Four )");
    ASSERT_NE(logout, std::string::npos) << text;
    ASSERT_NE(login, std::string::npos) << text;
    EXPECT_LT(logout, login);
    EXPECT_EQ(jobs(32), 1);
}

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
    context.Transaction->header().set_integer("clerk", 12);
    type("6");
    press(4);
    EXPECT_EQ(context.Clerk, 6);
    EXPECT_EQ(context.Transaction->header().integer("clerk"), 6);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(std::as_const(*context.Transaction).line(0).text("desc"), "Clerk 6-Six");
    EXPECT_EQ(jobs(4), 1);
    EXPECT_FALSE(keys->marks.clerkChange);
}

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

} // namespace
