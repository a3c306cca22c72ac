// The desktop's windows over an Xlib connection of their own (see desktop_windows.h for the
// mapping). Every call holds the connection's mutex, so threads may share one object.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/desktop/desktop_windows.h"

namespace platform::desktop {

namespace {

constexpr long kIconicState = 3;
constexpr long kNormalState = 1;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourcePager = 2;

// Windows vanish between listing and reading: such errors only leave the window out.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

class X11DesktopWindows final : public DesktopWindows {
public:
    explicit X11DesktopWindows(Display* display) : display_(display) {
        root_ = DefaultRootWindow(display_);
        auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
        net_client_list_stacking_ = atom("_NET_CLIENT_LIST_STACKING");
        net_client_list_ = atom("_NET_CLIENT_LIST");
        net_wm_name_ = atom("_NET_WM_NAME");
        utf8_string_ = atom("UTF8_STRING");
        net_wm_pid_ = atom("_NET_WM_PID");
        wm_state_ = atom("WM_STATE");
        net_wm_state_ = atom("_NET_WM_STATE");
        net_wm_state_hidden_ = atom("_NET_WM_STATE_HIDDEN");
        net_wm_state_max_vert_ = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        net_wm_state_max_horz_ = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        net_active_window_ = atom("_NET_ACTIVE_WINDOW");
        net_supporting_wm_check_ = atom("_NET_SUPPORTING_WM_CHECK");
        wm_protocols_ = atom("WM_PROTOCOLS");
        wm_delete_window_ = atom("WM_DELETE_WINDOW");
        net_wm_ping_ = atom("_NET_WM_PING");
        message_type_ = atom(kMessageTypeName);
    }
    ~X11DesktopWindows() override { XCloseDisplay(display_); }

    bool supported() const override { return true; }

    std::vector<WindowInfo> windows() override {
        std::lock_guard lock(mutex_);
        std::vector<WindowInfo> out;
        for (Window w : top_level())
            if (auto info = read(w)) out.push_back(std::move(*info));
        return out;
    }

    std::optional<WindowInfo> window(WindowId id) override {
        std::lock_guard lock(mutex_);
        return read(static_cast<Window>(id));
    }

    std::optional<WindowId> foreground() override {
        std::lock_guard lock(mutex_);
        return foreground_locked();
    }

    bool activate(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, w, &attributes)) return false;
        if (has_window_manager()) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = net_active_window_;
            event.xclient.format = 32;
            event.xclient.data.l[0] = kSourcePager;
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
        XRaiseWindow(display_, w);
        if (attributes.map_state == IsViewable) XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        XSync(display_, False);
        return true;
    }

    bool raise(WindowId id) override {
        std::lock_guard lock(mutex_);
        XRaiseWindow(display_, static_cast<Window>(id));
        XSync(display_, False);
        return exists(static_cast<Window>(id));
    }

    bool minimise(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        if (has_window_manager()) {
            const bool sent = XIconifyWindow(display_, w, DefaultScreen(display_)) != 0;
            XSync(display_, False);
            return sent;
        }
        XUnmapWindow(display_, w);
        set_wm_state(w, kIconicState);
        XSync(display_, False);
        return true;
    }

    bool maximise(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        if (has_window_manager()) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = net_wm_state_;
            event.xclient.format = 32;
            event.xclient.data.l[0] = kNetWmStateAdd;
            event.xclient.data.l[1] = static_cast<long>(net_wm_state_max_vert_);
            event.xclient.data.l[2] = static_cast<long>(net_wm_state_max_horz_);
            event.xclient.data.l[3] = kSourcePager;
            XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            const int screen = DefaultScreen(display_);
            XMoveResizeWindow(display_, w, 0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
                              static_cast<unsigned>(DisplayHeight(display_, screen)));
            XMapRaised(display_, w);
            set_wm_state(w, kNormalState);
        }
        XSync(display_, False);
        return true;
    }

    bool restore(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        XMapRaised(display_, w);
        if (!has_window_manager()) set_wm_state(w, kNormalState);
        XSync(display_, False);
        return true;
    }

    bool hide(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        XWithdrawWindow(display_, w, DefaultScreen(display_));
        if (!has_window_manager()) XDeleteProperty(display_, w, wm_state_);
        XSync(display_, False);
        return true;
    }

    bool close(WindowId id) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        return send_protocol(w, wm_delete_window_, CurrentTime);
    }

    bool responds(WindowId id, int timeout_ms) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        if (!takes_protocol(w, net_wm_ping_)) return true;
        // The answer comes back to the root window; only this connection's mask changes.
        XSelectInput(display_, root_, SubstructureNotifyMask);
        const long stamp = static_cast<long>(++ping_stamp_);
        if (!send_protocol(w, net_wm_ping_, stamp)) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        bool answered = false;
        while (!answered) {
            while (!answered && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                answered = event.type == ClientMessage && event.xclient.window == root_ &&
                           event.xclient.message_type == wm_protocols_ &&
                           static_cast<Atom>(event.xclient.data.l[0]) == net_wm_ping_ &&
                           event.xclient.data.l[1] == stamp &&
                           static_cast<Window>(event.xclient.data.l[2]) == w;
            }
            if (answered) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
        }
        XSelectInput(display_, root_, NoEventMask);
        XSync(display_, True);
        return answered;
    }

    bool post_message(WindowId id, int number, long wparam, long lparam) override {
        std::lock_guard lock(mutex_);
        const Window w = static_cast<Window>(id);
        if (!exists(w)) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = message_type_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = number;
        event.xclient.data.l[1] = wparam;
        event.xclient.data.l[2] = lparam;
        const bool sent = XSendEvent(display_, w, False, NoEventMask, &event) != 0;
        XFlush(display_);
        return sent;
    }

private:
    // The values of a property of 32-bit items (longs in Xlib's form).
    std::vector<unsigned long> long_property(Window w, Atom property, Atom type) {
        std::vector<unsigned long> out;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, property, 0, 65536, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            out.assign(items, items + count);
        }
        if (data) XFree(data);
        return out;
    }

    std::string text_property(Window w, Atom property, Atom type) {
        std::string out;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, property, 0, 1024, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 8)
            out.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        return out;
    }

    bool has_window_manager() { return !long_property(root_, net_supporting_wm_check_, XA_WINDOW).empty(); }

    bool exists(Window w) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, w, &attributes) != 0;
    }

    std::vector<Window> top_level() {
        std::vector<Window> out;
        std::vector<unsigned long> list = long_property(root_, net_client_list_stacking_, XA_WINDOW);
        if (list.empty()) list = long_property(root_, net_client_list_, XA_WINDOW);
        if (!list.empty()) {
            // Both lists run from the bottom up.
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                out.push_back(static_cast<Window>(*it));
            return out;
        }
        Window root_return = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, root_, &root_return, &parent, &children, &count)) return out;
        for (unsigned int i = count; i-- > 0;) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
            if (attributes.c_class == InputOnly || attributes.override_redirect) continue;
            out.push_back(children[i]);
        }
        if (children) XFree(children);
        return out;
    }

    std::optional<WindowInfo> read(Window w) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, w, &attributes)) return std::nullopt;
        WindowInfo info;
        info.id = w;
        info.title = text_property(w, net_wm_name_, utf8_string_);
        if (info.title.empty()) info.title = text_property(w, XA_WM_NAME, AnyPropertyType);
        XClassHint hint{};
        if (XGetClassHint(display_, w, &hint)) {
            if (hint.res_class) info.class_name = hint.res_class;
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        const std::vector<unsigned long> pid = long_property(w, net_wm_pid_, XA_CARDINAL);
        if (!pid.empty()) info.pid = static_cast<std::int64_t>(pid.front());
        info.visible = attributes.map_state == IsViewable;
        const std::vector<unsigned long> state = long_property(w, wm_state_, wm_state_);
        bool hidden = !state.empty() && static_cast<long>(state.front()) == kIconicState;
        for (unsigned long atom : long_property(w, net_wm_state_, XA_ATOM))
            if (static_cast<Atom>(atom) == net_wm_state_hidden_) hidden = true;
        info.minimised = hidden;
        return info;
    }

    // The child of the root that holds `w`.
    Window top_of(Window w) {
        while (w != 0 && w != root_) {
            Window root_return = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display_, w, &root_return, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root_) return w;
            w = parent;
        }
        return 0;
    }

    std::optional<WindowId> foreground_locked() {
        if (has_window_manager()) {
            const std::vector<unsigned long> active = long_property(root_, net_active_window_, XA_WINDOW);
            if (!active.empty() && active.front() != 0) return static_cast<WindowId>(active.front());
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus == None || focus == PointerRoot) return std::nullopt;
        const Window top = top_of(focus);
        if (top == 0) return std::nullopt;
        return static_cast<WindowId>(top);
    }

    void set_wm_state(Window w, long state) {
        const long data[2] = {state, static_cast<long>(None)};
        XChangeProperty(display_, w, wm_state_, wm_state_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data), 2);
    }

    bool takes_protocol(Window w, Atom protocol) {
        Atom* protocols = nullptr;
        int count = 0;
        bool found = false;
        if (XGetWMProtocols(display_, w, &protocols, &count)) {
            for (int i = 0; i < count; ++i)
                if (protocols[i] == protocol) found = true;
            XFree(protocols);
        }
        return found;
    }

    bool send_protocol(Window w, Atom protocol, long stamp) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = wm_protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(protocol);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(w);
        const bool sent = XSendEvent(display_, w, False, NoEventMask, &event) != 0;
        XFlush(display_);
        return sent;
    }

    std::mutex mutex_;
    Display* display_;
    Window root_ = 0;
    unsigned long ping_stamp_ = 0;
    Atom net_client_list_stacking_, net_client_list_, net_wm_name_, utf8_string_, net_wm_pid_, wm_state_,
        net_wm_state_, net_wm_state_hidden_, net_wm_state_max_vert_, net_wm_state_max_horz_,
        net_active_window_, net_supporting_wm_check_, wm_protocols_, wm_delete_window_, net_wm_ping_,
        message_type_;
};

} // namespace

std::unique_ptr<DesktopWindows> open_desktop_windows(const std::string& display_name) {
    const char* name = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
    if (!name || !*name) return std::make_unique<UnsupportedDesktopWindows>();
    static std::once_flag handler;
    std::call_once(handler, [] { XSetErrorHandler(ignore_errors); });
    Display* display = XOpenDisplay(name);
    if (!display) return std::make_unique<UnsupportedDesktopWindows>();
    return std::make_unique<X11DesktopWindows>(display);
}

} // namespace platform::desktop
