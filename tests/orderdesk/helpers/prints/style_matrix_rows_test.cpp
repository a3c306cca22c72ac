// Tests of the style-matrix rows as bands another print attaches to its own detail band with
// its own column positions: the rows follow the style line at those positions, without the
// code column when the layout leaves it out, and a line marked without rows prints none.
#include "orderdesk/helpers/prints/style_matrix_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk_test {
namespace {

class StyleMatrixRowsTest : public PrintTest {
protected:
    // A bare report over the working lines whose detail band prepares the rows of its line.
    struct Print {
        pr::Report report;
        std::unique_ptr<orderdesk::StyleMatrixRows> rows;
    };
    std::unique_ptr<Print> make_print(const orderdesk::MatrixRowLayout& layout) {
        auto print = std::make_unique<Print>();
        pr::Band& detail = print->report.add_band(pr::BandKind::Detail, "Detail");
        detail.height = 17;
        print->rows = std::make_unique<orderdesk::StyleMatrixRows>(print->report, detail, *workbench, layout);
        orderdesk::StyleMatrixRows& rows = *print->rows;
        detail.before_print = [&rows](pr::Band&, bool&) { rows.PrepareLine(); };
        print->report.set_data_set(workbench->WorkingLines().Table);
        return print;
    }
    void open_tables() {
        matrix = open("MATRIX", "CODE");
        lookup = open("COLOUR", "CODE");
        matrix_fields = std::make_unique<bo::TMatrix_Tablefields>(matrix.get(), matrix.get());
        lookup_fields = std::make_unique<bo::TMatrixLookup_Tablefields>(lookup.get(), lookup.get());
    }
    std::unique_ptr<bo::TOrvantaTable> matrix, lookup;
    std::unique_ptr<bo::TMatrix_Tablefields> matrix_fields;
    std::unique_ptr<bo::TMatrixLookup_Tablefields> lookup_fields;
};

TEST_F(StyleMatrixRowsTest, RowsFollowTheStyleLineAtTheLayoutsPositionsWithoutTheCodeColumn) {
    orderdesk::MatrixRowLayout layout;
    layout.show_code = false;
    layout.component_left = {300, 362, 424, 486, 548};
    layout.quantity_left = 600;
    auto print = make_print(layout);
    open_tables();
    print->rows->Attach(matrix_fields.get(), lookup_fields.get());
    const auto pages = print->report.prepare();
    ASSERT_EQ(pages->pages.size(), 1u);
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1Header"), 1);
    ASSERT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 3);
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 0), (std::vector<std::string>{"Large", "Blue", "3"}));
    std::vector<std::pair<std::string, double>> placed;
    for (const PrintedText& t : texts(*pages))
        if (t.text == "Large" || t.text == "Blue" || t.text == "Size") placed.emplace_back(t.text, t.x);
    ASSERT_GE(placed.size(), 3u);
    EXPECT_EQ(placed[0], (std::pair<std::string, double>{"Size", 300}));
    EXPECT_EQ(placed[1], (std::pair<std::string, double>{"Large", 300}));
    EXPECT_EQ(placed[2], (std::pair<std::string, double>{"Blue", 362}));
    for (const PrintedText& t : texts(*pages))
        if (t.text == "3") {
            EXPECT_EQ(t.x + t.width, 644); // right-aligned in 600..644
        }
}

TEST_F(StyleMatrixRowsTest, WithoutTablesOrAfterNoRowsNothingFollowsTheLine) {
    auto print = make_print({});
    // No matrix table attached: no line has rows.
    auto pages = print->report.prepare();
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1Header"), 0);
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 0);

    open_tables();
    print->rows->Attach(matrix_fields.get(), lookup_fields.get());
    pr::Band& detail = *print->report.find_band("Detail");
    orderdesk::StyleMatrixRows& rows = *print->rows;
    detail.before_print = [&rows](pr::Band&, bool&) {
        rows.PrepareLine();
        rows.NoRows();
    };
    pages = print->report.prepare();
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 0);
    // The item's own size code is looked up, whatever code the column was given.
    ASSERT_TRUE(workbench->Items().CODE_Exists("ST1-M-RD"));
    EXPECT_EQ(rows.ComponentDescription(0, "X"), "Medium");
    EXPECT_EQ(rows.ComponentDescription(1, "X"), "Red");
    EXPECT_EQ(rows.ComponentDescription(2, "X"), "X"); // a width code the item lacks
}

} // namespace
} // namespace orderdesk_test
