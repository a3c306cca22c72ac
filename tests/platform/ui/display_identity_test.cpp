// Two processes share a desktop exactly when their display tokens are equal.
#include "platform/ui/display_identity.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DisplayCase {
    const char* name;
    const char* platform;
    const char* x_display;
    const char* wayland_display;
    const char* token;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayIdentityTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayIdentityTest, NamesTheDesktop) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(platform::ui::display_identity(c.platform, c.x_display, c.wayland_display), c.token);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayIdentityTest,
    ::testing::Values(DisplayCase{"XDisplay", "xcb", ":77", "", "x11/:77"},
                      DisplayCase{"XScreenIsTheSameDesktop", "xcb", ":77.1", "", "x11/:77"},
                      DisplayCase{"XUnixHostIsLocal", "xcb", "unix:77.0", "", "x11/:77"},
                      DisplayCase{"XRemoteHostKept", "xcb", "office:10.0", "", "x11/office:10"},
                      DisplayCase{"XOtherDisplay", "xcb", ":78", "wayland-1", "x11/:78"},
                      DisplayCase{"WaylandSocket", "wayland", ":0", "wayland-1", "wayland/wayland-1"},
                      DisplayCase{"WaylandDefault", "wayland-egl", "", "", "wayland/wayland-0"},
                      DisplayCase{"OffscreenIsShared", "offscreen", ":77", "", "offscreen"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
