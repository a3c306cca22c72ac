// The real register program on a fresh demo store: tillpoint runs in terminal 1's directory on
// a virtual X display, and a cashier signs in, rings two items (one by its alternate code) and
// tenders cash by typing on the keyboard; the sale record lands in the terminal's SALES.DAT.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "demo_program_fixture.h"

namespace {

using namespace demo_program;

TEST_F(DemoProgramTest, CashierRingsAndTendersASaleByKeyboard) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;

    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }

    const std::string term = store + "/term1";
    // The register's diagnostic log, shown when a step does not come about.
    platform::IniFile(term + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
    register_program.start(*env_path, {"-C", term, "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
                                       build_paths::tillpoint_program()});
    register_program.close_stdin();

    // The sign-in dialog over the main window: user number, Return, password, Return.
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 30000))
        << "the register did not reach its sign-in" << demo_program_log_tail(term);
    type("2");
    key("Return");
    type("cashier2");
    key("Return");
    // Keys typed before the entry prompt takes the focus would go to another widget: the first
    // entry waits until the sale-entry loop has given the prompt its keys back.
    ASSERT_TRUE(demo_program_wait(
        [&] { return demo_program_log_text(term).find("call RestoreTermKey() a") != std::string::npos; },
        20000))
        << "the entry prompt did not open" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the sign-in did not close";

    // Bread by its code, the cola by its alternate code.
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
    type("712345678904");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("4001"); }, 20000))
        << "the alternate code did not ring" << demo_program_log_tail(term);

    // Subtotal and cash for the amount due, on the demo key layout's keys.
    const auto key_name = [](const char* function) {
        for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
            if (std::string(k.function) == function) return std::string(k.key_name);
        return std::string();
    };
    ASSERT_EQ(key_name("SUBTOTAL"), "F4");
    ASSERT_EQ(key_name("TENDER_1"), "F5");
    key("F4");
    key("F5");

    std::optional<DemoProgramSale> sale;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        20000))
        << "no sale record in " << term << "/SALES.DAT" << demo_program_log_tail(term);

    const shared::ConstSaleFields header = sale->header();
    EXPECT_EQ(header.integer("terminal"), 1);
    EXPECT_EQ(header.integer("cashier"), 2);
    EXPECT_EQ(header.integer("type"), 0);
    EXPECT_TRUE(header.integer("status") == 1 || header.integer("status") == 2) << header.integer("status");
    EXPECT_TRUE(sale->has_code("1001"));
    EXPECT_TRUE(sale->has_code("4001")); // rung by 712345678904
    double bread = 0.0;
    for (int n = 0; n < sale->line_count(); ++n)
        if (sale->line(n).text("code") == "1001") bread = sale->line(n).real("amount");
    EXPECT_DOUBLE_EQ(bread, 2.49);
    const double total = header.real("total");
    EXPECT_GT(total, 2.49 + 1.00);
    // The cola carries both taxes.
    EXPECT_GT(header.real("tax1"), 0.0);
    EXPECT_GT(header.real("tax2"), 0.0);
    // Paid in cash (tender 1), exactly.
    EXPECT_NEAR(header.real("payamoun", 0), total, 0.005);
    EXPECT_NEAR(header.real("change"), 0.0, 0.005);
    // The other terminal saw nothing of it.
    EXPECT_TRUE(demo_program_records(store + "/term2/SALES.DAT").empty());

    // The program reached every routine this road calls, but the notice that this machine has
    // no desktop printer for the printer slots, which print to their files instead.
    const std::set<std::string> later = {
        "Windows printer output not available",
    };
    std::string unexpected;
    for (const std::string& line : demo_program_unavailable(term))
        if (!later.count(line)) unexpected += line + "\n";
    EXPECT_EQ(unexpected, "");
}

} // namespace
