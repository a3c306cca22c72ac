// Which desktop this process shows its windows on, as a short token: two processes of one user
// share a desktop when their tokens are equal. A window search that looks only at the user's
// own desktop (a running copy's login window, say) keys its rendezvous on it.
#pragma once

#include <string>

namespace platform::ui {

// The desktop of a window-system platform and its display variables, without reading the
// process's environment: "x11/<host>:<display>" (the screen number dropped, a "unix" or empty
// host alike), "wayland/<socket>" (default "wayland-0"), and for any other platform its
// name ("offscreen"), which every process of that platform shares.
std::string display_identity(const std::string& platform_name, const std::string& x_display,
                             const std::string& wayland_display);

// The same for this process: the running application's platform (or QT_QPA_PLATFORM, then
// "xcb", before it exists) and the process's DISPLAY and WAYLAND_DISPLAY.
std::string display_identity();

} // namespace platform::ui
