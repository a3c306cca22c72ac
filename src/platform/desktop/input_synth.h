// Synthesised keyboard and mouse input for whatever window has the focus: key down and key
// up of a key symbol, the key and shift state that type one character on the current
// keyboard layout, mouse moves and button events at absolute coordinates (0 to 65535 across
// the primary screen, as the Windows input call takes them), the Caps Lock and modifier key
// states and the primary screen's size.
//
// Key symbols are X key symbol values (keysymdef.h); the named ones below are those the
// send-keys script uses. An X11 connection with the XTest extension serves them where a
// display is; without one nothing is sent and every call answers false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::desktop {

using KeySym = std::uint32_t;

namespace keys {
inline constexpr KeySym BackSpace = 0xff08, Tab = 0xff09, Clear = 0xff0b, Return = 0xff0d, Pause = 0xff13,
                        ScrollLock = 0xff14, Escape = 0xff1b, Home = 0xff50, Left = 0xff51, Up = 0xff52,
                        Right = 0xff53, Down = 0xff54, PageUp = 0xff55, PageDown = 0xff56, End = 0xff57,
                        Print = 0xff61, Insert = 0xff63, Menu = 0xff67, NumLock = 0xff7f, F1 = 0xffbe,
                        ShiftL = 0xffe1, ShiftR = 0xffe2, ControlL = 0xffe3, ControlR = 0xffe4,
                        CapsLock = 0xffe5, AltL = 0xffe9, AltR = 0xffea, SuperL = 0xffeb, SuperR = 0xffec,
                        Delete = 0xffff, Space = 0x20;
// F1 ... F12.
constexpr KeySym function_key(int n) { return F1 + static_cast<KeySym>(n - 1); }
} // namespace keys

// How one character is typed: its key and the Windows shift state (1 Shift, 2 Ctrl, 4 Alt;
// so 6 is Ctrl+Alt and 7 Shift+Ctrl+Alt).
struct CharacterKey {
    KeySym key = 0;
    int shift_state = 0;
    friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
};

enum class MouseButton { Left, Right };

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A point in the absolute mouse range: 0 to 65535 on each axis of the primary screen.
struct AbsolutePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const AbsolutePoint&, const AbsolutePoint&) = default;
};

// Screen pixel (x, y) in the absolute mouse range: x / width x 65535 and y / height x 65535
// in floating point, rounded to the nearest integer, halves to even. A point off the screen
// gives values outside 0 to 65535, kept as computed. The screen's size must be above 0.
AbsolutePoint ToAbsolutePoint(long long x, long long y, const ScreenSize& screen);

class InputSynth {
public:
    virtual ~InputSynth() = default;
    // Whether input can be sent here at all.
    virtual bool supported() const = 0;
    virtual bool key_down(KeySym key) = 0;
    virtual bool key_up(KeySym key) = 0;
    // The key and shift state the keyboard layout types `ch` with; nullopt when it cannot.
    virtual std::optional<CharacterKey> key_for_character(char32_t ch) = 0;
    // Absolute position, 0 to 65535 on each axis of the primary screen.
    virtual bool mouse_move(int x, int y) = 0;
    virtual bool mouse_button(MouseButton button, bool down) = 0;
    // Whether Caps Lock is toggled on.
    virtual bool caps_lock_on() = 0;
    // Whether the key is held down now.
    virtual bool key_is_down(KeySym key) = 0;
    virtual ScreenSize screen_size() = 0;
};

// No display: nothing is sent.
class UnsupportedInputSynth final : public InputSynth {
public:
    bool supported() const override { return false; }
    bool key_down(KeySym) override { return false; }
    bool key_up(KeySym) override { return false; }
    std::optional<CharacterKey> key_for_character(char32_t) override { return std::nullopt; }
    bool mouse_move(int, int) override { return false; }
    bool mouse_button(MouseButton, bool) override { return false; }
    bool caps_lock_on() override { return false; }
    bool key_is_down(KeySym) override { return false; }
    ScreenSize screen_size() override { return {}; }
};

// The display named by DISPLAY (or `display_name`) through XTest when it opens and has the
// extension, else the unsupported one.
std::unique_ptr<InputSynth> open_input_synth(const std::string& display_name = {});

// Test double: every event kept in order. Its layout types every character: letters and
// digits and the unshifted US punctuation by their own key, capitals and the shifted US
// punctuation by their base key with Shift (state 1), any other character by its own key
// symbol (Latin-1 code, else 0x01000000 + code point) without shift, except those listed in
// `untypable`. Pressing Caps Lock toggles `caps`; `held` keys stay down until released
// (a test may put a key there as stuck).
class RecordingInputSynth final : public InputSynth {
public:
    struct Event {
        std::string kind; // "down", "up", "move", "left down", "left up", "right down", "right up"
        KeySym key = 0;
        int x = 0, y = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };

    std::vector<Event> events;
    ScreenSize screen{1024, 768};
    bool caps = false;
    std::set<KeySym> held;
    std::set<char32_t> untypable;
    std::function<void(const Event&)> on_event; // runs after each event is kept

    bool supported() const override { return true; }
    bool key_down(KeySym key) override;
    bool key_up(KeySym key) override;
    std::optional<CharacterKey> key_for_character(char32_t ch) override;
    bool mouse_move(int x, int y) override;
    bool mouse_button(MouseButton button, bool down) override;
    bool caps_lock_on() override { return caps; }
    bool key_is_down(KeySym key) override { return held.count(key) != 0; }
    ScreenSize screen_size() override { return screen; }

private:
    void keep(Event event);
};

// The key symbol of a character: its Latin-1 code below 0x100, else 0x01000000 + code point.
KeySym keysym_of_character(char32_t ch);

} // namespace platform::desktop
