// Global hot keys: a function key with Ctrl, Alt or both, taken for the whole desktop under
// an id; a press of it, whichever window has the focus, hands the id to the handler.
//
// X11 mapping: a passive grab of the key on the root window (XGrabKey), made for every
// combination of Caps Lock and Num Lock as well, so that those states do not hide the key.
// A key another client has grabbed is refused (BadAccess): it is not taken and the answer is
// false. The presses are read from the input extension's raw key events (XInput 2.1 and
// later) with the Ctrl and Alt keys held at that moment, since the server's keyboard map keeps
// Ctrl+Alt+F1 ... F12 for switching terminals and hands no key press of them to any client;
// without the extension, from the grab's key presses. Presses arrive on the layer's own display
// connection: the owner watches socket() and calls dispatch_pending() when it is readable.
// Without a display nothing can be taken.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace platform::desktop {

// Modifier bits.
inline constexpr int kHotKeyControl = 1;
inline constexpr int kHotKeyAlt = 2;
inline constexpr const char* kHotKeysNotSupportedText = "Hot keys are not supported here";

class HotKeys {
public:
    virtual ~HotKeys() = default;
    virtual bool supported() const = 0;
    // Takes F1 ... F12 (`key` 1 to 12) with the modifier bits under `id`, in place of what
    // the id held before; false when the key is refused or out of range, or nothing can be
    // taken here.
    virtual bool register_key(int id, int modifiers, int key) = 0;
    // Gives the id's key back; nothing when the id holds none.
    virtual void unregister_key(int id) = 0;
    // The descriptor that becomes readable when presses wait; -1 when there is none.
    virtual int socket() const = 0;
    // Hands every waiting press of a taken key to the handler, by its id.
    virtual void dispatch_pending() = 0;

    void set_handler(std::function<void(int id)> handler) { handler_ = std::move(handler); }

protected:
    void deliver(int id) {
        if (handler_) handler_(id);
    }

private:
    std::function<void(int)> handler_;
};

// No display: nothing is taken.
class UnsupportedHotKeys final : public HotKeys {
public:
    bool supported() const override { return false; }
    bool register_key(int, int, int) override { return false; }
    void unregister_key(int) override {}
    int socket() const override { return -1; }
    void dispatch_pending() override {}
};

// The X server of DISPLAY (or `display_name`) when it opens, else the unsupported one.
std::unique_ptr<HotKeys> open_hot_keys(const std::string& display_name = {});

// Test double: the keys taken by id; `taken_elsewhere` holds (modifiers, key) pairs another
// program has; press() delivers an id that holds a key.
class RecordingHotKeys final : public HotKeys {
public:
    struct Key {
        int modifiers = 0;
        int key = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::map<int, Key> taken;
    std::set<std::pair<int, int>> taken_elsewhere;
    int registrations = 0;
    int unregistrations = 0;

    bool supported() const override { return true; }
    bool register_key(int id, int modifiers, int key) override;
    void unregister_key(int id) override;
    int socket() const override { return -1; }
    void dispatch_pending() override {}
    // A press of the key the id holds; false when it holds none.
    bool press(int id);
};

} // namespace platform::desktop
