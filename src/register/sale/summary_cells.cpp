// The summary lines' rules over the cell widgets (see summary_cells.h).
#include "register/sale/summary_cells.h"

#include <QLabel>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <string>

#include "platform/text/cp1252.h"

namespace reg {

namespace {

QString text_of(std::string_view bytes) {
    return QString::fromStdString(platform::cp1252_to_utf8(bytes));
}

} // namespace

void SetCaptionPair(QLabel& label, QLabel& value, std::string_view caption, std::string_view text, int width,
                    bool colon) {
    label.setText(text_of(std::string(caption) + (colon ? ":" : "")));
    if (!text.empty()) {
        value.setText(text_of(text));
        value.setVisible(true);
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int right = value.x() - kCaptionValueGap;
        label.setGeometry(right - width, label.y(), width, label.height());
    } else {
        value.setVisible(false);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QWidget* panel = label.parentWidget();
        const int panel_width = panel ? panel->width() : label.x() + label.width();
        const int tag = value.property("Tag").toInt();
        label.setGeometry(label.x(), label.y(), std::max(0, panel_width - label.x() - tag), label.height());
    }
}

int SummaryLineFor(int line, const std::function<bool(int)>& label_visible) {
    if (line >= 10 && line <= 12 && !label_visible(line)) return line - 1;
    return line;
}

} // namespace reg
