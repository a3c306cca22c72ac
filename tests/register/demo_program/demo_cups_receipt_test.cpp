// The real register program on a fresh demo store whose receipt printer (printer 2) is a CUPS
// queue, "cups:Receipt", set in Printers.dat as the back office's terminal editor writes it:
// a private CUPS scheduler's raw queue prints to a network printer the test plays. A cash
// sale rung by keys opens the printer's drawer (a job of its own) and prints its receipt
// there as one job, and the reprint key its copy as the next; nothing lands in a file of the
// queue's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_program_fixture.h"
#include "platform/fs/files.h"
#include "private_cups.h"
#include "register/core/printer_slots.h"
#include "shared/settings/printers.h"

namespace {

using namespace demo_program;

class DemoCupsReceiptTest : public DemoProgramTest {};

TEST_F(DemoCupsReceiptTest, CashSaleAndItsReprintEachPrintAsOneJobOnTheQueue) {
    if (const std::string why = testsupport::PrivateCups::unavailable_reason(); !why.empty())
        GTEST_SKIP() << why;
    if (const auto reason = start_display()) GTEST_SKIP() << *reason;
    testsupport::PrivateCups cups;
    testsupport::RawPrinterPeer printer;
    cups.add_raw_queue("Receipt", printer);

    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    {
        shared::TPRINTRS printers(term, reg::kPrintersFileName);
        ASSERT_EQ(printers.readOutputTo(1), "RECEIPT.PRN");
        printers.writeOutputTo(1, "cups:Receipt");
        ASSERT_TRUE(printers.Post());
    }
    platform::IniFile(term + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
    register_program.start(*env_path, {"-C", term, "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
                                       "CUPS_SERVER=" + cups.server(), build_paths::tillpoint_program()});
    register_program.close_stdin();
    sign_in("2", "cashier2");

    type("1004");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1004"); }, 20000))
        << "the item was not rung" << demo_program_log_tail(term);
    key("F4");
    key("F5");
    ASSERT_TRUE(
        demo_program_wait([&] { return demo_program_last_sale(term + "/SALES.DAT").has_value(); }, 20000))
        << "the cash sale was not recorded" << demo_program_log_tail(term);
    // The cash tender opens the printer's drawer first, a job of its own that the printer acts
    // on at once; the receipt follows.
    const auto receipts = printer.wait_for_jobs(2, 20000);
    ASSERT_EQ(receipts.size(), 2u) << cups.error_log_tail() << demo_program_log_tail(term);
    EXPECT_NE(receipts[0].find(std::string("\x1bp\x00\x19\xfa", 5)), std::string::npos) << receipts[0];
    EXPECT_EQ(receipts[0].find("TOTAL"), std::string::npos) << receipts[0];
    const std::string& receipt = receipts[1];
    EXPECT_NE(receipt.find("TOTAL"), std::string::npos) << receipt;
    EXPECT_NE(receipt.find("COFFEE 300G"), std::string::npos) << receipt;

    key("ctrl+F8");
    const auto jobs = printer.wait_for_jobs(3, 20000);
    ASSERT_GE(jobs.size(), 3u) << "the reprint did not reach the queue" << cups.error_log_tail()
                               << demo_program_log_tail(term);
    EXPECT_NE(jobs[2].find("COFFEE 300G"), std::string::npos) << jobs[2];
    EXPECT_EQ(jobs[2].find(std::string("\x1bp\x00", 3)), std::string::npos) << "the reprint opened the drawer";
    EXPECT_FALSE(platform::fs::file_exists(term + "/cups:Receipt"));
    EXPECT_FALSE(platform::fs::file_exists(term + "/RECEIPT.PRN") &&
                 platform::fs::read_file(term + "/RECEIPT.PRN").find("TOTAL") != std::string::npos)
        << "the receipt went to the demo's file";
}

} // namespace
