// The window-free rules of the quick item form.
#include "orderdesk/helpers/forms/quick_plu_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "shared/settings/storetag.h"

namespace orderdesk {

namespace {

// The part before the first " -" of an item, or the whole item when it has none.
std::string_view code_part(std::string_view item) {
    const auto at = item.find(" -");
    return at == std::string_view::npos ? item : item.substr(0, at);
}

} // namespace

// Searching from index 1 means an item that starts with " -" has no code at all: " - Grocery"
// gives nullopt, whereas code_part gives an empty string for it.
std::optional<std::string> LookupItemCode(std::string_view item) {
    if (item.empty()) return std::nullopt;
    const auto at = item.find(" -", 1);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(item.substr(0, at));
}

std::string LookupDisplayText(const std::vector<std::string>& items, std::string_view stored) {
    // The walk runs backwards, so among items with the same code the last one listed wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto code = LookupItemCode(*it);
        if (code && *code == stored) return *it;
    }
    return std::string(stored);
}

std::optional<std::string> LookupCodeFromText(const std::vector<std::string>& items, std::string_view text) {
    std::string candidate(text);
    // A picked "12 - Grocery" is cut to "12" before the comparison. A listed item without " -"
    // stays whole and then matches itself, because code_part returns such an item uncut.
    if (std::find(items.begin(), items.end(), text) != items.end())
        if (const auto code = LookupItemCode(text)) candidate = *code;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (code_part(*it) == candidate) return candidate;
    return std::nullopt;
}

std::string NormalizeTypedCode(std::string_view typed, bool allow_leading_zeros) {
    // "00120" becomes "120", while "A012" is left alone because only a leading zero starts the
    // cut.
    if (allow_leading_zeros || typed.empty() || typed.front() != '0') return std::string(typed);
    const auto first = typed.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(typed.substr(first));
}

// An empty field and a zero stay distinct: the first gives "", the second "0". For the halves,
// 0.125 is 12.5 cents and gives "12", while 0.375 is 37.5 cents and gives "38".
std::string WholeCentsText(std::optional<double> value) {
    if (!value) return {};
    // nearbyint follows the default rounding mode: to the nearest, halves to the even number.
    const auto cents = static_cast<std::int64_t>(std::nearbyint(*value * 100.0));
    return std::to_string(cents);
}

bo::TItemChangeList SortedChanges(const bo::TItemChangeList& list) {
    return bo::SortedItemChanges(list);
}

std::string HeadOfficeChangeMark(const bo::TItemChangeList& sorted, bool is_new) {
    // The list is ignored for a new item, so even an empty list gives "*".
    if (is_new) return "*";
    std::string mark;
    for (const std::string& entry : sorted.values)
        if (!entry.empty()) mark += entry.front();
    return mark;
}

std::vector<std::string> QuickPluUpdateDirs(const shared::TStoreTag& store) {
    std::vector<std::string> dirs;
    auto add = [&dirs](std::string dir) {
        if (!dir.empty()) dirs.push_back(std::move(dir));
    };
    for (int i = 1; i < 16; ++i)
        add(store.readTerminalDirs(i));
    for (int i = 0; i < 17; ++i)
        add(store.readTerminalDirsMore(i));
    return dirs;
}

} // namespace orderdesk
