// The desktop token (see display_identity.h).
#include "platform/ui/display_identity.h"

#include <QGuiApplication>

#include <cstdlib>

namespace platform::ui {

namespace {

std::string env(const char* name) {
    // getenv answers null for an unset variable, from which a std::string must not be built. Unset
    // and empty therefore look the same to the callers.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "host:display.screen" -> "host:display", with the local host's spellings made one.
std::string x_display_name(const std::string& text) {
    // The last colon separates host from display, so colons inside the host survive. The dot is
    // searched only after it: "a.b:0.1" becomes "a.b:0", and "unix:0.0" becomes ":0".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return text;
    std::string host = text.substr(0, colon);
    std::string display = text.substr(colon + 1);
    const auto dot = display.find('.');
    if (dot != std::string::npos) display.erase(dot);
    if (host == "unix") host.clear();
    return host + ":" + display;
}

} // namespace

std::string display_identity(const std::string& platform_name, const std::string& x_display,
                             const std::string& wayland_display) {
    if (platform_name == "xcb") return "x11/" + x_display_name(x_display);
    // A prefix test, so variants such as "wayland-egl" get the same token as "wayland".
    if (platform_name.rfind("wayland", 0) == 0)
        return "wayland/" + (wayland_display.empty() ? std::string("wayland-0") : wayland_display);
    return platform_name;
}

std::string display_identity() {
    std::string platform;
    if (QGuiApplication::instance()) platform = QGuiApplication::platformName().toStdString();
    if (platform.empty()) {
        platform = env("QT_QPA_PLATFORM");
        // QT_QPA_PLATFORM may carry options after a colon; only the name before it counts. If
        // nothing remains, "xcb" is assumed.
        const auto colon = platform.find(':');
        if (colon != std::string::npos) platform.erase(colon);
        if (platform.empty()) platform = "xcb";
    }
    return display_identity(platform, env("DISPLAY"), env("WAYLAND_DISPLAY"));
}

} // namespace platform::ui
