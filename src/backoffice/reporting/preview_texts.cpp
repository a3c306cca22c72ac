// The preview windows' small texts and entries.
#include "backoffice/reporting/preview_texts.h"

#include <charconv>

namespace bo {

namespace {

// Spaces around the number and one leading plus are dropped first because from_chars accepts
// neither, so " +12 " gives 12.
std::optional<int> whole_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr must have reached the end, so "12a" and "12.5" give no value. A lone "+" is empty by
    // now, and a number too large for int sets ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

std::optional<int> zoom_percent_of(std::string_view entry) {
    const std::size_t percent = entry.rfind('%');
    if (percent == std::string_view::npos) return std::nullopt;
    // Only the text before the last percent sign is read: "75%" gives 75, while "0%", "-5%",
    // "abc%" and "1%50%" fall back to 100.
    const std::optional<int> value = whole_number(entry.substr(0, percent));
    return value && *value > 0 ? *value : 100;
}

std::optional<int> go_to_page_answer(std::string_view answer) {
    return whole_number(answer);
}

std::string page_status_text(std::string_view page, std::string_view of, int from_page, int to_page) {
    return std::string(page) + " " + std::to_string(from_page) + " " + std::string(of) + " " +
           std::to_string(to_page);
}

std::string go_to_page_prompt(std::string_view page_number, std::string_view to, int total) {
    return std::string(page_number) + ": (1 " + std::string(to) + " " + std::to_string(total) + ")";
}

std::string page_of_total_text(std::string_view page, int current, int total) {
    return std::string(page) + " " + std::to_string(current) + " / " + std::to_string(total);
}

// The limit itself counts as small: 640 gives 80, 641 gives 100.
int normal_zoom_for_screen(int screen_width) {
    return screen_width <= 640 ? 80 : 100;
}

} // namespace bo
