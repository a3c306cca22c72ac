// Mapping between Qt's keys and the class library's virtual key codes.
#include "platform/ui/keys.h"

#include <QKeyEvent>

namespace platform::ui {

namespace {

struct KeyPair {
    int vk;
    Qt::Key qt;
};

constexpr KeyPair kKeys[] = {
    {vk::Back, Qt::Key_Backspace}, {vk::Tab, Qt::Key_Tab},       {vk::Return, Qt::Key_Return},
    {vk::Return, Qt::Key_Enter},   {vk::Shift, Qt::Key_Shift},   {vk::Control, Qt::Key_Control},
    {vk::Menu, Qt::Key_Alt},       {vk::Escape, Qt::Key_Escape}, {vk::Space, Qt::Key_Space},
    {vk::Prior, Qt::Key_PageUp},   {vk::Next, Qt::Key_PageDown}, {vk::End, Qt::Key_End},
    {vk::Home, Qt::Key_Home},      {vk::Left, Qt::Key_Left},     {vk::Up, Qt::Key_Up},
    {vk::Right, Qt::Key_Right},    {vk::Down, Qt::Key_Down},     {vk::Insert, Qt::Key_Insert},
    {vk::Delete, Qt::Key_Delete},
};

} // namespace

int vk_from_qt(int qt_key) {
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return vk::F1 + (qt_key - Qt::Key_F1);
    if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) || (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z))
        return qt_key; // Qt's codes for these are their ASCII codes too
    for (const KeyPair& k : kKeys)
        if (k.qt == qt_key) return k.vk;
    return 0;
}

Qt::Key qt_from_vk(int vk_key) {
    if (vk_key >= vk::F1 && vk_key <= vk::F12) return static_cast<Qt::Key>(Qt::Key_F1 + (vk_key - vk::F1));
    if ((vk_key >= '0' && vk_key <= '9') || (vk_key >= 'A' && vk_key <= 'Z'))
        return static_cast<Qt::Key>(vk_key);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk_key) return k.qt;
    return Qt::Key_unknown;
}

ShiftState shift_from_qt(Qt::KeyboardModifiers modifiers) {
    ShiftState s = shift::None;
    if (modifiers & Qt::ShiftModifier) s |= shift::Shift;
    if (modifiers & Qt::AltModifier) s |= shift::Alt;
    if (modifiers & Qt::ControlModifier) s |= shift::Ctrl;
    return s;
}

Qt::KeyboardModifiers qt_from_shift(ShiftState state) {
    Qt::KeyboardModifiers m = Qt::NoModifier;
    if (state & shift::Shift) m |= Qt::ShiftModifier;
    if (state & shift::Alt) m |= Qt::AltModifier;
    if (state & shift::Ctrl) m |= Qt::ControlModifier;
    return m;
}

int vk_of(const QKeyEvent& event) {
    return vk_from_qt(event.key());
}

ShiftState shift_of(const QKeyEvent& event) {
    return shift_from_qt(event.modifiers());
}

} // namespace platform::ui
