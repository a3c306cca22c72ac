// The register's synthetic keys: a key stroke (with its modifiers) and typed characters posted
// to a widget as Qt key events, as if they came from the keyboard. The touch key-stroke keys
// and the key-buffer replay use it.
#pragma once

#include "platform/ui/keys.h"

class QWidget;

namespace reg {

// Posts to `target` (the focused widget when null; nothing without one): a press of each
// modifier held (shift, control, alt), a press and a release of the virtual key carrying the
// modifiers, then the modifiers' releases in reverse order. A letter or digit carries its
// text (a letter upper-cased with shift).
void InjectKeyStroke(int vk, platform::ui::ShiftState shift, QWidget* target = nullptr);

// Posts one typed character (a cp1252 byte) to `target` as a key press and release with that
// text.
void InjectCharacter(QWidget* target, char ch);

} // namespace reg
