// The real register program keeps the keys a cashier types at its start-up sign-in the moment
// the sign-in dialog has the keyboard: the user number, Return, the password and Return, typed
// without waiting for the register, sign the cashier in and the entry prompt opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "demo_program_fixture.h"

namespace {

using namespace demo_program;

class DemoSignInKeysTest : public DemoProgramTest {};

// The keys go once the dialog's own window has the keyboard: keys typed before it shows reach
// the main window while it starts, and the start-up drops them.
TEST_F(DemoSignInKeysTest, SignInKeysTypedTheMomentTheDialogHasTheKeyboardOpenTheEntryPrompt) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    struct Case {
        const char* what;
        const char* key_delay_ms;
    };
    const Case cases[] = {
        {"keys 20 ms apart", "20"},
        {"keys sent back to back", "0"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh demo store and register for each way of typing.
        store = tmp.file("ds" + std::to_string(++run));
        term = store + "/term1";
        ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
        start_register();
        ASSERT_TRUE(demo_program_wait([&] { return sign_in_has_keyboard(); }, 30000))
            << "the register did not reach its sign-in" << demo_program_log_tail(term);
        // No pause: the keys go the moment the display gives the dialog the keyboard.
        ASSERT_EQ(xdotool({"type", "--delay", c.key_delay_ms, "2"}), 0);
        ASSERT_EQ(xdotool({"key", "--delay", c.key_delay_ms, "Return"}), 0);
        ASSERT_EQ(xdotool({"type", "--delay", c.key_delay_ms, "cashier2"}), 0);
        ASSERT_EQ(xdotool({"key", "--delay", c.key_delay_ms, "Return"}), 0);
        ASSERT_TRUE(demo_program_wait(
            [&] { return demo_program_log_text(term).find("call RestoreTermKey() a") != std::string::npos; },
            20000))
            << "the entry prompt did not open: the sign-in keys were lost" << demo_program_log_tail(term);
        EXPECT_NE(demo_program_log_text(term).find("phase end begin_stuff"), std::string::npos);
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
            << "the sign-in did not close";
        register_program.kill();
        register_program.wait();
    }
}

} // namespace
