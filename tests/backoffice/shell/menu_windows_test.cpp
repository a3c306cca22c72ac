// Every window the demo manager's menus open, on an office screen of 1024 x 768: chosen
// through the menu items storedesk builds (and so through its dispatcher), each window opens
// inside the main window as an MDI child, fits it, shows its buttons and edit boxes whole and
// has a control beside each label, on every page of its tabs. The entries walked and those
// skipped are printed.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

#include <iostream>
#include <set>

#include "backoffice/config/tree_node.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/menu_dispatcher.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "demo_store.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"
#include "window_fit.h"

namespace shell_test {
namespace {

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The menu path of an entry: its captions from the top menu down, joined by " > ".
std::string menu_path(bo::TMenuUtil& menus, const bo::TMenuInfo& entry) {
    std::string path = entry.Caption;
    for (std::string key = entry.Key.substr(0, entry.Key.rfind('|')); key.find('|') != std::string::npos;
         key = key.substr(0, key.rfind('|')))
        path = menus.Entry(menus.Find(key)).Caption + " > " + path;
    return path;
}

// The faults of an open window: not inside the main window's MDI area, or a control a user
// could not use, on the page shown and on every page of its tab controls.
std::vector<std::string> faults_of(QMdiArea& area, QMdiSubWindow& sub, QWidget& form) {
    std::vector<std::string> faults;
    const QRect frame = sub.geometry();
    const QRect room = area.viewport()->rect();
    if (!room.contains(frame))
        faults.push_back("the window (" + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                         " at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
                         ") does not fit the main window's area of " + std::to_string(room.width()) + "x" +
                         std::to_string(room.height()));
    // The part of the form that lies inside the area, in the form's coordinates.
    const QRect visible(form.mapFrom(area.viewport(), room.topLeft()), room.size());
    auto add = [&](const std::string& where) {
        for (const std::string& fault : testsupport::window_layout_faults(form, visible))
            faults.push_back(where + fault);
    };
    add("");
    for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown || !tabs->isTabVisible(page) || !tabs->isTabEnabled(page)) continue;
            tabs->setCurrentIndex(page);
            settle();
            add("page \"" + tabs->tabText(page).toStdString() + "\": ");
        }
        tabs->setCurrentIndex(shown);
        settle();
    }
    return faults;
}

// Store Close makes the store's start directory current; the tests after this one run from
// where the test program started.
struct KeepCurrentDirectory {
    KeepCurrentDirectory() : path(QDir::currentPath()) {}
    ~KeepCurrentDirectory() { QDir::setCurrent(path); }
    QString path;
};

TEST(StoreDeskMenuWindows, EveryWindowOfTheManagersMenusOpensInsideAnOfficeScreen) {
    const KeepCurrentDirectory keep;
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    const demostore::BuildResult built = demostore::build_demo_store(store, {});
    ASSERT_TRUE(built.ok) << built.message;

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    ASSERT_TRUE(form->FormCreate()) << ui.transcript();
    // Settings pages without a form of their own report to the main window.
    EXPECT_EQ(bo::TTreeNodeData::ApplicationMainForm(), form.get());
    form->setGeometry(0, 0, 1024, 768);
    form->Show();
    hooks.create_main_menu(*form);
    settle();
    QMdiArea& area = form->MdiArea();
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* main_menu = area.subWindowList().front();

    bo::TMenuUtil& menus = *form->MenuUtil();
    std::vector<std::string> walked, skipped, failed;
    for (int position = 0; position < menus.Count(); ++position) {
        const bo::TMenuInfo entry = menus.Entry(position);
        if (!entry.MenuItem || !bo::SecuredMenuKind(entry.Kind) || entry.Kind == bo::kMenuKindSubMenu) continue;
        const std::string name = menu_path(menus, entry) + " (code " + std::to_string(entry.Kind) + ")";
        switch (entry.Kind) {
        case bo::kMenuKindExe:
            skipped.push_back(name + ": starts the companion program " + entry.Path);
            continue;
        case bo::kMenuCodeExit:
            skipped.push_back(name + ": logs off");
            continue;
        case bo::kMenuCodeManual:
            skipped.push_back(name + ": opens the manual");
            continue;
        case bo::kMenuCodeCascade:
        case bo::kMenuCodeTile:
        case bo::kMenuCodeArrangeIcons:
        case bo::kMenuCodeNothing:
            skipped.push_back(name + ": arranges the windows");
            continue;
        default:
            break;
        }
        if (!entry.MenuItem->isEnabled()) {
            // A code no window of this program answers.
            skipped.push_back(name + ": disabled, no window answers its code");
            continue;
        }
        const QWidgetList tops = QApplication::topLevelWidgets();
        const std::set<QWidget*> before_tops(tops.begin(), tops.end());
        const QList<QMdiSubWindow*> before = area.subWindowList();
        const std::size_t messages = ui.calls().size();
        entry.MenuItem->trigger();
        settle();
        QMdiSubWindow* opened = nullptr;
        for (QMdiSubWindow* sub : area.subWindowList())
            if (!before.contains(sub) && sub->isVisible()) opened = sub;
        QWidget* plain = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before_tops.count(top) && top->isVisible() && qobject_cast<platform::ui::Form*>(top)) plain = top;
        if (!opened && !plain) {
            if (ui.calls().size() > messages)
                skipped.push_back(name + ": only shows the message \"" + ui.calls().back().text + "\"");
            else
                failed.push_back(name + ": opened no window");
            continue;
        }
        if (!opened) {
            failed.push_back(name + ": " + plain->metaObject()->className() +
                             " opens as a window of its own, not inside the main window");
            delete plain;
            continue;
        }
        QWidget* window = opened->widget();
        walked.push_back(name + ": " + window->metaObject()->className() + " \"" +
                         opened->windowTitle().toStdString() + "\" " + std::to_string(opened->width()) + "x" +
                         std::to_string(opened->height()));
        if (area.activeSubWindow() != opened ||
            area.subWindowList(QMdiArea::StackingOrder).last() != opened)
            failed.push_back(name + ": opens behind another window");
        // The main menu window stays maximised behind it.
        if (!main_menu->isVisible() || !main_menu->isMaximized())
            failed.push_back(name + ": the main menu window is no longer maximised");
        for (const std::string& fault : faults_of(area, *opened, *window))
            failed.push_back(name + ": " + fault);
        // The window's own close (its X) closes it for good; nothing is left minimised.
        QPointer<QMdiSubWindow> sub = opened;
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        if (sub && sub->isVisible()) {
            failed.push_back(name + (sub->isMinimized() ? ": closing it minimises it" : ": it does not close"));
            delete sub.data();
        }
        delete sub.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    std::cout << "Entries walked:\n";
    for (const std::string& line : walked)
        std::cout << "  " << line << "\n";
    std::cout << "Entries skipped:\n";
    for (const std::string& line : skipped)
        std::cout << "  " << line << "\n";
    std::cout << std::flush;
    EXPECT_EQ(walked.size(), 34u);
    // Exit and the six companions (their own real-window test starts them).
    EXPECT_EQ(skipped.size(), 7u);
    std::string faults;
    for (const std::string& line : failed)
        faults += "  " + line + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " faults:\n" << faults;
    EXPECT_TRUE(area.subWindowList().contains(main_menu));
    form.reset();
    EXPECT_EQ(bo::TTreeNodeData::ApplicationMainForm(), nullptr);
}

} // namespace
} // namespace shell_test
