// The register's key table: a virtual key and its shift state become the register's key
// codes (characters, the register's single-byte codes, and 256 + a PC BIOS extended code).
#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/keys.h"

namespace reg {

// One row: the virtual key, then its code alone, with Shift, with Ctrl and with Alt
// (0 and -1 mean no code).
struct KeyTableRow {
    std::int16_t vk;
    std::int16_t plain;
    std::int16_t shift;
    std::int16_t ctrl;
    std::int16_t alt;
};

// 101 key rows, then the closing row whose virtual key is -1.
inline constexpr int kKeyTableRows = 101;
extern const std::array<KeyTableRow, kKeyTableRows + 1> atget_key_table;

// Codes of the register's keys that callers compare with (256 + BIOS code).
inline constexpr int kExtendedKey = 256;
inline constexpr int kKeyF1 = kExtendedKey + 59;

// The code of the key table for the key, or 0 when the key has no row. Alt takes the Alt
// column, else Ctrl the Ctrl column, else Shift the Shift column; capital (the key is A to Z
// and Caps Lock is on) inverts the Shift choice.
int TranslateKey(int vk, platform::ui::ShiftState shift, bool capital);

// Modifier mask of key_to_char.
namespace key_mask {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Ctrl = 2;
inline constexpr unsigned Alt = 4;
inline constexpr unsigned CapsLock = 8;
} // namespace key_mask

// The low byte of the key's code with the modifiers of mask, or 0 when the key has no row
// (the card reader's keyboard capture uses it).
int key_to_char(int vk, unsigned mask);

} // namespace reg
