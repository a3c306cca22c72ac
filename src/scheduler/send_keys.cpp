// The send-keys script: parsing the notation and sending it through the input layer.
#include "scheduler/send_keys.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <exception>

#include "platform/desktop/input_synth.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/event_pump.h"
#include "scheduler/run_programs.h"

namespace scheduler {

namespace desktop = platform::desktop;
namespace keys = platform::desktop::keys;

namespace {

// One sender per process: a script started while another is being sent (from an event
// handled during a wait) is not sent.
std::atomic<bool> g_sending{false};

struct KeyName {
    const char* name;
    desktop::KeySym key;
};

// Names compared without regard to case; the first match wins.
const std::array<KeyName, 49> kKeyNames = {{
    {"BACKSPACE", keys::BackSpace}, {"BKSP", keys::BackSpace}, {"BS", keys::BackSpace},
    {"CAPS", keys::CapsLock}, {"CAPSLOCK", keys::CapsLock}, {"CLEAR", keys::Clear},
    {"DEL", keys::Delete}, {"DELETE", keys::Delete}, {"DOWN", keys::Down},
    {"END", keys::End}, {"ENTER", keys::Return}, {"ESC", keys::Escape},
    {"ESCAPE", keys::Escape}, {"HOME", keys::Home}, {"INS", keys::Insert},
    {"INSERT", keys::Insert}, {"LEFT", keys::Left}, {"NUM", keys::NumLock},
    {"NUMLOCK", keys::NumLock}, {"PAGEDOWN", keys::PageDown}, {"PGDN", keys::PageDown},
    {"PAGEUP", keys::PageUp}, {"PGUP", keys::PageUp}, {"RIGHT", keys::Right},
    {"SCROLL", keys::ScrollLock}, {"SCROLLLOCK", keys::ScrollLock}, {"PRINTSCREEN", keys::Print},
    {"PRTSC", keys::Print}, {"TAB", keys::Tab}, {"SPACE", keys::Space},
    {"UP", keys::Up}, {"DOWN", keys::Down}, {"F1", keys::function_key(1)},
    {"F2", keys::function_key(2)}, {"F3", keys::function_key(3)}, {"F4", keys::function_key(4)},
    {"F5", keys::function_key(5)}, {"F6", keys::function_key(6)}, {"F7", keys::function_key(7)},
    {"F8", keys::function_key(8)}, {"F9", keys::function_key(9)}, {"F10", keys::function_key(10)},
    {"F11", keys::function_key(11)}, {"F12", keys::function_key(12)}, {"WIN", keys::SuperL},
    {"ALT", keys::AltL}, {"CTRL", keys::ControlL}, {"APP", keys::Menu},
    {"SHIFT", keys::ShiftL},
}};

// The upper half of code page 437, the OEM code page of the Alt codes without a leading 0.
constexpr const char* kCp437High =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

char32_t cp437_code_point(int byte) {
    if (byte < 0x80) return static_cast<char32_t>(byte);
    const std::string_view table(kCp437High);
    std::size_t pos = 0;
    char32_t cp = 0;
    for (int at = 0x80; pos < table.size(); ++at) {
        const std::size_t len = platform::decode_utf8(table, pos, cp);
        if (len == 0) return 0;
        if (at == byte) return cp;
        pos += len;
    }
    return 0;
}

std::u32string decode_script(std::string_view text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t len = platform::decode_utf8(text, pos, cp);
        if (len == 0) {
            // A byte that is not UTF-8: the Windows-1252 character an older event file meant.
            out.push_back(platform::cp1252_code_point(static_cast<unsigned char>(text[pos])));
            ++pos;
        } else {
            out.push_back(cp);
            pos += len;
        }
    }
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text)
        platform::append_utf8(out, cp);
    return out;
}

char32_t upper_ascii(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

std::u32string upper(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out)
        c = upper_ascii(c);
    return out;
}

bool starts_with(std::u32string_view upper_token, std::string_view keyword) {
    if (upper_token.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (upper_token[i] != static_cast<unsigned char>(keyword[i])) return false;
    return true;
}

bool equals(std::u32string_view upper_token, std::string_view name) {
    return upper_token.size() == name.size() && starts_with(upper_token, name);
}

// A whole number after optional leading blanks (and one sign); nullopt for anything else.
std::optional<long long> parse_number(std::u32string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        if (value < 1000000000LL) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The value of a keyword: the text after it with one leading "=" dropped. Nothing at all
// fails with the syntax message, a lone "=" with the value message.
std::u32string keyword_value(std::u32string_view token, std::size_t keyword_length, const char* syntax_message,
                             const char* value_message) {
    std::u32string_view rest = token.substr(keyword_length);
    if (rest.empty()) throw EInvalidToken(syntax_message);
    if (rest == U"=") throw EInvalidToken(value_message);
    if (rest.front() == '=') rest.remove_prefix(1);
    return std::u32string(rest);
}

int clamp_ms(long long value) {
    if (value <= 0) return 0;
    return value > 86400000LL ? 86400000 : static_cast<int>(value);
}

std::string two_digits(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

class Sender {
public:
    explicit Sender(SendKeyContext& context) : c_(context) {}

    void run(std::u32string script) {
        caps_to_restore_ = false;
        if (c_.turn_off_caps) {
            caps_on_ = c_.input.caps_lock_on();
            if (caps_on_) {
                caps_to_restore_ = true;
                caps_on_ = false;
                tap(keys::CapsLock);
            }
        }
        try {
            send(std::move(script));
        } catch (...) {
            restore_caps();
            throw;
        }
        restore_caps();
    }

private:
    void restore_caps() {
        if (caps_to_restore_ && !caps_on_) {
            caps_on_ = true;
            tap(keys::CapsLock);
        }
    }

    void send(std::u32string script) {
        alt_ = ctrl_ = shift_ = win_ = false;
        wait_for_modifiers_up();
        take_delay(script);
        const std::size_t n = script.size();
        std::size_t i = 0;
        while (i < n) {
            const char32_t ch = script[i];
            switch (ch) {
            case '#':
                win_ = true;
                ++i;
                break;
            case '%':
                alt_ = true;
                ++i;
                break;
            case '+':
                shift_ = true;
                ++i;
                break;
            case '^':
                ctrl_ = true;
                ++i;
                break;
            case '~':
                press(keys::Return);
                ++i;
                break;
            case 0xAC:
                ctrl_alt_delete();
                ++i;
                break;
            case '{':
                i = brace(script, i + 1);
                break;
            default:
                type(ch);
                ++i;
                break;
            }
        }
    }

    void wait_for_modifiers_up() {
        static constexpr desktop::KeySym kModifiers[] = {keys::SuperL,   keys::SuperR, keys::ControlL,
                                                         keys::ControlR, keys::AltL,   keys::AltR,
                                                         keys::ShiftL,   keys::ShiftR};
        auto all_up = [&] {
            for (desktop::KeySym key : kModifiers)
                if (c_.input.key_is_down(key)) return false;
            return true;
        };
        if (all_up()) return;
        // A key stuck down must not hold the engine: after the deadline the script goes anyway.
        platform::ui::wait_until(c_.clock, kModifierWaitMs, all_up, kPumpStepMs, c_.pump);
    }

    // The first "{DELAY n}" leaves the script and sets the key delay.
    void take_delay(std::u32string& script) {
        const std::u32string up = upper(script);
        const std::size_t at = up.find(U"{DELAY");
        if (at == std::u32string::npos) return;
        const std::size_t close = up.find(U'}', at);
        if (close == std::u32string::npos) throw EInvalidToken("Incorrect delay syntax");
        const std::u32string token = script.substr(at + 1, close - at - 1);
        const std::u32string value = keyword_value(token, 5, "Incorrect delay syntax", "Invalid value for Delay");
        delay_ms_ = clamp_ms(parse_number(value).value_or(0));
        script.erase(at, close - at + 1);
    }

    // The token after "{" at `i`; answers where the script goes on.
    std::size_t brace(const std::u32string& script, std::size_t i) {
        const std::size_t n = script.size();
        std::u32string token;
        // The script's last character never joins the token.
        while (i + 1 < n && script[i] != '}') {
            token.push_back(script[i]);
            ++i;
            if (token.size() >= kMaxBraceToken && script[i] != '}') throw EInvalidToken("No closing brace");
        }
        if (i < n && script[i] == '}') {
            if (i + 1 < n && script[i + 1] == '}') {
                token.assign(1, U'}');
                ++i;
            }
            ++i;
        } else {
            i = n;
        }
        token_(token);
        return i;
    }

    void token_(const std::u32string& token) {
        if (token.size() == 1 && std::u32string_view(U"{}~%^+#").find(token[0]) != std::u32string_view::npos) {
            type(token[0]);
            return;
        }
        const std::u32string up = upper(token);
        if (starts_with(up, "WAIT")) {
            const std::u32string value = keyword_value(token, 4, "Incorrect WAIT syntax", "Invalid value for WAIT");
            const int ms = clamp_ms(parse_number(value).value_or(0));
            if (ms > 0) c_.clock.sleep_ms(ms);
        }
        if (starts_with(up, "CODE"))
            alt_code(keyword_value(token, 4, "Incorrect ASCII Code syntax", "Invalid value for ASCII Code"));
        if (starts_with(up, "ASCII")) {
            const std::u32string value =
                keyword_value(token, 5, "Incorrect ASCII Code syntax", "Invalid value for ASCII Code");
            type_code(static_cast<int>(parse_number(value).value_or(0)), false);
        }
        if (starts_with(up, "LEFTCLICK")) click(token, 9, desktop::MouseButton::Left, 1);
        if (starts_with(up, "RIGHTCLICK")) click(token, 10, desktop::MouseButton::Right, 1);
        if (starts_with(up, "DOUBLECLICK")) click(token, 11, desktop::MouseButton::Left, 2);
        if (starts_with(up, "ENV")) environment(keyword_value(token, 3, "Incorrect ENV Code syntax", "Invalid value for ENV"));
        if (starts_with(up, "[")) type_text(date_text(token));
        if (starts_with(up, "CAPSON")) caps_on();
        if (starts_with(up, "CAPSOFF")) caps_off();
        const bool restore = starts_with(up, "RESTORECAPS");
        if (restore) {
            if (caps_to_restore_)
                caps_on();
            else
                caps_off();
            return;
        }
        for (const KeyName& name : kKeyNames) {
            if (equals(up, name.name)) {
                press(name.key);
                return;
            }
        }
    }

    // Windows enters Alt plus the keypad digits; here the character they name is typed.
    void alt_code(const std::u32string& value) {
        std::u32string digits;
        for (char32_t c : value)
            if (c >= '0' && c <= '9') digits.push_back(c);
        if (digits.empty()) return;
        const long long code = parse_number(digits).value_or(0) % 256;
        type_code(static_cast<int>(code), digits.front() != '0');
    }

    void type_code(int code, bool oem) {
        if (code < 32 || code > 255) return;
        const char32_t cp = oem ? cp437_code_point(code) : platform::cp1252_code_point(static_cast<unsigned char>(code));
        if (cp == 0 || (cp >= 0x80 && cp < 0xA0)) return;
        type(cp);
    }

    void click(const std::u32string& token, std::size_t keyword_length, desktop::MouseButton button, int times) {
        std::u32string_view rest = std::u32string_view(token).substr(keyword_length);
        if (rest.empty() || rest == U"=") throw EInvalidToken("Incorrect syntax");
        rest.remove_prefix(1);
        const std::size_t comma = rest.find(',');
        if (comma == std::u32string_view::npos) return;
        const std::optional<long long> x = parse_number(rest.substr(0, comma));
        const std::optional<long long> y = parse_number(rest.substr(comma + 1));
        if (!x || !y) return;
        const desktop::ScreenSize screen = c_.input.screen_size();
        if (screen.width <= 0 || screen.height <= 0) throw ESendKeyError("The screen size cannot be read");
        const desktop::AbsolutePoint at = desktop::ToAbsolutePoint(*x, *y, screen);
        c_.input.mouse_move(at.x, at.y);
        for (int k = 0; k < times; ++k) {
            c_.input.mouse_button(button, true);
            c_.input.mouse_button(button, false);
        }
    }

    void environment(const std::u32string& name) {
        std::optional<std::string> value;
        const std::string key = encode(name);
        if (c_.environment) {
            value = c_.environment(key);
        } else if (const char* found = std::getenv(key.c_str())) {
            value = found;
        }
        if (!value) return;
        std::u32string text = decode_script(*value);
        if (text.size() > kMaxEnvValue) text.resize(kMaxEnvValue);
        type_text(text);
    }

    std::u32string date_text(const std::u32string& token) {
        const std::size_t close = token.find(']');
        const std::u32string name = token.substr(1, close == std::u32string::npos ? std::u32string::npos : close - 1);
        const std::u32string after = close == std::u32string::npos ? std::u32string() : token.substr(close + 1);
        if (!name.empty() && (name.front() == '-' || name.front() == '+')) return name;
        const std::size_t arg_at = after.find_first_of(U"-+,");
        const std::u32string arg = arg_at == std::u32string::npos ? std::u32string() : after.substr(arg_at);
        // "+n" or "-n", then ",picture".
        long long offset = 0;
        std::u32string picture;
        bool has_picture = false;
        std::size_t comma = arg.find(',');
        if (!arg.empty() && (arg.front() == '+' || arg.front() == '-')) {
            offset = parse_number(arg.substr(0, comma)).value_or(0);
        }
        if (comma != std::u32string::npos) {
            has_picture = true;
            picture = arg.substr(comma + 1);
        }
        const bool plus = !arg.empty() && arg.front() == '+';
        const long long add = plus ? offset : 0;

        const platform::TDateTime now = c_.clock.now();
        const platform::DateParts d = platform::decode_date(now);
        const platform::TimeParts t = platform::decode_time(now);
        const QDate today(d.year, d.month, d.day);
        const QLocale locale = QLocale::system();
        const std::u32string up = upper(name);
        std::string text;
        if (up == U"DATE") {
            const QDate day = today.addDays(offset);
            const QString format = has_picture ? QString::fromStdString(QtPictureOfWindows(encode(picture)))
                                               : QString::fromStdString(c_.formats.short_date);
            text = locale.toString(day, format).toStdString();
        } else if (up == U"DD") {
            text = two_digits(d.day + add);
        } else if (up == U"MM") {
            text = two_digits(d.month + add);
        } else if (up == U"YY") {
            text = two_digits((d.year >= 2000 ? d.year - 2000 : d.year % 100) + add);
        } else if (up == U"YYYY") {
            char four[32];
            std::snprintf(four, sizeof four, "%04lld", static_cast<long long>(d.year) + add);
            text = four;
        } else if (up == U"TIME") {
            const QTime time(t.hour, t.minute, t.second);
            std::string format;
            if (has_picture) {
                format = QtPictureOfWindows(encode(picture));
            } else {
                format = c_.formats.short_time;
                const std::size_t ampm = format.find("AMPM");
                if (ampm != std::string::npos) format.replace(ampm, 4, "AP");
            }
            text = locale.toString(time, QString::fromStdString(format)).toStdString();
        }
        std::u32string out = decode_script(text);
        if (out.size() > kMaxDateText) out.resize(kMaxDateText);
        return out;
    }

    void caps_on() {
        caps_on_ = c_.input.caps_lock_on();
        if (!caps_on_) {
            tap(keys::CapsLock);
            caps_on_ = true;
        }
    }

    void caps_off() {
        caps_on_ = c_.input.caps_lock_on();
        if (caps_on_) {
            tap(keys::CapsLock);
            caps_on_ = false;
        }
    }

    void type_text(const std::u32string& text) {
        for (char32_t ch : text)
            type(ch);
    }

    void type(char32_t ch) {
        if (ctrl_ || alt_ || win_) ch = QString::fromUcs4(&ch, 1).toLower().toUcs4().value(0, ch);
        const std::optional<desktop::CharacterKey> key = c_.input.key_for_character(ch);
        // A character the keyboard layout cannot type is left out.
        if (!key) return;
        switch (key->shift_state) {
        case 1:
            shift_ = true;
            break;
        case 2:
            ctrl_ = true;
            break;
        case 6:
            ctrl_ = alt_ = true;
            break;
        case 7:
            shift_ = ctrl_ = alt_ = true;
            break;
        default:
            break;
        }
        press(key->key);
    }

    void press(desktop::KeySym key) {
        if (alt_) c_.input.key_down(keys::AltL);
        if (ctrl_) c_.input.key_down(keys::ControlL);
        if (shift_) c_.input.key_down(keys::ShiftL);
        if (win_) c_.input.key_down(keys::SuperL);
        c_.input.key_down(key);
        c_.input.key_up(key);
        if (win_) c_.input.key_up(keys::SuperL);
        if (shift_) c_.input.key_up(keys::ShiftL);
        if (ctrl_) c_.input.key_up(keys::ControlL);
        if (alt_) c_.input.key_up(keys::AltL);
        win_ = shift_ = ctrl_ = alt_ = false;
        if (delay_ms_ > 0) WaitPumping(c_.clock, c_.pump, delay_ms_);
    }

    void tap(desktop::KeySym key) {
        c_.input.key_down(key);
        c_.input.key_up(key);
    }

    void ctrl_alt_delete() {
        c_.input.key_down(keys::ControlL);
        c_.input.key_down(keys::AltL);
        c_.input.key_down(keys::Delete);
        c_.input.key_up(keys::Delete);
        c_.input.key_up(keys::AltL);
        c_.input.key_up(keys::ControlL);
    }

    SendKeyContext& c_;
    bool alt_ = false, ctrl_ = false, shift_ = false, win_ = false;
    bool caps_on_ = false, caps_to_restore_ = false;
    int delay_ms_ = 0; // each script starts without a key delay
};

} // namespace

std::string QtPictureOfWindows(std::string_view picture) {
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // A quoted literal stays quoted.
            const std::size_t close = picture.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? picture.size() : close + 1;
            out.append(picture.substr(i, end - i));
            if (close == std::string_view::npos) out.push_back('\'');
            i = end;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        if (c == 't') {
            out += run >= 2 ? "AP" : "A";
        } else if (c == 'g') {
            // The era: left out.
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            if (c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's')
                out.append(picture.substr(i, run));
            else
                out += "'" + std::string(picture.substr(i, run)) + "'";
        } else {
            out.append(picture.substr(i, run));
        }
        i += run;
    }
    return out;
}

int SendKeyScript(SendKeyContext& context, std::string_view script, std::string* error) {
    if (error) error->clear();
    if (script.empty()) return kSendKeysSent;
    if (g_sending.exchange(true)) return kSendKeysSent;
    int result = kSendKeysSent;
    try {
        if (!context.input.supported()) throw ESendKeyError(kInputNotAvailableText);
        Sender(context).run(decode_script(script));
    } catch (const EInvalidToken& invalid) {
        if (error) *error = invalid.what();
        result = kSendKeysSyntaxError;
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        result = kSendKeysFailed;
    } catch (...) {
        if (error) *error = "Send keys failed";
        result = kSendKeysFailed;
    }
    g_sending.store(false);
    return result;
}

} // namespace scheduler
