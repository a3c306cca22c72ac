// The screen layout of tillpoint.INI on the main window: area geometry and visibility, the
// scale, the slide show and the screen saver, the receipt's docking, the order-mode labels, the
// summary's rows, the built-in layout, the item-search switches, the sounds and the second
// receipt and total windows.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <ostream>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/screen_layout.h"
#include "register/core/register_context.h"
#include "register/core/register_timer.h"
#include "register/core/slide_show_window.h"
#include "register/sale/customer_panels.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

// Each test writes a small tillpoint.INI, loads it into a real main window and reads the result
// back from the cells, the timers and the context. SetUp reads the settings records, builds the
// form and registers it with the context. A test then calls write_ini(), load() and, where docking
// matters, resize() with FormResize(), in that order, because nothing reaches the widgets before
// the load. Loads may be repeated on the same form, and several tests do so to check that a later
// file replaces what an earlier one set. Settings changed through terminal() and pictures from
// write_picture() have to be in place before load().
class ScreenLayoutTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
    }
    void TearDown() override { form.reset(); }
    void write_ini(const std::string& text) { testsupport::write_text_file(fx.ini_path(), text); }
    std::string images() const { return fx.root + "/IMAGES"; }
    // A small picture in the picture folder.
    void write_picture(const std::string& name) {
        platform::fs::make_directory(images());
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format is given explicitly, so the name's suffix plays no part:
        // write_picture("ok.wav") also writes PNG data, under a sound's name.
        ASSERT_TRUE(image.save(QString::fromStdString(images() + "/" + name), "PNG"));
    }
    void load() { form->LoadScreenLayout(); }
    // Writing the number is not enough, because the context works from the records it has loaded;
    // they are read again here so that the next load() sees the new value.
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }

    std::unique_ptr<reg::TForm1> form;
};

// Each key has a default that is also its lower bound. HEIGHT=10 is below 50 and comes out as 50,
// LEFT=-5 comes out as 0, while TOP=7 and WIDTH=120 are above their defaults and are taken as
// written.
TEST_F(ScreenLayoutTest, IntegerKeysNeverGoBelowTheirDefaults) {
    struct Area {
        const char* section;
        const char* widget;
    };
    const Area areas[] = {{"PANEL_TOTAL", "sDrawbox_7_40"},
                          {"PANEL_ITEMCOUNT", "sDrawbox_7_80"},
                          {"PANEL_CUSTOMER_IMAGE", "sDrawbox_Customer_Image"},
                          {"PANEL_TERMINAL_IMAGE", "sDrawbox_Main_Image"},
                          {"PANEL_Scale", "sDrawbox_Scale"},
                          {"PANEL_PRODUCT_IMAGE", "sDrawbox_Product_Image"},
                          {"PANEL_ENTRY", "sDrawbox_0_40"},
                          {"PANEL_RECEIPT", "sDrawbox_0_0"}};
    std::string ini;
    // All the sections go into one file, so a single load lays out every area and the second loop
    // only reads the geometry back.
    for (const Area& area : areas)
        ini += std::string("[") + area.section + "]\nVISIBLE=yes\nHEIGHT=10\nLEFT=-5\nTOP=7\nWIDTH=120\n";
    write_ini(ini);
    load();
    for (const Area& area : areas) {
        SCOPED_TRACE(area.section);
        const reg::ScreenRect rect = form->CellGeometry(area.widget);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 7);
        EXPECT_EQ(rect.width, 120);
        EXPECT_EQ(rect.height, 50);
        EXPECT_TRUE(form->CellVisible(area.widget));
    }
}

struct VisibleCase {
    const char* value;
    bool shown;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as its type. Without it a failing case would be printed as raw bytes.
void PrintTo(const VisibleCase& c, std::ostream* os) {
    *os << '"' << c.value << "\" -> " << (c.shown ? "shown" : "hidden");
}

class ScreenLayoutVisibleTest : public ScreenLayoutTest, public testing::WithParamInterface<VisibleCase> {};

// The same word is given to two areas, the total and the summary, so both have to read it alike.
// "yes" counts in any letter case and "2" counts as well, but "true", "0" and an empty value hide
// the area.
TEST_P(ScreenLayoutVisibleTest, VisibleWordShowsOrHidesTheArea) {
    const VisibleCase& c = GetParam();
    write_ini(std::string("[PANEL_TOTAL]\nVISIBLE=") + c.value + "\n[PANEL_SUMMARY]\nVISIBLE=" + c.value +
              "\n");
    load();
    EXPECT_EQ(form->CellVisible("sDrawbox_7_40"), c.shown);
    EXPECT_EQ(form->CellVisible("sDrawbox_17_60"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Words, ScreenLayoutVisibleTest,
                         testing::Values(VisibleCase{"yes", true}, VisibleCase{"YES", true},
                                         VisibleCase{"yEs", true}, VisibleCase{"2", true},
                                         VisibleCase{"true", false}, VisibleCase{"0", false},
                                         VisibleCase{"", false}));

TEST_F(ScreenLayoutTest, ScalePrecisionIsClampedAndTheNoWeightTextKept) {
    // The decimals stay within 2 and 3: "5" comes down to 3, "1" goes up to 2, "3" is kept and an
    // empty value gives 2.
    const std::pair<const char*, int> cases[] = {{"5", 3}, {"1", 2}, {"3", 3}, {"", 2}};
    for (const auto& [precision, decimals] : cases) {
        SCOPED_TRACE(precision);
        write_ini(std::string("[PANEL_Scale]\nVISIBLE=1\nPRECISION=") + precision +
                  "\nNO_WEIGHT=--.--\nPAUSE=4\ncaption3=Tare\n");
        load();
        EXPECT_EQ(context.WeightDecimals, decimals);
    }
    // The checks from here on read what the last pass of the loop left, the file with the empty
    // PRECISION. The other keys are the same in every pass.
    EXPECT_EQ(context.NoWeightText, "--.--");
    EXPECT_EQ(form->CellText("sDrawbox_Scale_Label2"), "--.--");
    // A tag of 0 marks a timer the layout has put to use and a negative tag one it has not. PAUSE
    // is in seconds and the interval in milliseconds, so 4 becomes 4000.
    EXPECT_EQ(reg::ComponentTag(*form->Scale_Timer), 0);
    EXPECT_EQ(form->Scale_Timer->interval(), 4000);
    ASSERT_NE(form->scaleCaption3Label, nullptr);
    EXPECT_EQ(form->scaleCaption3Label->text().toStdString(), "Tare");
    // The third caption starts exactly where the weight label ends, so a change to that label's
    // height or place moves the caption too.
    EXPECT_EQ(form->scaleCaption3Label->y(),
              form->sDrawbox_Scale_Label2->y() + form->sDrawbox_Scale_Label2->height());
}

// The timeout is in seconds, the saver's delay in minutes and the expected interval in
// milliseconds. Where the tag is -1 the interval is only a filler and is not compared.
struct SaverCase {
    const char* name;
    int cashier_timeout;
    int saver_minutes;
    bool visible;
    int tag;
    int interval;
};
void PrintTo(const SaverCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenSaverTest : public ScreenLayoutTest, public testing::WithParamInterface<SaverCase> {};

// A cashier timeout other than zero wins over the minutes: 30 with SCREEN_SAVER=10 gives 30 * 1000
// = 30000. With the timeout at 0 the minutes count, and 10 * 60 * 1000 = 600000. SCREEN_SAVER=0 or
// a hidden slide show area turns the saver off even with a timeout set, and then Form2 is not
// made.
TEST_P(ScreenSaverTest, IntervalComesFromTheCashierTimeoutOrTheMinutes) {
    const SaverCase& c = GetParam();
    terminal(shared::TermTagField::cashier_timeout, c.cashier_timeout);
    write_picture("one.png");
    write_picture("big.png");
    write_ini(std::string("[PANEL_SLIDESHOW]\nVISIBLE=") + (c.visible ? "yes" : "no") +
              "\nPAUSE=3\nSCREEN_SAVER=" + std::to_string(c.saver_minutes) +
              "\nIMAGECOUNT=1\nIMAGE1=one.png\nBIGIMAGECOUNT=1\nBIGIMAGE1=big.png\n");
    load();
    EXPECT_EQ(reg::ComponentTag(*form->TimerScrnSaver), c.tag);
    if (c.tag >= 0) {
        EXPECT_EQ(form->TimerScrnSaver->interval(), c.interval);
        ASSERT_NE(form->Form2, nullptr);
        EXPECT_EQ(form->Form2->SlideCount(), 1);
        // The slide window takes its pause from the same PAUSE key as the area, 3 seconds here,
        // apart from the saver's own interval.
        EXPECT_EQ(form->Form2->SlideShow_->interval(), 3000);
    } else {
        EXPECT_EQ(form->Form2, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ScreenSaverTest,
                         testing::Values(SaverCase{"timeout30_saver10", 30, 10, true, 0, 30000},
                                         SaverCase{"timeout0_saver10", 0, 10, true, 0, 600000},
                                         SaverCase{"saver0", 30, 0, true, -1, 0},
                                         SaverCase{"hidden_area", 30, 10, false, -1, 0}),
                         [](const testing::TestParamInfo<SaverCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and has to differ from case to
                             // case.
                             return std::string(info.param.name);
                         });

struct SecondWindowCase {
    const char* enabled; // nullptr: no section
    bool made;
};
void PrintTo(const SecondWindowCase& c, std::ostream* os) {
    *os << (c.enabled ? '"' + std::string(c.enabled) + '"' : std::string("no section")) << " -> "
        << (c.made ? "made" : "none");
}

class SecondWindowsTest : public ScreenLayoutTest, public testing::WithParamInterface<SecondWindowCase> {};

// The layout makes the second receipt and total windows itself when their sections enable
// them; their colour defaults to the receipt area's.
TEST_P(SecondWindowsTest, EnabledMakesTheSecondReceiptAndTotalWindows) {
    const SecondWindowCase& c = GetParam();
    std::string ini;
    // A null pointer leaves both sections out of the file, while an empty string writes them with
    // an empty Enabled. These are separate cases, and both have to make no window.
    if (c.enabled) {
        for (const char* section : {"PANEL_RECEIPT_2", "PANEL_TOTAL_2"})
            ini += std::string("[") + section + "]\nEnabled=" + c.enabled + "\nHEIGHT=90\nWIDTH=300\n";
    }
    write_ini(ini);
    load();
    EXPECT_EQ(static_cast<bool>(context.ReceiptPanel2), c.made);
    EXPECT_EQ(static_cast<bool>(context.TotalPanel2), c.made);
    // The checks below go through both window pointers, which are empty when nothing was made.
    if (!c.made) return;
    // The file names no colour, so the expected one is read from the form's receipt area instead
    // of being written out here.
    const QColor receipt_area = form->sDrawbox_0_0->palette().color(QPalette::Window);
    EXPECT_EQ(context.ReceiptPanel2->Memo->palette().color(QPalette::Base), receipt_area);
    EXPECT_EQ(context.TotalPanel2->Label->palette().color(QPalette::Window), receipt_area);
    EXPECT_EQ(context.ReceiptPanel2->size(), QSize(300, 90));
    EXPECT_TRUE(context.TotalPanel2->isVisible());
}

// These words are not the ones VISIBLE takes. "TRUE" enables a window here and "1" does not, while
// an area is shown by "2" and hidden by "true". The trailing space in "Yes " is ignored.
INSTANTIATE_TEST_SUITE_P(Words, SecondWindowsTest,
                         testing::Values(SecondWindowCase{"Yes ", true}, SecondWindowCase{"TRUE", true},
                                         SecondWindowCase{"yes", true}, SecondWindowCase{"1", false},
                                         SecondWindowCase{"on", false}, SecondWindowCase{"", false},
                                         SecondWindowCase{nullptr, false}));

// The section names three slides, but none of the files is written, so the slide count stays at 0.
// SCREEN_SAVER=5 does not bring the saver into use here either: its tag is -1 and Form2 stays
// null.
TEST_F(ScreenLayoutTest, MissingSlidesLeaveBothTimersUnusedAndNoSlideWindow) {
    write_ini("[PANEL_SLIDESHOW]\nVISIBLE=yes\nSCREEN_SAVER=5\nIMAGECOUNT=3\nIMAGE1=a.png\nIMAGE2=b."
              "png\nIMAGE3=c.png\n");
    load();
    EXPECT_EQ(reg::ComponentTag(*form->SlideShow_Timer), -1);
    EXPECT_EQ(reg::ComponentTag(*form->TimerScrnSaver), -1);
    EXPECT_EQ(form->Form2, nullptr);
    EXPECT_EQ(form->SlideCount(), 0);
}

TEST_F(ScreenLayoutTest, ReceiptAlignmentDocksOnlyForLeftOrRight) {
    write_ini("[PANEL_RECEIPT]\nALIGNMENT=right\nWIDTH=300\nLEFT=40\nTOP=20\nHEIGHT=30\n");
    load();
    form->resize(1000, 700);
    // FormResize() is called directly, so the areas are placed for the new size before they are
    // measured, whether or not a resize event has been delivered.
    form->FormResize();
    const QRect receipt = form->sDrawbox_0_0->geometry();
    const QRect side = form->sDrawbox_0_0s->geometry();
    EXPECT_EQ(receipt.width(), 300);
    EXPECT_EQ(side.width(), 40);
    // QRect::right() is the last column inside the rectangle, hence the + 1. When docked right,
    // LEFT is the width of the strip beside the receipt: in a form 1000 wide the strip takes
    // columns 960 to 999 and the 300 wide receipt columns 660 to 959.
    EXPECT_EQ(side.left(), receipt.right() + 1);
    EXPECT_EQ(side.right(), form->width() - 1);
    EXPECT_EQ(receipt.top(), 20);
    EXPECT_EQ(form->sDrawbox_0_0b->geometry().top(), receipt.bottom() + 1);
    // isHidden() asks about the widget's own state, whereas isVisible() would also be false
    // whenever the form itself is not on the screen.
    EXPECT_FALSE(form->sDrawbox_0_0t->isHidden());

    // An ALIGNMENT other than left or right leaves the receipt undocked: the four numbers are then
    // its plain geometry, and the side strip, shown by the load before, has to go away again.
    write_ini("[PANEL_RECEIPT]\nALIGNMENT=middle\nWIDTH=300\nLEFT=40\nTOP=20\nHEIGHT=100\n");
    load();
    form->resize(1000, 700);
    form->FormResize();
    EXPECT_EQ(form->sDrawbox_0_0->geometry(), QRect(40, 20, 300, 100));
    EXPECT_TRUE(form->sDrawbox_0_0s->isHidden());
}

// Labels are cut to ten characters, so "Eat in here please" becomes "Eat in her", and "Take out"
// with eight is kept whole. DEFAULT has to match the key's name in its exact case: "to_go" selects
// no label, "TO_GO" selects the other one.
TEST_F(ScreenLayoutTest, OrderModeLabelsAreCutAndTheDefaultComparedExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"to_go", ""}, {"TO_GO", "Take out"}, {"FOR_HERE", "Eat in her"}};
    for (const auto& [def, current] : cases) {
        SCOPED_TRACE(def);
        write_ini(std::string("[FOR_HERE_TO_GO]\nFOR_HERE=Eat in here please\nTO_GO=Take out\nDEFAULT=") +
                  def + "\n");
        load();
        EXPECT_EQ(form->LayoutSettings().forHereLabel, "Eat in her");
        EXPECT_EQ(form->LayoutSettings().toGoLabel, "Take out");
        EXPECT_EQ(form->LayoutSettings().orderModeLabel, current);
    }
}

TEST_F(ScreenLayoutTest, ShortSummaryHidesOnlyRow23) {
    write_ini("[PANEL_SUMMARY]\nVISIBLE=yes\nHEIGHT=50\nWIDTH=200\nSHOW_TAX3=Yes\nSHOW_TAX4=1\n");
    load();
    EXPECT_TRUE(context.ThirdTaxShown);
    EXPECT_TRUE(form->LayoutSettings().summaryShowTax4);
    // With the area only 50 high, both cells of row 23 are hidden, while rows 22, 24 and 25 stay
    // visible although they are just as far down.
    EXPECT_FALSE(form->CellVisible("scr_pos_23_60"));
    EXPECT_FALSE(form->CellVisible("scr_pos_23_70"));
    for (const char* cell : {"scr_pos_22_60", "scr_pos_24_60", "scr_pos_25_70"})
        EXPECT_TRUE(form->CellVisible(cell)) << cell;
    // Rows are stacked: each row under the one before, values right-aligned.
    const reg::ScreenRect row18 = form->CellGeometry("scr_pos_18_70");
    const reg::ScreenRect row19 = form->CellGeometry("scr_pos_19_70");
    EXPECT_EQ(row18.top, 5);
    EXPECT_EQ(row19.top, row18.top + row18.height);
    // The value cells end 3 pixels inside the area's right edge, at 197 for WIDTH=200.
    EXPECT_EQ(row18.left + row18.width, 200 - 3);

    // SHOW_TAX4 is left out this time, so the load has to put it back to false after the first
    // file turned it on.
    write_ini("[PANEL_SUMMARY]\nVISIBLE=yes\nHEIGHT=600\nSHOW_TAX3=no\n");
    load();
    EXPECT_FALSE(context.ThirdTaxShown);
    EXPECT_FALSE(form->LayoutSettings().summaryShowTax4);
}

TEST_F(ScreenLayoutTest, WithoutIniTheBuiltInLayoutAndTheVersionCaption) {
    platform::fs::remove_file(fx.ini_path(), platform::fs::OnFailure::Report);
    // Only the first line is used, without its trailing blanks and carriage return, so the caption
    // ends in "4.2 build 17".
    testsupport::write_text_file(fx.ownPrograms + "/VERSION.DAT", "4.2 build 17   \r\nsecond line\r\n");
    load();
    const int screen_height = QGuiApplication::primaryScreen()->geometry().height();
    // The receipt starts under the 60 high entry area and leaves 70 free at the bottom, 60 + 70 =
    // 130 in all. On a screen 1080 high it is 950 high and ends at 1010.
    EXPECT_EQ(form->sDrawbox_0_0->geometry(), QRect(0, 60, 640, screen_height - 130));
    EXPECT_EQ(form->sDrawbox_0_40->geometry(), QRect(0, 0, 640, 60));
    const QFont receipt = form->sDrawbox_0_0->font();
    EXPECT_TRUE(receipt.bold());
    // The correction can differ between displays, so font sizes are checked relative to it. The
    // last two checks of this test hold it within -6 and 6.
    EXPECT_EQ(receipt.pointSize(), 12 + context.fontSizeCorrection);
    EXPECT_EQ(form->DrawGrid_RCPT->columnWidth(0), 638);
    EXPECT_EQ(form->windowTitle().toStdString(), "Orvanta Tallyhall 4.2 build 17");
    EXPECT_GE(context.fontSizeCorrection, -6);
    EXPECT_LE(context.fontSizeCorrection, 6);
}

// This test writes no VERSION.DAT, so the text after the fixed part of the caption comes from the
// VERSION key. The second file has the section without that key, and the text from the first load
// has to disappear.
TEST_F(ScreenLayoutTest, CaptionFallsBackToTheVersionKey) {
    write_ini("[MAIN_FORM]\nVERSION=Store 12\n");
    load();
    EXPECT_EQ(form->windowTitle().toStdString(), "Orvanta Tallyhall Store 12");
    write_ini("[MAIN_FORM]\nCOLOR=RED\n");
    load();
    EXPECT_EQ(form->windowTitle().toStdString(), "Orvanta Tallyhall");
}

TEST_F(ScreenLayoutTest, SearchSwitchesAndSounds) {
    struct Case {
        const char* cost;
        const char* desc2;
        int show_cost;
        bool show_desc2;
    };
    // SHOW_COST keeps a number as it is, and "x" or an empty value gives 255, as does the on-hand
    // switch, whose key is never written. SHOW_DESC2 is true for "TRUE", "yes" and "1" but not for
    // "2", so it follows yet another word list.
    const Case cases[] = {
        {"1", "TRUE", 1, true}, {"0", "yes", 0, true}, {"x", "2", 255, false}, {"", "1", 255, true}};
    write_picture("ok.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        write_ini(std::string("[PLUSEARCH]\nSHOW_COST=") + c.cost + "\nSHOW_DESC2=" + c.desc2 +
                  "\n[SOUND]\nTicketRedeemValid=ok.wav\nTicketRedeemInvalid=missing.wav\n");
        load();
        EXPECT_EQ(context.ScreenLayout.pluSearchShowCost, c.show_cost);
        EXPECT_EQ(context.ScreenLayout.pluSearchShowOnHand, 255);
        EXPECT_EQ(context.ScreenLayout.pluSearchShowDesc2, c.show_desc2);
    }
    EXPECT_EQ(platform::fs::ExtractFileName(form->LayoutSettings().soundFiles.valid), "ok.wav");
    // missing.wav does not exist, so its entry falls back to default.wav. The check after this one
    // wants that path to begin with the test's own root folder.
    EXPECT_EQ(platform::fs::ExtractFileName(form->LayoutSettings().soundFiles.invalid), "default.wav");
    EXPECT_EQ(form->LayoutSettings().soundFiles.invalid.find(fx.root), 0u);
}

TEST_F(ScreenLayoutTest, DrawerWarningTakesItsSectionOrTheReceiptAreasTextColour) {
    // Without the section: 50 x 50 at 0, 0, label and text in the receipt area's text colour.
    write_ini("[PANEL_RECEIPT]\nFONTCOLOR=LIME\n");
    load();
    // The reference is taken once and read again after the second load, so the layout has to fill
    // this same object in place and not replace it.
    const reg::TDrawerOpenWarning& warning = form->Objects().DrawerOpenWarning;
    EXPECT_EQ(warning.Height, 50);
    EXPECT_EQ(warning.Left, 0);
    EXPECT_EQ(warning.Top, 0);
    EXPECT_EQ(warning.Width, 50);
    EXPECT_EQ(warning.ImageName, "");
    // Lime reads the same in either byte order; only navy further down shows that blue is the high
    // byte.
    EXPECT_EQ(warning.LabelColor, 0x00FF00u);
    EXPECT_EQ(warning.FontColor, 0x00FF00u);

    // Every key; integers never below their defaults, colours by name (any case) or number.
    write_ini("[PANEL_RECEIPT]\nFONTCOLOR=LIME\n[PANEL_DRAWER_OPEN_WARNING]\nCOLOR=navy\nFONTCOLOR=12\n"
              "HEIGHT=80\nLEFT=-5\nTOP=20\nWIDTH=300\nIMAGENAME=drawer.png\nFONT=Arial,14,BOLD\n");
    load();
    EXPECT_EQ(warning.Height, 80);
    EXPECT_EQ(warning.Left, 0);
    EXPECT_EQ(warning.Top, 20);
    EXPECT_EQ(warning.Width, 300);
    EXPECT_EQ(warning.ImageName, "drawer.png");
    EXPECT_EQ(warning.LabelColor, 0x800000u); // navy, as 0x00BBGGRR
    EXPECT_EQ(warning.FontColor, 0xFF0000u);  // blue
    EXPECT_EQ(warning.LabelFont.size, 14 + context.fontSizeCorrection);
    EXPECT_TRUE(warning.LabelFont.bold);
    EXPECT_FALSE(warning.LabelFont.italic);
}

TEST_F(ScreenLayoutTest, TouchMenuOnSetsTheUnitSizes) {
    write_ini("[PANEL_MAINMENU]\nVISIBLE=yes\nALIGNMENT=BOTTOM\nHEIGHT=200\n");
    load();
    EXPECT_TRUE(form->TouchMenuOn());
    const reg::TouchUnits units = reg::TouchUnitsOf(form->font());
    EXPECT_GT(units.width, 0);
    // This is an integer division, so the margin is rounded down: a height of 27 gives 2.
    EXPECT_EQ(units.margin, units.height / 10);
    form->resize(900, 700);
    form->FormResize();
    EXPECT_EQ(form->sDrawbox_0_0M->height(), 200);
    EXPECT_EQ(form->sDrawbox_0_0M->width(), 900);
    // The menu docked at the bottom rests on the status bar and not on the form's edge, so its
    // lower end is 700 less the bar's height.
    EXPECT_EQ(form->sDrawbox_0_0M->geometry().bottom() + 1, 700 - form->StatusBar->height());
    EXPECT_TRUE(static_cast<bool>(context.pickListBeforeHook));
}

} // namespace
