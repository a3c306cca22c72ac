// Parts the register's look-up dialogs share (the customer look-up and the inventory and price
// check): the typing timer that searches a moment after the last change of the entry text, the
// entry box's paging and arrow keys passed on to the grid, and the touch-key handler.
#pragma once

#include <functional>

#include "platform/ui/keys.h"

class QObject;
class QTimer;
class QWidget;

namespace platform::ui {
struct KeypadLatches;
}

namespace reg {

// How long after the last change of the entry text a look-up searches.
inline constexpr int kLookupSearchDelayMs = 700;

// A one-shot timer owned by the dialog (parented to it); Restart stops and starts it, so only
// the last of a burst of changes runs `expired`.
class LookupTypingTimer {
public:
    LookupTypingTimer(QObject& owner, std::function<void()> expired, int delay_ms = kLookupSearchDelayMs);
    void Restart();
    void Stop();
    bool Active() const;
    int Interval() const;

private:
    QTimer* timer_;
};

// The entry box's key handler step: Page Up, Page Down, Up and Down go to the grid and not to
// the entry box (key becomes 0). Answers whether the key went to the grid.
bool ForwardGridKey(int& key, platform::ui::ShiftState shift, QWidget& grid);

// A touch key of the dialog's keypad (its tag): nothing unless the keypad panel is shown;
// the entry box gets the focus (a failure to focus is ignored) and receives the key with the
// modifiers it asks for and the dialog's sticky ones. Answers whether a key stroke was sent.
bool LookupTouchKey(const QWidget* keypad_panel, int tag, platform::ui::KeypadLatches& latches, QWidget& entry);

} // namespace reg
