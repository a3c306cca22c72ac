// The real register program on a fresh demo store, driven as a newcomer drives it: keys and
// touch-key clicks ring a sale with a line discount within its limit and one above it (a
// supervisor approves it), a store coupon, a refunded line and a customer looked up by code,
// tender it in cash, then print the terminal summary and a reprint. The sale in SALES.DAT,
// the receipts in RECEIPT.PRN and the summary tell the same amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo_layouts.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using namespace demo_program;

// Line kinds and discount kinds of the sale's lines.
constexpr int kCouponLineKind = 6;
constexpr int kAmountDiscount = 2;

std::string file_text(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The numbers after the colon of the first line of `text` that starts with `label` (blanks
// before the label allowed): a summary line's count and amount, or a receipt line's amount.
std::vector<double> numbers_after(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::string trimmed = platform::trim(line);
        if (trimmed.rfind(label, 0) != 0) continue;
        const std::size_t colon = trimmed.find(':', label.size());
        if (colon == std::string::npos) continue;
        std::istringstream values(trimmed.substr(colon + 1));
        std::vector<double> out;
        for (double v; values >> v;)
            out.push_back(v);
        return out;
    }
    return {};
}

std::string money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

class DemoSaleJobsTest : public DemoProgramTest {
protected:
    std::optional<DemoProgramSale> open_sale() { return demo_program_last_sale(term + "/CURRENT.DAT"); }

    // The amount of the open sale's line of item `code` (NAN when there is none).
    double open_line_amount(const std::string& code) {
        const auto sale = open_sale();
        if (!sale) return NAN;
        for (int n = 0; n < sale->line_count(); ++n)
            if (platform::trim(sale->line(n).text("code")) == code) return sale->line(n).real("amount");
        return NAN;
    }
    bool open_line_is(const std::string& code, double amount) {
        return std::fabs(open_line_amount(code) - amount) < 0.005;
    }
    bool open_sale_has_kind(int kind) {
        const auto sale = open_sale();
        if (!sale) return false;
        for (int n = 0; n < sale->line_count(); ++n)
            if ((sale->line(n).integer("type") & 0xFF) == kind) return true;
        return false;
    }
    void wait_for(const std::function<bool()>& done, const std::string& what) {
        ASSERT_TRUE(demo_program_wait(done, 20000)) << what << demo_program_log_tail(term);
    }
    // Runs `step` (a key or a click) and waits until the register has finished the function it
    // runs: a click that comes while a function still runs lands on the prompt of the moment.
    void settled(const std::function<void()>& step, const std::string& what) {
        const std::size_t from = demo_program_log_text(term).size();
        step();
        wait_for(
            [&] {
                const std::string log = demo_program_log_text(term);
                return log.size() > from && log.find("_Handle_KeyPress done", from) != std::string::npos;
            },
            what + " did not finish");
    }
};

TEST_F(DemoSaleJobsTest, SaleWithDiscountsCouponRefundAndCustomerAgreesOnEveryPrintout) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;

    // Coffee (8.49) with 1.00 off: within the line discount's limit.
    type("1004");
    key("Return");
    wait_for([&] { return open_sale_has("1004"); }, "1004 did not ring");
    type("$1.00");
    key("ctrl+F1");
    wait_for([&] { return open_line_is("1004", 7.49); }, "the line discount within the limit was not given");

    // Cheddar (6.99) with 6.00 off: above the limit of 5.00, so a supervisor signs in for it.
    ASSERT_LT(demostore::kDemoLineDiscountLimit, 6.00);
    type("3004");
    key("Return");
    wait_for([&] { return open_sale_has("3004"); }, "3004 did not ring");
    const std::string approval = "promp user reg user input";
    const std::size_t approvals = count_of(demo_program_log_text(term), approval);
    type("$6.00");
    key("ctrl+F1");
    wait_for([&] { return count_of(demo_program_log_text(term), approval) > approvals; },
             "no supervisor sign-in for the discount above the limit");
    EXPECT_TRUE(open_line_is("3004", 6.99)) << "the discount above the limit was given before the approval";
    type("1");
    key("Return");
    type("manager1");
    key("Return");
    wait_for([&] { return open_line_is("3004", 0.99); }, "the approved line discount was not given");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000));

    // A store coupon of 1.00 by its touch key; a refunded chocolate bar by the refund key.
    type("1.00");
    touch("COUPON_1");
    wait_for([&] { return open_sale_has_kind(kCouponLineKind); }, "the coupon line was not added");
    touch("REFUND");
    type("1003");
    key("Return");
    wait_for([&] { return open_line_is("1003", -1.25); }, "the refunded line was not added");

    // The account customer, looked up by code.
    key("shift+F4");
    type(demostore::kAccountCustomerCode);
    key("Return");
    wait_for(
        [&] {
            const auto sale = open_sale();
            return sale && platform::trim(sale->header().text("custcode")) == demostore::kAccountCustomerCode;
        },
        "the customer was not put on the sale");

    // Subtotal and cash for the amount due.
    settled([&] { key("F4"); }, "the subtotal");
    settled([&] { key("F5"); }, "the cash tender");
    std::optional<DemoProgramSale> sale;
    wait_for(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        "no sale record in SALES.DAT");

    // The sale as it was rung.
    double lines_total = 0.0;
    int discounted = 0, coupons = 0, refunds = 0;
    for (int n = 0; n < sale->line_count(); ++n) {
        const shared::ConstSaleFields line = sale->line(n);
        const int kind = static_cast<int>(line.integer("type") & 0xFF);
        const std::string code = platform::trim(line.text("code"));
        if (kind > 3 && kind != kCouponLineKind) continue;
        lines_total += line.real("amount");
        if (line.integer("disctype") == kAmountDiscount) ++discounted;
        if (kind == kCouponLineKind) {
            ++coupons;
            EXPECT_NEAR(line.real("amount"), -1.00, 0.005);
            EXPECT_EQ(platform::trim(line.text("desc")), "STORE COUPON");
        }
        if (code == "1003") {
            ++refunds;
            EXPECT_LT(line.real("qty"), 0.0);
        }
    }
    EXPECT_EQ(discounted, 2);
    EXPECT_EQ(coupons, 1);
    EXPECT_EQ(refunds, 1);
    // 7.49 + 0.99 - 1.00 - 1.25
    EXPECT_NEAR(lines_total, 6.23, 0.005);
    const shared::ConstSaleFields header = sale->header();
    EXPECT_EQ(platform::trim(header.text("custcode")), demostore::kAccountCustomerCode);
    const double total = header.real("total");
    EXPECT_NEAR(header.real("payamoun", 0), total, 0.005);

    // A reprint of the sale, then the terminal summary, by their touch keys (the summary ends
    // the finished sale's place on the screen, so the reprint comes first).
    const std::string receipt = file_text(term + "/RECEIPT.PRN");
    ASSERT_EQ(count_of(receipt, "STORE COUPON"), 1u) << receipt;
    settled([&] { touch("REPRINT_PRIMARY"); }, "the reprint");
    std::string printed;
    wait_for(
        [&] {
            printed = file_text(term + "/RECEIPT.PRN");
            return count_of(printed, "STORE COUPON") == 2 &&
                   count_of(printed.substr(receipt.size()), "TOTAL:") >= 1;
        },
        "the reprint was not printed");
    const std::string copy = printed.substr(receipt.size());
    settled([&] { touch("PRINT_SUMMARY"); }, "the terminal summary");
    std::string summary;
    wait_for(
        [&] {
            summary = file_text(term + "/RECEIPT.PRN").substr(printed.size());
            return summary.find("Terminal Summary Report") != std::string::npos &&
                   summary.find("Department Sales") != std::string::npos;
        },
        "the terminal summary was not printed");

    // The receipt and its copy: the coupon, both line discounts and the total of SALES.DAT.
    for (const std::string* text : {&receipt, &copy}) {
        EXPECT_EQ(count_of(*text, "STORE COUPON"), 1u) << *text;
        EXPECT_EQ(count_of(*text, "Line Discount"), 2u) << *text;
        const std::vector<double> printed_total = numbers_after(*text, "TOTAL");
        ASSERT_FALSE(printed_total.empty()) << *text;
        EXPECT_NEAR(printed_total[0], total, 0.005) << *text;
    }

    // The summary counts each discount, coupon and refund once, and takes the same total.
    const std::vector<double> clerk_discounts = numbers_after(summary, "Clerk Discounts");
    ASSERT_EQ(clerk_discounts.size(), 2u) << summary;
    EXPECT_EQ(clerk_discounts[0], 2);
    EXPECT_NEAR(clerk_discounts[1], 7.00, 0.005);
    const std::vector<double> coupon_totals = numbers_after(summary, "Coupons");
    ASSERT_EQ(coupon_totals.size(), 2u) << summary;
    EXPECT_EQ(coupon_totals[0], 1);
    EXPECT_NEAR(coupon_totals[1], 1.00, 0.005);
    const std::vector<double> refund_totals = numbers_after(summary, "Refunds ");
    ASSERT_EQ(refund_totals.size(), 2u) << summary;
    EXPECT_EQ(refund_totals[0], 1);
    EXPECT_NEAR(refund_totals[1], 1.25, 0.005);
    const std::vector<double> with_taxes = numbers_after(summary, "Sales Including Taxes");
    ASSERT_EQ(with_taxes.size(), 1u) << summary;
    EXPECT_NEAR(with_taxes[0], total, 0.005) << summary;
    const std::vector<double> cash = numbers_after(summary, "CASH");
    ASSERT_EQ(cash.size(), 2u) << summary;
    EXPECT_NEAR(cash[1], total, 0.005) << summary;
    EXPECT_NE(summary.find(money(total)), std::string::npos);

    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
