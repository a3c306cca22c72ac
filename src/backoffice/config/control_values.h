// The control value helpers of the settings pages: moving a byte, an integer, a number, a
// hexadecimal port choice or a counted byte list between a control and a settings field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace bo {

// The class library's integer conversion: blanks around it allowed, an optional sign, then
// decimal digits, or hexadecimal after "$" or "0x"; the value must fit 32 bits.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

void SetCheck(QCheckBox& box, std::uint8_t value); // checked when non-zero
std::uint8_t GetCheck(const QCheckBox& box);       // 1 checked, else 0
std::uint8_t FlagToByte(bool value);
void StoreByte(std::uint8_t& field, std::uint8_t value);

// 0 gives an empty box, any other value its decimal text.
void SetEditInt(QLineEdit& edit, std::int32_t value);
// Empty gives 0; otherwise the decimal integer, or 0 when the text is not one.
std::int32_t GetEditInt(const QLineEdit& edit);
// 0 gives an empty box, any other byte its signed 8-bit value (200 shows "-56").
void SetEditShortInt(QLineEdit& edit, std::uint8_t value);
// The text's integer value, low 8 bits; empty or not an integer gives 0 ("300" gives 44).
std::uint8_t GetEditByte(const QLineEdit& edit);
std::uint8_t StrToByteDef(std::string_view text);

// 0 gives an empty box; otherwise "%g" (decimals <= 0) or "%.*f", cut to max_length when
// that is above 0.
void SetEditFloat(QLineEdit& edit, int max_length, int decimals, double value);
// Empty gives 0; otherwise the number with a point as decimal separator, or 0.
double GetEditFloat(const QLineEdit& edit);
float StrToSingleDef(std::string_view text);

// 0 selects the first item; otherwise the item whose text is the value as "%4.4x" (compared
// without case), or the first item when none is.
void SetComboHex(QComboBox& combo, std::uint16_t value);
// The text read as hexadecimal; empty or not hexadecimal ("Default") gives 0.
std::uint16_t GetComboHex(const QComboBox& combo);

// A key filter for digit boxes: control keys (below 32) and "0" to "9" pass, any other key
// becomes 0 (dropped).
void DigitsOnlyKey(char& key);

// A counted byte list: a count byte then that many values, shown as "%3.3d" joined by "-"
// (at most six values, 23 characters).
void SetEditByteList(QLineEdit& edit, const std::uint8_t* list);
std::string ByteListText(const std::uint8_t* list);
// Reads the text back: count (L + 1) / 4 rounded half to even, entry i from the three
// characters at 4i - 3 (low 8 bits, 0 when not an integer). `capacity` is the number of
// value bytes the field holds after its count byte: entries beyond it are not stored and the
// count is limited to it.
void GetEditByteList(std::uint8_t* list, std::size_t capacity, const QLineEdit& edit);
void ByteListFromText(std::uint8_t* list, std::size_t capacity, std::string_view text);

// The single or double whose bytes start at `b`.
float FloatAt(const std::uint8_t* b);
double DoubleAt(const std::uint8_t* b);
// The text of a field of `size` bytes (up to its first zero).
std::string FieldTextAt(const std::uint8_t* b, std::size_t size);
// At most `chars` characters into a field of `size` bytes, with a terminating zero when there
// is room for one: nothing is written beyond the field.
void PutFieldText(std::uint8_t* b, std::size_t size, std::size_t chars, const std::string& text);
// The shortest decimal text that reads back as the number ("250", "0", "12.5").
std::string ShortestNumberText(double value);

} // namespace bo
