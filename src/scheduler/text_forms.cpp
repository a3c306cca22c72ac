// Reading and writing the scheduler's fixed date-time, number and flag texts.
#include "scheduler/text_forms.h"

#include <charconv>
#include <cmath>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"

namespace scheduler {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Reads a run of digits of min..max characters at `pos`; false when there is none or it is
// too long.
bool read_number(std::string_view s, std::size_t& pos, std::size_t min_digits, std::size_t max_digits,
                 int& out) {
    const std::size_t start = pos;
    int value = 0;
    while (pos < s.size() && is_digit(s[pos])) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        if (pos - start > max_digits) return false;
    }
    if (pos - start < min_digits) return false;
    out = value;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

platform::TDateTime default_date_time() {
    return platform::encode_date(2001, 1, 1) + platform::encode_time(12, 0, 0);
}

platform::TDateTime default_date() {
    return platform::encode_date(2001, 1, 1);
}

std::string DateTimeText(platform::TDateTime value) {
    try {
        const platform::TimeParts t = platform::decode_time(value);
        if (t.hour == 0 && t.minute == 0 && t.second == 0 && t.ms == 0)
            return platform::format_date_time("dd/mm/yy", value);
        return platform::format_date_time("dd/mm/yy hh:nn:ss", value);
    } catch (const platform::Error&) {
        return {};
    }
}

std::string DateText(platform::TDateTime value) {
    try {
        return platform::format_date_time("dd/mm/yy", value);
    } catch (const platform::Error&) {
        return {};
    }
}

std::optional<platform::TDateTime> ParseDateTimeText(std::string_view text, const platform::Clock& clock) {
    const std::string_view s = trim_blanks(text);
    std::size_t pos = 0;
    int day = 0, month = 0, year = 0;
    if (!read_number(s, pos, 1, 2, day) || !expect(s, pos, '/')) return std::nullopt;
    if (!read_number(s, pos, 1, 2, month) || !expect(s, pos, '/')) return std::nullopt;
    const std::size_t year_start = pos;
    if (!read_number(s, pos, 2, 4, year)) return std::nullopt;
    const std::size_t year_digits = pos - year_start;
    if (year_digits == 3) return std::nullopt;
    if (year_digits == 2) {
        int clock_year = 2000;
        try {
            clock_year = platform::decode_date(clock.now()).year;
        } catch (const platform::Error&) {
        }
        year += clock_year / 100 * 100;
    }
    int hour = 0, minute = 0, second = 0;
    if (pos < s.size()) {
        if (s[pos] != ' ') return std::nullopt;
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        if (!read_number(s, pos, 1, 2, hour) || !expect(s, pos, ':')) return std::nullopt;
        if (!read_number(s, pos, 1, 2, minute)) return std::nullopt;
        if (pos < s.size() && (!expect(s, pos, ':') || !read_number(s, pos, 1, 2, second)))
            return std::nullopt;
        if (pos != s.size()) return std::nullopt;
    }
    platform::TDateTime date = 0, time = 0;
    if (!platform::try_encode_date(year, month, day, date)) return std::nullopt;
    if (!platform::try_encode_time(hour, minute, second, 0, time)) return std::nullopt;
    return platform::compose_date_time(date, time);
}

platform::TDateTime DateTimeOrDefault(std::string_view text, const platform::Clock& clock) {
    return ParseDateTimeText(text, clock).value_or(default_date_time());
}

platform::TDateTime ExTimeOrDefault(std::string_view text, const platform::Clock& clock) {
    const platform::TDateTime value = DateTimeOrDefault(text, clock);
    if (value > clock.now() && value > default_date_time()) return default_date_time();
    return value;
}

std::string SerialDateText(platform::TDateTime value) {
    return platform::float_to_str(value);
}

std::optional<platform::TDateTime> ParseSerialDate(std::string_view text) {
    const std::string_view s = trim_blanks(text);
    if (s.empty()) return std::nullopt;
    double value = 0;
    const char* first = s.data();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool FlagSet(std::string_view text) {
    return text == "1";
}

bool PreferenceOn(std::string_view text) {
    return text == "true";
}

std::optional<int> ParseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

int IntegerOr(std::string_view text, int def) {
    return ParseInteger(text).value_or(def);
}

} // namespace scheduler
