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

} // namespace
} // namespace orderdesk_test
