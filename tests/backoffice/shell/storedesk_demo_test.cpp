// The real storedesk program on a demo store: it reaches its login window and stays there,
// and a second start on the same store ends at once, answered by the first; an item saved in
// the item window reaches terminal 1 through its feed pass (another process).
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QStackedWidget>
#include <QTreeWidget>

#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <thread>

#include "backoffice/config/store_form.h"
#include "backoffice/daily/hist_clear_form.h"
#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/groups/matrix_maintenance_form.h"
#include "backoffice/groups/style_maintenance_form.h"
#include "shared/tables/text_dataset.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/single_copy.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "demo_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/sync_engine.h"
#include "shared/feed/feed_files.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

// A demo store made by the builder program in `store`.
void build_demo_store(const std::string& store) {
    // Standard input is closed and the output read to its end before wait(), because a child can
    // block on a full pipe. The function returns void for the ASSERT macro, and since a failure
    // leaves just this function, the tests call it through ASSERT_NO_FATAL_FAILURE.
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// storedesk on a demo store, its login window answered with the demo manager's number and
// password; FormCreate signs in.
struct ManagerDesk {
    // The item window from the manager's menu (code 30); null when it did not open.
    bo::TFrmPLUman* OpenItemWindow() {
        // Sets just the code and lets Dispatch choose the window by it, so no menu entry has to be
        // looked up. The cast gives null both when nothing was opened and when a window of another
        // type came back. An item window that is already open is not handled here, so call it once
        // per desk.
        bo::TMenuInfo items;
        items.Kind = bo::kMenuCodePluMaintenance;
        return dynamic_cast<bo::TFrmPLUman*>(form->Dispatch(items));
    }
    // Prepares the sign-in but does not perform it: the login answer is queued and the main window
    // made, and the test then calls FormCreate itself, so that it can assert the result and print
    // the transcript. The lambda captures nothing, so the queued answer does not depend on this
    // object's address.
    explicit ManagerDesk(const std::string& store) {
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
    // The order of the members matters. The scope needs the scripted UI to exist, and the form is
    // constructed with the setup, clock, UI, session and hooks, so it comes last. Members are
    // destroyed in reverse, which takes the form away before the things it was given. The
    // constructor body runs after all of these initialisers, so the hooks are ready when the form
    // is made.
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::SystemClock clock;
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

// With WNOHANG, waitpid returns 0 while the child runs, its pid once it has ended and -1 when
// there is no such child; the last two both read as "not running". A call that finds the child
// ended also collects its exit status, so a later wait for the same pid can no longer obtain it.
bool still_running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Two real processes are compared, so what they share decides the outcome: the same office folder
// and the same socket folder. The first must be known to be listening before the second starts, or
// the second could take the role of the first.
TEST(StoreDeskDemoStore, TheProgramWaitsAtItsLoginAndASecondStartEndsAtOnce) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    const std::string office = store + "/office";
    // The single-copy socket lives in this test's own temporary folder, apart from other tests.
    const std::string sockets = tmp.file("s");
    testsupport::make_dirs(sockets);
    // env changes into the office folder, sets the two variables and then runs the program. Both
    // starts use this one list, so the second looks for the socket where the first has put it. The
    // offscreen platform lets Qt run without a display.
    const std::vector<std::string> command = {"-C", office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=offscreen",
                                              build_paths::storedesk_program()};

    testsupport::ChildProcess first;
    first.start("/usr/bin/env", command);
    // The name comes from the program's own function and title constant, so the test waits for the
    // very file the program creates; a changed title changes both sides together.
    const std::string socket = sockets + "/" + bo::single_copy_server_name(bo::kDefaultLoginTitle);
    QElapsedTimer waited;
    waited.start();
    // Three things end this wait: the socket appears, 30 seconds pass, or the program exits early.
    // The last keeps a crash at start from costing the full half minute. The assertion after the
    // loop tells success from the other two.
    while (!platform::fs::file_exists(socket) && waited.elapsed() < 30000 && still_running(first.pid()))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(platform::fs::file_exists(socket)) << "the back office never showed its login window";
    // The socket can exist a moment before a failing start gives up, so the process gets another
    // 300 ms and is then checked to be still alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(still_running(first.pid()));
    EXPECT_TRUE(platform::fs::file_exists(office + "/storedesk_app_state.ini"));
    EXPECT_FALSE(platform::fs::file_exists(office + "/UserInfo.dat")); // nobody signed in yet

    testsupport::ChildProcess second;
    QElapsedTimer second_run;
    second_run.start();
    second.start("/usr/bin/env", command);
    second.close_stdin();
    // Ends when the second program closes its output or stays silent beyond the limit; the exit
    // code and the elapsed time are judged after that.
    while (second.read_line(20000)) {
    }
    EXPECT_EQ(second.wait(), 0);
    // It waits at most a second for the answer; starting a Qt program takes its share too.
    EXPECT_LT(second_run.elapsed(), 3000);
    // The first program must survive being asked by the second, and its state file must still be
    // there, so the second start may not clean up on its way out.
    EXPECT_TRUE(still_running(first.pid()));
    EXPECT_TRUE(platform::fs::file_exists(office + "/storedesk_app_state.ini"));
}

TEST(StoreDeskDemoStore, TheManagerReachesEveryEntryAndTheCashierOnlyReports) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    // No main window is made here. The entries are judged by the levels stored in the menu file
    // alone, which keeps this test independent of sign-in and of how menus are drawn.
    bo::TMenuUtil menus(nullptr);
    menus.LoadMenus(store + "/data", "Rarevova.ini");
    // The demo users' levels: MANAGER 9, CASHIER 5 (README).
    std::vector<std::string> manager, cashier;
    for (int position = 0; position < menus.Count(); ++position) {
        const bo::TMenuInfo& entry = menus.Entry(position);
        // Finding the prefix at position 0 means "starts with". This passes the entries below the
        // root "M" and leaves out the root itself as well as keys of other trees.
        if (entry.Key.rfind("M|", 0) != 0) continue;
        // For the manager the entry's own level is enough to look at, and a level equal to the
        // user's still passes. The cashier is judged more strictly below, through the parents too.
        if (entry.SecurityLevel <= 9) manager.push_back(entry.Caption);
        // An entry is reached when it and every menu above it are.
        bool reached = true;
        // Walks from the entry to the root by cutting the key at its last bar:
        // "M|REPORTS|STORETALLY*", then "M|REPORTS", then "M", where it stops without testing the
        // root. One step above level 5 makes the entry unreachable, even if its own level is low.
        // The loop ends because the key is known to start with "M|".
        for (std::string key = entry.Key; key != "M"; key = key.substr(0, key.rfind('|')))
            if (menus.Entry(menus.Find(key)).SecurityLevel > 5) reached = false;
        if (reached) cashier.push_back(entry.Caption);
    }
    // The lists are compared in file order, so a moved entry fails just as a missing one does. A
    // new menu entry has to be added here at its place, and its caption must match exactly.
    EXPECT_EQ(manager, (std::vector<std::string>{"System",
                                                 "About",
                                                 "Exit",
                                                 "Setup",
                                                 "Store",
                                                 "Terminal",
                                                 "SYSTEM Configuration",
                                                 "Users",
                                                 "Manager Terminal",
                                                 "Stores",
                                                 "Territories",
                                                 "Daily Banking",
                                                 "Screen Setup",
                                                 "Store Close",
                                                 "Poll File Definition",
                                                 "Electronic Journal",
                                                 "Stock Receipts",
                                                 "Style Matrices",
                                                 "Sizes",
                                                 "Colours",
                                                 "Widths",
                                                 "History Clearing",
                                                 "Reports",
                                                 "Store Summary",
                                                 "Sales Analysis",
                                                 "Statement Printing",
                                                 "Groups",
                                                 "Departments",
                                                 "Sub-Departments",
                                                 "Categories",
                                                 "Air Miles",
                                                 "Tare Table",
                                                 "Negative Check File",
                                                 "Key Data Jobs",
                                                 "Units of Measure",
                                                 "Clerk Commissions",
                                                 "Discount Tables",
                                                 "Family Maintenance",
                                                 "Mix and Match",
                                                 "Vendors",
                                                 "Items",
                                                 "PLU Maintenance",
                                                 "Styles",
                                                 "Purchase Orders",
                                                 "Customers",
                                                 "Account Matching"}));
    // The cashier: System (About, Exit), open to every user, and Reports > Store Summary.
    EXPECT_EQ(cashier, (std::vector<std::string>{"System", "About", "Exit", "Reports", "Store Summary"}));
    // The key is spelled in full, star included, because Find is given the stored key and not the
    // caption. These entries are checked for their kind and program name; none of the programs is
    // started.
    const bo::TMenuInfo& summary = menus.Entry(menus.Find("M|REPORTS|STORETALLY*"));
    EXPECT_EQ(summary.Kind, bo::kMenuKindExe);
    EXPECT_EQ(summary.Path, "storetally");
    const bo::TMenuInfo& receipts = menus.Entry(menus.Find("M|SETUP|RECEIVEDESK*"));
    EXPECT_EQ(receipts.Kind, bo::kMenuKindExe);
    EXPECT_EQ(receipts.Path, "receivedesk");
    const bo::TMenuInfo& screen_setup = menus.Entry(menus.Find("M|SETUP|TERMSETUP*"));
    EXPECT_EQ(screen_setup.Kind, bo::kMenuKindExe);
    EXPECT_EQ(screen_setup.Path, "termsetup");
    const bo::TMenuInfo& matching = menus.Entry(menus.Find("M|ITEMS|MATCHDESK*"));
    EXPECT_EQ(matching.Kind, bo::kMenuKindExe);
    EXPECT_EQ(matching.Path, "matchdesk");
}

TEST(StoreDeskDemoStore, TheDemoCashierSignsInAndReachesOnlyReports) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // The number and password belong to the demo's cashier this time, so the shared desk
    // structure, which always answers as the manager, cannot be used.
    ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("2"));
        login.Edit2->setText(QStringLiteral("cashier2"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    ASSERT_TRUE(form->FormCreate()) << ui.transcript();
    EXPECT_TRUE(form->SecureMode());
    EXPECT_EQ(session.UserName, "CASHIER");
    EXPECT_EQ(session.SecurityLevel, 5);
    // The test calls the hook itself once the cashier is signed in, as the window with the
    // remaining menus comes from it. It has to precede the next line, since front() must not be
    // called on an empty list.
    hooks.create_main_menu(*form);
    auto* window = qobject_cast<bo::TMDIChildCountForm*>(form->MdiArea().subWindowList().front()->widget());
    ASSERT_NE(window, nullptr);
    // The menus live in two places: "System" on the main window and the other four on the child
    // window, so each bar is checked on its own.
    const QList<QAction*> main_items = form->MainMenu1->actions();
    ASSERT_EQ(main_items.size(), 1);
    EXPECT_EQ(main_items[0]->text().toStdString(), "System");
    // System (About, Exit) is open to every user: the cashier leaves by System > Exit.
    EXPECT_TRUE(main_items[0]->isEnabled());
    // Caption and enabled state are kept as pairs, because a menu the cashier may not use remains
    // in the bar and is merely disabled. Checking the captions alone would not tell the cashier
    // from the manager.
    std::vector<std::pair<std::string, bool>> window_items;
    for (const QAction* a : window->MainMenu1->actions())
        window_items.emplace_back(a->text().toStdString(), a->isEnabled());
    EXPECT_EQ(window_items, (std::vector<std::pair<std::string, bool>>{
                                {"Setup", false}, {"Reports", true}, {"Groups", false}, {"Items", false}}));
    form.reset();
}

TEST(StoreDeskDemoStore, TheManagerOpensTheColourListAndTheStyleMatrices) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    bo::TMenuInfo colours;
    colours.Kind = bo::kMenuCodeColourList;
    // Going through dynamic_cast means the assertion also fails when the code opens a window of
    // some other type, not just when nothing opens.
    auto* list = dynamic_cast<bo::TFrmMatrix_Listman*>(form->Dispatch(colours));
    ASSERT_NE(list, nullptr) << ui.transcript();
    EXPECT_EQ(list->Caption(), "Colour List Maintenance");
    EXPECT_EQ(list->TableBaseName(), "COLOUR");
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->Table1->Active());
    // One colour list at a time: the open one is brought forward.
    EXPECT_EQ(form->Dispatch(colours), nullptr);
    bo::TMenuInfo matrices;
    matrices.Kind = bo::kMenuCodeStyleMatrix;
    auto* matrix = dynamic_cast<bo::TFrmMatrixman*>(form->Dispatch(matrices));
    ASSERT_NE(matrix, nullptr) << ui.transcript();
    EXPECT_EQ(matrix->Caption(), "Style Matrix Maintenance");
    EXPECT_TRUE(matrix->Table2->Active());
    // The list is closed by hand while the matrix window is left open, so resetting the form also
    // has to cope with a child window that is still there.
    list->Close();
    form.reset();
}

// "Styles" of the Items menu opens the style window on the demo style; a new style takes
// the next code of the demo's counter and is stored with the demo matrix's name.
TEST(StoreDeskDemoStore, TheManagerAddsAStyleFromTheMenu) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    // Entries are searched by caption and, without a break, the last match counts. The Kind is
    // compared afterwards, which ties the caption in the menu file to the code that Dispatch
    // understands.
    const bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < form->MenuUtil()->Count(); ++i)
        if (form->MenuUtil()->Entry(i).Caption == "Styles") entry = &form->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, bo::kMenuCodeStyles);
    // A QPointer turns null by itself when the window is deleted, so it never dangles if the form
    // gets rid of the window before the test is done with it.
    QPointer<bo::TFrmSTYLEman> w = dynamic_cast<bo::TFrmSTYLEman*>(form->Dispatch(*entry));
    ASSERT_NE(w, nullptr) << ui.transcript();
    // Here null means that no new window was made and is the wanted answer, whereas for the first
    // call it was a failure. Code using Dispatch has to tell the two cases apart.
    EXPECT_EQ(form->Dispatch(*entry), nullptr); // one window at a time
    EXPECT_EQ(w->Caption(), "Style Maintenance");
    EXPECT_EQ(w->Table1->FieldByName("CODE").AsString(), "S00001");
    EXPECT_EQ(w->SizeDescriptions().size(), 3u);
    // Called directly, so the test does not depend on an activation event being delivered to a
    // window that may never get the focus.
    w->FormActivate();
    EXPECT_EQ(w->DBComboBoxMatrix->ShownText(w->DBComboBoxMatrix->IndexOf("TEE")), "TEE - T-Shirt");
    // F2 does two jobs, depending on the state of the table. On the stored style it begins a new
    // one, which takes S00002 after the demo's S00001; pressed again while that record is being
    // edited, it saves it. The matrix code has to be set between the two presses.
    platform::ui::press_key(*w, platform::ui::vk::F2);
    EXPECT_EQ(w->Table1->FieldByName("CODE").AsString(), "S00002");
    w->Table1->FieldByName("MATRX_CODE").SetAsString("TEE");
    platform::ui::press_key(*w, platform::ui::vk::F2);
    EXPECT_EQ(w->Table1->State(), platform::data::DataSetState::Browse) << ui.transcript();
    // The test never sets DESC. The text comes from the matrix TEE, whose name is "T-Shirt", and
    // appears when the style is saved with that matrix code.
    EXPECT_EQ(w->Table1->FieldByName("DESC").AsString(), "T-Shirt");
    w->Close();
    form.reset();
}

// On the demo style's "Analysis" page the matrix TEE shows its two colours as rows and a
// column per size; a price typed into an empty cell creates the item through the input box,
// in PLU.DBF and in the terminal's change feed.
TEST(StoreDeskDemoStore, TheManagerCreatesAStyleItemOnTheAnalysisPage) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    // Terminal 1's register applies its feed to its own copy of the tables.
    testsupport::make_demo_store_synchronise(store, reg::link_mode::DirectStock);
    // The helper is driven by lines: it reports "ready", answers "pass" with "PASSED" and "price"
    // plus a code with "PRICE" and the value. Each request has one answer, so requests and reads
    // have to stay paired.
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    // read_line returns an optional, so a helper that dies or stays silent compares unequal and
    // fails the assertion instead of being dereferenced.
    ASSERT_EQ(till.read_line(30000), "ready");
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    const bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < form->MenuUtil()->Count(); ++i)
        if (form->MenuUtil()->Entry(i).Caption == "Styles") entry = &form->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    QPointer<bo::TFrmSTYLEman> w = dynamic_cast<bo::TFrmSTYLEman*>(form->Dispatch(*entry));
    ASSERT_NE(w, nullptr) << ui.transcript();
    w->FormActivate();
    ASSERT_EQ(w->Table1->FieldByName("CODE").AsString(), "S00001");
    w->PageControl1->setCurrentWidget(w->TabSheetAnalysis);
    // The page is read back because the form can react to the change of tab; the grid checks below
    // make sense only with the Analysis page really in front.
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheetAnalysis) << ui.transcript();
    EXPECT_EQ(w->TextDataSet1->RecordCount(), 2);
    ASSERT_EQ(w->DBGrid3->Columns().size(), 4u) << "the colour caption and three sizes";
    EXPECT_EQ(w->DBGrid3->Columns()[1].title, "Small");
    w->ComboBoxP6LDisp->SetItemIndex(w->ComboBoxP6LDisp->IndexOf("Price"));
    w->TextDataSet1->First();
    // On this grid COMPCODE00 is the colour caption and the sizes follow from COMPCODE01. With
    // "Small" in the first size column, COMPCODE02 in the first row is the Black shirt's second
    // size, which is why the item ends in BLKM.
    EXPECT_EQ(w->TextDataSet1->FieldByName("COMPCODE00").AsString(), "Black");
    // The answer for the input box must be waiting before the price is entered, because the
    // question comes up while the row is being edited and posted.
    ui.expect_input("S00001BLKM");
    w->TextDataSet1->Edit();
    w->TextDataSet1->FieldByName("COMPCODE02").SetText("14.5");
    w->TextDataSet1->Post();
    const auto asked = ui.calls_of(platform::ui::CallKind::InputQuery);
    ASSERT_EQ(asked.size(), 1u) << ui.transcript();
    EXPECT_EQ(asked[0].value, "S00001BLKM");
    // The cell has two faces: its value is the item's code, while its display text is the price in
    // two decimals. Code that reads AsString to get a price would receive "S00001BLKM" instead of
    // "14.50".
    EXPECT_EQ(w->TextDataSet1->FieldByName("COMPCODE02").AsString(), "S00001BLKM");
    EXPECT_EQ(w->TextDataSet1->FieldByName("COMPCODE02").DisplayText(), "14.50");
    {
        platform::data::Table items;
        items.SetDatabaseName(store + "/data");
        items.SetTableName("PLU.DBF");
        items.SetIndexName("CODE");
        items.Open();
        // FindKey searches by the index named above, so CODE has to be selected before the table
        // is opened. The table lives in its own block and is gone before the price is edited
        // again.
        ASSERT_TRUE(items.FindKey({platform::data::FieldValue{std::string("S00001BLKM")}}));
        EXPECT_EQ(items.FieldByName("STYLE_").AsString(), "S00001");
        // In PLU.DBF these fields are used differently from the grid's fields of the same names:
        // COMPCODE00 holds the size and COMPCODE01 the colour.
        EXPECT_EQ(items.FieldByName("COMPCODE00").AsString(), "M");
        EXPECT_EQ(items.FieldByName("COMPCODE01").AsString(), "BLK");
        EXPECT_DOUBLE_EQ(items.FieldByName("PRICE").AsFloat(), 14.5);
    }
    const std::string feed = testsupport::read_whole_file(store + "/term1/UPDATES/UPDATES.PLU");
    // The literal is cut into pieces because a hex escape takes in every hex digit that follows
    // it: written in one piece, \xBA and the 2 after it would be read as a single escape. The
    // search looks for the start of a line's fields and leaves the rest open.
    EXPECT_NE(feed.find("183\xBA" "2\xBA" "S00001BLKM\xBA"), std::string::npos) << feed;
    // The register's feed pass takes it as an item, and then its price changed in the grid.
    ASSERT_TRUE(till.write_line("pass"));
    ASSERT_EQ(till.read_line(30000), "PASSED");
    ASSERT_TRUE(till.write_line("price S00001BLKM"));
    // value_or turns a missing answer into an empty text, so a failure shows the two texts side by
    // side.
    EXPECT_EQ(till.read_line(30000).value_or(""), "PRICE 14.5");
    // The cursor goes back to the Black row before the second edit, so the test does not rely on
    // where posting left it. No input answer is queued this time, as the cell now has its item.
    w->TextDataSet1->First();
    w->TextDataSet1->Edit();
    w->TextDataSet1->FieldByName("COMPCODE02").SetText("15.25");
    w->TextDataSet1->Post();
    // The till sees the new price only after another pass, because it answers from its own copy of
    // the tables. Without this request it would still report 14.5.
    ASSERT_TRUE(till.write_line("pass"));
    ASSERT_EQ(till.read_line(30000), "PASSED");
    ASSERT_TRUE(till.write_line("price S00001BLKM"));
    EXPECT_EQ(till.read_line(30000).value_or(""), "PRICE 15.25");
    // Closing its input is how the helper is told to finish; waiting for it without that would
    // have it still expecting requests.
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
    w->Close();
    form.reset();
}

// "History Clearing" of the Setup menu opens the clearing window, which clears the demo
// store's invoice summary up to today and packs it.
TEST(StoreDeskDemoStore, TheManagerClearsTheInvoiceSummaryFromTheMenu) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    // Each call opens the table anew and closes it on return, so the count reflects the file at
    // that moment and the table is not held open while the window clears and packs it.
    auto invoices = [&] {
        platform::data::Table t;
        t.SetDatabaseName(store + "/data");
        t.SetTableName("salesdigest.DBF");
        t.Open();
        return t.RecordCount();
    };
    // Guards the check at the end: if the demo had no invoices to begin with, a count of 0 after
    // the clearing would say nothing.
    ASSERT_GT(invoices(), 0);
    const bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < form->MenuUtil()->Count(); ++i)
        if (form->MenuUtil()->Entry(i).Caption == "History Clearing") entry = &form->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, bo::kHistClearMenuCode);
    QPointer<bo::TFrm_HistClear> w = dynamic_cast<bo::TFrm_HistClear*>(form->Dispatch(*entry));
    ASSERT_NE(w, nullptr) << ui.transcript();
    EXPECT_EQ(form->Dispatch(*entry), nullptr); // one window at a time
    bo::TBoxInfo& box = w->Box(bo::kClearInvoiceSummary);
    platform::ui::click(*box.CheckBox);
    // The date is written in the short format of the program's own setup, since the edit is read
    // by that format; a fixed format could swap day and month under other settings. It has to
    // follow the tick, which selects the box for clearing.
    box.ToEdit->SetText(platform::format_date_time(form->Setup().ShortDateFormat, desk.clock.now()));
    ui.expect(platform::ui::ModalResult::OK);
    platform::ui::click(*w->Button1);
    // The page is checked before the count, so that a run which stopped on a question or an error
    // shows its transcript and not just a wrong number.
    EXPECT_EQ(w->ActivePage(), bo::kHistFinishingPage) << ui.transcript();
    EXPECT_EQ(invoices(), 0);
    platform::ui::click(*w->Button3);
    // Qt carries out deleteLater only when deferred deletions are processed, and no event loop
    // runs here. Sending them by hand lets the QPointer turn null, which proves that the window
    // was really released and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    form.reset();
}

// Two processes work on one feed file at the same time: this one appends lines by saving items,
// the till consumes them. The first item checks the simple path and the batch checks that nothing
// is lost, doubled or torn when the two overlap.
TEST(StoreDeskDemoStore, AnItemSavedInTheItemWindowReachesTerminalOnesFeedPass) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    // Each register applies its feed to its own copy of the tables.
    testsupport::make_demo_store_synchronise(store, reg::link_mode::DirectStock);
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    // Asks for one pass and waits for its end, so the till's tables are up to date when it
    // returns. An assertion failing in here leaves the lambda and not the test; the checks after
    // it then show the consequence.
    auto pass = [&] {
        ASSERT_TRUE(till.write_line("pass"));
        ASSERT_EQ(till.read_line(30000), "PASSED");
    };
    // Returns a value, so it has to use EXPECT where the pass helper uses ASSERT. A missing answer
    // becomes an empty text.
    auto price_at_till = [&](const std::string& code) {
        EXPECT_TRUE(till.write_line("price " + code));
        return till.read_line(30000).value_or("");
    };

    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    bo::TMenuInfo items;
    items.Kind = bo::kMenuCodePluMaintenance;
    auto* w = dynamic_cast<bo::TFrmPLUman*>(form->Dispatch(items));
    ASSERT_NE(w, nullptr) << ui.transcript();
    EXPECT_EQ(w->SignedInUser, &desk.session);
    // Takes the route of the window's own table, so its field and post handlers run as they do for
    // a typed item. Nothing is written until Post, which is also when the item goes into the feed.
    auto save = [&](const std::string& code, const std::string& desc, double price) {
        w->Table1->Append();
        w->Table1->FieldByName("CODE").SetAsString(code);
        w->Table1->FieldByName("DESC").SetAsString(desc);
        w->Table1->FieldByName("DEPT").SetAsInteger(1);
        w->Table1->FieldByName("PRICE").SetAsFloat(price);
        w->Table1->Post();
    };
    save("123", "APPLE", 2.49);
    // A save that raised a dialog of its own would be recorded as a Custom call, so this shows
    // that the four fields are enough for an item to be accepted.
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Custom).empty()) << ui.transcript();
    pass();
    EXPECT_EQ(price_at_till("123"), "PRICE 2.49");

    // 60 more while the passes run: every line applied once, whole.
    int passes_asked = 0;
    // Passes are requested after items 20, 40 and 60 without reading the answers, so the till
    // works on the feed while the next items are being written. Waiting for each answer here would
    // put the two in turn and take away the overlap.
    for (int k = 1; k <= 60; ++k) {
        save("B" + std::to_string(k), "BATCH " + std::to_string(k), k / 100.0);
        if (k % 20 == 0) {
            ASSERT_TRUE(till.write_line("pass"));
            ++passes_asked;
        }
    }
    // Three requests were sent, so three answers are due. Leaving one unread would make the next
    // call of pass() take an old answer for its own.
    for (int n = 0; n < passes_asked; ++n)
        ASSERT_EQ(till.read_line(30000), "PASSED");
    // Items saved after the last overlapping pass may still be in the feed, so up to five more
    // passes empty it. The limit keeps a feed that never empties from hanging the test; the check
    // below then fails instead.
    const std::string feed = shared::FeedFiles(store + "/term1", shared::kItemFeedExtension).feed;
    for (int n = 0; n < 5 && platform::fs::file_exists(feed) && !platform::fs::read_file(feed).empty(); ++n)
        pass();
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
    // The feed counts as used up when the file is gone and also when it is there but empty, as
    // both leave nothing to apply.
    EXPECT_TRUE(!platform::fs::file_exists(feed) || platform::fs::read_file(feed).empty());
    platform::data::Table own;
    // The result is read from terminal 1's own copy and not from the store's table, where the
    // items would be found even if the feed had carried none of them.
    own.SetDatabaseName(store + "/own1");
    own.SetTableName("PLU.DBF");
    own.Open();
    std::map<std::string, int> seen;
    int wrong = 0;
    for (own.First(); !own.Eof(); own.Next()) {
        const std::string code = platform::trim(own.FieldByName("CODE").AsString());
        // Passes over the demo's own items and the 123 saved earlier. What follows the B is turned
        // into a number, so "B17" gives 17; any other code starting with B would have to continue
        // with digits, because stoi throws otherwise.
        if (code.rfind("B", 0) != 0) continue;
        ++seen[code];
        const int k = std::stoi(code.substr(1));
        // Description and price are both worked out again from the number: B7 must carry "BATCH 7"
        // and 0.07. The prices are compared as text, so a tiny difference in the stored
        // floating-point value does not count as wrong.
        if (platform::trim(own.FieldByName("DESC").AsString()) != "BATCH " + std::to_string(k) ||
            platform::float_to_str(own.FieldByName("PRICE").AsFloat()) != platform::float_to_str(k / 100.0))
            ++wrong;
    }
    // The three checks work together: 60 different codes mean none is missing, a count of 1 each
    // means none was applied twice, and no wrong ones means no line was taken in half or mixed
    // with another.
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& e) { return e.second == 1; }));
    EXPECT_EQ(wrong, 0);
    w->Close();
    form.reset();
}

// The item window opened from the manager's menu (code 30) binds its controls to the fields
// the demo store's item table has, follows the pricing type and takes the main window as its
// scanner host.
TEST(StoreDeskDemoStore, TheItemWindowBindsTheFieldsOfTheDemoItemTable) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto* w = desk.OpenItemWindow();
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    EXPECT_EQ(w->LastOpeningStep(), 49) << desk.ui.transcript();
    // The window must hold this very main window and not a copy or null, since it is through this
    // pointer that it reaches its host.
    EXPECT_EQ(w->Shell, desk.form.get());
    EXPECT_EQ(w->DBComboBox2->DataField(), "SERIAL_");
    EXPECT_EQ(w->DBEditP1PLU_NUM[0]->DataField(), "PLU_NUM2");
    EXPECT_TRUE(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->NotesSheet)));
    // The window opens on the product list; the store grid has its columns.
    EXPECT_EQ(w->PageControl2->currentWidget(), w->TabSheet11);
    // Asserted first because the next line reads element 0, which an empty column list does not
    // have.
    ASSERT_FALSE(w->DBGrid1->Columns().empty());
    EXPECT_EQ(w->DBGrid1->Columns()[0].field_name, "STORE_");
    // The pricing panels follow the type list.
    w->DBComboBoxP1E21->SetItemIndex(2);
    // isHidden looks at the panel's own state. isVisible would also be false whenever a parent,
    // such as a tab page in the background, is not shown, and could not tell the two panels apart.
    EXPECT_FALSE(w->GroupBoxP2L2->isHidden());
    EXPECT_TRUE(w->GroupBoxP2L4->isHidden());
    // A new item's first code loses its leading zeros and shows its price in two decimals.
    w->Table1->Append();
    w->Table1->FieldByName("CODE").SetText("000777");
    // The expected text follows the store's setting: with leading zeros kept the code stays
    // "000777", otherwise it becomes "777". Hence the test holds for either configuration of the
    // demo.
    EXPECT_EQ(w->Table1->FieldByName("CODE").AsString(), w->LeadingZeros() ? "000777" : "777");
    w->Table1->FieldByName("PRICE").SetAsFloat(2.5);
    EXPECT_EQ(w->Table1->FieldByName("PRICE").DisplayText(), "2.50");
    // Drops the unfinished record, so no item 777 is stored and the window has no pending edit to
    // deal with when it closes.
    w->Table1->Cancel();
    w->Close();
    desk.form.reset();
}

// In the item window opened from the manager's menu a list cost and a discount give the
// actual cost, and a stepwise rate gives its step's price.
TEST(StoreDeskDemoStore, TheItemWindowDerivesCostsAndStepPrices) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto* w = desk.OpenItemWindow();
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    w->Table1->Append();
    w->Table1->FieldByName("CODE").SetAsString("9001");
    w->Table1->FieldByName("TYPE").SetAsInteger(3);
    // The type was set through the field and not by choosing it in the list, so the list's change
    // handler is called by hand to bring the panels in line with type 3.
    w->DBComboBoxP1E21Change();
    w->Table1->FieldByName("COST").SetAsFloat(8);
    // The expected 6 below holds for this definition of the actual cost. If the demo store is ever
    // given another one, the test stops here and does not report a wrong sum.
    ASSERT_EQ(w->ActualCostDefinition(), 0);
    w->Table1->FieldByName("DISC_PERC").SetAsFloat(25);
    // A discount of 25 percent on the list cost of 8 takes off 2 and leaves 6. The field is never
    // set by the test; it follows from COST and DISC_PERC, in whichever order a user fills them is
    // not covered here.
    EXPECT_DOUBLE_EQ(w->Table1->FieldByName("ACTUALCOST").AsFloat(), 6);
    ASSERT_FALSE(w->PanelCalcType->isHidden());
    w->ComboBoxTeiredType->SetItemIndex(2);
    // Typing 25 into one cell of the step fills the price beside it in two decimals. The expected
    // 10.00 equals the cost of 8 raised by a quarter, so the discounted cost of 6 is not its base.
    w->StringGridStep->SetCells(3, 1, "25");
    EXPECT_EQ(w->StringGridStep->Cells(2, 1), "10.00");
    w->Table1->Cancel();
    w->Close();
    desk.form.reset();
}

// The item window opened from the manager's menu takes the item language texts of the data
// directory and the tab headings of its options file.
TEST(StoreDeskDemoStore, TheItemWindowTakesItsLanguageTextsAndTabHeadings) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    // The texts sit at fixed offsets in a buffer of zeros, so the zero byte after each one ends
    // it: "Cod" fills bytes 31 to 33 and byte 34 closes it. The other positions stay empty, which
    // leaves just these two texts to be looked for.
    std::vector<std::uint8_t> texts(4637, 0);
    for (const auto& [offset, text] : {std::pair<std::size_t, std::string>{31, "Cod"}, {1011, "Forcer"}})
        std::copy(text.begin(), text.end(), texts.begin() + static_cast<std::ptrdiff_t>(offset));
    const std::string data = desk.setup.DataDir;
    // The file has to be written before the window is opened, as the window takes its texts while
    // opening. The directory and the extension come from the desk's setup, so the name fits
    // whichever language the demo store uses.
    testsupport::write_binary_file(data + "/I_PLUMAN." + desk.setup.Lang_Ext, texts);
    testsupport::write_text_file(data + "/i_plumn.ini", "[TabHeadings]\r\nTabCaption2=Prices\r\n");
    auto* w = desk.OpenItemWindow();
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    // The file holds "Cod" without a colon; the window adds it. A language text that carried its
    // own colon would not match the pattern expected here.
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text().toStdString(), "Cod:"); // the code edit's label
    EXPECT_EQ(w->findChild<QLabel*>("LabelP2L5")->text().toStdString(), "Forcer:");
    // The number in TabCaption2 is the tab's index counted from 0, so it names the third tab.
    EXPECT_EQ(w->PageControl1->tabText(2).toStdString(), "Prices");
    w->Close();
    desk.form.reset();
}

// In the item window opened from the manager's menu, "Options" hides a tab for good and a new
// item takes the defaults of the options file.
TEST(StoreDeskDemoStore, TheItemWindowsOptionsAndNewItemDefaults) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    const std::string data = desk.setup.DataDir;
    // Written before the window opens, so the options are there when it reads them. The "Options"
    // dialog later saves into this same file, and the default has to be usable after that as well.
    testsupport::write_text_file(data + "/i_plumn.ini", "[defaults]\r\nDESC2=Demo default\r\n");
    auto* w = desk.OpenItemWindow();
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    // Makes the later check meaningful: the tab must be visible now, or finding it hidden would
    // not be the dialog's doing.
    ASSERT_TRUE(w->PageControl1->isTabVisible(3));
    // The dialog is worked from inside this callback while the click on the button waits. The box
    // is looked up by name and tested for null before use, because an EXPECT does not stop the
    // lambda. The result is returned after OK was clicked, since that click sets it.
    desk.ui.expect_dialog([](QDialog& d) {
        auto* row = d.findChild<QCheckBox*>("chkbxTab3");
        EXPECT_NE(row, nullptr);
        if (row) row->setChecked(false);
        platform::ui::control<QPushButton>(d, "bbtnOk").click();
        return static_cast<platform::ui::Form&>(d).GetModalResult();
    });
    platform::ui::click(*w->Button8);
    EXPECT_FALSE(w->PageControl1->isTabVisible(3));
    // The open window and the file are both checked: the first shows the choice taking effect at
    // once, the second that it will hold the next time the window opens.
    EXPECT_NE(testsupport::read_whole_file(data + "/i_plumn.ini").find("TabVisible3=0"), std::string::npos);
    w->Table1->Append();
    EXPECT_EQ(w->Table1->FieldByName("DESC2").AsString(), "Demo default");
    w->Table1->Cancel();
    w->Close();
    desk.form.reset();
}


// Setup > Store opens the store configuration on the demo's store 1 (choosing it again brings
// the window forward), and what it saves is what another register's synchronisation reads.
TEST(StoreDeskDemoStore, TheManagerOpensTheStoreConfigurationAndTheRegisterReadsItsSave) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    platform::ui::ScriptedUi& ui = desk.ui;
    auto& form = desk.form;
    form->setGeometry(0, 0, 1024, 768);
    // The entries' actions are picked up after the menus have been built; the null check below
    // stops the test if an entry has none.
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Store" && menus.Entry(position).Kind == bo::kMenuCodeStore)
            entry = menus.Entry(position).MenuItem;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    // Triggering the action follows the user's way through the menu, unlike the direct Dispatch of
    // other tests. It returns no window, so the editor is then found through the active child
    // window.
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << ui.transcript();
    auto* editor = qobject_cast<bo::TStor_frm*>(sub->widget());
    ASSERT_NE(editor, nullptr) << ui.transcript();
    EXPECT_EQ(sub->windowTitle().toStdString(), "Store Configuration");
    ASSERT_NE(editor->Current(), nullptr);
    EXPECT_EQ(editor->Current()->StoreNumber, 1);
    EXPECT_EQ(editor->StoreNode()->GetCaption(), "Store 1");
    EXPECT_EQ(editor->StoreNode()->StoreDirectory, store + "/data");
    EXPECT_EQ(editor->edNextCustomerNum->Text(), "4");
    EXPECT_FALSE(editor->AnyChanged());
    const int windows = form->MdiArea().subWindowList().size();
    // Another child window is put in front first. Without that the editor would still be the
    // active one, and the second trigger could do nothing at all and pass.
    form->MdiArea().setActiveSubWindow(form->MdiArea().subWindowList().front());
    entry->trigger();
    EXPECT_EQ(form->MdiArea().subWindowList().size(), windows);
    EXPECT_EQ(form->MdiArea().activeSubWindow(), sub);

    // The link mode ("Support Network Off-Line Handling:" on the store page) and the feed batch
    // limit ("Real Time Update Batch Size:" beside it), saved, and read by terminal 1's
    // synchronisation in a process of its own.
    auto* link = editor->findChild<QComboBox*>("ComboBox7");
    ASSERT_NE(link, nullptr);
    // The combo's index is the number the register reads: choosing index 3 must come back as "LINK
    // 3", so reordering the list would change the meaning of stored settings.
    link->setCurrentIndex(3);
    auto* batch = editor->findChild<QLineEdit*>("Edit18");
    ASSERT_NE(batch, nullptr);
    batch->setText("25");
    editor->SaveTerminal();
    // Saving must also clear the change marks; were one left, the editor would still count as
    // having unsaved work when it is closed below.
    EXPECT_FALSE(editor->AnyChanged()) << ui.transcript();
    testsupport::ChildProcess till;
    // Started after the save, so the helper reads the settings fresh from the files and cannot
    // have kept older ones.
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    ASSERT_TRUE(till.write_line("settings"));
    EXPECT_EQ(till.read_line(30000), "LINK 3 BATCH 25");
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
    editor->Close();
    form.reset();
}

// Setup > Store, "Tax Tables" and "Tender Types": the demo store's taxes and tenders; a rate
// changed in the tax grid and saved is what a register's settings reader reads in a process of
// its own.
TEST(StoreDeskDemoStore, TheStoreTaxAndTenderPagesShowTheDemoStoreAndTheRegisterReadsARateSaved) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto& form = desk.form;
    form->setGeometry(0, 0, 1024, 768);
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Store" && menus.Entry(position).Kind == bo::kMenuCodeStore)
            entry = menus.Entry(position).MenuItem;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << desk.ui.transcript();
    auto* editor = qobject_cast<bo::TStor_frm*>(sub->widget());
    ASSERT_NE(editor, nullptr);
    // Chooses a page by its caption in the tree and returns the object name of the page then
    // shown. An unknown caption leaves the old page in place, so callers that compare the returned
    // name notice it.
    auto select = [&](const std::string& caption) {
        QTreeWidgetItem* root = editor->TreeView->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).toStdString() == caption) editor->TreeView->setCurrentItem(root->child(i));
        return editor->NotebookView->currentWidget()->objectName().toStdString();
    };
    ASSERT_EQ(select("Tax Tables"), "Page2");
    auto* taxes = editor->findChild<QTableWidget*>("DrawGrid1");
    ASSERT_NE(taxes, nullptr);
    // Row 0 is not a tax here: rows 1 and 2 are the first two taxes, with the name in column 0 and
    // the rate of tax code 1 in column 1.
    EXPECT_EQ(taxes->item(1, 0)->text().toStdString(), "GST");
    EXPECT_EQ(taxes->item(1, 1)->text().toStdString(), "5.000");
    EXPECT_EQ(taxes->item(2, 0)->text().toStdString(), "PST");
    EXPECT_EQ(taxes->item(2, 1)->text().toStdString(), "7.000");
    ASSERT_EQ(select("Tender Types"), "Page3");
    auto* tenders = editor->findChild<QTableWidget*>("StringGrid8");
    ASSERT_NE(tenders, nullptr);
    std::vector<std::string> names;
    // Looks at the first 12 rows and leaves out the blank ones, so the order of the tenders is
    // checked but not the rows they stand in.
    for (int r = 0; r < 12; ++r)
        if (!tenders->item(r, 1)->text().isEmpty()) names.push_back(tenders->item(r, 1)->text().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"CASH", "CHECK", "CARD", "VISA", "GIFT", "ACCT"}));

    // The PST rate of tax code 1, typed into its cell, then File > Save.
    select("Tax Tables");
    // Setting the cell's text makes the table announce a change, and the page answers within the
    // same call by rewriting it with three decimals. That is why "8.5" can be read back as "8.500"
    // on the next line.
    taxes->item(2, 1)->setText("8.5");
    EXPECT_EQ(taxes->item(2, 1)->text().toStdString(), "8.500");
    EXPECT_TRUE(editor->Changed(bo::StoreRecord::Store));
    editor->Mnu1Save1->trigger();
    EXPECT_FALSE(editor->AnyChanged()) << desk.ui.transcript();
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    // The request names the tax first and the tax code second, so "2 1" is the PST rate just
    // saved. The answer comes without padding, as 8.5 and not 8.500.
    ASSERT_TRUE(till.write_line("tax 2 1"));
    EXPECT_EQ(till.read_line(30000), "TAX 8.5");
    // The rate that was not touched is read as well: GST must still be 5, so the save did not
    // shift or overwrite its neighbour.
    ASSERT_TRUE(till.write_line("tax 1 1"));
    EXPECT_EQ(till.read_line(30000), "TAX 5");
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
    editor->Close();
    form.reset();
}

} // namespace
// Setup > Store, "Terminal Directory Maintenance" and "Security": the demo store's two terminal
// directories and its stored levels; the store page's batch size and stock relay, saved, are
// what terminal 1's synchronisation reads in a process of its own.
TEST(StoreDeskDemoStore, TheDirectoryAndSecurityPagesShowTheDemoStoreAndTheRegisterReadsTheRelaySaved) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto& form = desk.form;
    form->setGeometry(0, 0, 1024, 768);
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Store" && menus.Entry(position).Kind == bo::kMenuCodeStore)
            entry = menus.Entry(position).MenuItem;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << desk.ui.transcript();
    auto* editor = qobject_cast<bo::TStor_frm*>(sub->widget());
    ASSERT_NE(editor, nullptr);
    auto select = [&](const std::string& caption) {
        QTreeWidgetItem* root = editor->TreeView->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).toStdString() == caption) editor->TreeView->setCurrentItem(root->child(i));
        return editor->NotebookView->currentWidget()->objectName().toStdString();
    };
    ASSERT_EQ(select("Terminal Directory Maintenance"), "Page9");
    auto* dirs = editor->findChild<QTableWidget*>("StringGrid1");
    ASSERT_NE(dirs, nullptr);
    // Reads the same file as the editor through the shared settings reader, so the grid is
    // compared with what is stored and not with paths spelled out here, which change with each
    // temporary folder.
    const shared::TStoreTag demo(store + "/data", "storetag.dat");
    EXPECT_EQ(dirs->item(2, 0)->text().toStdString(), "POS 1");
    EXPECT_EQ(dirs->item(3, 0)->text().toStdString(), "POS 2");
    // Without this an empty directory on both sides would pass the comparisons below and prove
    // nothing.
    EXPECT_FALSE(demo.readTerminalDirs(1).empty());
    EXPECT_EQ(dirs->item(2, 1)->text().toStdString(), demo.readTerminalDirs(1));
    EXPECT_EQ(dirs->item(3, 1)->text().toStdString(), demo.readTerminalDirs(2));
    // The grid runs one row ahead of the terminal number: row 1 shows directory 0, row 2 directory
    // 1, and row 4 directory 3. Reading the row number as the terminal would be off by one.
    EXPECT_EQ(dirs->item(1, 1)->text().toStdString(), demo.readTerminalDirs(0));
    EXPECT_EQ(dirs->item(4, 1)->text().toStdString(), demo.readTerminalDirs(3));
    EXPECT_EQ(dirs->item(33, 1)->text().toStdString(), "");
    ASSERT_EQ(select("Security"), "Page11");
    auto* levels = editor->findChild<QTableWidget*>("StringGrid2");
    auto* more = editor->findChild<QTableWidget*>("StringGrid3");
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(levels->item(2, 0)->text().toStdString(), "Reports");
    EXPECT_EQ(levels->item(2, 1)->text().toStdString(), "3");
    EXPECT_EQ(levels->item(9, 1)->text().toStdString(), "5");
    EXPECT_EQ(levels->item(1, 1)->text().toStdString(), "0");
    EXPECT_EQ(more->item(10, 0)->text().toStdString(), "Store Configuration");
    EXPECT_EQ(more->item(10, 1)->text().toStdString(), "9");
    // Looking through the pages must not count as a change, although filling the grids sets many
    // cells. This also makes the change seen further down the result of the two edits alone.
    EXPECT_FALSE(editor->AnyChanged());

    // The store page's "Real Time Update Batch Size:" and "Broadcast On Hand Adjustments",
    // stored by "Misc Options Page 2", then File > Save.
    editor->TreeView->setCurrentItem(editor->TreeView->topLevelItem(0));
    auto* batch = editor->findChild<QLineEdit*>("Edit18");
    auto* relay = editor->findChild<QCheckBox*>("CheckBoxOHADJ");
    ASSERT_NE(batch, nullptr);
    ASSERT_NE(relay, nullptr);
    batch->setText("25");
    relay->setChecked(true);
    // The edits are checked to have marked the store record before saving, because a save that
    // finds nothing changed could leave the old values in the file.
    EXPECT_TRUE(editor->Changed(bo::StoreRecord::Store));
    editor->Mnu1Save1->trigger();
    EXPECT_FALSE(editor->AnyChanged()) << desk.ui.transcript();
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    ASSERT_TRUE(till.write_line("settings"));
    const std::string settings = till.read_line(30000).value_or("none");
    // Only the end of the answer is compared, as the link mode in front of it is not set by this
    // test. The 9 is the length of " BATCH 25" with its leading blank, and testing the size first
    // keeps the unsigned subtraction from wrapping round on a short answer.
    EXPECT_TRUE(settings.size() > 9 && settings.substr(settings.size() - 9) == " BATCH 25") << settings;
    ASSERT_TRUE(till.write_line("relay"));
    EXPECT_EQ(till.read_line(30000), "RELAY STOCK 1");
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
    editor->Close();
    form.reset();
}

// Setup > Store, the receivables, customer, head-office transfer, gift card and staff pages on
// the demo store: its custom field captions and receivables settings are shown; a caption typed
// on "Customer Options" and saved is in the demo's I_CUSMAN.ENG, where the register reads it.
TEST(StoreDeskDemoStore, TheCustomerOptionsPageSavesACustomCaptionIntoTheDemosCustomerTexts) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto& form = desk.form;
    form->setGeometry(0, 0, 1024, 768);
    desk.hooks.create_main_menu(*form);
    QAction* entry = nullptr;
    bo::TMenuUtil& menus = *form->MenuUtil();
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Caption == "Store" && menus.Entry(position).Kind == bo::kMenuCodeStore)
            entry = menus.Entry(position).MenuItem;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QMdiSubWindow* sub = form->MdiArea().activeSubWindow();
    ASSERT_NE(sub, nullptr) << desk.ui.transcript();
    auto* editor = qobject_cast<bo::TStor_frm*>(sub->widget());
    ASSERT_NE(editor, nullptr);
    QTreeWidgetItem* root = editor->TreeView->topLevelItem(0);
    std::vector<std::string> captions;
    for (int i = 0; i < root->childCount(); ++i)
        captions.push_back(root->child(i)->text(0).toStdString());
    // Each page is looked for on its own, so the tree may hold further pages in any order, and a
    // missing one is named in the failure.
    for (const char* page : {"Accounts Receivable Options", "Customer Options", "Transfer To Head Office", "Gift Cards",
                             "Staff Options"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), page), captions.end()) << page;
    auto select = [&](const std::string& caption) {
        // The tree's children are searched again on each call, so an unknown caption leaves the
        // current page and shows up in the name that is returned.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).toStdString() == caption) editor->TreeView->setCurrentItem(root->child(i));
        return editor->NotebookView->currentWidget()->objectName().toStdString();
    };
    ASSERT_EQ(select("Accounts Receivable Options"), "ACCPage");
    auto* batch = editor->findChild<QLineEdit*>("Edit3P14");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->text().toStdString(), "1");
    ASSERT_EQ(select("Customer Options"), "Page15");
    auto* first = editor->findChild<QLineEdit*>("EditCustom01");
    auto* second = editor->findChild<QLineEdit*>("EditCustom02");
    auto* printed = editor->findChild<QCheckBox*>("printCustomField1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(first->text().toStdString(), "Loyalty Card #");
    EXPECT_TRUE(printed->isChecked());
    EXPECT_FALSE(editor->AnyChanged());
    second->setText("Wedding Date");
    // The captions belong to a record of their own, apart from the store record, because they are
    // saved into the customer text file and not into the store's settings.
    EXPECT_TRUE(editor->Changed(bo::StoreRecord::CustomerTexts));
    editor->Mnu1Save1->trigger();
    EXPECT_FALSE(editor->AnyChanged()) << desk.ui.transcript();
    const std::string texts = testsupport::read_whole_file(store + "/data/I_CUSMAN.ENG");
    // All offsets read below lie under 1334, so this check keeps them inside the file's content.
    // It has to be an ASSERT, as going on with a short file would read past its end.
    ASSERT_GT(texts.size(), 1334u);
    // A string built from a pointer stops at the first zero byte, so this yields one text out of
    // the middle of the file. An exact match also shows that nothing of a longer, older caption
    // was left behind it.
    EXPECT_EQ(std::string(texts.c_str() + 1134), "Wedding Date");
    // The first caption starts 21 bytes before the second. Its 14 characters and their zero byte
    // fit in between, and reading it again shows that saving the second caption left the first
    // alone.
    EXPECT_EQ(std::string(texts.c_str() + 1113), "Loyalty Card #");
    EXPECT_EQ(texts[1323], 'Y');
    editor->Close();
    form.reset();
}

// Items > PLU Maintenance on the demo store: a new item of a department with a target margin
// of 40 and a current cost of 6.00 is priced 10.00 on the Summary page and saved so.
TEST(StoreDeskDemoStore, TheSummaryPagePricesANewItemFromItsDepartmentsTargetMargin) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_demo_store(store));
    {
        // The department is added before the desk starts, so the item window finds it when it
        // fills its list. The table is confined to this block and is gone by the time the program
        // opens its own.
        platform::data::Table dept;
        dept.SetDatabaseName(store + "/data");
        dept.SetTableName("DEPT");
        dept.Open();
        dept.Append();
        dept.FieldByName("CODE").SetAsInteger(12);
        dept.FieldByName("NAME").SetAsString("HARDWARE");
        // The target is a share of the selling price and not a mark-up on cost: 6 / (1 - 0.40)
        // gives 10, whereas 6 raised by 40 percent would be 8.40. The expected price below depends
        // on this difference.
        dept.FieldByName("TARGETGM").SetAsFloat(40);
        dept.Post();
    }
    ManagerDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.ui.transcript();
    auto* w = desk.OpenItemWindow();
    ASSERT_NE(w, nullptr) << desk.ui.transcript();
    ASSERT_NE(w->SheetVerdellGMPerc, nullptr);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->SummarySheet);
    w->Table1->Append();
    w->Table1->FieldByName("CODE").SetAsString("9012");
    w->Table1->FieldByName("DESC").SetAsString("Hammer");
    // The list shows code and name together, and this text has to match exactly. IndexOf gives a
    // negative number when it does not, which the next line catches before it is used as an index.
    const int hardware = w->SheetVerdellDept->IndexOf("12 - HARDWARE");
    ASSERT_GE(hardware, 0);
    w->SheetVerdellDept->setCurrentIndex(hardware);
    // Qt sends activated for a choice made by the user but not for setCurrentIndex, so the signal
    // is sent by hand to have the window take over the department.
    Q_EMIT w->SheetVerdellDept->activated(hardware);
    // The cost comes after the department, so the target margin is already known when the price is
    // worked out. The test never sets PRICE itself.
    w->Table1->FieldByName("ACTUALCOST").SetAsFloat(6);
    EXPECT_EQ(w->SheetVerdellGMPerc->Text(), "40.00");
    // The price is the result of a floating-point division, so it is compared with a small
    // tolerance, while the edit beside it is compared as text with two decimals.
    EXPECT_NEAR(w->Table1->FieldByName("PRICE").AsFloat(), 10, 1e-9);
    EXPECT_EQ(w->SheetVerdellSellingPrice->text().toStdString(), "10.00");
    w->Table1->Post();
    w->Close();
    // Destroying the program's window first means the item is looked up afterwards in what it left
    // on disk, with none of its tables still open.
    desk.form.reset();
    platform::data::Table items;
    items.SetDatabaseName(store + "/data");
    items.SetTableName("PLU");
    items.Open();
    // The checks inside the loop run only for a matching item. This flag makes the test fail when
    // code 9012 is not found at all, where the loop would otherwise end without a single
    // comparison.
    bool saved = false;
    for (items.First(); !items.Eof(); items.Next())
        if (platform::trim(items.FieldByName("CODE").AsString()) == "9012") {
            saved = true;
            EXPECT_EQ(items.FieldByName("DEPT").AsInteger(), 12);
            EXPECT_NEAR(items.FieldByName("PRICE").AsFloat(), 10, 1e-9);
            EXPECT_NEAR(items.FieldByName("ACTUALCOST").AsFloat(), 6, 1e-9);
        }
    EXPECT_TRUE(saved);
}

} // namespace shell_test
