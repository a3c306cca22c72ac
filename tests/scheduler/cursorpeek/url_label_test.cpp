// The hyperlink label: its three looks, the hover colour, the click opening the target once,
// the pointer, and the style assignment; and the coordinate tool's help link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/input_synth.h"
#include "platform/time/clock.h"
#include "scheduler/cursorpeek/cursorpeek_window.h"
#include "scheduler/cursorpeek/url_label.h"
#include "temp_dir.h"

namespace {

using scheduler::TSaURLLabel;
using scheduler::TSaURLLabelStyle;

const QColor kNavy(0, 0, 0x80), kBlue(0, 0, 0xff), kPurple(0x80, 0, 0x80), kBlack(0, 0, 0);

class UrlLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        label.OpenDocument = [this](const std::string& target) {
            opened.push_back(target);
            return true;
        };
        label.OnClick = [this] { ++clicks; };
        label.OnMouseEnter = [this] { ++enters; };
        label.OnMouseExit = [this] { ++exits; };
        label.setGeometry(0, 0, 100, 13);
        label.SetCaption("Help");
    }
    QColor text_colour() const { return label.palette().color(QPalette::WindowText); }
    void mouse_enter() {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&label, &enter);
    }
    void mouse_leave() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&label, &leave);
    }
    // A press and release of the left button over the label, as the mouse does it.
    void mouse_click(QPointF at = QPointF(5, 5)) {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &release);
    }
    void mouse_move() {
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &move);
    }

    TSaURLLabel label;
    std::vector<std::string> opened;
    int clicks = 0, enters = 0, exits = 0;
};

TEST_F(UrlLabelTest, StartsActiveUnvisitedWithTheStandardStyles) {
    EXPECT_TRUE(label.Active());
    EXPECT_TRUE(label.AutoVisited());
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(label.URL(), "");
    struct Look {
        const char* name;
        TSaURLLabelStyle& style;
        QColor color, hover;
        bool underlined;
    };
    const std::vector<Look> looks = {{"active", label.ActiveStyle(), kNavy, kBlue, true},
                                     {"visited", label.VisitedStyle(), kPurple, kBlue, true},
                                     {"inactive", label.InactiveStyle(), kBlack, kBlack, false}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.style.Color(), l.color);
        EXPECT_EQ(l.style.HoverColor(), l.hover);
        EXPECT_EQ(l.style.Font().underline(), l.underlined);
    }
    EXPECT_EQ(text_colour(), kNavy);
    EXPECT_TRUE(label.font().underline());
}

TEST_F(UrlLabelTest, TheLookFollowsTheStateAndTheMouse) {
    struct Case {
        const char* name;
        bool active, visited, over;
        QColor colour;
        bool underlined;
    };
    const std::vector<Case> cases = {
        {"active", true, false, false, kNavy, true},
        {"active, mouse over", true, false, true, kBlue, true},
        {"visited", true, true, false, kPurple, true},
        {"visited, mouse over", true, true, true, kBlue, true},
        {"inactive", false, false, false, kBlack, false},
        {"inactive, mouse over", false, true, true, kBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.SetActive(c.active);
        label.SetVisited(c.visited);
        if (c.over)
            mouse_enter();
        else
            mouse_leave();
        EXPECT_EQ(label.MouseOver(), c.over);
        EXPECT_EQ(text_colour(), c.colour);
        EXPECT_EQ(label.font().underline(), c.underlined);
    }
    EXPECT_EQ(enters, 3);
    EXPECT_EQ(exits, 3);
}

TEST_F(UrlLabelTest, AClickWithoutATargetFiresTheClickEventOnly) {
    mouse_click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(text_colour(), kNavy);
}

TEST_F(UrlLabelTest, AClickWithATargetOpensItOnceAndMarksItVisited) {
    label.SetURL("/opt/cronvale/taskwarden.HLP");
    mouse_enter();
    mouse_click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened, std::vector<std::string>{"/opt/cronvale/taskwarden.HLP"});
    EXPECT_TRUE(label.Visited());
    EXPECT_EQ(text_colour(), kBlue); // the visited style's hover colour
    mouse_leave();
    EXPECT_EQ(text_colour(), kPurple);
    // A release outside the label is no click.
    mouse_click(QPointF(200, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(UrlLabelTest, WithoutAutoVisitedTheLinkOpensAndStaysUnvisited) {
    label.SetURL("https://example.invalid/help");
    label.SetAutoVisited(false);
    mouse_click();
    mouse_click();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(label.Visited());
}

TEST_F(UrlLabelTest, AnInactiveLabelOpensNothingAndShowsTheArrow) {
    label.SetURL("https://example.invalid/help");
    label.SetActive(false);
    mouse_enter();
    mouse_move();
    mouse_click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    label.SetActive(true);
    mouse_move();
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(UrlLabelTest, ChangingAStyleRecoloursTheTextAtOnce) {
    mouse_enter();
    ASSERT_EQ(text_colour(), kBlue);
    label.ActiveStyle().SetHoverColor(Qt::red);
    EXPECT_EQ(text_colour(), QColor(Qt::red));
    label.ActiveStyle().SetColor(Qt::green);
    EXPECT_EQ(text_colour(), QColor(Qt::red));
    mouse_leave();
    EXPECT_EQ(text_colour(), QColor(Qt::green));
    QFont bold = label.ActiveStyle().Font();
    bold.setBold(true);
    label.ActiveStyle().SetFont(bold);
    EXPECT_TRUE(label.font().bold());
    // A style not in use changes nothing shown.
    label.VisitedStyle().SetColor(Qt::yellow);
    EXPECT_EQ(text_colour(), QColor(Qt::green));
}

class UrlLabelOtherPersistent final : public scheduler::Persistent {
public:
    std::string ClassName() const override { return "TFont"; }
};

TEST_F(UrlLabelTest, AssigningAStyleCopiesColoursAndFontAndAnythingElseIsAMismatch) {
    TSaURLLabel other;
    other.InactiveStyle().SetColor(Qt::darkGreen);
    other.InactiveStyle().SetHoverColor(Qt::darkRed);
    QFont italic = other.InactiveStyle().Font();
    italic.setItalic(true);
    other.InactiveStyle().SetFont(italic);
    label.SetActiveStyle(other.InactiveStyle());
    EXPECT_EQ(label.ActiveStyle().Color(), QColor(Qt::darkGreen));
    EXPECT_EQ(label.ActiveStyle().HoverColor(), QColor(Qt::darkRed));
    EXPECT_TRUE(label.ActiveStyle().Font().italic());
    EXPECT_FALSE(label.ActiveStyle().Font().underline());
    // Applied at once, and the label keeps its own style object.
    EXPECT_EQ(text_colour(), QColor(Qt::darkGreen));
    EXPECT_TRUE(label.font().italic());
    other.InactiveStyle().SetColor(Qt::cyan);
    EXPECT_EQ(label.ActiveStyle().Color(), QColor(Qt::darkGreen));

    UrlLabelOtherPersistent font;
    try {
        label.VisitedStyle().Assign(font);
        FAIL() << "no error";
    } catch (const scheduler::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TFont to a TSaURLLabelStyle");
    }
    EXPECT_EQ(label.VisitedStyle().Color(), kPurple);
}

// --- The coordinate tool's help link ---

TEST(CursorpeekHelpLink, OpensTheSchedulersHelpFileBesideTheProgramWhenThereIsOne) {
    platform::desktop::RecordingInputSynth input;
    platform::FixedClock clock;
    std::vector<std::string> opened;
    const auto opener = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    {
        testsupport::TempDir bare;
        scheduler::CursorpeekTool tool(
            scheduler::CursorpeekContext{input, clock, platform::ui::pump_events, opener, bare.path()});
        TSaURLLabel& link = *tool.panel().SaURLLabel4;
        EXPECT_EQ(link.Caption(), "Task scheduler help");
        EXPECT_EQ(link.URL(), "");
        link.Click();
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(link.Visited());
    }
    testsupport::TempDir folder;
    std::ofstream(folder.file("taskwarden.HLP")) << "help\n";
    scheduler::CursorpeekTool tool(
        scheduler::CursorpeekContext{input, clock, platform::ui::pump_events, opener, folder.path()});
    TSaURLLabel& link = *tool.panel().SaURLLabel4;
    EXPECT_EQ(link.URL(), folder.file("taskwarden.HLP"));
    link.Click();
    EXPECT_EQ(opened, std::vector<std::string>{folder.file("taskwarden.HLP")});
    EXPECT_TRUE(link.Visited());
    EXPECT_TRUE(input.events.empty());
}

} // namespace
