// The electronic journal viewer end to end on the demo store: the viewer lists the journal
// files of the store's combined poll directory. The demo store's own past day is listed and
// shown from the Setup menu, in a window that fits a 1024 x 768 screen; and the real register
// rings a cash sale on terminal 1 and writes its journal, which is put into the poll
// directory under its daily name, as the end-of-day program does.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/daily/journal_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

const platform::TDateTime kJournalDay = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

std::string find_journal(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        if (upper == "JOURNAL.DAT") return entry.path().string();
    }
    return {};
}

QAction* journal_menu_action(const QList<QAction*>& actions, const std::string& caption) {
    for (QAction* action : actions)
        if (action->text().toStdString() == caption) return action;
    return nullptr;
}

bo::TJrnl_frm* open_journal_viewer(bo::TForm1& main) {
    for (QMdiSubWindow* sub : main.MdiArea().subWindowList())
        if (auto* viewer = qobject_cast<bo::TJrnl_frm*>(sub->widget())) return viewer;
    return nullptr;
}

// A control's rectangle in the coordinates of `top`.
QRect journal_rect_in(const QWidget* control, const QWidget* top) {
    return QRect(control->mapTo(top, QPoint(0, 0)), control->size());
}

// The demo store built by the builder on a fixed day, and storedesk on it with the demo
// manager signed in and the Main Menu window open, on a 1024 x 768 screen.
class JournalDemoDesk : public ::testing::Test {
protected:
    void SetUp() override {
        demostore::BuildOptions options;
        options.clock = &clock;
        options.minimum_hash_limits = true;
        ASSERT_TRUE(demostore::build_demo_store(store, options).ok);
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        const demostore::DemoUser& manager = demostore::demo_users()[0];
        script.expect_dialog([&manager](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            login.Edit1->setText(QString::number(manager.number));
            login.Edit2->setText(QString::fromStdString(manager.password));
            login.Button1Click();
            return login.GetModalResult();
        });
        main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
        main->Passwords.limits = shared::PasswordHashLimits::minimum();
        ASSERT_TRUE(main->FormCreate()) << script.transcript();
        hooks.create_main_menu(*main);
        main->setGeometry(0, 0, 1024, 768);
        main->show();
        QApplication::processEvents();
        window = qobject_cast<bo::TMDIChildCountForm*>(main->MdiArea().subWindowList().front()->widget());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { main.reset(); }

    // "Electronic Journal" of the Setup menu, chosen; the viewer it opened.
    bo::TJrnl_frm* choose_journal() {
        QAction* setup_menu = journal_menu_action(window->MainMenu1->actions(), "Setup");
        if (!setup_menu || !setup_menu->menu()) return nullptr;
        QAction* item = journal_menu_action(setup_menu->menu()->actions(), "Electronic Journal");
        if (!item || !item->isEnabled()) return nullptr;
        item->trigger();
        bo::TJrnl_frm* viewer = open_journal_viewer(*main);
        if (viewer) viewer->Activation_timerTimer();
        QApplication::processEvents();
        return viewer;
    }

    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    platform::FixedClock clock{kJournalDay};
    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> main;
    bo::TMDIChildCountForm* window = nullptr;
};

// The viewer reads the combined poll directory of the store record, where the demo store
// keeps yesterday's journal: the file is listed and shown, its sales and refund bookmarked.
TEST_F(JournalDemoDesk, TheDemoStoresPastDayIsListedAndShown) {
    bo::TJrnl_frm* viewer = choose_journal();
    ASSERT_NE(viewer, nullptr) << script.transcript();
    EXPECT_TRUE(platform::same_text(viewer->Edit1->Text(), store + "/" + demostore::kPollFolderName))
        << viewer->Edit1->Text();
    ASSERT_EQ(viewer->TreeView->topLevelItemCount(), 1);
    const std::string caption = viewer->TreeView->topLevelItem(0)->text(0).toStdString();
    EXPECT_EQ(caption.rfind("Jun 14 26   ", 0), 0u) << caption;
    EXPECT_EQ(viewer->Panel6->Caption(), caption);
    EXPECT_EQ(viewer->ShownStore(), demostore::kStoreNumber);
    EXPECT_TRUE(viewer->DrawGrid1->isVisible());
    const bo::journal::JournalView& view = viewer->View();
    EXPECT_FALSE(view.plain);
    EXPECT_EQ(viewer->DrawGrid1->rowCount(), static_cast<int>(view.lines.size()));
    // Three transactions: invoices 1001 and 1002 of terminal 1, the refund 1003 of terminal 2.
    std::vector<std::string> headers;
    for (int row : view.transactions) {
        const bo::journal::JournalLine& line = view.lines.at(static_cast<std::size_t>(row));
        EXPECT_EQ(line.cls, bo::journal::LineClass::Header) << line.text;
        headers.push_back(line.text);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Jun 14/2026  10:11:00  #1001  1", "Jun 14/2026  10:12:00  #1002  1",
                                                 "Jun 14/2026  10:13:00  #1003  2"}));
    // The refund's negative lines are the exceptions.
    ASSERT_FALSE(view.exceptions.empty());
    for (int row : view.exceptions) {
        EXPECT_GT(row, view.transactions.back());
        EXPECT_NE(view.lines.at(static_cast<std::size_t>(row)).text.find(" -4"), std::string::npos);
    }
    // Next transaction from the top: the first sale, then the second.
    viewer->BitBtn4Click();
    EXPECT_EQ(viewer->CurrentRow(), view.transactions[0]);
    viewer->BitBtn4Click();
    EXPECT_EQ(viewer->CurrentRow(), view.transactions[1]);
    viewer->Close();
}

// Maximised in the main window on a 1024 x 768 screen, every button, the find box and the
// file list of the viewer lie inside it without covering one another; each group's buttons
// lie inside their group, and the options panel's label stands beside its box.
TEST_F(JournalDemoDesk, TheViewerFits1024By768WithEveryButtonVisible) {
    bo::TJrnl_frm* viewer = choose_journal();
    ASSERT_NE(viewer, nullptr) << script.transcript();
    ASSERT_TRUE(viewer->MdiWindow()->isMaximized());
    // What the main window shows of its children: the MDI area's viewport, on the screen.
    const QRect area = journal_rect_in(main->MdiArea().viewport(), main.get());
    ASSERT_TRUE(QRect(0, 0, 1024, 768).contains(area));
    const QRect inside = area & journal_rect_in(viewer, main.get());
    struct Control {
        const char* name;
        QWidget* widget;
    };
    const std::vector<Control> controls = {
        {"Copy", viewer->CopyButton},      {"Print", viewer->PrintButton},   {"Options", viewer->ToolButton5},
        {"Summary Prev", viewer->BitBtn1}, {"Summary Next", viewer->BitBtn2}, {"Transactions Prev", viewer->BitBtn3},
        {"Transactions Next", viewer->BitBtn4}, {"Exceptions Prev", viewer->BitBtn5},
        {"Exceptions Next", viewer->BitBtn6},   {"Find box", viewer->ComboBox1},
        {"Find Next", viewer->BitBtn8},         {"file list", viewer->TreeView},
        {"journal grid", viewer->DrawGrid1}};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.widget->isVisible());
        const QRect r = journal_rect_in(c.widget, main.get());
        EXPECT_TRUE(inside.contains(r)) << "at " << r.x() << "," << r.y() << " size " << r.width() << "x"
                                        << r.height() << " in " << inside.width() << "x" << inside.height();
        // A button shows its whole caption; the find box has room to type in.
        if (auto* button = qobject_cast<QAbstractButton*>(c.widget))
            EXPECT_GE(r.width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
        else
            EXPECT_GE(r.width(), 100);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(journal_rect_in(controls[j].widget, main.get()))) << "covers " << controls[j].name;
    }
    for (QGroupBox* group : {viewer->GroupBox1, viewer->GroupBox2, viewer->GroupBox3, viewer->GroupBox4}) {
        SCOPED_TRACE(group->title().toStdString());
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible()) {
                EXPECT_TRUE(group->rect().contains(child->geometry()));
            }
        EXPECT_GE(group->width(), group->fontMetrics().horizontalAdvance(group->title()));
    }

    // The options panel: "Source Directory:" on the row of its box, to its left.
    viewer->ToolButton5Click();
    QApplication::processEvents();
    ASSERT_TRUE(viewer->Edit1->isVisible());
    const QRect label = journal_rect_in(viewer->Label1, main.get());
    const QRect edit = journal_rect_in(viewer->Edit1, main.get());
    EXPECT_LT(label.right(), edit.left());
    EXPECT_LT(label.top(), edit.bottom());
    EXPECT_GT(label.bottom(), edit.top());
    for (QWidget* control : {static_cast<QWidget*>(viewer->Label1), static_cast<QWidget*>(viewer->Edit1),
                             static_cast<QWidget*>(viewer->RadioGroup1), static_cast<QWidget*>(viewer->Button1)})
        EXPECT_TRUE(inside.contains(journal_rect_in(control, main.get()))) << control->objectName().toStdString();
    viewer->Close();
}

TEST(JournalDemoStore, TheManagerReadsTheRegistersJournalFromTheMenu) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    testsupport::DemoTill demo(store, kJournalDay);
    demo.program_hosts = true;
    demo.open(1, true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    demo.expect_sign_in(cashier.number, cashier.password);
    reg::TForm1& till = demo.form();
    till.selectOperation = nullptr;
    till.Timer1Timer();
    demo.key("1001");
    demo.key("20.00", 10);
    demo.close();
    const std::string written = find_journal(demo.term(1));
    ASSERT_FALSE(written.empty()) << "the register wrote no journal in " << demo.term(1);
    const std::string poll = store + "/" + demostore::kPollFolderName;
    std::filesystem::copy_file(written, poll + "/J260615.001");

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::FixedClock clock(kJournalDay + platform::encode_time(1, 0, 0));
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
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, bo::StoreDeskHooks());
    main->Passwords.limits = shared::PasswordHashLimits::minimum();
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Electronic Journal") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kJournalMenuCode));
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kJournalLogMenuCode));
    auto* viewer = dynamic_cast<bo::TJrnl_frm*>(main->Dispatch(*entry));
    ASSERT_NE(viewer, nullptr) << script.transcript();
    EXPECT_TRUE(viewer->MdiWindow()->isMaximized());
    EXPECT_EQ(viewer->FileMask, "J*.*");
    // The one-window rule: the menu brings the open viewer forward.
    EXPECT_EQ(main->Dispatch(*entry), nullptr);

    viewer->Activation_timerTimer();
    // The day's file, newest first, before the demo store's own past day.
    ASSERT_EQ(viewer->TreeView->topLevelItemCount(), 2) << viewer->Edit1->Text();
    EXPECT_EQ(viewer->TreeView->topLevelItem(0)->text(0).toStdString().rfind("Jun 15 26   ", 0), 0u);
    EXPECT_EQ(viewer->TreeView->topLevelItem(1)->text(0).toStdString().rfind("Jun 14 26   ", 0), 0u);
    const bo::journal::JournalView& view = viewer->View();
    ASSERT_FALSE(view.lines.empty());
    EXPECT_FALSE(view.plain);
    EXPECT_EQ(viewer->ShownStore(), 1);
    bool cash_shown = false;
    for (const bo::journal::JournalLine& line : view.lines)
        if (line.text.find("20.00") != std::string::npos) cash_shown = true;
    EXPECT_TRUE(cash_shown);
    ASSERT_EQ(view.transactions.size(), 1u);
    EXPECT_EQ(view.lines[static_cast<std::size_t>(view.transactions[0])].cls, bo::journal::LineClass::Header);
    viewer->Close();
    main.reset();
}

} // namespace
} // namespace shell_test
