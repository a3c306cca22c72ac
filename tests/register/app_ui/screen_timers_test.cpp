// The main window's screen timers: the slide show, the screen saver, the clear-screen tick, the
// status bar's layout and drawing, and the clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/screen_layout.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/slide_show_window.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// These tests call the main window's timer handlers directly instead of waiting for real ticks,
// and read the slide, the status panels, the transaction's header and the timers' state
// afterwards. Time comes from the fixture's clock, which set_time() places and the tests advance
// by hand. Handlers and tests share the context: inPayment holds the handlers back, areaChanged
// records which areas have to be redrawn, and the transaction's header receives the clock's stamp.
// open_transaction() has to come before header(), and a layout has to be loaded before slides or
// status panel widths are checked.
class ScreenTimersTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
    }
    void TearDown() override { form.reset(); }
    void write_ini(const std::string& text) { testsupport::write_text_file(fx.ini_path(), text); }
    void write_picture(const std::string& name, Qt::GlobalColor color) {
        platform::fs::make_directory(fx.root + "/IMAGES");
        // The width grows with the name's length, so a.png is 9 wide, bb.png 10 and ccc.png 11,
        // and the slides differ in size as well as in colour.
        QImage image(4 + static_cast<int>(name.size()), 4, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(fx.root + "/IMAGES/" + name), "PNG"));
    }
    // Three slides and a screen saver.
    void load_slides() {
        write_picture("a.png", Qt::red);
        write_picture("bb.png", Qt::green);
        write_picture("ccc.png", Qt::blue);
        write_picture("big.png", Qt::white);
        // IMAGE2 names a file that is not written. It is left out without leaving a gap, so
        // IMAGECOUNT=4 gives three slides, numbered 0 to 2.
        write_ini("[PANEL_SLIDESHOW]\nVISIBLE=yes\nPAUSE=2\nSCREEN_SAVER=1\nIMAGECOUNT=4\nIMAGE1=a.png\n"
                  "IMAGE2=nothing.png\nIMAGE3=bb.png\nIMAGE4=ccc.png\nBIGIMAGECOUNT=1\nBIGIMAGE1=big.png\n");
        form->LoadScreenLayout();
    }
    void open_transaction() {
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
    }
    // The fields come back by value but refer to the open transaction: what is set through one
    // call is read through the next.
    shared::SaleFields header() { return context.Transaction->header(); }
    void set_time(int hour, int minute, int second) {
        // A moment is a day number plus a fraction of a day, so date and time are simply added.
        fx.clock.set(platform::encode_date(2026, 6, 15) + platform::encode_time(hour, minute, second));
    }
    // The timer passes itself as the sender, which makes this an ordinary tick. A null sender, as
    // other tests pass, is a direct call that refreshes the panel at once.
    void tick_clock() { form->Timerdraw_timeTimer(form->Timerdraw_time); }

    std::unique_ptr<reg::TForm1> form;
};

TEST_F(ScreenTimersTest, SlidesCycleAndPauseWhilePaying) {
    load_slides();
    ASSERT_EQ(form->SlideCount(), 3);
    EXPECT_EQ(form->ShownSlide(), 0);
    EXPECT_EQ(reg::ComponentTag(*form->SlideShow_Timer), 0);
    // From slide 0 the handler steps to 1 and 2, wraps to 0 and goes on to 1. It has to start the
    // timer again each time, or the show would stop after one step.
    for (int expected : {1, 2, 0, 1}) {
        form->SlideShow_TimerTimer();
        EXPECT_EQ(form->ShownSlide(), expected);
        EXPECT_TRUE(form->SlideShow_Timer->isActive());
    }
    EXPECT_TRUE(context.areaChanged[static_cast<int>(reg::ScreenArea::SlideShow)]);

    // While a payment is under way neither handler does its work, but both still arm their timers;
    // otherwise the show and the saver would not come back after the payment.
    context.inPayment = true;
    form->SlideShow_TimerTimer();
    EXPECT_EQ(form->ShownSlide(), 1);
    EXPECT_TRUE(form->SlideShow_Timer->isActive());
    form->TimerScrnSaverTimer();
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Dialog).empty());
    EXPECT_TRUE(form->TimerScrnSaver->isActive());

    context.inPayment = false;
    form->SlideShow_TimerTimer();
    EXPECT_EQ(form->ShownSlide(), 2);
    // The dialog's answer has to be queued before the handler runs, because the scripted UI takes
    // the place of the user when the saver opens its window.
    fx.ui.expect_dialog([](QDialog&) { return platform::ui::ModalResult::Cancel; });
    form->TimerScrnSaverTimer();
    const auto dialogs = fx.ui.calls_of(platform::ui::CallKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Form2");
    EXPECT_TRUE(form->TimerScrnSaver->isActive());
    // The handlers leave both timers running, so they are stopped here before the form goes.
    form->SlideShow_Timer->stop();
    form->TimerScrnSaver->stop();
}

TEST_F(ScreenTimersTest, BrokenSlideIsLoggedAndLeftOut) {
    context.Options.DiagnosticLog = true;
    context.DiagnosticSwitchRead = true;
    platform::fs::make_directory(fx.root + "/IMAGES");
    testsupport::write_text_file(fx.root + "/IMAGES/broken.png", "not a picture");
    form->AddSlide(fx.root + "/IMAGES/broken.png");
    // A file that is there but cannot be read as a picture is logged; a file that is not there is
    // skipped without a log entry. Neither adds a slide.
    form->AddSlide(fx.root + "/IMAGES/absent.png");
    EXPECT_EQ(form->SlideCount(), 0);
    const std::string log = platform::fs::read_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find(reg::kSlideLoadError), std::string::npos);
    EXPECT_EQ(log.find("absent"), std::string::npos);
}

TEST_F(ScreenTimersTest, ClearScreenTickResetsOnlyPlainAndVoidedSales) {
    open_transaction();
    // Types 0 and 19 are cleared, 27 and 6 are left alone. The total is set to 9.5 before each
    // step, so a reset shows as 0.0 and an untouched sale as 9.5. The areas are marked all
    // together or not at all, and the timer stops in either case.
    const std::pair<int, bool> cases[] = {{27, false}, {0, true}, {19, true}, {6, false}};
    for (const auto& [type, resets] : cases) {
        SCOPED_TRACE(type);
        header().set_integer("type", type);
        header().set_real("total", 9.5);
        context.areaChanged.fill(false);
        form->TimerClr_Scr->start();
        form->ClearScreenStep();
        EXPECT_FALSE(form->TimerClr_Scr->isActive());
        EXPECT_EQ(header().real("total"), resets ? 0.0 : 9.5);
        for (bool changed : context.areaChanged)
            EXPECT_EQ(changed, resets);
    }
    // Not while paying.
    header().set_integer("type", 0);
    header().set_real("total", 4.0);
    context.inPayment = true;
    form->TimerClr_ScrTimer();
    EXPECT_EQ(header().real("total"), 4.0);
}

// The status panels' longest date and time texts are the widest of every day of the year and
// every minute of the day, first of the widest, in the bar's font, as a measure of each text
// finds them (the panels skip texts that differ in their digits only, which are as wide).
TEST_F(ScreenTimersTest, StatusPanelsLongestTextsAreTheWidestOfEveryDayAndMinute) {
    form->LoadScreenLayout();
    const QFontMetrics metrics(form->StatusBar->font());
    const auto widest = [&metrics](const std::vector<double>& values, const std::function<std::string(double)>& format) {
        std::string best;
        int best_width = -1;
        for (const double value : values) {
            const std::string text = format(value);
            const int width = metrics.horizontalAdvance(QString::fromStdString(text));
            // The strict comparison keeps the first of several equally wide texts, which is the
            // one the panels are expected to report.
            if (width > best_width) {
                best_width = width;
                best = text;
            }
        }
        return best;
    };
    std::vector<double> days;
    // Half a day is added so that each value stands at noon, well away from the change of day on
    // either side.
    for (double day = platform::encode_date(2026, 1, 1); day < platform::encode_date(2027, 1, 1); day += 1.0)
        days.push_back(day + 0.5);
    // The search runs in two steps, first the widest day at noon and then the widest minute of
    // that day. That takes 365 + 1440 texts instead of the 525600 that all pairs would need.
    const auto widest_moment = [&](const std::function<std::string(double)>& format) {
        const std::string day_text = widest(days, format);
        double day = days.front();
        // The loop does not stop at a match, so the last day with the widest text is used. For a
        // format that shows only the time every day matches, and which one is taken makes no
        // difference.
        for (const double d : days)
            if (format(d) == day_text) day = d;
        std::vector<double> moments;
        // floor() takes the noon off again before the time is added. The seconds follow the
        // minutes, so minute 754 stands for 12:34:34.
        for (int minute = 0; minute < 24 * 60; ++minute)
            moments.push_back(std::floor(day) + platform::encode_time(minute / 60, minute % 60, minute % 60));
        return widest(moments, format);
    };
    const std::string moment = widest_moment([](double t) { return reg::StatusDateTimeText(t); });
    EXPECT_EQ(form->StatusPanelLongestTexts(1).at(2), "Online: " + moment);
    EXPECT_EQ(form->StatusPanelLongestTexts(7).at(0),
              widest_moment([](double t) { return platform::format_date_time("hh:nna/p", t) + "  "; }));
    EXPECT_EQ(form->StatusPanelLongestTexts(8).at(0), widest(days, [](double t) { return reg::StatusDateText(t); }));
}

TEST_F(ScreenTimersTest, SpareStatusWidthGoesToPanel6) {
    form->LoadScreenLayout();
    int others = 0;
    for (int panel = 0; panel < 10; ++panel)
        if (panel != reg::kStatusSparePanel) others += form->StatusPanelWidth(panel);
    // The gaps between the panels take up width as well; without them the spare panel would come
    // out narrower than the expected 250.
    const int used = others + form->StatusBar->PanelGapsWidth();
    form->resize(used + 250, 600);
    form->FormResize();
    EXPECT_EQ(form->StatusPanelWidth(reg::kStatusSparePanel), 250);
    EXPECT_EQ(form->StatusPanelLabel(reg::kStatusSparePanel)->width(), 250);
    // The form is now 20 narrower than the other panels need, so nothing is left to share out. The
    // spare panel keeps its last width, 250, and does not shrink to zero or below.
    form->resize(used - 20, 600);
    form->FormResize();
    EXPECT_EQ(form->StatusPanelWidth(reg::kStatusSparePanel), 250);
    EXPECT_EQ(form->StatusPanelWidth(4), 20 * form->StatusCharUnit);
    EXPECT_EQ(form->StatusPanelWidth(0), 200);
}

TEST_F(ScreenTimersTest, OwnerDrawnPanelsUseTheirLooks) {
    form->LoadScreenLayout();
    form->resize(1200, 600);
    form->FormResize();
    form->SetStatusPanelText(4, "Items: 3");
    form->SetStatusPanelText(5, "REFUND");
    // Smoothed letters blend into the background at their edges, so the darkest pixel comes
    // closest to the real text colour. The corner pixel checked beside it belongs to the panel's
    // face.
    const auto darkest = [](const QImage& image) {
        QColor best = Qt::white;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < best.lightness()) best = c;
            }
        return best;
    };
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QImage panel4 = form->StatusPanelLabel(4)->grab().toImage();
    EXPECT_EQ(panel4.pixelColor(0, 0), face);
    const QColor text4 = darkest(panel4);
    EXPECT_LT(text4.lightness(), 60);
    EXPECT_TRUE(form->StatusPanelLookOf(4).bold);
    const QImage panel5 = form->StatusPanelLabel(5)->grab().toImage();
    EXPECT_EQ(panel5.pixelColor(0, 0), face);
    const QColor text5 = darkest(panel5);
    // The text's red has to be more than twice its green, which tells it from a black or grey text
    // without asking for one exact shade.
    EXPECT_GT(text5.red(), 2 * text5.green());
    EXPECT_FALSE(form->StatusPanelLookOf(5).bold);
    EXPECT_EQ(form->StatusPanelLookOf(9).color, QColor(Qt::red));
}

TEST_F(ScreenTimersTest, ProductPictureChangeMarksAllAreasOnceLaidOut) {
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    write_ini("[PANEL_PRODUCT_IMAGE]\nVISIBLE=no\n");
    form->LoadScreenLayout();
    // With the area hidden the call returns false. Once it is laid out the call returns true, even
    // for a null picture, which clears the label.
    EXPECT_FALSE(form->ShowProductPicture(&picture));

    write_ini("[PANEL_PRODUCT_IMAGE]\nVISIBLE=yes\nWIDTH=80\nHEIGHT=60\n");
    form->LoadScreenLayout();
    context.areaChanged.fill(false);
    EXPECT_TRUE(form->ShowProductPicture(&picture));
    EXPECT_FALSE(form->Image_Product_Image->pixmap().isNull());
    for (bool changed : context.areaChanged)
        EXPECT_TRUE(changed);
    EXPECT_TRUE(form->ShowProductPicture(nullptr));
    EXPECT_TRUE(form->Image_Product_Image->pixmap().isNull());
}

TEST_F(ScreenTimersTest, DirectClockCallShowsTheTimeAndStampsAnIdleHeader) {
    open_transaction();
    set_time(13, 5, 0);
    form->Timerdraw_timeTimer(nullptr);
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "01:05p  ");
    EXPECT_EQ(header().integer("date"), shared::sale_day_number(fx.clock.now()));
    // Times are fractions of a day, so the tolerance of 1e-6 is about 0.09 seconds.
    EXPECT_NEAR(header().time("time"), platform::encode_time(13, 5, 0), 1e-6);
    EXPECT_TRUE(form->Timerdraw_time->isActive());
    form->Timerdraw_time->stop();

    // The hour after midnight is shown as 12 with an "a", and the 30 seconds are dropped and not
    // rounded up.
    set_time(0, 7, 30);
    form->Timerdraw_timeTimer(nullptr);
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "12:07a  ");
    form->Timerdraw_time->stop();
}

TEST_F(ScreenTimersTest, TickingClockRefreshesOncePerMinuteAndChecksFocusEverySecondSecond) {
    open_transaction();
    int focus_checks = 0;
    form->keepEntryFocus = [&focus_checks] { ++focus_checks; };
    set_time(13, 5, 0);
    form->Timerdraw_timeTimer(nullptr);
    int panel_changes = 0;
    int stamps = 0;
    std::string shown = form->StatusPanelText(reg::kStatusClockPanel);
    // Zero serves as a marker: a header time other than 0.0 after a tick means that tick has
    // stamped it. The loop puts it back to zero after each stamp, so every stamp is counted once.
    header().set_time("time", 0.0);
    // Starting at 13:05:00, 130 seconds reach 13:07:10 and pass two full minutes, at seconds 60
    // and 120. That gives two panel changes and two stamps, and a focus check on every second tick
    // makes 130 / 2 = 65.
    for (int second = 1; second <= 130; ++second) {
        fx.clock.advance_ms(1000);
        tick_clock();
        if (form->StatusPanelText(reg::kStatusClockPanel) != shown) {
            ++panel_changes;
            shown = form->StatusPanelText(reg::kStatusClockPanel);
        }
        if (header().time("time") != 0.0) {
            ++stamps;
            header().set_time("time", 0.0);
        }
    }
    EXPECT_EQ(panel_changes, 2);
    EXPECT_EQ(stamps, 2);
    EXPECT_EQ(shown, "01:07p  ");
    EXPECT_EQ(focus_checks, 65);
    form->Timerdraw_time->stop();
}

TEST_F(ScreenTimersTest, OpenSaleKeepsItsStampAndPayingFreezesTheClock) {
    open_transaction();
    // With a sale open and under way the clock panel still moves on, but the header's date has to
    // stay at the 1234 set here and not become the clock's day.
    context.Sale.open = true;
    header().set_integer("status", 3);
    header().set_integer("date", 1234);
    set_time(13, 5, 0);
    form->Timerdraw_timeTimer(nullptr);
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "01:05p  ");
    EXPECT_EQ(header().integer("date"), 1234);

    // During a payment the tick leaves the text at 01:05p but keeps the timer running, so the
    // first tick after the payment catches up to 01:09p without a direct call.
    context.inPayment = true;
    set_time(13, 9, 0);
    tick_clock();
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "01:05p  ");
    EXPECT_TRUE(form->Timerdraw_time->isActive());
    context.inPayment = false;
    tick_clock();
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "01:09p  ");
    EXPECT_EQ(header().integer("date"), 1234);

    context.ClockEnabled = false;
    // The timer is stopped first, so the last check shows whether the handler itself started it
    // again. With the clock disabled it neither does that nor changes the text.
    form->Timerdraw_time->stop();
    set_time(13, 20, 0);
    tick_clock();
    EXPECT_EQ(form->StatusPanelText(reg::kStatusClockPanel), "01:09p  ");
    EXPECT_FALSE(form->Timerdraw_time->isActive());
}

} // namespace
