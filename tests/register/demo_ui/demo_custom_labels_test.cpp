// The custom date labels through the real register: a demo-store sale on terminal 1 with the
// program's hosts, a label queued for its item, paid in cash; the paid sale prints the label on
// the barcode printer of "FRNT Settings.ini" and empties the queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "demo_register.h"
#include "platform/ini/ini_file.h"
#include "platform/report/report.h"
#include "platform/time/datetime.h"
#include "recording_page_printer.h"
#include "register/app/main_form.h"
#include "register/core/custom_label.h"
#include "register/core/register_context.h"
#include "register/print/summary_page_report.h"
#include "register/tables/orvanta_table.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace report = platform::report;

constexpr int kDemoLabelSubtotal = 35;
constexpr int kDemoLabelTenderKeyBase = 9; // TENDER_n is 9 + n

// Keeps every page it was asked to print, with the printer selected for it.
struct demolabel_Printer : testsupport::RecordingPagePrinter {
    demolabel_Printer() : RecordingPagePrinter({"Office Laser", "Zebra GK420"}, "Office Laser") {}
};

TEST(DemoCustomLabelsTest, APaidSalePrintsItsQueuedLabelOnTheBarcodePrinterAndEmptiesTheQueue) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    const int cash = shared::TStoreTag(store + "/data", "storetag.dat").readcash_type();
    ASSERT_GT(cash, 0);
    ASSERT_EQ(demo.open_signed_in(), "");
    reg::RegisterContext& context = demo.context();
    auto printer = std::make_shared<demolabel_Printer>();
    context.PageReports = printer;
    platform::IniFile settings(reg::table_directory(context.settings(), reg::TableDirectory::Alternate) +
                               "\\FRNT Settings.ini");
    settings.WriteString("BARCODE PRINTER", "Barcode Printer Name", "Zebra GK420");
    settings.WriteString("BARCODE PRINTER", "Barcode Printer Port", "USB001");

    demo.key("1001");
    const std::string posnum = context.Transaction->header().text("posnum");
    context.CustomLabelQueue.emplace_back("1001", "07", "09", "2031", posnum);
    demo.key("", kDemoLabelSubtotal);
    demo.key("20.00", kDemoLabelTenderKeyBase + cash);

    ASSERT_EQ(printer->jobs.size(), 1u) << demo.till().ui.transcript();
    EXPECT_EQ(printer->jobs[0].printer, "Zebra GK420");
    std::vector<std::string> texts;
    for (const auto& op : printer->jobs[0].pages->pages.at(0).ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) texts.push_back(t->text);
    // The bread is not an electric item; the cash sale has no customer.
    EXPECT_EQ(texts, (std::vector<std::string>{"07", "09/2031", posnum, ""}));
    EXPECT_TRUE(context.CustomLabelQueue.empty());
    EXPECT_EQ(printer->selected, "Office Laser");
}

} // namespace
