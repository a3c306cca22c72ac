// The text rules of the rental terms an item or a style carries: the due time (stored as
// four digits "HHMM"), the rental days and the fine method. Pure functions over the stored
// text and the list the combo offers, shared by the item and style windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bo {

// The 24 due times of the combo: "0:00" ... "11:00", "Noon", "13:00" ... "23:00".
const std::vector<std::string>& DueTimeItems();
// "None", "1" ... "9".
const std::vector<std::string>& RentalDaysItems();
// "DAILY", "CUMULATIVE", "FIXED AMOUNT" (stored 0, 1, 2).
const std::vector<std::string>& FineMethodItems();

// The shown due time: the list's first item for an empty value, one that is not a number or
// not above 0; "Noon" (the list's 13th item, when it has one) for 12:00; else "%d:%.02d" of
// the first two characters (hours) and the third and fourth (minutes, 0 when missing).
std::string DueTimeDisplay(std::string_view stored, const std::vector<std::string>& items);

// What a typed due time stores.
struct DueTimeEntry {
    bool valid = true;  // false: refused ("Invalid time"), the field keeps its value
    std::string stored; // "HHMM"; empty: the field is emptied
};
// Empty text empties the field; a list item stores its position times 100 ("Noon" 1200);
// a text with ":" takes hours before it and minutes from the two characters after it; any
// other keeps only its digits (none: empty), hours the first two and minutes the next two.
// Hours above 23 or minutes above 59 are refused ("930" would otherwise store 9300).
DueTimeEntry DueTimeFromText(std::string_view text, const std::vector<std::string>& items);

// The shown rental days: the list's first item ("None") for a value that reads as 0, when
// the list has items; else the value as stored.
std::string RentalDaysDisplay(std::string_view stored, const std::vector<std::string>& items);
// A typed number of days: nullopt for an empty text (the field is cleared); else the text's
// number, 0 when it is not one ("None" gives 0).
std::optional<double> RentalDaysFromText(std::string_view text);

// The shown fine method: the list item at the stored value; a value outside the list shows
// the stored number.
std::string FineMethodDisplay(long stored, const std::vector<std::string>& items);
// The stored fine method of a chosen text: its position in the list; a number typed outside
// the list is kept as that number; nullopt for anything else (the field is cleared).
std::optional<long> FineMethodFromText(std::string_view text, const std::vector<std::string>& items);

} // namespace bo
