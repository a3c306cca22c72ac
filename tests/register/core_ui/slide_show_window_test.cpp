// Tests of the idle slide-show window on the offscreen platform: slides loaded through the
// image readers (BMP and JPEG pictures made here, a missing and a broken file), the timer's
// cycle, and closing by key and by mouse movement on a fixed clock.
#include "register/core/slide_show_window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_timer.h"
#include "temp_dir.h"

namespace {

class SlideShowTest : public testsupport::DataDirTest {
protected:
    // Time moves only when a test calls advance_ms, so the grace period is checked without waiting
    // and without depending on the machine's speed.
    platform::FixedClock clock;

    // A picture file of one colour.
    std::string picture(const std::string& name, const QColor& colour, const char* format) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir.file(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a string.
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
        return path;
    }
    static QColor shown_colour(const reg::TForm2& form) {
        // The point is the centre of a 40 by 30 picture; since each picture has one colour, it
        // identifies the slide.
        return form.Image_Slide_Show->pixmap().toImage().pixelColor(20, 15);
    }
    static void move_mouse(QWidget& target) {
        // The event has the same position each time, so whether the window closes depends on the
        // clock and not on the distance moved.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&target, &move);
    }
};

TEST_F(SlideShowTest, OnlyPicturesThatLoadAreKept) {
    reg::TForm2 form(nullptr, clock);
    EXPECT_TRUE(form.AddSlide(picture("red.bmp", Qt::red, "BMP")));
    EXPECT_TRUE(form.AddSlide(picture("green.jpg", Qt::green, "JPG")));
    EXPECT_FALSE(form.AddSlide(dir.file("missing.bmp")));
    testsupport::write_text_file(dir.file("broken.jpg"), "not a picture");
    EXPECT_FALSE(form.AddSlide(dir.file("broken.jpg")));
    EXPECT_TRUE(form.AddSlide(picture("blue.bmp", Qt::blue, "BMP")));
    ASSERT_EQ(form.SlideCount(), 3);
    // Refused files leave no gap in the list: blue.bmp is the fifth file tried, yet it sits at
    // index 2.
    EXPECT_EQ(form.Image_List_Slides->item(2)->text().toStdString(), dir.file("blue.bmp"));

    form.ClearSlides();
    EXPECT_EQ(form.SlideCount(), 0);
}

TEST_F(SlideShowTest, TheTimerCyclesFromTheTagAndWrapsToTheFirst) {
    reg::TForm2 form(nullptr, clock);
    form.AddSlide(picture("red.bmp", Qt::red, "BMP"));
    form.AddSlide(picture("green.bmp", Qt::green, "BMP"));
    form.AddSlide(picture("blue.bmp", Qt::blue, "BMP"));
    form.SlideShow_->setInterval(2000);
    form.ShowSlide(0);
    // The tag points at the last of three slides, so the next tick has to wrap from 2 to 0. The
    // ticks are made by calling the handler directly, which keeps the 2000 ms interval out of the
    // test's running time.
    form.SlideShowTag = 2;
    form.FormActivate();
    EXPECT_TRUE(form.SlideShow_->isActive());

    form.SlideShow_Timer();
    EXPECT_EQ(form.SlideShowTag, 0);
    EXPECT_EQ(form.ShownSlide(), 0);
    EXPECT_EQ(shown_colour(form), QColor(Qt::red));
    EXPECT_TRUE(form.SlideShow_->isActive());
    form.SlideShow_Timer();
    EXPECT_EQ(form.SlideShowTag, 1);
    EXPECT_EQ(shown_colour(form), QColor(Qt::green));

    // Closing switches the timer off.
    form.show();
    form.close();
    EXPECT_FALSE(form.SlideShow_->isActive());
}

TEST_F(SlideShowTest, AnEmptyListNeverStartsTheTimer) {
    reg::TForm2 form(nullptr, clock);
    EXPECT_FALSE(form.SlideShow_->isActive()); // off until shown
    form.FormActivate();
    EXPECT_FALSE(form.SlideShow_->isActive());
    // A tick with nothing to show neither starts the timer nor selects a slide; ShownSlide is then
    // -1, its value for none.
    form.SlideShow_Timer();
    EXPECT_FALSE(form.SlideShow_->isActive());
    EXPECT_EQ(form.ShownSlide(), -1);
}

TEST_F(SlideShowTest, AKeyClosesAtOnceAndTheMouseOnlyAfterTheGraceTime) {
    reg::TForm2 form(nullptr, clock);
    // This puts the deadline set by the constructor in the past, so the early mouse moves below
    // are ignored only if showing the window renews it.
    clock.advance_ms(10000); // shown well after it was made
    form.show();
    form.FormActivate();
    clock.advance_ms(1000);
    platform::ui::press_key(form, 'A');
    EXPECT_FALSE(form.isVisible());

    form.show();
    form.FormActivate();
    clock.advance_ms(1000);
    move_mouse(form);
    EXPECT_TRUE(form.isVisible());
    move_mouse(*form.Image_Slide_Show); // the picture's moves are the window's
    EXPECT_TRUE(form.isVisible());
    // The moves at 1000 ms were ignored and the next one comes 4000 ms after showing, so the test
    // holds while kSlideShowGraceMs lies between the two.
    clock.advance_ms(3000);
    move_mouse(*form.Image_Slide_Show);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SlideShowTest, AFramelessBlackWindowOnTopWithoutACursor) {
    reg::TForm2 form(nullptr, clock);
    EXPECT_EQ(form.Caption(), "Form2");
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.Color(), QColor(Qt::black));
    EXPECT_EQ(form.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(form.Image_Slide_Show->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(form.Image_List_Slides->isHidden());
    // The constructor already sets a deadline; the clock has not moved since, so the sum is exact.
    EXPECT_EQ(form.CloseDeadline, clock.ticks_ms() + reg::kSlideShowGraceMs);
}

} // namespace
