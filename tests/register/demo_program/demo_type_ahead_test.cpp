// The real register program takes what a fast clerk or a scanner types ahead: item codes typed
// in one burst while the register is still busy with the previous key, right after the
// sign-in while it is still starting, and straight after a cash tender, all ring in the order
// they were typed.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo_program_fixture.h"

namespace {

using namespace demo_program;

class DemoTypeAheadTest : public DemoProgramTest {
protected:
    // Types each code with its Return, one after another, without waiting for the register.
    void burst(const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            ASSERT_EQ(xdotool({"type", "--delay", "5", code}), 0) << code;
            ASSERT_EQ(xdotool({"key", "Return"}), 0) << code;
        }
    }
    // The item codes of the open sale mirrored in CURRENT.DAT, in order.
    std::vector<std::string> open_sale_codes() {
        const auto sale = demo_program_last_sale(store + "/term1/CURRENT.DAT");
        return sale ? sale_codes(*sale, kItems) : std::vector<std::string>{};
    }
    const std::set<std::string> kItems = {"1001", "1003", "4001"};
};

TEST_F(DemoTypeAheadTest, CodesTypedAheadWhileTheRegisterIsBusyRingInTheOrderTyped) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    start_register();

    ASSERT_TRUE(demo_program_wait([&] { return sign_in_has_keyboard(); }, 30000))
        << "the register did not reach its sign-in" << demo_program_log_tail(term);
    type("2");
    key("Return");
    type("cashier2");
    key("Return");
    // The sign-in closes and the register goes on starting: the first codes are typed at once,
    // before the entry prompt is up. The display has no window manager, so the focus the closed
    // sign-in leaves may fall to the screen; it is handed to the register's window then.
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the sign-in did not close" << demo_program_log_tail(term);
    burst({"1003", "4001"});
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes().size() == 2; }, 20000))
        << "the codes typed while the register started did not ring" << demo_program_log_tail(term);
    EXPECT_EQ(open_sale_codes(), (std::vector<std::string>{"1003", "4001"}));

    // Ten codes in one burst: from the first Return on the register is busy ringing while the
    // rest are typed.
    const std::vector<std::string> ten = {"1001", "1003", "4001", "1001", "1001",
                                          "4001", "1003", "1003", "1001", "4001"};
    burst(ten);
    std::vector<std::string> wanted = {"1003", "4001"};
    wanted.insert(wanted.end(), ten.begin(), ten.end());
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes().size() >= wanted.size(); }, 30000))
        << "only " << open_sale_codes().size() << " lines rang" << demo_program_log_tail(term);
    EXPECT_EQ(open_sale_codes(), wanted);

    // Subtotal and cash, and the next customer's codes typed straight after the tender while
    // the register prints and posts the sale.
    key("F4");
    key("F5");
    burst({"4001", "1001", "1003"});
    std::optional<DemoProgramSale> paid;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            paid = demo_program_last_sale(term + "/SALES.DAT");
            return paid.has_value();
        },
        20000))
        << "the sale was not posted" << demo_program_log_tail(term);
    EXPECT_EQ(sale_codes(*paid, kItems), wanted);
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes().size() == 3; }, 20000))
        << "the codes typed after the tender did not ring: " << open_sale_codes().size()
        << demo_program_log_tail(term);
    EXPECT_EQ(open_sale_codes(), (std::vector<std::string>{"4001", "1001", "1003"}));
}

} // namespace
