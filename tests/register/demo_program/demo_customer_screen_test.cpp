// The real register program on a fresh demo store, on a virtual X display: the cashier rings an
// item, puts the account customer C1 on the sale with Shift+F4 and reads the customer's name,
// credit limit and balance in the customer panel (as the register's diagnostic log reports
// the panel's labels once they are drawn); F2 then voids the item the cashier sees, and the
// customer stays on the sale.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/text/strings.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using namespace demo_program;

// The last "customer panel:" line of the register's log: the shown labels of the panel with
// their texts ("name=text;" each); empty when there is none.
std::string last_panel_line(const std::string& term) {
    std::istringstream in(demo_program_log_text(term));
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (line.find("customer panel:") != std::string::npos) last = line;
    return last;
}

TEST_F(DemoProgramTest, CustomerKeyShowsTheCustomerAndVoidTakesTheItemShown) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;

    type("1003");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1003"); }, 20000))
        << "1003 did not ring" << demo_program_log_tail(term);

    key("shift+F4");
    type(demostore::kAccountCustomerCode);
    key("Return");
    std::string panel;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            panel = last_panel_line(term);
            return panel.find("scr_pos_11_70=") != std::string::npos;
        },
        20000))
        << "the customer panel was not drawn" << demo_program_log_tail(term);
    EXPECT_NE(panel.find("scr_pos_10_40=JONES, MARY  (C1);"), std::string::npos) << panel;
    EXPECT_NE(panel.find("scr_pos_10_60=Limit:; scr_pos_10_70=500.00;"), std::string::npos) << panel;
    EXPECT_NE(panel.find("scr_pos_11_60=Balance:; scr_pos_11_70=25.00;"), std::string::npos) << panel;
    EXPECT_NE(panel.find(std::string("lblCustEmail=") + demostore::kAccountCustomerEmail), std::string::npos)
        << panel;

    // F2 right after the customer: the chocolate bar is voided (a reversing line), the
    // customer stays.
    key("F2");
    ASSERT_TRUE(demo_program_wait(
        [&] {
            const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
            if (!sale) return false;
            for (int n = 0; n < sale->line_count(); ++n)
                if (sale->line(n).text("code") == "1003" && sale->line(n).real("qty") < 0) return true;
            return false;
        },
        20000))
        << "F2 did not void the item shown" << demo_program_log_tail(term);
    const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
    ASSERT_TRUE(sale);
    EXPECT_EQ(platform::trim(sale->header().text("custcode")), demostore::kAccountCustomerCode);
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
