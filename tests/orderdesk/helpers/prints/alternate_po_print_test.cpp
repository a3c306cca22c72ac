// The alternate purchase order layouts (POFORMAT 2 and 3) over the fake workbench: the
// requisition row and the vendor's fax line of the first layout, its code column by the
// workbench's grid and its amount rule, the direct print without a preview, the second
// layout's vendor-code column and language texts, and the matrix rows under a style line.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "orderdesk/helpers/prints/alternate_po_print.h"
#include "platform/report/printer.h"
#include "print_fixture.h"
#include "temp_dir.h"

namespace orderdesk_test {
namespace {

// Prints both alternate layouts from one shared workbench and reads the prepared pages back as
// words, bands and positions. A test sets the workbench, the order header or the lines first and
// then calls print_first() or print_second(), since each builds a new form from the state at that
// moment. The form stays in a member after the print, so its labels, totals and report can be
// checked as well; the next print of the same layout replaces it.
class AltPoPrintTest : public PrintTest {
protected:
    // Gives the vendor a fax number, so that a missing fax line is due to the setting or the
    // table's position and not to an empty column.
    void adjust_fixture() override {
        edit_row("VENDOR", "V100", [](bo::TOrvantaTable& t) { set(t, "FAX", "555-0100"); });
    }
    // Sets the options without printing; the direct print tests call Prepare() on the result
    // themselves.
    std::unique_ptr<orderdesk::TFormAlternatePrint> first_form(bool requisition = true, bool fax = false) {
        auto form = std::make_unique<orderdesk::TFormAlternatePrint>(*workbench, context);
        form->PrintRequisitionBy = requisition;
        form->PrintFaxNumber = fax;
        return form;
    }
    // The former form is destroyed here, but a report returned earlier is shared and can still be
    // read.
    std::shared_ptr<const pr::PreparedReport> print_first(bool requisition = true, bool fax = false) {
        alt_form_ = first_form(requisition, fax);
        return run(*alt_form_);
    }
    std::shared_ptr<const pr::PreparedReport> print_second() {
        second_form_ = std::make_unique<orderdesk::TFormAlternatePrint_2>(*workbench, context);
        return run(*second_form_);
    }
    // Returns -1 for a text that was not printed, so check a position before calculating with it.
    // The list is kept in a local because find() returns a pointer into it.
    static double y_of(const pr::PreparedReport& pages, const std::string& text) {
        const auto all = texts(pages);
        const PrintedText* found = find(all, text);
        return found ? found->y : -1;
    }
    static bool any_starting(const std::vector<std::string>& w, const std::string& prefix) {
        return std::any_of(w.begin(), w.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
    std::unique_ptr<orderdesk::TFormAlternatePrint> alt_form_;
    std::unique_ptr<orderdesk::TFormAlternatePrint_2> second_form_;
};

TEST_F(AltPoPrintTest, RequisitionRowOffMovesTheShipByRowAndTheRowsBelowUpOneRow) {
    const auto with = print_first(true);
    const double requisition_y = y_of(*with, "REQUISITIONED BY");
    const double ship_by_y = y_of(*with, "SHIP BY");
    const double terms_y = y_of(*with, "TERMS");
    // With an absent caption the position would be -1 and the differences below would mean
    // nothing.
    ASSERT_GE(requisition_y, 0);
    EXPECT_DOUBLE_EQ(ship_by_y - requisition_y, 16);

    const auto without = print_first(false);
    const auto w = words(*without);
    EXPECT_FALSE(has(w, "REQUISITIONED BY"));
    // The ship-by row takes the very place of the requisition row, and the rows under it follow by
    // the same 16 units; the rule beside the block shrinks from 113 to 97 to match.
    EXPECT_DOUBLE_EQ(y_of(*without, "SHIP BY"), requisition_y);
    EXPECT_DOUBLE_EQ(y_of(*without, "TERMS"), terms_y - 16);
    EXPECT_TRUE(has(w, "Mar 20/2026")); // the ship-by row always prints, whatever ShowShipDate says
    EXPECT_DOUBLE_EQ(alt_form_->QRShapeBlockRule->height, 113 - 16);
}

// Only the setting is changed; the fixture's order keeps its date, so the row would be easy to
// lose if a layout began to follow the setting.
TEST_F(AltPoPrintTest, TheShipByRowIgnoresTheShowShipDateSettingInBothLayouts) {
    workbench->settings.ShowShipDate = false;
    EXPECT_TRUE(has(words(*print_first()), "SHIP BY"));
    EXPECT_TRUE(has(words(*print_second()), "SHIP BY"));
}

// The setting and the table position vary separately, because the fax line needs both.
struct FaxCase {
    const char* name;
    bool fax_on;
    bool positioned;
    const char* expected; // nullptr: no fax text at all
};

void PrintTo(const FaxCase& c, std::ostream* os) {
    *os << c.name;
}

class AltPoPrintFaxTest : public AltPoPrintTest, public ::testing::WithParamInterface<FaxCase> {};

TEST_P(AltPoPrintFaxTest, TheFaxLineFollowsTheSettingAndTheVendorTable) {
    const FaxCase& c = GetParam();
    if (!c.positioned) {
        // Moves the table to another vendor's row. Not positioned therefore means standing on the
        // wrong vendor, whose data must not be printed.
        ASSERT_TRUE(workbench->vendor_table().FindKey({platform::data::FieldValue{std::string("V200")}}));
    }
    const auto w = words(*print_first(true, c.fax_on));
    if (c.expected) {
        EXPECT_TRUE(has(w, c.expected));
    } else {
        // Looks for the bare prefix, so a label without a number would fail too.
        EXPECT_FALSE(any_starting(w, "Fax:"));
        EXPECT_TRUE(alt_form_->QRLabelVendFax->caption.empty());
    }
    // The label is enabled by the setting alone. With the setting on and the wrong vendor it is
    // enabled but has an empty caption.
    EXPECT_EQ(alt_form_->QRLabelVendFax->enabled, c.fax_on);
    // The order's own vendor address is never used; the vendor table's is when positioned.
    EXPECT_EQ(has(w, "Acme Foods"), c.positioned);
}

INSTANTIATE_TEST_SUITE_P(Cases, AltPoPrintFaxTest,
                         ::testing::Values(FaxCase{"OnAndPositioned", true, true, "Fax: 555-0100"},
                                           FaxCase{"Off", false, true, nullptr},
                                           FaxCase{"OnButNotPositioned", true, false, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AltPoPrintTest, TheVendorAddressKeptOnTheOrderIsNotUsed) {
    // The order's address and the selector's name both differ from the vendor table, so each wrong
    // source would show up as its own text.
    edit_header([](bo::TOrvantaTable& t) { set(t, "VENDADDR00", "99 Elsewhere Lane"); });
    workbench->vendor_selector_text = "V100 - Selector Name";
    for (const auto& pages : {print_first(), print_second()}) {
        const auto w = words(*pages);
        EXPECT_TRUE(has(w, "Acme Foods"));
        EXPECT_TRUE(has(w, "12 Mill Road"));
        EXPECT_FALSE(has(w, "99 Elsewhere Lane"));
        EXPECT_FALSE(has(w, "Selector Name"));
    }
}

TEST_F(AltPoPrintTest, FirstLayoutTakesItsCodeColumnFromTheWorkbenchGrid) {
    // The first line has a vendor code and the second has none, to show both forms of the code
    // column. Both carry comments, which this layout joins to the description only in some rows.
    replace_lines({{.code = "1001",
                    .desc = "Apples",
                    .comments = "Gala",
                    .vend_code = "AC-77",
                    .ordered = 4,
                    .actual = 2.5},
                   {.code = "1002", .desc = "Pears", .comments = "Bosc", .ordered = 2, .actual = 1.25}});
    workbench->grid_shows_vend_code = true;
    auto w = band_texts(*print_first(), "QRBand2", 0);
    // Reads the report from the form, as the print above was used up in reading the band.
    EXPECT_TRUE(has(words(*alt_form_->QuickRep2.prepared()), "Vendor Code"));
    // Cells in their designed order: code, description, quantity, cost, amount.
    EXPECT_EQ(w, (std::vector<std::string>{"AC-77", "Apples Gala", "4", "2.50", "10.00"}));
    // Empty cells leave no text in the band, so the row has four entries instead of five. The
    // comment Bosc is missing too.
    EXPECT_EQ(band_texts(*alt_form_->QuickRep2.prepared(), "QRBand2", 1),
              (std::vector<std::string>{"Pears", "2", "1.25", "2.50"})); // no vendor code: DESC only

    // The grid's state is read when a form prints, so a second print is needed. Now the item code
    // fills the column, and the description still carries the comment.
    workbench->grid_shows_vend_code = false;
    const auto pages = print_first();
    EXPECT_TRUE(has(words(*pages), "Product Code"));
    EXPECT_FALSE(has(words(*pages), "Vendor Code"));
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"1001", "Apples Gala", "4", "2.50", "10.00"}));
    // No comments or unit-of-measure column.
    EXPECT_FALSE(has(words(*pages), "Comments"));
    EXPECT_FALSE(has(words(*pages), "UOM"));
}

// The first layout's amount is the workbench's line cost in every case, with a case line's
// deposit counted by its bottles; the standard print takes the alternate currency's cost.
TEST_F(AltPoPrintTest, FirstLayoutAmountsUseTheLineCostAndCaseDepositsCountTheBottles) {
    workbench->settings.USE_ACTUAL_COST = false;
    workbench->alt_currency = true;
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("COST__BTTL").SetAsBoolean(true); });
    // Two cases of 12 bottles at 6.00 a case. The alternate cost of 4 differs from the case cost,
    // so the printed amount of 12.00 cannot be the quantity times the printed cost, which would be
    // 8.00.
    replace_lines({{.code = "2001",
                    .desc = "Cola",
                    .ordered = 2,
                    .unit_cost = 0.5,
                    .o_cost = 6,
                    .o_units = 12,
                    .bottle_dep = 0.1,
                    .alt_cost = 4,
                    .in_cases = true}});
    const auto pages = print_first();
    // Cost column: ALT_COST; amount: 2 x O_COST (the line cost of a case line).
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"2001", "Cola", "2", "4.00", "12.00"}));
    // Net cost without the deposit 12 x 0.10 x 2 = 2.40.
    EXPECT_DOUBLE_EQ(alt_form_->NetCostTotal, 12 - 2.4);

    // The deposit of 2.40 is still taken off, so the net cost stays at 9.60.
    workbench->settings.USE_ACTUAL_COST = true; // the deposit still counts under the actual cost
    replace_lines({{.code = "2001",
                    .desc = "Cola",
                    .ordered = 2,
                    .o_cost = 6,
                    .o_units = 12,
                    .bottle_dep = 0.1,
                    .in_cases = true}});
    // The pages are not needed; the total is read from the form.
    print_first();
    EXPECT_DOUBLE_EQ(alt_form_->NetCostTotal, 12 - 2.4);

    // The second layout keeps the standard rule: no deposit under the actual cost.
    print_second();
    // Same order and line as above, but nothing is taken off: 2 x 6 = 12.
    EXPECT_DOUBLE_EQ(second_form_->NetCostTotal, 12);
}

TEST_F(AltPoPrintTest, NeitherLayoutPrintsALogoTheFurtherTermsLinesOrTheNotes) {
    edit_header([](bo::TOrvantaTable& t) { set(t, "VENDTERMS2", "2% 10 days"); });
    const std::string images = dir.file("IMAGES");
    testsupport::make_dirs(images);
    // A real picture is saved under the logo's name, so its absence from the pages comes from the
    // layouts and not from a missing or unreadable file.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    ASSERT_TRUE(picture.save(QString::fromStdString(images + "/PO_LOGO.BMP"), "BMP"));
    for (const auto& pages : {print_first(), print_second()}) {
        EXPECT_FALSE(has(words(*pages), "2% 10 days"));
        // An image would appear as a drawing operation and not as text, so the operations of the
        // first page are searched.
        for (const pr::DrawOp& op : pages->pages[0].ops)
            EXPECT_FALSE(std::holds_alternative<pr::ImageOp>(op));
    }
    // Checked after both prints, so it holds for either layout.
    EXPECT_TRUE(workbench->translated_forms.empty());
}

TEST_F(AltPoPrintTest, DirectPrintSendsOneJobToThePrinterWithoutAPreview) {
    const std::string pdfs = dir.file("printers");
    testsupport::make_dirs(pdfs);
    // The fake printer writes its jobs as PDF files into this folder, which makes them countable.
    auto installed = std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{"Office PDF"},
                                                                 "Office PDF", pdfs);
    pr::TPrinter printer(installed);
    reporting.printer = &printer;
    workbench->direct_print = true;
    // Created after the local printer, so the form is destroyed before it.
    auto form = first_form();
    EXPECT_TRUE(form->Prepare()) << ui.transcript();
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(installed->pdf_file("Office PDF"))).size() > 0);
    // One file means one job; a second print of the same order would add another.
    EXPECT_EQ(QDir(QString::fromStdString(pdfs)).entryList(QDir::Files).size(), 1);

    // The second layout always previews.
    EXPECT_FALSE(words(*print_second()).empty());
}

// With no printer installed and no default name the print must fail: Prepare() returns false and
// exactly one error box appears.
TEST_F(AltPoPrintTest, ADirectPrintThatFailsNamesThePrinter) {
    auto none = std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{}, "", dir.path());
    pr::TPrinter printer(none);
    reporting.printer = &printer;
    workbench->direct_print = true;
    auto form = first_form();
    EXPECT_FALSE(form->Prepare());
    const auto errors = ui.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(ui.transcript().find("could not be printed on the default printer"), std::string::npos)
        << ui.transcript();
}

// Same lines as in the grid test of the first layout, but here the comment Gala stays off the
// description even when the line has a vendor code.
TEST_F(AltPoPrintTest, SecondLayoutShowsTheVendorCodeAndTheDescription) {
    replace_lines({{.code = "1001",
                    .desc = "Apples",
                    .comments = "Gala",
                    .vend_code = "AC-77",
                    .ordered = 4,
                    .actual = 2.5},
                   {.code = "1002", .desc = "Pears", .comments = "Bosc", .ordered = 2, .actual = 1.25}});
    const auto pages = print_second();
    EXPECT_TRUE(has(words(*pages), "Vendor Code"));
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"AC-77", "Apples", "4", "2.50", "10.00"}));
    EXPECT_EQ(band_texts(*pages, "QRBand2", 1), (std::vector<std::string>{"Pears", "2", "1.25", "2.50"}));
}

TEST_F(AltPoPrintTest, SecondLayoutTakesItsTitlesFromTheLanguageTexts) {
    // The texts are found by their byte offset in one fixed record, so the record must be long
    // enough for the offsets used: the text at 2634 ends at 2645 of 3350.
    std::vector<std::uint8_t> record(3350, 0);
    // Overwrites bytes in place and never lengthens the record, so a text must end inside it; the
    // bytes around it stay zero.
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(2634, "EXPEDIER LE");
    put(417, "Art. fournisseur");
    // Must be on disk before the second form is built. The text at 417 then replaces Vendor Code
    // and the one at 2634 the ship-by title.
    testsupport::write_binary_file(dir.file("L_PORDER.ENG"), record);
    const auto w = words(*print_second());
    EXPECT_TRUE(has(w, "Art. fournisseur"));
    EXPECT_TRUE(has(w, "EXPEDIER LE"));
    EXPECT_FALSE(has(w, "Vendor Code"));
    // The first layout has no language texts.
    EXPECT_TRUE(has(words(*print_first()), "SHIP BY"));
}

// Uses the fixture's own order, where a style line has three matrix rows. Both layouts print all
// three, but only the second shows their item codes.
TEST_F(AltPoPrintTest, MatrixRowsPrintUnderTheStyleLineInBothLayouts) {
    const auto first = print_first();
    EXPECT_EQ(band_count(first->pages[0], "QRSubDetail1"), 3);
    const auto first_words = words(*first);
    EXPECT_TRUE(has(first_words, "Small"));
    EXPECT_TRUE(has(first_words, "Blue"));
    EXPECT_FALSE(has(first_words, "ST1-S-RD")); // no item code column in the first layout

    const auto second = print_second();
    EXPECT_EQ(band_count(second->pages[0], "QRSubDetail1"), 3);
    EXPECT_TRUE(has(words(*second), "ST1-S-RD"));
    EXPECT_TRUE(has(words(*second), "Large"));
}

TEST_F(AltPoPrintTest, TheTotalsBoxCopiesTheWorkbenchPanel) {
    // Set by hand on the panel, so the box must copy it rather than add up the lines.
    workbench->totals.LabelTTLOrderC.value = "72.50";
    const auto pages = print_first();
    const auto w = words(*pages);
    EXPECT_TRUE(has(w, "Gross Cost:"));
    EXPECT_TRUE(has(w, "72.50")); // gross = net total of the three lines, and the panel's total
    EXPECT_TRUE(has(w, "Total:"));
    const auto all = texts(*pages);
    const PrintedText* total = find(all, "Total:");
    // The caption is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(total, nullptr);
    // The right edge is x plus the measured width, and that width varies a little with the font,
    // hence the tolerance of 1.5.
    EXPECT_NEAR(total->x + total->width, 632, 1.5); // right-aligned captions end at 632
}

} // namespace
} // namespace orderdesk_test
