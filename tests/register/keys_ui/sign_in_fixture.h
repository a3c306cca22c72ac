// The sign-in tests' fixture: a register over a temporary directory with a real USER table
// (with or without the field ENABLED of the secure mode), the sign-in screen installed, prompts
// answered through the scripted UI, and a keys host that records the sign-in's services.
#pragma once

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
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/keys/sign_in.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/layouts/tablesmith.h"
#include "shared/security/password_digest.h"

namespace signintest {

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

class SignInTest : public KeysTest {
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

    // The refusals: each is the register's beep, two message beeps.
    int refusals() const { return beeps() / 2; }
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
            int key = vk;
            if (edit && edit->OnKeyDown) edit->OnKeyDown(key, ui::shift::None);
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
        return platform::cp1252_to_utf8(shared::TOrvantaEncryption(shared::kDefaultScramblerBase).Encrypt(text));
    }

    std::shared_ptr<signin_Host> keys;
    signin_AppHost app;
};

} // namespace signintest
