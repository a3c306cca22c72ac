// Tests of the purchase order report over real tables through the fake workbench: the line
// amounts, deposits, freight and taxes under the order's cost flags, the totals block's three
// arrangements, the short column, the title and memo, the "Order" column and a long order.
#include "orderdesk/helpers/prints/purchase_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "print_fixture.h"

namespace orderdesk_test {
namespace {

using orderdesk::TPurchaseDetailReportForm;

// One order line whose defaults keep the money easy to follow: 10 received at 2.00 cost 20.00, the
// deposit is 10 x 0.10 = 1.00 and the freight 10 x 0.05 = 0.50, so the order comes to 21.50 before
// tax. Tests name the fields they change through designated initializers, which must follow the
// declaration order here, so moving a field can stop those calls compiling.
struct ReportLine {
    std::string code = "3001";
    double ordered = 10, received = 10, unit_cost = 2, actual = 2, bottle_dep = 0.10, freight = 0.05;
    // Printed in the optional "Order" column, and kept apart from the ordered quantity.
    double confirmed = 0;
    // Type 91 makes the report skip the line, both in print and in the totals.
    int linetype = 0;
    // The key looked up in the workbench's tax_codes; a key that is not listed there gives no tax.
    const char* tax_code = "1";
};

// Keeps the last report alive after its run, so a test can compare the totals and captions held by
// the form with the texts placed on the pages.
class PurchaseReportTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        workbench->settings.USE_ACTUAL_COST = false;
        // The two tax rates in percent, then the minimum for each. With both minimums at 0, a cost
        // of 20.00 is taxed 1.00 and 1.60.
        workbench->tax_codes["1"] = {5, 8, 0, 0};
        // Terms would add a "Posted ..." line to the title memo and make the title band taller, so
        // they are blanked here and a test that wants them sets them itself.
        edit_header([](bo::TOrvantaTable& t) { t.FieldByName("TERMS").SetAsString(""); });
    }

    // Swaps the working lines for the given ones. Call it before run_report, which reads the table
    // as it stands at that moment.
    void report_lines(const std::vector<ReportLine>& lines) {
        bo::TOrvantaTable& t = workbench->working();
        // There is no call to Next because Delete leaves the cursor on the following record;
        // advancing as well would leave rows behind.
        for (t.First(); !t.Eof();)
            t.Delete();
        for (const ReportLine& l : lines) {
            t.Append();
            set(t, "PONUM", "PO-0001");
            set(t, "CODE", l.code);
            set(t, "DESC", "Cola");
            set(t, "CASE_DESC", "EA");
            set(t, "ORDERED", l.ordered);
            set(t, "RECEIVED", l.received);
            set(t, "UNIT_COST", l.unit_cost);
            set(t, "ACTUALCOST", l.actual);
            set(t, "BOTTLE_DEP", l.bottle_dep);
            set(t, "FREIGHT", l.freight);
            set(t, "CONFIRMED", l.confirmed);
            set(t, "LINETYPE_", static_cast<double>(l.linetype));
            set(t, "TAX_CODE", l.tax_code);
            t.Post();
        }
        // Posting leaves the cursor on the last line added, so it is put back on the first.
        t.First();
    }

    // Builds a new form for each run, so neither totals nor the column flag carry over from an
    // earlier run in the same test. The pages come back as a shared pointer, which callers check
    // before reading them.
    std::shared_ptr<const pr::PreparedReport> run_report(bool show_order_column = false) {
        report_ = std::make_unique<TPurchaseDetailReportForm>(*workbench, context);
        report_->ShowOrderColumn = show_order_column;
        // The answer has to be queued before Prepare, since the preview opens inside that call.
        // The caption is copied while the dialog still exists.
        ui.expect_dialog([this](QDialog& dialog) {
            preview_caption_ = dialog.windowTitle().toStdString();
            return pui::ModalResult::Cancel;
        });
        EXPECT_TRUE(report_->Prepare()) << ui.transcript();
        // An answer still pending would mean that the preview never opened.
        EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
        EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
        return report_->QuickRep3.prepared();
    }
    // The three tax and total rows: caption and value each.
    std::vector<std::string> tax_rows() const {
        // Returns six strings whatever the arrangement. Rows that are not needed come back as
        // empty strings, which lets a test check that a row was cleared as well as which rows are
        // filled.
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            out.push_back(report_->TaxRowCaptions[i]->caption);
            out.push_back(report_->TaxRowValues[i]->caption);
        }
        return out;
    }

    std::unique_ptr<TPurchaseDetailReportForm> report_;
    std::string preview_caption_;
};

TEST_F(PurchaseReportTest, ExclusiveTaxesAddToTheNetCost) {
    report_lines({ReportLine{}});
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    ASSERT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 1);
    // Eight cells, not nine: with nothing short, the short column places no text between the
    // received quantity and the cost.
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1"),
              (std::vector<std::string>{"3001", "Cola", "EA", "10", "10", "2.00", "20.00", "1.00"}));
    EXPECT_DOUBLE_EQ(report_->DepositTotal, 1.0);
    EXPECT_NEAR(report_->FreightTotal, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(report_->Tax1Total, 1.0);
    EXPECT_DOUBLE_EQ(report_->Tax2Total, 1.6);
    EXPECT_DOUBLE_EQ(report_->NetCostTotal, 20.0);
    // 20.00 cost + 1.00 deposit + 0.50 freight + 1.00 + 1.60 tax = 24.10.
    EXPECT_EQ(tax_rows(), (std::vector<std::string>{"GST", "1.00", "PST", "1.60", "Total:", "24.10"}));
    const auto totals = band_texts(*pages, "GroupFooterBand1");
    EXPECT_EQ(totals, (std::vector<std::string>{"Deposit", "1.00", "Freight", "0.50", "Discount", "0.00",
                                                "Total Units:", "10", "10", "0", "Cost:", "20.00", "GST",
                                                "1.00", "PST", "1.60", "Total:", "24.10"}));
}

TEST_F(PurchaseReportTest, CostsIncludingTaxTakeTheTaxesOutOfTheNetCost) {
    report_lines({ReportLine{}});
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("COST__TAX").SetAsBoolean(true); });
    run_report();
    // Each tax is taken out of the full 20.00 at its own rate: 20 - 20 / 1.05 = 0.95 and 20 - 20 /
    // 1.08 = 1.48. The net is then 20 - 0.95 - 1.48 = 17.57.
    EXPECT_DOUBLE_EQ(report_->Tax1Total, 0.95);
    EXPECT_DOUBLE_EQ(report_->Tax2Total, 1.48);
    EXPECT_NEAR(report_->NetCostTotal, 17.57, 1e-9);
    // The taxes go back on top of the reduced net, so the total is again 20.00 plus deposit and
    // freight, 21.50.
    EXPECT_EQ(tax_rows(), (std::vector<std::string>{"GST", "0.95", "PST", "1.48", "Total:", "21.50"}));
}

TEST_F(PurchaseReportTest, CostsIncludingTheDepositTakeItOutOfTheTaxedAmount) {
    report_lines({ReportLine{}});
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("COST__BTTL").SetAsBoolean(true); });
    run_report();
    // x = 20 - 1: tax 1 0.95, tax 2 1.52, net 19.
    EXPECT_DOUBLE_EQ(report_->Tax1Total, 0.95);
    EXPECT_DOUBLE_EQ(report_->Tax2Total, 1.52);
    EXPECT_NEAR(report_->NetCostTotal, 19, 1e-9);
}

// One arrangement of the three rows: the exemption flags on the order, the rates and minimums of
// tax code "1", and the captions and values expected from them.
struct TaxRowsCase {
    const char* name;
    bool tax1_exempt, tax2_exempt;
    orderdesk::TaxCodeRates rates;
    std::vector<std::string> rows;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const TaxRowsCase& c, std::ostream* os) { *os << c.name; }

class PurchaseReportTaxRowsTest : public PurchaseReportTest, public ::testing::WithParamInterface<TaxRowsCase> {};

// The order is the same default line in all cases, so the total differs from 21.50 just by the
// taxes that apply. A tax that comes to nothing loses its row and the rows below move up, but when
// both are nothing the first stays with 0.00. A minimum must be exceeded: a cost of 20.00 is
// untaxed at a minimum of 20 and taxed at 19.99.
TEST_P(PurchaseReportTaxRowsTest, ArrangesTheTaxAndTotalRows) {
    const TaxRowsCase& c = GetParam();
    workbench->tax_codes["1"] = c.rates;
    report_lines({ReportLine{}});
    edit_header([&](bo::TOrvantaTable& t) {
        t.FieldByName("TAX1EXEMPT").SetAsBoolean(c.tax1_exempt);
        t.FieldByName("TAX2EXEMPT").SetAsBoolean(c.tax2_exempt);
    });
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    EXPECT_EQ(tax_rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseReportTaxRowsTest,
    ::testing::Values(
        TaxRowsCase{"BothTaxes", false, false, {5, 8, 0, 0}, {"GST", "1.00", "PST", "1.60", "Total:", "24.10"}},
        TaxRowsCase{"ExemptFromTax1OnlyTax2", true, false, {5, 8, 0, 0}, {"PST", "1.60", "Total:", "23.10", "", ""}},
        TaxRowsCase{"ExemptFromTax1NoTax2", true, true, {5, 8, 0, 0}, {"GST", "0.00", "Total:", "21.50", "", ""}},
        TaxRowsCase{"Tax1Only", false, false, {5, 0, 0, 0}, {"GST", "1.00", "Total:", "22.50", "", ""}},
        TaxRowsCase{"NotAboveTheMinimums", false, false, {5, 8, 20, 20}, {"GST", "0.00", "Total:", "21.50", "", ""}},
        TaxRowsCase{"AboveTheMinimumOfTax2Only", false, false, {5, 8, 20, 19.99}, {"PST", "1.60", "Total:", "23.10", "", ""}}),
    [](const ::testing::TestParamInfo<TaxRowsCase>& info) { return std::string(info.param.name); });

// The default line is otherwise unchanged, so the total stays at 20.00 + 1.00 + 0.50 = 21.50 and
// the first tax row is kept with 0.00.
TEST_F(PurchaseReportTest, ATaxCodeMissingFromTheListGivesNoTax) {
    report_lines({ReportLine{.tax_code = "7"}});
    run_report();
    EXPECT_EQ(report_->Tax1Total, 0);
    EXPECT_EQ(report_->Tax2Total, 0);
    EXPECT_EQ(tax_rows(), (std::vector<std::string>{"GST", "0.00", "Total:", "21.50", "", ""}));
}

// The printed amount and the totals use different quantities. A row's amount is ordered x cost (5
// x 2 = 10.00 and 4 x 2 = 8.00), while its deposit follows what was received (7 x 0.10 = 0.70 and
// 1 x 0.10 = 0.10). The net cost also follows the received units: (7 + 1) x 2 = 16, not 18.
TEST_F(PurchaseReportTest, ShortColumnSkippedLinesAndTheShortTotal) {
    report_lines({ReportLine{.code = "4001", .ordered = 5, .received = 7, .tax_code = "0"},
                  ReportLine{.code = "4002", .ordered = 4, .received = 1, .tax_code = "0"},
                  ReportLine{.code = "4099", .ordered = 50, .received = 50, .linetype = 91}});
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    ASSERT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 2);
    // Over-received: no short cell; received in part: short 3.
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 0),
              (std::vector<std::string>{"4001", "Cola", "EA", "5", "7", "2.00", "10.00", "0.70"}));
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1", 1),
              (std::vector<std::string>{"4002", "Cola", "EA", "4", "1", "3", "2.00", "8.00", "0.10"}));
    EXPECT_DOUBLE_EQ(report_->OrderedTotal, 9);
    EXPECT_DOUBLE_EQ(report_->ReceivedTotal, 8);
    // The total is signed, so units received in excess offset units missing elsewhere, although
    // the over-received row itself shows no short quantity.
    EXPECT_DOUBLE_EQ(report_->ShortTotal, 1); // -2 + 3
    EXPECT_EQ(report_->QRLabelShortTotal->caption, "1");
    EXPECT_NEAR(report_->NetCostTotal, 16, 1e-9); // the skipped line adds nothing
}

// With nothing received there is no cost, deposit, freight or tax, and the discount alone leaves a
// negative total.
TEST_F(PurchaseReportTest, AnUnreceivedOrderTotalsMinusTheDiscount) {
    report_lines({ReportLine{.received = 0}, ReportLine{.code = "3002", .received = 0}});
    edit_header([](bo::TOrvantaTable& t) { set(t, "DISCOUNT", 5.0); });
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    for (int i = 0; i < 2; ++i) {
        const auto row = band_texts(*pages, "QRSubDetail1", i);
        // A deposit worked out from the 10 ordered units would print as 1.00 here.
        EXPECT_FALSE(has(row, "1.00")) << "no deposit";
    }
    EXPECT_EQ(report_->DepositTotal, 0);
    EXPECT_EQ(report_->NetCostTotal, 0);
    EXPECT_EQ(report_->QRLabelDiscountTotal->caption, "5.00");
    EXPECT_EQ(tax_rows(), (std::vector<std::string>{"GST", "0.00", "Total:", "-5.00", "", ""}));
}

TEST_F(PurchaseReportTest, ADiscountRoundingToNothingIsLeftOut) {
    report_lines({ReportLine{.tax_code = "0"}});
    edit_header([](bo::TOrvantaTable& t) { set(t, "DISCOUNT", 0.004); });
    run_report();
    // The stored amount is zero too, not just its caption, so the fraction of a cent cannot reach
    // the total.
    EXPECT_EQ(report_->Discount, 0);
    EXPECT_EQ(report_->QRLabelDiscountTotal->caption, "0.00");
}

TEST_F(PurchaseReportTest, TitleIsThePreviewCaptionAndAnOrderWithoutFlagsOrTermsHasNoMemo) {
    report_lines({ReportLine{}});
    edit_header([](bo::TOrvantaTable& t) { set(t, "PONUM", "PO-00007"); });
    setup.SysProgramName = "Orvanta Back Office";
    workbench->store_number = 3;
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    EXPECT_EQ(report_->QuickRep3.title, "Purchase Report (PO# PO-00007)");
    EXPECT_NE(preview_caption_.find("Purchase Report (PO# PO-00007)"), std::string::npos) << preview_caption_;
    const auto header = band_texts(*pages, "PageHeaderBand1");
    for (const char* text : {"Orvanta Back Office     (orderdesk)", "Store: 3", "Purchase Report (PO# PO-00007)",
                             "Orvanta Grocers", "Page 1"})
        EXPECT_TRUE(has(header, text)) << text;
    const auto title = band_texts(*pages, "TitleBand1");
    for (const char* text : {"Vendor:", "V100", "Acme Foods", "12 Mill Road", "P/O Number", "PO-00007",
                             "P/O Date", "Mar 05/2026"})
        EXPECT_TRUE(has(title, text)) << text;
    // Without memo lines the memo is switched off and the band shrinks to 104 + 4 = 108, checked
    // on the form and then on the placed band.
    EXPECT_FALSE(report_->QRMemoOrder->enabled);
    EXPECT_DOUBLE_EQ(report_->TitleBand1->height, 108);
    for (const pr::PlacedBand& band : pages->pages[0].bands)
        if (band.name == "TitleBand1") {
            EXPECT_DOUBLE_EQ(band.height, 108);
        }
    EXPECT_EQ(workbench->translated_forms, (std::vector<std::string>{"TPurchaseDetailReportForm"}));
}

TEST_F(PurchaseReportTest, CostFlagsAndTermsFillTheMemo) {
    report_lines({ReportLine{}});
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("COST__TAX").SetAsBoolean(true);
        set(t, "TERMS", "Net 30");
    });
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    // The cost flag comes before the terms, and the terms gain the prefix "Posted".
    EXPECT_EQ(report_->QRMemoOrder->lines, (std::vector<std::string>{"Cost Includes GST", "Posted Net 30"}));
    EXPECT_TRUE(report_->QRMemoOrder->enabled);
    // Two memo lines of 17 units push the rule from 104 down to 138, and the band ends 4 units
    // below it at 142.
    EXPECT_DOUBLE_EQ(report_->QRShapeTitleRule->top, 104 + 2 * 17);
    EXPECT_DOUBLE_EQ(report_->TitleBand1->height, 104 + 2 * 17 + 4);
    const auto title = band_texts(*pages, "TitleBand1");
    EXPECT_TRUE(has(title, "Cost Includes GST"));
    EXPECT_TRUE(has(title, "Posted Net 30"));
}

TEST_F(PurchaseReportTest, TheOrderColumnShowsTheConfirmedQuantitiesOnlyWhenAsked) {
    // The confirmed 12 differs from the other cells of the row, so finding "12" identifies the
    // column.
    report_lines({ReportLine{.confirmed = 12, .tax_code = "0"}});
    auto pages = run_report(true);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(has(band_texts(*pages, "ChildBand1"), "Order"));
    EXPECT_TRUE(has(band_texts(*pages, "ChildBand1"), "Conf."));
    EXPECT_EQ(band_texts(*pages, "QRSubDetail1"),
              (std::vector<std::string>{"3001", "Cola", "EA", "12", "10", "10", "2.00", "20.00", "1.00"}));

    pages = run_report(false);
    ASSERT_TRUE(pages);
    EXPECT_FALSE(has(band_texts(*pages, "ChildBand1"), "Order"));
    EXPECT_TRUE(has(band_texts(*pages, "ChildBand1"), "Conf."));
    EXPECT_FALSE(has(band_texts(*pages, "QRSubDetail1"), "12"));
}

TEST_F(PurchaseReportTest, ALongOrderRepeatsTheColumnTitlesUntilTheListEndsAndNothingFollowsTheTotals) {
    std::vector<ReportLine> lines;
    // The numbers start at 1000 to keep the codes equally long, so they sort as text in the same
    // order as they are added.
    for (int i = 0; i < 70; ++i)
        lines.push_back(ReportLine{.code = "C" + std::to_string(1000 + i), .tax_code = "0"});
    report_lines(lines);
    const auto pages = run_report();
    ASSERT_TRUE(pages);
    // The checks on repeated bands mean something only if the order runs past one page.
    ASSERT_GE(pages->pages.size(), 2u);
    int details = 0;
    for (std::size_t p = 0; p < pages->pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const pr::PageImage& page = pages->pages[p];
        EXPECT_EQ(band_count(page, "PageHeaderBand1"), 1);
        EXPECT_EQ(band_count(page, "ChildBand1"), 1);
        EXPECT_EQ(band_count(page, "TitleBand1"), p == 0 ? 1 : 0);
        details += band_count(page, "QRSubDetail1");
    }
    // Summed over the pages, this shows that no line is lost or printed twice at a page break.
    EXPECT_EQ(details, 70);
    const pr::PageImage& last = pages->pages.back();
    ASSERT_FALSE(last.bands.empty());
    EXPECT_EQ(last.bands.back().name, "GroupFooterBand1");
    EXPECT_EQ(band_count(last, "GroupFooterBand1"), 1);
    EXPECT_TRUE(has(band_texts(*pages, "PageHeaderBand1", 0, 2), "Page 2"));
    // 70 lines of 10 units, counted across the page breaks.
    EXPECT_EQ(report_->QRLabelOrderedTotal->caption, "700");
}

} // namespace
} // namespace orderdesk_test
