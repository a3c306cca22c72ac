// What the register's semi-integrated card terminals share: the terminal's six auxiliary info
// texts (cc_auxinfo of the terminal record) and the check byte of their frames. The terminal
// reads the card and talks to the card host; the register sends the amount and the kind of
// transaction and reads back the outcome into its card authorization block.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "register/devices/control_chars.h"

namespace reg {

// The auxiliary info block: six zero-terminated texts of 31 bytes.
inline constexpr std::size_t kAuxInfoTexts = 6;
inline constexpr std::size_t kAuxInfoTextBytes = 31;
using AuxInfoTexts = std::array<std::string, kAuxInfoTexts>;

// The six texts of a block, each read up to its zero and never past its 31 bytes; a block
// shorter than 186 bytes gives what it holds and empty texts after.
AuxInfoTexts read_aux_info(std::span<const std::uint8_t> block);
// The byte after the text's first ETX as a signed 8-bit value; -1 when the text has no ETX or
// the ETX is its last character.
std::int8_t their_check_byte(std::string_view text);
// The exclusive-or of every byte of the text; 0 for fewer than two bytes.
std::uint8_t compute_check_byte(std::string_view text);

class TSemiIntegrated {
public:
    virtual ~TSemiIntegrated() = default;

    // Copies the six texts of the block (cc_auxinfo layout) into AuxInfo.
    virtual void SetAuxInfo(std::span<const std::uint8_t> block);
    virtual std::int8_t TheirCheckByte(std::string_view text);
    virtual std::uint8_t ComputeCheckByte(std::string_view text);

    AuxInfoTexts AuxInfo;
};

} // namespace reg
