#include "register/core/serial_line_text.h"

#include <charconv>

namespace reg {

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text (blanks around it allowed) as a decimal number; 0 when it is not one.
double decimal_or_zero(std::string_view text) {
    std::string_view s = trim_blanks(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return 0.0;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return 0.0;
    return value;
}

std::string_view after_first(std::string_view s, char c) {
    const std::size_t at = s.find(c);
    return at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
}

std::string_view cut_at(std::string_view s, char c) {
    return s.substr(0, s.find(c));
}

} // namespace

bool ParseSerialLineText(std::string_view text, std::string& name, double& quantity, double& rate) {
    rate = 0.0;
    if (text.find(':') == std::string_view::npos) return false;

    name = std::string(trim_blanks(cut_at(after_first(text, ':'), '(')));

    const std::string_view q = after_first(text, 'Q');
    quantity = decimal_or_zero(q.find('R') != std::string_view::npos ? cut_at(q, 'R') : cut_at(q, ')'));

    const std::size_t r_at = text.find('R');
    std::string r(r_at == std::string_view::npos ? text : text.substr(r_at + 1));
    if (const std::size_t close = r.find(')'); close != std::string::npos) r.erase(close, 1);
    rate = decimal_or_zero(r);

    return name.find('-') != std::string::npos;
}

} // namespace reg
