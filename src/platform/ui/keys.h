// Virtual key codes and shift states as the suite's key handlers see them, and the mapping
// between them and Qt's key events.
#pragma once

#include <Qt>

class QKeyEvent;

namespace platform::ui {

// Key codes of the class library (the Windows virtual keys the suite's handlers compare).
namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21; // PgUp
inline constexpr int Next = 0x22;  // PgDn
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70; // F1..F12 are F1 + 0..11
inline constexpr int F2 = 0x71;
inline constexpr int F3 = 0x72;
inline constexpr int F4 = 0x73;
inline constexpr int F5 = 0x74;
inline constexpr int F6 = 0x75;
inline constexpr int F7 = 0x76;
inline constexpr int F8 = 0x77;
inline constexpr int F9 = 0x78;
inline constexpr int F10 = 0x79;
inline constexpr int F11 = 0x7A;
inline constexpr int F12 = 0x7B;
// Digits and letters are their ASCII codes ('0'..'9', 'A'..'Z').
} // namespace vk

// The shift state of a key event: any of these bits.
using ShiftState = unsigned;
namespace shift {
inline constexpr ShiftState None = 0;
inline constexpr ShiftState Shift = 1;
inline constexpr ShiftState Alt = 2;
inline constexpr ShiftState Ctrl = 4;
} // namespace shift

// The virtual key of a Qt key (0 when it has none).
int vk_from_qt(int qt_key);
// The Qt key of a virtual key (Qt::Key_unknown when it has none).
Qt::Key qt_from_vk(int vk_key);
ShiftState shift_from_qt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qt_from_shift(ShiftState state);

// The virtual key and shift state of a key event.
int vk_of(const QKeyEvent& event);
ShiftState shift_of(const QKeyEvent& event);

} // namespace platform::ui
