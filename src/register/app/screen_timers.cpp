// The main window's screen timers, slide list and status bar, and the clock of the status bar.
#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <exception>
#include <utility>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/screen_layout.h"
#include "register/core/register_context.h"
#include "register/core/slide_show_window.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/weight_tare.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// ---- Status bar ----

StatusPanelLook TForm1::StatusPanelLookOf(int panel) const {
    if (panel == 9) {
        std::int64_t age = 0;
        try {
            age = context_.settings().number(context_.settings().store_block(),
                                             shared::storetag_field(shared::StoreTagField::age_of_majority));
        } catch (const std::exception&) {
        }
        if (age != 0) return {Qt::blue, true};
    }
    if (panel == 4) return {Qt::black, true};
    return {Qt::red, false};
}

void TForm1::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    const StatusPanelLook look = StatusPanelLookOf(panel);
    painter.fillRect(rect, QApplication::palette().color(QPalette::Button));
    QFont font = StatusBar->font();
    font.setBold(look.bold);
    painter.setFont(font);
    painter.setPen(look.color);
    const QRect text_rect = rect.adjusted(2, 2, 0, 0);
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(StatusPanelText(panel)));
}

QLabel* TForm1::StatusPanelLabel(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(statusLabels_.size())) return nullptr;
    return statusLabels_[static_cast<std::size_t>(panel)];
}

void TForm1::SetStatusPanelWidth(int panel, int width) {
    if (panel < 0 || panel >= 10) return;
    statusWidths_[panel] = width;
    if (QLabel* label = StatusPanelLabel(panel)) label->setFixedWidth(std::max(0, width));
}

void TForm1::FormResize() {
    const int bar_height = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - bar_height, width(), bar_height);
    ApplyDocking();
    const int spare = SpareStatusWidth(width(), statusWidths_);
    if (spare > 0) SetStatusPanelWidth(kStatusSparePanel, spare);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// ---- Slides ----

void TForm1::ClearSlideList() {
    slides_.clear();
    Image_Slide_Show->clear();
}

void TForm1::AddSlide(const std::string& path) {
    QPixmap picture;
    try {
        QImageReader reader(QString::fromStdString(platform::fs::resolve(path)));
        const QImage image = reader.read();
        if (image.isNull()) {
            if (platform::fs::file_exists(path))
                context_.LogDiagnostic(kSlideLoadError + reader.errorString().toStdString());
        } else {
            picture = QPixmap::fromImage(image);
        }
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string(kSlideLoadError) + e.what());
        picture = QPixmap();
    }
    if (picture.width() == 0) return;
    slides_.push_back({path, picture});
}

std::string TForm1::SlidePath(int index) const {
    if (index < 0 || index >= SlideCount()) return {};
    return slides_[static_cast<std::size_t>(index)].path;
}

void TForm1::ShowSlide(int index) {
    if (index < 0 || index >= SlideCount()) return;
    Image_Slide_Show->setPixmap(slides_[static_cast<std::size_t>(index)].picture);
    shownSlide_ = index;
}

// ---- Timers ----

void TForm1::SlideShow_TimerTimer() {
    SlideShow_Timer->stop();
    if (context_.inPayment) {
        SlideShow_Timer->start();
        return;
    }
    if (SlideCount() > 0) {
        int index = ComponentTag(*SlideShow_Timer) + 1;
        if (index >= SlideCount()) index = 0;
        SetComponentTag(*SlideShow_Timer, index);
        ShowSlide(index);
        SlideShow_Timer->start();
    }
    context_.MarkAreaChanged(ScreenArea::SlideShow);
}

void TForm1::TimerScrnSaverTimer() {
    TimerScrnSaver->stop();
    if (!context_.inPayment && Form2) Form2->ShowModal(context_.ui());
    TimerScrnSaver->start();
}

void TForm1::Scale_TimerTimer() {
    Scale_Timer->stop();
    if (context_.inPayment) {
        Scale_Timer->start();
        return;
    }
    std::int64_t port = 0;
    try {
        if (context_.TerminalSettings)
            port = context_.settings().number(context_.settings().terminal_block(),
                                              shared::termtag_field(shared::TermTagField::sc_port));
    } catch (const std::exception&) {
    }
    if (port != 0 && readScale && readScale() == kScaleValid) Scale_Timer->start();
}

void TForm1::TimerClr_ScrTimer() {
    TimerClr_Scr->stop();
    if (context_.inPayment) return;
    const int type = context_.Transaction ? std::as_const(*context_.Transaction).header().integer("type") : 0;
    if (type != 0 && type != 19) return;
    ResetHeader(context_, 0);
    QCoreApplication::processEvents();
    context_.areaChanged.fill(true);
}

void TForm1::ClearScreenStep() { TimerClr_ScrTimer(); }

void TForm1::StartScaleTimer() { Scale_Timer->start(); }

void TForm1::StopScaleTimer() { Scale_Timer->stop(); }

void TForm1::SetClearScreenTimer(bool enabled) {
    if (enabled) TimerClr_Scr->start();
    else TimerClr_Scr->stop();
}

bool TForm1::ShowProductPicture(const QImage* picture) {
    if (sDrawbox_Product_Image->isHidden()) return false;
    if (picture && !picture->isNull()) Image_Product_Image->setPixmap(QPixmap::fromImage(*picture));
    else Image_Product_Image->clear();
    if (productPictureTracked_) ProductImageChanged();
    return true;
}

// ---- Clock ----

void TForm1::KeepEntryFocus() {
    if (!isActiveWindow() || !prompt_ready() || !sDrawbox_0_0M->isHidden()) return;
    platform::ui::Edit* edit = prompt_field()->Edit();
    if (edit->hasFocus()) return;
    try {
        edit->setFocus();
    } catch (...) {
    }
}

void TForm1::Timerdraw_timeTimer(QObject* sender) {
    if (!context_.ClockEnabled) return;
    Timerdraw_time->stop();
    if (context_.inPayment || context_.InputBusy) {
        Timerdraw_time->start();
        return;
    }
    const platform::TDateTime now = context_.clock().now();
    const platform::TimeParts time = platform::decode_time(now);
    const int value = ClockValue(time.minute, time.second);
    const int previous = ComponentTag(*Timerdraw_time);

    if (sender && value / 2 != previous / 2) {
        SetComponentTag(*Timerdraw_time, value);
        if (keepEntryFocus) keepEntryFocus();
    }
    if (!sender || value % 100 == 0 || value / 100 != previous / 100) {
        SetComponentTag(*Timerdraw_time, value);
        SetStatusPanelText(kStatusClockPanel, platform::format_date_time("hh:nna/p", now) + "  ");
        if (IsSaleClosed(context_)) {
            if (context_.Transaction) {
                const shared::SaleFields header = context_.Transaction->header();
                header.set_integer("date", shared::sale_day_number(now));
                header.set_time("time", platform::time_of(now));
            }
            keys_host(context_).ClearSaleCardList(context_);
            SaleFeatures& features = sale_features(context_);
            context_.Sale.priceLevel = static_cast<std::uint8_t>(features.PriceTypeByTime(context_));
            features.ShowPriceLevelName(context_);
        }
    }
    if (value % 100 == 0 || value / 1000 != previous / 1000) {
        try {
            ShowStatusDate(context_);
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("ShowStatusDate Except: ") + e.what());
        }
    }
    Timerdraw_time->start();
}

} // namespace reg
