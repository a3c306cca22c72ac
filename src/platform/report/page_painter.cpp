// Drawing prepared pages with QPainter, and the Qt page size and layout of a page set-up.
#include "platform/report/page_painter.h"

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/error.h"
#include "platform/fs/paths.h"

namespace platform::report {

namespace {

QColor qt_color(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// A font for drawing in design units on device. Qt turns a point size into pixels by the
// device's logical resolution, but the painter draws in design units (1/96 inch) scaled to
// the device; sizing the font by 96 / that resolution makes it the asked number of points
// in design units, so it comes out at its real size on any device and at any zoom.
QFont design_font(const FontSpec& wanted, const QPaintDevice* device) {
    QFont font(QString::fromStdString(wanted.family));
    int dpi = device ? device->logicalDpiY() : 0;
    if (dpi <= 0) dpi = static_cast<int>(kUnitsPerInch);
    const double points = wanted.size > 0 ? wanted.size : 1;
    font.setPointSizeF(points * kUnitsPerInch / dpi);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    return font;
}

// A pen of width in design units; zero or less draws the thinnest line the device has.
QPen design_pen(Rgb color, double width) {
    QPen pen(qt_color(color));
    pen.setWidthF(width > 0 ? width : 0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Positions lose the rounding dust of their arithmetic (12.7 mm is 47.99999999999999 units):
// a rule computed to lie on the margin then falls on the same pixel as one placed there, and
// the pixel a crisp rule takes does not flip between neighbours.
double snap(double units) {
    return std::round(units * 4096) / 4096;
}

QRectF snapped(double x, double y, double width, double height) {
    return QRectF(QPointF(snap(x), snap(y)), QPointF(snap(x + width), snap(y + height)));
}

Qt::Alignment qt_alignment(HAlign align) {
    switch (align) {
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

void draw(QPainter& painter, const TextOp& op) {
    if (op.text.empty()) return;
    const QRectF box = snapped(op.x, op.y, op.width, op.height);
    painter.save();
    if (op.clip) painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(design_font(op.font, painter.device()));
    painter.setPen(qt_color(op.font.color));
    painter.setBrush(Qt::NoBrush);
    const int flags =
        static_cast<int>(qt_alignment(op.align) | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip;
    painter.drawText(box, flags, QString::fromStdString(op.text));
    painter.restore();
}

// Straight rules and box edges are drawn crisp (a one-unit rule is one pixel at 100%, not
// two grey ones); slanted lines and ellipses are smoothed.
void draw(QPainter& painter, const LineOp& op) {
    painter.setRenderHint(QPainter::Antialiasing, op.x1 != op.x2 && op.y1 != op.y2);
    painter.setPen(design_pen(op.color, op.pen_width));
    painter.drawLine(QPointF(snap(op.x1), snap(op.y1)), QPointF(snap(op.x2), snap(op.y2)));
}

void draw(QPainter& painter, const RectOp& op) {
    if (!op.pen && !op.fill) return;
    painter.setRenderHint(QPainter::Antialiasing, op.ellipse);
    painter.setPen(op.pen ? design_pen(*op.pen, op.pen_width) : QPen(Qt::NoPen));
    painter.setBrush(op.fill ? QBrush(qt_color(*op.fill)) : QBrush(Qt::NoBrush));
    const QRectF box = snapped(op.x, op.y, op.width, op.height);
    if (op.ellipse)
        painter.drawEllipse(box);
    else
        painter.drawRect(box);
}

void draw(QPainter& painter, const ImageOp& op) {
    if (!op.image || op.image->isNull()) return;
    const QRectF box = snapped(op.x, op.y, op.width, op.height);
    if (op.stretch) {
        painter.drawImage(box, *op.image);
        return;
    }
    // Natural size: one picture pixel to a design unit, cut at the box.
    const QSizeF size(op.image->width(), op.image->height());
    QPointF at = box.topLeft();
    if (op.center) at += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(QRectF(at, size), *op.image);
    painter.restore();
}

} // namespace

void paint_page(QPainter& painter, const PreparedReport& report, const PageImage& page, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The content area in device pixels, widened to whole pixels: a rule lying on its edge
    // (a frame at the margin) keeps the pixels it falls on at any zoom.
    const PageSetup& setup = report.page;
    const QRectF content =
        snapped(setup.content_left(), setup.content_top(), setup.content_width(), setup.content_height());
    const auto down = [scale](double units) { return static_cast<int>(std::floor(units * scale + 1e-9)); };
    const auto up = [scale](double units) { return static_cast<int>(std::ceil(units * scale - 1e-9)); };
    const QPoint top_left(down(content.left()), down(content.top()));
    const QPoint past_end(up(content.right()), up(content.bottom()));
    painter.setClipRect(QRect(top_left, past_end - QPoint(1, 1)), Qt::IntersectClip);
    painter.scale(scale, scale);
    for (const DrawOp& op : page.ops)
        std::visit([&painter](const auto& o) { draw(painter, o); }, op);
    painter.restore();
}

QImage render_page(const PreparedReport& report, int page_index, double zoom) {
    if (page_index < 0 || page_index >= static_cast<int>(report.pages.size()) || !(zoom > 0)) return {};
    const int width = std::max(1, static_cast<int>(std::lround(report.page.width() * zoom)));
    const int height = std::max(1, static_cast<int>(std::lround(report.page.height() * zoom)));
    QImage image(width, height, QImage::Format_RGB32);
    const int dots_per_meter = static_cast<int>(std::lround(kUnitsPerInch * zoom / 0.0254));
    image.setDotsPerMeterX(dots_per_meter);
    image.setDotsPerMeterY(dots_per_meter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_page(painter, report, report.pages[static_cast<std::size_t>(page_index)], zoom);
    painter.end();
    return image;
}

bool save_page_png(const PreparedReport& report, int page_index, double zoom, const std::string& path) {
    const QImage image = render_page(report, page_index, zoom);
    if (image.isNull()) return false;
    std::string native;
    try {
        native = fs::resolve(path);
    } catch (const Error&) {
        return false;
    }
    QSaveFile file(QString::fromStdString(native));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

struct QtPaper {
    PaperSize paper;
    QPageSize::PageSizeId id;
};

// Qt's "Executive" is 7.5 x 10 in; the 7.25 x 10.5 in paper is its ExecutiveStandard.
constexpr QtPaper kQtPapers[] = {
    {PaperSize::Letter, QPageSize::Letter}, {PaperSize::Legal, QPageSize::Legal},
    {PaperSize::A4, QPageSize::A4},         {PaperSize::A5, QPageSize::A5},
    {PaperSize::B5, QPageSize::B5},         {PaperSize::Executive, QPageSize::ExecutiveStandard},
};

} // namespace

QPageSize qt_page_size(const PageSetup& setup) {
    PageSetup portrait = setup;
    portrait.orientation = Orientation::Portrait;
    const QSizeF inches(portrait.width_in(), portrait.height_in());
    for (const QtPaper& p : kQtPapers) {
        if (p.paper != setup.paper) continue;
        QPageSize named(p.id);
        const QSizeF size = named.size(QPageSize::Inch);
        if (std::abs(size.width() - inches.width()) < 0.01 &&
            std::abs(size.height() - inches.height()) < 0.01)
            return named;
    }
    return QPageSize(inches, QPageSize::Inch, QString::fromLatin1(paper_name(setup.paper)),
                     QPageSize::ExactMatch);
}

QPageLayout qt_page_layout(const PageSetup& setup) {
    QPageLayout layout(qt_page_size(setup),
                       setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace platform::report
