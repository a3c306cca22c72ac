// The receipt copy key and the screen the register starts with, on the demo store's terminal 1
// with the program's hosts: a copy prints the last finished sale as its receipt printed it
// (the same lines, the same date and time) whether the sale is still on the screen or the
// screen was cleared since (the clear-screen timer, the terminal summary, a restart); during a
// sale being rung up it prints nothing and says why; and a start shows no earlier transaction
// but a sale the register left open.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/print/receipt_print.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// Register functions pressed here; TENDER_n is 9 + n.
constexpr int kDemoCopyTenderKeyBase = 9;
constexpr int kDemoCopyParkSale = 8;
constexpr int kDemoCopyReprint = 22;
constexpr int kDemoCopyPreviousSale = 41;
constexpr int kDemoCopyPrintSummary = 64;
// The printer's cut at a receipt's end.
const std::string kDemoCopyCut = "\x1dV\x01";

const platform::TDateTime kDemoCopyDay = platform::encode_date(2026, 6, 15);

class DemoCopyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(demo.open_signed_in(), ""); }

    reg::RegisterContext& context() { return demo.context(); }
    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }
    void set_clock(int hour, int minute, int second) {
        demo.till().clock.set(kDemoCopyDay + platform::encode_time(hour, minute, second));
    }
    std::string receipt() const {
        const std::string path = demo.term(1) + "/RECEIPT.PRN";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // Bread, paid with 5.00 in cash at 09:00:07: the receipt it printed.
    std::string sell_bread() {
        set_clock(9, 0, 7);
        const std::string before = receipt();
        key("1001");
        key("5.00", kDemoCopyTenderKeyBase + demostore::kCashTender);
        return receipt().substr(before.size());
    }
    // What the copy key printed.
    std::string copy() {
        const std::string before = receipt();
        key("", kDemoCopyReprint);
        return receipt().substr(before.size());
    }
    // A receipt from its date line (the line after the header and any banner) to its cut.
    static std::string from_date_line(const std::string& printed, const std::string& date) {
        const std::size_t at = printed.find(date);
        return at == std::string::npos ? std::string() : printed.substr(at);
    }
    std::string shown_total(const std::string& label) {
        for (int line = reg::kFirstTotalsLine; line <= reg::kLastSummaryLine; ++line)
            if (demo.form().CellText(reg::SummaryLabelCell(line)) == label + ":")
                return demo.form().CellText(reg::SummaryValueCell(line));
        return {};
    }
    int shown_lines() { return context().Transaction->line_count(); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"), kDemoCopyDay + platform::encode_time(9, 0, 0)};
};

// What happened between the sale and the copy key.
struct DemoCopyAfter {
    const char* name;
    void (*step)(DemoCopyTest& test, testsupport::DemoTill& demo);
};

void PrintTo(const DemoCopyAfter& after, std::ostream* os) {
    *os << after.name;
}

const DemoCopyAfter kDemoCopyAfters[] = {
    {"NothingTheSaleIsOnTheScreen", [](DemoCopyTest&, testsupport::DemoTill&) {}},
    {"TheClearScreenTimer", [](DemoCopyTest&, testsupport::DemoTill& demo) { demo.form().TimerClr_ScrTimer(); }},
    {"TheTerminalSummary", [](DemoCopyTest&, testsupport::DemoTill& demo) { demo.key("", kDemoCopyPrintSummary); }},
    {"ARestart",
     [](DemoCopyTest&, testsupport::DemoTill& demo) {
         demo.close();
         ASSERT_EQ(demo.open_signed_in(), "");
     }},
};

class DemoCopyAfterTest : public DemoCopyTest, public ::testing::WithParamInterface<DemoCopyAfter> {};

TEST_P(DemoCopyAfterTest, TheCopyIsTheLastSalesReceiptWithItsOwnDateAndTime) {
    const std::string first = sell_bread();
    const std::string date = "Jun 15/2026  09:00:07  #";
    ASSERT_NE(first.find(date), std::string::npos) << first;
    ASSERT_NE(first.find("WHITE BREAD"), std::string::npos) << first;

    set_clock(9, 5, 0);
    GetParam().step(*this, demo);
    if (HasFatalFailure()) return;
    const std::string copied = copy();

    const std::string banner = context().LanguageTexts.TextAt(reg::receipt_text::ReprintBanner);
    ASSERT_FALSE(banner.empty());
    EXPECT_NE(copied.find(" " + banner + " "), std::string::npos) << copied;
    // Line for line the sale's receipt: its date and time, number, items, totals, tender and
    // change, to the cut.
    const std::string body = from_date_line(first, date);
    ASSERT_NE(body.find("CASH"), std::string::npos) << first;
    EXPECT_EQ(from_date_line(copied, date), body) << "first:\n" << first << "\ncopy:\n" << copied;
    EXPECT_NE(copied.find(kDemoCopyCut), std::string::npos) << "the copy is cut off as the receipt was";
    EXPECT_TRUE(demo.box_texts().empty()) << demo.till().ui.transcript();
    // The sale copied is on the screen.
    EXPECT_EQ(shown_total("Total"), "2.49");
}

INSTANTIATE_TEST_SUITE_P(Afters, DemoCopyAfterTest, ::testing::ValuesIn(kDemoCopyAfters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoCopyTest, DuringASaleTheCopyPrintsNothingAndSaysWhyThenCopiesItOnceFinished) {
    sell_bread();
    key("1002");
    ASSERT_EQ(context().Transaction->header().integer("status"), 3);
    const std::string before = receipt();

    key("", kDemoCopyReprint);

    EXPECT_EQ(receipt(), before) << "nothing printed";
    const std::vector<std::string> boxes = demo.box_texts();
    ASSERT_EQ(boxes.size(), 1u) << demo.till().ui.transcript();
    EXPECT_NE(boxes[0].find("This sale is not finished"), std::string::npos) << boxes[0];
    // The sale goes on: the rice is still being rung up, and finishes.
    EXPECT_TRUE(context().Sale.open);
    EXPECT_EQ(context().Transaction->header().integer("status"), 3);
    EXPECT_EQ(shown_total("Total"), "5.99");
    key("10.00", kDemoCopyTenderKeyBase + demostore::kCashTender);
    const std::string copied = copy();
    EXPECT_NE(copied.find("RICE 2KG"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("WHITE BREAD"), std::string::npos) << copied;
}

TEST_F(DemoCopyTest, WithNoSaleYetTheCopySaysThereIsNone) {
    const std::string before = receipt();
    key("", kDemoCopyReprint);
    EXPECT_EQ(receipt(), before);
    EXPECT_EQ(demo.box_texts(), std::vector<std::string>{"There is no finished sale to print a copy of."});
}

// The start after a sale, after a parked sale and with a sale left open.
TEST_F(DemoCopyTest, AStartAfterAFinishedSaleShowsNoSaleAndNoughtTotals) {
    sell_bread();
    ASSERT_EQ(shown_total("Total"), "2.49");
    demo.close();
    ASSERT_EQ(demo.open_signed_in(), "");
    EXPECT_FALSE(context().Sale.open);
    EXPECT_EQ(shown_lines(), 0);
    EXPECT_EQ(shown_total("Subtotal"), "0.00");
    EXPECT_EQ(shown_total("Total"), "0.00");
}

TEST_F(DemoCopyTest, AStartAfterAParkedSaleShowsNoSaleAndTheSaleIsHeldOnce) {
    key("1002");
    key("", kDemoCopyParkSale);
    demo.close();
    ASSERT_EQ(demo.open_signed_in(), "");
    EXPECT_FALSE(context().Sale.open) << "the parked sale came back open";
    EXPECT_EQ(shown_lines(), 0);
    EXPECT_EQ(shown_total("Total"), "0.00");
    EXPECT_EQ(testsupport::record_file_records(demo.term(1) + "/ONHOLD.DAT").size(), 1u);
    // Recalled, it is the rice.
    key("", kDemoCopyPreviousSale);
    EXPECT_EQ(shown_total("Total"), "5.99");
}

TEST_F(DemoCopyTest, AStartWithASaleLeftOpenShowsThatSalesFigures) {
    sell_bread();
    key("1002");
    demo.close();
    ASSERT_EQ(demo.open_signed_in(), "");
    EXPECT_TRUE(context().Sale.open);
    EXPECT_EQ(context().Transaction->header().integer("status"), 3);
    EXPECT_EQ(shown_total("Total"), "5.99");
}

} // namespace
