// The printer definition codes of the printer configuration form: the seventeen printer
// functions of the code grid, reading a grid row back into a counted code, and showing a
// code's bytes in hexadecimal ("$1b") or decimal ("027").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bo {

inline constexpr int kPrinterFunctionCount = 17;
inline constexpr int kCodeCells = 10;
inline constexpr std::size_t kCodeBytes = 11; // a count byte and ten code bytes

// Row r edits the field CODES<r + 1, two digits>.
extern const std::array<const char*, kPrinterFunctionCount> kPrinterFunctionNames;
std::string CodeFieldName(int row);

using PrinterCode = std::array<std::uint8_t, kCodeBytes>;

// One cell's byte: trimmed; an integer (decimal, or hexadecimal after "$") gives its low 8
// bits; otherwise (also a negative integer) "$" and one or two hexadecimal digits (others
// count 0), a double quote and the character after it, or the first character's code.
std::uint8_t CodeCellByte(std::string_view cell);
// A row of ten cells: the count is the position of the rightmost non-empty cell; empty
// cells left of it give 0.
PrinterCode ReadCodeRow(const std::array<std::string, kCodeCells>& cells);
// The text of a code byte: "$%.2x" in hexadecimal, "%.3d" in decimal.
std::string CodeByteText(std::uint8_t value, bool hex);
// A code field's raw data (count byte first) as a code; a count above ten is cut to ten.
PrinterCode CodeFromField(std::string_view raw);
std::string CodeToField(const PrinterCode& code);

} // namespace bo
