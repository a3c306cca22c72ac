// The layout rules that act on widgets: the border look of an area, the stacking of an area's
// cells, row under row, and the main form's font as a widget font.
#pragma once

#include <QFont>

#include <string_view>

class QFrame;
class QWidget;

namespace reg {

struct FontSpec;

// Gives the area the border look that the text names (shared::ParsePanelBorder of layout_values.h;
// the caller upper-cases the text). On a QFrame: a line is a plain box of one pixel, a raised
// or lowered bevel is a raised or sunken panel of one pixel, flat is no frame. There is never
// an inner bevel (mid line width 0).
void ApplyPanelBorder(std::string_view text, QFrame& area);

// Puts the lower cell directly under the upper one: the upper cell's left, width and height,
// and its top + height as the top.
void StackLabelBelow(const QWidget& upper, QWidget& lower);

// `base` with the font's name (when set), size (when above 0) and styles.
QFont WidgetFont(const FontSpec& font, QFont base = QFont());

} // namespace reg
