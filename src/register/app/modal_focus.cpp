// The keyboard and the register's modal dialogs (see modal_focus.h).
#include "register/app/modal_focus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace reg {
namespace {

constexpr const char* kWatchName = "reg.modalKeyboardWatch";

// The step of the wait's event processing.
constexpr int kExposeStepMs = 10;

} // namespace

bool WaitUntilExposed(QWidget& window, int bound_ms) {
    if (!window.isVisible()) return true;
    QElapsedTimer clock;
    clock.start();
    auto exposed = [&window] {
        const QWindow* handle = window.windowHandle();
        return handle != nullptr && handle->isExposed();
    };
    while (!exposed() && clock.elapsed() < bound_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kExposeStepMs);
        if (!exposed()) QThread::msleep(1);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return exposed();
}

bool BlockedByModal(const QWindow& window, const QWindow& modal) {
    if (&window == &modal) return false;
    for (const QWindow* over = window.transientParent(); over; over = over->transientParent())
        if (over == &modal) return false;
    if (modal.modality() != Qt::WindowModal) return true;
    // A window-modal dialog blocks only the windows it stands over.
    for (const QWindow* under = modal.transientParent(); under; under = under->transientParent())
        if (under == &window) return true;
    return false;
}

void KeepKeyboardOnModalDialogs(QObject& owner) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || owner.findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly)) return;
    auto* watch = new QObject(&owner);
    watch->setObjectName(kWatchName);
    QObject::connect(application, &QGuiApplication::focusWindowChanged, watch, [](QWindow* focus) {
        QPointer<QWindow> modal = QGuiApplication::modalWindow();
        if (!focus || !modal || !modal->isVisible()) return;
        // Only a window of its own (not a pop-up or tool tip) that the dialog blocks.
        const Qt::WindowType type = focus->type();
        if (type != Qt::Window && type != Qt::Dialog) return;
        if (!BlockedByModal(*focus, *modal)) return;
        modal->requestActivate();
    });
}

} // namespace reg
