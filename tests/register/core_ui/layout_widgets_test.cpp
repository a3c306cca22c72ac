// Tests of the border looks of an area and of the stacking of an area's cells, on real
// widgets: plain frames and labels and the suite's panels.
#include "register/core/layout_widgets.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QRect>

#include <ostream>
#include <string>

#include "platform/ui/controls.h"

namespace {

// ---- ApplyPanelBorder ----------------------------------------------------------------------

struct LayoutBorderLookCase {
    const char* label;
    const char* text;
    QFrame::Shape shape;
    QFrame::Shadow shadow;
};

void PrintTo(const LayoutBorderLookCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\"";
}

const LayoutBorderLookCase kLayoutBorderLookCases[] = {
    {"line_is_a_plain_box", "LINE", QFrame::Box, QFrame::Plain},
    {"three_d_is_raised", "3D", QFrame::Panel, QFrame::Raised},
    {"raised", "RAISED", QFrame::Panel, QFrame::Raised},
    {"lowered_is_sunken", "LOWERED", QFrame::Panel, QFrame::Sunken},
    {"empty_is_flat", "", QFrame::NoFrame, QFrame::Plain},
    {"lower_case_is_flat", "lowered", QFrame::NoFrame, QFrame::Plain},
    {"unknown_is_flat", "BEVEL", QFrame::NoFrame, QFrame::Plain},
};

class LayoutBorderLook : public ::testing::TestWithParam<LayoutBorderLookCase> {
protected:
    static void expect_look(const QFrame& area, const LayoutBorderLookCase& c) {
        EXPECT_EQ(area.frameShape(), c.shape);
        EXPECT_EQ(area.frameShadow(), c.shadow);
        EXPECT_EQ(area.lineWidth(), 1);
        EXPECT_EQ(area.midLineWidth(), 0); // never an inner bevel
    }
};

TEST_P(LayoutBorderLook, ReplacesTheLookOfAPlainFrame) {
    const LayoutBorderLookCase& c = GetParam();
    QFrame area;
    // A look that every field of the result differs from.
    area.setFrameShape(QFrame::WinPanel);
    area.setFrameShadow(QFrame::Sunken);
    area.setLineWidth(3);
    area.setMidLineWidth(2);
    reg::ApplyPanelBorder(c.text, area);
    expect_look(area, c);
}

TEST_P(LayoutBorderLook, ReplacesTheLookOfAPanelAppliedBefore) {
    const LayoutBorderLookCase& c = GetParam();
    // The suite's panel starts raised; each look in turn is followed by the case's.
    for (const char* before : {"LINE", "LOWERED", "RAISED", ""}) {
        platform::ui::Panel area;
        reg::ApplyPanelBorder(before, area);
        reg::ApplyPanelBorder(c.text, area);
        SCOPED_TRACE(before);
        expect_look(area, c);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutBorderLook, ::testing::ValuesIn(kLayoutBorderLookCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- StackLabelBelow -----------------------------------------------------------------------

struct LayoutStackCase {
    const char* label;
    QRect upper;
    QRect lower; // expected
};

void PrintTo(const LayoutStackCase& c, std::ostream* out) {
    *out << c.label << ": " << c.upper.x() << "," << c.upper.y() << " " << c.upper.width() << "x"
         << c.upper.height();
}

const LayoutStackCase kLayoutStackCases[] = {
    {"ordinary_cell", QRect(10, 20, 100, 30), QRect(10, 50, 100, 30)},
    {"at_the_origin", QRect(0, 0, 1, 1), QRect(0, 1, 1, 1)},
    {"left_of_the_area", QRect(-15, 4, 60, 12), QRect(-15, 16, 60, 12)},
    {"zero_height_shares_the_top", QRect(5, 40, 80, 0), QRect(5, 40, 80, 0)},
};

class LayoutStackBelow : public ::testing::TestWithParam<LayoutStackCase> {};

TEST_P(LayoutStackBelow, LowerCellTakesTheUpperCellsColumnAndSize) {
    const LayoutStackCase& c = GetParam();
    QFrame area;
    QLabel upper(&area);
    QLabel lower(&area);
    upper.setGeometry(c.upper);
    lower.setGeometry(300, 300, 7, 9);
    reg::StackLabelBelow(upper, lower);
    EXPECT_EQ(lower.geometry(), c.lower);
    EXPECT_EQ(upper.geometry(), c.upper);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutStackBelow, ::testing::ValuesIn(kLayoutStackCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LayoutStackBelowRows, EachRowStacksUnderTheOneBefore) {
    // An area's rows: a label, the suite's panel, another label, each under the one before.
    QFrame area;
    QLabel first(&area);
    platform::ui::Panel second(&area);
    QLabel third(&area);
    first.setGeometry(8, 12, 140, 22);
    reg::StackLabelBelow(first, second);
    reg::StackLabelBelow(second, third);
    EXPECT_EQ(second.geometry(), QRect(8, 34, 140, 22));
    EXPECT_EQ(third.geometry(), QRect(8, 56, 140, 22));
}

} // namespace
