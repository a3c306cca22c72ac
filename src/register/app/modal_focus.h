// The keyboard and the register's modal dialogs. With no window manager on the display the
// register's windows take the keyboard as their programs ask for it, in the order the display
// server handles the requests: a main window that is mapped or activated after a modal dialog
// over it has taken the keyboard would take it back, and the toolkit drops every key sent to a
// window a modal dialog blocks. The start-up sign-in opens only once the main window is on the
// screen, and the keyboard goes back to the open modal dialog whenever a window it blocks is
// activated under it, so that keys typed ahead reach the dialog in order.
#pragma once

class QObject;
class QWidget;
class QWindow;

namespace reg {

// The bound on the wait for the main window to come on the screen.
constexpr int kExposeWaitMs = 3000;

// Waits until `window`, when shown, is exposed on the display (its mapping done), processing
// events meanwhile, for at most `bound_ms`, then processes what is pending once more. True
// when the window is exposed (or not shown, so there is nothing to wait for).
bool WaitUntilExposed(QWidget& window, int bound_ms = kExposeWaitMs);

// Whether the modal window `modal` blocks `window`: an application-modal one every other
// window but those that stand over it (a question it asks, a list it drops down), a
// window-modal one the windows it stands over.
bool BlockedByModal(const QWindow& window, const QWindow& modal);

// From now on, while a modal dialog is open, a window it blocks that takes the keyboard hands
// it back to the dialog at once (the watch lives as long as `owner`). Installing twice keeps
// one watch.
void KeepKeyboardOnModalDialogs(QObject& owner);

} // namespace reg
