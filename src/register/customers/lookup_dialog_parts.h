// Parts the register's look-up dialogs share (the customer look-up and the inventory and price
// check): the typing timer that searches a moment after the last change of the entry text, the
// entry box's paging and arrow keys passed on to the grid, the touch-key handler, the frame's
// layout and fit to the main form, the touch keypad under the buttons, and the search run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/keys.h"

class QObject;
class QTimer;
class QWidget;

namespace platform::data {
class DataSet;
}
namespace platform::ui {
class DBGrid;
class Edit;
class Form;
class Panel;
struct KeypadLatches;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class TBP_DataSet;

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

// The widgets a look-up dialog lays out alike: the search panel at the top holding the caption
// and the entry box, the grid, the button panel (the touch keypad, when shown, in its lower
// part) and the status bar.
struct LookupFrame {
    platform::ui::Form& form;
    QWidget& search_panel;
    QWidget& caption;
    QWidget& entry;
    QWidget& grid;
    QWidget& button_panel;
    QWidget& keypad;
    QWidget& status_bar;
};

// Lays out the frame for the form's size and font, all but the entry box and the buttons: the
// search panel one line high, the grid filling the room above the button panel, the button
// panel 41 pixels and the shown keypad's height above the status bar. Answers the line height,
// for the entry box.
int LayOutLookupFrame(const LookupFrame& frame);

// Takes the main form's colour and font, sizes the caption for 20 characters with the entry box
// 4 pixels after it, and spans the main form's width less 10 pixels each side. The dialog lays
// itself out again after this.
void FitLookupToMainForm(RegisterContext& context, const LookupFrame& frame);

// On a register with a touch panel: builds the dialog's keypad from the touch layout section;
// when it has keys the dialog grows by the keypad's height, the keypad is shown as wide as the
// button panel and `refit` runs; with none the keypad stays hidden.
void AddLookupTouchKeypad(RegisterContext& context, platform::ui::Form& form, platform::ui::Panel& keypad,
                          const QWidget& button_panel, std::string_view section,
                          const std::function<void(int tag)>& click, const std::function<void()>& refit);

// The OK step while the entry text changed since the last search (`typed`): the timer stops,
// the text is searched at once and, unless the entry box itself pressed OK, selected. Answers
// whether it searched (false: OK accepts the highlighted row).
bool SearchTypedEntry(bool& typed, LookupTypingTimer& timer, platform::ui::Edit& entry, const QObject* sender,
                      const std::function<void(const std::string& text)>& search);

// Runs a search with the wait cursor shown and the data set's controls held, both given back
// however the search ends.
void RunLookupSearch(platform::data::DataSet& dataset, const std::function<void()>& search);

// The dialog's end, once (`destroyed` set by the first): the typing timer stops, the grid lets
// go of its data source and the data set closes.
void CloseLookupData(bool& destroyed, LookupTypingTimer& timer, platform::ui::DBGrid& grid, TBP_DataSet& dataset);

} // namespace reg
