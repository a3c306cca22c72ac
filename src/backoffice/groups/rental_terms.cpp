/*
 * Converts rental terms between the text a field stores and the text a combo shows, keeping
 * nothing between calls but three constant lists. The display functions fall back to the first
 * entry or to the raw value. The entry functions report a refused or emptied field through their
 * return value. Due time and fine method look for the typed text in the list first and store its
 * position, so the order of those lists is part of the stored format. The style form's text
 * handlers call these functions with the same lists that fill its combos.
 */
#include "backoffice/groups/rental_terms.h"

#include <algorithm>
#include <cctype>

#include "platform/text/format.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

// The leading characters as a whole number (0 when they are none).
int number_of(std::string_view text) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? static_cast<int>(value) : 0;
}

// The match is exact, letter case included; -1 means the text is not an entry.
int position_in(std::string_view text, const std::vector<std::string>& items) {
    const auto at = std::find(items.begin(), items.end(), text);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

// The typed forms that are not list entries end here: 9 and 30 give "0930", while 24 and 0 are
// refused with an empty stored text.
DueTimeEntry checked(int hours, int minutes) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return {false, {}};
    return {true, platform::format_c("%.02d%.02d", hours, minutes)};
}

} // namespace

const std::vector<std::string>& DueTimeItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> out;
        for (int h = 0; h < 24; ++h)
            out.push_back(h == 12 ? std::string("Noon") : std::to_string(h) + ":00");
        return out;
    }();
    return items;
}

const std::vector<std::string>& RentalDaysItems() {
    static const std::vector<std::string> items{"None", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return items;
}

const std::vector<std::string>& FineMethodItems() {
    static const std::vector<std::string> items{"DAILY", "CUMULATIVE", "FIXED AMOUNT"};
    return items;
}

std::string DueTimeDisplay(std::string_view stored, const std::vector<std::string>& items) {
    const std::string first = items.empty() ? std::string("0:00") : items.front();
    long whole = 0;
    if (stored.empty() || !shared::ini_text_to_integer(stored, whole) || whole <= 0) return first;
    const int hours = number_of(stored.substr(0, 2));
    const int minutes = stored.size() < 3 ? 0 : number_of(stored.substr(2, 2));
    if (hours == 12 && minutes == 0 && items.size() > 12) return items[12];
    return platform::format_c("%d:%.02d", hours, minutes);
}

DueTimeEntry DueTimeFromText(std::string_view text, const std::vector<std::string>& items) {
    if (text.empty()) return {};
    const int position = position_in(text, items);
    // "1:00" is at position 1 and gives 100, padded to "0100". The limit of 24 keeps a longer list
    // from producing an hour past 23.
    if (position >= 0 && position < 24) return {true, platform::format_c("%.04d", position * 100)};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        std::string digits;
        for (char c : text)
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        if (digits.empty()) return {};
        // Digits are taken in pairs from the left, so "0930" reads as 9 and 30, but "930" reads as
        // 93 and 0 and is refused.
        const int hours = number_of(std::string_view(digits).substr(0, 2));
        const int minutes = digits.size() < 3 ? 0 : number_of(std::string_view(digits).substr(2, 2));
        return checked(hours, minutes);
    }
    const int hours = number_of(text.substr(0, colon));
    const int minutes = number_of(text.substr(colon + 1, 2));
    return checked(hours, minutes);
}

std::string RentalDaysDisplay(std::string_view stored, const std::vector<std::string>& items) {
    if (shared::StrToFloatDef(stored, 0) == 0 && !items.empty()) return items.front();
    return std::string(stored);
}

std::optional<double> RentalDaysFromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return shared::StrToFloatDef(text, 0);
}

std::string FineMethodDisplay(long stored, const std::vector<std::string>& items) {
    if (stored >= 0 && stored < static_cast<long>(items.size()))
        return items[static_cast<std::size_t>(stored)];
    return std::to_string(stored);
}

std::optional<long> FineMethodFromText(std::string_view text, const std::vector<std::string>& items) {
    const int position = position_in(text, items);
    // The list is searched before the text is read as a number, so an entry that looks like a
    // number stores its position.
    if (position >= 0) return position;
    long value = 0;
    if (shared::ini_text_to_integer(text, value)) return value;
    return std::nullopt;
}

} // namespace bo
