// The label preview window ("Label Preview"): a scroll box with two page images 8.54 by 12
// inches at the screen's resolution. The text label printer draws on the first; at the
// first page break the finished page is copied into the second, which is shown from then
// on, so the window keeps showing the output's first page. Escape closes the window; the
// left and right arrows move the horizontal scroll bar by two steps, up and down the
// vertical one by five.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

#include "backoffice/labels/label_canvas.h"
#include "platform/ui/form.h"

class QScrollArea;

namespace bo {

// A widget that shows one page image at its own size.
class LabelPageImage : public QWidget {
    Q_OBJECT
public:
    explicit LabelPageImage(QWidget* parent, const char* name);
    void set_image(const QImage* image);
    const QImage* image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* image_ = nullptr;
};

class TFormTxtunit : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormTxtunit(QWidget* parent = nullptr);
    ~TFormTxtunit() override;

    // Starts the preview on a fresh, white first page.
    void StartPreview();
    // The canvas drawing on the current page (valid after StartPreview).
    LabelCanvas& canvas();
    // Pages begun since StartPreview (0 before it).
    int page_count() const { return pages_; }
    // The page the window shows: the page being drawn until the first page break, the first
    // page after it.
    const QImage& shown_page() const;

    QScrollArea* ScrollBox1;
    LabelPageImage* Image1; // the page being drawn
    LabelPageImage* Image2; // the first page, once a page break has passed

private:
    class PreviewCanvas;
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void next_page();

    QImage drawing_;
    QImage first_page_;
    QPainter painter_;
    std::unique_ptr<PreviewCanvas> canvas_;
    int pages_ = 0;
};

} // namespace bo
