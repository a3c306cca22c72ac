// The real login of storedesk on a demo store whose passwords were last changed 91 days ago:
// the manager's sign-in asks for a new password in "Enter New Password", a refused entry is
// explained in the dialog, the accepted one is stored and the next sign-in takes it.
#include <QLineEdit>

#include <memory>
#include <string>

#include "backoffice/daily/new_password_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/user_table.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace shell_test {
namespace {

// Builds a store on disk with a child program, then runs the real main form on it in this process,
// with queued handlers answering its dialogs. Each handler has to be queued before the call that
// opens its dialog, and the password handler is queued from inside the login handler because the
// two dialogs nest. The form fills the desk's session, and the scripted UI records the calls that
// the checks read afterwards. The form is the last member, so it is destroyed before the objects
// it was constructed with.
struct ExpiredDemoDesk {
    explicit ExpiredDemoDesk(const std::string& store) {
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    }
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::SystemClock clock;
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

TEST(NewPasswordDemoStore, AnExpiredManagerPasswordIsReplacedAtTheRealLogin) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        // 91 days is one day past the 90 named in the warning checked below.
        builder.start(build_paths::demostore_program(), {"--password-age", "91", store});
        builder.close_stdin();
        // The empty loop reads the builder's output until read_line yields nothing; only then is
        // the exit code collected.
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }

    ExpiredDemoDesk desk(store);
    std::vector<std::string> complaints;
    desk.ui.expect_dialog([&](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        // The dialog the expired password brings, answered in its own modal run.
        desk.ui.expect_dialog([&](QDialog& inner) {
            // A cast to a reference throws if some other dialog appears, so the handler cannot go
            // on with the wrong form.
            auto& dialog = dynamic_cast<bo::TFormNewPasswordEntry&>(inner);
            EXPECT_EQ(dialog.Caption(), "Enter New Password");
            // Six letters and no digit draw both the length and the characters message; harbor77,
            // with eight characters and two digits, is accepted.
            dialog.edPassword->SetText("harbor");
            dialog.edReenterPassword->SetText("harbor");
            dialog.BitBtn1->click();
            // Copied before the second attempt, and into an outer variable, because the dialog is
            // gone when the texts are compared.
            complaints = dialog.MessageLines();
            EXPECT_EQ(dialog.GetModalResult(), platform::ui::ModalResult::None);
            dialog.edPassword->SetText("harbor77");
            dialog.edReenterPassword->SetText("harbor77");
            dialog.BitBtn1->click();
            return dialog.GetModalResult();
        });
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        // The password dialog runs to its end inside this call, so the login's result is final
        // once it returns.
        login.Button1Click();
        return login.GetModalResult();
    });
    // FormCreate runs the sign-in itself, which is why the handlers are already queued.
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    EXPECT_EQ(desk.session.UserName, "MANAGER");
    EXPECT_EQ(complaints,
              (std::vector<std::string>{bo::kNewPasswordLengthText, bo::kNewPasswordCharactersText}));
    bool warned = false;
    for (const auto& call : desk.ui.calls_of(platform::ui::CallKind::Warning))
        warned = warned || call.text == "Password is older than 90 days\nNew Password must be created";
    EXPECT_TRUE(warned) << desk.ui.transcript();

    {
        bo::TTableUser users(desk.form->Setup(), desk.clock, desk.form->Passwords);
        // Places the table on user 1, whose record the expiry and date checks then read.
        ASSERT_TRUE(users.FindRecordByUser(1));
        EXPECT_FALSE(users.IsPasswordExpired());
        EXPECT_EQ(users.FieldByName("DT_PWRESET").AsDate(), platform::date_of(desk.clock.now()));
        // The check gives 1 for the password that matches and 2 for the replaced one.
        EXPECT_EQ(users.CheckPassword(1, "harbor77"), 1);
        EXPECT_EQ(users.CheckPassword(1, "manager1"), 2);
    }

    // The next sign-in takes the new password and asks for nothing more; the old one is refused.
    desk.session = bo::Session{};
    // Drops the calls of the first sign-in, so the counts at the end cover the second one alone.
    desk.ui.clear();
    desk.ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        // The refused attempt leaves the dialog open, so only the password is retyped.
        EXPECT_FALSE(login.Result());
        login.Edit2->setText(QStringLiteral("harbor77"));
        login.Button1Click();
        return login.GetModalResult();
    });
    EXPECT_TRUE(desk.form->Login()->ShowLogin(*desk.form, desk.session)) << desk.ui.transcript();
    EXPECT_EQ(desk.session.UserNumber, 1);
    // One dialog is the login alone; another request for a new password would make it two.
    EXPECT_EQ(desk.ui.calls_of(platform::ui::CallKind::Dialog).size(), 1u) << desk.ui.transcript();
    EXPECT_TRUE(desk.ui.calls_of(platform::ui::CallKind::Warning).empty()) << desk.ui.transcript();
}

} // namespace
} // namespace shell_test
