// Tests of the definition reports' band layout: levels switched on, named column labels in
// each band at the running position, the width unit of the report font, footers grown to
// their labels, and labels found again by a second layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/reorder/definition_layout.h"
#include "orderdesk/helpers/reorder/definition_report.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"

namespace orderdesk {
namespace {

namespace pr = platform::report;

class DefinitionLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        report.font.size = 10; // fixed pitch: "_" is 0.6 em = 8 units wide
        bands = MakeDefinitionBands(report);
        master.Add("DEPT", std::make_unique<bo::TMasterFieldInfo>("DEPT", "P", 3, "DEPT"));
        master.Add("CODE", std::make_unique<bo::TMasterFieldInfo>("CODE", "P", 1, "CODE"));
        master.Add("DESC", std::make_unique<bo::TMasterFieldInfo>("DESC", "P", 1, "DESC"));
        AttachLookups(master);
        breakout.FieldCount = 2;
        breakout.DetailInfo(1).read("Dept,DEPT", &master);
        breakout.DetailInfo(2).read("Item,CODE", &master);
        for (const char* entry : {"Code,P:CODE,12", "Description,P:DESC,-20", "Qty,(QTY),8,TOTAL"})
            columns.push_back(ParseOutputEntry(entry));
        options.measurer = &measurer;
        options.caption_top = 84;
    }
    pr::Label* label(pr::Band& band, const char* name) {
        return dynamic_cast<pr::Label*>(band.find_item(name));
    }

    pr::Report report;
    DefinitionBands bands;
    bo::TMasterFieldList master;
    TCombobox3Info breakout;
    std::vector<std::unique_ptr<TOutputFieldInfo>> columns;
    pr::FixedPitchMeasurer measurer;
    DefinitionLayoutOptions options;
};

TEST_F(DefinitionLayoutTest, LevelsColumnsAndNamedLabels) {
    const DefinitionLayout layout = LayOutDefinitionBands(bands, breakout, master, columns, options);
    EXPECT_EQ(layout.levels, 2);
    EXPECT_EQ(layout.detail_level, 2);
    EXPECT_DOUBLE_EQ(layout.unit, 8);
    EXPECT_TRUE(layout.any_total);
    EXPECT_EQ(bands.summary_caption->caption, "Grand Total :");
    EXPECT_EQ(bands.group_headers[0]->expression, "DEPT");
    EXPECT_EQ(bands.group_headers[1]->expression, "CODE");
    for (int n = 3; n <= 5; ++n) {
        EXPECT_FALSE(bands.group_headers[static_cast<std::size_t>(n - 1)]->enabled) << n;
        EXPECT_FALSE(bands.group_footers[static_cast<std::size_t>(n - 1)]->enabled) << n;
    }

    // The innermost field's column is not shown; it sizes the field caption (12 units, right).
    EXPECT_FALSE(columns[0]->Shown);
    EXPECT_EQ(bands.field_caption->caption, "Item");
    EXPECT_DOUBLE_EQ(bands.field_caption->width, 96);
    EXPECT_EQ(bands.field_caption->alignment, pr::HAlign::Right);
    EXPECT_EQ(label(*bands.page_header, "QRHDRLab1"), nullptr);

    // Shown columns from one unit right of the field caption, each followed by one unit.
    pr::Label* description = label(*bands.page_header, "QRHDRLab2");
    pr::Label* qty = label(*bands.page_header, "QRHDRLab3");
    ASSERT_NE(description, nullptr);
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(description->caption, "Description");
    EXPECT_DOUBLE_EQ(description->left, 96 + 8);
    EXPECT_DOUBLE_EQ(description->width, 160);
    EXPECT_EQ(description->alignment, pr::HAlign::Left);
    EXPECT_DOUBLE_EQ(qty->left, 96 + 8 + 160 + 8);
    EXPECT_DOUBLE_EQ(qty->height, 33);

    // The total column in every used footer and the summary; the text column only innermost.
    EXPECT_NE(label(*bands.group_footers[0], "QRGR1Lab3"), nullptr);
    EXPECT_NE(label(*bands.group_footers[1], "QRGR2Lab3"), nullptr);
    EXPECT_EQ(label(*bands.group_footers[0], "QRGR1Lab2"), nullptr);
    EXPECT_NE(label(*bands.group_footers[1], "QRGR2Lab2"), nullptr);
    pr::Label* grand = label(*bands.summary, "QRGRDLab3");
    ASSERT_NE(grand, nullptr);
    EXPECT_DOUBLE_EQ(grand->left, qty->left);
    EXPECT_NE(bands.summary->find_item("QRGRDTop3"), nullptr);
    EXPECT_FALSE(bands.summary->find_item("QRGRDBot3")->enabled); // hidden until used
    EXPECT_NE(label(*bands.detail, "QRDTLLab2"), nullptr);
    EXPECT_EQ(columns[2]->Labels[kSummarySlot], grand);
    EXPECT_EQ(report.page.orientation, pr::Orientation::Portrait);

    // Footers hold their labels.
    for (pr::Band* footer : {bands.group_footers[0], bands.group_footers[1]}) {
        for (const auto& item : footer->items()) {
            if (item->enabled) {
                EXPECT_GE(footer->height, item->top + item->height) << item->name;
            }
        }
    }
}

TEST_F(DefinitionLayoutTest, ALookUpLevelAddsTheNameCaptionAndASecondLayoutFindsTheLabels) {
    breakout.FieldCount = 1; // by department only: DEPT is the innermost level, with a look-up
    LayOutDefinitionBands(bands, breakout, master, columns, options);
    EXPECT_TRUE(bands.name_caption->enabled);
    EXPECT_EQ(bands.name_caption->caption, "NAME");
    const double first = bands.name_caption->left + bands.name_caption->width + 8;
    EXPECT_TRUE(columns[0]->Shown);
    EXPECT_DOUBLE_EQ(label(*bands.page_header, "QRHDRLab1")->left, first);

    const std::size_t items = bands.page_header->items().size() + bands.detail->items().size() +
                              bands.summary->items().size() + bands.group_footers[0]->items().size();
    options.end_caption = "Done";
    columns.erase(columns.begin() + 2); // no total column any more
    LayOutDefinitionBands(bands, breakout, master, columns, options);
    EXPECT_EQ(bands.summary_caption->caption, "Done");
    EXPECT_EQ(bands.page_header->items().size() + bands.detail->items().size() +
                  bands.summary->items().size() + bands.group_footers[0]->items().size(),
              items);
}

TEST_F(DefinitionLayoutTest, ResetLeavesNoLevelOn) {
    LayOutDefinitionBands(bands, breakout, master, columns, options);
    ResetGroupBands(bands);
    for (std::size_t i = 0; i < kDefinitionLevels; ++i) {
        EXPECT_TRUE(bands.group_headers[i]->expression.empty());
        EXPECT_FALSE(bands.group_headers[i]->enabled);
        EXPECT_FALSE(bands.group_footers[i]->enabled);
        EXPECT_TRUE(bands.footer_labels[i]->enabled);
        EXPECT_FALSE(bands.footer_name_labels[i]->enabled);
    }
    EXPECT_EQ(bands.summary_caption->caption, "End of Report:");
}

} // namespace
} // namespace orderdesk
