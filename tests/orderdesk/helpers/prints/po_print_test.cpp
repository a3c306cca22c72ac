// Tests of the standard purchase order print over real tables through the fake workbench:
// the fixture order's page, page headers and footers of a long order, the line and amount
// rules, the staff copy through the workbench's calling protocol, the totals box, the header
// blocks, the notes, the logo, the language captions and the PDF output.
#include "orderdesk/helpers/prints/po_print.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../../platform/report/report_test_support.h"
#include "backoffice/reporting/report_preview.h"
#include "platform/fs/files.h"
#include "platform/report/preview.h"
#include "print_fixture.h"
#include "shared/layouts/layout_file.h"
#include "temp_dir.h"

namespace orderdesk_test {
namespace {

using orderdesk::TPurchaseOrderForm;

// An empty subclass of the shared fixture gives this file a suite name of its own. The
// parameterised suites below derive from PrintTest directly, because each needs its own GetParam
// type.
class PoPrintTest : public PrintTest {};

// Walks the fixture order from the letterhead down to the totals on one page. The later tests vary
// a single rule at a time, so a failure here usually means that the layout or the fixture rows
// have changed rather than a special case.
TEST_F(PoPrintTest, FixtureOrderPreviewsOnePageWithItsBlocksLinesAndTotals) {
    // With this setting the cost comes from the line's actual cost. The first line shows it: 4
    // ordered at 2.50 give the amount 10.00.
    workbench->settings.USE_ACTUAL_COST = true;
    workbench->display_texts["EMPLOYEE_"] = "Dana Clerk";
    // The store number comes back in brackets as "(#3)" in the ship-to block, which is why that
    // text is looked for twice below: once for its presence and once for its height.
    workbench->display_texts["STORE_"] = "3";
    const auto pages = print();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pages.size(), 1u);
    const auto w = words(*pages);
    for (const char* text : {"Orvanta Grocers",
                             "100 Market Street",
                             "Riverton, ON K1A 0B1",
                             "Tel 613-555-0100",
                             "Fax 613-555-0199",
                             "PURCHASE ORDER",
                             "(V100)",
                             "Acme Foods",
                             "12 Mill Road",
                             "Springfield",
                             "555-0100",
                             "555-0101",
                             "(#3)",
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
                             "Authorized by"})
        EXPECT_TRUE(has(w, text)) << text;
    // "COPY" belongs to the outstanding print; PoPrintLineTest expects it there. A normal print of
    // the order must not carry it.
    EXPECT_FALSE(has(w, "COPY"));
    // Ship to the company outside head-office mode.
    const auto all = texts(*pages);
    ASSERT_NE(find(all, "(#3)"), nullptr);
    // The exact height pins the ship-to block to the position it takes when the company's own
    // address fills it. Positions from texts() are relative to the page's content area, unlike the
    // raw drawing operations, which include the margins.
    EXPECT_DOUBLE_EQ(find(all, "(#3)")->y, 246);

    const pr::PageImage& page = pages->pages[0];
    // On a single page both bands are absent: the page header starts with page two, and the footer
    // is left off the last page, which here is also the first.
    EXPECT_EQ(band_count(page, "PageHeaderBand1"), 0);
    EXPECT_EQ(band_count(page, "PageFooterBand1"), 0);
    // Two plain lines and the style line print in QRBand2. The style's variants are not counted
    // here, since they go to QRSubDetail1.
    EXPECT_EQ(band_count(page, "QRBand2"), 3);
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"1001", "Apples", "EA", "4", "2.50", "10.00"}));
    // The style line and its variants, in the saved lines' order.
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1Header"), (std::vector<std::string>{"Size", "Colour"}));
    // The variants print as L-BL, M-RD, S-RD with quantities 3, 2 and 1. Checking the first and
    // the last is enough to catch a changed order.
    EXPECT_EQ(band_count(page, "QRSubDetail1"), 3);
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 0),
              (std::vector<std::string>{"ST1-L-BL", "Large", "Blue", "3"}));
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 2),
              (std::vector<std::string>{"ST1-S-RD", "Small", "Red", "1"}));
    // Totals: 10.00 + 2.50 + 60.00.
    const auto summary = band_texts(*pages, "QRBand3");
    EXPECT_TRUE(has(summary, "Gross Cost:"));
    EXPECT_TRUE(has(summary, "72.50"));
    // Comparing the whole vector also proves that the form was handed over for translation once
    // and that no other form was.
    EXPECT_EQ(workbench->translated_forms, (std::vector<std::string>{"TPurchaseOrderForm"}));
}

TEST_F(PoPrintTest, LongOrderPrintsThePageHeaderFromPageTwoAndTheFooterOnAllButTheLastPage) {
    std::vector<Line> lines;
    // The vector gets its full size before any line is built, because each Line keeps the c_str()
    // pointer of its code. Growing it with push_back would move the strings and leave earlier
    // pointers dangling. The codes run from C1000 to C1059.
    std::vector<std::string> codes(60);
    for (int i = 0; i < 60; ++i) {
        codes[i] = "C" + std::to_string(1000 + i);
        lines.push_back({.code = codes[i].c_str(), .desc = "Item", .ordered = 1, .actual = 1});
    }
    // Sixty lines are enough to overflow one page. The test asks for at least two pages instead of
    // an exact number, so small changes to band heights do not break it.
    replace_lines(lines);
    const auto pages = print();
    ASSERT_GE(pages->pages.size(), 2u);
    // Index of the last page, the one that must go without a footer. The subtraction is sound
    // because the assertion above has stopped the test if there were fewer than two pages.
    const std::size_t last = pages->pages.size() - 1;
    for (std::size_t p = 0; p < pages->pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const pr::PageImage& page = pages->pages[p];
        // Title and page header exclude each other: the title opens page one, and the shorter page
        // header takes its place from page two on. The column headings repeat on every page, page
        // one included.
        EXPECT_EQ(band_count(page, "PageHeaderBand1"), p == 0 ? 0 : 1);
        EXPECT_EQ(band_count(page, "TitleBand1"), p == 0 ? 1 : 0);
        EXPECT_EQ(band_count(page, "ColumnHeaderBand1"), 1);
        EXPECT_EQ(band_count(page, "PageFooterBand1"), p == last ? 0 : 1);
    }
    // Page two is picked here, as the expected "Page No 2" confirms. Its header repeats just the
    // company, the page number and the order number, so a loose sheet can still be matched to its
    // order.
    const auto header = band_texts(*pages, "PageHeaderBand1", 0, 2);
    EXPECT_EQ(header, (std::vector<std::string>{"Orvanta Grocers", "Page No 2", "P.O. NUMBER", "PO-0001"}));
    // Summing over the pages shows that no line is lost or printed twice at a page break.
    int details = 0;
    for (const pr::PageImage& page : pages->pages)
        details += band_count(page, "QRBand2");
    EXPECT_EQ(details, 60);
}

// ---- line rules ----

struct LineCase {
    const char* name;
    // The cases use 0 for an open order, 1 for a printed one and 2 for a closed one. A line with
    // nothing ordered is dropped for 0 and 1 but still prints for 2, with quantity 0 and amount
    // 0.00.
    int status;
    // Matters for the outstanding print: received goods are subtracted for a posted order only.
    // With 10 ordered and 4 received, a posted order prints 6 and an unposted one prints 10.
    bool posted;
    // Passed to print() to ask for what is still to come instead of the whole order. A line with
    // nothing left, such as 5 ordered and 5 received, disappears.
    bool outstanding;
    double ordered, received;
    // Rows of type 91 and up are exception rows. They print no line and add nothing to the totals.
    int linetype;
    // With a vendor code the line has to make room for it: the comment joins the description as
    // "Apples Fuji" and the code takes the next cell. When null, "Apples" and "Fuji" stay separate
    // texts.
    const char* vend_code;
    bool printed;
    std::vector<std::string> texts; // of the printed line
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as LineCase. Without it a failing case would be reported as a dump of the struct's
// bytes. The other case structs below have one for the same reason.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintLineTest : public PrintTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PoPrintLineTest, DecidesWhetherAndWhatTheLinePrints) {
    const LineCase& c = GetParam();
    // The status and the posted flag live on the order header, while the quantities live on the
    // line. Both tables have to be changed before print(), which reads them.
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("STATUS").SetAsInteger(c.status);
        t.FieldByName("POSTED_").SetAsBoolean(c.posted);
    });
    // The order is cut down to this single line, so the band count is either 0 or 1 and the
    // summary depends on it alone. With a cost of 2, an outstanding quantity of 6 gives 12.00.
    replace_lines({{.code = "2001",
                    .desc = "Apples",
                    .comments = "Fuji",
                    .vend_code = c.vend_code,
                    .ordered = c.ordered,
                    .received = c.received,
                    .actual = 2,
                    .linetype = c.linetype}});
    const auto pages = print(c.outstanding);
    // The order still gives a page when its only line is dropped, so the first page can be read in
    // the unprinted cases too.
    ASSERT_TRUE(pages);
    const pr::PageImage& page = pages->pages[0];
    ASSERT_EQ(band_count(page, "QRBand2"), c.printed ? 1 : 0);
    if (c.printed) {
        EXPECT_EQ(band_texts(*pages, "QRBand2"), c.texts);
    }
    const auto summary = band_texts(*pages, "QRBand3");
    // The outstanding print swaps the totals panel for a single "Net Cost" figure. The caption has
    // no colon, which sets it apart from the "Net Cost:" row of the full panel.
    if (c.outstanding) {
        EXPECT_TRUE(has(words(*pages), "COPY"));
        EXPECT_TRUE(has(summary, "Net Cost"));
        EXPECT_FALSE(has(summary, "Gross Cost:"));
        EXPECT_FALSE(has(summary, "Total:"));
    }
    // The exception case orders 3 at cost 2, so 6.00 would show up here if the hidden line were
    // still added to the total.
    if (c.linetype >= 91) {
        EXPECT_TRUE(has(summary, "0.00"));
    }
}

// The last argument turns the case name into the test's name. GoogleTest requires such names to be
// unique within the suite and to hold letters and digits, which is why the cases are named without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintLineTest,
    ::testing::Values(LineCase{"OpenOrderZeroOrdered", 0, false, false, 0, 0, 0, nullptr, false, {}},
                      LineCase{"PrintedOrderZeroOrdered", 1, false, false, 0, 0, 0, nullptr, false, {}},
                      LineCase{"ClosedOrderZeroOrdered",
                               2,
                               false,
                               false,
                               0,
                               0,
                               0,
                               nullptr,
                               true,
                               {"2001", "Apples", "Fuji", "EA", "0", "2.00", "0.00"}},
                      LineCase{"OutstandingOfPostedPrintedOrder",
                               1,
                               true,
                               true,
                               10,
                               4,
                               0,
                               nullptr,
                               true,
                               {"2001", "Apples", "Fuji", "EA", "6", "2.00", "12.00"}},
                      LineCase{"OutstandingFullyReceived", 1, true, true, 5, 5, 0, nullptr, false, {}},
                      LineCase{"OutstandingOfUnpostedOrderShowsOrdered",
                               1,
                               false,
                               true,
                               10,
                               4,
                               0,
                               nullptr,
                               true,
                               {"2001", "Apples", "Fuji", "EA", "10", "2.00", "20.00"}},
                      LineCase{"VendorCode",
                               0,
                               false,
                               false,
                               3,
                               0,
                               0,
                               "AC-77",
                               true,
                               {"2001", "Apples Fuji", "AC-77", "EA", "3", "2.00", "6.00"}},
                      LineCase{"ExceptionRow", 0, false, false, 3, 0, 91, nullptr, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- amounts ----

struct AmountCase {
    const char* name;
    // Takes the actual cost and so bypasses the case and unit costs: 3 x 4.20 = 12.60.
    bool use_actual_cost;
    bool in_cases;
    // Prints the alternate cost of 9.00. Without the actual cost the amount follows it, 3 x 9.00 =
    // 27.00. Together with the actual cost, the cost cell alone changes and the amount stays at
    // 12.60.
    bool alt_currency;
    // The cost already contains tax, so the net cost is the amount with the tax divided out: 37.50
    // / 1.05 = 35.714..., kept as 35.71.
    bool cost_includes_tax;
    // The cost already contains the bottle deposit, which is then taken off. By cases it counts
    // for each unit in the case: 3 x 6 x 0.10 = 1.80, leaving 35.70. By units it is 3 x 0.10 =
    // 0.30, leaving 37.20.
    bool cost_includes_deposit;
    // An order exempt from the first tax has no tax to divide out, so the net cost stays at 37.50
    // even though the cost is marked as including tax.
    bool tax1_exempt;
    // Looked up in the workbench's tax codes. An unknown code, "7" in the cases, leaves the amount
    // as it is and does not stop the print.
    const char* tax_code;
    // Tax is divided out only when the amount is above this minimum. The case with the minimum at
    // exactly 37.50 pins the boundary: an equal amount is not taxed.
    double tax_minimum;
    const char* cost_text;
    const char* amount_text;
    double net;
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintAmountTest : public PrintTest, public ::testing::WithParamInterface<AmountCase> {};

// 3 ordered; ACTUALCOST 4.20, UNIT_COST 12.50 and O_COST 12.50 (6 units of deposit 0.10),
// ALT_COST 9.00; tax code "1" at 5 %.
TEST_P(PoPrintAmountTest, ComputesCostAmountAndNetCost) {
    const AmountCase& c = GetParam();
    workbench->settings.USE_ACTUAL_COST = c.use_actual_cost;
    workbench->alt_currency = c.alt_currency;
    // The minimum varies per case, so the code is registered anew in each test. Code "1" is the
    // only one this test sets up, which leaves "7" unknown.
    workbench->tax_codes["1"] = {5, 0, c.tax_minimum, 0};
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("COST__TAX").SetAsBoolean(c.cost_includes_tax);
        t.FieldByName("COST__BTTL").SetAsBoolean(c.cost_includes_deposit);
        t.FieldByName("TAX1EXEMPT").SetAsBoolean(c.tax1_exempt);
    });
    replace_lines({{.code = "3001",
                    .desc = "Juice",
                    .ordered = 3,
                    .actual = 4.20,
                    .unit_cost = 12.50,
                    .o_cost = 12.50,
                    .o_units = 6,
                    .bottle_dep = 0.10,
                    .alt_cost = 9,
                    .in_cases = c.in_cases,
                    .tax_code = c.tax_code}});
    // The form is kept here instead of using print(), because NetCostTotal is read from it after
    // the run.
    form_ = make_form();
    const auto pages = run(*form_);
    const auto line = band_texts(*pages, "QRBand2");
    // The six texts are code, description, unit, quantity, cost and amount, so indexes 4 and 5
    // below are cost and amount. An extra or missing text would shift them, hence the hard stop on
    // the count.
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[4], c.cost_text);
    EXPECT_EQ(line[5], c.amount_text);
    // The tolerance is far below a cent, so the net cost itself must already be rounded to cents.
    // An unrounded 35.714... would fail against 35.71.
    EXPECT_NEAR(form_->NetCostTotal, c.net, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintAmountTest,
    ::testing::Values(
        AmountCase{"ActualCost", true, false, false, false, false, false, "1", 0, "4.20", "12.60", 12.60},
        AmountCase{"ActualCostAltCurrencyShowsAltCost", true, false, true, false, false, false, "1", 0,
                   "9.00", "12.60", 12.60},
        AmountCase{"CasesWithoutDeposit", false, true, false, false, false, false, "1", 0, "12.50", "37.50",
                   37.50},
        AmountCase{"CasesDepositIncluded", false, true, false, false, true, false, "1", 0, "12.50", "37.50",
                   35.70},
        AmountCase{"UnitsDepositIncluded", false, false, false, false, true, false, "1", 0, "12.50", "37.50",
                   37.20},
        AmountCase{"TaxIncluded", false, true, false, true, false, false, "1", 0, "12.50", "37.50", 35.71},
        AmountCase{"AmountNotAboveMinimum", false, true, false, true, false, false, "1", 37.50, "12.50",
                   "37.50", 37.50},
        AmountCase{"UnknownTaxCode", false, true, false, true, false, false, "7", 0, "12.50", "37.50", 37.50},
        AmountCase{"Tax1Exempt", false, true, false, true, false, true, "1", 0, "12.50", "37.50", 37.50},
        AmountCase{"AltCurrencyCases", false, true, true, false, false, false, "1", 0, "9.00", "27.00",
                   27.00}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the staff copy, through the workbench's calling protocol and the registered preview ----

TEST_F(PoPrintTest, StaffCopyThroughTheCallingProtocolHidesCostsAndTotals) {
    bo::register_report_preview(reporting);
    // The preview registration outlives the test body, so it is undone in a destructor. A failing
    // ASSERT returns early and would skip a plain call at the end, leaving later tests with this
    // preview still registered.
    struct Unregister {
        ~Unregister() { pr::register_preview_interface(nullptr); }
    } unregister;
    // Shared ownership keeps the pages alive after the dialog has closed, so they can be examined
    // once the print function has returned.
    std::shared_ptr<const pr::PreparedReport> pages;
    ui.expect_dialog([&](QDialog& dialog) {
        // The cast to a reference throws if some other dialog comes up, so an unexpected one
        // cannot pass for the preview.
        pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
        return pui::ModalResult::Cancel;
    });
    // Closing the preview with Cancel is not a failure: the function still reports true, since the
    // document was prepared and shown.
    EXPECT_TRUE(orderdesk::PrintStandardPurchaseOrder(*workbench, context,
                                                      orderdesk::PurchaseOrderPrintKind::StaffCopy));
    ASSERT_TRUE(pages);
    const auto all = texts(*pages);
    // The staff title replaces "PURCHASE ORDER" and is grey. Both are checked, so printing the two
    // titles together would fail as well.
    const PrintedText* title = find(all, "[ STAFF COPY ]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.color, orderdesk::kGrayTextColor);
    EXPECT_FALSE(has(words(*pages), "PURCHASE ORDER"));
    // Quantities print; cost and amount cells are empty and silver.
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0), (std::vector<std::string>{"1001", "Apples", "EA", "4"}));
    int silver = 0;
    for (const pr::DrawOp& op : pages->pages[0].ops)
        if (const auto* rect = std::get_if<pr::RectOp>(&op); rect && rect->fill == orderdesk::kSilverColor)
            ++silver;
    // Two cells, cost and amount, on each of the fixture's three order lines. Counting the fills
    // on the whole page also shows that silver is used nowhere else on it.
    EXPECT_EQ(silver, 2 * 3);
    const auto summary = band_texts(*pages, "QRBand3");
    // An exact match: with the totals box hidden, just the signature captions remain in the
    // summary band.
    EXPECT_EQ(summary, (std::vector<std::string>{"Authorized by", "Date"}));
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
}

// ---- the totals box ----

struct TotalsCase {
    const char* name;
    // Decides where the discount stands. When set, it comes off the gross cost and prints above
    // "Net Cost:"; otherwise it prints below it.
    bool disc_gross;
    // The panel's text, not a number, so it may hold a currency sign and thousands separators, as
    // in "$1,005.00". It is rounded to cents before the test for zero: "0.004" counts as no
    // discount, and both its row and the net cost row disappear.
    const char* discount;
    // A currency mark on the gross cost also brings in the "Net Cost:" row, even without a
    // discount.
    bool gross_mark;
    bool total_mark;
    // Each exemption removes the row of its own tax and leaves the other where it applies.
    bool tax1_exempt, tax2_exempt;
    // Empty and "0.00" both mean no freight row; "4.00" gives one.
    const char* freight;
    bool bottle_deposit;
    std::vector<std::string> captions;
};

void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintTotalsTest : public PrintTest, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(PoPrintTotalsTest, StacksTheRowsOfThePanelThatApply) {
    const TotalsCase& c = GetParam();
    auto& totals = workbench->totals;
    totals.LabelTTLDISC.value = c.discount;
    totals.LabelTTLFGHT.value = c.freight;
    totals.LabelTTLOrderC.value = "99.00";
    // Two pairs, each a currency text with a flag for showing it: first the gross cost, then the
    // total. The total row is expected to print "USD" below, although the text handed over here is
    // "CAD".
    workbench->alt_marks = {"CAD", c.gross_mark, "CAD", c.total_mark};
    workbench->settings.bottle_deposit = c.bottle_deposit;
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("DISCGROSS").SetAsBoolean(c.disc_gross);
        t.FieldByName("TAX1EXEMPT").SetAsBoolean(c.tax1_exempt);
        t.FieldByName("TAX2EXEMPT").SetAsBoolean(c.tax2_exempt);
    });
    const auto pages = print();
    const pr::PageImage& page = pages->pages[0];
    const pr::PlacedBand* summary = nullptr;
    for (const pr::PlacedBand& b : page.bands)
        if (b.name == "QRBand3") summary = &b;
    ASSERT_NE(summary, nullptr);
    // Placed bands are measured from the page's edge and texts() from the content area, so the top
    // margin is taken off before the two are compared.
    const double band_top = summary->top - pages->page.content_top();

    std::vector<std::string> captions;
    std::vector<double> tops;
    std::string first_currency, last_currency;
    for (const PrintedText& t : texts(*pages)) {
        if (t.y < band_top) continue;
        // Caption cells are recognised by their place and width. The currency cells start at the
        // same x but are 41 wide, which keeps the two groups apart. Moving or resizing these cells
        // in the form means changing the numbers here too.
        if (t.x == 527 && t.width == 100) {
            captions.push_back(t.text);
            tops.push_back(t.y - band_top);
        }
        // The first row starts 3 below the band's top, so a currency text at that height belongs
        // to the gross cost and one further down to the total.
        if (t.x == 527 && t.width == 41) (t.y - band_top == 3 ? first_currency : last_currency) = t.text;
    }
    EXPECT_EQ(captions, c.captions);
    for (std::size_t i = 0; i < tops.size(); ++i)
        EXPECT_DOUBLE_EQ(tops[i], 3 + 20.0 * static_cast<double>(i));
    EXPECT_EQ(first_currency, c.gross_mark ? "CAD" : "");
    EXPECT_EQ(last_currency, c.total_mark ? "USD" : "");

    // The box ends 2 above the last row's end; separators only between the rows.
    const double end = 3 + 20.0 * static_cast<double>(captions.size() - 1) + 17;
    const double left = pages->page.content_left() + 634;
    int separators = 0;
    bool box = false;
    for (const pr::DrawOp& op : page.ops) {
        // Drawing operations carry page coordinates, so the expected left edge includes the
        // margin. The limit on y leaves out boxes that start above the summary band.
        if (const auto* rect = std::get_if<pr::RectOp>(&op);
            rect && rect->x == left && rect->y >= summary->top) {
            box = true;
            EXPECT_DOUBLE_EQ(rect->height, end - 2);
        }
        // The lower limit skips a line along the top edge of the box, and the upper one keeps out
        // anything drawn further down. Eight rows, the most the panel can show, would end at
        // exactly 160.
        if (const auto* line = std::get_if<pr::LineOp>(&op);
            line && line->x1 == left && line->y1 > summary->top + 1 && line->y1 < summary->top + 160)
            ++separators;
    }
    EXPECT_TRUE(box);
    // Separators stand between rows and not after the last one, so four rows have three.
    EXPECT_EQ(separators, static_cast<int>(captions.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintTotalsTest,
    ::testing::Values(
        TotalsCase{"Plain",
                   false,
                   "0.00",
                   false,
                   false,
                   false,
                   false,
                   "0.00",
                   false,
                   {"Gross Cost:", "TTL Tax1:", "TTL Tax2:", "Total:"}},
        TotalsCase{"DiscountAfterNetCost",
                   false,
                   "5.00",
                   false,
                   false,
                   false,
                   false,
                   "",
                   false,
                   {"Gross Cost:", "Net Cost:", "Discount:", "TTL Tax1:", "TTL Tax2:", "Total:"}},
        TotalsCase{"DiscountOnGrossBeforeNetCost",
                   true,
                   "$1,005.00",
                   false,
                   false,
                   false,
                   false,
                   "",
                   false,
                   {"Gross Cost:", "Discount:", "Net Cost:", "TTL Tax1:", "TTL Tax2:", "Total:"}},
        TotalsCase{"DiscountRoundingToZero",
                   true,
                   "0.004",
                   false,
                   false,
                   false,
                   false,
                   "",
                   false,
                   {"Gross Cost:", "TTL Tax1:", "TTL Tax2:", "Total:"}},
        TotalsCase{"ExemptFromBothTaxes",
                   false,
                   "0.00",
                   false,
                   false,
                   true,
                   true,
                   "",
                   false,
                   {"Gross Cost:", "Total:"}},
        TotalsCase{"FreightAndDeposit",
                   false,
                   "0.00",
                   false,
                   false,
                   true,
                   false,
                   "4.00",
                   true,
                   {"Gross Cost:", "TTL Tax2:", "Total Freight:", "Bottle Deposit:", "Total:"}},
        TotalsCase{"CurrencyMarksShowNetCostAndUsd",
                   false,
                   "0.00",
                   true,
                   true,
                   false,
                   false,
                   "",
                   false,
                   {"Gross Cost:", "Net Cost:", "TTL Tax1:", "TTL Tax2:", "Total:"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- header blocks ----

TEST_F(PoPrintTest, VendorAddressOfTheOrderUsesTheSelectorTextWithoutItsCode) {
    workbench->vendor_selector_text = "V100 - Acme Foods Ltd";
    edit_header([](bo::TOrvantaTable& t) {
        set(t, "VENDADDR00", "PO Box 9");
        set(t, "VENDADDR02", "Shelbyville");
    });
    const auto w = words(*print());
    for (const char* text : {"(V100)", "Acme Foods Ltd", "PO Box 9", "Shelbyville"})
        EXPECT_TRUE(has(w, text)) << text;
    EXPECT_FALSE(has(w, "12 Mill Road"));
}

TEST_F(PoPrintTest, VendorTableOnAnotherVendorGivesOnlyTheDisplayTextInParentheses) {
    workbench->display_texts["VENDOR"] = "V100 - Acme Foods";
    // Moves the vendor table to a vendor other than the order's. The print must notice the
    // mismatch and use neither that record's name nor an address, because both would belong to the
    // wrong vendor.
    ASSERT_TRUE(workbench->vendor_table().FindKey({std::string("V200")}));
    const auto w = words(*print());
    EXPECT_TRUE(has(w, "(V100 - Acme Foods)"));
    for (const char* text : {"Acme Foods", "Other Vendor", "12 Mill Road"})
        EXPECT_FALSE(has(w, text)) << text;
}

// Prints three times in one test, changing the set-up between runs. The texts are counted because
// the company's name and address also stand in the letterhead: 2 means letterhead plus ship-to, 1
// means letterhead alone.
TEST_F(PoPrintTest, ShipToTakesTheOrderAddressElseTheCompanysOrNoneAtHeadOffice) {
    // All four null: the company's lines outside head-office mode.
    auto w = words(*print());
    EXPECT_EQ(std::count(w.begin(), w.end(), "100 Market Street"), 2);
    EXPECT_EQ(std::count(w.begin(), w.end(), "Orvanta Grocers"), 2);

    // At a head office the goods go to a store, so the company's address is not used as a fallback
    // and the chosen store's name stands in its place.
    setup.SysHeadOffice = true;
    workbench->store_list_text = "Downtown";
    // At a head office the store field shows the store's name; the brackets keep its number.
    workbench->display_texts["STORE_"] = "Downtown";
    w = words(*print());
    EXPECT_EQ(std::count(w.begin(), w.end(), "100 Market Street"), 1);
    EXPECT_TRUE(has(w, "Downtown"));
    EXPECT_TRUE(has(w, "(#3)"));
    EXPECT_FALSE(has(w, "(#Downtown)"));

    // A single filled address line is enough to make the order's own address count.
    edit_header([](bo::TOrvantaTable& t) { set(t, "ADDRESS02", "Dock 4"); });
    // Head-office mode is switched off again so that the company fallback would apply. The count
    // of 1 then proves that it is the order's address that suppresses it.
    setup.SysHeadOffice = false;
    w = words(*print());
    EXPECT_TRUE(has(w, "Dock 4"));
    EXPECT_EQ(std::count(w.begin(), w.end(), "100 Market Street"), 1);
}

// Which optional rows stand under the header block, and how far down they push its vertical rule.
struct ExemptCase {
    const char* name;
    bool tax1, tax2;
    bool cancel_date;
    // The first exemption goes to 291 and a second to 307. The cancellation date starts where the
    // rule would otherwise end: 292 on its own, 308 below one exemption.
    std::vector<std::pair<std::string, double>> rows; // caption and top
    // Starts at 292 and grows by 16 for each exemption and by 17 for the cancellation date. One
    // exemption with a date gives 292 + 16 + 17 = 325.
    double rule_end;
};

void PrintTo(const ExemptCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintBlockTest : public PrintTest, public ::testing::WithParamInterface<ExemptCase> {};

TEST_P(PoPrintBlockTest, ExemptionAndCancellationRowsExtendTheRule) {
    const ExemptCase& c = GetParam();
    // The exemption numbers come from the settings, while the flags that show them sit on the
    // order. Both numbers are set in each case, so a row that appears without its flag would be
    // caught.
    workbench->settings.TAX1EXEMPT = "G-123";
    workbench->settings.TAX2EXEMPT = "P-778";
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("TAX1EXEMPT").SetAsBoolean(c.tax1);
        t.FieldByName("TAX2EXEMPT").SetAsBoolean(c.tax2);
        if (c.cancel_date) t.FieldByName("CANCELDATE").SetAsDateTime(platform::encode_date(2026, 4, 1));
    });
    const auto pages = print();
    const auto all = texts(*pages);
    std::vector<std::pair<std::string, double>> rows;
    for (const PrintedText& t : all)
        if (t.x == 410 && t.y >= 291) rows.emplace_back(t.text, t.y);
    EXPECT_EQ(rows, c.rows);
    if (c.tax2) {
        const PrintedText* number = find(all, "P-778");
        ASSERT_NE(number, nullptr);
        // The number must move up together with its caption when the second tax is the only
        // exemption.
        EXPECT_DOUBLE_EQ(number->y, c.tax1 ? 307 : 291);
    }
    if (c.cancel_date) {
        EXPECT_TRUE(has(words(*pages), "Apr 01/2026"));
    }
    // The block's rule at 548 from 130.
    bool rule = false;
    // The line is found by its exact start point in page coordinates, so its end is the one thing
    // left to compare.
    const double x = pages->page.content_left() + 548, top = pages->page.content_top() + 130;
    for (const pr::DrawOp& op : pages->pages[0].ops)
        if (const auto* line = std::get_if<pr::LineOp>(&op); line && line->x1 == x && line->y1 == top) {
            rule = true;
            EXPECT_DOUBLE_EQ(line->y2 - pages->page.content_top(), c.rule_end);
        }
    EXPECT_TRUE(rule);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintBlockTest,
    ::testing::Values(
        ExemptCase{"None", false, false, false, {}, 292},
        ExemptCase{"OnlyTax2TakesTheFirstRow", false, true, false, {{"PST Exemption #", 291}}, 308},
        ExemptCase{
            "BothTax1First", true, true, false, {{"GST Exemption #", 291}, {"PST Exemption #", 307}}, 324},
        ExemptCase{"CancelDateAtTheRuleEnd", false, false, true, {{"Cancellation Date", 292}}, 309},
        ExemptCase{"CancelDateBelowAnExemption",
                   true,
                   false,
                   true,
                   {{"GST Exemption #", 291}, {"Cancellation Date", 308}},
                   325}),
    [](const auto& info) { return std::string(info.param.name); });

// The order's terms are spread over several columns. The third is left unset here, and the fourth
// must still print.
TEST_F(PoPrintTest, ShipByRowHidesWithTheSettingAndTermsTakeTheWorkbenchCaption) {
    workbench->terms_caption = "PAYMENT";
    edit_header([](bo::TOrvantaTable& t) {
        set(t, "VENDTERMS2", "2% 10");
        set(t, "VENDTERMS4", "EOM");
    });
    auto w = words(*print());
    for (const char* text : {"PAYMENT", "2% 10", "EOM", "SHIP BY", "Mar 20/2026"})
        EXPECT_TRUE(has(w, text)) << text;
    // The setting hides the caption and the date together, while the ship-via row stays.
    workbench->settings.ShowShipDate = false;
    w = words(*print());
    EXPECT_FALSE(has(w, "SHIP BY"));
    EXPECT_FALSE(has(w, "Mar 20/2026"));
    EXPECT_TRUE(has(w, "SHIP VIA"));
}

// ---- order tables of other layouts ----

// The order table built from the layout without some columns and with extra ones.
class PoPrintOrderTableTest : public PrintTest {
protected:
    // Has to run before PrintTest::SetUp, as the SetUp methods of both derived classes do, so that
    // the changed table and the custom_orders_ flag are in place when the fixture is set up. Names
    // in without must match the layout's spelling exactly, including case.
    void build_orders(const std::vector<std::string>& without,
                      const std::vector<platform::xbase::FieldSpec>& extra) {
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/PORDERS.DEF");
        ASSERT_TRUE(layout.ok()) << layout.error().message();
        std::vector<platform::xbase::FieldSpec> fields;
        for (const shared::TableField& f : layout.layout().table_fields)
            if (std::find(without.begin(), without.end(), f.name) == without.end())
                fields.push_back({f.name, f.type, f.width, f.decimals});
        // Extra columns go behind the layout's own, so the remaining columns keep their relative
        // order.
        fields.insert(fields.end(), extra.begin(), extra.end());
        make_custom_table("PORDERS", fields, {{"PONUM", "PONUM"}});
        custom_orders_ = true;
    }
    // Gives the printed notes from top to bottom. They are recognised by their column, their font
    // size and their place below the top of the summary band, since order lines higher up could
    // share the first two. Without a summary band the limit stays at 0.
    static std::vector<std::string> note_lines(const pr::PreparedReport& pages) {
        double summary_top = 0;
        for (const pr::PlacedBand& b : pages.pages[0].bands)
            if (b.name == "QRBand3") summary_top = b.top - pages.page.content_top();
        std::vector<std::string> lines;
        for (const PrintedText& t : texts(pages))
            if (t.x == 3 && t.font.size == 8 && t.y > summary_top) lines.push_back(t.text);
        return lines;
    }
};

// Swaps the four note columns for xBase memo fields (type M) with lower-case names. A memo's text
// is stored outside the record, so notes can be far longer than a character column allows.
class PoPrintNotesTest : public PoPrintOrderTableTest {
protected:
    void SetUp() override {
        build_orders(
            {"MEMO00", "MEMO01", "MEMO02", "MEMO03"},
            {{"memo00", 'M', 10, 0}, {"memo01", 'M', 10, 0}, {"memo02", 'M', 10, 0}, {"memo03", 'M', 10, 0}});
        PrintTest::SetUp();
    }
};

// The lengths sit around the limit: exactly 120 characters stay one line without an empty second
// one, and 300 split into 120 and 180, so the second line is not cut at 120 again. The unset
// memo02 gives no line at all.
TEST_F(PoPrintNotesTest, EachMemoGivesItsFirst120CharactersAndTheRestAsASecondLine) {
    const std::string exactly(120, 'a'), first(120, 'b'), rest(180, 'c');
    edit_header([&](bo::TOrvantaTable& t) {
        set(t, "memo00", exactly);
        set(t, "memo01", first + rest);
        set(t, "memo03", "Deliver to the back door");
    });
    EXPECT_EQ(note_lines(*print()),
              (std::vector<std::string>{exactly, first, rest, "Deliver to the back door"}));
}

// An order table without the columns for further terms, vendor address, cancellation date, notes
// and tax exemptions. The form has to cope with fields it cannot find.
class PoPrintOlderTableTest : public PoPrintOrderTableTest {
protected:
    void SetUp() override {
        build_orders({"VENDTERMS2", "VENDTERMS3", "VENDTERMS4", "VENDADDR00", "VENDADDR01", "VENDADDR02",
                      "VENDADDR03", "CANCELDATE", "MEMO00", "MEMO01", "MEMO02", "MEMO03", "TAX1EXEMPT",
                      "TAX2EXEMPT"},
                     {});
        PrintTest::SetUp();
    }
};

TEST_F(PoPrintOlderTableTest, ColumnsTheOrderTableLacksPrintEmptyOrFalse) {
    // Gives the first tax the name that would appear in "GST Exemption #", so the check for its
    // absence below looks for the caption that would really print.
    workbench->tax1_name = "GST";
    const auto pages = print();
    const auto w = words(*pages);
    // The vendor block falls back to the vendor table; no exemption, cancellation or notes.
    for (const char* text : {"(V100)", "Acme Foods", "12 Mill Road", "TTL Tax1:", "TTL Tax2:"})
        EXPECT_TRUE(has(w, text)) << text << "\n" << ui.transcript();
    for (const char* text : {"GST Exemption #", "Cancellation Date"})
        EXPECT_FALSE(has(w, text)) << text;
    EXPECT_TRUE(note_lines(*pages).empty());
}

// ---- the style-matrix rows ----

struct MatrixCase {
    const char* name;
    std::function<void(PrintTest&)> adjust;
    // Decides which quantity a variant shows. An open order shows what was ordered, a printed one
    // ordered less received (3 - 1 = 2), and a closed one what was received, rounded to three
    // decimals (1.23456 gives 1.235).
    int status;
    bool outstanding;
    std::vector<std::string> header; // empty: no header band
    std::vector<std::vector<std::string>> rows;
};

void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << c.name;
}

// The helpers are public because the lambdas in the case list are not members and could not reach
// them otherwise.
class PoPrintMatrixTest : public PrintTest, public ::testing::WithParamInterface<MatrixCase> {
public:
    // A null change stands for taking the row away; the cases about missing items, styles,
    // matrices and sizes pass nullptr for this.
    void edit(const char* table, const std::string& code,
              const std::function<void(bo::TOrvantaTable&)>& change) {
        edit_row(table, code, change);
    }
    // Sets ordered and received on the saved rows with this code. It walks the table instead of
    // seeking, so it needs no index and would change every row that carries the code.
    void saved(const char* code, double ordered, double received) {
        auto t = open("PDETAILS", "");
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("CODE").AsString() == code) {
                t->Edit();
                set(*t, "ORDERED", ordered);
                set(*t, "RECEIVED", received);
                t->Post();
            }
    }

protected:
    void adjust_fixture() override {
        // The first case has no adjustment, and calling an empty std::function would throw, hence
        // the check.
        if (GetParam().adjust) GetParam().adjust(*this);
    }
};

TEST_P(PoPrintMatrixTest, PrintsTheHeaderAndOneRowPerVariant) {
    const MatrixCase& c = GetParam();
    edit_header([&](bo::TOrvantaTable& t) { t.FieldByName("STATUS").SetAsInteger(c.status); });
    const auto pages = print(c.outstanding);
    const pr::PageImage& page = pages->pages[0];
    // An empty header list means that the band itself must be absent, not merely blank.
    ASSERT_EQ(band_count(page, "QRSubDetail1Header"), c.header.empty() ? 0 : 1);
    if (!c.header.empty()) {
        EXPECT_EQ(band_texts(*pages, "QRSubDetail1Header"), c.header);
    }
    ASSERT_EQ(band_count(page, "QRSubDetail1"), static_cast<int>(c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(band_texts(*pages, "QRSubDetail1", static_cast<int>(i)), c.rows[i]) << i;
}

// Turns the base reference back into the suite's class. The cast is unchecked and holds because
// the cases run within PoPrintMatrixTest alone; using it from another fixture would be undefined
// behaviour.
auto* matrix_test(PrintTest& t) {
    return static_cast<PoPrintMatrixTest*>(&t);
}

// The cases fall into three groups: which columns the header shows, how a variant's codes become
// names, and which quantity prints. A lost style, matrix or first component drops header and rows
// together, whereas a lost item or size name affects just its own row.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintMatrixTest,
    ::testing::Values(
        MatrixCase{"ThreeVariants",
                   {},
                   0,
                   false,
                   {"Size", "Colour"},
                   {{"ST1-L-BL", "Large", "Blue", "3"},
                    {"ST1-M-RD", "Medium", "Red", "2"},
                    {"ST1-S-RD", "Small", "Red", "1"}}},
        MatrixCase{"SecondColumnHiddenWithoutItsLength",
                   [](PrintTest& t) {
                       // A component with length 0 counts as absent, so both its caption and its
                       // values go, and the quantity moves up behind the size.
                       matrix_test(t)->edit("MATRIX", "M1", [](bo::TOrvantaTable& m) {
                           m.FieldByName("YCOMPLEN").SetAsInteger(0);
                       });
                   },
                   0,
                   false,
                   {"Size"},
                   {{"ST1-L-BL", "Large", "3"}, {"ST1-M-RD", "Medium", "2"}, {"ST1-S-RD", "Small", "1"}}},
        MatrixCase{"FifthCaptionWithTheThirdLength",
                   [](PrintTest& t) {
                       // Giving the third component a length adds a caption to the header, but the
                       // rows gain no value for it.
                       matrix_test(t)->edit("MATRIX", "M1", [](bo::TOrvantaTable& m) {
                           m.FieldByName("Z3COMPLEN").SetAsInteger(1);
                       });
                   },
                   0,
                   false,
                   {"Size", "Colour", "SCW"},
                   {{"ST1-L-BL", "Large", "Blue", "3"},
                    {"ST1-M-RD", "Medium", "Red", "2"},
                    {"ST1-S-RD", "Small", "Red", "1"}}},
        MatrixCase{
            "VariantMissingFromTheItems",
            [](PrintTest& t) { matrix_test(t)->edit("PLU", "ST1-M-RD", nullptr); },
            0,
            false,
            {"Size", "Colour"},
            {{"ST1-L-BL", "Large", "Blue", "3"}, {"ST1-M-RD", "2"}, {"ST1-S-RD", "Small", "Red", "1"}}},
        MatrixCase{
            "ShortKindsShowTheRawCodes",
            [](PrintTest& t) {
                // With a kind text this short the names are not looked up, and the rows show L and
                // BL instead of Large and Blue.
                matrix_test(t)->edit("MATRIX", "M1", [](bo::TOrvantaTable& m) {
                    m.FieldByName("Z3COMPDESC").SetAsString("SC");
                });
            },
            0,
            false,
            {"Size", "Colour"},
            {{"ST1-L-BL", "L", "BL", "3"}, {"ST1-M-RD", "M", "RD", "2"}, {"ST1-S-RD", "S", "RD", "1"}}},
        MatrixCase{"ColourKindFirstShowsTheColourFirst",
                   [](PrintTest& t) {
                       // The kind text decides the order of the values: a leading C puts the
                       // colour first. The header captions do not follow and stay Size, Colour.
                       matrix_test(t)->edit("MATRIX", "M1", [](bo::TOrvantaTable& m) {
                           m.FieldByName("Z3COMPDESC").SetAsString("CSW");
                       });
                   },
                   0,
                   false,
                   {"Size", "Colour"},
                   {{"ST1-L-BL", "Blue", "Large", "3"},
                    {"ST1-M-RD", "Red", "Medium", "2"},
                    {"ST1-S-RD", "Red", "Small", "1"}}},
        MatrixCase{"CodeMissingFromItsListPrintsTheCode",
                   [](PrintTest& t) { matrix_test(t)->edit("SIZE", "L", nullptr); },
                   0,
                   false,
                   {"Size", "Colour"},
                   {{"ST1-L-BL", "L", "Blue", "3"},
                    {"ST1-M-RD", "Medium", "Red", "2"},
                    {"ST1-S-RD", "Small", "Red", "1"}}},
        MatrixCase{"MissingStyle",
                   [](PrintTest& t) { matrix_test(t)->edit("STYLE", "ST1", nullptr); },
                   0,
                   false,
                   {},
                   {}},
        MatrixCase{"MissingMatrix",
                   [](PrintTest& t) { matrix_test(t)->edit("MATRIX", "M1", nullptr); },
                   0,
                   false,
                   {},
                   {}},
        MatrixCase{"NoFirstComponent",
                   [](PrintTest& t) {
                       // The second component is still there, but without the first no matrix rows
                       // are printed at all.
                       matrix_test(t)->edit("MATRIX", "M1", [](bo::TOrvantaTable& m) {
                           m.FieldByName("XCOMPLEN").SetAsInteger(0);
                       });
                   },
                   0,
                   false,
                   {},
                   {}},
        MatrixCase{"PrintedOrderShowsWhatIsOutstanding",
                   [](PrintTest& t) { matrix_test(t)->saved("ST1-L-BL", 3, 1); },
                   1,
                   false,
                   {"Size", "Colour"},
                   {{"ST1-L-BL", "Large", "Blue", "2"},
                    {"ST1-M-RD", "Medium", "Red", "2"},
                    {"ST1-S-RD", "Small", "Red", "1"}}},
        MatrixCase{"ClosedOrderShowsWhatWasReceived",
                   [](PrintTest& t) { matrix_test(t)->saved("ST1-L-BL", 3, 1.23456); },
                   2,
                   false,
                   {"Size", "Colour"},
                   {{"ST1-L-BL", "Large", "Blue", "1.235"},
                    {"ST1-M-RD", "Medium", "Red", "0"},
                    {"ST1-S-RD", "Small", "Red", "0"}}},
        MatrixCase{"OutstandingDropsFullyReceivedVariants",
                   [](PrintTest& t) {
                       // The large variant is fully received and drops out, and the small one has
                       // 1 - 0.5 = 0.5 left. The medium one is untouched and keeps its 2.
                       matrix_test(t)->saved("ST1-L-BL", 3, 3);
                       matrix_test(t)->saved("ST1-S-RD", 1, 0.5);
                   },
                   1,
                   true,
                   {"Size", "Colour"},
                   {{"ST1-M-RD", "Medium", "Red", "2"}, {"ST1-S-RD", "Small", "Red", "0.5"}}},
        MatrixCase{
            "OutstandingWithEveryVariantReceivedPrintsNoHeader",
            [](PrintTest& t) {
                // The first element is spelled out as a pair because the type of the list is
                // deduced from it; the braces after it carry no type of their own. Quantities
                // equal what was ordered, so nothing is outstanding.
                for (auto [code, qty] : {std::pair{"ST1-L-BL", 3.0}, {"ST1-M-RD", 2.0}, {"ST1-S-RD", 1.0}})
                    matrix_test(t)->saved(code, qty, qty);
            },
            1,
            true,
            {},
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the logo ----

struct LogoCase {
    const char* name;
    // Switches to a different logo file and another place on the page. PO_LOGO files are then
    // ignored, even if no other logo exists.
    bool casavel;
    std::vector<std::string> files; // in the images folder; "broken:" before a name writes no picture
    int loaded_width;               // 0: none loaded
};

void PrintTo(const LogoCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintLogoTest : public PrintTest, public ::testing::WithParamInterface<LogoCase> {};

// Each picture is as wide as its name is long, so the test can tell which was loaded.
TEST_P(PoPrintLogoTest, TakesTheFirstLogoFileThatExists) {
    const LogoCase& c = GetParam();
    const std::string images = dir.file("IMAGES");
    testsupport::make_dirs(images);
    for (const std::string& entry : c.files) {
        // A file that exists but cannot be read as a picture ends the search. With a broken JPG
        // and a good BMP nothing is loaded, so existence decides and not readability.
        const bool broken = entry.rfind("broken:", 0) == 0;
        const std::string name = broken ? entry.substr(7) : entry;
        const std::string path = images + "/" + name;
        if (broken) {
            testsupport::write_text_file(path, "not a picture");
            continue;
        }
        // The format is passed to save() explicitly, chosen by the name. JPEG may alter the
        // colours slightly, which does not matter because only the width is compared.
        QImage picture(static_cast<int>(name.size()), 8, QImage::Format_RGB32);
        picture.fill(QColor(20, 90, 160));
        ASSERT_TRUE(picture.save(
            QString::fromStdString(path),
            name.find("BMP") != std::string::npos || name.find("bmp") != std::string::npos ? "BMP" : "JPG"))
            << path;
    }
    workbench->casavel = c.casavel;
    // The folder has to be filled first: the picture is already expected on the new form, before
    // the test calls LoadLogo itself.
    const auto form = make_form();
    if (c.loaded_width == 0) {
        EXPECT_FALSE(form->QRImageLogo->image);
        EXPECT_FALSE(form->LoadLogo());
        // Without a logo the company's name must stay visible in the letterhead.
        EXPECT_TRUE(form->QRLabelCompany->enabled);
        return;
    }
    ASSERT_TRUE(form->QRImageLogo->image);
    EXPECT_EQ(form->QRImageLogo->image->width(), c.loaded_width);
    // Loading again is harmless and reports the same result as the first time.
    EXPECT_TRUE(form->LoadLogo());
    if (c.casavel) {
        EXPECT_EQ(form->QRImageLogo->left, 0);
        EXPECT_EQ(form->QRImageLogo->top, 0);
        EXPECT_EQ(form->QRImageLogo->width, 139);
        EXPECT_EQ(form->QRImageLogo->height, 42);
        // This logo sits in the top left corner and stands in for the company's name, so the label
        // is switched off. The printed page then has the name once instead of twice.
        EXPECT_FALSE(form->QRLabelCompany->enabled);
        const auto w = words(*run(*form));
        EXPECT_EQ(std::count(w.begin(), w.end(), "Orvanta Grocers"), 1); // only the ship-to name
    } else {
        // The ordinary logo has its own place and prints beside the company's name, which
        // therefore stays enabled.
        EXPECT_EQ(form->QRImageLogo->left, 258);
        EXPECT_EQ(form->QRImageLogo->width, 205);
        EXPECT_TRUE(form->QRLabelCompany->enabled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoPrintLogoTest,
    ::testing::Values(
        LogoCase{"None", false, {}, 0}, LogoCase{"OnlyBmp", false, {"PO_LOGO.BMP"}, 11},
        LogoCase{"JpegBeforeBmp", false, {"PO_LOGO.JPEG", "PO_LOGO.BMP"}, 12},
        LogoCase{"JpgFirst", false, {"PO_LOGO.JPG", "PO_LOGO.JPEG", "PO_LOGO.BMP"}, 11},
        LogoCase{"LowerCaseNameFound", false, {"po_logo.jpeg"}, 12},
        LogoCase{"UnreadableFirstFileLeavesTheFrameEmpty", false, {"broken:PO_LOGO.JPG", "PO_LOGO.BMP"}, 0},
        LogoCase{"CasavelIgnoresThePurchaseOrderLogo", true, {"PO_LOGO.JPG"}, 0},
        LogoCase{"CasavelUsesItsOwnLogo", true, {"PO_LOGO.JPG", "logo.bmp"}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- language texts ----

TEST_F(PoPrintTest, WithoutTheLanguageFileTheThreeTitlesKeepTheirBuiltInCaptions) {
    const auto form = make_form();
    EXPECT_EQ(form->ShipByRow.caption->caption, "SHIP BY");
    EXPECT_EQ(form->QRLabelComments->caption, "Comments");
    EXPECT_EQ(form->QRLabelProductCode->caption, "Product Code");
    const auto w = words(*run(*form));
    for (const char* text : {"SHIP BY", "Comments", "Product Code"})
        EXPECT_TRUE(has(w, text)) << text;
}

TEST_F(PoPrintTest, LanguageTextsReplaceTheTitlesAndAnEmptyTextKeepsItsCaption) {
    // One record of fixed size, filled with zero bytes. The texts are copied in without a
    // terminator, so the zeros behind them mark their end, and a title whose place is left
    // untouched reads as empty.
    std::vector<std::uint8_t> record(3350, 0);
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    // The offsets are the places of the ship-by and product code titles in the record. The copy
    // does not check its bounds, so offset plus length has to stay within 3350; here the furthest
    // byte is at 2644.
    put(2634, "EXPEDIER LE");
    put(390, "Code produit");
    // Written before the form is made, because the captions are expected to be replaced by the
    // time make_form returns.
    testsupport::write_binary_file(dir.file("L_PORDER.ENG"), record);
    const auto form = make_form();
    EXPECT_EQ(form->ShipByRow.caption->caption, "EXPEDIER LE");
    EXPECT_EQ(form->QRLabelProductCode->caption, "Code produit");
    // The comments title was left empty in the record, so it keeps the built-in caption instead of
    // turning blank.
    EXPECT_EQ(form->QRLabelComments->caption, "Comments");
}

// ---- tables the print opens, and PDF ----

TEST_F(PoPrintTest, AMatrixTableThatCannotBeOpenedIsNamedAndNothingIsPrinted) {
    // The table is removed after the fixture has created it, so it is the one thing missing when
    // the form opens its tables.
    ASSERT_TRUE(platform::fs::remove_file(dir.file("MATRIX.DBF")));
    const auto form = make_form();
    EXPECT_FALSE(form->Prepare()); // no preview is asked for
    const auto errors = ui.calls_of(pui::CallKind::Error);
    // Exactly one message, which names the file. A second one would mean that the print carried on
    // after the failed open.
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].text.find("MATRIX.DBF"), std::string::npos) << errors[0].text;
    EXPECT_FALSE(form->QuickRep2.prepared());
    // The failed path has to clean up as well: no half-open lookup may remain on the form.
    EXPECT_EQ(form->MatrixLookup(), nullptr);
}

TEST_F(PoPrintTest, TheLookupAccessorExistsOnlyWhilePrepareRuns) {
    const auto form = make_form();
    EXPECT_EQ(form->MatrixLookup(), nullptr);
    bool during = false;
    // The callback runs while Prepare is still at work, so this is where the lookup can be seen.
    // Before and after the run it is null, and code that uses it must not hold on to the pointer.
    run(*form, [&] { during = form->MatrixLookup() != nullptr; });
    EXPECT_TRUE(during);
    EXPECT_EQ(form->MatrixLookup(), nullptr);
}

TEST_F(PoPrintTest, PdfOfTheOrderHoldsItsTexts) {
    const auto form = make_form();
    const std::string pdf = dir.file("order.pdf");
    // The export is done inside the callback, while the prepared report is still available on the
    // form.
    run(*form, [&] { form->QuickRep2.export_pdf(pdf); });
    // The "-" makes pdftotext write to standard output, so the text is read back without a second
    // file. The test needs that tool to be installed.
    const report_test::ToolRun text = report_test::run_tool("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // Looks for samples from the title, the header, a variant row and the totals. Their order is
    // not checked, since text extraction may arrange columns differently from the page.
    for (const char* word :
         {"PURCHASE ORDER", "Mar 05/2026", "(V100)", "Acme Foods", "ST1-L-BL", "Large", "72.50"})
        EXPECT_NE(text.out.find(word), std::string::npos) << word << "\n" << text.out;
}

} // namespace
} // namespace orderdesk_test
