// The demo manager opens the system settings editor from the Setup menu of the Main Menu
// window: the item is built, shown and enabled, and choosing it goes through the dispatcher,
// which opens the editor on the back-office station's SysTag.Dat once at a time. The demo
// cashier finds System (About, Exit) enabled on the main window's menu bar while the
// manager's menus of the Main Menu window stay greyed.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/config/systag_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/settings/systag.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

const platform::TDateTime kSettingsBuildDay = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

QAction* settings_menu_action(const QList<QAction*>& actions, const std::string& caption) {
    for (QAction* action : actions)
        if (action->text().toStdString() == caption) return action;
    return nullptr;
}

bo::TSysTag_Frm* open_system_settings(bo::TForm1& main) {
    for (QMdiSubWindow* sub : main.MdiArea().subWindowList())
        if (auto* editor = qobject_cast<bo::TSysTag_Frm*>(sub->widget())) return editor;
    return nullptr;
}

int system_settings_count(bo::TForm1& main) {
    int count = 0;
    for (QMdiSubWindow* sub : main.MdiArea().subWindowList())
        if (qobject_cast<bo::TSysTag_Frm*>(sub->widget())) ++count;
    return count;
}

TEST(SystemSettingsMenu, TheDemoManagerOpensTheSystemSettingsEditorFromSetup) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    platform::FixedClock clock(kSettingsBuildDay);
    demostore::BuildOptions options;
    options.clock = &clock;
    options.minimum_hash_limits = true;
    ASSERT_TRUE(demostore::build_demo_store(store, options).ok);

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const demostore::DemoUser& manager = demostore::demo_users()[0];
    script.expect_dialog([&manager](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QString::number(manager.number));
        login.Edit2->setText(QString::fromStdString(manager.password));
        login.Button1Click();
        return login.GetModalResult();
    });
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    main->Passwords.limits = shared::PasswordHashLimits::minimum();
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    hooks.create_main_menu(*main);
    auto* window = qobject_cast<bo::TMDIChildCountForm*>(main->MdiArea().subWindowList().front()->widget());
    ASSERT_NE(window, nullptr);

    // The main window's own menu holds only the top-level "System" menu.
    EXPECT_EQ(main->MainMenu1->actions().size(), 1);
    QAction* setup_menu = settings_menu_action(window->MainMenu1->actions(), "Setup");
    ASSERT_NE(setup_menu, nullptr);
    ASSERT_NE(setup_menu->menu(), nullptr);
    QAction* item = settings_menu_action(setup_menu->menu()->actions(), "SYSTEM Configuration");
    ASSERT_NE(item, nullptr) << "Setup holds no entry of the system settings editor";
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    const bo::TMenuInfo& entry = main->MenuUtil()->Entry(item->property("Tag").toInt());
    EXPECT_EQ(entry.Kind, bo::kMenuCodeSystemSettings);
    EXPECT_EQ(entry.MenuItem, item);

    item->trigger();
    QPointer<bo::TSysTag_Frm> editor = open_system_settings(*main);
    ASSERT_NE(editor, nullptr) << script.transcript();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Locked());
    EXPECT_EQ(editor->Header->Caption(), "SYSTEM Configuration");
    // The editor shows the station's record: its data directory is the demo's.
    EXPECT_EQ(editor->Record().readdata_directory(), store + "/data");
    // The launch record names the signed-in manager.
    EXPECT_TRUE(platform::fs::file_exists(store + "/office/LRUN.SYS"));

    // One editor at a time: the menu brings the open one forward.
    item->trigger();
    EXPECT_EQ(system_settings_count(*main), 1);
    editor->Close();
    main.reset();
}

QAction* menu_action(const QList<QAction*>& actions, const std::string& caption) {
    for (QAction* action : actions)
        if (action->text().remove(QLatin1Char('&')).toStdString() == caption) return action;
    return nullptr;
}

TEST(DemoSystemMenu, TheCashierReachesSystemExitWhileTheManagersMenusStayGreyed) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    platform::FixedClock clock(kSettingsBuildDay);
    demostore::BuildOptions options;
    options.clock = &clock;
    options.minimum_hash_limits = true;
    ASSERT_TRUE(demostore::build_demo_store(store, options).ok);

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    ASSERT_EQ(cashier.name, "CASHIER");
    script.expect_dialog([&cashier](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QString::number(cashier.number));
        login.Edit2->setText(QString::fromStdString(cashier.password));
        login.Button1Click();
        return login.GetModalResult();
    });
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    main->Passwords.limits = shared::PasswordHashLimits::minimum();
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    hooks.create_main_menu(*main);
    auto* window = qobject_cast<bo::TMDIChildCountForm*>(main->MdiArea().subWindowList().front()->widget());
    ASSERT_NE(window, nullptr);

    // System is on the main window's own menu bar.
    QAction* system = menu_action(main->MainMenu1->actions(), "System");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->menu(), nullptr);
    EXPECT_TRUE(system->isEnabled());
    for (const char* entry : {"About", "Exit"}) {
        QAction* item = menu_action(system->menu()->actions(), entry);
        ASSERT_NE(item, nullptr) << entry;
        EXPECT_TRUE(item->isVisible()) << entry;
        EXPECT_TRUE(item->isEnabled()) << entry;
    }
    // The entries for a manager stay shown and greyed; Reports > Store Summary is the
    // cashier's.
    for (const char* manager_menu : {"Setup", "Groups", "Items"}) {
        QAction* menu = menu_action(window->MainMenu1->actions(), manager_menu);
        ASSERT_NE(menu, nullptr) << manager_menu;
        EXPECT_FALSE(menu->isEnabled()) << manager_menu;
    }
    QAction* reports = menu_action(window->MainMenu1->actions(), "Reports");
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(reports->isEnabled());
    main.reset();
}

} // namespace
} // namespace shell_test
