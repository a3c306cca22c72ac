// Key encodings of the compound index (see cdx_key.h for the byte forms).
#include "platform/xbase/cdx_key.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/time/datetime.h"

namespace platform::xbase::cdx {

std::string encode_number(double value) {
    if (value == 0.0) value = 0.0; // -0 sorts with 0
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits & 0x8000000000000000ULL)
        bits = ~bits;
    else
        bits |= 0x8000000000000000ULL;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
    return key;
}

double decode_number(std::string_view key) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8 && i < key.size(); ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key[i]);
    if (bits & 0x8000000000000000ULL)
        bits &= ~0x8000000000000000ULL;
    else
        bits = ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string encode_date(double day_number) {
    return encode_number(std::floor(day_number) + kJulianDayOfDayZero);
}

std::string encode_empty_date() {
    return encode_number(0.0);
}

double decode_date(std::string_view key, bool& empty) {
    double julian = decode_number(key);
    empty = julian == 0.0;
    return empty ? 0.0 : julian - kJulianDayOfDayZero;
}

std::string encode_text(std::string_view cp1252, int key_length) {
    std::string key(cp1252.substr(0, static_cast<std::size_t>(key_length)));
    key.resize(static_cast<std::size_t>(key_length), ' ');
    return key;
}

void encode_value(const Value& value, int key_length, std::string& out) {
    switch (value.type) {
    case ValueType::Character:
        out.assign(value.text, 0,
                   std::min<std::size_t>(value.text.size(), static_cast<std::size_t>(key_length)));
        out.resize(static_cast<std::size_t>(key_length), ' ');
        return;
    case ValueType::Numeric:
        out = encode_number(value.number);
        return;
    case ValueType::Date:
        out = value.empty_date ? encode_empty_date() : encode_date(value.date);
        return;
    case ValueType::Logical:
        out.assign(1, value.logical ? 'T' : 'F');
        return;
    }
}

char key_type_letter(ValueType type) {
    switch (type) {
    case ValueType::Character:
        return 'C';
    case ValueType::Numeric:
        return 'N';
    case ValueType::Date:
        return 'D';
    case ValueType::Logical:
        return 'L';
    }
    return 'C';
}

std::string describe_key(std::string_view key, char type_letter) {
    char buffer[64];
    switch (type_letter) {
    case 'N':
        std::snprintf(buffer, sizeof buffer, "%.15g", decode_number(key));
        return buffer;
    case 'D': {
        bool empty = false;
        double day = decode_date(key, empty);
        if (empty) return "(empty date)";
        platform::DateParts parts = platform::decode_date(day);
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", parts.year, parts.month, parts.day);
        return buffer;
    }
    case 'L':
        return std::string(key.substr(0, 1));
    default: {
        std::string text(key);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    }
}

} // namespace platform::xbase::cdx
