// The engine's collation: keys compare in the byte order of their cp1252 bytes, and the
// "high sort value" that ends a text range follows the table's language-driver byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xbase {

// <0, 0, >0 as a sorts before, with or after b: unsigned byte order, a shorter text that is
// a prefix of the other sorting first.
int compare_keys(std::string_view a, std::string_view b);

// The two-character collation identifier (low byte first, the form in which the back office
// names collations) that a language-driver byte corresponds to; 0 when the byte has none (the
// table sorts in plain byte order). See dbf_collation.cpp for the table.
std::uint16_t collation_identifier(std::uint8_t language_driver);

// Two bytes that sort after every key text of a table with this language-driver byte.
std::string high_sort_value_for(std::uint8_t language_driver);

} // namespace platform::xbase
