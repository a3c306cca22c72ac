// Every window-message number and special key code the suite's programs post, kept as Qt
// custom event types with the same numbers, and the event that carries a message's parameters.
#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace platform::ui {

// Qt delivers custom events with types from QEvent::User (1000) to QEvent::MaxUser (65535);
// a window-message number is its own event type, so it must lie in that range.
constexpr bool is_window_message_number(int number) {
    return number >= QEvent::User && number <= QEvent::MaxUser;
}

constexpr QEvent::Type window_message_type(int number) {
    return static_cast<QEvent::Type>(number);
}

// The base of the private message numbers.
constexpr int WM_USER = 1024;

// Messages are private to their receiver: the same number means different things to
// different windows, so each name says whose it is.

// --- The register's main form ---
// Posted once by the constructor: run the staged start-up.
constexpr int WM_REGISTER_START_UP = 1124;
// Handled by doing nothing.
constexpr int WM_REGISTER_UNUSED_1125 = 1125;
// Mark the mirrored panels changed for the second monitor.
constexpr int WM_REGISTER_MIRROR_CHANGED = 1126;
// A prompt field was shown: bring the application to the front.
constexpr int WM_REGISTER_BRING_TO_FRONT = 1127;
// Run the function a touch key stored, from the message loop.
constexpr int WM_REGISTER_TOUCH_FUNCTION = 1128;
// Enter the lines of the repeat order into the current sale.
constexpr int WM_REGISTER_REPEAT_ORDER = 1133;
// Becomes key VK_DEVICE (no device of the register posts it).
constexpr int WM_DEVICE_KEY = 1276;
// Cheque or magnetic card data is in the serial buffer: becomes key VK_CARD_DATA.
constexpr int WM_CARD_DATA = 1277;
// A scanned code is in the serial buffer: becomes key VK_SCANNER_DATA.
constexpr int WM_SCANNER_DATA = 1278;

// The key codes the main form's key handler receives for device data (the handler reads the
// data from the shared serial buffer).
constexpr int VK_DEVICE = 252;
constexpr int VK_CARD_DATA = 253;
constexpr int VK_SCANNER_DATA = 254;

// --- The register's card authorization form (posted to itself) ---
// Run the authorization sequence after the form is shown.
constexpr int WM_AUTHORIZATION_SEQUENCE = 1129;
// Apply the terminal's refund authorization number.
constexpr int WM_REFUND_AUTH_NUMBER = 1130;

// --- The register's synchronisation dialog (posted to itself) ---
// Run the posting pass once the message loop delivers it.
constexpr int WM_SYNC_POSTING_PASS = 1131;

// --- The back office ---
// To a running copy's login window; lParam: the asking copy's window.
constexpr int WM_SINGLE_INSTANCE_REQUEST = 1042;
// The running copy's answer; lParam: its login window. Also posted to wake a running
// store-close scheduler.
constexpr int WM_SINGLE_INSTANCE_ANSWER = 1035;
// An edit box got the focus; wParam: the edit box that now takes scanned codes.
constexpr int WM_SCAN_FOCUS_ENTERED = 1043;
// The edit box lost the focus: no edit box takes scanned codes any more.
constexpr int WM_SCAN_FOCUS_LEFT = 1044;
// From the scanner reader: wParam 1 = a code was read, 0 = the port failed and the reader stopped.
constexpr int WM_SCANNER_READ = 1046;

// --- The purchase-order window (posted to itself) ---
// Refresh the order details after a command.
constexpr int WM_ORDER_REFRESH = 1124;

// --- The task scheduler's window ---
// Input activity reported by the idle hook (also 1537 to 1540 and 1546 below).
constexpr int WM_SCHEDULER_IDLE_ACTIVITY = WM_USER;
constexpr int WM_SCHEDULER_IDLE_ACTIVITY_FIRST = 1537;
constexpr int WM_SCHEDULER_IDLE_ACTIVITY_LAST = 1540;
constexpr int WM_SCHEDULER_IDLE_ACTIVITY_EXTRA = 1546;
// Tray icon callback; lParam: the mouse message.
constexpr int WM_SCHEDULER_TRAY_CALLBACK = 1025;
// Another instance was started: refresh the tray icon.
constexpr int WM_SCHEDULER_ANOTHER_STARTED = 1026;
// Wait briefly while pumping, then start the shutdown helper.
constexpr int WM_SCHEDULER_HALT_PANEL = 1027;
// Run the shutdown/logoff special events.
constexpr int WM_SCHEDULER_SHUTDOWN_EVENTS = 1124;
// Run the logon events and the overdue after-logon sections.
constexpr int WM_SCHEDULER_LOGON = 1125;
// Close the scheduler's window.
constexpr int WM_SCHEDULER_CLOSE = 1126;
// An event was set to run now: rebuild and check the list.
constexpr int WM_SCHEDULER_EVENT_DUE_NOW = 4025;
// Sent by the scheduler to the event editor, a program outside the suite: come to the front,
// and reload the event list.
constexpr int WM_EDITOR_TO_FRONT = 2025;
constexpr int WM_EDITOR_RELOAD = 2026;

// Every message number above, for the range check below (and tests).
inline constexpr int kWindowMessageNumbers[] = {
    WM_REGISTER_START_UP,
    WM_REGISTER_UNUSED_1125,
    WM_REGISTER_MIRROR_CHANGED,
    WM_REGISTER_BRING_TO_FRONT,
    WM_REGISTER_TOUCH_FUNCTION,
    WM_REGISTER_REPEAT_ORDER,
    WM_DEVICE_KEY,
    WM_CARD_DATA,
    WM_SCANNER_DATA,
    WM_AUTHORIZATION_SEQUENCE,
    WM_REFUND_AUTH_NUMBER,
    WM_SYNC_POSTING_PASS,
    WM_SINGLE_INSTANCE_REQUEST,
    WM_SINGLE_INSTANCE_ANSWER,
    WM_SCAN_FOCUS_ENTERED,
    WM_SCAN_FOCUS_LEFT,
    WM_SCANNER_READ,
    WM_ORDER_REFRESH,
    WM_SCHEDULER_IDLE_ACTIVITY,
    WM_SCHEDULER_TRAY_CALLBACK,
    WM_SCHEDULER_ANOTHER_STARTED,
    WM_SCHEDULER_HALT_PANEL,
    WM_SCHEDULER_SHUTDOWN_EVENTS,
    WM_SCHEDULER_LOGON,
    WM_SCHEDULER_CLOSE,
    WM_SCHEDULER_IDLE_ACTIVITY_FIRST,
    WM_SCHEDULER_IDLE_ACTIVITY_LAST,
    WM_SCHEDULER_IDLE_ACTIVITY_EXTRA,
    WM_SCHEDULER_EVENT_DUE_NOW,
    WM_EDITOR_TO_FRONT,
    WM_EDITOR_RELOAD,
};

constexpr bool all_window_message_numbers_fit() {
    for (int number : kWindowMessageNumbers)
        if (!is_window_message_number(number)) return false;
    return true;
}
static_assert(all_window_message_numbers_fit(),
              "a window-message number lies outside Qt's custom event range");

// A posted window message: its number is the event type; wParam and lParam travel with it
// (a window handle travels as the receiving QObject's address).
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int number, qintptr wparam = 0, qintptr lparam = 0)
        : QEvent(window_message_type(number)), wparam_(wparam), lparam_(lparam) {}

    int number() const { return static_cast<int>(type()); }
    qintptr wparam() const { return wparam_; }
    qintptr lparam() const { return lparam_; }

private:
    qintptr wparam_;
    qintptr lparam_;
};

// The event as a window message, or nullptr when it is another kind of event.
const WindowMessageEvent* as_window_message(const QEvent* event);

// Posts message number to receiver's queue (delivered by the receiver thread's event loop).
// Returns false when receiver is null, as posting to no window does; a number outside Qt's
// custom range throws platform::Error naming it.
bool post_window_message(QObject* receiver, int number, qintptr wparam = 0, qintptr lparam = 0);

} // namespace platform::ui
