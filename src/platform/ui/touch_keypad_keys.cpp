// The key handler of dialogs' on-screen keypads and its latches.
#include "platform/ui/touch_keypad_keys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"

namespace platform::ui {

// The map's transparent comparison finds a string_view without building a string; a key is
// allocated only on first use. Map nodes never move, so references handed out earlier survive
// later insertions.
KeypadLatches& KeypadLatchRegistry::of(std::string_view dialog_class) {
    auto it = latches_.find(dialog_class);
    if (it == latches_.end()) it = latches_.emplace(std::string(dialog_class), KeypadLatches{}).first;
    return it->second;
}

bool send_keypad_key(int tag, KeypadLatches& latches, QWidget* target) {
    const int key = tag & keypad_tag::KeyMask;
    if (key == 0 || (tag & keypad_tag::NotAKey) != 0) return false;
    if (key == vk::Shift || key == vk::Control || key == vk::Menu) {
        bool& latch = key == vk::Shift ? latches.shift : (key == vk::Control ? latches.ctrl : latches.alt);
        latch = !latch;
        return false;
    }
    // A set latch inverts the key's own request for its modifier and is used up.
    const bool shift = ((tag & keypad_tag::Shift) != 0) != latches.shift;
    // Inequality acts as exclusive or: a tag asking for Ctrl with the Ctrl latch set sends the key
    // without Ctrl, while either one alone sends it with Ctrl.
    const bool ctrl = ((tag & keypad_tag::Ctrl) != 0) != latches.ctrl;
    const bool alt = ((tag & keypad_tag::Alt) != 0) != latches.alt;
    // Cleared only after all three modifiers are worked out, and before the target test.
    latches = KeypadLatches{};
    if (!target) return false;
    ShiftState state = shift::None;
    if (shift) state |= shift::Shift;
    if (ctrl) state |= shift::Ctrl;
    if (alt) state |= shift::Alt;
    press_key(*target, key, state);
    return true;
}

bool dialog_keypad_key(const QWidget* keypad_panel, int tag, KeypadLatches& latches,
                       const KeypadFocusStep& focus_step) {
    // Both early returns here leave the latches as they were, unlike a null target given to
    // send_keypad_key.
    if (!keypad_panel || keypad_panel->isHidden()) return false;
    QWidget* target = focus_step ? focus_step() : nullptr;
    if (!target) return false;
    return send_keypad_key(tag, latches, target);
}

KeypadFocusStep focus_control_step(QWidget& control) {
    // The step holds a reference, so the control must outlive it.
    return [&control]() -> QWidget* {
        if (!control.hasFocus()) control.setFocus(Qt::OtherFocusReason);
        return &control;
    };
}

KeypadFocusStep active_edit_step(QWidget& form) {
    return [&form]() -> QWidget* {
        // focusWidget remembers the form's last focused child even while another window is active.
        // It can be null, which the casts below turn into no target.
        QWidget* active = form.focusWidget();
        if (!qobject_cast<QLineEdit*>(active) && !qobject_cast<QComboBox*>(active)) return nullptr;
        if (!active->hasFocus()) active->setFocus(Qt::OtherFocusReason);
        return active;
    };
}

} // namespace platform::ui
