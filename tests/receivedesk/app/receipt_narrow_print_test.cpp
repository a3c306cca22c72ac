// The narrow roll print: its column definitions from the line grid's columns, and the print
// over real receipt lines and items (tables built by the table tool), read through the laid-out
// pages, the text export and the PDF.
#include "receivedesk/app/receipt_narrow_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/report/text_export.h"
#include "platform/report/text_measure.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace report = platform::report;

bool roll_holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Six design units a character, so the layout's figures do not depend on installed fonts.
class SixUnitMeasurer final : public report::TextMeasurer {
public:
    // Counts bytes, which equals characters for the plain ASCII texts used here. A column of 10
    // characters is then 60 units wide whatever the font.
    double text_width(const report::FontSpec&, std::string_view text) const override {
        return 6.0 * static_cast<double>(text.size());
    }
    double line_height(const report::FontSpec&) const override { return 12; }
};

// A definition reads caption, key, width, kind. A negative width marks a text column, with its
// size as the number without the sign; quantities and costs have positive widths.
TEST(NarrowColumnDefinitionTest, EachGridColumnKind) {
    // Acts as a line table that lacks four fields. A column without a field gets its key in
    // parentheses, and ALT_CODE turns into the item's VENDCODE1. UNIT_COST is in parentheses
    // although its field exists.
    const auto has = [](const std::string& name) {
        return name != "DESC" && name != "ALT_CODE" && name != "SIZE" && name != "TOT_COST";
    };
    // Two rows guard the format itself. The lower-case xfer_qty comes out in capitals, and the
    // comma in "Disc, %" becomes a blank, giving two blanks in a row, because a comma would
    // otherwise split the caption into two parts.
    const struct {
        NarrowGridColumn column;
        const char* definition;
    } cases[] = {
        {{"RECEIVED", "Received", 11, false}, "QTY,RECEIVED,5,TOTAL"},
        {{"xfer_qty", "Sent", 11, false}, "QTY,XFER_QTY,5,TOTAL"},
        {{"UNP_RCPT", "Qty", 11, false}, "QTY,UNP_RCPT,5,TOTAL"},
        {{"CODE", "Product Code", 16, true}, "Code,CODE,-10,display"},
        {{"DESC", "Description", 30, true}, "Description,(DESC),-17,display"},
        {{"ALT_CODE", "Vendor Code", 16, true}, "Vendor Code,(VENDCODE1),-16,display"},
        {{"SIZE", "Size", 10, true}, "Size,(SIZE),-10,display"},
        {{"TOT_COST", "Total Cost", 11, false}, "Total Cost,(TOT_COST),11,display"},
        {{"UNIT_COST", "Unit Cost", 11, false}, "Unit Cost,(UNIT_COST),10,TOTAL"},
        {{"REASON", "Reason", 60, true}, "Reason,REASON,-60,display"},
        {{"DISC_PERC", "Disc, %", 5, false}, "Disc  %,DISC_PERC,5,display"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NarrowColumnDefinition(c.column, has), c.definition) << c.column.field;
}

TEST(NarrowColumnDefinitionTest, ReadBackFieldByField) {
    // Incomplete definitions still give a usable column: a width that is missing or no number
    // becomes 10, an unknown kind becomes text, and missing parts stay empty. The kind is read
    // without regard to case, and totals and numbers share kind code 6.
    const struct {
        const char* definition;
        const char* caption;
        const char* key;
        int width;
        NarrowColumnKind kind;
        int kind_code;
    } cases[] = {
        {"QTY,RECEIVED,5,TOTAL", "QTY", "RECEIVED", 5, NarrowColumnKind::Total, 6},
        {"Code,CODE,-10,display", "Code", "CODE", -10, NarrowColumnKind::Text, 1},
        {"Cost,COST,abc,total", "Cost", "COST", 10, NarrowColumnKind::Total, 6},
        {"Cost,COST,,numeric", "Cost", "COST", 10, NarrowColumnKind::Number, 6},
        {"Day,JDATE,8,date", "Day", "JDATE", 8, NarrowColumnKind::Date, 9},
        {"Odd,X,3,whatever", "Odd", "X", 3, NarrowColumnKind::Text, 1},
        {"Short", "Short", "", 10, NarrowColumnKind::Text, 1},
    };
    for (const auto& c : cases) {
        auto info = ParseNarrowColumn(c.definition);
        EXPECT_EQ(info->Title, c.caption) << c.definition;
        EXPECT_EQ(info->FieldName, c.key) << c.definition;
        EXPECT_EQ(info->Width, c.width) << c.definition;
        EXPECT_EQ(info->DisplayType, static_cast<int>(c.kind)) << c.definition;
        EXPECT_EQ(info->Kind, c.kind_code) << c.definition;
    }
}

class NarrowPrintTest : public bo_test::TablesTest {
protected:
    // RECDET without the fields named (an older line table): those come from the item.
    void make(std::vector<std::string> without = {"DESC"}) {
        ASSERT_NO_FATAL_FAILURE(make_tables({"PLU"}));
        if (without.empty()) {
            ASSERT_NO_FATAL_FAILURE(make_tables({"RECDET"}));
        } else {
            // With the default list, DESC is left out of the line table, so the description column
            // has to go to the item file. An empty list builds the table with all its fields.
            ASSERT_NO_FATAL_FAILURE(make_table_without("RECDET", without));
        }
        // Both tables are opened without an index, so the rows come in the order they were added,
        // which the expected cell lists rely on.
        plu = open("PLU.DBF", "");
        lines = open("RECDET.DBF", "");
    }
    void item(const std::string& code, const std::string& desc, double cost) {
        plu->Append();
        plu->FieldByName("CODE").SetAsString(code);
        plu->FieldByName("DESC").SetAsString(desc);
        plu->FieldByName("COST").SetAsFloat(cost);
        // The vendor code is made from the item's code, so a cell such as "V-A1" shows which item
        // it was read from.
        plu->FieldByName("VENDCODE1").SetAsString("V-" + code);
        plu->Post();
    }
    // The two quantities are separate because cost cells use their sum, while a quantity column
    // prints just its own field. The actual cost matters only to tests that pass it.
    void line(const std::string& idnum, const std::string& code, double unp, double received,
              double unit_cost, double actual = 0) {
        lines->Append();
        lines->FieldByName("IDNUM").SetAsString(idnum);
        lines->FieldByName("CODE").SetAsString(code);
        lines->FieldByName("UNP_RCPT").SetAsFloat(unp);
        lines->FieldByName("RECEIVED").SetAsFloat(received);
        lines->FieldByName("UNIT_COST").SetAsFloat(unit_cost);
        lines->FieldByName("ACTUALCOST").SetAsFloat(actual);
        lines->Post();
    }
    // The print over receipt 000009 with the given grid columns.
    std::unique_ptr<TReceiptForm> print(std::vector<NarrowGridColumn> columns) {
        auto form = std::make_unique<TReceiptForm>();
        form->Header.idnum = "000009";
        form->Header.jdate = platform::encode_date(2026, 3, 7);
        form->Header.from_store = "2 - Demo North";
        form->Header.to_store = "1 - Demo Store";
        form->Header.status = "OPEN";
        // The form borrows the fixture's table and does not own it, so several prints in one test
        // read the same lines, including edits made in between.
        form->Lines = lines.get();
        // Moves the shared item table to the wanted row and returns it, so the result is good
        // until the next lookup. A null result means that the code has no item, as with "ZZ".
        form->Item = [this](const std::string& code) -> platform::data::DataSet* {
            for (plu->First(); !plu->Eof(); plu->Next())
                if (platform::trim(plu->FieldByName("CODE").AsString()) == code) return plu.get();
            return nullptr;
        };
        form->GridColumns = std::move(columns);
        // Fixes the character unit at 6, so positions can be checked as exact numbers. A test that
        // wants the installed fonts sets this back to null.
        form->Measurer = &measurer;
        return form;
    }
    static std::string export_of(const report::PreparedReport& pages) {
        return report::text_export(pages, {report::TextEncoding::Utf8, "\n"});
    }
    // Adds up the detail bands of all pages, which gives the number of receipt lines printed.
    static int details(const report::PreparedReport& pages) {
        int n = 0;
        for (const report::PageImage& page : pages.pages)
            for (const report::PlacedBand& band : page.bands)
                if (band.kind == report::BandKind::Detail) ++n;
        return n;
    }
    // The key is the column's key with any parentheses, as in "(UNIT_COST)". The whole report is
    // prepared once more to collect the cells, so tests mostly pass a fresh form.
    std::vector<std::string> cells(TReceiptForm& form, const std::string& key) {
        // The detail label's text of each printed line, read as the report prints them.
        std::vector<std::string> found;
        report::Band& band = *form.DetailBand;
        auto before = band.before_print;
        // The band's own handler runs first, since it puts the current line's text into the label;
        // read before it, the caption would still be that of the line before.
        band.before_print = [&, before](report::Band& b, bool& p) {
            before(b, p);
            found.push_back(form.LabelOf("DetailBand1", "D" + key)->caption);
        };
        form.Prepare();
        // The replacement handler refers to the local list, so it must not stay on the band after
        // this function returns.
        band.before_print = before;
        return found;
    }

    const std::vector<NarrowGridColumn> code_desc_qty{{"CODE", "Product Code", 16, true},
                                                      {"DESC", "Description", 30, true},
                                                      {"UNP_RCPT", "Qty", 11, false}};
    SixUnitMeasurer measurer;
    std::unique_ptr<bo::TOrvantaTable> plu, lines;
};

TEST_F(NarrowPrintTest, CodeDescriptionAndQuantityPrintThreeColumnsAndOneGrandTotal) {
    ASSERT_NO_FATAL_FAILURE(make());
    item("A1", "Apples", 1);
    item("B2", "Bananas", 1);
    line("000009", "A1", 4, 0, 1);
    line("000009", "B2", 0, 0, 1); // nothing counted yet: an empty cell
    // The 9 must appear neither in the lines nor in the total: three details are expected, and 4 +
    // 0 + 3.5 gives 7.5.
    line("000010", "A1", 9, 0, 1); // another receipt
    line("000009", "ZZ", 3.5, 0, 1);
    auto form = print(code_desc_qty);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->page.paper, report::PaperSize::Custom);
    EXPECT_NEAR(pages->page.width_in(), 3.0, 1e-9);
    EXPECT_NEAR(pages->page.height_in(), 11.0, 1e-9);
    EXPECT_EQ(pages->page.orientation, report::Orientation::Portrait);
    EXPECT_EQ(pages->font.family, "Times New Roman");
    EXPECT_EQ(pages->font.size, 9);
    ASSERT_EQ(form->Columns().size(), 3u);
    EXPECT_EQ(form->Columns()[0]->FieldName, "CODE");
    EXPECT_EQ(form->Columns()[1]->FieldName, "(DESC)");
    EXPECT_EQ(form->Columns()[1]->Width, -17);
    EXPECT_EQ(form->Columns()[2]->FieldName, "UNP_RCPT");
    EXPECT_EQ(details(*pages), 3);
    EXPECT_EQ(form->SummaryCaption(), "Grand Total :");
    // One summary label: under the quantity, with its rules.
    int totals = 0;
    // The caption's name starts with S as well, so one total column makes a count of two. A total
    // under the code or the description would raise it.
    for (const auto& item : form->SummaryBand->items())
        if (item->name.starts_with("S")) ++totals;
    EXPECT_EQ(totals, 2) << "the quantity's total and the caption";
    EXPECT_EQ(form->LabelOf("SummaryBand1", "SUNP_RCPT")->caption, "7.5");
    EXPECT_EQ(form->Columns()[2]->Labels[6]->left, form->Columns()[2]->Labels[7]->left);
    // Layout by the character unit: 10, then one unit, then 17, one unit and 5.
    EXPECT_EQ(form->CharacterUnit(), 6);
    // 10 characters of 6 units and one unit of gap make 66. The next column starts at 66 + 17 * 6
    // + 6 = 174 and is 5 * 6 = 30 wide.
    EXPECT_EQ(form->Columns()[1]->Labels[7]->left, 66);
    EXPECT_EQ(form->Columns()[2]->Labels[7]->left, 174);
    EXPECT_EQ(form->Columns()[2]->Labels[7]->width, 30);
    EXPECT_EQ(form->Columns()[2]->Labels[7]->alignment, report::HAlign::Right);

    const std::string text = export_of(*pages);
    for (const char* part : {"Receipt #:", "000009", "Date:", "Mar 07/2026", "From Store::", "2 - Demo North",
                             "To Store:", "1 - Demo Store", "Status :", "OPEN / UNPOSTED", "Code",
                             "Description", "QTY", "Apples", "Bananas", "ZZ", "Grand Total :", "7.5"})
        EXPECT_TRUE(roll_holds(text, part)) << part << "\n" << text;
    EXPECT_FALSE(roll_holds(text, "PO Number :")) << "no invoice";
    EXPECT_FALSE(roll_holds(text, "Description:")) << "no description";
    EXPECT_FALSE(roll_holds(text, "End of Report"));

    const std::vector<std::string> quantities = cells(*print(code_desc_qty), "UNP_RCPT");
    // A quantity of 0 prints as an empty cell, not as "0". ZZ has no item, yet its quantity is
    // printed because it comes from the line.
    EXPECT_EQ(quantities, (std::vector<std::string>{"4", "", "3.5"}));
}

// The part after the slash follows the posted flag alone, so a received receipt that lacks the
// flag reads "RECEIVED / UNPOSTED".
TEST_F(NarrowPrintTest, StatusLineAndOptionalHeaderRows) {
    ASSERT_NO_FATAL_FAILURE(make());
    item("A1", "Apples", 1);
    line("000009", "A1", 0, 4, 1);
    // The second row has a comment made of blanks, which counts as none: its heading must be
    // missing just as with the empty comment in the third row.
    const struct {
        bool posted;
        const char* status;
        const char* invoice;
        const char* comment;
        const char* line;
    } cases[] = {{true, "POSTED", "PO-7", "Weekly fruit", "POSTED / POSTED"},
                 {false, "OPEN", "", "  ", "OPEN / UNPOSTED"},
                 {false, "RECEIVED", "PO-8", "", "RECEIVED / UNPOSTED"}};
    for (const auto& c : cases) {
        auto form = print(code_desc_qty);
        form->Header.posted = c.posted;
        form->Header.status = c.status;
        form->Header.invoice = c.invoice;
        form->Comment = c.comment;
        auto pages = form->Prepare();
        ASSERT_NE(pages, nullptr);
        const std::string text = export_of(*pages);
        EXPECT_EQ(form->LabelOf("PageHeaderBand1", "Status")->caption, c.line);
        EXPECT_TRUE(roll_holds(text, c.line)) << text;
        EXPECT_EQ(roll_holds(text, "PO Number :"), *c.invoice != 0) << c.line;
        if (*c.invoice) {
            EXPECT_TRUE(roll_holds(text, c.invoice));
        }
        EXPECT_EQ(roll_holds(text, "Description:"), !platform::trim(c.comment).empty()) << c.line;
        if (!platform::trim(c.comment).empty()) {
            EXPECT_TRUE(roll_holds(text, c.comment));
        }
    }
}

TEST_F(NarrowPrintTest, ColumnsPastTheRollTurnThePageToLandscape) {
    ASSERT_NO_FATAL_FAILURE(make());
    item("A1", "Apples", 1);
    line("000009", "A1", 1, 0, 1);
    // 10 + 17 + 5 = 32 characters and two gaps fit 2.5 inches; a 10-wide cost does not.
    auto narrow = print(code_desc_qty);
    ASSERT_NE(narrow->Prepare(), nullptr);
    EXPECT_EQ(narrow->QuickRep1.page.orientation, report::Orientation::Portrait);
    std::vector<NarrowGridColumn> wide = code_desc_qty;
    // The cost column starts at 174 + 30 + 6 = 210 and ends at 270, beyond the 240 units of the
    // roll; the first three columns end at 204.
    wide.push_back({"UNIT_COST", "Unit Cost", 11, false});
    auto form = print(wide);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->page.orientation, report::Orientation::Landscape);
    EXPECT_GT(form->Columns()[3]->Labels[7]->left + form->Columns()[3]->Labels[7]->width, 240);
}

// A cost cell is the sum of both quantities times the line's unit cost: 2 * 3 = 6.00 and 1 * 1.5 =
// 1.50. The items' own costs of 2.5 and 9 play no part.
TEST_F(NarrowPrintTest, UnitCostCellsAddUpToTheirGrandTotal) {
    ASSERT_NO_FATAL_FAILURE(make());
    item("A1", "Apples", 2.5);
    item("B2", "Bananas", 9);
    line("000009", "A1", 2, 0, 3);
    line("000009", "B2", 0, 1, 1.5);
    line("000009", "ZZ", 5, 0, 4); // no item: neither a cell nor a share of the total
    const std::vector<NarrowGridColumn> columns{{"CODE", "Product Code", 16, true},
                                                {"UNIT_COST", "Unit Cost", 11, false},
                                                {"RECEIVED", "Received", 11, false}};
    auto form = print(columns);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(cells(*print(columns), "(UNIT_COST)"), (std::vector<std::string>{"6.00", "1.50", ""}));
    // Wider than 5 characters: two decimals; the quantity (5 wide) with %g.
    EXPECT_EQ(form->LabelOf("SummaryBand1", "S(UNIT_COST)")->caption, "7.50");
    EXPECT_EQ(form->LabelOf("SummaryBand1", "SRECEIVED")->caption, "1");
    const std::string text = export_of(*pages);
    for (const char* part : {"6.00", "1.50", "7.50"})
        EXPECT_TRUE(roll_holds(text, part)) << part;
}

TEST_F(NarrowPrintTest, TotalFormatsByWidthAndZeroTotalsHideTheirRules) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    item("A1", "Apples", 1);
    // 7.5 pieces at a cost of 0, and no transferred quantity: one column has a total to show and
    // two come to zero.
    line("000009", "A1", 7.5, 0, 0);
    const std::vector<NarrowGridColumn> columns{{"CODE", "Product Code", 16, true},
                                                {"UNP_RCPT", "Qty", 11, false},
                                                {"UNIT_COST", "Unit Cost", 11, false},
                                                {"XFER_QTY", "Sent", 11, false}};
    auto form = print(columns);
    ASSERT_NE(form->Prepare(), nullptr);
    EXPECT_EQ(form->LabelOf("SummaryBand1", "SUNP_RCPT")->caption, "7.5");
    EXPECT_EQ(form->LabelOf("SummaryBand1", "S(UNIT_COST)")->caption, "") << "a cost of 0";
    EXPECT_EQ(form->LabelOf("SummaryBand1", "SXFER_QTY")->caption, "");
    for (const auto& c : form->Columns()) {
        // The other columns have no total and are passed over before their rules are looked at.
        if (c->DisplayType != static_cast<int>(NarrowColumnKind::Total)) continue;
        const bool shown = c->FieldName == "UNP_RCPT";
        for (report::Shape* rule : c->SummaryRules) {
            ASSERT_NE(rule, nullptr);
            EXPECT_EQ(rule->enabled, shown) << c->FieldName;
            EXPECT_EQ(rule->pen_width, 2);
        }
        // The rule starts 5 units further right and is 5 units shorter, so its right end meets
        // that of the column. The second rule lies 20 units below the first.
        EXPECT_EQ(c->SummaryRules[0]->left, c->Labels[7]->left + 5);
        EXPECT_EQ(c->SummaryRules[0]->width, c->Labels[7]->width - 5);
        EXPECT_EQ(c->SummaryRules[1]->top, c->SummaryRules[0]->top + 20);
    }
    // A line description of the table is the line's own text.
    auto with_desc = print({{"CODE", "Product Code", 16, true}, {"DESC", "Description", 30, true}});
    // The line is changed after the form was built but before Prepare, so the text must be read
    // from the table at print time.
    lines->First();
    lines->Edit();
    lines->FieldByName("DESC").SetAsString("Line text");
    lines->Post();
    auto pages = with_desc->Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(with_desc->Columns()[1]->FieldName, "DESC");
    EXPECT_TRUE(roll_holds(export_of(*pages), "Line text"));
    EXPECT_EQ(with_desc->SummaryCaption(), "End of Report :") << "no total column";
}

TEST_F(NarrowPrintTest, TotalCostCellByTheActualCostOption) {
    // TOT_COST lacking from the line table: the column "(TOT_COST)".
    ASSERT_NO_FATAL_FAILURE(make({"DESC", "TOT_COST"}));
    item("A1", "Apples", 1);
    // Quantities 2 and 1 make 3, so the cell is 3 * 4 = 12.00 by the unit cost and 3 * 2.5 = 7.50
    // by the actual cost.
    line("000009", "A1", 2, 1, 4, 2.5);
    const std::vector<NarrowGridColumn> columns{{"CODE", "Product Code", 16, true},
                                                {"TOT_COST", "Total Cost", 11, false}};
    for (const auto& [actual, cell] : std::map<bool, std::string>{{false, "12.00"}, {true, "7.50"}}) {
        auto form = print(columns);
        form->UseActualCost = actual;
        EXPECT_EQ(cells(*form, "(TOT_COST)"), (std::vector<std::string>{cell})) << actual;
    }
}

TEST_F(NarrowPrintTest, LongReceiptRepeatsThePageHeaderAndItemFieldsComeFromTheItem) {
    ASSERT_NO_FATAL_FAILURE(make({"DESC", "ALT_CODE"}));
    item("A1", "Apples", 1);
    // Sixty lines are more than one page holds. Lines at odd positions have an item and the others
    // do not, so the vendor code alternates between "V-A1" and an empty cell.
    for (int i = 0; i < 60; ++i)
        line("000009", i % 2 ? "A1" : "NONE", 1, 0, 1);
    const std::vector<NarrowGridColumn> columns{{"CODE", "Product Code", 16, true},
                                                {"ALT_CODE", "Vendor Code", 8, true},
                                                {"UNP_RCPT", "Qty", 11, false}};
    auto form = print(columns);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->pages.size(), 1u);
    for (const report::PageImage& page : pages->pages) {
        // Counted afresh for each page, so a header missing on one page cannot be made up by two
        // on another.
        int headers = 0, footers = 0;
        for (const report::PlacedBand& band : page.bands) {
            headers += band.kind == report::BandKind::PageHeader;
            footers += band.kind == report::BandKind::PageFooter;
        }
        EXPECT_EQ(headers, 1);
        EXPECT_EQ(footers, 1);
    }
    EXPECT_EQ(details(*pages), 60);
    EXPECT_EQ(form->Columns()[1]->FieldName, "(VENDCODE1)");
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i)
        expected.push_back(i % 2 ? "V-A1" : "");
    EXPECT_EQ(cells(*print(columns), "(VENDCODE1)"), expected);
    // All 60 lines count, also the half without an item: the quantity comes from the line itself,
    // unlike a cost, which needs the item.
    EXPECT_EQ(form->LabelOf("SummaryBand1", "SUNP_RCPT")->caption, "60");
}

// The receipt page's usual columns over the line table as it is (RECDET with its own DESC and
// REASON): lines entered by code keep no description, their items' print; the code column
// holds the longest code whole; a reason no line has stays off the roll, so three lines and
// their grand total fit one portrait page.
TEST_F(NarrowPrintTest, UsualColumnsPrintTheItemsDescriptionsAndWholeCodesOnOnePage) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    item("1001", "WHITE BREAD", 1);
    item("S00001BLKM", "TEE BLACK M", 4);
    item("1003", "CHOCOLATE BAR", 1);
    line("000009", "1001", 12, 0, 1);
    line("000009", "S00001BLKM", 2, 0, 4);
    line("000009", "1003", 12, 0, 1);
    // The cursor moves to the line of code 1003, the only one given a text of its own. The other
    // two keep an empty DESC and must fall back to their items.
    lines->Last();
    lines->Edit();
    lines->FieldByName("DESC").SetAsString("CHOCOLATE (LINE)"); // a line's own text wins
    lines->Post();
    const std::vector<NarrowGridColumn> usual{{"CODE", "Product Code", 16, true},
                                              {"DESC", "Description", 30, true},
                                              {"UNP_RCPT", "Qty", 11, false},
                                              {"REASON", "Reason", 60, true}};
    auto form = print(usual);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    // Four columns were asked for. The reason is dropped because it is empty on all lines; its 60
    // characters would not fit the roll.
    ASSERT_EQ(form->Columns().size(), 3u) << "no line has a reason";
    EXPECT_EQ(form->Columns()[0]->FieldName, "CODE");
    EXPECT_EQ(form->Columns()[0]->Width, -10) << "no code is wider than 10";
    EXPECT_EQ(form->Columns()[1]->FieldName, "DESC");
    EXPECT_EQ(form->Columns()[1]->Width, -17);
    EXPECT_EQ(pages->page.orientation, report::Orientation::Portrait);
    EXPECT_EQ(pages->pages.size(), 1u);
    EXPECT_EQ(cells(*print(usual), "DESC"),
              (std::vector<std::string>{"WHITE BREAD", "TEE BLACK M", "CHOCOLATE (LINE)"}));
    const std::string text = export_of(*pages);
    // The 26 at the end is the grand total, 12 + 2 + 12.
    for (const char* part : {"WHITE BREAD", "TEE BLACK M", "CHOCOLATE (LINE)", "S00001BLKM", "Grand Total :", "26"})
        EXPECT_TRUE(roll_holds(text, part)) << part << "\n" << text;
    EXPECT_FALSE(roll_holds(text, "Reason"));

    // A code longer than ten characters widens its column; a reason on one line keeps the
    // reason column (and the page turns as the columns pass the roll).
    lines->First();
    lines->Edit();
    // Thirteen characters, three more than the usual 10. The column grows to 13 * 6 = 78 units and
    // the description moves to 14 * 6 = 84, with the gap of one unit kept.
    lines->FieldByName("CODE").SetAsString("S00001BLKM-XL");
    lines->FieldByName("REASON").SetAsString("Damaged box");
    lines->Post();
    auto wider = print(usual);
    auto wider_pages = wider->Prepare();
    ASSERT_NE(wider_pages, nullptr);
    ASSERT_EQ(wider->Columns().size(), 4u);
    EXPECT_EQ(wider->Columns()[0]->Width, -13);
    EXPECT_EQ(wider->Columns()[0]->Labels[7]->width, 13 * 6);
    EXPECT_EQ(wider->Columns()[1]->Labels[7]->left, 14 * 6);
    EXPECT_EQ(cells(*print(usual), "CODE"), (std::vector<std::string>{"S00001BLKM-XL", "S00001BLKM", "1003"}));
    // One line with a reason is enough to bring the column back, and the other two lines then
    // print it empty.
    EXPECT_EQ(cells(*print(usual), "REASON"), (std::vector<std::string>{"Damaged box", "", ""}));
    EXPECT_EQ(wider_pages->page.orientation, report::Orientation::Landscape);
}

// With the installed fonts (the report's own measurer) the code column is at least as wide as
// its longest code printed in the report font, so nothing is cut.
TEST_F(NarrowPrintTest, CodesFitTheirColumnInTheReportFont) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    item("S00001BLKM", "TEE BLACK M", 4);
    line("000009", "S00001BLKM", 2, 0, 4);
    // Sixteen of a wide letter: in a proportional font this can take more room than 16 average
    // characters, so a width worked out from the count alone could cut it.
    line("000009", "WWWWWWWWWWWWWWWW", 1, 0, 4);
    auto form = print(code_desc_qty);
    // Without a measurer the report uses its own, the same one the expected width is measured with
    // below.
    form->Measurer = nullptr;
    ASSERT_NE(form->Prepare(), nullptr);
    const report::Label* code = form->Columns()[0]->Labels[7];
    ASSERT_NE(code, nullptr);
    const report::TextMeasurer& fonts = report::default_measurer();
    EXPECT_GE(code->width, fonts.text_width(code->font, "WWWWWWWWWWWWWWWW"));
    // The description has to start after the widened code column, or the two texts would overlap.
    EXPECT_GE(form->Columns()[1]->Labels[7]->left, code->left + code->width);
}

// A total-cost column over the line table's own field (which no entry fills) prints the
// line's quantity at its cost, as the grid shows it.
TEST_F(NarrowPrintTest, TotalCostOfTheLineTablesFieldIsTheQuantityAtItsCost) {
    // The line table keeps its TOT_COST here, so the key has no parentheses. The fixture never
    // fills that field, yet the cell must show (2 + 1) * 4 = 12.00; the actual cost of 2.5 is
    // ignored as its option is not set.
    ASSERT_NO_FATAL_FAILURE(make({}));
    item("A1", "Apples", 1);
    line("000009", "A1", 2, 1, 4, 2.5);
    const std::vector<NarrowGridColumn> columns{{"CODE", "Product Code", 16, true},
                                                {"TOT_COST", "Total Cost", 11, false}};
    auto form = print(columns);
    EXPECT_EQ(cells(*form, "TOT_COST"), (std::vector<std::string>{"12.00"}));
}

TEST_F(NarrowPrintTest, PdfHoldsTheRoll) {
    // The PDF is read back with an outside tool, so the test is skipped, not failed, on a machine
    // without it.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NO_FATAL_FAILURE(make());
    item("A1", "Apples", 1);
    line("000009", "A1", 4, 0, 1);
    auto form = print(code_desc_qty);
    // The report has to be prepared before it is exported, as the PDF is made from its pages.
    ASSERT_NE(form->Prepare(), nullptr);
    const std::string pdf = dir.file("roll.pdf");
    form->QuickRep1.export_pdf(pdf);
    const std::string txt = dir.file("roll.txt");
    // The paths are in quotes for the shell, so a blank in the temporary directory's name does not
    // split them. A result other than 0 stops the test before it reads a file that may not exist.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null").c_str()), 0);
    const std::string text = testsupport::read_whole_file(txt);
    for (const char* part : {"Receipt #:", "000009", "OPEN / UNPOSTED", "Apples", "Grand Total :"})
        EXPECT_TRUE(roll_holds(text, part)) << part << "\n" << text;
}

} // namespace
} // namespace receivedesk
