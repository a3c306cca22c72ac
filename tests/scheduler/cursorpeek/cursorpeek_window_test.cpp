// The coordinate tool's panel and ring offscreen: the read-out of the ring's centre, the test
// clicks through a recording input, the panel hidden for a click inside it, the wait after a
// click on a fixed clock, "Reset" and "Exit", and the panel's layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <string>
#include <vector>

#include "platform/desktop/input_synth.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form_driver.h"
#include "scheduler/cursorpeek/cursorpeek_window.h"
#include "temp_dir.h"
#include "window_fit.h"

namespace {

using platform::desktop::RecordingInputSynth;
using Event = RecordingInputSynth::Event;
using scheduler::TestClickKind;

class CursorpeekPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.screen = {1024, 768};
        input.on_event = [this](const Event&) { panel_shown_at_event.push_back(tool->panel().isVisible()); };
        tool = std::make_unique<scheduler::CursorpeekTool>(
            scheduler::CursorpeekContext{input, clock,
                                         [this](int max_ms) {
                                             ++pumps;
                                             if (on_pump) on_pump();
                                             platform::ui::pump_events(max_ms);
                                         },
                                         [this](const std::string& target) {
                                             opened.push_back(target);
                                             return true;
                                         },
                                         folder.path()});
        tool->panel().OnEnded = [this] { ++ended; };
        tool->panel().Show();
        platform::ui::pump_events(50);
    }
    void TearDown() override { tool.reset(); }

    scheduler::Tfmcursorpeek& panel() { return tool->panel(); }
    scheduler::TfmXY& ring() { return tool->ring(); }
    std::string readout() { return panel().Edit1->Text(); }
    std::string hidden_x() { return panel().Label2->text().toStdString(); }
    std::string hidden_y() { return panel().Label3->text().toStdString(); }

    testsupport::TempDir folder;
    RecordingInputSynth input;
    platform::FixedClock clock;
    std::unique_ptr<scheduler::CursorpeekTool> tool;
    std::vector<bool> panel_shown_at_event;
    std::vector<std::string> opened;
    std::function<void()> on_pump;
    int pumps = 0;
    int ended = 0;
};

// --- The read-out ---

TEST_F(CursorpeekPanelTest, RightAfterStartTheReadOutShowsTheRingsStartingCentre) {
    const QPoint home = panel().RingHome();
    ASSERT_EQ(ring().pos(), home);
    const int x = home.x() + 13, y = home.y() + 13;
    EXPECT_EQ(readout(), std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(hidden_x(), std::to_string(x));
    EXPECT_EQ(hidden_y(), std::to_string(y));
    EXPECT_TRUE(ring().isVisible());
    EXPECT_FALSE(panel().Label2->isVisible());
    EXPECT_FALSE(panel().Label3->isVisible());
}

TEST_F(CursorpeekPanelTest, TheReadOutFollowsTheRingsCentreNotItsCorner) {
    ring().MoveTo({100, 200});
    EXPECT_EQ(readout(), "113,213");
    EXPECT_EQ(hidden_x(), "113");
    EXPECT_EQ(hidden_y(), "213");
    // A move of the window by other means (the window system's move) writes the point too.
    ring().move(300, 40);
    platform::ui::pump_events(50);
    EXPECT_EQ(readout(), "313,53");
    EXPECT_EQ(hidden_x(), "313");
    EXPECT_EQ(hidden_y(), "53");
}

TEST_F(CursorpeekPanelTest, DraggingTheRingByItsBodyWritesEveryStep) {
    ring().MoveTo({100, 200});
    const QPoint body(3, 13); // on the ring, left of the cut-out
    const QPointF start = QPointF(ring().pos() + body);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(body), start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&ring(), &press);
    for (const QPoint step : {QPoint(10, 5), QPoint(40, 30)}) {
        const QPointF global = start + QPointF(step);
        QMouseEvent move(QEvent::MouseMove, QPointF(body), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&ring(), &move);
        EXPECT_EQ(readout(), std::to_string(113 + step.x()) + "," + std::to_string(213 + step.y()));
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(body), start + QPointF(40, 30), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&ring(), &release);
    EXPECT_EQ(ring().pos(), QPoint(140, 230));
    EXPECT_EQ(hidden_x(), "153");
    EXPECT_EQ(hidden_y(), "243");
}

TEST_F(CursorpeekPanelTest, ThePanelIsDraggedByItsSurfaceNotByItsButtons) {
    const QPoint before = panel().pos();
    const QPoint inside(60, 50); // bare surface between the text and the edit box
    const QPointF start = QPointF(before + inside);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&panel(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), start + QPointF(20, -30), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inside), start + QPointF(20, -30), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel(), &release);
    EXPECT_EQ(panel().pos(), before + QPoint(20, -30));
    // A button keeps its click.
    ring().MoveTo({100, 200});
    platform::ui::click(*panel().Button3);
    EXPECT_EQ(input.events.size(), 3u);
}

// --- The test clicks ---

struct CursorpeekClickCase {
    const char* name;
    TestClickKind kind;
    std::vector<Event> expected;
};

TEST_F(CursorpeekPanelTest, EachButtonSendsItsClickAtTheAbsolutePoint) {
    const std::vector<CursorpeekClickCase> cases = {
        {"Left Click", TestClickKind::Left, {{"move", 0, 7232, 18176}, {"left down"}, {"left up"}}},
        {"Right Click", TestClickKind::Right, {{"move", 0, 7232, 18176}, {"right down"}, {"right up"}}},
        {"Double Click",
         TestClickKind::Double,
         {{"move", 0, 7232, 18176}, {"left down"}, {"left up"}, {"left down"}, {"left up"}}},
    };
    for (const CursorpeekClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        input.events.clear();
        ring().MoveTo({100, 200});
        platform::ui::click(
            platform::ui::control<QAbstractButton>(panel(), c.kind == TestClickKind::Left    ? "Button3"
                                                            : c.kind == TestClickKind::Right ? "Button4"
                                                                                             : "Button5"));
        EXPECT_EQ(platform::ui::shown_text(platform::ui::control<QAbstractButton>(
                      panel(), c.kind == TestClickKind::Left    ? "Button3"
                               : c.kind == TestClickKind::Right ? "Button4"
                                                                : "Button5")),
                  c.name);
        EXPECT_EQ(input.events, c.expected);
    }
}

TEST_F(CursorpeekPanelTest, APointInsideThePanelHidesItForTheClickOnly) {
    const QRect g = panel().frameGeometry();
    struct Place {
        const char* name;
        QPoint centre;
        bool hidden;
    };
    const std::vector<Place> places = {
        {"inside", g.topLeft() + QPoint(50, 100), true},
        {"outside", QPoint(g.right() + 40, g.top() + 10), false},
        // On the edge is not strictly inside.
        {"left edge", QPoint(g.left(), g.top() + 50), false},
        {"top edge", QPoint(g.left() + 50, g.top()), false},
        {"one in from the corner", g.topLeft() + QPoint(1, 1), true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        panel_shown_at_event.clear();
        input.events.clear();
        ring().MoveTo(p.centre - QPoint(13, 13));
        platform::ui::click(*panel().Button3);
        ASSERT_EQ(panel_shown_at_event.size(), 3u);
        for (bool shown : panel_shown_at_event)
            EXPECT_EQ(shown, !p.hidden);
        EXPECT_TRUE(panel().isVisible());
        EXPECT_TRUE(ring().isVisible());
    }
}

TEST_F(CursorpeekPanelTest, TextInTheHiddenLabelsThatIsNoIntegerCountsAsZero) {
    panel().Label2->setText("Label2");
    panel().Label3->setText("12x");
    platform::ui::click(*panel().Button3);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(input.events[0], (Event{"move", 0, 0, 0}));
    panel().Label2->setText("-512");
    panel().Label3->setText(" 384");
    input.events.clear();
    platform::ui::click(*panel().Button3);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(input.events[0], (Event{"move", 0, -32768, 32768}));
}

TEST(CursorpeekPointText, TheClassLibrarysIntegerRules) {
    const std::vector<std::pair<std::string, int>> cases = {{"113", 113},
                                                            {"-7", -7},
                                                            {"+8", 8},
                                                            {"  42", 42},
                                                            {"$1F", 31},
                                                            {"", 0},
                                                            {"Label2", 0},
                                                            {"12 ", 0},
                                                            {"1.5", 0},
                                                            {"1,2", 0},
                                                            {"-", 0},
                                                            {"$", 0},
                                                            {"2147483647", 2147483647},
                                                            {"2147483648", 0},
                                                            {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(scheduler::PointTextValue(text), value) << "'" << text << "'";
}

TEST(CursorpeekAbsolutePoint, ScaledToTheScreenRoundedHalfToEvenAndNotClamped) {
    struct Case {
        int x, y, width, height, ax, ay;
    };
    const std::vector<Case> cases = {
        {113, 213, 1024, 768, 7232, 18176},
        {0, 0, 1024, 768, 0, 0},
        {1024, 768, 1024, 768, 65535, 65535},
        {1, 3, 2, 2, 32768, 98302},              // 32767.5 up to even, 98302.5 down to even
        {-1, -3, 2, 2, -32768, -98302},          // the same below zero
        {2048, -768, 1024, 768, 131070, -65535}, // off the screen: as computed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(scheduler::ToAbsoluteMousePoint(c.x, c.y, {c.width, c.height}),
                  (scheduler::AbsoluteMousePoint{c.ax, c.ay}));
    }
}

TEST(CursorpeekAbsolutePoint, WithoutInputNothingIsSent) {
    platform::desktop::UnsupportedInputSynth none;
    EXPECT_FALSE(scheduler::SendTestClick(none, TestClickKind::Left, 10, 10));
    RecordingInputSynth unknown_screen;
    unknown_screen.screen = {0, 0};
    EXPECT_FALSE(scheduler::SendTestClick(unknown_screen, TestClickKind::Double, 10, 10));
    EXPECT_TRUE(unknown_screen.events.empty());
}

TEST_F(CursorpeekPanelTest, AClickWaitsAHundredMillisecondsHandlingEventsWithoutSleepingLong) {
    ring().MoveTo({100, 200});
    const std::int64_t before = clock.ticks_ms();
    const int sleeps_before = clock.sleeps();
    platform::ui::click(*panel().Button5);
    EXPECT_GE(clock.ticks_ms() - before, 100);
    EXPECT_LT(clock.ticks_ms() - before, 120);
    // Events are handled all along: the pump between short steps on the clock.
    EXPECT_GE(clock.sleeps() - sleeps_before, 5);
    EXPECT_GE(pumps, clock.sleeps() - sleeps_before);
}

TEST_F(CursorpeekPanelTest, AClickWorksWithoutAnyInputAndTheReadOutStays) {
    platform::desktop::UnsupportedInputSynth none;
    platform::FixedClock other;
    scheduler::CursorpeekTool quiet(
        scheduler::CursorpeekContext{none, other, platform::ui::pump_events, {}, {}});
    quiet.panel().Show();
    quiet.ring().MoveTo({100, 200});
    platform::ui::click(*quiet.panel().Button3);
    EXPECT_EQ(quiet.panel().Edit1->Text(), "113,213");
    EXPECT_TRUE(quiet.panel().isVisible());
}

TEST_F(CursorpeekPanelTest, AnEndRequestDuringTheWaitIsCarriedOutAfterIt) {
    ring().MoveTo({100, 200});
    int requests = 0;
    on_pump = [&] {
        if (requests++ == 0) panel().close();
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(panel().isVisible());
    };
    platform::ui::click(*panel().Button3);
    on_pump = nullptr;
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(ring().isVisible());
    EXPECT_EQ(input.events.size(), 3u);
}

// --- Reset and Exit ---

TEST_F(CursorpeekPanelTest, ResetPutsTheRingUnderThePanelsText) {
    panel().move(200, 150);
    ring().MoveTo({600, 20});
    ring().hide();
    platform::ui::click(*panel().Button2);
    // left = panel left + 115 div 2 - 26 div 2, top = panel top + Label1's top and height.
    EXPECT_EQ(ring().pos(), QPoint(200 + 57 - 13, 150 + 8 + 33));
    EXPECT_TRUE(ring().isVisible());
    EXPECT_EQ(readout(), std::to_string(200 + 57) + "," + std::to_string(150 + 41 + 13));
    // Reset is the default button: Enter in the edit box works it.
    ring().MoveTo({600, 20});
    platform::ui::set_focus(*panel().Edit1);
    platform::ui::press_key(*panel().Edit1, platform::ui::vk::Return);
    EXPECT_EQ(ring().pos(), QPoint(244, 191));
}

TEST_F(CursorpeekPanelTest, ExitClosesThePanelAndEndsTheProgram) {
    platform::ui::click(*panel().Button1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(ring().isVisible());
}

// --- Layout ---

TEST_F(CursorpeekPanelTest, ThePanelAndTheRingAsDesigned) {
    EXPECT_EQ(panel().Caption(), "cursorpeek");
    EXPECT_EQ(panel().objectName(), "fmcursorpeek");
    EXPECT_EQ(panel().size(), QSize(115, 238));
    EXPECT_TRUE(panel().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(panel().windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no taskbar button
    EXPECT_EQ(panel().Color(), QColor(Qt::white));
    EXPECT_EQ(panel().font().family(), "MS Sans Serif");
    EXPECT_EQ(panel().font().pixelSize(), 11);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel().pos(), QPoint(1, area.height() - 238));

    struct Place {
        const char* name;
        QRect rect;
        const char* text;
    };
    const std::vector<Place> places = {
        {"Label1", {8, 8, 105, 33}, "Drag the circle below to screen coordinates"},
        {"Edit1", {24, 70, 73, 21}, nullptr},
        {"Button3", {24, 94, 73, 17}, "Left Click"},
        {"Button4", {24, 116, 73, 17}, "Right Click"},
        {"Button5", {24, 138, 73, 17}, "Double Click"},
        {"Button2", {24, 170, 73, 17}, "Reset"},
        {"Button1", {24, 192, 73, 17}, "Exit"},
        {"Bevel1", {0, 0, 115, 238}, nullptr},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        QWidget& c = platform::ui::find_control(panel(), p.name);
        EXPECT_EQ(c.geometry(), p.rect);
        if (p.text) {
            EXPECT_EQ(platform::ui::shown_text(c), p.text);
        }
    }
    // The link stands where it was placed, grown to show its caption whole with its underline
    // and descenders, inside the panel.
    QWidget& link = platform::ui::find_control(panel(), "SaURLLabel4");
    EXPECT_EQ(link.pos(), QPoint(5, 216));
    EXPECT_EQ(platform::ui::shown_text(link), "Task scheduler help");
    EXPECT_GE(link.width(), 106);
    EXPECT_GE(link.height(), 13);
    EXPECT_TRUE(panel().rect().contains(link.geometry()));
    std::string cut;
    for (const std::string& line : testsupport::cut_labels(panel()))
        cut += line + "\n";
    EXPECT_EQ(cut, "");
    EXPECT_EQ(panel().Label4->pos(), QPoint(4, 73));
    EXPECT_EQ(platform::ui::shown_text(*panel().Label4), "X,Y");
    EXPECT_EQ(panel().Label2->pos(), QPoint(8, 184));
    EXPECT_EQ(panel().Label3->pos(), QPoint(64, 192));
    EXPECT_TRUE(panel().Button2->isDefault());
    EXPECT_TRUE(panel().Label1->wordWrap());

    // Tab order: Exit, Reset, the edit box, the three click buttons, round again.
    const std::vector<QWidget*> order = {panel().Button1, panel().Button2, panel().Edit1,
                                         panel().Button3, panel().Button4, panel().Button5};
    for (std::size_t i = 0; i < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[(i + 1) % order.size()]) << order[i]->objectName().toStdString();
    }

    EXPECT_EQ(ring().Caption(), "XY");
    EXPECT_EQ(ring().objectName(), "fmXY");
    EXPECT_EQ(ring().size(), QSize(26, 26));
    EXPECT_EQ(ring().Color(), QColor(Qt::black));
    EXPECT_TRUE(ring().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(ring().windowFlags() & Qt::WindowStaysOnTopHint);
    const QRegion mask = ring().mask();
    EXPECT_TRUE(mask.contains(QPoint(3, 13))); // the ring's body
    EXPECT_TRUE(mask.contains(QPoint(13, 2)));
    EXPECT_FALSE(mask.contains(QPoint(13, 13))); // the cut-out centre
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));   // outside the ellipse
    platform::ui::save_picture_if_asked(panel());
}

} // namespace
