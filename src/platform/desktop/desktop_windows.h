// The desktop's top-level windows as the scheduler sees them: listed in stacking order (the
// topmost first), found by title, brought to the front, minimised, maximised, hidden, asked
// to close, asked whether they still answer, and sent numbered messages. An X11 connection
// serves them where a display is; without one every search finds nothing and every action
// answers false.
//
// X11 mapping:
//   top-level windows  the window manager's client list (_NET_CLIENT_LIST_STACKING, else
//                      _NET_CLIENT_LIST); without a window manager the root's children
//                      (input-only and override-redirect windows left out)
//   title              _NET_WM_NAME (UTF-8), else WM_NAME
//   class              the class part of WM_CLASS
//   process id         _NET_WM_PID (0 when the window does not name one)
//   visible            mapped and viewable; minimised: WM_STATE iconic or _NET_WM_STATE_HIDDEN
//   foreground         _NET_ACTIVE_WINDOW of a window manager, else the top-level window
//                      holding the input focus
//   close              the WM_DELETE_WINDOW request of WM_PROTOCOLS
//   responds           the _NET_WM_PING request answered within the time-out (a window that
//                      does not take pings cannot be asked and counts as answering)
//   numbered message   a 32-bit client message of type _TASKWARDEN_MESSAGE sent to the
//                      window: data[0] the number (2025 bring forward, 2026 reload the list
//                      for the event editor), data[1] and data[2] the two parameters
// Without a window manager the iconic and normal states are kept by this layer itself: a
// minimised window is unmapped and its WM_STATE set to iconic, a restored one mapped again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

using WindowId = std::uint64_t;

inline constexpr const char* kMessageTypeName = "_TASKWARDEN_MESSAGE";
inline constexpr int kDefaultRespondTimeoutMs = 1000;

struct WindowInfo {
    WindowId id = 0;
    std::string title;
    std::string class_name;
    std::int64_t pid = 0;
    bool visible = false;
    bool minimised = false;
};

// Letters a to z in upper case; every other byte as it is.
std::string upper_ascii(std::string_view text);

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // Whether windows can be seen here at all.
    virtual bool supported() const = 0;
    // The top-level windows, topmost first; windows that vanish while being read are left out.
    virtual std::vector<WindowInfo> windows() = 0;
    // One window read again; nullopt when it is gone.
    virtual std::optional<WindowInfo> window(WindowId id) = 0;
    // The foreground (active) window; nullopt when none.
    virtual std::optional<WindowId> foreground() = 0;

    // Asks for the window to be active: raised, focused and asked of the window manager.
    // Answers whether the request went out.
    virtual bool activate(WindowId id) = 0;
    // Raises the window to the top of the stacking order only.
    virtual bool raise(WindowId id) = 0;
    virtual bool minimise(WindowId id) = 0;
    virtual bool maximise(WindowId id) = 0;
    // Back from minimised (or hidden) to normal.
    virtual bool restore(WindowId id) = 0;
    virtual bool hide(WindowId id) = 0;
    // The close request (WM_CLOSE); does not wait.
    virtual bool close(WindowId id) = 0;
    // Whether the window's program answers within timeout_ms.
    virtual bool responds(WindowId id, int timeout_ms = kDefaultRespondTimeoutMs) = 0;
    // Posts the numbered message; does not wait.
    virtual bool post_message(WindowId id, int number, long wparam = 0, long lparam = 0) = 0;

    // The first window, topmost first, whose title equals `title` without regard to case
    // (letters a to z).
    std::optional<WindowInfo> find_exact(std::string_view title);
};

// No display: nothing is found and nothing can be done.
class UnsupportedDesktopWindows final : public DesktopWindows {
public:
    bool supported() const override { return false; }
    std::vector<WindowInfo> windows() override { return {}; }
    std::optional<WindowInfo> window(WindowId) override { return std::nullopt; }
    std::optional<WindowId> foreground() override { return std::nullopt; }
    bool activate(WindowId) override { return false; }
    bool raise(WindowId) override { return false; }
    bool minimise(WindowId) override { return false; }
    bool maximise(WindowId) override { return false; }
    bool restore(WindowId) override { return false; }
    bool hide(WindowId) override { return false; }
    bool close(WindowId) override { return false; }
    bool responds(WindowId, int) override { return false; }
    bool post_message(WindowId, int, long, long) override { return false; }
};

// The desktop of the display named by DISPLAY (or `display_name`): X11 when it opens, else
// the unsupported one.
std::unique_ptr<DesktopWindows> open_desktop_windows(const std::string& display_name = {});

// Test double: a window list the test sets, every action recorded and applied to the list
// (activate makes the window the foreground, minimise/restore/hide/maximise change its
// flags, close removes it unless keep_on_close).
class RecordingDesktopWindows final : public DesktopWindows {
public:
    struct Action {
        std::string kind; // "activate", "raise", "minimise", "maximise", "restore", "hide",
                          // "close", "responds", "message"
        WindowId id = 0;
        int number = 0;
        friend bool operator==(const Action&, const Action&) = default;
    };

    std::vector<WindowInfo> list;
    std::optional<WindowId> active;
    bool keep_on_close = false;
    bool answers = true;           // what responds() answers
    std::function<void()> on_list; // runs inside every windows() call (nested searches)
    std::vector<Action> actions;

    bool supported() const override { return true; }
    std::vector<WindowInfo> windows() override;
    std::optional<WindowInfo> window(WindowId id) override;
    std::optional<WindowId> foreground() override { return active; }
    bool activate(WindowId id) override;
    bool raise(WindowId id) override;
    bool minimise(WindowId id) override;
    bool maximise(WindowId id) override;
    bool restore(WindowId id) override;
    bool hide(WindowId id) override;
    bool close(WindowId id) override;
    bool responds(WindowId id, int timeout_ms) override;
    bool post_message(WindowId id, int number, long wparam = 0, long lparam = 0) override;

    std::vector<Action> actions_of(std::string_view kind) const;

private:
    WindowInfo* find(WindowId id);
};

} // namespace platform::desktop
