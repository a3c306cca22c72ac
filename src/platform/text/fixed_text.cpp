// Fixed-width zero-terminated text fields: the first w-1 characters and a zero byte;
// whatever followed the old value's zero byte stays in place.
#include "platform/text/fixed_text.h"

#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstring>

namespace platform {

void write_fixed_text(std::span<std::uint8_t> field, std::string_view utf8) {
    if (field.empty()) return;
    // Count characters of the value, then convert; cp1252 takes one byte per character,
    // but cut again so that text and zero byte never pass the field.
    std::string bytes = utf8_to_cp1252(utf8_prefix(utf8, field.size() - 1));
    if (bytes.size() > field.size() - 1) bytes.resize(field.size() - 1);
    std::memcpy(field.data(), bytes.data(), bytes.size());
    field[bytes.size()] = 0;
}

std::string read_fixed_text(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return cp1252_to_utf8(std::string_view(reinterpret_cast<const char*>(field.data()),
                                           static_cast<std::size_t>(end - field.begin())));
}

} // namespace platform
