// The framing characters of the serial and terminal protocols: start and end of text.
#pragma once

namespace reg {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;

} // namespace reg
