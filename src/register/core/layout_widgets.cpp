// Border looks and cell stacking of the screen layout's areas.
#include "register/core/layout_widgets.h"

#include <QFrame>
#include <QRect>
#include <QWidget>

#include "register/core/main_form_services.h"
#include "shared/screen/layout_values.h"

namespace reg {

// Translates layout values into Qt widget settings: border names into frame styles, a cell's
// rectangle into the one below it, and a FontSpec into a QFont. The functions keep no state and
// work only on what the caller passes.
void ApplyPanelBorder(std::string_view text, QFrame& area) {
    QFrame::Shape shape = QFrame::NoFrame;
    QFrame::Shadow shadow = QFrame::Plain;
    switch (shared::ParsePanelBorder(text)) {
    case shared::PanelBorder::Line:
        shape = QFrame::Box;
        break;
    case shared::PanelBorder::Raised:
        shape = QFrame::Panel;
        shadow = QFrame::Raised;
        break;
    case shared::PanelBorder::Lowered:
        shape = QFrame::Panel;
        shadow = QFrame::Sunken;
        break;
    case shared::PanelBorder::Flat:
        break;
    }
    // All four properties are set for every look, so nothing of an earlier border remains.
    area.setFrameShape(shape);
    area.setFrameShadow(shadow);
    area.setLineWidth(1);
    area.setMidLineWidth(0);
}

void StackLabelBelow(const QWidget& upper, QWidget& lower) {
    const QRect above = upper.geometry();
    // An upper cell at top 100 with height 20 puts the lower one at 120.
    lower.setGeometry(above.left(), above.top() + above.height(), above.width(), above.height());
}

QFont WidgetFont(const FontSpec& font, QFont base) {
    if (!font.name.empty()) base.setFamily(QString::fromStdString(font.name));
    if (font.size > 0) base.setPointSize(font.size);
    // Styles are copied even when false, so a bold base loses its bold; only name and size can
    // fall back to the base.
    base.setBold(font.bold);
    base.setItalic(font.italic);
    base.setUnderline(font.underline);
    base.setStrikeOut(font.strikeout);
    return base;
}

} // namespace reg
