// The key handler of the on-screen keypads of dialogs: a keypad key carries a tag naming one
// key stroke (a virtual key and the modifiers it asks for); Shift, Ctrl and Alt keys of the
// keypad latch their modifier for the next key. Every dialog with a keypad and the register's
// prompt field type their keypad keys through here.
//
// Tag bits:
//   0x000000FF  the virtual key (0: no key)
//   0x00002000  the key asks for Shift
//   0x00004000  the key asks for Ctrl
//   0x00008000  the key asks for Alt
//   0x00010000, 0x00020000, 0x00040000  a key that switches keypads, only shows, or ends a
//               prompt: no key stroke here
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class QWidget;

namespace platform::ui {

namespace keypad_tag {
inline constexpr int KeyMask = 0xFF;
inline constexpr int Shift = 0x2000;
inline constexpr int Ctrl = 0x4000;
inline constexpr int Alt = 0x8000;
inline constexpr int NotAKey = 0x10000 | 0x20000 | 0x40000;
} // namespace keypad_tag

// The modifier latches of one keypad owner: set by a tap of the keypad's Shift, Ctrl or Alt
// key, cleared again by the next tap or by the next other key.
struct KeypadLatches {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const KeypadLatches&, const KeypadLatches&) = default;
};

// One set of latches per dialog class, kept for the whole run by whoever owns the registry
// (the register keeps one in its context).
class KeypadLatchRegistry {
public:
    // The latches of the dialog class (made, all clear, on first use). The reference stays
    // valid for the registry's life.
    KeypadLatches& of(std::string_view dialog_class);

private:
    std::map<std::string, KeypadLatches, std::less<>> latches_;
};

// Steps 2 to 4 of a keypad key: decodes the tag; a tag that is no key does nothing; Shift,
// Ctrl and Alt toggle their latch and send nothing; any other key is sent to target with the
// modifiers it asks for, each one inverted when its latch is set, and every latch is cleared.
// The stroke goes through press_key (its key-down and key-up with the modifiers held). A null
// target clears the latches and sends nothing. Answers whether a key stroke was sent.
bool send_keypad_key(int tag, KeypadLatches& latches, QWidget* target);

// The dialog's own step before the key: answers the control that receives the key, after
// giving it the focus as the dialog does, or null when the dialog takes no key now.
using KeypadFocusStep = std::function<QWidget*()>;

// The whole key handler of a dialog's keypad: nothing when the keypad panel is missing or
// hidden, or when the focus step answers no control; else send_keypad_key to that control.
bool dialog_keypad_key(const QWidget* keypad_panel, int tag, KeypadLatches& latches,
                       const KeypadFocusStep& focus_step);

// Focus steps the dialogs share.
// The control itself, focused unless it has the focus.
KeypadFocusStep focus_control_step(QWidget& control);
// The form's active control when it is a one-line edit (masked or not) or a combo box,
// focused again when it lost the focus; otherwise no control.
KeypadFocusStep active_edit_step(QWidget& form);

} // namespace platform::ui
