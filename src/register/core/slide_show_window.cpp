// The idle slide-show window.
#include "register/core/slide_show_window.h"

#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "register/core/register_timer.h"

namespace reg {

namespace {

constexpr int kPictureRole = Qt::UserRole;

} // namespace

TForm2::TForm2(QWidget* owner, platform::Clock& clock) : platform::ui::Form(owner, "Form2"), clock_(clock) {
    SetCaption("Form2");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowState(Qt::WindowMaximized);
    SetColor(Qt::black);
    KeyPreview = true;
    setMouseTracking(true);

    Image_Slide_Show = new QLabel(this);
    Image_Slide_Show->setObjectName(QStringLiteral("Image_Slide_Show"));
    Image_Slide_Show->setAlignment(Qt::AlignCenter);
    // Its mouse moves are the window's.
    Image_Slide_Show->setMouseTracking(true);
    Image_Slide_Show->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image_Slide_Show);

    Image_List_Slides = new QListWidget(this);
    Image_List_Slides->setObjectName(QStringLiteral("Image_List_Slides"));
    Image_List_Slides->hide();

    SlideShow_ = new TTimer("SlideShow_", this);
    SlideShow_->stop();
    connect(SlideShow_, &QTimer::timeout, this, [this] { SlideShow_Timer(); });

    setCursor(Qt::BlankCursor);
    CloseDeadline = clock_.ticks_ms() + kSlideShowGraceMs;

    OnActivate = [this] { FormActivate(); };
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };
}

TForm2::~TForm2() {
    SlideShow_->stop();
}

void TForm2::ClearSlides() {
    Image_List_Slides->clear();
}

bool TForm2::AddSlide(const std::string& path) {
    QPixmap picture;
    try {
        if (platform::fs::file_exists(path)) {
            QImageReader reader(QString::fromStdString(platform::fs::resolve(path)));
            const QImage image = reader.read();
            if (!image.isNull()) picture = QPixmap::fromImage(image);
        }
    } catch (const std::exception&) {
        picture = QPixmap();
    }
    if (picture.width() <= 0) return false;
    auto* item = new QListWidgetItem(QString::fromStdString(path), Image_List_Slides);
    item->setData(kPictureRole, picture);
    return true;
}

int TForm2::SlideCount() const {
    return Image_List_Slides->count();
}

void TForm2::ShowSlide(int index) {
    if (index < 0 || index >= SlideCount()) return;
    Image_Slide_Show->setPixmap(Image_List_Slides->item(index)->data(kPictureRole).value<QPixmap>());
    shown_ = index;
}

void TForm2::FormActivate() {
    CloseDeadline = clock_.ticks_ms() + kSlideShowGraceMs;
    if (SlideCount() > 0) SlideShow_->start();
}

void TForm2::SlideShow_Timer() {
    SlideShow_->stop();
    if (SlideCount() == 0) return;
    ++SlideShowTag;
    if (SlideShowTag < SlideCount()) {
        ShowSlide(SlideShowTag);
    } else {
        SlideShowTag = 0;
        ShowSlide(0);
    }
    SlideShow_->start();
}

void TForm2::FormKeyDown(int& key, platform::ui::ShiftState) {
    key = 0; // the key goes no further
    Close();
}

void TForm2::FormMouseMove() {
    if (clock_.ticks_ms() > CloseDeadline) Close();
}

void TForm2::FormClose(platform::ui::CloseAction&) {
    SlideShow_->stop();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image_Slide_Show && event->type() == QEvent::MouseMove) {
        FormMouseMove();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void TForm2::mouseMoveEvent(QMouseEvent* event) {
    Form::mouseMoveEvent(event);
    FormMouseMove();
}

} // namespace reg
