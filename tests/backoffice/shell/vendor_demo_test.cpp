// Through storedesk on a demo store: the Groups entry "Vendors" (menu code 37) opens the
// vendor window on the demo vendors; V200 shows its name, and a memo saved there writes
// NOTES\V_V200.mmo in the data directory; a web password typed there is kept protected and
// reaches neither the diagnostic log, the vendor file in clear, nor a change line.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/groups/vendor_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

namespace pu = platform::ui;

// Runs the demo store builder to its end on the given directory. A failed ASSERT returns only from
// this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void build_vendor_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    // Reads the builder's output until read_line has no more to give. Left unread, the output
    // could fill the pipe and block the builder, and the wait below would then not return.
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// Member order matters: form is declared last, so it is destroyed first, while the ui, clock,
// setup, session and hooks handed to its constructor still exist. For the same reason scoped
// follows the ui it refers to.
struct VendorManagerDesk {
    explicit VendorManagerDesk(const std::string& store) {
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        // The answer to the sign-in is queued before the main form exists, so it is ready whenever
        // the dialog is shown. The cast is unchecked and relies on the first dialog being the
        // login form.
        ui.expect_dialog([](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            login.Edit1->setText(QStringLiteral("1"));
            login.Edit2->setText(QStringLiteral("manager1"));
            login.Button1Click();
            return login.GetModalResult();
        });
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    }
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    platform::SystemClock clock;
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

TEST(VendorDemoStore, TheManagerKeepsAMemoForADemoVendor) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_vendor_demo_store(store));
    {
        // The diagnostic log on, so that the window's log lines can be read.
        platform::IniFile options(store + "/programs/storedesk.INI");
        // The inner block ends the life of options before the desk is built on the same programs
        // folder, so the setting is in place when the shell starts.
        options.WriteString("DIAGNOSTIC", "LOGFILE", "yes");
    }
    VendorManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto& form = desk.form;
    // The size is fixed before the vendor window opens, because the button corners are measured
    // against 1024 x 768 further down.
    form->setGeometry(0, 0, 1024, 768);
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    // Menu entries are found by caption, and the menu code is then checked on the match. If no
    // caption fits, entry stays null and the assertion after the loop ends the test.
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Vendors") {
            EXPECT_EQ(menus.Entry(position).Kind, bo::kMenuCodeVendors);
            entry = menus.Entry(position).MenuItem;
        }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << desk.ui.transcript();
    auto* w = qobject_cast<bo::TFrmVendman*>(sub->widget());
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    EXPECT_EQ(sub->windowTitle().toStdString(), "Vendor Maintenance");
    // A button's width and height are its bottom right corner in its own coordinates, and mapTo
    // turns that into main form coordinates. A button 80 wide whose left edge lies at 960 would
    // end at 1040 and fail. The casts give both pointers one type for the list.
    for (QWidget* button : {static_cast<QWidget*>(w->bbtnMemoSave), static_cast<QWidget*>(w->BitBtn1)}) {
        const QPoint corner = button->mapTo(form.get(), QPoint(button->width(), button->height()));
        EXPECT_LE(corner.x(), 1024) << button->objectName().toStdString();
        EXPECT_LE(corner.y(), 768) << button->objectName().toStdString();
    }
    // Moves the window's own table, not a second one, so the data-bound name box and the memo both
    // follow to V200.
    ASSERT_TRUE(w->Table1->Locate("CODE", {std::string("V200")}));
    EXPECT_EQ(w->DBEditP1E1->text().toStdString(), "Northern Imports");
    w->mmoOverview->setPlainText("Ships on Fridays");
    w->bbtnMemoSave->click();
    const std::string memo = store + "/data/NOTES/V_V200.mmo";
    ASSERT_TRUE(platform::fs::file_exists(memo)) << desk.ui.transcript();
    // The memo was set without a line end; the saved file closes its last line with CR LF.
    EXPECT_EQ(testsupport::read_whole_file(memo), "Ships on Fridays\r\n");

    // The web password: masked, stored protected under the program folder's key.
    EXPECT_EQ(w->dbedPwd->echoMode(), QLineEdit::Password);
    pu::press_key(*w, pu::vk::F3);
    w->Table1->FieldByName("PWD").SetText("s3cret");
    pu::press_key(*w, pu::vk::F2);
    // Browse state shows that F2 ended the edit; the stored password is read back only after that.
    ASSERT_EQ(w->Table1->State(), platform::data::DataSetState::Browse) << desk.ui.transcript();
    EXPECT_EQ(w->Table1->FieldByName("PWD").DisplayText(), "s3cret");
    const std::string key = store + "/programs/VENDPWD.KEY";
    ASSERT_TRUE(platform::fs::file_exists(key));
    struct stat info {};
    ASSERT_EQ(::stat(key.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. 0640 leaves read and write to the owner,
    // read to the group and nothing to others.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    w->Close();
    // The window is closed and the form destroyed before the log, vendor and change files are read
    // from disk.
    form.reset();
    // The dated diagnostic logs (storedesk<yyyymmdd>.txt) of the office folder.
    std::string log;
    // Takes names that begin with storedesk2 and end in .txt: storedesk20260105.txt is read,
    // storedesk.txt is not.
    for (const std::string& name : platform::fs::list_directory(store + "/office"))
        if (name.rfind("storedesk2", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt")
            log += testsupport::read_whole_file(store + "/office/" + name);
    // This match also proves that a log was found and read; on an empty log the password check
    // after it would pass without meaning anything.
    EXPECT_NE(log.find("save Vendor memo for: V200"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_EQ(testsupport::read_whole_file(store + "/data/VENDOR.DBF").find("s3cret"), std::string::npos);
    const std::string changes = store + "/data/PLUUPD.DAT";
    // The change file need not exist after this run; without it there is no change line to search.
    if (platform::fs::file_exists(changes)) {
        EXPECT_EQ(testsupport::read_whole_file(changes).find("s3cret"), std::string::npos);
    }
}

} // namespace
