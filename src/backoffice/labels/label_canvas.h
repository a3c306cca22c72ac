// The drawing surface of the label printers: a page in device units on which text is drawn
// at a point and pages are ended and begun. The QPainter implementation serves a printer
// (the caller has begun the job), an image and the label preview's page.
#pragma once

#include <QPoint>
#include <QSize>

#include <string_view>

class QFont;
class QPaintDevice;
class QPainter;

namespace bo {

class LabelCanvas {
public:
    virtual ~LabelCanvas() = default;

    // The page's size in device units.
    virtual QSize page_size() const = 0;
    // The height of one text line and the average character width of the current font, in
    // device units (at least 1).
    virtual int line_height() const = 0;
    virtual int char_width() const = 0;
    // Draws cp1252 text with its top-left corner at the point.
    virtual void draw_text(QPoint top_left, std::string_view bytes) = 0;
    // Ends the current page and begins the next one.
    virtual void end_page() = 0;
    virtual void begin_page() = 0;
    // The painter behind the canvas, for drawings other than text (barcodes).
    virtual QPainter& painter() = 0;
    // Sets the painter's font and answers the device fonts are measured on, without drawing
    // anything (a page printer counts a painter() call as drawing on its page).
    virtual void set_font(const QFont& font);
    virtual const QPaintDevice* device();
};

// A canvas over an active painter. Its device's size is the page; on a paged device (a
// printer, a PDF writer) begin_page starts a new sheet, on another device (an image) the
// drawing simply goes on.
class PainterLabelCanvas : public LabelCanvas {
public:
    explicit PainterLabelCanvas(QPainter& painter) : painter_(&painter) {}

    QSize page_size() const override;
    int line_height() const override;
    int char_width() const override;
    void draw_text(QPoint top_left, std::string_view bytes) override;
    void end_page() override {}
    void begin_page() override;
    QPainter& painter() override { return *painter_; }

protected:
    void set_painter(QPainter& painter) { painter_ = &painter; }

private:
    QPainter* painter_;
};

} // namespace bo
