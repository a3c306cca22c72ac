// The hot keys as passive key grabs on the X root window.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/hot_keys.h"

namespace platform::desktop {

namespace {

// The grab's error, caught by a handler of its own while the grab is made; the process's
// handler is put back afterwards.
std::mutex g_hot_key_grab_mutex;
bool g_hot_key_grab_refused = false;

int note_hot_key_grab_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) g_hot_key_grab_refused = true;
    return 0;
}

// The lock states a press may carry besides its modifiers: none, Caps Lock, Num Lock, both.
constexpr unsigned int kHotKeyLockStates[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

class X11HotKeys final : public HotKeys {
public:
    explicit X11HotKeys(Display* display) : display_(display), root_(DefaultRootWindow(display)) {}
    ~X11HotKeys() override {
        for (auto& [id, grab] : grabs_)
            ungrab(grab);
        XCloseDisplay(display_);
    }

    bool supported() const override { return true; }

    bool register_key(int id, int modifiers, int key) override {
        unregister_key(id);
        if (key < 1 || key > 12) return false;
        const KeyCode code = XKeysymToKeycode(display_, XK_F1 + static_cast<KeySym>(key - 1));
        if (code == 0) return false;
        Grab grab{code, mask_of(modifiers)};
        const std::lock_guard lock(g_hot_key_grab_mutex);
        XSync(display_, False);
        g_hot_key_grab_refused = false;
        const auto previous = XSetErrorHandler(note_hot_key_grab_error);
        for (unsigned int locks : kHotKeyLockStates)
            XGrabKey(display_, code, grab.mask | locks, root_, False, GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        const bool refused = g_hot_key_grab_refused;
        if (refused) {
            ungrab(grab);
            XSync(display_, False);
        }
        XSetErrorHandler(previous);
        if (refused) return false;
        grabs_[id] = grab;
        return true;
    }

    void unregister_key(int id) override {
        const auto found = grabs_.find(id);
        if (found == grabs_.end()) return;
        ungrab(found->second);
        grabs_.erase(found);
        XFlush(display_);
    }

    int socket() const override { return ConnectionNumber(display_); }

    void dispatch_pending() override {
        std::vector<int> pressed;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != KeyPress) continue;
            const unsigned int mask = event.xkey.state & (ControlMask | Mod1Mask);
            for (const auto& [id, grab] : grabs_)
                if (grab.code == event.xkey.keycode && grab.mask == mask) pressed.push_back(id);
        }
        for (int id : pressed)
            deliver(id);
    }

private:
    struct Grab {
        KeyCode code = 0;
        unsigned int mask = 0;
    };

    static unsigned int mask_of(int modifiers) {
        unsigned int mask = 0;
        if (modifiers & kHotKeyControl) mask |= ControlMask;
        if (modifiers & kHotKeyAlt) mask |= Mod1Mask;
        return mask;
    }

    void ungrab(const Grab& grab) {
        for (unsigned int locks : kHotKeyLockStates)
            XUngrabKey(display_, grab.code, grab.mask | locks, root_);
    }

    Display* display_;
    Window root_;
    std::map<int, Grab> grabs_;
};

} // namespace

std::unique_ptr<HotKeys> open_hot_keys(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!display) return std::make_unique<UnsupportedHotKeys>();
    return std::make_unique<X11HotKeys>(display);
}

} // namespace platform::desktop
