// The framing of the serial and terminal protocols: start and end of text, and the check
// character that follows a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;

// The first character XORed with every following one; 0 for fewer than two characters.
inline std::uint8_t frame_lrc(std::string_view text) {
    if (text.size() < 2) return 0;
    auto lrc = static_cast<std::uint8_t>(text[0]);
    for (std::size_t i = 1; i < text.size(); ++i)
        lrc ^= static_cast<std::uint8_t>(text[i]);
    return lrc;
}

// The text followed by its frame_lrc.
inline std::string with_frame_lrc(std::string_view text) {
    std::string out(text);
    out.push_back(static_cast<char>(frame_lrc(text)));
    return out;
}

} // namespace reg
