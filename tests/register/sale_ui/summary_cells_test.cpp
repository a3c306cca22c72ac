// Tests of the summary cells' rules over offscreen labels: the caption pair with and without a
// value, and the hidden low line handing its request to the line before.
#include "register/sale/summary_cells.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

class cells_Test : public ::testing::Test {
protected:
    void SetUp() override {
        panel.resize(300, 40);
        label.setGeometry(10, 5, 100, 20);
        value.setGeometry(200, 5, 80, 20);
        value.setProperty("Tag", 20);
    }
    QWidget panel;
    QLabel label{&panel};
    QLabel value{&panel};
};

TEST_F(cells_Test, AValueRightJustifiesTheLabelFivePixelsBeforeIt) {
    reg::SetCaptionPair(label, value, "Change", "10.00", 120, true);
    EXPECT_EQ(label.text().toStdString(), "Change:");
    EXPECT_EQ(value.text().toStdString(), "10.00");
    EXPECT_FALSE(value.isHidden());
    EXPECT_TRUE(label.alignment() & Qt::AlignRight);
    EXPECT_EQ(label.width(), 120);
    EXPECT_EQ(label.x() + label.width(), 200 - reg::kCaptionValueGap);
}

TEST_F(cells_Test, NoValueHidesItAndWidensTheLabel) {
    reg::SetCaptionPair(label, value, "************9012", "", 120, false);
    EXPECT_EQ(label.text().toStdString(), "************9012");
    EXPECT_TRUE(value.isHidden());
    EXPECT_TRUE(label.alignment() & Qt::AlignLeft);
    EXPECT_EQ(label.x(), 10);
    EXPECT_EQ(label.width(), 300 - 10 - 20);
}

TEST(cells_Lines, AHiddenLowLineHandsItsRequestToTheLineBefore) {
    const std::set<int> hidden = {11, 4};
    const auto visible = [&](int line) { return hidden.count(line) == 0; };
    EXPECT_EQ(reg::SummaryLineFor(11, visible), 10);
    EXPECT_EQ(reg::SummaryLineFor(12, visible), 12);
    EXPECT_EQ(reg::SummaryLineFor(4, visible), 4); // only lines 10 to 12 hand over
    EXPECT_EQ(reg::SummaryLineFor(10, visible), 10);
}

} // namespace
