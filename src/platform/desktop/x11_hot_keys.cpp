// The hot keys as passive key grabs on the X root window.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
    explicit X11HotKeys(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        select_raw_keys();
        read_modifier_keys();
    }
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
        // Wait for the server: once this returns, another program can take the key.
        XSync(display_, False);
    }

    int socket() const override { return ConnectionNumber(display_); }

    void dispatch_pending() override {
        std::vector<int> pressed;
        const auto press = [&](unsigned int code, unsigned int mask) {
            for (const auto& [id, grab] : grabs_)
                if (grab.code == code && grab.mask == mask) pressed.push_back(id);
        };
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                read_modifier_keys();
            } else if (event.type == KeyPress && xi_opcode_ < 0) {
                press(event.xkey.keycode, event.xkey.state & (ControlMask | Mod1Mask));
            } else if (event.type == KeyPress || event.type == KeyRelease) {
                // While a grab of ours is active the keys' events come here and not as raw
                // events: they keep the held keys right.
                if (event.type == KeyPress)
                    down_.insert(event.xkey.keycode);
                else
                    down_.erase(event.xkey.keycode);
            } else if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_ &&
                       XGetEventData(display_, &event.xcookie)) {
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                const auto code = static_cast<unsigned int>(raw->detail);
                if (raw->evtype == XI_RawKeyPress) {
                    press(code, held_mask());
                    down_.insert(code);
                } else if (raw->evtype == XI_RawKeyRelease) {
                    down_.erase(code);
                }
                XFreeEventData(display_, &event.xcookie);
            }
        }
        forget_released_keys();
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

    // The keyboard's own key events, before the server's keyboard map acts on them: the server
    // keeps Ctrl+Alt+F1 ... F12 for switching terminals and delivers no key press of them to
    // anybody, not even to the grab. Where the input extension offers them (2.1 and later),
    // presses are read from them, the grab only holding the key; otherwise from the grab.
    void select_raw_keys() {
        int opcode = 0, event = 0, error = 0;
        if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) return;
        int major = 2, minor = 2;
        if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
        if (XISelectEvents(display_, root_, &mask, 1) != Success) return;
        xi_opcode_ = opcode;
    }

    // The keys that hold Control and Alt (Mod1) on the current keyboard map.
    void read_modifier_keys() {
        control_keys_.clear();
        alt_keys_.clear();
        XModifierKeymap* map = XGetModifierMapping(display_);
        if (!map) return;
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (const KeyCode c = map->modifiermap[ControlMapIndex * map->max_keypermod + i])
                control_keys_.insert(c);
            if (const KeyCode c = map->modifiermap[Mod1MapIndex * map->max_keypermod + i])
                alt_keys_.insert(c);
        }
        XFreeModifiermap(map);
    }

    // A release that went to another client's grab never comes here: once every event is read,
    // the keys the server no longer holds down are let go. The server's answer follows every
    // event sent before it, so the check counts only when no event came in meanwhile.
    void forget_released_keys() {
        if (xi_opcode_ < 0 || down_.empty()) return;
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        if (XPending(display_) > 0) return;
        for (auto it = down_.begin(); it != down_.end();) {
            const unsigned int code = *it;
            const bool held = code < 256 && (keys[code / 8] & (1 << (code % 8))) != 0;
            it = held ? std::next(it) : down_.erase(it);
        }
    }

    unsigned int held_mask() const {
        unsigned int mask = 0;
        for (unsigned int code : down_) {
            if (control_keys_.count(code)) mask |= ControlMask;
            if (alt_keys_.count(code)) mask |= Mod1Mask;
        }
        return mask;
    }

    void ungrab(const Grab& grab) {
        for (unsigned int locks : kHotKeyLockStates)
            XUngrabKey(display_, grab.code, grab.mask | locks, root_);
    }

    Display* display_;
    Window root_;
    std::map<int, Grab> grabs_;
    int xi_opcode_ = -1; // the input extension's, when its raw key events are read
    std::set<unsigned int> down_;
    std::set<unsigned int> control_keys_, alt_keys_;
};

} // namespace

std::unique_ptr<HotKeys> open_hot_keys(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!display) return std::make_unique<UnsupportedHotKeys>();
    return std::make_unique<X11HotKeys>(display);
}

} // namespace platform::desktop
