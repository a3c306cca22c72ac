// Free routines of the field-accessor unit that every form uses: the high-value end of text
// ranges, the repair of a table's field list, the set-up of a data-aware edit with its label,
// and a concatenation helper.
#pragma once

#include <cstdint>
#include <string>

class QLabel;
class QWidget;

namespace platform::data {
class Table;
}

namespace bo {

// The collation identifier remembered between calls of GetHighSortValue (0: none yet). The
// program keeps one and passes it in.
struct CollationMemory {
    std::uint16_t identifier = 0;
};

// The high value of a collation identifier (two characters, low byte first), as UTF-8 text
// of its two cp1252 bytes:
//   8291 "c "  -> E5 E5      12576 " 1" -> C4 C4     13108 "43", 13880 "86" -> A0 A0
//   13113 "93", 13369 "94", 13625 "95" -> C7 C7       14136 "87" -> FF FF
//   14691 "c9" -> AA AA      17440 " D" -> E6 E6     18771 "SI" -> "ZZ"    any other -> "zz"
// An identifier of 0 counts as 1 (so "zz").
std::string high_sort_value_for_identifier(std::uint16_t identifier);

// The collation identifier of an open table: the identifier of its language-driver byte;
// a table in plain byte order (the suite's own cp1252 tables, or no driver byte) counts as
// "87", whose high value 0xFF 0xFF sorts after every text in byte order.
std::uint16_t table_collation_identifier(const platform::data::Table& table);

// A two-character text that sorts after every key text of the table's collation. With a table
// its identifier is taken (the table must be open; DataError otherwise) and remembered; without
// one the remembered identifier is used, or the engine's default driver (cp1252, byte order)
// when none is remembered yet.
void GetHighSortValue(const platform::data::Table* table, std::string& out, CollationMemory& memory);

// Lets a form whose table has design-time fields see fields the table on disk has gained.
// Our data sets always build their fields from the table as it is on disk when they open
// (the class library's default fields), so no table lacks a field of its file: the answer is
// true (nothing to do).
bool AddMissingTableFields(platform::data::Table& table);

// Sets a data-aware edit, combo box or look-up combo box up from its field (any other control
// is left alone): a non-empty caption becomes the field's display label, an edit's maximum
// length the display width, on a form the control's width "X" width * display width + 10, and
// a given label shows the display label with ":" added unless it ends with one.
void SetupDBControlField(QWidget* control, QLabel* label, const std::string& caption);

// value + suffix when the value is not empty, else the fallback (without the suffix).
std::string ConcatIfNotEmpty(const std::string& value, const std::string& fallback,
                             const std::string& suffix);

} // namespace bo
