// The rules of the quick item form that need no window: the look-up texts of its combo boxes,
// the typed item code, amounts in whole cents for the change entries, the sorted change list
// and its head-office mark, and the terminal directories that receive item changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/change_codes.h"

namespace shared {
class TStoreTag;
}

namespace orderdesk {

// The part of a look-up item before its " -" that follows the first character ("12 - Grocery"
// gives "12"), or nullopt when the item has none.
std::optional<std::string> LookupItemCode(std::string_view item);

// The item shown for a stored code: the last item whose code part equals it; the stored value
// itself when none does (empty shows nothing).
std::string LookupDisplayText(const std::vector<std::string>& items, std::string_view stored);

// The code a typed or picked text stands for: a listed item gives its code part, any other
// text is the candidate itself; nullopt when no item has that code (the entry is refused).
std::optional<std::string> LookupCodeFromText(const std::vector<std::string>& items, std::string_view text);

// A typed item code: without the allow-leading-zeros flag a code beginning with "0" loses all
// its leading zeros ("000" becomes empty); with it the code stays as typed.
std::string NormalizeTypedCode(std::string_view typed, bool allow_leading_zeros);

// An amount as the change entries carry it: the value times 100 rounded to the nearest whole
// number with halves to the even one (in binary floating point, as the value is stored),
// "-" before a negative number; empty for an empty field.
std::string WholeCentsText(std::optional<double> value);

// The change list sorted by its entries as text without regard to case, keys and field names
// moved along with their entries.
bo::TItemChangeList SortedChanges(const bo::TItemChangeList& list);

// The change-history mark of a saved item: "*" for a new item, else the first character of
// each non-empty entry of the sorted list, in order.
std::string HeadOfficeChangeMark(const bo::TItemChangeList& sorted, bool is_new);

// The terminal directories of the store record that receive item changes: the non-empty
// entries of TerminalDirs slots 1 to 15 (slot 0 is not a terminal), then those of
// TerminalDirsMore slots 0 to 16.
std::vector<std::string> QuickPluUpdateDirs(const shared::TStoreTag& store);

} // namespace orderdesk
