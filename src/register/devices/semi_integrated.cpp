#include "register/devices/semi_integrated.h"

#include <algorithm>
#include <cstring>

namespace reg {

AuxInfoTexts read_aux_info(std::span<const std::uint8_t> block) {
    AuxInfoTexts texts;
    for (std::size_t i = 0; i < kAuxInfoTexts; ++i) {
        const std::size_t start = i * kAuxInfoTextBytes;
        if (start >= block.size()) break;
        const std::size_t width = std::min(kAuxInfoTextBytes, block.size() - start);
        const auto* first = reinterpret_cast<const char*>(block.data() + start);
        const auto* zero = static_cast<const char*>(std::memchr(first, 0, width));
        texts[i].assign(first, zero ? static_cast<std::size_t>(zero - first) : width);
    }
    return texts;
}

std::int8_t their_check_byte(std::string_view text) {
    const std::size_t etx = text.find(kEtx);
    if (etx == std::string_view::npos || etx + 1 >= text.size()) return -1;
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(text[etx + 1]));
}

std::uint8_t compute_check_byte(std::string_view text) {
    if (text.size() < 2) return 0;
    std::uint8_t x = 0;
    for (const char c : text)
        x ^= static_cast<std::uint8_t>(c);
    return x;
}

void TSemiIntegrated::SetAuxInfo(std::span<const std::uint8_t> block) {
    AuxInfo = read_aux_info(block);
}

std::int8_t TSemiIntegrated::TheirCheckByte(std::string_view text) {
    return their_check_byte(text);
}

std::uint8_t TSemiIntegrated::ComputeCheckByte(std::string_view text) {
    return compute_check_byte(text);
}

} // namespace reg
