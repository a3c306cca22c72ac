// Index keys of the compound index: how values of each key type become fixed-length byte
// strings whose byte order (memcmp) is the order of the values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace platform::xbase::cdx {

// Longest key the compound-index format allows.
constexpr int kMaxKeyLength = 240;

// Key encodings (all compare as unsigned bytes):
//   Character  the cp1252 bytes, padded with blanks (or cut) to the key length.
//   Numeric    the IEEE 754 double, big-endian, with the sign bit flipped for values >= 0
//              and every bit inverted for negative values; 8 bytes. -0 is stored as 0.
//   Date       the Julian day number (day number of platform/time + 2415019) as a double,
//              encoded as Numeric; the empty date is 0.0 and so sorts before every day.
//   Logical    'T' or 'F'; 1 byte.
constexpr double kJulianDayOfDayZero = 2415019.0; // 30 December 1899

std::string encode_number(double value);
double decode_number(std::string_view key);
std::string encode_date(double day_number);
std::string encode_empty_date();
// nullopt-like: `empty` is set for the empty date.
double decode_date(std::string_view key, bool& empty);
std::string encode_text(std::string_view cp1252, int key_length);

// The key of a value of the tag's type; a Character value is padded or cut to key_length.
// Appends to `out` after clearing it (reuses its buffer).
void encode_value(const Value& value, int key_length, std::string& out);

// The type letter of a key built from a value type: C N D L.
char key_type_letter(ValueType type);

// Text of a key for messages: Character keys as text (trailing blanks removed), others
// decoded to a number, a date (YYYYMMDD) or T/F.
std::string describe_key(std::string_view key, char type_letter);

} // namespace platform::xbase::cdx
