// Named window messages: the stand-in for registering a message name with the window system.
// Windows hands out a number from 0xC000 to 0xFFFF per name, the same for every program of
// the session; here the number is worked out from the name alone, so every program (of this
// suite or outside it) that knows a name finds the same number without asking anyone:
//
//   number = 0xC000 + (FNV-1a 32-bit hash of the name's UTF-8 bytes, ASCII letters folded
//            to upper case) mod 0x4000
//
// Names are compared without regard to case, as the window system compares them. The number
// goes out as the message number of a PeerChannel post (peer_channel.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::native {

inline constexpr int kFirstRegisteredMessage = 0xC000;
inline constexpr int kLastRegisteredMessage = 0xFFFF;

// The message number of a name; 0 for an empty name (no message).
int registered_message(std::string_view name);

} // namespace platform::native
