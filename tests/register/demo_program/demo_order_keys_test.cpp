// The order search keys of the demo layout in the real register program on a virtual X display:
// the keyboard's Ctrl+N and the touch key SPECIAL BY # open the layaway and the special-order
// search lists, Escape closes them, and the Ctrl key types nothing into the entry line (the
// next item code rings as typed).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "demo_layouts.h"
#include "demo_program_fixture.h"

namespace {

using namespace demo_program;

// The xdotool name of the demo's keyboard key of a register function ("Ctrl+N" -> "ctrl+n").
std::string xdotool_key_of(const char* function) {
    for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys()) {
        if (std::string(k.function) != function) continue;
        std::string name = k.key_name;
        const std::size_t plus = name.find('+');
        if (plus == std::string::npos) return name;
        std::string modifier = name.substr(0, plus);
        for (char& c : modifier)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string key = name.substr(plus + 1);
        if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        return modifier + "+" + key;
    }
    ADD_FAILURE() << "the demo has no key for " << function;
    return {};
}

TEST_F(DemoProgramTest, TheOrderSearchKeysOpenTheirListsAndTypeNothing) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;

    const auto list_shown = [&](const char* title) {
        return demo_program_wait([&] { return focused_window_name().find(title) != std::string::npos; }, 20000);
    };
    const auto list_closed = [&] { return demo_program_wait([&] { return focus_window(is_main_name); }, 20000); };

    key(xdotool_key_of("LAYAWAY_SEARCH_ORDER_NUM"));
    ASSERT_TRUE(list_shown("Select Layaway")) << focused_window_name() << demo_program_log_tail(term);
    key("Escape");
    ASSERT_TRUE(list_closed()) << focused_window_name();

    touch("SEARCH_ORDER_NUM");
    ASSERT_TRUE(list_shown("Select Special Order")) << focused_window_name() << demo_program_log_tail(term);
    key("Escape");
    ASSERT_TRUE(list_closed()) << focused_window_name();

    // The entry line took no letter from the keys: the bread rings.
    type("1001");
    key("Return");
    EXPECT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
}

} // namespace
