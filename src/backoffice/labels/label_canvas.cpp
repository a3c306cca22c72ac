// The QPainter label canvas.
#include "backoffice/labels/label_canvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>

#include "platform/text/cp1252.h"

namespace bo {

namespace {

// Measures and draws text through a borrowed QPainter, so sizes and positions are in the units of
// the painter's device and follow the font currently set on it.
QFontMetrics metrics_of(QPainter& painter) {
    return QFontMetrics(painter.font(), painter.device());
}

} // namespace

QSize PainterLabelCanvas::page_size() const {
    const QPaintDevice* device = painter_->device();
    // A painter without a device answers the default QSize, which is -1 by -1 and invalid, not 0
    // by 0.
    return device != nullptr ? QSize(device->width(), device->height()) : QSize();
}

int PainterLabelCanvas::line_height() const {
    return std::max(1, metrics_of(*painter_).lineSpacing());
}

int PainterLabelCanvas::char_width() const {
    return std::max(1, metrics_of(*painter_).averageCharWidth());
}

void PainterLabelCanvas::draw_text(QPoint top_left, std::string_view bytes) {
    if (bytes.empty()) return;
    const QString text = QString::fromStdString(platform::cp1252_to_utf8(bytes));
    // drawText places text by its baseline, so the ascent is added: top 100 with ascent 12 draws
    // at y 112.
    const QPoint baseline(top_left.x(), top_left.y() + metrics_of(*painter_).ascent());
    painter_->drawText(baseline, text);
}

void LabelCanvas::set_font(const QFont& font) {
    painter().setFont(font);
}

const QPaintDevice* LabelCanvas::device() {
    return painter().device();
}

void PainterLabelCanvas::begin_page() {
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(painter_->device())) paged->newPage();
}

} // namespace bo
