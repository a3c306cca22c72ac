// The register's dates: 16-bit packed dates and day numbers, their parsing and their printed
// forms in English or French.
//
// Packed date (16 bits): bits 15..9 the year modulo 100, bits 8..5 the month (1-12), bits
// 4..0 the day (1-31); 0 is no date. Two-digit years 80..99 are 1980..1999, 0..79 are
// 2000..2079. Day number: 1 January 1980 is 1, 0 is no date. Weekday: 1..7, Monday..Sunday.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterDataContext;

using PackedDate = std::uint16_t;

// Today's local date from the context's clock.
PackedDate today_packed(const RegisterDataContext& context);
// (year % 100) << 9 | month << 5 | day, without checks.
PackedDate pack_date(int year, int month, int day);

// Parts of a packed date (the two-digit year as stored, the four-digit one by the rule above).
int packed_year2(PackedDate packed);
int packed_year4(PackedDate packed);
int packed_month(PackedDate packed);
int packed_day(PackedDate packed);

// 0 gives 0 both ways.
std::int32_t packed_to_daynum(PackedDate packed);
PackedDate daynum_to_packed(std::int32_t daynum);
// 1..7, Monday..Sunday.
int weekday_of(PackedDate packed);
// 28..31; the year is tested as given (a two-digit year 0 is a leap year).
int days_in_month(int month, int year);

// A packed date from a text with three numbers in the context's date order, or 0 when the
// text is not a valid date from 1980 to 2079.
PackedDate parse_date(const RegisterDataContext& context, std::string_view text);

// Writes the date in one of the printed pictures into out and returns out. A packed date of
// 0 gives the empty text; an unknown picture leaves out unchanged.
std::string& format_date(const RegisterDataContext& context, std::string& out, PackedDate packed,
                         int picture);

} // namespace reg
