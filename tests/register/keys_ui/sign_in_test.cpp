// Tests of the sign-in screen and of the cashier and clerk sign-in over a real USER table: the
// number range and levels, every stored password form, the secure mode's empty passwords and
// disabled users, employee cards, CLEAR, and the sign-in's store rules and gift-card host.
#include <gtest/gtest.h>

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "../keys/keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/window_messages.h"
#include "register/core/keyboard_record.h"
#include "register/data/dates.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/keys/sign_in.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/totals_records.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace {

namespace ui = platform::ui;
using keystest::KeysTest;
using keystest::RecordingKeysHost;

struct signin_User {
    int number;
    const char* name;
    std::string password; // the stored bytes
    int clerk = 1;
    int cashier = 1;
    int enabled = 1;
    int drawer = 0;
};

class signin_Host : public RecordingKeysHost {
public:
    void SetInfoCell(reg::RegisterContext&, int cell, std::string_view caption, std::string_view value) override {
        calls.push_back("SetInfoCell " + std::to_string(cell) + " " + std::string(caption) + "|" + std::string(value));
    }
    void LogUserInOut(reg::RegisterContext&, int user, bool in) override {
        calls.push_back(std::string(in ? "in " : "out ") + std::to_string(user));
    }
    void BindGiftHostLibrary(reg::RegisterContext&) override { calls.push_back("BindGiftHostLibrary"); }
    void ReleaseGiftHostLibrary(reg::RegisterContext&) override { calls.push_back("ReleaseGiftHostLibrary"); }
    void FloatOut(reg::RegisterContext&, const std::string& cents) override { calls.push_back("FloatOut " + cents); }
};

// The application's state as the prompts see it: closing, and the store's allow_user_99.
class signin_AppHost : public reg::RegisterHost {
public:
    bool closing = false;
    bool ApplicationClosing() const override { return closing; }
    bool AllowUser99() const override { return true; }
};

class signin_Test : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<signin_Host>();
        context.KeyFunctionHost = keys;
        fx.prompts.set_host(&app);
    }
    void TearDown() override {
        while (fx.jenter.open_count() > 0)
            fx.jenter.user_file_close();
        fx.prompts.set_host(nullptr);
    }

    // The USER table with the users; secure adds the field ENABLED (the back office's secure
    // mode). The sign-in screen is installed as start-up phase 15 does.
    void make_users(bool secure, const std::vector<signin_User>& users) {
        std::string def = platform::fs::read_file(testsupport::schema_dir() + "/USER.DEF");
        if (!secure) {
            const std::size_t at = def.find("ENABLED ");
            def.erase(at, def.find('\n', at) + 1 - at);
            def.replace(def.find("#18"), 3, "#17");
        }
        platform::fs::write_file(fx.own + "/USER.DEF", def);
        shared::TablesmithOptions options;
        options.marker_directory = fx.own;
        options.clock = &fx.clock;
        ASSERT_EQ(shared::build_table("USER", fx.own, options).status, shared::BuildStatus::Built);
        ASSERT_GE(fx.jenter.user_file_open(), 0);
        const int file = fx.jenter.user_file();
        reg::BpRecord record = fx.layer.bp_alloc_record(file);
        for (const signin_User& u : users) {
            fx.layer.bp_clear_record(file, record);
            reg::RecordView v = fx.layer.view(file, record);
            v.set_number("USER", u.number);
            v.set_text("NAME", u.name);
            v.set_text("PASSWORD", u.password);
            v.set_number("SECURITY", u.clerk, 0);
            v.set_number("SECURITY", u.cashier, 1);
            v.set_number("DRAWER", u.drawer);
            if (secure) v.set_number("ENABLED", u.enabled);
            v.set_text("TM_CREATE", "101500");
            ASSERT_EQ(fx.layer.bp_append(file, record), 1);
        }
        reg::SetSignInPrompts(context);
        ASSERT_EQ(context.SecurePasswordMode, secure);
    }
    std::string stored_password(int user) {
        const int file = fx.jenter.user_file();
        reg::BpRecord record = fx.layer.bp_alloc_record(file);
        fx.layer.view(file, record).set_number("USER", user);
        EXPECT_EQ(fx.layer.bp_seek(file, record), 1);
        return platform::cp1252_to_utf8(fx.layer.view(file, record).text("PASSWORD"));
    }

    // A prompt answered: the text typed and Enter, or Escape.
    void type(const std::string& text) {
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
    // The prompt ended by a key pressed in its edit (a function key of the layout).
    void press(int vk) {
        fx.ui.expect_dialog([vk](QDialog& d) {
            auto* edit = d.findChild<ui::Edit*>();
            EXPECT_NE(edit, nullptr);
            if (edit) ui::press_key(*edit, vk);
            return ui::ModalResult::Cancel;
        });
    }
    // The card reader's data reaching the prompt.
    void swipe(const std::string& track2) {
        fx.ui.expect_dialog([this, track2](QDialog& d) {
            reg::TCardData data;
            data.flags = reg::card_flag::Track2;
            reg::card_text_copy(data.track2, track2);
            reg::card_data(context).Write(data);
            auto* edit = d.findChild<ui::Edit*>();
            EXPECT_NE(edit, nullptr);
            int key = ui::VK_CARD_DATA;
            if (edit && edit->OnKeyDown) edit->OnKeyDown(key, ui::shift::None);
            return ui::ModalResult::Cancel;
        });
    }
    int screen(int slot, int level) {
        return reg::UserSignInScreen(context, fx.jenter.user_file(), fx.jenter.work_record(), slot, level);
    }
    int signed_user() { return fx.jenter.user_number(fx.jenter.work_record()); }
    static std::string scrambled(const std::string& text) {
        return shared::TOrvantaEncryption(shared::kDefaultScramblerBase).Encrypt(text);
    }

    std::shared_ptr<signin_Host> keys;
    signin_AppHost app;
};

TEST_F(signin_Test, NumbersOutsideTheRangeOrUnknownAreRefused) {
    make_users(false, {{9999, "Nine", ""}, {0, "Zero", ""}, {5, "Five", ""}});
    type("9999");
    type("0");
    type("12");
    escape();
    EXPECT_EQ(screen(0, 1), -1) << fx.ui.transcript();
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(signin_Test, TheSlotLevelDecides) {
    make_users(false, {{7, "Seven", "", 0, 3}});
    type("7");
    EXPECT_EQ(screen(1, 3), 0) << "an empty stored password: no password prompt";
    EXPECT_EQ(signed_user(), 7);
    EXPECT_EQ(keys->count("in 7"), 1);

    type("7");
    escape();
    EXPECT_EQ(screen(1, 4), -1);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(signin_Test, ScrambledPasswordTypedInLowerCaseSignsInAndIsStoredModern) {
    make_users(false, {{5, "Five", scrambled("SECRET")}});
    ASSERT_EQ(shared::password_form(stored_password(5)), shared::PasswordForm::Scrambled);
    type("5");
    type("wrong");
    type("5");
    type("secret");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(beeps(), 1) << "the wrong password restarted the sign-in";
    EXPECT_EQ(shared::password_form(stored_password(5)), shared::PasswordForm::Modern);

    // The modern form signs in the same way afterwards.
    type("5");
    type("SECRET");
    EXPECT_EQ(screen(0, 1), 0);
}

TEST_F(signin_Test, DigestPasswordInSecureModeIsStoredModern) {
    make_users(true, {{6, "Six", reg::sign_in_digest("secret", 0, "101500")}});
    type("6");
    type("Secret");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(shared::password_form(stored_password(6)), shared::PasswordForm::Modern);
    // Escape at the password prompt starts again at the number.
    type("6");
    escape();
    escape();
    EXPECT_EQ(screen(0, 1), -1);
}

TEST_F(signin_Test, EmptyStoredPasswordAsksOnlyInSecureMode) {
    make_users(false, {{3, "Three", ""}});
    type("3");
    EXPECT_EQ(screen(0, 1), 0);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 1u) << "no password prompt";
}

TEST_F(signin_Test, EmptyStoredPasswordInSecureModeIsAskedFor) {
    make_users(true, {{3, "Three", ""}});
    type("3");
    type("");
    escape();
    EXPECT_EQ(screen(0, 1), -1);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 3u) << "the password prompt was shown";
}

TEST_F(signin_Test, DisabledOrLockedOutUsersAreRefusedInSecureMode) {
    make_users(true, {{8, "Eight", "", 1, 1, 0}, {9, "Nine", "", 1, 1, 1}});
    // User 9 was locked out ten minutes ago.
    const int file = fx.jenter.user_file();
    reg::BpRecord record = fx.layer.bp_alloc_record(file);
    reg::RecordView v = fx.layer.view(file, record);
    v.set_number("USER", 9);
    ASSERT_EQ(fx.layer.bp_seek(file, record), 1);
    v.set_date("DT_LOCKOUT", reg::pack_date(2026, 6, 15));
    v.set_text("TM_LOCKOUT", "135309");
    ASSERT_EQ(fx.layer.bp_write(file, record), 1);
    type("8");
    type("9");
    escape();
    EXPECT_EQ(screen(0, 1), -1);
    EXPECT_EQ(beeps(), 2);
}

TEST_F(signin_Test, CardsWithTheWrongSentinelGiveANewAttempt) {
    using T = shared::TermTagField;
    fx.set_terminal_number(T::msr_User_Track, 2);
    fx.set_terminal_number(T::msr_User_Sentinel, ';');
    fx.set_terminal_number(T::msr_User_ID_Start, 1);
    fx.set_terminal_number(T::msr_User_ID_Length, 2);
    fx.set_terminal_number(T::msr_User_PWRD_Start, 3);
    fx.set_terminal_number(T::msr_User_PWRD_Length, 6);
    context.LoadSettingsRecords();
    make_users(false, {{12, "Twelve", scrambled("SECRET")}});
    swipe("%12SECRET?");
    swipe(";12SECRET?");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(signed_user(), 12);
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << "track data is never logged: " << line;
}

TEST_F(signin_Test, ClearGivesANewAttemptAndNeverTheList) {
    // CLEAR on F2 (key code 256 + 60).
    std::vector<std::uint8_t> layout(reg::kKeyboardFileBytes, 0);
    const std::size_t at = reg::KeyboardRecord::FunctionKeyPos(162);
    layout[at] = static_cast<std::uint8_t>((256 + 60) & 0xFF);
    layout[at + 1] = static_cast<std::uint8_t>((256 + 60) >> 8);
    const std::string path = fx.root + "/keybdtag.dat";
    platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
    ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    fx.set_terminal_number(shared::TermTagField::show_clerk_list, 0);
    context.LoadSettingsRecords();
    make_users(false, {{3, "Three", ""}});
    press(ui::vk::F2);
    escape();
    EXPECT_EQ(screen(0, 1), -1) << fx.ui.transcript();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 2u) << "no pick list";
}

// ---- SignInPerson ----

TEST_F(signin_Test, CashierSignInFillsTheClerkWithEjClerkReport2UnlessAnAutomaticClerk) {
    fx.set_store_number(shared::StoreTagField::EJ_clerk_report, 2);
    context.LoadSettingsRecords();
    make_users(false, {{4, "Four", "", 1, 1, 1, 2}});
    type("4");
    EXPECT_EQ(reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true), 0);
    EXPECT_EQ(context.Cashier, 4);
    EXPECT_EQ(context.CashierName, "Four");
    EXPECT_EQ(context.CashierDrawer, 2);
    EXPECT_EQ(context.Clerk, 4);
    EXPECT_EQ(context.ClerkName, "Four");
    EXPECT_FALSE(context.SignInInProgress);
    EXPECT_EQ(keys->count("SetInfoCell 2 Cashier|Four"), 1) << testing::PrintToString(keys->calls);

    context.Clerk = 0;
    context.ClerkName.clear();
    context.AutomaticClerk = 30;
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    EXPECT_EQ(context.Clerk, 0);
}

TEST_F(signin_Test, ClerkSignInFillsTheCashierWithEjClerkReport1) {
    fx.set_store_number(shared::StoreTagField::EJ_clerk_report, 1);
    fx.set_terminal_number(shared::TermTagField::clerk_format, 2);
    context.LoadSettingsRecords();
    make_users(false, {{6, "Six", ""}});
    type("6");
    reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true);
    EXPECT_EQ(context.Clerk, 6);
    EXPECT_EQ(context.LastClerk, 6);
    EXPECT_EQ(context.Cashier, 6);
    EXPECT_EQ(context.CashierName, "Six");
    EXPECT_EQ(keys->count("SetInfoCell 3 |"), 1) << "clerk_format 2 shows nothing";
}

TEST_F(signin_Test, ACancelledPromptIsShownAgainUntilTheApplicationCloses) {
    make_users(false, {{6, "Six", ""}});
    escape();
    type("6");
    reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true);
    EXPECT_EQ(context.Clerk, 6);

    context.Clerk = 0;
    escape();
    fx.ui.expect_dialog([this](QDialog&) {
        app.closing = true;
        return ui::ModalResult::Cancel;
    });
    EXPECT_EQ(reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true), 0);
    EXPECT_EQ(context.Clerk, 0);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(signin_Test, PresetClerkIsTakenWithoutAPrompt) {
    make_users(false, {{6, "Six", ""}});
    reg::SignInPerson(context, reg::kSignInClerk, 1, true, 77);
    EXPECT_EQ(context.Clerk, 77);
    EXPECT_EQ(context.ClerkName, "");
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    reg::SignInPerson(context, reg::kSignInClerk, 1, true, 6);
    EXPECT_EQ(context.ClerkName, "Six");
}

TEST_F(signin_Test, Cashier99ReleasesTheGiftCardHostLibraryAndOthersLoadIt) {
    make_users(false, {{99, "House", ""}, {4, "Four", ""}});
    type("99");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    EXPECT_EQ(context.Cashier, 99);
    EXPECT_EQ(keys->count("ReleaseGiftHostLibrary"), 1);
    EXPECT_EQ(keys->count("BindGiftHostLibrary"), 0);
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    EXPECT_EQ(keys->count("BindGiftHostLibrary"), 1);
}

TEST_F(signin_Test, AutomaticFloatOutTakesTheDrawersCashInWholeCents) {
    fx.set_terminal_number(shared::TermTagField::auto_float_out, 1);
    context.LoadSettingsRecords();
    ASSERT_NE(context.totals().open_totals(1), nullptr);
    shared::TerminalTotals(context.totals().totals_block()).set_amount(shared::TotalsField::cash_in_drawer, 123.456);
    make_users(false, {{4, "Four", ""}});
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, false);
    EXPECT_EQ(keys->count("FloatOut 12346"), 1) << testing::PrintToString(keys->calls);
}

} // namespace
