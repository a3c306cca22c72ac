// Text measurement for the layout.
#include "platform/report/text_measure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>


namespace platform::report {

namespace {

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

double FixedPitchMeasurer::text_width(const FontSpec& font, std::string_view text) const {
    return static_cast<double>(char_count(text)) * points_to_units(font.size) * 0.6;
}

double FixedPitchMeasurer::line_height(const FontSpec& font) const {
    return points_to_units(font.size) * 1.2;
}

namespace {

QFont qt_font(const FontSpec& wanted) {
    QFont f(QString::fromStdString(wanted.family));
    f.setPointSizeF(wanted.size > 0 ? wanted.size : 1);
    f.setBold(wanted.bold);
    f.setItalic(wanted.italic);
    f.setUnderline(wanted.underline);
    return f;
}

// A paint device at the design resolution, so that metrics come out in design units
// whatever the screen.
const QPaintDevice& design_device() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dots_per_meter = static_cast<int>(kUnitsPerInch / 0.0254 + 0.5);
        image.setDotsPerMeterX(dots_per_meter);
        image.setDotsPerMeterY(dots_per_meter);
        return image;
    }();
    return device;
}

} // namespace

double QtTextMeasurer::text_width(const FontSpec& font, std::string_view text) const {
    QFontMetricsF metrics(qt_font(font), const_cast<QPaintDevice*>(&design_device()));
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

double QtTextMeasurer::line_height(const FontSpec& font) const {
    QFontMetricsF metrics(qt_font(font), const_cast<QPaintDevice*>(&design_device()));
    return metrics.lineSpacing();
}

const TextMeasurer& default_measurer() {
    static const QtTextMeasurer measurer;
    return measurer;
}

} // namespace platform::report
