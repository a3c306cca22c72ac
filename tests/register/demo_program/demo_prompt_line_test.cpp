// The real register program on a fresh demo store, on a virtual X display: the exit question
// cancelled gives the sale screen back (keys and touch keys work, a sale rings), and a clerk
// signs in on the prompt line with the touch menu's numeric pad alone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "demo_layouts.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using namespace demo_program;

class DemoPromptLineTest : public DemoProgramTest {
protected:
    // A click on a key of the touch menu's numeric pad (columns 0 to 2 of rows 0 to 3: 7 8 9,
    // 4 5 6, 1 2 3, 0 <- ENTER).
    void pad(char key) {
        static const char* const kRows[] = {"789", "456", "123", "0<E"};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (kRows[row][column] != key) continue;
                const int x = demostore::kTouchMenuLeft + column * demostore::kTouchCellWidth +
                              demostore::kTouchCellWidth / 2;
                const int y = demostore::kTouchMenuTop + row * demostore::kTouchCellHeight +
                              demostore::kTouchCellHeight / 2;
                ASSERT_EQ(xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}), 0) << key;
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                return;
            }
        }
        FAIL() << "the numeric pad has no key " << key;
    }
    // How many times the log holds `text`.
    std::size_t log_count(const std::string& text) {
        const std::string log = demo_program_log_text(term);
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The open sale mirrored in CURRENT.DAT.
    std::optional<DemoProgramSale> open_sale() { return demo_program_last_sale(term + "/CURRENT.DAT"); }
};

TEST_F(DemoPromptLineTest, CancelAtTheExitQuestionGivesTheSaleScreenBack) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;

    // Escape asks the exit question; Escape in it (Cancel) stays.
    key("Escape");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 20000))
        << "no exit question" << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("Escape");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the exit question did not close";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The keyboard rings an item, a touch key another.
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring after the exit question was cancelled" << demo_program_log_tail(term);
    pad('1');
    pad('0');
    pad('0');
    pad('3');
    pad('E');
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1003"); }, 20000))
        << "the touch keys did not ring 1003" << demo_program_log_tail(term);

    // Cancelled once more by a click on its Cancel button, then the sale is paid.
    key("Escape");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 20000)) << "no exit question";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("Tab"); // from OK to Cancel
    key("space");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the exit question did not close";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("F4");
    key("F5");
    std::optional<DemoProgramSale> sale;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        20000))
        << "the sale was not paid" << demo_program_log_tail(term);
    EXPECT_TRUE(sale->has_code("1001"));
    EXPECT_TRUE(sale->has_code("1003"));
}

TEST_F(DemoPromptLineTest, AClerkSignsInWithTheTouchKeysAlone) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;
    const demostore::DemoUser& floor = demostore::demo_users().back();
    ASSERT_EQ(floor.password, "4444");

    // CLERK signs the clerk out and asks for the next one on the prompt line.
    const std::size_t asked = log_count("promp user reg user input");
    touch("CHANGE_CLERK");
    ASSERT_TRUE(demo_program_wait([&] { return log_count("promp user reg user input") > asked; }, 20000))
        << "no clerk sign-in" << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (char digit : std::to_string(floor.number))
        pad(digit);
    pad('E');
    ASSERT_TRUE(demo_program_wait([&] { return log_count("promp user reg user input magcard") > 0; }, 20000))
        << "no password asked" << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (char digit : floor.password)
        pad(digit);
    pad('E');

    // The next item is the new clerk's.
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
    const std::optional<DemoProgramSale> sale = open_sale();
    ASSERT_TRUE(sale.has_value());
    EXPECT_EQ(sale->header().integer("clerk"), floor.number);
    EXPECT_EQ(sale->header().integer("cashier"), 2);
}

} // namespace
