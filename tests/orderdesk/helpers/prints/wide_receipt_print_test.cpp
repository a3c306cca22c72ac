// Tests of the wide order receipt over real tables through the fake workbench: the receipt's
// titles and boxes, every line of an open order and only received lines of a printed one, the
// short mark, case costs and deposits, the one-row "Net Cost" box, the cancellation date under
// the exemption rows, and the style rows with both quantities.
#include "orderdesk/helpers/prints/wide_receipt_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"

namespace orderdesk_test {
namespace {

using orderdesk::TPurchaseOrderWideReceipt;

// Runs the receipt over a mix of plain, case, exception and style lines. Tests change the header
// or the settings first and then call run_wide, which builds a new form for each run.
class WideReceiptTest : public PrintTest {
protected:
    // The style's items: ST1-S-RD received in full, ST1-M-RD in part, ST1-L-BL not at all.
    void adjust_fixture() override {
        // The three quantities add up to 2, which matches the received quantity that receipt_lines
        // gives the style line ST1.
        const std::pair<const char*, double> received[] = {{"ST1-S-RD", 1}, {"ST1-M-RD", 1}, {"ST1-L-BL", 0}};
        for (const auto& [code, qty] : received)
            edit_row("PDETAILS", code, [q = qty](bo::TOrvantaTable& t) { set(t, "RECEIVED", q); });
    }
    // Plain lines received in full (1001), in part (1002), not at all (1003), over (1004), a
    // case line (1005), an exception row, and the style line.
    void receipt_lines() {
        replace_lines({{.code = "1001", .desc = "Apples", .ordered = 4, .received = 4, .unit_cost = 2.5},
                       {.code = "1002", .desc = "Pears", .ordered = 2, .received = 1.5, .unit_cost = 1.25},
                       {.code = "1003", .desc = "Plums", .ordered = 3, .received = 0, .unit_cost = 1},
                       {.code = "1004", .desc = "Figs", .ordered = 1, .received = 2, .unit_cost = 3},
                       {.code = "1005",
                        .desc = "Soda",
                        .ordered = 2,
                        .received = 2,
                        .unit_cost = 1,
                        .o_cost = 24,
                        .o_units = 12,
                        .bottle_dep = 0.1,
                        .in_cases = true,
                        .uom = "CS"},
                       {.code = "EXC",
                        .desc = "Exception",
                        .ordered = 5,
                        .received = 0,
                        .unit_cost = 9,
                        .linetype = 91},
                       {.code = "ST1",
                        .style = "ST1",
                        .desc = "Fleece",
                        .ordered = 6,
                        .received = 2,
                        .unit_cost = 10,
                        .linetype = 2}});
    }
    // Prepare opens the preview, so the Cancel answer is queued first. The checks then make sure
    // that the dialog did appear and that no error was shown.
    std::shared_ptr<const pr::PreparedReport> run_wide() {
        wide_ = std::make_unique<TPurchaseOrderWideReceipt>(*workbench, context);
        ui.expect_dialog([](QDialog&) { return pui::ModalResult::Cancel; });
        EXPECT_TRUE(wide_->Prepare()) << ui.transcript();
        EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
        EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
        return wide_->QuickRep2.prepared();
    }
    // Finds a detail row by its first cell, the product code, and returns an empty list if there
    // is none, which is how tests check that a line was left out. The number of rows is taken from
    // the first page, so the order has to fit on one page.
    static std::vector<std::string> wide_line(const pr::PreparedReport& pages, const std::string& code) {
        const int count = band_count(pages.pages.at(0), "QRBand2");
        for (int i = 0; i < count; ++i) {
            auto row = band_texts(pages, "QRBand2", i);
            if (!row.empty() && row.front() == code) return row;
        }
        return {};
    }
    // Status 1 is the printed order in these tests; without this call the order keeps the
    // fixture's status and counts as open.
    void set_status(int status) {
        edit_header([=](bo::TOrvantaTable& t) { t.FieldByName("STATUS").SetAsInteger(status); });
    }
    std::unique_ptr<TPurchaseOrderWideReceipt> wide_;
};

TEST_F(WideReceiptTest, AnOpenOrderPrintsEveryLineWithItsMarkAndTheNetCostBox) {
    receipt_lines();
    const auto pages = run_wide();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pages.size(), 1u);
    // code, description, UOM, Ord'd, Rec'd, Cost, Amount, mark.
    struct Expected {
        const char* code;
        std::vector<std::string> row;
    };
    // Whole rows are compared, so a row listed with seven cells also proves that it has no short
    // mark.
    const Expected rows[] = {
        {"1001", {"1001", "Apples", "EA", "4", "4", "2.50", "10.00"}},
        {"1002", {"1002", "Pears", "EA", "2", "1.5", "1.25", "1.88", "***"}},
        {"1003", {"1003", "Plums", "EA", "3", "0", "1.00", "0.00", "***"}},
        {"1004", {"1004", "Figs", "EA", "1", "2", "3.00", "6.00"}},
        // The case cost, whatever the unit cost.
        {"1005", {"1005", "Soda", "CS", "2", "2", "24.00", "48.00"}},
    };
    for (const Expected& e : rows)
        EXPECT_EQ(wide_line(*pages, e.code), e.row) << e.code;
    // The exception has 5 ordered at 9, so it would show up here as a row of its own if its type
    // were not filtered.
    EXPECT_TRUE(wide_line(*pages, "EXC").empty());
    // 10 + 1.875 + 0 + 6 + 48 + 20 (the style line, 2 received).
    EXPECT_EQ(band_texts(*pages, "QRBand3"), (std::vector<std::string>{"Net Cost", "85.88"}));

    const auto header = band_texts(*pages, "ColumnHeaderBand1");
    EXPECT_EQ(header, (std::vector<std::string>{"Product Code", "Description", "UOM", "Ord'd", "Rec'd",
                                                "Cost", "Amount"}));
    const auto title = band_texts(*pages, "TitleBand1");
    for (const char* text : {"PO Receipt", "Orvanta Grocers", "To:", "(V100)", "Acme Foods", "P.O. NUMBER",
                             "PO-0001", "TERMS", "Net 30"})
        EXPECT_TRUE(has(title, text)) << text;
    // Texts that this receipt's title has to do without.
    for (const char* text : {"Ship To:", "(#3)", "COPY", "PURCHASE ORDER"})
        EXPECT_FALSE(has(title, text)) << text;
    EXPECT_EQ(workbench->translated_forms, (std::vector<std::string>{"TPurchaseOrderWideReceipt"}));
    EXPECT_EQ(wide_->QuickRep2.page.orientation, pr::Orientation::Portrait);

    // The mark column after the frame; the received and ordered columns under their titles.
    const auto all = texts(*pages);
    // The rows compared above already prove that marks exist; this loop checks just where they
    // stand.
    for (const PrintedText& t : all)
        if (t.text == "***") {
            EXPECT_GE(t.x, 660);
        }
    const PrintedText* ordered_title = find(all, "Ord'd");
    const PrintedText* received_title = find(all, "Rec'd");
    ASSERT_NE(ordered_title, nullptr);
    ASSERT_NE(received_title, nullptr);
    // Both titles are right-aligned, so the right edge is compared, with half a unit of tolerance
    // for the measured text width. The ordered column ends at 458 and the received one at 512.
    EXPECT_NEAR(ordered_title->x + ordered_title->width, 458, 0.5);
    EXPECT_NEAR(received_title->x + received_title->width, 512, 0.5);
    // The title band ends 15 units below the second exemption row.
    for (const pr::PlacedBand& band : pages->pages[0].bands)
        if (band.name == "TitleBand1") {
            EXPECT_DOUBLE_EQ(band.height, 293);
        }
}

// The rows come sorted by item code, not in the order of the fixture's list. The printed status
// drops plain lines with nothing received, yet the item ST1-L-BL keeps its row with 0 received.
TEST_F(WideReceiptTest, TheStyleRowsShowBothQuantitiesOfEveryItem) {
    receipt_lines();
    set_status(1);
    const auto pages = run_wide();
    ASSERT_TRUE(pages);
    ASSERT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 3);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(band_texts(*pages, "QRSubDetail1", i));
    // code, size, colour, received, ordered (as drawn); also the item with nothing received.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"ST1-L-BL", "Large", "Blue", "0", "3"},
                                                           {"ST1-M-RD", "Medium", "Red", "1", "2"},
                                                           {"ST1-S-RD", "Small", "Red", "1", "1"}}));
    const auto all = texts(*pages);
    for (const PrintedText& t : all)
        if (t.text == "3" && t.font.size == 8) {
            EXPECT_NEAR(t.x + t.width, 458, 0.5);
        }
}

// Being partly received is enough to stay on the print, so 1002 keeps its row and its mark while
// 1003 goes.
TEST_F(WideReceiptTest, APrintedOrderLeavesOutLinesWithNothingReceived) {
    receipt_lines();
    set_status(1);
    const auto pages = run_wide();
    ASSERT_TRUE(pages);
    EXPECT_TRUE(wide_line(*pages, "1003").empty());
    EXPECT_EQ(wide_line(*pages, "1002"),
              (std::vector<std::string>{"1002", "Pears", "EA", "2", "1.5", "1.25", "1.88", "***"}));
    EXPECT_FALSE(wide_line(*pages, "1001").empty());
    // The same figure as for the open order, because a line with nothing received adds 0 to the
    // net cost.
    EXPECT_EQ(band_texts(*pages, "QRBand3"), (std::vector<std::string>{"Net Cost", "85.88"}));
}

// The deposit comes out before the tax is worked out: 48.00 - 2.40 = 45.60, and 45.60 - 45.60 /
// 1.05 = 2.17. The second rate of 8 is set as well but takes nothing out, so the box shows 43.43.
TEST_F(WideReceiptTest, TheNetCostTakesOutTheCaseDepositAndTheFirstTaxOfTaxInclusiveCosts) {
    workbench->tax_codes["1"] = {5, 8, 0, 0};
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("COST__BTTL").SetAsBoolean(true);
        t.FieldByName("COST__TAX").SetAsBoolean(true);
    });
    // 2 cases of 12 at 0.10 a bottle: 2.40 of deposit in 48.00; tax 1 of 45.60 inside it.
    replace_lines({{.code = "1005",
                    .desc = "Soda",
                    .ordered = 2,
                    .received = 2,
                    .unit_cost = 1,
                    .o_cost = 24,
                    .o_units = 12,
                    .bottle_dep = 0.1,
                    .in_cases = true,
                    .tax_code = "1",
                    .uom = "CS"}});
    const auto pages = run_wide();
    ASSERT_TRUE(pages);
    // 48 - RoundToCents(45.6 - 45.6 / 1.05) - 2.4 = 48 - 2.17 - 2.4.
    EXPECT_EQ(band_texts(*pages, "QRBand3"), (std::vector<std::string>{"Net Cost", "43.43"}));
    // The actual-cost setting is not consulted.
    workbench->settings.USE_ACTUAL_COST = true;
    const auto again = run_wide();
    ASSERT_TRUE(again);
    // The row still shows the full 24.00 and 48.00: deposit and tax are taken out in the net cost
    // box, not in the line.
    EXPECT_EQ(wide_line(*again, "1005"),
              (std::vector<std::string>{"1005", "Soda", "CS", "2", "2", "24.00", "48.00"}));
}

// The texts are found by their values, so the two exemption numbers and the date must not occur
// elsewhere on the page.
TEST_F(WideReceiptTest, TheCancellationDateSitsRightUnderTheSecondExemptionRow) {
    workbench->settings.TAX1EXEMPT = "GST-11";
    workbench->settings.TAX2EXEMPT = "PST-22";
    edit_header([](bo::TOrvantaTable& t) {
        t.FieldByName("TAX1EXEMPT").SetAsBoolean(true);
        t.FieldByName("TAX2EXEMPT").SetAsBoolean(true);
        t.FieldByName("CANCELDATE").SetAsDateTime(platform::encode_date(2026, 4, 30));
    });
    const auto pages = run_wide();
    ASSERT_TRUE(pages);
    const auto all = texts(*pages);
    const PrintedText* exempt1 = find(all, "GST-11");
    const PrintedText* exempt2 = find(all, "PST-22");
    const PrintedText* cancel = find(all, "Apr 30/2026");
    // find returns null for a text that was not printed, so these stop the test before the
    // positions are read.
    ASSERT_NE(exempt1, nullptr);
    ASSERT_NE(exempt2, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Rows are 17 units apart, and the date takes the very next row after the second exemption.
    EXPECT_DOUBLE_EQ(exempt2->y - exempt1->y, 17);
    EXPECT_DOUBLE_EQ(cancel->y - exempt2->y, 17);
    EXPECT_TRUE(has(band_texts(*pages, "TitleBand1"), "Cancellation Date"));
    // The band holds the date row whole.
    for (const pr::PlacedBand& band : pages->pages[0].bands)
        if (band.name == "TitleBand1") {
            // Text positions are measured from the top of the content area and band positions from
            // the top of the page, so content_top is added before comparing. The 17 is the height
            // of the date row.
            EXPECT_GE(band.top + band.height, cancel->y + pages->page.content_top() + 17);
        }
}

} // namespace
} // namespace orderdesk_test
