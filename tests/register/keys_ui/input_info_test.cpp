// Tests of the pre-prompt checks: the transaction-type menu of TRANS.DAT (the exit entry,
// Escape, a function's key, a supervisor's level), the cash-in-drawer warning, the e-mail
// reminder of a customer missing from the customer list, and the phone prompt.
#include <gtest/gtest.h>

#include <QDialog>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/pick_list.h"
#include "register/keys/input_info.h"
#include "shared/sale/totals_records.h"
#include "sign_in_fixture.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;

// Runs the checks made before the register's prompt and records what they ask of the host, which
// keys they feed and whether the callback ran. The host below replaces the dialogs with scripted
// answers and keeps a list of the calls. The fixture signs a cashier in, writes the transaction
// menu and queues one dialog answer for each expected showing. These answers must be queued before
// run(), which goes through all the checks in one call. A test then compares the return value, the
// fed keys, the callback count and the host's records.
class info_Host : public signintest::signin_Host {
public:
    // Answers for successive approval requests, taken from the front: 0 refuses, another number is
    // the approving user.
    std::deque<int> approvals;
    std::vector<std::pair<std::string, std::string>> warnings;
    std::string phoneAnswer;
    bool phoneGiven = false;

    int SupervisorApproval(reg::RegisterContext& context, int slot, int level, bool force) override {
        // The base call records the request, which the tests count as "SupervisorApproval 4 3" for
        // slot 4 and level 3; its own answer is ignored.
        RecordingKeysHost::SupervisorApproval(context, slot, level, force);
        if (approvals.empty()) return 1; // the signed-in user qualifies
        const int user = approvals.front();
        approvals.pop_front();
        return user;
    }
    bool CashDrawerWarning(reg::RegisterContext&, std::string_view caption, std::string_view line) override {
        // Caption and line arrive as views, so they are stored as strings that outlive the call.
        warnings.emplace_back(caption, line);
        return false;
    }
    bool AskPhoneNumber(reg::RegisterContext&, const std::string&, const std::string& mask,
                        std::string& answer) override {
        calls.push_back("AskPhoneNumber " + mask);
        // The answer is filled in even when phoneGiven is false, so a caller that ignored the
        // return value would be noticed.
        answer = phoneAnswer;
        return phoneGiven;
    }
    bool CustomerSearchResult(reg::RegisterContext&, std::string& code) override {
        calls.push_back("CustomerSearchResult");
        code = searchedCustomer;
        return !searchedCustomer.empty();
    }
    void RedrawMainPanels(reg::RegisterContext&) override { calls.push_back("RedrawMainPanels"); }
    // An empty code means that no customer was chosen, and the search then answers false.
    std::string searchedCustomer;
};

class info_Test : public signintest::SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        // The host is swapped after the base SetUp. info, keys and the context all hold the same
        // object, so the fixture's helpers and the tests see the same calls.
        info = std::make_shared<info_Host>();
        keys = info;
        context.KeyFunctionHost = info;
    }
    // The mandatory cashier sign-in, answered by cashier 3.
    void mandatory_cashier() {
        // The setting takes effect through the reload. type("3") queues an answer for one sign-in,
        // so a test that runs the checks twice has to queue another.
        fx.set_terminal_number(shared::TermTagField::mandatory_cashier_login, 1);
        context.LoadSettingsRecords();
        make_users(false, {{3, "Three", ""}});
        type("3");
    }
    // TRANS.DAT with its entries: text, type code and security level.
    struct Entry {
        std::string text;
        int code;
        int level;
    };
    // The file holds only the texts; code and level go into two byte arrays under the same index.
    // With "Exit Register" as the second entry, row 1 of the menu has its code 99 in first[1].
    // Codes and levels must fit in a byte.
    void menu(const std::vector<Entry>& entries) {
        std::string text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            text += entries[i].text + "\r\n";
            context.TransactionTypes.first[i] = static_cast<std::uint8_t>(entries[i].code);
            context.TransactionTypes.second[i] = static_cast<std::uint8_t>(entries[i].level);
        }
        platform::fs::write_file(context.settings().data_path(reg::kTransactionMenuFile), text);
        context.TransactionTypes.menu = true;
    }
    // A showing of the menu: the row chosen with Enter (after that many Right keys), or Escape.
    void choose(int row) {
        fx.ui.expect_dialog([row](QDialog& d) {
            auto& form = dynamic_cast<reg::TjmenuForm&>(d);
            form.show();
            // A row of -1 skips this loop and sends Escape; row 1 sends one Right and then Enter.
            for (int i = 0; i < row; ++i)
                ui::press_key(*form.DrawGrid1, vk::Right);
            ui::press_key(*form.DrawGrid1, row < 0 ? vk::Escape : vk::Return);
            return form.GetModalResult();
        });
    }
    int run() {
        // The two lambdas stand in for the main form: one counts the callback, the other keeps
        // each key with its function number in the order fed.
        return reg::input_info(
            context, [this] { ++callbacks; },
            [this](int key, int function) { keys_fed.push_back({key, function}); });
    }

    std::shared_ptr<info_Host> info;
    int callbacks = 0;
    std::vector<std::pair<int, int>> keys_fed;
};

TEST_F(info_Test, TheExitEntryAnswersMinusTwo) {
    mandatory_cashier();
    menu({{"Return", 26, 0}, {"Exit Register", 99, 0}});
    choose(1);
    // Cashier 3 is signed in although the register is then left, so the sign-in comes before the
    // menu. Leaving feeds no key and skips the callback.
    EXPECT_EQ(run(), reg::kInputInfoExit) << fx.ui.transcript();
    EXPECT_EQ(context.Cashier, 3);
    EXPECT_TRUE(keys_fed.empty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(info_Test, EscapeInTheMenuFeedsTheBrowseKey) {
    mandatory_cashier();
    menu({{"Return", 26, 0}});
    choose(-1);
    EXPECT_EQ(run(), 0);
    // Escape does not end the checks: the browse key is fed with function 0, the callback still
    // runs and the answer is 0.
    EXPECT_EQ(keys_fed, (std::vector<std::pair<int, int>>{{reg::kBrowseNextKey, 0}}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(logged("input_info() calls _Handle_KeyPress done"));
}

TEST_F(info_Test, AnExchangeEntryFeedsTheKeyOfItsFunction) {
    mandatory_cashier();
    menu({{"Sale", 0, 0}, {"Exchange", 27, 0}});
    choose(1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(context.TransactionTypeChoice, 27);
    // Menu code 27 leads to function 168, and the key is looked up in the current keyboard mapping
    // rather than written as a number. Code 26 leads to function 167 in the next test.
    EXPECT_EQ(keys_fed, (std::vector<std::pair<int, int>>{{reg::KeyCodeForFunction(context, 168), 0}}));
}

TEST_F(info_Test, ALevelAboveTheUsersAsksASupervisorAndShowsTheMenuAgainAfterARefusal) {
    mandatory_cashier();
    menu({{"Return", 26, 3}});
    // The first request is refused and the second approved by user 40. A refusal brings the menu
    // back, so two choices have to be queued; the test then expects two requests, one refusal beep
    // and one fed key.
    info->approvals = {0, 40};
    choose(0);
    choose(0);
    EXPECT_EQ(run(), 0) << fx.ui.transcript();
    EXPECT_EQ(info->count("SupervisorApproval 4 3"), 2);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(keys_fed, (std::vector<std::pair<int, int>>{{reg::KeyCodeForFunction(context, 167), 0}}));
}

TEST_F(info_Test, CashInDrawerAboveTheLimitShowsTheWarning) {
    // The limit is a real number, so it is patched into the file's bytes. This first call only
    // serves to have the file there to read.
    fx.set_terminal_number(shared::TermTagField::terminal_num, 0); // termtag.dat made
    const std::string term_path = fx.term + "/termtag.dat";
    const std::string bytes_text = testsupport::read_whole_file(term_path);
    std::vector<std::uint8_t> bytes(bytes_text.begin(), bytes_text.end());
    platform::write_real(bytes, shared::termtag_field(shared::TermTagField::cash_in_drawer_limit), 500.0);
    testsupport::write_binary_file(term_path, bytes);
    fx.set_store_text(shared::StoreTagField::cash_in_drawer_limit_message, "Drawer over the limit");
    context.LoadSettingsRecords();
    // The totals block is sized and zeroed before an amount is set in it. 600 against a limit of
    // 500 brings the warning; exactly 500, further down, does not.
    context.totals().totals_block().assign(shared::kTerminalTotalsSize, 0);
    shared::TerminalTotals(context.totals().totals_block()).set_amount(shared::TotalsField::cash_in_drawer, 600.0);

    EXPECT_EQ(run(), 0);
    ASSERT_EQ(info->warnings.size(), 1u);
    EXPECT_EQ(info->warnings[0].first, "Drawer over the limit");
    EXPECT_EQ(info->warnings[0].second, "Perform FLOAT OUT");

    // At the limit: no warning.
    shared::TerminalTotals(context.totals().totals_block()).set_amount(shared::TotalsField::cash_in_drawer, 500.0);
    run();
    EXPECT_EQ(info->warnings.size(), 1u);
}

TEST_F(info_Test, ACustomerMissingFromTheListBringsTheEmailReminder) {
    struct Case {
        const char* reminder;
        const char* shown;
    };
    // The text has 29 characters and 51 spaces, so "not shown" starts at offset 80. The reminder
    // must end before it and lose its trailing blanks. An empty file brings the built-in text
    // instead.
    const std::string long_text = "Ask for the customer's e-mail" + std::string(51, ' ') + "not shown";
    const Case cases[] = {{long_text.c_str(), "Ask for the customer's e-mail"}, {"", "Ask for E-Mail Address"}};
    mandatory_cashier();
    // The customer table is made without rows, so the code C100 cannot be found. The handle stays
    // open for both passes and is set to -1 after closing, so the context does not keep a closed
    // handle.
    fx.make_table("CUST_LST");
    context.Handles.customerList.handle = fx.layer.bp_open("CUST_LST");
    ASSERT_GE(context.Handles.customerList.handle, 0);
    for (const Case& c : cases) {
        platform::fs::write_file(fx.term + "/" + reg::kEmailReminderFile, c.reminder);
        context.Transaction->header().set_text("custcode", "C100:2");
        // The scripted UI keeps its calls across passes, so each pass compares with the counts
        // taken just before it.
        const std::size_t before = fx.ui.calls_of(ui::CallKind::Information).size();
        const int refusals_before = refusals();
        // The answer queued by mandatory_cashier() serves the first pass; the second needs its
        // own.
        if (&c != cases) type("3");
        run();
        const auto boxes = fx.ui.calls_of(ui::CallKind::Information);
        ASSERT_EQ(boxes.size(), before + 1) << fx.ui.transcript();
        EXPECT_EQ(boxes.back().text, c.shown);
        EXPECT_EQ(refusals(), refusals_before + 1);
    }
    fx.layer.bp_close(context.Handles.customerList.handle);
    context.Handles.customerList.handle = -1;
}

// After the callback: the main panels are drawn again on a screen without touch panels, and
// only the Zididede edition takes the customer chosen in the customer search into the header.
TEST_F(info_Test, AfterTheCallbackPanelsAreRedrawnAndZididedeTakesTheSearchedCustomer) {
    // The host has a searched customer from the start, so the first run shows that it is not even
    // asked for one under the default client name.
    info->searchedCustomer = "C-1001";
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(info->count("RedrawMainPanels"), 1);
    EXPECT_EQ(info->count("CustomerSearchResult"), 0);
    EXPECT_EQ(context.Transaction->header().text("custcode"), "");

    // The client name is changed without reloading the settings, and the next run already goes by
    // it.
    fx.set_option("client", "name", "Zididede Region");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(info->count("CustomerSearchResult"), 1);
    EXPECT_EQ(context.Transaction->header().text("custcode"), "C-1001");
}

TEST_F(info_Test, PhoneAnswerBecomesTheCustomerCode) {
    info->phoneAnswer = "(416)-555-1234(12   )";
    info->phoneGiven = true;
    // The mask's brackets around the area code go, the bracketed extension follows a colon and its
    // padding is dropped: "(12   )" becomes ":12".
    EXPECT_EQ(reg::PromptCustomerPhone(context), "416-555-1234:12");
    EXPECT_EQ(context.Transaction->header().text("custcode"), "416-555-1234:12");
    EXPECT_EQ(context.ProfileCustomerCode, "416-555-1234:12") << "kept for the customer-profile line";
    EXPECT_EQ(info->count(std::string("AskPhoneNumber ") + reg::kPhoneMask), 1);

    // The host still hands over the earlier number here, so the empty result rests on its false
    // answer alone.
    info->phoneGiven = false;
    EXPECT_EQ(reg::PromptCustomerPhone(context), "");
    EXPECT_EQ(context.Transaction->header().text("custcode"), "") << "the code is emptied first";
    EXPECT_EQ(context.ProfileCustomerCode, "");
}

} // namespace
