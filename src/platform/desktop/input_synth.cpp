// The recording double and the X11 (XTest) implementation of synthesised input.
#include "platform/desktop/input_synth.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cmath>
#include <string_view>

namespace platform::desktop {

// For example, U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
KeySym keysym_of_character(char32_t ch) {
    if (ch < 0x100) return static_cast<KeySym>(ch);
    return 0x01000000u + static_cast<KeySym>(ch);
}

AbsolutePoint ToAbsolutePoint(long long x, long long y, const ScreenSize& screen) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const auto scale = [](long long v, int size) {
        // On a screen 1024 wide, pixel 512 gives exactly 32767.5, a half, which goes to the even
        // neighbour 32768.
        return static_cast<int>(std::nearbyint(static_cast<double>(v) / size * 65535.0));
    };
    return {scale(x, screen.width), scale(y, screen.height)};
}

// ---- the recording double ----

namespace {

// The shifted characters of a US layout and the key that types them with Shift.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
// Paired with kShifted by position, so both strings must keep the same length and order: '?'
// stands at index 20 there and '/' at index 20 here.
constexpr std::string_view kShiftedBase = "`1234567890-=[]\\;',./";

} // namespace

// The callback gets a reference into `events`, which holds only until the vector grows again.
void RecordingInputSynth::keep(Event event) {
    events.push_back(event);
    if (on_event) on_event(events.back());
}

bool RecordingInputSynth::key_down(KeySym key) {
    // Caps Lock flips on the press alone; key_up leaves it. Both `caps` and `held` change before
    // keep(), so on_event already sees the new state.
    if (key == keys::CapsLock) caps = !caps;
    held.insert(key);
    keep({"down", key});
    return true;
}

bool RecordingInputSynth::key_up(KeySym key) {
    held.erase(key);
    keep({"up", key});
    return true;
}

std::optional<CharacterKey> RecordingInputSynth::key_for_character(char32_t ch) {
    // Checked first, so a listed character is refused even when the rules below could type it.
    // Otherwise 'A' gives the key 'a' with state 1.
    if (untypable.count(ch) != 0) return std::nullopt;
    if (ch >= 'A' && ch <= 'Z') return CharacterKey{static_cast<KeySym>(ch - 'A' + 'a'), 1};
    if (ch < 0x80) {
        const std::size_t at = kShifted.find(static_cast<char>(ch));
        if (at != std::string_view::npos) return CharacterKey{static_cast<KeySym>(kShiftedBase[at]), 1};
    }
    return CharacterKey{keysym_of_character(ch), 0};
}

bool RecordingInputSynth::mouse_move(int x, int y) {
    keep({"move", 0, x, y});
    return true;
}

bool RecordingInputSynth::mouse_button(MouseButton button, bool down) {
    std::string kind = button == MouseButton::Left ? "left" : "right";
    kind += down ? " down" : " up";
    keep({kind});
    return true;
}

// ---- X11 through XTest ----

namespace {

// Owns the display connection and closes it when destroyed. Copying is deleted because two owners
// would close the same connection twice.
class X11InputSynth final : public InputSynth {
public:
    explicit X11InputSynth(Display* display) : display_(display) {}
    ~X11InputSynth() override { XCloseDisplay(display_); }
    X11InputSynth(const X11InputSynth&) = delete;
    X11InputSynth& operator=(const X11InputSynth&) = delete;

    bool supported() const override { return true; }

    bool key_down(KeySym key) override { return key_event(key, true); }
    bool key_up(KeySym key) override { return key_event(key, false); }

    std::optional<CharacterKey> key_for_character(char32_t ch) override {
        // ::KeySym is Xlib's own type, while the plain name means this namespace's 32-bit one,
        // hence the casts on the way out.
        const ::KeySym wanted = keysym_of_character(ch);
        const KeyCode code = XKeysymToKeycode(display_, wanted);
        if (code == 0) return std::nullopt;
        const ::KeySym base = XkbKeycodeToKeysym(display_, code, 0, 0);
        // Only the plain and the shifted level: the third level (AltGr) is no Ctrl+Alt here.
        if (base == wanted) return CharacterKey{static_cast<KeySym>(base), 0};
        if (XkbKeycodeToKeysym(display_, code, 0, 1) == wanted) return CharacterKey{static_cast<KeySym>(base), 1};
        // A letter whose key names it in the other case.
        ::KeySym lower = 0, upper = 0;
        // A character without case comes back as both lower and upper, so neither test below can
        // match it and the answer is nullopt.
        XConvertCase(wanted, &lower, &upper);
        if (wanted == upper && base == lower) return CharacterKey{static_cast<KeySym>(base), 1};
        if (wanted == lower && base == upper) return CharacterKey{static_cast<KeySym>(base), 0};
        return std::nullopt;
    }

    bool mouse_move(int x, int y) override {
        const ScreenSize size = screen_size();
        // Maps 0 to 65535 onto pixels 0 to width - 1, rounded to nearest. With width 1024, 32768
        // gives (32768 x 1023 + 32767) / 65535 = 512, and 65535 gives the last pixel, 1023.
        const int px = static_cast<int>((static_cast<long long>(x) * (size.width - 1) + 32767) / 65535);
        const int py = static_cast<int>((static_cast<long long>(y) * (size.height - 1) + 32767) / 65535);
        const bool sent = XTestFakeMotionEvent(display_, DefaultScreen(display_), px, py, CurrentTime) != 0;
        // Xlib buffers requests; XSync sends them and waits until the server has processed them,
        // so input keeps its order with what the caller does next.
        XSync(display_, False);
        return sent;
    }

    bool mouse_button(MouseButton button, bool down) override {
        // X numbers the left button 1 and the right one 3; 2 is the middle button.
        const unsigned int number = button == MouseButton::Left ? 1 : 3;
        const bool sent = XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime) != 0;
        XSync(display_, False);
        return sent;
    }

    bool caps_lock_on() override {
        XkbStateRec state{};
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
        // Tests the locked modifiers, not the effective ones, so the answer is the toggle and not
        // whether the key is being held.
        return (state.locked_mods & LockMask) != 0;
    }

    bool key_is_down(KeySym key) override {
        const KeyCode code = XKeysymToKeycode(display_, key);
        if (code == 0) return false;
        char map[32] = {};
        XQueryKeymap(display_, map);
        // The map has one bit for each key code, 256 in 32 bytes: code 38 is bit 6 of byte 4.
        return (map[code / 8] & (1 << (code % 8))) != 0;
    }

    ScreenSize screen_size() override {
        const int screen = DefaultScreen(display_);
        return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
    }

private:
    // Sends the bare key. Shift is not added here, so a caller must press it itself when
    // key_for_character answers state 1.
    bool key_event(KeySym key, bool down) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        if (code == 0) return false;
        const bool sent = XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime) != 0;
        XSync(display_, False);
        return sent;
    }

    Display* display_;
};

} // namespace

std::unique_ptr<InputSynth> open_input_synth(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!display) return std::make_unique<UnsupportedInputSynth>();
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        // No X11InputSynth owns the connection yet, so it has to be closed by hand.
        XCloseDisplay(display);
        return std::make_unique<UnsupportedInputSynth>();
    }
    return std::make_unique<X11InputSynth>(display);
}

} // namespace platform::desktop
