// A window of the main window's MDI area stays the one in front through its own work: after a
// message box (pressed as a user would) and after being disabled for a run, it is in front
// again with the focus on the control that had it, not left behind another child.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/desktop_ui.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"

namespace platform::ui {
namespace {

class Window : public Form {
public:
    explicit Window(const char* name) : Form(nullptr, name) {
        auto* layout = new QVBoxLayout(this);
        First = new QLineEdit(this);
        Second = new QLineEdit(this);
        layout->addWidget(First);
        layout->addWidget(Second);
        resize(300, 200);
    }
    QLineEdit* First;
    QLineEdit* Second;
};

class WindowReturnTest : public ::testing::Test {
protected:
    WindowReturnTest() : desktop(&main), scoped(desktop) {
        main.setCentralWidget(area);
        main.resize(1024, 768);
        main.show();
        add_mdi_child(*area, *menu);
        menu->MdiWindow()->showMaximized();
        add_mdi_child(*area, *work);
        QApplication::setActiveWindow(&main);
        work->Second->setFocus();
        QCoreApplication::processEvents();
    }
    // Presses the button of the message box in front, as soon as it shows; before that runs
    // meanwhile (what else happens while the box is up).
    void press_box_button_when_shown(QMessageBox::StandardButton which, std::function<void()> before) {
        QTimer::singleShot(0, [which, before] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (before) before();
            click(*box->button(which));
        });
    }
    bool work_in_front() const { return area->activeSubWindow() == work->MdiWindow(); }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    DesktopUi desktop;
    ScopedUi scoped;
    QPointer<Window> menu = new Window("Menu");
    QPointer<Window> work = new Window("Work");
};

TEST_F(WindowReturnTest, AfterAMessageBoxTheWindowIsInFrontWithItsFocus) {
    ASSERT_TRUE(work_in_front());
    // While the box is up the main menu window comes forward, as it does when it takes the
    // focus the box gives back.
    press_box_button_when_shown(QMessageBox::Ok, [this] { area->setActiveSubWindow(menu->MdiWindow()); });
    ui().show_message("3 of 3 items changed.");
    EXPECT_TRUE(work_in_front());
    EXPECT_EQ(work->focusWidget(), work->Second);
}

TEST_F(WindowReturnTest, ARunWithTheWindowDisabledLeavesItInFrontWithItsFocus) {
    ASSERT_TRUE(work_in_front());
    // Disabled (its focus goes), it stays in front, through its message too.
    work->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(work_in_front());
    press_box_button_when_shown(QMessageBox::Ok, nullptr);
    ui().show_message("Done.");
    EXPECT_TRUE(work_in_front());
    // Another window came forward meanwhile and took the focus: enabled, it is back in front.
    area->setActiveSubWindow(menu->MdiWindow());
    work->setEnabled(true);
    EXPECT_TRUE(work_in_front());
    EXPECT_EQ(main.focusWidget(), work->Second);
    // A window behind, disabled and enabled again, stays behind.
    menu->setEnabled(false);
    menu->setEnabled(true);
    EXPECT_TRUE(work_in_front());
    EXPECT_EQ(main.focusWidget(), work->Second);
}

} // namespace
} // namespace platform::ui
