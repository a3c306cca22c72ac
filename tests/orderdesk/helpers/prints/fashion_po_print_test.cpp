// Tests of the fashion purchase order print over real tables through the fake workbench: the
// style grid under a style line (axes, sizes past the page's columns, cells of several lines,
// unknown components), the line amounts and taxes, the summary of posted and open orders, the
// header boxes, and the page flow.
#include "orderdesk/helpers/prints/fashion_po_print.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/report/text_measure.h"
#include "print_fixture.h"

namespace orderdesk_test {
namespace {

using orderdesk::TPOFashionForm;

// Checks the style grid and the totals by comparing the texts of each band with expected rows. The
// data comes from two places: the working lines, set by replace_lines and set_working, give the
// printed lines and their costs, while the saved lines in PDETAILS give the quantities in the
// grid. Derived fixtures choose the matrix kinds and components in their constructors, before the
// tables are filled, and change rows in adjust_fashion, which runs after that. run_fashion then
// builds the form, answers its preview dialog and returns the pages, and may be called again after
// further changes.
class FashionPrintTest : public PrintTest {
protected:
    // The style ST1's matrix M1: colours first ("CSW"), RD and BL, sizes S, M and L, no width.
    void adjust_fixture() override {
        // MATRIX2 has to exist before add_component can add rows to it.
        make_tables({"MATRIX2"});
        edit_row("MATRIX", "M1", [this](bo::TOrvantaTable& t) { set(t, "Z3COMPDESC", fashion_kinds); });
        for (const auto& [base, code] : fashion_components)
            add_component(base, code);
        // The hook comes last, so an override finds the matrix and its components in place and can
        // change or delete them.
        adjust_fashion();
    }
    virtual void adjust_fashion() {}
    // The hundreds of the base type tell which letter of the matrix's kinds the component belongs
    // to: with "CSW", 100 and 101 are colours and 200 to 202 are sizes.
    void add_component(int base, const std::string& code) {
        add_row("MATRIX2", [&](bo::TOrvantaTable& t) {
            set(t, "CODE", "M1");
            t.FieldByName("BASETYPE").SetAsInteger(base);
            set(t, "COMPCODE", code);
        });
    }

    // The style line priced: 10.00 a unit.
    void price_style_line() {
        // The style line has 6 units at 10.00, so its own amount is 60.00. The grid's rows take
        // this price too, but their quantities come from the saved lines.
        replace_lines({{.code = "1001", .desc = "Apples", .ordered = 4, .unit_cost = 2.50},
                       {.code = "ST1",
                        .style = "ST1",
                        .desc = "Fleece",
                        .ordered = 6,
                        .unit_cost = 10,
                        .linetype = 2}});
    }

    // The checks in here do not stop the test, so the result can be null after a failed print.
    // That is why the callers assert on the pages before using them.
    std::shared_ptr<const pr::PreparedReport> run_fashion() {
        fashion_ = std::make_unique<TPOFashionForm>(*workbench, context);
        // Fixed-pitch measuring keeps text widths, and so the cut captions and positions, the same
        // on every machine. The form only points to the measurer, which is declared before
        // fashion_ and therefore outlives it.
        fashion_->Measurer = &fixed_pitch_;
        // The answer has to be queued before Prepare, which shows the preview dialog and waits for
        // it.
        ui.expect_dialog([](QDialog&) { return pui::ModalResult::Cancel; });
        EXPECT_TRUE(fashion_->Prepare()) << ui.transcript();
        // No answer left over means that the preview really opened.
        EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
        EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
        return fashion_->QuickRep2.prepared();
    }
    // The detail band of a line code (its texts).
    static std::vector<std::string> fashion_line(const pr::PreparedReport& pages, const std::string& code,
                                                 int page = 1) {
        // Pages count from 1 here and bands from 0.
        const int count = band_count(pages.pages.at(static_cast<std::size_t>(page - 1)), "QRBand2");
        for (int i = 0; i < count; ++i) {
            auto row = band_texts(pages, "QRBand2", i, page);
            // A line is recognised by its code being the first text of its band. The first match
            // wins, and a line that was not printed gives an empty list, which several tests rely
            // on.
            if (!row.empty() && row.front() == code) return row;
        }
        return {};
    }
    // Reads the first page only. Empty cells give no text, so a row tells its quantities in order
    // but not which columns they stand in.
    static std::vector<std::vector<std::string>> grid_rows(const pr::PreparedReport& pages) {
        std::vector<std::vector<std::string>> out;
        const int count = band_count(pages.pages.at(0), "QRSubDetail1");
        for (int i = 0; i < count; ++i)
            out.push_back(band_texts(pages, "QRSubDetail1", i));
        return out;
    }
    // A saved line's quantities, by code (the first such line).
    void set_saved(const std::string& code, double ordered, double received = 0) {
        // This changes the saved lines, which feed the grid; the working lines keep their own
        // quantities.
        edit_row("PDETAILS", code, [=](bo::TOrvantaTable& t) {
            set(t, "ORDERED", ordered);
            set(t, "RECEIVED", received);
        });
    }
    // A working line's field, by code, through the workbench's open table.
    void set_working(const std::string& code, const char* field, double value) {
        bo::TOrvantaTable& t = workbench->working();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) {
                t.Edit();
                set(t, field, value);
                t.Post();
                // The table is shared with the workbench, so the cursor goes back to the first
                // row. The return has to follow, or the loop would carry on from the start and
                // change the row again.
                t.First();
                return;
            }
        // An unknown code fails the test here; otherwise a mistyped code would leave the data
        // unchanged without notice.
        ADD_FAILURE() << code;
    }
    // Leaves out the two signature captions, which share the band, so that tests can compare just
    // the summary's rows.
    std::vector<std::string> summary_texts(const pr::PreparedReport& pages) {
        std::vector<std::string> out;
        for (const std::string& text : band_texts(pages, "QRBand3"))
            if (text != "Authorized by" && text != "Date") out.push_back(text);
        return out;
    }

    std::string fashion_kinds = "CSW";
    std::vector<std::pair<int, std::string>> fashion_components{
        {100, "RD"}, {101, "BL"}, {200, "S"}, {201, "M"}, {202, "L"}};
    pr::FixedPitchMeasurer fixed_pitch_;
    std::unique_ptr<TPOFashionForm> fashion_;
};

// The saved lines are 1 small red, 2 medium red and 3 large blue. At 10.00 a unit both colours
// come to 3 units and 30.00.
TEST_F(FashionPrintTest, AStyleLinePrintsItsSizeCaptionsAndOneGridRowPerColour) {
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pages.size(), 1u);
    // Row 1 of the plain line alone; the style line's two rows.
    EXPECT_EQ(fashion_line(*pages, "1001"), (std::vector<std::string>{"1001", "Apples", "10.00", "4"}));
    EXPECT_EQ(fashion_line(*pages, "ST1"),
              (std::vector<std::string>{"ST1", "Fleece", "60.00", "6", "Cost", "QTY", "Colour", "Width",
                                        "Small", "edium", "Large"}));
    const pr::PageImage& page = pages->pages[0];
    std::vector<double> heights;
    for (const pr::PlacedBand& band : page.bands)
        if (band.name == "QRBand2") heights.push_back(band.height);
    // The plain line is one row of 19 units; the style line is twice that, as its size captions
    // take a second row.
    EXPECT_EQ(heights, (std::vector<double>{19, 38}));
    // Red: 1 small and 2 medium; Blue: 3 large; the width column empty.
    EXPECT_EQ(grid_rows(*pages), (std::vector<std::vector<std::string>>{{"30.00", "3", "Red", "1", "2"},
                                                                        {"30.00", "3", "Blue", "3"}}));
    // Each size centred in its column; "Medium" is wider than the column (in the test's
    // fixed-pitch type) and loses its first character.
    const auto all = texts(*pages);
    // A caption must lie within its own column, 33 units wide; the 0.01 allows for rounding in the
    // positions.
    for (const auto& [text, k] : {std::pair{"Small", 1}, {"edium", 2}, {"Large", 3}}) {
        const PrintedText* caption = find(all, text);
        ASSERT_NE(caption, nullptr) << text;
        EXPECT_GE(caption->x, TPOFashionForm::SizeColumnLeft(k) - 0.01) << text;
        EXPECT_LE(caption->x + caption->width, TPOFashionForm::SizeColumnLeft(k) + 33.01) << text;
    }
    EXPECT_EQ(fashion_->QuickRep2.page.orientation, pr::Orientation::Landscape);
    EXPECT_EQ(fashion_->QuickRep2.page.paper, pr::PaperSize::Letter);
    EXPECT_DOUBLE_EQ(fashion_->QuickRep2.page.left_mm, 12.7);
    EXPECT_EQ(workbench->translated_forms, (std::vector<std::string>{"TPOFashionForm"}));
}

// Columns 1 to 14 are 33 wide and start 34 apart, so column 14 is at 227 + 13 x 34 = 669. From
// column 15 on they are 32 wide and start 33 apart, so column 21 is at 703 + 6 x 33 = 901. One
// unit stays free between neighbours in both parts.
TEST_F(FashionPrintTest, SizeColumnsFollowTheDesignedGeometry) {
    const std::pair<int, double> columns[] = {{1, 227}, {2, 261}, {14, 669}, {15, 703}, {16, 736}, {21, 901}};
    for (const auto& [k, left] : columns) {
        EXPECT_DOUBLE_EQ(TPOFashionForm::SizeColumnLeft(k), left) << k;
        EXPECT_DOUBLE_EQ(TPOFashionForm::SizeColumnWidth(k), k <= 14 ? 33 : 32) << k;
    }
}

class FashionManySizesTest : public FashionPrintTest {
protected:
    static std::string size_number(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }
    // The components are replaced in the constructor because the base fixture writes them to
    // MATRIX2 during set-up. The sizes get types 201 to 225, all still in the 200s.
    FashionManySizesTest() {
        fashion_components = {{100, "RD"}, {101, "BL"}};
        for (int i = 1; i <= 25; ++i)
            fashion_components.emplace_back(200 + i, "Z" + size_number(i));
    }
    // 25 sizes Z01 to Z25 (described N01 to N25); items at the first, 22nd and 25th size.
    void adjust_fashion() override {
        for (int i = 1; i <= 25; ++i)
            add_row("SIZE", [&](bo::TOrvantaTable& t) {
                set(t, "CODE", "Z" + size_number(i));
                set(t, "DESC", "N" + size_number(i));
            });
        // COMPCODE00 is the item's size code. Spreading the three items over the 1st, 22nd and
        // 25th size puts two of them beyond the 21 printed columns.
        for (auto [code, size] : {std::pair{"ST1-S-RD", "Z01"}, {"ST1-M-RD", "Z25"}, {"ST1-L-BL", "Z22"}})
            edit_row("PLU", code, [s = size](bo::TOrvantaTable& t) { set(t, "COMPCODE00", s); });
    }
};

// Red shows only the 1 in its first column, yet its total is 1 + 2 = 3. Blue has no visible cell
// at all but must still print its row with a total of 3.
TEST_F(FashionManySizesTest, TheFirst21SizesPrintWhileTheRowTotalsCountAll25) {
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    const auto line = fashion_line(*pages, "ST1");
    for (int i = 1; i <= 25; ++i) {
        const std::string caption = std::string("N") + (i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_EQ(has(line, caption), i <= 21) << caption;
    }
    // Red: 1 at Z01 shown, 2 at Z25 counted only; Blue: 3 at Z22 counted only.
    EXPECT_EQ(grid_rows(*pages),
              (std::vector<std::vector<std::string>>{{"30.00", "3", "Red", "1"}, {"30.00", "3", "Blue"}}));
    ASSERT_EQ(fashion_->Grid.size(), 3u);
    // Grid keeps every size even though the page does not: row 0 holds the captions, and column 27
    // is 3 leading columns plus 24, the last size.
    EXPECT_EQ(fashion_->Grid[0].size(), 28u); // 25 sizes after the three leading columns
    EXPECT_EQ(fashion_->Grid[1][27], "2");
}

// The matrix's kinds and what its 100s, 200s and 300s become.
struct FashionAxisCase {
    const char* kinds;
    const char* sizes;   // descriptions of the grid's size columns
    const char* colours; // of its rows
    const char* widths;
};
[[maybe_unused]] void PrintTo(const FashionAxisCase& c, std::ostream* os) { *os << c.kinds; }

class FashionAxisTest : public FashionPrintTest, public ::testing::WithParamInterface<FashionAxisCase> {
protected:
    // Components A1, A2 (100s), B1 (200s), C1, C2 (300s) and D1 (400: no axis), each in all
    // three lists, described by the list: "size A1", "colour A1", "width A1".
    FashionAxisTest() {
        // GoogleTest sets the parameter before it constructs the fixture, so it can already be
        // read here.
        fashion_kinds = GetParam().kinds;
        fashion_components = {{100, "A1"}, {101, "A2"}, {200, "B1"}, {300, "C1"}, {301, "C2"}, {400, "D1"}};
    }
    // Because every code has an entry in all three lists, the first word of a printed description
    // tells which list it was looked up in. That is how the test sees which axis a component went
    // to.
    void adjust_fashion() override {
        for (const auto& [base, code] : fashion_components) {
            for (const auto& [table, word] :
                 {std::pair{"SIZE", "size "}, {"COLOUR", "colour "}, {"WIDTH", "width "}})
                add_row(table, [&](bo::TOrvantaTable& t) {
                    set(t, "CODE", code);
                    set(t, "DESC", std::string(word) + code);
                });
        }
    }
};

TEST_P(FashionAxisTest, TheKindsAssignTheComponentTypesToTheAxes) {
    const FashionAxisCase& c = GetParam();
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    const auto& grid = fashion_->Grid;
    ASSERT_GE(grid.size(), 2u);
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const std::string& p : parts)
            out += (out.empty() ? "" : ",") + p;
        return out;
    };
    // Columns 0 to 2 lead each row, with the colour in column 1 and the width in column 2; the
    // sizes start at column 3.
    std::vector<std::string> sizes(grid[0].begin() + 3, grid[0].end());
    std::vector<std::string> colours, widths;
    // Rows are grouped by width, and a width is named only on the first row of its group. With two
    // colours and two widths the rows read A1 C1, A2, A1 C2, A2. The colours repeat in each group,
    // so they are collected only until a second width appears, which is why the width is looked at
    // first.
    for (std::size_t r = 1; r < grid.size(); ++r) {
        if (!grid[r][2].empty()) widths.push_back(grid[r][2]);
        if (widths.size() <= 1) colours.push_back(grid[r][1]);
    }
    EXPECT_EQ(join(sizes), c.sizes) << c.kinds;
    EXPECT_EQ(join(colours), c.colours) << c.kinds;
    EXPECT_EQ(join(widths), c.widths) << c.kinds;
}

// A repeated or absent letter leaves an axis without a place, and it takes the one left over: in
// "SSW" the colours get the 200s, in "CCS" the widths do. Lower case is not read as a kind: "scw"
// comes out like "CSW", and in "sCw" only the C counts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FashionAxisTest,
    ::testing::Values(FashionAxisCase{"SCW", "size A1,size A2", "colour B1", "width C1,width C2"},
                      FashionAxisCase{"SSW", "size A1,size A2", "colour B1", "width C1,width C2"},
                      FashionAxisCase{"CS", "size B1", "colour A1,colour A2", "width C1,width C2"},
                      FashionAxisCase{"scw", "size B1", "colour A1,colour A2", "width C1,width C2"},
                      FashionAxisCase{"WSC", "size B1", "colour C1,colour C2", "width A1,width A2"},
                      FashionAxisCase{"CCS", "size C1,size C2", "colour A1,colour A2", "width B1"},
                      FashionAxisCase{"sCw", "size A1,size A2", "colour B1", "width C1,width C2"}),
    [](const ::testing::TestParamInfo<FashionAxisCase>& info) {
        // The index keeps the names apart where the kinds differ only in case, as "SCW", "scw" and
        // "sCw" do.
        return "Case" + std::to_string(info.index) + "_" + info.param.kinds;
    });

class FashionCellsTest : public FashionPrintTest {
protected:
    // Two saved lines of ST1-S-RD (2 and 3), none of ST1-M-RD, a line of an item missing from
    // PLU.DBF, and ST1-L-BL with an unknown colour and no size.
    void adjust_fashion() override {
        // Must come before the second line of this item is added, since a saved line is found by
        // code and the first one is changed.
        set_saved("ST1-S-RD", 2);
        // A null edit deletes the row.
        edit_row("PDETAILS", "ST1-M-RD", nullptr);
        add_saved_line("ST1-S-RD", "ST1", 3, 0);
        add_saved_line("ST1-GONE", "ST1", 7, 0);
        edit_row("PLU", "ST1-L-BL", [](bo::TOrvantaTable& t) {
            set(t, "COMPCODE00", "");
            set(t, "COMPCODE01", "PURPLE");
        });
        add_row("SIZE", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "XL");
            set(t, "DESC", "Extra66"); // wider than a size column
        });
        // The component gets the next free type after size L at 202, so its caption prints in the
        // fourth size column.
        add_component(203, "XL");
    }
};

// The total is 2 + 3 for red small plus the 3 of ST1-L-BL, which falls back to the first colour
// and the first size: 8 units, 80.00. Blue is left with nothing and prints no row. The style line
// itself says 6, which shows that the grid does not take its quantity from there.
TEST_F(FashionCellsTest, ACellShowsTheSumOfItsLinesAndUnknownCodesCountFirst) {
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    // Red small: 2 + 3; the unknown colour and the missing size count as red small too; the
    // item missing from PLU.DBF counts nowhere.
    EXPECT_EQ(grid_rows(*pages), (std::vector<std::vector<std::string>>{{"80.00", "8", "Red", "8"}}));
    // The caption wider than its column loses its first character; the others print whole.
    const auto line = fashion_line(*pages, "ST1");
    EXPECT_TRUE(has(line, "xtra66"));
    EXPECT_TRUE(has(line, "Small"));
    EXPECT_TRUE(has(line, "Large"));
    EXPECT_FALSE(has(line, "Extra66"));
}

class FashionTwoLinesTest : public FashionPrintTest {
protected:
    // Only two saved lines of the style, both of ST1-S-RD: 2 and 3.
    void adjust_fashion() override {
        set_saved("ST1-S-RD", 2);
        edit_row("PDETAILS", "ST1-M-RD", nullptr);
        edit_row("PDETAILS", "ST1-L-BL", nullptr);
        add_saved_line("ST1-S-RD", "ST1", 3, 0);
    }
};

// The two saved lines add up, so neither replaces the other: 2 + 3 = 5 units at 10.00 give 50.00.
TEST_F(FashionTwoLinesTest, TwoLinesOfOneItemShowFiveInTheCellAndTheRowTotal) {
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(grid_rows(*pages), (std::vector<std::vector<std::string>>{{"50.00", "5", "Red", "5"}}));
}

// The style line without its size row and grid: no style, no matrix, no component rows, no
// saved item lines of the style.
class FashionMissingTest : public FashionPrintTest, public ::testing::WithParamInterface<int> {
protected:
    void adjust_fashion() override {
        switch (GetParam()) {
        case 0:
            edit_row("STYLE", "ST1", nullptr);
            break;
        case 1:
            edit_row("MATRIX", "M1", nullptr);
            break;
        case 2:
            // Every component row has the code M1 and each call deletes one of them, so it takes
            // as many calls as there are components.
            for (std::size_t i = 0; i < fashion_components.size(); ++i)
                edit_row("MATRIX2", "M1", nullptr);
            break;
        default:
            for (const char* code : {"ST1-S-RD", "ST1-M-RD", "ST1-L-BL"})
                edit_row("PDETAILS", code, nullptr);
        }
    }
};

// When any link from the style to its items is absent, the print goes on without an error. The
// line keeps its own four texts, and neither the size captions nor a grid row appears.
TEST_P(FashionMissingTest, TheStyleLinePrintsAlone) {
    price_style_line();
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(fashion_line(*pages, "ST1"), (std::vector<std::string>{"ST1", "Fleece", "60.00", "6"}));
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 0);
}

// The names are picked by the parameter, so their order has to match the cases of the switch in
// adjust_fashion.
std::string fashion_missing_name(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"NoStyle", "NoMatrix", "NoComponents", "NoItemLines"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Missing, FashionMissingTest, ::testing::Values(0, 1, 2, 3), fashion_missing_name);

// At status 2 the received quantities count. Gross is 2 x 10 + 4 x 2.50 = 30.00. Only the first
// line is taxed, 5% and 8% of 20.00 giving 1.00 and 1.60. Freight is 2 x 0.50 and the deposit 4 x
// 0.10, so the total is 34.00. The line of type 91 neither prints nor adds its 900.00.
TEST_F(FashionPrintTest, APostedOrderSumsItsOwnTotals) {
    workbench->tax_codes["1"] = {5, 8, 0, 0};
    workbench->settings.bottle_deposit = true;
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("POSTED_").SetAsBoolean(true);
        t.FieldByName("STATUS").SetAsInteger(2); // closed: the received quantities
    });
    replace_lines(
        {{.code = "1001", .desc = "Apples", .ordered = 3, .received = 2, .unit_cost = 10, .tax_code = "1"},
         {.code = "1002",
          .desc = "Pears",
          .ordered = 4,
          .received = 4,
          .unit_cost = 2.5,
          .bottle_dep = 0.1,
          .tax_code = "0"},
         {.code = "EXC",
          .desc = "Exception",
          .ordered = 9,
          .received = 9,
          .unit_cost = 100,
          .linetype = 91}});
    // Freight is set after replace_lines, which puts new working lines in place of the old.
    set_working("1001", "FREIGHT", 0.5);
    auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(fashion_line(*pages, "1001"), (std::vector<std::string>{"1001", "Apples", "20.00", "2"}));
    EXPECT_TRUE(fashion_line(*pages, "EXC").empty());
    EXPECT_EQ(
        summary_texts(*pages),
        (std::vector<std::string>{"Gross Cost:", "30.00", "TTL Tax1:", "1.00", "TTL Tax2:", "1.60",
                                  "Total Freight:", "1.00", "Bottle Deposit:", "0.40", "Total:", "34.00"}));

    // Exempt from tax 2, no deposit option, no freight.
    workbench->settings.bottle_deposit = false;
    // With freight at zero, tax 2 exempt and the deposit option off, those three rows disappear
    // altogether and are not printed as 0.00. What remains is 30.00 + 1.00.
    set_working("1001", "FREIGHT", 0);
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("TAX2EXEMPT").SetAsBoolean(true); });
    pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(summary_texts(*pages),
              (std::vector<std::string>{"Gross Cost:", "30.00", "TTL Tax1:", "1.00", "Total:", "31.00"}));
}

// The cost of 10.50 holds the 5% tax, so the gross is 10.50 / 1.05 = 10.00 and the tax 0.50. Tax 2
// stays at 0.00 although the code carries 8%; taking out both would give 10.50 / 1.13, about 9.29.
TEST_F(FashionPrintTest, CostsIncludingTaxTakeOutOnlyTheFirstTax) {
    workbench->tax_codes["1"] = {5, 8, 0, 0};
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("POSTED_").SetAsBoolean(true);
        t.FieldByName("COST__TAX").SetAsBoolean(true);
    });
    replace_lines({{.code = "1001", .desc = "Apples", .ordered = 1, .unit_cost = 10.5, .tax_code = "1"}});
    auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(summary_texts(*pages), (std::vector<std::string>{"Gross Cost:", "10.00", "TTL Tax1:", "0.50",
                                                               "TTL Tax2:", "0.00", "Total:", "10.50"}));
    // Costs including the deposit too: tax 1 of 10.00, the net cost less the deposit.
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("COST__BTTL").SetAsBoolean(true); });
    // The deposit comes off before the tax is taken out: 10.50 - 0.50 = 10.00, and 10.00 / 1.05 =
    // 9.52 with 0.48 of tax. The total is therefore 10.00, without the deposit.
    set_working("1001", "BOTTLE_DEP", 0.5);
    pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(summary_texts(*pages), (std::vector<std::string>{"Gross Cost:", "9.52", "TTL Tax1:", "0.48",
                                                               "TTL Tax2:", "0.00", "Total:", "10.00"}));
}

// For a posted order at status 1 the quantity is what is still to come: 3 - 1 = 2 for the apples,
// which gives 20.00. The other two lines come to zero and are dropped. The tax rows still print at
// 0.00, as the order is exempt from neither tax.
TEST_F(FashionPrintTest, APrintedOrderLeavesOutLinesWithNothingOutstanding) {
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("POSTED_").SetAsBoolean(true);
        t.FieldByName("STATUS").SetAsInteger(1);
    });
    replace_lines({{.code = "1001", .desc = "Apples", .ordered = 3, .received = 1, .unit_cost = 10},
                   {.code = "1002", .desc = "Pears", .ordered = 2, .received = 2, .unit_cost = 7},
                   {.code = "ST1",
                    .style = "ST1",
                    .desc = "Fleece",
                    .ordered = 6,
                    .received = 6,
                    .unit_cost = 10,
                    .linetype = 2}});
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(fashion_line(*pages, "1001"), (std::vector<std::string>{"1001", "Apples", "20.00", "2"}));
    EXPECT_TRUE(fashion_line(*pages, "1002").empty());
    // The style line with nothing outstanding drops its grid rows with it.
    EXPECT_TRUE(fashion_line(*pages, "ST1").empty());
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 0);
    EXPECT_EQ(summary_texts(*pages), (std::vector<std::string>{"Gross Cost:", "20.00", "TTL Tax1:", "0.00",
                                                               "TTL Tax2:", "0.00", "Total:", "20.00"}));
}

// An open order's summary: the totals panel's texts.
struct FashionPanelCase {
    const char* name;
    // Decides where the discount row goes: before the net cost when the discount is on the gross,
    // after it otherwise.
    bool discount_on_gross;
    const char* discount;
    const char* freight;
    bool gross_currency;
    std::vector<std::string> rows;
};
[[maybe_unused]] void PrintTo(const FashionPanelCase& c, std::ostream* os) { *os << c.name; }

class FashionPanelTest : public FashionPrintTest, public ::testing::WithParamInterface<FashionPanelCase> {};

TEST_P(FashionPanelTest, TheSummaryShowsThePanelsTexts) {
    const FashionPanelCase& c = GetParam();
    orderdesk::TotalsPanel& panel = workbench->totals;
    panel.LabelTTLCOST.value = "100.00";
    panel.LabelTTLDISC.value = c.discount;
    panel.LabelSUBTTLCOST.value = "95.00";
    panel.LabelTTLTAX1.value = "4.75";
    panel.LabelTTLTAX2.value = "7.60";
    panel.LabelTTLFGHT.value = c.freight;
    panel.LabelTTLOrderC.value = "107.35";
    workbench->alt_marks.gross_shown = c.gross_currency;
    workbench->alt_marks.gross_caption = "CAD";
    workbench->alt_marks.total_shown = c.gross_currency;
    edit_header([&](bo::TOrvantaTable& t) { t.FieldByName("DISCGROSS").SetAsBoolean(c.discount_on_gross); });
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(summary_texts(*pages), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, FashionPanelTest,
    ::testing::Values(FashionPanelCase{"DiscountOnGross",
                                       true,
                                       "5.00",
                                       "0.00",
                                       false,
                                       {"Gross Cost:", "100.00", "Discount:", "5.00", "Net Cost:", "95.00",
                                        "TTL Tax1:", "4.75", "TTL Tax2:", "7.60", "Total:", "107.35"}},
                      FashionPanelCase{"DiscountOnNet",
                                       false,
                                       "5.00",
                                       "2.50",
                                       false,
                                       {"Gross Cost:", "100.00", "Net Cost:", "95.00", "Discount:", "5.00",
                                        "TTL Tax1:", "4.75", "TTL Tax2:", "7.60", "Total Freight:", "2.50",
                                        "Total:", "107.35"}},
                      // Texts that are not plain numbers count as zero.
                      FashionPanelCase{"NotPlainNumbers",
                                       true,
                                       "$5.00",
                                       "abc",
                                       false,
                                       {"Gross Cost:", "100.00", "TTL Tax1:", "4.75", "TTL Tax2:", "7.60",
                                        "Total:", "107.35"}},
                      FashionPanelCase{"ZeroDiscountWithCurrency",
                                       false,
                                       "0.004",
                                       "0",
                                       true,
                                       {"Gross Cost:", "100.00", "Net Cost:", "95.00", "TTL Tax1:", "4.75",
                                        "TTL Tax2:", "7.60", "Total:", "107.35", "CAD", "USD"}}),
    [](const ::testing::TestParamInfo<FashionPanelCase>& info) { return std::string(info.param.name); });

// Blanks around the number are ignored and the result is rounded to two decimals, so 12.345 gives
// 12.35. A currency sign, a thousands comma or a minus inside the text makes the whole text count
// as zero; nothing is read up to the bad character.
TEST_F(FashionPrintTest, PlainAmountsReadOnlyDigitsPointAndMinus) {
    const std::pair<const char*, double> cases[] = {{"12.345", 12.35}, {" -3.1 ", -3.1}, {"$5", 0},
                                                    {"1,000.00", 0},   {"", 0},          {"abc", 0},
                                                    {"1-2", 0},        {"0.004", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(orderdesk::PlainAmount(text), value) << text;
}

// The boxes take their texts from several places: the vendor and dates from the order, the clerk
// from the workbench's display texts, and the bill-to lines and exemption numbers from the
// settings.
TEST_F(FashionPrintTest, TheHeaderFillsTheVendorShipToBillToAndExemptionBoxes) {
    workbench->display_texts["EMPLOYEE_"] = "Dana Clerk";
    workbench->settings.BILLTO = {"Head Office", "1 Main St", "", ""};
    workbench->settings.TAX2EXEMPT = "PST-77";
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("TAX2EXEMPT").SetAsBoolean(true); });
    auto pages = run_fashion();
    ASSERT_TRUE(pages);
    const auto title = band_texts(*pages, "TitleBand1");
    for (const char* text : {"Orvanta Grocers",
                             "PURCHASE ORDER",
                             "To:",
                             "V100",
                             "Acme Foods",
                             "12 Mill Road",
                             "Ship To:",
                             "(#3)",
                             "100 Market Street",
                             "Bill To:",
                             "Head Office",
                             "1 Main St",
                             "P.O. NUMBER",
                             "PO-0001",
                             "P.O. DATE",
                             "Mar 05/2026",
                             "REQUISITIONED BY",
                             "Dana Clerk",
                             "SHIP BY",
                             "Mar 20/2026",
                             "SHIP VIA",
                             "Courier",
                             "F.O.B.",
                             "Origin",
                             "TERMS",
                             "Net 30",
                             "PST Exemption #",
                             "PST-77"})
        EXPECT_TRUE(has(title, text)) << text;
    EXPECT_FALSE(has(title, "USD")); // not an alternate-currency vendor
    // Tax 2 alone takes the first entry, at the right.
    const auto all = texts(*pages);
    ASSERT_NE(find(all, "PST-77"), nullptr);
    // The positions are checked because the exemption entries fill from the right: whichever comes
    // first takes the place at 800 or beyond.
    EXPECT_GE(find(all, "PST-77")->x, 800);

    // Both exemptions: tax 1 at the right, tax 2 beside it; no bill-to lines, no caption.
    workbench->settings.BILLTO = {};
    // The order's tax 2 exemption is still set from the first half, so adding tax 1 makes both
    // apply and moves the tax 2 number to the left.
    workbench->settings.TAX1EXEMPT = "GST-11";
    workbench->alt_currency = true;
    workbench->alt_marks.gross_caption = "USD";
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("TAX1EXEMPT").SetAsBoolean(true); });
    pages = run_fashion();
    ASSERT_TRUE(pages);
    const auto again = texts(*pages);
    ASSERT_NE(find(again, "GST-11"), nullptr);
    ASSERT_NE(find(again, "PST-77"), nullptr);
    EXPECT_GE(find(again, "GST-11")->x, 800);
    EXPECT_LT(find(again, "PST-77")->x, 640);
    const auto title2 = band_texts(*pages, "TitleBand1");
    EXPECT_FALSE(has(title2, "Bill To:"));
    EXPECT_TRUE(has(title2, "USD"));
}

TEST_F(FashionPrintTest, PageTwoStartsWithThePageHeaderThenTheColumnHeader) {
    std::vector<Line> lines;
    // The lines are given pointers into these strings. The vector is static and never changes once
    // built, so the pointers stay good for as long as any line or table might use them.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 60; ++i)
            out.push_back("P" + std::to_string(100 + i));
        return out;
    }();
    for (const std::string& code : codes)
        lines.push_back({.code = code.c_str(), .desc = "Item", .ordered = 1, .unit_cost = 1});
    replace_lines(lines);
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    ASSERT_GE(pages->pages.size(), 2u);
    const pr::PageImage& first = pages->pages[0];
    ASSERT_GE(first.bands.size(), 2u);
    EXPECT_EQ(first.bands[0].name, "TitleBand1");
    // The first page opens with the title band and has no page header; that header is for the
    // pages after it, where it repeats the order number.
    EXPECT_EQ(band_count(first, "PageHeaderBand1"), 0);
    const pr::PageImage& second = pages->pages[1];
    ASSERT_GE(second.bands.size(), 2u);
    EXPECT_EQ(second.bands[0].name, "PageHeaderBand1");
    EXPECT_EQ(second.bands[1].name, "ColumnHeaderBand1");
    EXPECT_TRUE(has(band_texts(*pages, "PageHeaderBand1", 0, 2), "PO-0001"));
    // Adding up the detail bands of the pages shows that no line was lost or printed twice at a
    // page break. A third page is counted only if there is one.
    EXPECT_EQ(band_count(first, "QRBand2") + band_count(second, "QRBand2") +
                  (pages->pages.size() > 2 ? band_count(pages->pages[2], "QRBand2") : 0),
              60);
}

} // namespace
} // namespace orderdesk_test

namespace orderdesk_test {
namespace {

// The three costs differ so that the amount tells which one was used: 6 x 7 = 42.00, where the
// unit cost would give 60.00 and o_cost 594.00. Each colour has 3 units, so its row comes to
// 21.00.
TEST_F(FashionPrintTest, AnAlternateCurrencyVendorPricesTheLineAndItsGridRowsByTheAlternateCost) {
    workbench->alt_currency = true;
    replace_lines({{.code = "ST1", .style = "ST1", .desc = "Fleece", .ordered = 6, .unit_cost = 10, .o_cost = 99,
                    .alt_cost = 7, .in_cases = true, .linetype = 2}});
    const auto pages = run_fashion();
    ASSERT_TRUE(pages);
    EXPECT_EQ(fashion_line(*pages, "ST1").at(2), "42.00");
    EXPECT_EQ(grid_rows(*pages), (std::vector<std::vector<std::string>>{{"21.00", "3", "Red", "1", "2"},
                                                                        {"21.00", "3", "Blue", "3"}}));
}

TEST_F(FashionPrintTest, AMatrixTableThatCannotBeOpenedEndsThePrintWithAnError) {
    ASSERT_TRUE(platform::fs::remove_file(dir.file("MATRIX2.DBF")));
    // The form is used directly because run_fashion queues an answer for a preview and fails on
    // any error message, while here the error is wanted and no preview may open.
    TPOFashionForm form(*workbench, context);
    EXPECT_FALSE(form.Prepare());
    const auto errors = ui.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    // The message has to name the table file, so that the user can tell which one could not be
    // opened.
    EXPECT_NE(ui.transcript().find("MATRIX2.DBF"), std::string::npos) << ui.transcript();
    EXPECT_FALSE(form.QuickRep2.prepared()); // no preview was shown
}

} // namespace
} // namespace orderdesk_test
