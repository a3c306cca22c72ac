// The control value helpers of the settings pages.
#include "backoffice/config/control_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/text/fixed_text.h"
#include "platform/text/strings.h"

namespace bo {

namespace {
std::string text_of(const QLineEdit& edit) {
    return edit.text().toStdString();
}
void set_text(QLineEdit& edit, const std::string& text) {
    edit.setText(QString::fromStdString(text));
}
// Returns -1 for a character that is no hexadecimal digit. Letters come back as 10 to 15 even for
// decimal text, so the caller must also compare the result with its base.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The number with a point as decimal separator, the whole text (after trimming) taken.
std::optional<double> try_float(std::string_view text) {
    const std::string t = platform::trim(text);
    if (t.empty()) return std::nullopt;
    // strtod alone would also take "inf", "nan" and hexadecimal such as "0x10", so only the
    // characters of a plain decimal number are let through.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Text such as "1.2.3" passes the character test, but strtod stops after "1.2", and the end
    // check refuses it. "1e999" overflows to infinity and is refused as well.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}
} // namespace

// The sign is read first, then the base prefix, then the digits are gathered in 64 bits so that
// the range can be judged at the end. An empty optional means the text was refused; callers in
// this file turn that into 0.
std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    const std::string t = platform::trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix without digits, such as "-" or "$", is no number.
    if (i >= t.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        const int d = hex_digit(t[i]);
        if (d < 0 || d >= base) return std::nullopt;
        value = value * base + d;
        // Stopping here on each digit keeps the 64-bit value from overflowing, however long the
        // text is.
        if (value > 0xFFFFFFFFll) return std::nullopt;
    }
    if (negative) value = -value;
    // "$FFFFFFFF" is 4294967295 and becomes -1. The same number written in decimal is not folded
    // and fails the range test below.
    if (base == 16 && !negative && value > 0x7FFFFFFF) value -= 0x100000000ll; // hex reads as 32-bit
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void SetCheck(QCheckBox& box, std::uint8_t value) {
    box.setChecked(value != 0);
}
std::uint8_t GetCheck(const QCheckBox& box) {
    return box.isChecked() ? 1 : 0;
}
std::uint8_t FlagToByte(bool value) {
    return value ? 1 : 0;
}
void StoreByte(std::uint8_t& field, std::uint8_t value) {
    field = value;
}

void SetEditInt(QLineEdit& edit, std::int32_t value) {
    set_text(edit, value == 0 ? std::string() : std::to_string(value));
}

// Hexadecimal forms are refused before the conversion, which would accept them: "$10" gives 0
// here, not 16.
std::int32_t GetEditInt(const QLineEdit& edit) {
    const std::string t = platform::trim(text_of(edit));
    if (t.empty() || t.find('$') != std::string::npos || t.find('x') != std::string::npos ||
        t.find('X') != std::string::npos)
        return 0;
    return TryStrToInt(t).value_or(0);
}

void SetEditShortInt(QLineEdit& edit, std::uint8_t value) {
    set_text(edit,
             value == 0 ? std::string() : std::to_string(static_cast<int>(static_cast<std::int8_t>(value))));
}

// Taking the low 8 bits brings back what SetEditShortInt shows: 200 is displayed as "-56", and -56
// & 0xFF is 200 again.
std::uint8_t StrToByteDef(std::string_view text) {
    return static_cast<std::uint8_t>(TryStrToInt(text).value_or(0) & 0xFF);
}
std::uint8_t GetEditByte(const QLineEdit& edit) {
    return StrToByteDef(text_of(edit));
}

void SetEditFloat(QLineEdit& edit, int max_length, int decimals, double value) {
    if (value == 0.0) {
        set_text(edit, {});
        return;
    }
    char buf[512];
    if (decimals <= 0)
        std::snprintf(buf, sizeof buf, "%g", value);
    else
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    // The text is cut, not rounded again: 123.456 with 2 decimals and a max_length of 5 becomes
    // "123.46" and then "123.4".
    if (max_length > 0 && text.size() > static_cast<std::size_t>(max_length)) text.resize(max_length);
    set_text(edit, text);
}

double GetEditFloat(const QLineEdit& edit) {
    return try_float(text_of(edit)).value_or(0.0);
}
float StrToSingleDef(std::string_view text) {
    return static_cast<float>(try_float(text).value_or(0.0));
}

void SetComboHex(QComboBox& combo, std::uint16_t value) {
    int index = 0;
    if (value != 0) {
        char buf[8];
        // Four digits with leading zeros, to match the item texts: 0x3F8 looks for "03f8" and
        // finds "03F8".
        std::snprintf(buf, sizeof buf, "%4.4x", static_cast<unsigned>(value));
        const int found = combo.findText(QString::fromLatin1(buf), Qt::MatchFixedString); // no case
        index = found >= 0 ? found : 0;
    }
    // An empty list has no first item, so nothing is selected.
    combo.setCurrentIndex(combo.count() > 0 ? index : -1);
}

std::uint16_t GetComboHex(const QComboBox& combo) {
    const std::string t = platform::trim(combo.currentText().toStdString());
    if (t.empty()) return 0;
    // The "$" makes TryStrToInt read the text as hexadecimal: "03F8" gives 1016. "Default" fails
    // at its "u" and gives 0, the value for which SetComboHex selects the first item.
    return static_cast<std::uint16_t>(TryStrToInt("$" + t).value_or(0));
}

void DigitsOnlyKey(char& key) {
    // Without the unsigned cast, characters above 127 would be negative where char is signed, and
    // would pass as control keys.
    const auto c = static_cast<unsigned char>(key);
    if (c >= 32 && (c < '0' || c > '9')) key = 0;
}

// The bytes 3, 1, 20, 255 give "001-020-255". The count byte is limited to 6, so a larger one does
// not lengthen the text.
std::string ByteListText(const std::uint8_t* list) {
    std::string text;
    const int count = std::min<int>(list[0], 6);
    for (int i = 1; i <= count; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3.3d", list[i]);
        if (!text.empty()) text += '-';
        text += buf;
    }
    return text;
}

void SetEditByteList(QLineEdit& edit, const std::uint8_t* list) {
    set_text(edit, ByteListText(list));
}

void ByteListFromText(std::uint8_t* list, std::size_t capacity, std::string_view text) {
    const double quarter = (static_cast<double>(text.size()) + 1.0) / 4.0;
    // Each entry takes three digits and a separator except the last, hence the added 1: 11
    // characters give 12 / 4 = 3 entries. For incomplete text, 9 characters give 2.5 and so 2
    // entries, 13 give 3.5 and so 4. Empty text gives 0.25 and so none.
    std::size_t count = static_cast<std::size_t>(std::nearbyint(quarter)); // halves to even
    count = std::min(count, capacity);
    list[0] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 1; i <= count; ++i) {
        // Zero-based start of entry i: entry 2 starts at offset 4, after three digits and the "-".
        const std::size_t at = 4 * i - 4;
        const std::string_view part = at < text.size() ? text.substr(at, 3) : std::string_view();
        list[i] = static_cast<std::uint8_t>(TryStrToInt(part).value_or(0) & 0xFF);
    }
}

void GetEditByteList(std::uint8_t* list, std::size_t capacity, const QLineEdit& edit) {
    ByteListFromText(list, capacity, text_of(edit));
}

float FloatAt(const std::uint8_t* b) {
    float v;
    // The bytes are copied because `b` may lie at any offset in a record, where reading through a
    // float pointer could be misaligned.
    std::memcpy(&v, b, sizeof v);
    return v;
}

double DoubleAt(const std::uint8_t* b) {
    double v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

std::string FieldTextAt(const std::uint8_t* b, std::size_t size) {
    return platform::read_fixed_text(std::span<const std::uint8_t>(b, size));
}

void PutFieldText(std::uint8_t* b, std::size_t size, std::size_t chars, const std::string& text) {
    // The text is written into a copy one byte longer than `chars`, and only the part that fits
    // the field goes back. With size 5 and chars 5 the sixth byte, the terminator, is dropped.
    // Starting from the field's own bytes keeps whatever the write leaves alone, and field bytes
    // past chars + 1 are not touched.
    std::vector<std::uint8_t> buffer(chars + 1, 0);
    const std::size_t kept = std::min(size, chars + 1);
    std::memcpy(buffer.data(), b, kept);
    platform::write_fixed_text(std::span<std::uint8_t>(buffer.data(), buffer.size()), text);
    std::memcpy(b, buffer.data(), kept);
}

std::string ShortestNumberText(double value) {
    char text[64];
    // to_chars ignores the locale and writes no terminating zero, so the length comes from the end
    // pointer.
    const auto end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

} // namespace bo
