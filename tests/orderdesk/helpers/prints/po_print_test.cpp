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

class PoPrintTest : public PrintTest {};

TEST_F(PoPrintTest, FixtureOrderPreviewsOnePageWithItsBlocksLinesAndTotals) {
    workbench->settings.USE_ACTUAL_COST = true;
    workbench->display_texts["EMPLOYEE_"] = "Dana Clerk";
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
    EXPECT_FALSE(has(w, "COPY"));
    // Ship to the company outside head-office mode.
    const auto all = texts(*pages);
    ASSERT_NE(find(all, "(#3)"), nullptr);
    EXPECT_DOUBLE_EQ(find(all, "(#3)")->y, 246);

    const pr::PageImage& page = pages->pages[0];
    EXPECT_EQ(band_count(page, "PageHeaderBand1"), 0);
    EXPECT_EQ(band_count(page, "PageFooterBand1"), 0);
    EXPECT_EQ(band_count(page, "QRBand2"), 3);
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"1001", "Apples", "EA", "4", "2.50", "10.00"}));
    // The style line and its variants, in the saved lines' order.
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1Header"), (std::vector<std::string>{"Size", "Colour"}));
    EXPECT_EQ(band_count(page, "QRSubDetail1"), 3);
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 0),
              (std::vector<std::string>{"ST1-L-BL", "Large", "Blue", "3"}));
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 2),
              (std::vector<std::string>{"ST1-S-RD", "Small", "Red", "1"}));
    // Totals: 10.00 + 2.50 + 60.00.
    const auto summary = band_texts(*pages, "QRBand3");
    EXPECT_TRUE(has(summary, "Gross Cost:"));
    EXPECT_TRUE(has(summary, "72.50"));
    EXPECT_EQ(workbench->translated_forms, (std::vector<std::string>{"TPurchaseOrderForm"}));
}

TEST_F(PoPrintTest, LongOrderPrintsThePageHeaderFromPageTwoAndTheFooterOnAllButTheLastPage) {
    std::vector<Line> lines;
    std::vector<std::string> codes(60);
    for (int i = 0; i < 60; ++i) {
        codes[i] = "C" + std::to_string(1000 + i);
        lines.push_back({.code = codes[i].c_str(), .desc = "Item", .ordered = 1, .actual = 1});
    }
    replace_lines(lines);
    const auto pages = print();
    ASSERT_GE(pages->pages.size(), 2u);
    const std::size_t last = pages->pages.size() - 1;
    for (std::size_t p = 0; p < pages->pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const pr::PageImage& page = pages->pages[p];
        EXPECT_EQ(band_count(page, "PageHeaderBand1"), p == 0 ? 0 : 1);
        EXPECT_EQ(band_count(page, "TitleBand1"), p == 0 ? 1 : 0);
        EXPECT_EQ(band_count(page, "ColumnHeaderBand1"), 1);
        EXPECT_EQ(band_count(page, "PageFooterBand1"), p == last ? 0 : 1);
    }
    const auto header = band_texts(*pages, "PageHeaderBand1", 0, 2);
    EXPECT_EQ(header, (std::vector<std::string>{"Orvanta Grocers", "Page No 2", "P.O. NUMBER", "PO-0001"}));
    int details = 0;
    for (const pr::PageImage& page : pages->pages)
        details += band_count(page, "QRBand2");
    EXPECT_EQ(details, 60);
}

// ---- line rules ----

struct LineCase {
    const char* name;
    int status;
    bool posted;
    bool outstanding;
    double ordered, received;
    int linetype;
    const char* vend_code;
    bool printed;
    std::vector<std::string> texts; // of the printed line
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class PoPrintLineTest : public PrintTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PoPrintLineTest, DecidesWhetherAndWhatTheLinePrints) {
    const LineCase& c = GetParam();
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("STATUS").SetAsInteger(c.status);
        t.FieldByName("POSTED_").SetAsBoolean(c.posted);
    });
    replace_lines({{.code = "2001",
                    .desc = "Apples",
                    .comments = "Fuji",
                    .vend_code = c.vend_code,
                    .ordered = c.ordered,
                    .received = c.received,
                    .actual = 2,
                    .linetype = c.linetype}});
    const auto pages = print(c.outstanding);
    ASSERT_TRUE(pages);
    const pr::PageImage& page = pages->pages[0];
    ASSERT_EQ(band_count(page, "QRBand2"), c.printed ? 1 : 0);
    if (c.printed) EXPECT_EQ(band_texts(*pages, "QRBand2"), c.texts);
    const auto summary = band_texts(*pages, "QRBand3");
    if (c.outstanding) {
        EXPECT_TRUE(has(words(*pages), "COPY"));
        EXPECT_TRUE(has(summary, "Net Cost"));
        EXPECT_FALSE(has(summary, "Gross Cost:"));
        EXPECT_FALSE(has(summary, "Total:"));
    }
    if (c.linetype >= 91) EXPECT_TRUE(has(summary, "0.00"));
}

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
    bool use_actual_cost;
    bool in_cases;
    bool alt_currency;
    bool cost_includes_tax;
    bool cost_includes_deposit;
    bool tax1_exempt;
    const char* tax_code;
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
    form_ = make_form();
    const auto pages = run(*form_);
    const auto line = band_texts(*pages, "QRBand2");
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[4], c.cost_text);
    EXPECT_EQ(line[5], c.amount_text);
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
    struct Unregister {
        ~Unregister() { pr::register_preview_interface(nullptr); }
    } unregister;
    std::shared_ptr<const pr::PreparedReport> pages;
    ui.expect_dialog([&](QDialog& dialog) {
        pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
        return pui::ModalResult::Cancel;
    });
    orderdesk::PrintStandardPurchaseOrder(*workbench, context, orderdesk::PurchaseOrderPrintKind::StaffCopy);
    ASSERT_TRUE(pages);
    const auto all = texts(*pages);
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
    EXPECT_EQ(silver, 2 * 3);
    const auto summary = band_texts(*pages, "QRBand3");
    EXPECT_EQ(summary, (std::vector<std::string>{"Authorized by", "Date"}));
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
}

} // namespace
} // namespace orderdesk_test
