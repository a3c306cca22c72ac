// Tests of the Zebra label forms laid out on the report kit's page model: the placement of
// one to four lines (blank lines dropped first), the two-line layout, rows that stay
// disabled, the font override and the design.
#include "register/print/zebra_label_forms.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/scripted_ui.h"
#include "register/print/summary_page_report.h"

namespace {

namespace report = platform::report;

// One printed text with its position and font, copied out so that it outlives the prepared report.
struct zebra_Text {
    double x = 0, y = 0;
    std::string text;
    report::FontSpec font;
};

// The texts of the one page, in drawing order (empty captions left out).
std::vector<zebra_Text> zebra_texts(report::Report& r) {
    // Preparing is also what places the form's Lines into the row labels, so a test sets Lines
    // first and then calls this.
    const auto prepared = r.prepare();
    // EXPECT rather than ASSERT, since ASSERT can only return from a void function and this one
    // returns a vector.
    EXPECT_EQ(prepared->pages.size(), 1u);
    std::vector<zebra_Text> out;
    for (const auto& page : prepared->pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<report::TextOp>(&op); t && !t->text.empty())
                out.push_back({t->x, t->y, t->text, t->font});
    return out;
}

// Checks the forms before any line is set, so the tops and sizes here are the starting point that
// the placement tests move away from.
TEST(ZebraLabelFormsTest, TheDesignHasEmptyCentredLabelsInItsColumns) {
    reg::TFormZebraZm one;
    reg::TFormZebraZm3 three;
    EXPECT_EQ(one.Columns(), 1);
    EXPECT_EQ(three.Columns(), 3);
    EXPECT_DOUBLE_EQ(one.ReportWidth(), 96);
    EXPECT_DOUBLE_EQ(three.ReportWidth(), 300);
    EXPECT_DOUBLE_EQ(three.QuickRep.page.height(), 48);
    EXPECT_DOUBLE_EQ(three.QRBand1->height, 48);
    // RowLabel counts columns from 0 and rows from 1, so (1, 2) is the second column's second row,
    // QRLabel2b.
    EXPECT_EQ(three.RowLabel(1, 2).name, "QRLabel2b");
    EXPECT_EQ(three.RowLabel(2, 3).name, "QRLabel3c");
    // Left edges of the three columns. Labels are 103 wide, so the first ends at 103 and leaves a
    // gap of 12 before 115.
    const double lefts[] = {0, 115, 229};
    for (int c = 0; c < 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            const report::Label& label = three.RowLabel(c, r);
            EXPECT_EQ(label.caption, "");
            EXPECT_DOUBLE_EQ(label.left, lefts[c]);
            EXPECT_DOUBLE_EQ(label.top, reg::kZebraRowTops[static_cast<std::size_t>(r - 1)]);
            EXPECT_DOUBLE_EQ(label.width, 103);
            EXPECT_DOUBLE_EQ(label.height, 21);
            EXPECT_EQ(label.alignment, report::HAlign::Center);
            EXPECT_FALSE(label.auto_size);
            EXPECT_EQ(label.font.family, "Helvetica Narrow");
            EXPECT_DOUBLE_EQ(label.font.size, 11.25);
            EXPECT_TRUE(label.font.bold);
        }
    // A new report width must reach the page itself, as the printed width is taken from there.
    three.SetReportWidth(327);
    EXPECT_DOUBLE_EQ(three.QuickRep.page.width(), 327);
}

// Blank lines, whether empty or only spaces, are dropped before the count picks the layout, so
// four lines here use the two-line layout.
TEST(ZebraLabelFormsTest, ATextAnEmptyAndATextLinePrintAsTwoLinesAtTops8And26) {
    reg::TFormZebraZm3 form;
    form.Lines = {"  Jane Doe ", "", "   ", "Room 12"};
    const std::vector<zebra_Text> texts = zebra_texts(form.QuickRep);
    // Two lines in each of three columns. The size must be right before the indexing below.
    ASSERT_EQ(texts.size(), 6u);
    const double lefts[] = {0, 115, 229};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Texts come column by column, so column c has its lines at 2c and 2c + 1: column 1 at 2
        // and 3. Blanks matter only for deciding whether a line is empty, and the kept text is not
        // trimmed.
        EXPECT_EQ(texts[static_cast<std::size_t>(2 * c)].text, "  Jane Doe ") << "kept untrimmed";
        EXPECT_DOUBLE_EQ(texts[static_cast<std::size_t>(2 * c)].y, 8);
        EXPECT_DOUBLE_EQ(texts[static_cast<std::size_t>(2 * c)].x, lefts[c]);
        EXPECT_EQ(texts[static_cast<std::size_t>(2 * c + 1)].text, "Room 12");
        EXPECT_DOUBLE_EQ(texts[static_cast<std::size_t>(2 * c + 1)].y, 26);
        EXPECT_FALSE(form.RowLabel(c, 3).enabled);
    }
    // The lines left after dropping blank ones are kept apart from Lines.
    EXPECT_EQ(form.WorkingLines, (std::vector<std::string>{"  Jane Doe ", "Room 12"}));
}

// The number of non-blank lines decides rows and tops. One line goes to the middle row at 15 and
// switches off rows 1 and 3, and three lines use tops -1, 15 and 30. Four lines, or only blank
// ones, print nothing and leave the rows enabled.
TEST(ZebraLabelFormsTest, LinesArePlacedByTheirCount) {
    struct Case {
        std::vector<std::string> lines;
        // Per row 1..3 of the one-column form: its text (empty: none) and top.
        std::vector<std::pair<std::string, double>> expected;
        bool row1, row3; // enabled afterwards
    };
    const Case cases[] = {
        {{"ONE"}, {{"ONE", 15}}, false, false},
        {{"A", "B", "C"}, {{"A", -1}, {"B", 15}, {"C", 30}}, true, true},
        {{"A", "B", "C", "D"}, {}, true, true},
        {{"", "  "}, {}, true, true},
    };
    // Each case gets a new form, because a row switched off by one case would stay off in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        reg::TFormZebraZm form;
        form.Lines = c.lines;
        const std::vector<zebra_Text> texts = zebra_texts(form.QuickRep);
        ASSERT_EQ(texts.size(), c.expected.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.expected[i].first);
            EXPECT_DOUBLE_EQ(texts[i].y, c.expected[i].second);
        }
        EXPECT_EQ(form.RowLabel(0, 1).enabled, c.row1);
        EXPECT_EQ(form.RowLabel(0, 3).enabled, c.row3);
    }
}

// The single line switches off rows 1 and 3, and a later layout of three lines does not switch
// them on again. A and C are therefore lost and only B in the middle row prints.
TEST(ZebraLabelFormsTest, ADisabledRowStaysDisabledForTheFormsLife) {
    reg::TFormZebraZm form;
    form.Lines = {"ONLY"};
    // Called only for the layout it triggers; the texts are not needed.
    zebra_texts(form.QuickRep);
    form.Lines = {"A", "B", "C"};
    const std::vector<zebra_Text> texts = zebra_texts(form.QuickRep);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "B");
}

// Name and size are applied independently. A blank name or a size of zero or less keeps the
// design's value, and bold stays on in all cases.
TEST(ZebraLabelFormsTest, TheOverrideFontChangesOnlyWhatItSets) {
    struct Case {
        std::string name;
        double size;
        std::string family;
        double points;
    };
    const Case cases[] = {
        {"", 0, "Helvetica Narrow", 11.25},
        {"   ", -2, "Helvetica Narrow", 11.25},
        {"Arial", 0, "Arial", 11.25},
        {"", 9, "Helvetica Narrow", 9},
        {"Courier New", 14, "Courier New", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + std::to_string(c.size));
        reg::TFormZebraZm3 form;
        form.OverrideFont = {c.name, c.size};
        form.ApplyFont();
        for (const report::Label* label : form.AllLabels()) {
            EXPECT_EQ(label->font.family, c.family);
            EXPECT_DOUBLE_EQ(label->font.size, c.points);
            EXPECT_TRUE(label->font.bold);
        }
        form.Lines = {"X"};
        const std::vector<zebra_Text> texts = zebra_texts(form.QuickRep);
        // One line repeated in three columns.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].font.family, c.family);
    }
}

// A page printer that only keeps its selection: its preview is the page printer's own.
class zebra_Printer : public reg::PageReportPrinter {
public:
    std::vector<std::string> InstalledPrinters() override { return {"Zebra ZM400"}; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    // Does nothing, because the preview test is about the inherited Preview and never prints.
    void Print(report::Report&) override {}
    void SelectDefaultPrinter() override { selected.clear(); }
    std::string selected;
};

// Checks that a preview hands the selected printer's name to the report, leaves the copy count
// alone and lays out the lines.
TEST(ZebraLabelFormsTest, APreviewRunsThroughTheUiServiceForTheSelectedPrinter) {
    platform::ui::ScriptedUi ui;
    reg::TFormZebraZm3 form;
    form.Lines = {"Jane Doe"};
    form.QuickRep.printer.copies = 2;
    zebra_Printer printer;
    printer.SelectPrinter("Zebra ZM400");
    std::string shown;
    // The answer has to be queued before Preview runs, since the dialog is opened and closed
    // inside that call.
    ui.expect_dialog([&](QDialog& d) {
        shown = d.objectName().toStdString();
        return platform::ui::ModalResult::OK;
    });
    printer.Preview(form.QuickRep, ui);
    EXPECT_EQ(shown, "ReportPreview");
    EXPECT_EQ(form.QuickRep.printer.name, "Zebra ZM400");
    EXPECT_EQ(form.QuickRep.printer.copies, 2);
    EXPECT_EQ(form.WorkingLines.size(), 1u) << "the lines were placed for the preview";
}

} // namespace
