// The look the register's small dialogs take from the main form: its colour and font, the left
// edge 10 pixels right of the main form's and a width 20 pixels less than the main form's.
#pragma once

#include <QColor>

#include "register/core/main_form_services.h"

class QWidget;

namespace platform::ui {
class Form;
}

namespace reg {

class RegisterContext;

// A colour value (0x00BBGGRR) as a Qt colour.
QColor QColorFromValue(ColorValue value);

// Gives the dialog the main form's colour and font (a font without a name or size keeps the
// dialog's).
void TakeMainFormColourAndFont(RegisterContext& context, platform::ui::Form& dialog);

// The colour and font, and the place beside the main form: left edge 10 pixels right of the
// main form's, 20 pixels narrower (a main form of 20 pixels or less leaves the width).
void TakeMainFormLook(RegisterContext& context, platform::ui::Form& dialog);

// The height of a text line in the widget's font (the class library's text height).
int TextHeight(const QWidget& widget);

} // namespace reg
