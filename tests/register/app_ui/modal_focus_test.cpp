// The keyboard and the register's modal dialogs: which windows a modal dialog blocks, the wait
// for a window to come on the screen, and the keyboard handed back to an open modal dialog
// when a window it blocks is activated under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "register/app/modal_focus.h"

namespace {

// Runs events until `done` or about two seconds have passed.
template <class Done>
bool modal_focus_wait(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(ModalFocusTest, AModalWindowBlocksTheWindowsItDoesNotStandUnder) {
    // main <- dialog <- question over the dialog; other stands alone.
    QWindow main, dialog, question, other;
    dialog.setTransientParent(&main);
    question.setTransientParent(&dialog);
    struct Case {
        const char* what;
        Qt::WindowModality modality;
        const QWindow* window;
        bool blocked;
    };
    const Case cases[] = {
        {"the application-modal dialog itself", Qt::ApplicationModal, &dialog, false},
        {"the window under an application-modal dialog", Qt::ApplicationModal, &main, true},
        {"a window apart from an application-modal dialog", Qt::ApplicationModal, &other, true},
        {"a question over an application-modal dialog", Qt::ApplicationModal, &question, false},
        {"the window-modal dialog itself", Qt::WindowModal, &dialog, false},
        {"the window under a window-modal dialog", Qt::WindowModal, &main, true},
        {"a window apart from a window-modal dialog", Qt::WindowModal, &other, false},
        {"a question over a window-modal dialog", Qt::WindowModal, &question, false},
    };
    for (const Case& c : cases) {
        dialog.setModality(c.modality);
        EXPECT_EQ(reg::BlockedByModal(*c.window, dialog), c.blocked) << c.what;
    }
}

TEST(ModalFocusTest, TheWaitForTheScreenEndsOnceTheWindowIsExposedOrAtOnceWhenItIsHidden) {
    QWidget hidden;
    EXPECT_TRUE(reg::WaitUntilExposed(hidden, 2000)) << "a hidden window has nothing to wait for";

    QWidget shown;
    shown.setGeometry(0, 0, 300, 200);
    shown.show();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(reg::WaitUntilExposed(shown, 2000));
    ASSERT_NE(shown.windowHandle(), nullptr);
    EXPECT_TRUE(shown.windowHandle()->isExposed());
    EXPECT_LT(clock.elapsed(), 2000) << "the wait ends when the window is exposed, not at its bound";
}

TEST(ModalFocusTest, AWindowActivatedUnderAnOpenModalDialogHandsTheKeyboardBackToIt) {
    QWidget owner;
    reg::KeepKeyboardOnModalDialogs(owner);
    reg::KeepKeyboardOnModalDialogs(owner);
    EXPECT_EQ(owner.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 1) << "one watch";

    QWidget main;
    main.setGeometry(0, 0, 600, 400);
    QLineEdit behind(&main);
    main.show();
    ASSERT_TRUE(reg::WaitUntilExposed(main, 2000));

    // The main window is activated while the modal dialog is open, as the display does when
    // it maps the main window late: the keyboard comes to it, then goes back to the dialog.
    QDialog dialog(&main);
    QLineEdit edit(&dialog);
    std::vector<QWindow*> focus_moves;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &dialog,
                     [&](QWindow* focus) { focus_moves.push_back(focus); });
    QTimer::singleShot(0, &dialog, [&] {
        if (!modal_focus_wait([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); })) {
            ADD_FAILURE() << "the modal dialog did not take the keyboard";
            dialog.reject();
            return;
        }
        focus_moves.clear();
        main.windowHandle()->requestActivate();
        modal_focus_wait([&] { return focus_moves.size() >= 2; });
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(focus_moves, (std::vector<QWindow*>{main.windowHandle(), dialog.windowHandle()}))
        << "the keyboard went back to the modal dialog";

    // With no modal dialog open the main window keeps the keyboard it is given.
    main.windowHandle()->requestActivate();
    EXPECT_TRUE(modal_focus_wait([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), main.windowHandle());
}

} // namespace
