// The main form's look on the register's small dialogs.
#include "register/core/dialog_look.h"

#include <QFontMetrics>

#include "platform/ui/form.h"
#include "register/core/layout_widgets.h"
#include "register/core/register_context.h"

namespace reg {

QColor QColorFromValue(ColorValue value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void TakeMainFormColourAndFont(RegisterContext& context, platform::ui::Form& dialog) {
    dialog.SetColor(QColorFromValue(context.form().FormColor()));
    dialog.setFont(WidgetFont(context.form().FormFont(), dialog.font()));
}

void TakeMainFormLook(RegisterContext& context, platform::ui::Form& dialog) {
    TakeMainFormColourAndFont(context, dialog);
    const ScreenRect main = context.form().FormRect();
    const int width = main.width > 20 ? main.width - 20 : dialog.width();
    dialog.setGeometry(main.left + 10, dialog.y(), width, dialog.height());
}

int TextHeight(const QWidget& widget) {
    return QFontMetrics(widget.font()).height();
}

} // namespace reg
