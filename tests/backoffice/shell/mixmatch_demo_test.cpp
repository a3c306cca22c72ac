// Through storedesk on a demo store: the Groups entry "Mix and Match" (menu code 33) opens
// "Mix & Match Maintenance"; a split group saved there writes its line to the demo terminal's
// feed, which terminal 1's feed pass applies to its own mix-and-match file, and "Add Item"
// (the product list answered by the script) puts a demo item in it.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/mixmatch_maintenance_form.h"
#include "backoffice/language/prod_list_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "demo_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/sync_engine.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pu = platform::ui;

// Runs the demo store builder as a separate process. The ASSERT leaves this function alone, so
// callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void build_mix_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    // The output is read until nothing more comes, so that the builder cannot block on a full pipe
    // before wait() asks for its exit code.
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// A storedesk main window with the manager's login already scripted. The members are built in the
// order written and destroyed in reverse, so form goes before the session, setup, clock and ui it
// was given. FormCreate is left to the test, which can assert its result.
struct MixManagerDesk {
    explicit MixManagerDesk(const std::string& store) {
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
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

TEST(MixMatchDemoStore, TheManagerSavesASplitGroupAndGivesItADemoItem) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_mix_demo_store(store));
    // Each register applies its feed to its own copy of the tables.
    testsupport::make_demo_store_synchronise(store, reg::link_mode::DirectStock);
    // This helper process plays terminal 1 and is driven by text lines: it reports "ready", then
    // answers "pass" and "mix 12" further down.
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    MixManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    pu::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    form->setGeometry(0, 0, 1024, 768);
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    // The search follows create_main_menu because it needs MenuItem, the action built for an
    // entry. Entries are matched by caption, and the kind is checked on the match.
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Mix and Match") {
            EXPECT_EQ(menus.Entry(position).Kind, bo::kMenuCodeMixMatch);
            entry = menus.Entry(position).MenuItem;
        }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    // A disabled action ignores trigger(), hence the check just before; otherwise the failure
    // would show up as a missing window.
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << ui.transcript();
    auto* w = qobject_cast<bo::TFrmMixnman*>(sub->widget());
    ASSERT_NE(w, nullptr) << ui.transcript();
    EXPECT_EQ(sub->windowTitle().toStdString(), "Mix & Match Maintenance");
    ASSERT_GE(w->Table1->RecordCount(), 2) << "the demo groups";
    // The buttons are inside the 1024 x 768 window.
    for (QWidget* button : {static_cast<QWidget*>(w->ButtonRecalc), static_cast<QWidget*>(w->ButtonAddItem),
                            static_cast<QWidget*>(w->ButtonRemoveItem), static_cast<QWidget*>(w->BitBtn1)}) {
        // The point (width, height) lies one pixel beyond the button's last one, so a corner at
        // exactly 1024 or 768 still fits.
        const QPoint corner = button->mapTo(form.get(), QPoint(button->width(), button->height()));
        EXPECT_LE(corner.x(), 1024) << button->objectName().toStdString();
        EXPECT_LE(corner.y(), 768) << button->objectName().toStdString();
    }

    // The first F2 opens the table for entry and the second saves the group, which the return to
    // Browse state confirms.
    pu::press_key(*w, pu::vk::F2);
    w->Table1->FieldByName("CODE").SetText("12");
    w->Table1->FieldByName("DESC").SetAsString("Three for 1.99");
    w->Table1->FieldByName("BASE_QTY").SetAsInteger(3);
    w->Table1->FieldByName("BASE_PRICE").SetAsFloat(1.99);
    w->Table1->FieldByName("UNIT_PRICE").SetAsFloat(0.70);
    w->Table1->FieldByName("METHOD").SetAsInteger(1);
    pu::press_key(*w, pu::vk::F2);
    ASSERT_EQ(w->Table1->State(), platform::data::DataSetState::Browse) << ui.transcript();
    ASSERT_EQ(w->Table1->FieldByName("CODE").AsInteger(), 12);

    const shared::TStoreTag record(store + "/data", "StoreTag.Dat");
    const std::string terminal = record.readTerminalDirs(1);
    ASSERT_FALSE(terminal.empty());
    // A missing feed file is read as empty text, so the check below fails with its own message.
    // The feed is read before terminal 1 is told to pass, which shows the line as storedesk wrote
    // it.
    const std::string feed = platform::fs::file_exists(terminal + "/UPDATES/UPDATES.PLU")
                                 ? testsupport::read_whole_file(terminal + "/UPDATES/UPDATES.PLU")
                                 : std::string();
    // Fields are separated by the single byte 0xBA. After the first three come the group's values
    // in the order entered: code 12, quantity 3, prices in hundredths (1.99 as 199, 0.70 as 70)
    // and method 1.
    const std::string sep(1, '\xBA');
    EXPECT_NE(feed.find("107" + sep + "20" + sep + "1" + sep + "12" + sep + "3" + sep + "199" + sep + "70" + sep +
                        "1\r\n"),
              std::string::npos)
        << feed;
    // Terminal 1's feed pass gives its own file the group: split pricing, 3 for 1.99, 0.70
    // each after, Method-2.
    ASSERT_TRUE(till.write_line("pass"));
    ASSERT_EQ(till.read_line(30000), "PASSED");
    ASSERT_TRUE(till.write_line("mix 12"));
    // The prices are back in whole units, 199 as 1.99 and 70 as 0.7, beside the quantity 3 and the
    // method 1.
    EXPECT_EQ(till.read_line(30000), "MIX 0 3 1.99 0.7 1");
    // Closing its input tells the helper to finish, so wait() can return its exit code.
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);

    // Queued before the click, which opens the list. The script shows the list itself, moves its
    // table to item 1003 and presses OK, so the form takes the current row and sets its own
    // result.
    ui.expect_dialog([](QDialog& shown) {
        auto& list = static_cast<bo::TFormProdList&>(shown);
        list.show();
        QApplication::processEvents();
        EXPECT_TRUE(list.TablePLU->Locate("CODE", {std::string("1003")}));
        list.BitBtnOk->click();
        list.hide();
        return list.GetModalResult();
    });
    w->ButtonAddItem->click();
    EXPECT_EQ(w->Members().Codes(), (std::vector<std::string>{"1003"})) << ui.transcript();

    // A second table object reads the item from disk, proving that the group number was stored
    // with the item and not merely listed in the window. The CODE index is chosen before opening
    // because FindKey searches by it.
    platform::data::Table items;
    items.SetDatabaseName(store + "/data");
    items.SetTableName("PLU.DBF");
    items.SetIndexName("CODE");
    items.Open();
    ASSERT_TRUE(items.FindKey({std::string("1003")}));
    EXPECT_EQ(items.FieldByName("GROUP").AsInteger(), 12);
    items.Close();
    w->Close();
    // form is a reference to the desk's own pointer, so this destroys the main window before the
    // rest of the desk.
    form.reset();
}

} // namespace
