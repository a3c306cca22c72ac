// The keyboard layout record: loading and bounded reads.
#include "register/core/keyboard_record.h"

#include <algorithm>
#include <cstring>

#include "register/data/data_context.h"
#include "register/data/settings_files.h"

namespace reg {

int KeyboardRecord::Load(std::string_view path) {
    // load_tag_file zero-fills the block first, so a short file leaves the rest zero.
    return load_tag_file(path, block_);
}

int KeyboardRecord::Load(const RegisterDataContext& context) { return Load(context.local_file(kKeyboardFileName)); }

void KeyboardRecord::Clear() { std::fill(block_.begin(), block_.end(), 0); }

std::uint16_t KeyboardRecord::U16At(std::size_t position) const {
    if (position + 2 > block_.size()) return 0;
    return static_cast<std::uint16_t>(block_[position] | (block_[position + 1] << 8));
}

void KeyboardRecord::SetU16At(std::size_t position, std::uint16_t value) {
    if (position + 2 > block_.size()) return;
    block_[position] = static_cast<std::uint8_t>(value & 0xFF);
    block_[position + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int8_t KeyboardRecord::I8At(std::size_t position) const { return static_cast<std::int8_t>(ByteAt(position)); }

std::uint8_t KeyboardRecord::ByteAt(std::size_t position) const {
    return position < block_.size() ? block_[position] : 0;
}

std::string KeyboardRecord::TextAt(std::size_t position, std::size_t width) const {
    if (position >= block_.size()) return {};
    const std::size_t limit = std::min(width, block_.size() - position);
    const auto* start = block_.data() + position;
    const auto* end = std::find(start, start + limit, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
}

std::size_t KeyboardRecord::FunctionKeyPos(int f) {
    if (f >= 1 && f <= 100) return FunctionKeyFirstPos(f);
    if ((f >= 101 && f <= 103) || (f >= 155 && f <= 200)) return FunctionKeyThirdPos(f);
    if (f == 211 || f == 212 || f == 217 || (f >= 224 && f <= 253)) return FunctionKeyExtendedPos(f);
    if ((f >= 204 && f <= 223) || f == 254) return FunctionKeySecondPos(f);
    return 0;
}

std::uint16_t KeyboardRecord::ShiftLevelKey(int level) const {
    return level >= 0 && level <= 3 ? U16At(ShiftLevelKeyPos(level)) : 0;
}

float KeyboardRecord::DiscountValue(int k) const {
    const std::size_t position = DiscountValuePos(k);
    if (position + 4 > block_.size()) return 0.0f;
    std::uint32_t bits = static_cast<std::uint32_t>(block_[position]) |
                         (static_cast<std::uint32_t>(block_[position + 1]) << 8) |
                         (static_cast<std::uint32_t>(block_[position + 2]) << 16) |
                         (static_cast<std::uint32_t>(block_[position + 3]) << 24);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint16_t KeyboardRecord::FunctionKey(int f) const {
    const std::size_t position = FunctionKeyPos(f);
    return position == 0 ? 0 : U16At(position);
}

} // namespace reg
