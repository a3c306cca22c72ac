// Fixed-width zero-terminated text fields inside binary record images.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Writes `utf8` into a field of field.size() bytes: the first w-1 characters, converted to
// cp1252, followed by one zero byte. Bytes after that zero keep their previous content.
// A zero-width field is left alone.
void write_fixed_text(std::span<std::uint8_t> field, std::string_view utf8);

// Reads the bytes up to the first zero byte (at most the whole field) as UTF-8.
std::string read_fixed_text(std::span<const std::uint8_t> field);

} // namespace platform
