// The label preview window.
#include "backoffice/labels/label_preview.h"

#include <QColor>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace bo {

namespace {

// Paints label pages into an off-screen image and shows the first of them in a scrollable window.
// StartPreview must run before anything is drawn, as it attaches the painter to the image. The
// canvas then draws through that painter, and its begin_page calls next_page, which saves the
// first page once and reuses the same image for every later one.
constexpr double kPageWidthInches = 8.54;
constexpr double kPageHeightInches = 12.0;

double screen_dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 0;
    // Falls back to 96 dots per inch when there is no screen or it reports no resolution, so the
    // page never gets a zero size.
    return dpi > 0 ? dpi : 96;
}

} // namespace

LabelPageImage::LabelPageImage(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(name);
}

// The image is not owned and must outlive the widget or be replaced first. Null leaves the
// widget's size alone and paints nothing.
void LabelPageImage::set_image(const QImage* image) {
    image_ = image;
    if (image_ != nullptr) resize(image_->size());
    update();
}

void LabelPageImage::paintEvent(QPaintEvent* event) {
    if (image_ == nullptr) return;
    QPainter painter(this);
    // Widget and image share one coordinate system, so only the exposed rectangle is copied,
    // unscaled.
    painter.drawImage(event->rect().topLeft(), *image_, event->rect());
}

// The canvas of the page being drawn: a page break hands the finished page to the window.
class TFormTxtunit::PreviewCanvas final : public PainterLabelCanvas {
public:
    PreviewCanvas(TFormTxtunit& form) : PainterLabelCanvas(form.painter_), form_(form) {}
    // All page-break work happens in begin_page; the finished image must stay intact until
    // next_page has copied it.
    void end_page() override {}
    void begin_page() override { form_.next_page(); }

private:
    TFormTxtunit& form_;
};

TFormTxtunit::TFormTxtunit(QWidget* parent) : platform::ui::Form(parent, "FormTxtunit") {
    SetCaption("Label Preview");
    resize(640, 480);
    const double dpi = screen_dpi();
    // At 96 dpi the page is 820 by 1152 pixels (8.54 * 96 = 819.84, rounded).
    const QSize page(qRound(kPageWidthInches * dpi), qRound(kPageHeightInches * dpi));
    drawing_ = QImage(page, QImage::Format_RGB32);
    // QImage keeps its resolution per metre: 96 / 0.0254 rounds to 3780. Fonts sized in points are
    // scaled by it when painted.
    const int dots_per_meter = qRound(dpi / 0.0254);
    drawing_.setDotsPerMeterX(dots_per_meter);
    drawing_.setDotsPerMeterY(dots_per_meter);
    drawing_.fill(Qt::white);
    first_page_ = drawing_.copy();

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
    ScrollBox1->setWidgetResizable(false);
    auto* pages = new QWidget;
    pages->setObjectName("ScrollBox1Pages");
    pages->resize(page);
    Image1 = new LabelPageImage(pages, "Image1");
    Image1->set_image(&drawing_);
    Image2 = new LabelPageImage(pages, "Image2");
    Image2->set_image(&first_page_);
    Image2->hide();
    ScrollBox1->setWidget(pages);

    KeyPreview = true;
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
    canvas_ = std::make_unique<PreviewCanvas>(*this);
}

TFormTxtunit::~TFormTxtunit() {
    if (painter_.isActive()) painter_.end();
}

void TFormTxtunit::StartPreview() {
    // A preview may be restarted midway; the painter has to let go of the image before it is
    // wiped.
    if (painter_.isActive()) painter_.end();
    drawing_.fill(Qt::white);
    Image1->show();
    Image2->hide();
    painter_.begin(&drawing_);
    // QPainter::begin resets font and pen, so both are set after each begin, here and in
    // next_page.
    painter_.setFont(font());
    painter_.setPen(Qt::black);
    pages_ = 1;
    Image1->update();
}

LabelCanvas& TFormTxtunit::canvas() {
    return *canvas_;
}

const QImage& TFormTxtunit::shown_page() const {
    // isVisibleTo ignores whether the window itself is on screen, so the answer is also right
    // before it is shown.
    return Image2->isVisibleTo(this) ? first_page_ : drawing_;
}

// The first page is kept in the second image and shown; later pages are drawn unseen.
void TFormTxtunit::next_page() {
    if (painter_.isActive()) painter_.end();
    // True at the first break only. With three pages, the first break copies page 1 and the second
    // just wipes page 2 and goes on.
    if (pages_ == 1) {
        first_page_ = drawing_.copy();
        Image2->set_image(&first_page_);
        Image2->show();
        Image1->hide();
    }
    drawing_.fill(Qt::white);
    painter_.begin(&drawing_);
    painter_.setFont(font());
    painter_.setPen(Qt::black);
    ++pages_;
}

void TFormTxtunit::FormKeyDown(int& key, platform::ui::ShiftState) {
    QScrollBar* horizontal = ScrollBox1->horizontalScrollBar();
    QScrollBar* vertical = ScrollBox1->verticalScrollBar();
    switch (key) {
    case platform::ui::vk::Escape:
        // Handled keys are set to 0 to mark them as used; other keys keep their value.
        key = 0;
        Close();
        break;
    case platform::ui::vk::Left:
        // The scroll bar limits the value to its own range, so no check is needed at the edges.
        horizontal->setValue(horizontal->value() - 2 * horizontal->singleStep());
        key = 0;
        break;
    case platform::ui::vk::Right:
        horizontal->setValue(horizontal->value() + 2 * horizontal->singleStep());
        key = 0;
        break;
    case platform::ui::vk::Up:
        vertical->setValue(vertical->value() - 5 * vertical->singleStep());
        key = 0;
        break;
    case platform::ui::vk::Down:
        vertical->setValue(vertical->value() + 5 * vertical->singleStep());
        key = 0;
        break;
    default:
        break;
    }
}

} // namespace bo
