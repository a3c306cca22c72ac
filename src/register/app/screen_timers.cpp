// The main window's screen timers, slide list and status bar, and the clock of the status bar.
#include <QApplication>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <set>
#include <utility>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/screen_layout.h"
#include "register/core/language_block.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/slide_show_window.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/item_pricing.h"
#include "register/sale/price_levels.h"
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
    // Panel 9 changes its look only when the store block holds an age of majority other than 0. A
    // read that throws leaves the age at 0, so the panel falls through to plain red, as on a store
    // without the setting.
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
    // StatusPanelLongestTexts and StatusPanelWidthFor take the bold flag from the same look, so a
    // drawn panel is measured in the weight it is painted in.
    const StatusPanelLook look = StatusPanelLookOf(panel);
    painter.fillRect(rect, QApplication::palette().color(QPalette::Button));
    QFont font = StatusBar->font();
    font.setBold(look.bold);
    painter.setFont(font);
    painter.setPen(look.color);
    // The left shift of 2 is the one kStatusDrawnTextOffset stands for in StatusPanelTextRoom. If
    // only one of them changes, the fitted widths no longer match the drawing.
    const QRect text_rect = rect.adjusted(2, 2, 0, 0);
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(StatusPanelText(panel)));
}

QLabel* TForm1::StatusPanelLabel(int panel) const {
    // Null covers an index outside the labels and the time before any label exists. Callers treat
    // it as no room and no width, so such a panel is never widened to fit a text.
    if (panel < 0 || panel >= static_cast<int>(statusLabels_.size())) return nullptr;
    return statusLabels_[static_cast<std::size_t>(panel)];
}

void TForm1::SetStatusPanelWidth(int panel, int width) {
    if (panel < 0 || panel >= 10) return;
    // The width is recorded even when the panel has no label, because FitStatusPanels and
    // FormResize add up statusWidths_ and not the labels. Only the label's own width is held at 0
    // or more.
    statusWidths_[panel] = width;
    if (QLabel* label = StatusPanelLabel(panel)) label->setFixedWidth(std::max(0, width));
}

namespace {

// A little room at the right of a panel's text, so that it never touches the next panel.
constexpr int kStatusTextEndRoom = 2;
// Owner-drawn panels write their text 2 pixels right of the panel's left edge.
constexpr int kStatusDrawnTextOffset = 2;
// The longest item count a panel shows: six significant figures, "%-g".
constexpr const char* kLongestItemCount = "-9999.99";
// The receipt state panel's texts besides "ON " and "OFF": a gift receipt asked for.
constexpr const char* kGiftReceiptState = "GIFT";
// The mode panel's own captions: the WIC mode and the comment lines.
constexpr const char* kWicModeCaption = "WIC";
constexpr const char* kCommentsCaption = "Comments";

// Midday of each day of the year of `now`.
std::vector<platform::TDateTime> days_of_year(platform::TDateTime now) {
    const int year = platform::decode_date(now).year;
    std::vector<platform::TDateTime> days;
    // The loop runs until the year changes, so a leap year gives 366 days without a special case.
    // The list is never empty, which StatusPanelLongestTexts relies on when it takes days.front().
    for (platform::TDateTime day = platform::encode_date(year, 1, 1); platform::decode_date(day).year == year;
         day += 1.0)
        days.push_back(day + 0.5);
    return days;
}

// Whether every digit is as wide as every other in `font` and no pair of digits, nor a digit
// beside the separators of the date and time texts, is kerned: then two texts that differ in
// their digits alone are equally wide.
bool digits_measure_alike(const QFont& font) {
    // Fractional advances: a text's width is their sum rounded, so equal sums give equal widths.
    const QFontMetricsF metrics(font);
    // The exact comparisons below lean towards false. That answer costs only time, since
    // widest_text then measures every text, while a wrong true could skip the widest one.
    const auto advance = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    const qreal digit = advance(QStringLiteral("0"));
    for (char d = '0'; d <= '9'; ++d)
        if (advance(QString(QLatin1Char(d))) != digit) return false;
    for (const char separator : {':', '/', ' '}) {
        const qreal room = advance(QString(QLatin1Char(separator)));
        for (char d = '0'; d <= '9'; ++d) {
            const QString before = QString(QLatin1Char(d)) + QLatin1Char(separator);
            const QString after = QString(QLatin1Char(separator)) + QLatin1Char(d);
            if (advance(before) != digit + room || advance(after) != digit + room) return false;
        }
    }
    // Pairs are tested as well as single digits because kerning shows only in a pair: if "1" is 7
    // wide but "11" measures 13 instead of 14, the digits do not measure alike.
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b)
            if (advance(QString(QLatin1Char(a)) + QLatin1Char(b)) != 2 * digit) return false;
    return true;
}

// The text of `format` at its widest over `values`, measured in `metrics` (the first of the
// widest). With `alike_digits` (digits_measure_alike) only the first text of each pattern of
// letters and separators is measured: the others of that pattern are as wide.
std::string widest_text(const QFontMetrics& metrics, const std::vector<platform::TDateTime>& values,
                        const std::function<std::string(platform::TDateTime)>& format, bool alike_digits) {
    std::string widest;
    // Starting at -1 lets even a text of width 0 become the first widest. The strict comparison
    // below then keeps the earliest of equally wide texts.
    int widest_width = -1;
    std::set<std::string> patterns;
    for (platform::TDateTime value : values) {
        std::string text = format(value);
        if (alike_digits) {
            // Every digit becomes 0, so "12:34p" and "10:58p" share the pattern "00:00p" and only
            // the first is measured. Letters stay as they are, since month names or a and p can
            // differ in width.
            std::string pattern = text;
            for (char& c : pattern)
                if (c >= '0' && c <= '9') c = '0';
            if (!patterns.insert(std::move(pattern)).second) continue;
        }
        const int width = metrics.horizontalAdvance(QString::fromStdString(text));
        if (width > widest_width) {
            widest_width = width;
            widest = std::move(text);
        }
    }
    return widest;
}

} // namespace

std::vector<std::string> TForm1::StatusPanelLongestTexts(int panel) const {
    QFont font = StatusBar->font();
    // The clamp keeps a panel number outside 0 to 9 from reading past the ten flags. Such a number
    // then reaches the default case and gets an empty list.
    font.setBold(ownerDrawn_[std::clamp(panel, 0, 9)] && StatusPanelLookOf(panel).bold);
    const QFontMetrics metrics(font);
    const bool alike = digits_measure_alike(font);
    const platform::TDateTime now = context_.clock().now();
    const std::vector<platform::TDateTime> days = days_of_year(now);
    // The widest day, then every minute of it (the seconds running with the minutes).
    const auto widest_moment = [&](const std::function<std::string(platform::TDateTime)>& format) {
        // The search runs in two passes, at most 366 days and then 1440 minutes of the chosen day,
        // instead of more than half a million combinations. It counts on the date part and the
        // time part of a text adding to the width independently.
        const std::string day_text = widest_text(metrics, days, format, alike);
        platform::TDateTime day = days.front();
        for (platform::TDateTime d : days)
            if (format(d) == day_text) day = d;
        std::vector<platform::TDateTime> moments;
        // floor drops the half day that days_of_year added; without it the afternoon minutes would
        // fall on the next day. Minute 817, for example, becomes 13:37:37 of the chosen day.
        for (int minute = 0; minute < 24 * 60; ++minute)
            moments.push_back(std::floor(day) + platform::encode_time(minute / 60, minute % 60, minute % 60));
        return widest_text(metrics, moments, format, alike);
    };
    const SaleTexts& texts = context_.SaleDisplayTexts;
    switch (panel) {
    case 1: {
        const std::string moment = widest_moment([](platform::TDateTime t) { return StatusDateTimeText(t); });
        // Both the captions from SaleDisplayTexts and the fixed English ones are candidates, so
        // the panel is wide enough for whichever is longer.
        return {texts.online + ": " + moment, texts.offline + ": " + moment, "Online: " + moment,
                "Offline: " + moment};
    }
    case 2: {
        // If the setting cannot be read the number stays 0 and the panel is measured for "#0".
        std::int64_t terminal = 0;
        try {
            terminal = context_.settings().number(context_.settings().terminal_block(),
                                                  shared::termtag_field(shared::TermTagField::terminal_num));
        } catch (const std::exception&) {
        }
        return {"#" + std::to_string(terminal)};
    }
    case 3:
        return {"ON ", "OFF", kGiftReceiptState};
    case 4:
        return {texts.itemCountLabel + ": " + kLongestItemCount};
    case 5:
        return {context_.LanguageTexts.Text(LanguageBlock::RefundCaption),
                context_.LanguageTexts.Text(LanguageBlock::VoidCaption),
                kWicModeCaption,
                kCommentsCaption,
                texts.layawayLabel,
                texts.specialOrderLabel};
    case 6: {
        std::vector<std::string> levels;
        // Levels count from 1, and the upper end grows with kPriceLevelLetters, so a letter added
        // there is measured here without further change.
        for (int level = 1; level <= 10 + static_cast<int>(kPriceLevelLetters.size()); ++level)
            levels.push_back(PriceLevelText(context_, level));
        return levels;
    }
    case 7:
        // The format and the two trailing spaces must stay the same as in Timerdraw_timeTimer,
        // which writes this panel; otherwise the width is fitted to a text that is not shown.
        return {widest_moment(
            [](platform::TDateTime t) { return platform::format_date_time("hh:nna/p", t) + "  "; })};
    case 8:
        return {widest_text(metrics, days, [](platform::TDateTime t) { return StatusDateText(t); }, alike)};
    case 9:
        // The latest birth date of a customer of age where the store has an age of majority (the
        // panel is then drawn bold), else the shift-scan number.
        if (StatusPanelLookOf(9).bold)
            return {"AOM: " + widest_text(
                                  metrics, days,
                                  [](platform::TDateTime t) { return platform::format_date_time("mmm dd/yyyy", t); },
                                  alike)};
        return {"Shift Scan " + std::to_string(kShiftScanFlags)};
    default:
        return {};
    }
}

int TForm1::StatusPanelTextRoom(int panel) const {
    const QLabel* label = StatusPanelLabel(panel);
    if (!label) return 0;
    // The panel paints its own text, so the label's margin and indent play no part. A label 80
    // pixels wide leaves 80 - 2 - 2 = 76 for text.
    if (ownerDrawn_[panel]) return label->width() - kStatusDrawnTextOffset - kStatusTextEndRoom;
    // A framed label indents its text by half an "x" unless it has an indent of its own.
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0
                           ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                           : 0;
    // contentsRect already leaves out the frame. The margin is lost on both sides, but the indent
    // only on the side where the text starts.
    return label->contentsRect().width() - 2 * label->margin() - indent - kStatusTextEndRoom;
}

int TForm1::StatusPanelWidthFor(int panel, const std::string& text) const {
    const QLabel* label = StatusPanelLabel(panel);
    if (!label) return 0;
    QFont font = label->font();
    font.setBold(ownerDrawn_[panel] && StatusPanelLookOf(panel).bold);
    const int text_width = QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
    // The label's width less its text room is what the panel spends on things other than text, and
    // that is added to the new text. A drawn label of 80 has room for 76, so a text of 90 needs
    // 94.
    return text_width + (label->width() - StatusPanelTextRoom(panel));
}

int TForm1::FitStatusPanels() {
    int needed_by_spare = 0;
    for (int panel = 0; panel < 10; ++panel) {
        int needed = 0;
        for (const std::string& text : StatusPanelLongestTexts(panel))
            needed = std::max(needed, StatusPanelWidthFor(panel, text));
        if (panel == kStatusSparePanel) needed_by_spare = needed;
        // Panels are only widened, so a layout that gives a panel more than its text needs keeps
        // that width.
        if (needed > statusWidths_[panel]) SetStatusPanelWidth(panel, needed);
    }
    int used = StatusBar->PanelGapsWidth();
    // The spare panel counts with what its texts need and not with its present width, which
    // FormResize may have stretched to fill the bar. The result is therefore the least width at
    // which every fitted panel still shows its text.
    for (int panel = 0; panel < 10; ++panel)
        used += panel == kStatusSparePanel ? needed_by_spare : statusWidths_[panel];
    return used;
}

void TForm1::FormResize() {
    const int bar_height = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - bar_height, width(), bar_height);
    ApplyDocking();
    const int spare = SpareStatusWidth(width(), statusWidths_, StatusBar->PanelGapsWidth());
    // When nothing is spare the panel keeps the width it had, instead of shrinking to 0 and losing
    // its text.
    if (spare > 0) SetStatusPanelWidth(kStatusSparePanel, spare);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// ---- Slides ----

void TForm1::ClearSlideList() {
    // The timer's tag is left alone: if it points past the end of a new, shorter list,
    // SlideShow_TimerTimer goes back to slide 0.
    slides_.clear();
    Image_Slide_Show->clear();
}

void TForm1::AddSlide(const std::string& path) {
    QPixmap picture;
    try {
        QImageReader reader(QString::fromStdString(platform::fs::resolve(path)));
        const QImage image = reader.read();
        if (image.isNull()) {
            // A missing file is passed over silently; only a file that exists but cannot be
            // decoded is logged.
            if (platform::fs::file_exists(path))
                context_.LogDiagnostic(kSlideLoadError + reader.errorString().toStdString());
        } else {
            picture = QPixmap::fromImage(image);
        }
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string(kSlideLoadError) + e.what());
        picture = QPixmap();
    }
    // Pictures that did not load never enter slides_, so slide indexes count loaded pictures and
    // not the paths that were offered.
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
    // The timer is stopped while its handler works, so it cannot fire again in the middle. During
    // a payment it is started again with the slide unchanged; with no slides it stays stopped.
    SlideShow_Timer->stop();
    if (context_.inPayment) {
        SlideShow_Timer->start();
        return;
    }
    if (SlideCount() > 0) {
        // The tag holds the index last shown. With three slides, a tag of 2 gives 3, which is past
        // the end and becomes 0.
        int index = ComponentTag(*SlideShow_Timer) + 1;
        if (index >= SlideCount()) index = 0;
        SetComponentTag(*SlideShow_Timer, index);
        ShowSlide(index);
        SlideShow_Timer->start();
    }
    context_.MarkAreaChanged(ScreenArea::SlideShow);
}

void TForm1::TimerScrnSaverTimer() {
    // The timer rests for as long as ShowModal runs, so it cannot ask for the slide-show window a
    // second time, and its full interval starts again afterwards.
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
    // Polling goes on only while a port is set and the reader answers kScaleValid. After any other
    // answer the timer stays stopped until StartScaleTimer is called. A failed settings read
    // counts as port 0.
    if (port != 0 && readScale && readScale() == kScaleValid) Scale_Timer->start();
}

void TForm1::TimerClr_ScrTimer() {
    TimerClr_Scr->stop();
    if (context_.inPayment) return;
    const int type = context_.Transaction ? std::as_const(*context_.Transaction).header().integer("type") : 0;
    // Only types 0 and 19 are reset, and a missing transaction counts as 0. Unlike the slide
    // timer, this one does not restart itself on any path; SetClearScreenTimer does that.
    if (type != 0 && type != 19) return;
    ResetHeader(context_, 0);
    QCoreApplication::processEvents();
    // The areas are marked after the queued events have run, so every flag is set at the end even
    // if one of those events cleared some.
    context_.areaChanged.fill(true);
}

void TForm1::ClearScreenStep() {
    TimerClr_ScrTimer();
}

// A negative tag means the layout shows no scale panel: nothing polls the scale then, and the
// scale is asked only where a weight is wanted (a weighed item, the scale key).
void TForm1::StartScaleTimer() {
    // Starting a running QTimer begins its interval anew, so without the isActive test frequent
    // calls could keep putting off the next poll.
    if (ComponentTag(*Scale_Timer) >= 0 && !Scale_Timer->isActive()) Scale_Timer->start();
}

void TForm1::StopScaleTimer() {
    if (ComponentTag(*Scale_Timer) >= 0) Scale_Timer->stop();
}

void TForm1::SetClearScreenTimer(bool enabled) {
    // Calling this while the timer already runs restarts the interval, so each enabling call gives
    // the full wait again.
    if (enabled)
        TimerClr_Scr->start();
    else
        TimerClr_Scr->stop();
}

bool TForm1::ShowProductPicture(const QImage* picture) {
    // isHidden asks whether the area itself was hidden, so the area still counts as shown while
    // its window is not yet on screen.
    if (sDrawbox_Product_Image->isHidden()) return false;
    if (picture && !picture->isNull())
        Image_Product_Image->setPixmap(QPixmap::fromImage(*picture));
    else
        Image_Product_Image->clear();
    if (productPictureTracked_) ProductImageChanged();
    return true;
}

void TForm1::ShowCustomerPicture(const QImage* picture) {
    if (!picture || picture->isNull()) {
        Image_Customer_Image->clear();
        return;
    }
    const QRect room = sDrawbox_Customer_Image->contentsRect();
    Image_Customer_Image->setGeometry(room);
    Image_Customer_Image->setAlignment(Qt::AlignCenter);
    QPixmap pixmap = QPixmap::fromImage(*picture);
    // Pictures are only made smaller, never larger. In a room of 200 x 100 a picture of 400 x 100
    // becomes 200 x 50, and one that already fits is centred at its own size.
    if (pixmap.width() > room.width() || pixmap.height() > room.height())
        pixmap = pixmap.scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image_Customer_Image->setPixmap(pixmap);
}

void TForm1::SetCellColors(std::string_view cell, const ColorValue* background, ColorValue font) {
    QWidget* widget = named_widget(cell);
    if (!widget) return;
    QPalette palette = widget->palette();
    // The lowest byte of a ColorValue is red, then green, then blue: 0xFF8000 gives red 0, green
    // 128, blue 255.
    palette.setColor(QPalette::WindowText, QColor(static_cast<int>(font & 0xFF), static_cast<int>((font >> 8) & 0xFF),
                                                  static_cast<int>((font >> 16) & 0xFF)));
    if (background)
        palette.setColor(QPalette::Window,
                         QColor(static_cast<int>(*background & 0xFF), static_cast<int>((*background >> 8) & 0xFF),
                                static_cast<int>((*background >> 16) & 0xFF)));
    widget->setPalette(palette);
    // Without a background the widget stops filling itself and what lies behind it shows through;
    // the palette's old Window colour is kept but not painted.
    widget->setAutoFillBackground(background != nullptr);
}

// ---- Clock ----

void TForm1::KeepEntryFocus() {
    // The focus is taken only inside the active window, so another window keeps its input.
    // prompt_ready must be tested before prompt_field is used below.
    if (!isActiveWindow() || !prompt_ready() || !sDrawbox_0_0M->isHidden()) return;
    platform::ui::Edit* edit = prompt_field()->Edit();
    if (edit->hasFocus()) return;
    try {
        edit->setFocus();
    } catch (...) {
    }
}

void TForm1::Timerdraw_timeTimer(QObject* sender) {
    // This returns before the timer is stopped, so the ticks go on and the clock resumes by itself
    // once ClockEnabled is set.
    if (!context_.ClockEnabled) return;
    Timerdraw_time->stop();
    if (context_.inPayment || context_.InputBusy) {
        Timerdraw_time->start();
        return;
    }
    const platform::TDateTime now = context_.clock().now();
    const platform::TimeParts time = platform::decode_time(now);
    const int value = ClockValue(time.minute, time.second);
    // The old tag is copied before either block below stores the new value, so the minute test
    // still compares with the previous tick after the first block has run.
    const int previous = ComponentTag(*Timerdraw_time);

    // Halving makes steps of two seconds: 456 and 457 both give 228, and 458 gives 229. A call
    // with a null sender skips this step but always refreshes the clock panel.
    if (sender && value / 2 != previous / 2) {
        SetComponentTag(*Timerdraw_time, value);
        if (keepEntryFocus) keepEntryFocus();
    }
    // The second test notices a new minute when no tick fell on second 0: from 459 to 502 the
    // hundreds go from 4 to 5.
    if (!sender || value % 100 == 0 || value / 100 != previous / 100) {
        SetComponentTag(*Timerdraw_time, value);
        SetStatusPanelText(kStatusClockPanel, platform::format_date_time("hh:nna/p", now) + "  ");
        // The header's date and time and the price level follow the clock only while IsSaleClosed
        // holds; otherwise they stay as they were.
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
        // A failure here is logged and goes no further, so the timer is still started again below
        // and the clock keeps running.
        try {
            ShowStatusDate(context_);
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("ShowStatusDate Except: ") + e.what());
        }
    }
    Timerdraw_time->start();
}

} // namespace reg
