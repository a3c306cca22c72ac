// The send-keys script: a one-line notation typed into whatever window has the focus. Plain
// characters are typed; "#", "%", "+" and "^" hold Win, Alt, Shift and Ctrl for the next
// key; "~" is Enter; the character U+00AC is Ctrl+Alt+Del; braces hold named keys, waits,
// character codes, mouse clicks, environment values, date and time texts and the Caps Lock
// switches. The first "{DELAY n}" sets the wait after every key for this script only (each
// script starts without one).
//
// Character codes: "{CODE n}" types the character an Alt code gives on Windows (digits with
// a leading 0 a Windows-1252 code, without one a code page 437 code); "{ASCII n}" the
// Windows-1252 character n. Dates and times use the user's formats remembered at start;
// picture arguments are Windows date and time pictures.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/event_pump.h"

namespace platform {
class Clock;
}
namespace platform::desktop {
class InputSynth;
}

namespace scheduler {

class ESendKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A syntax error of the script.
class EInvalidToken : public ESendKeyError {
public:
    using ESendKeyError::ESendKeyError;
};

inline constexpr int kSendKeysSent = 0;
inline constexpr int kSendKeysSyntaxError = 1;
inline constexpr int kSendKeysFailed = 2;
inline constexpr std::size_t kMaxBraceToken = 30;
inline constexpr std::size_t kMaxEnvValue = 255;
inline constexpr std::size_t kMaxDateText = 255;
inline constexpr int kModifierWaitMs = 5000;
inline constexpr const char* kInputNotAvailableText = "Keyboard and mouse input is not available here";

// The user's short date and time formats (Qt pictures, as remembered at start).
struct SendKeyFormats {
    std::string short_date = "dd/MM/yyyy";
    std::string short_time = "HH:mm";
};

struct SendKeyContext {
    SendKeyContext(platform::desktop::InputSynth& input_in, platform::Clock& clock_in,
                   platform::ui::EventPump pump_in = {})
        : input(input_in), clock(clock_in), pump(std::move(pump_in)) {}

    platform::desktop::InputSynth& input;
    platform::Clock& clock;
    platform::ui::EventPump pump;
    bool turn_off_caps = true; // the preference TurnOffCaps
    SendKeyFormats formats;
    // An environment variable's value; nullopt when it is not set (empty: the process's own).
    std::function<std::optional<std::string>(const std::string&)> environment;
};

// Sends the script: 0 sent (or nothing to send, or a send already running in this process),
// 1 a syntax error (the keys before it were sent), 2 any other failure. `error` receives the
// failure's message (empty on 0).
int SendKeyScript(SendKeyContext& context, std::string_view script, std::string* error = nullptr);

// A Windows date or time picture ("yyyy-MM-dd", "h:mm tt") as the Qt picture of the same
// meaning.
std::string QtPictureOfWindows(std::string_view picture);

} // namespace scheduler
