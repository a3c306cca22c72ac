// Tests of the special-order label form: its design, its image as a page (each shown label at
// its place in its font), printing it on the printer the fourth slot names through a
// recording page printer (printed, no name, not installed; the selection kept), and the
// labels of a sale's lines.
#include "register/print/special_order_label.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "recording_page_printer.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/page_printing.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"

namespace {

namespace report = platform::report;

// Keeps every page it was asked to print, with the printer selected for it.
struct solabel_Printer : testsupport::RecordingPagePrinter {
    // Two installed printers, with "Office Laser" selected at the start. The tests look for that
    // name afterwards to see that the selection was put back.
    solabel_Printer() : RecordingPagePrinter({"Office Laser", "Label Writer"}, "Office Laser") {}
};

// Copies the text operations of a page in page order and skips the other kinds. The order matters,
// as the tests compare the texts by index.
std::vector<report::TextOp> solabel_texts(const report::PageImage& page) {
    std::vector<report::TextOp> out;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(*t);
    return out;
}

class SpecialOrderLabelTest : public testsupport::RegisterContextTest {
protected:
    // The context and the test share one recording printer, so the test can read the jobs after
    // the form code has printed through the context.
    SpecialOrderLabelTest() { context.PageReports = printer; }
    ~SpecialOrderLabelTest() override { context.PrinterSlots.reset(); }

    // Writes a whole printer file of zero bytes in which only the fourth record has a device name.
    // Records count from 0, so the fourth starts at three record lengths. Slots already loaded in
    // the context do not change by this.
    void fourth_printer(const std::string& device) {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * 3, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    // Sets the five captions to texts that differ from those of the design, so a page that still
    // shows a design text would be noticed.
    void fill(reg::TFormSpecialOrderLabel& form) {
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblCustomerName, "Dupont, Marie");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblOrderNum, "Order # 004512");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblDateTime, "Jun 15/2026  14:03");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblDescription, "Wedding cake, 3 tiers");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblPageNum, "2 of 3");
    }

    std::shared_ptr<solabel_Printer> printer = std::make_shared<solabel_Printer>();
};

TEST_F(SpecialOrderLabelTest, TheDesignIsASmallWhiteFormOfFiveBoldLabels) {
    reg::TFormSpecialOrderLabel form;
    EXPECT_EQ(form.width(), 376);
    EXPECT_EQ(form.height(), 193);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.Color(), QColor(Qt::white));
    const std::string texts[] = {"CustomerName", "Order #", "Date and Time", "Description", "1 of 1"};
    // The places follow the order of Labels(), the same as the texts above. The page test expects
    // the same coordinates.
    const QPoint places[] = {{5, 15}, {5, 71}, {161, 71}, {5, 113}, {156, 159}};
    for (std::size_t i = 0; i < 5; ++i) {
        const QLabel& label = *form.Labels()[i];
        EXPECT_EQ(label.text().toStdString(), texts[i]);
        EXPECT_EQ(label.pos(), places[i]) << texts[i];
        EXPECT_EQ(label.font().family().toStdString(), "Tahoma");
        EXPECT_EQ(label.font().pixelSize(), 19);
        EXPECT_TRUE(label.font().bold());
    }
}

TEST_F(SpecialOrderLabelTest, TheFilledFormPrintsOnePageOnTheFourthPrinterWithEachTextInPlace) {
    fourth_printer("Label Writer");
    reg::TFormSpecialOrderLabel form;
    fill(form);
    // Must succeed before the jobs are looked at, since the checks below index into them.
    ASSERT_TRUE(reg::PrintSpecialOrderLabel(context, form));
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].printer, "Label Writer");
    const report::PreparedReport& pages = *printer->jobs[0].pages;
    ASSERT_EQ(pages.pages.size(), 1u);
    // The page has the size of the form, one page unit to a pixel, so the label positions can be
    // compared without a scale.
    EXPECT_DOUBLE_EQ(pages.page.width(), 376);
    EXPECT_DOUBLE_EQ(pages.page.height(), 193);
    const std::vector<report::TextOp> texts = solabel_texts(pages.pages[0]);
    struct Expected {
        std::string text;
        double x, y;
    };
    const Expected expected[] = {{"Dupont, Marie", 5, 15},
                                 {"Order # 004512", 5, 71},
                                 {"Jun 15/2026  14:03", 161, 71},
                                 {"Wedding cake, 3 tiers", 5, 113},
                                 {"2 of 3", 156, 159}};
    ASSERT_EQ(texts.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_DOUBLE_EQ(texts[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(texts[i].y, expected[i].y);
        EXPECT_EQ(texts[i].font.family, "Tahoma");
        // The form's font is set in pixels and the page's in points: 19 pixels at 96 per inch are
        // 19 * 72 / 96 = 14.25 points.
        EXPECT_DOUBLE_EQ(texts[i].font.size, 14.25) << "19 pixels";
        EXPECT_TRUE(texts[i].font.bold);
    }
    EXPECT_EQ(printer->selected, "Office Laser") << "the selection is put back";
}

TEST_F(SpecialOrderLabelTest, NoNameOrAPrinterNotInstalledPrintsNothing) {
    // An empty name and one of blanks count as no name. "Label" is only the beginning of an
    // installed name and "label writer" differs in case, so neither matches "Label Writer".
    for (const std::string device : {"", "   ", "Label", "label writer"}) {
        SCOPED_TRACE(device);
        // Drops the slots loaded in the round before, so that the file written next is the one
        // used.
        context.PrinterSlots.reset();
        fourth_printer(device);
        reg::TFormSpecialOrderLabel form;
        fill(form);
        EXPECT_FALSE(reg::PrintSpecialOrderLabel(context, form));
        EXPECT_TRUE(printer->jobs.empty());
        EXPECT_EQ(printer->selected, "Office Laser");
    }
}

TEST_F(SpecialOrderLabelTest, AHiddenLabelIsNotOnThePage) {
    reg::TFormSpecialOrderLabel form;
    fill(form);
    // The test never shows the form itself, yet the other four labels are expected on the page.
    // What takes a label off is being hidden explicitly, not merely being invisible on the screen.
    form.lblPageNum->hide();
    const auto page = form.PageImage();
    // The texts are copied out in this one statement, as the prepared report may be a temporary
    // that ends with it.
    const auto texts = solabel_texts(page->prepare()->pages.at(0));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.back().text, "Wedding cake, 3 tiers");
}

} // namespace

// ---- The labels of a sale ----

namespace {

class SpecialOrderLabelsTest : public SpecialOrderLabelTest {
protected:
    // The last number is how many labels one unit of the item gets; 0 means none.
    struct Item {
        std::string code;
        std::string desc;
        int solabels;
    };
    // The item file of the register's directory; without labels its SOLABELS field is left out.
    void items(const std::vector<Item>& rows, bool with_labels = true) {
        // Copies the table definition line by line into the register's directory and changes it
        // only when the label field is to be left out. The table is then built from the copy, so
        // the shared schema stays untouched.
        std::ifstream in(testsupport::schema_dir() + "/PLU.DEF");
        std::stringstream def;
        std::string line;
        bool counted = false;
        while (std::getline(in, line)) {
            // The first line that starts with "#" holds the number of fields and must go down by
            // one with the field removed, for example from "#50" to "#49". The assignment stands
            // last in the condition, so it is reached only on such a line, and later "#" lines
            // stay as they are.
            if (!with_labels && !counted && line.rfind("#", 0) == 0 && (counted = true))
                line = "#" + std::to_string(std::stoi(line.substr(1)) - 1);
            // The blank after the name keeps a longer field name with the same beginning from
            // being dropped.
            if (!with_labels && line.rfind("SOLABELS ", 0) == 0) continue;
            def << line << "\n";
        }
        testsupport::write_text_file(fx.own + "/PLU.DEF", def.str());
        shared::TablesmithOptions options;
        options.marker_directory = fx.own;
        options.clock = &fx.clock;
        const shared::BuildReport report = shared::build_table("PLU", fx.own, options);
        // A failed ASSERT leaves this method but not the test that called it, so the test would go
        // on without items.
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        for (const Item& item : rows)
            fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                t.FieldByName("desc").SetAsString(item.desc);
                // In a table built without the field there is nothing to set, and the item's
                // number is ignored.
                if (with_labels) t.FieldByName("solabels").SetAsInteger(item.solabels);
            });
        // Opens the item file for the context once the rows are in: a handle, then a record buffer
        // for it, then the CODE tag, so that items are looked up by code.
        reg::RecordHandle& file = context.Handles.items;
        file.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
    }
    // The lines carry only a code and a quantity, so a description on a label has to come from the
    // item file. The text lines are added before the others.
    void sale(const std::vector<std::pair<std::string, double>>& lines, int text_lines = 0) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        auto header = context.Transaction->header();
        header.set_text("posnum", "004512");
        header.set_text("custname", "Dupont, Marie");
        for (int i = 0; i < text_lines; ++i) {
            shared::SaleLine text;
            // A line of type 5 with the code and quantity of a real item. If it were counted, CAKE
            // would print three labels too many.
            text.fields().set_integer("type", 5);
            text.fields().set_text("code", "CAKE");
            text.fields().set_real("qty", 1);
            context.Transaction->add_line(text);
        }
        for (const auto& [code, qty] : lines) {
            shared::SaleLine line;
            line.fields().set_text("code", code);
            line.fields().set_real("qty", qty);
            context.Transaction->add_line(line);
        }
    }
    // The texts of every printed page, one text per page: the five captions joined by "|".
    std::vector<std::string> pages() {
        // The texts are joined in page order, so the result also checks the order of the captions.
        // A page sent to another printer fails here, in each test that calls this.
        std::vector<std::string> out;
        for (const auto& job : printer->jobs) {
            EXPECT_EQ(job.printer, "Label Writer");
            for (const auto& page : job.pages->pages) {
                std::string joined;
                for (const auto& text : solabel_texts(page))
                    joined += (joined.empty() ? "" : "|") + text.text;
                out.push_back(joined);
            }
        }
        return out;
    }
};

TEST_F(SpecialOrderLabelsTest, EachWholeUnitPrintsTheItemsLabelsNumberedKOfN) {
    fourth_printer("Label Writer");
    items({{"CAKE", "Wedding cake", 3}, {"PIE", "Apple pie", 1}, {"NONE", "No labels", 0}});
    // CAKE gives 2 * 3 = 6 labels and PIE at 1.9 gives 1, together 7. PIE at 0.5 has no whole
    // unit, NONE has 0 labels and MISSING is not in the item file. The one text line, also for
    // CAKE, adds nothing.
    sale({{"CAKE", 2.0}, {"PIE", 0.5}, {"NONE", 4.0}, {"MISSING", 1.0}, {"PIE", 1.9}}, 1);
    EXPECT_EQ(reg::PrintSpecialOrderLabels(context), 7);
    const std::string common = "Dupont, Marie|Order # 004512|Jun 15/2026  14:03|";
    std::vector<std::string> expected;
    // The numbering starts again for each unit: two cakes give "1 of 3" to "3 of 3" twice, not "1
    // of 6" to "6 of 6".
    for (int copy = 0; copy < 2; ++copy)
        for (const char* k : {"1 of 3", "2 of 3", "3 of 3"})
            expected.push_back(common + "Wedding cake|" + k);
    expected.push_back(common + "Apple pie|1 of 1");
    EXPECT_EQ(pages(), expected);
    EXPECT_EQ(printer->selected, "Office Laser") << "the selection is put back";
}

TEST_F(SpecialOrderLabelsTest, WithoutAFourthPrinterNameNothingPrints) {
    items({{"CAKE", "Wedding cake", 3}});
    sale({{"CAKE", 2.0}});
    // The item and the sale would give 2 * 3 = 6 labels, so the empty printer name alone brings
    // the result to 0.
    fourth_printer("");
    EXPECT_EQ(reg::PrintSpecialOrderLabels(context), 0);
    EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(SpecialOrderLabelsTest, AnItemFileWithoutTheLabelFieldPrintsNothing) {
    fourth_printer("Label Writer");
    // The 3 is not stored, as the table is built without the field. The missing field must count
    // as no labels and not as an error.
    items({{"CAKE", "Wedding cake", 3}}, false);
    sale({{"CAKE", 2.0}});
    EXPECT_EQ(reg::PrintSpecialOrderLabels(context), 0);
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_EQ(printer->selected, "Office Laser");
}

} // namespace
