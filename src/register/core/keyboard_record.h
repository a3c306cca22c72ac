// The keyboard layout record (keybdtag.dat): which key rings up which preset item, department,
// discount preset, modifier or register function, with security levels and custom job
// numbers. The file holds 8610 bytes; the record is kept in a zero-filled block long enough
// for every position the register reads, the keys of functions 202 to 255 at 8210 + 2f
// reaching byte 8721, so those functions have no key unless a longer file supplies one.
// Reads and writes outside the block give 0 and change nothing.
//
// Packed record: 16-bit values little-endian, many at odd positions. Indexes are 1-based.
//   17 r          17 bytes   item code of preset item key r (1..200), zero-terminated
//   3417 + 2r     16-bit     key code of preset item key r
//   3819 + 4d     4 bytes    department code of department key d (1..100)
//   4223 + 2d     16-bit     key code of department key d
//   4427 + 2l     16-bit     key code of shift level l (0..3)
//   4435 + k      byte       kind of discount preset key k (1..5)
//   4441 + 4k     float32    value of discount preset key k
//   4465 + 2k     16-bit     key code of discount preset key k
//   4477 + 2f     16-bit     key code of register function f (1..100, first block)
//   4679 + d      int8       security level of department key d
//   4780 + k      int8       security level of discount preset key k
//   4786 + f      int8       security level of register function f (1..100)
//   4887 + 2d     16-bit     custom job number of department d
//   5101 + 2f     16-bit     custom job number of register function f (1..100)
//   5303 + 2r     16-bit     custom job number of preset item key r
//   5305 + 2f     16-bit     key code of function f (204..210, 213..216, 218..223, 254)
//   5505 + 2f     16-bit     key code of function f (101..103, 155..200)
//   5807 + f      int8       security level of register function f (101..200 and above)
//   5808 + 2f     16-bit     custom job number of register function f (101..200)
//   7203 + 6m     6 bytes    modifier code of modifier key m (1..200)
//   8409 + m      int8       key code of modifier key m
//   8210 + 2f     16-bit     key code of function f (202..255)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterDataContext;

inline constexpr std::size_t kKeyboardFileBytes = 8610;
// The last byte read is 8721 (function 255's key at 8720); the block ends past it.
inline constexpr std::size_t kKeyboardBlockBytes = 8722;
inline constexpr const char* kKeyboardFileName = "keybdtag.dat";

class KeyboardRecord {
public:
    KeyboardRecord() : block_(kKeyboardBlockBytes, 0) {}

    // Zero-fills the block and reads the file into it (as much of it as the block holds; a
    // missing file is created empty, as the settings readers do). 1 when the file could not be
    // opened, else 0.
    int Load(std::string_view path);
    // keybdtag.dat of the working directory.
    int Load(const RegisterDataContext& context);
    void Clear();

    std::span<const std::uint8_t> bytes() const { return block_; }

    // Raw access by position.
    std::uint16_t U16At(std::size_t position) const;
    void SetU16At(std::size_t position, std::uint16_t value);
    std::int8_t I8At(std::size_t position) const;
    std::uint8_t ByteAt(std::size_t position) const;
    // The text at position up to its zero byte, at most `width` bytes, never past the block.
    std::string TextAt(std::size_t position, std::size_t width) const;

    // Positions of the table rows.
    static constexpr std::size_t PresetItemCodePos(int r) { return 17u * static_cast<std::size_t>(r); }
    static constexpr std::size_t PresetItemKeyPos(int r) { return 3417u + 2u * static_cast<std::size_t>(r); }
    static constexpr std::size_t DepartmentCodePos(int d) { return 3819u + 4u * static_cast<std::size_t>(d); }
    static constexpr std::size_t DepartmentKeyPos(int d) { return 4223u + 2u * static_cast<std::size_t>(d); }
    static constexpr std::size_t ShiftLevelKeyPos(int level) { return 4427u + 2u * static_cast<std::size_t>(level); }
    static constexpr std::size_t DiscountKindPos(int k) { return 4435u + static_cast<std::size_t>(k); }
    static constexpr std::size_t DiscountValuePos(int k) { return 4441u + 4u * static_cast<std::size_t>(k); }
    static constexpr std::size_t DiscountKeyPos(int k) { return 4465u + 2u * static_cast<std::size_t>(k); }
    static constexpr std::size_t FunctionKeyFirstPos(int f) { return 4477u + 2u * static_cast<std::size_t>(f); }
    static constexpr std::size_t DepartmentLevelPos(int d) { return 4679u + static_cast<std::size_t>(d); }
    static constexpr std::size_t DiscountLevelPos(int k) { return 4780u + static_cast<std::size_t>(k); }
    static constexpr std::size_t FunctionLevelPos(int f) { return 4786u + static_cast<std::size_t>(f); }
    static constexpr std::size_t DepartmentJobPos(int d) { return 4887u + 2u * static_cast<std::size_t>(d); }
    static constexpr std::size_t FunctionJobPos(int f) { return 5101u + 2u * static_cast<std::size_t>(f); }
    static constexpr std::size_t PresetItemJobPos(int r) { return 5303u + 2u * static_cast<std::size_t>(r); }
    static constexpr std::size_t FunctionKeySecondPos(int f) { return 5305u + 2u * static_cast<std::size_t>(f); }
    static constexpr std::size_t FunctionKeyThirdPos(int f) { return 5505u + 2u * static_cast<std::size_t>(f); }
    static constexpr std::size_t FunctionLevelHighPos(int f) { return 5807u + static_cast<std::size_t>(f); }
    static constexpr std::size_t FunctionJobHighPos(int f) { return 5808u + 2u * static_cast<std::size_t>(f); }
    static constexpr std::size_t ModifierCodePos(int m) { return 7203u + 6u * static_cast<std::size_t>(m); }
    static constexpr std::size_t ModifierKeyPos(int m) { return 8409u + static_cast<std::size_t>(m); }
    static constexpr std::size_t FunctionKeyExtendedPos(int f) { return 8210u + 2u * static_cast<std::size_t>(f); }

    // Where the key code of register function f lies: the first block for 1..100, the third
    // for 101..103 and 155..200, the second for 204..223 (except 211, 212 and 217) and 254,
    // 8210 + 2f for 211, 212, 217 and 224..253; 0 for a function without a keyboard key.
    static std::size_t FunctionKeyPos(int f);

    // Typed reads of the rows (an index out of its row's range still reads its position,
    // which stays inside the block or reads 0).
    std::string PresetItemCode(int r) const { return TextAt(PresetItemCodePos(r), 17); }
    std::uint16_t PresetItemKey(int r) const { return U16At(PresetItemKeyPos(r)); }
    std::string DepartmentCode(int d) const { return TextAt(DepartmentCodePos(d), 4); }
    std::uint16_t DepartmentKey(int d) const { return U16At(DepartmentKeyPos(d)); }
    std::uint16_t ShiftLevelKey(int level) const;
    std::uint8_t DiscountKind(int k) const { return ByteAt(DiscountKindPos(k)); }
    float DiscountValue(int k) const;
    std::uint16_t DiscountKey(int k) const { return U16At(DiscountKeyPos(k)); }
    std::uint16_t FunctionKeyFirst(int f) const { return U16At(FunctionKeyFirstPos(f)); }
    std::int8_t DepartmentLevel(int d) const { return I8At(DepartmentLevelPos(d)); }
    std::int8_t DiscountLevel(int k) const { return I8At(DiscountLevelPos(k)); }
    std::int8_t FunctionLevel(int f) const { return I8At(FunctionLevelPos(f)); }
    std::uint16_t DepartmentJob(int d) const { return U16At(DepartmentJobPos(d)); }
    std::uint16_t FunctionJob(int f) const { return U16At(FunctionJobPos(f)); }
    std::uint16_t PresetItemJob(int r) const { return U16At(PresetItemJobPos(r)); }
    std::uint16_t FunctionKeySecond(int f) const { return U16At(FunctionKeySecondPos(f)); }
    std::uint16_t FunctionKeyThird(int f) const { return U16At(FunctionKeyThirdPos(f)); }
    std::int8_t FunctionLevelHigh(int f) const { return I8At(FunctionLevelHighPos(f)); }
    std::uint16_t FunctionJobHigh(int f) const { return U16At(FunctionJobHighPos(f)); }
    std::string ModifierCode(int m) const { return TextAt(ModifierCodePos(m), 6); }
    std::int8_t ModifierKey(int m) const { return I8At(ModifierKeyPos(m)); }
    std::uint16_t FunctionKeyExtended(int f) const { return U16At(FunctionKeyExtendedPos(f)); }
    // The key code of function f at FunctionKeyPos (0 when it has none).
    std::uint16_t FunctionKey(int f) const;

private:
    std::vector<std::uint8_t> block_;
};

} // namespace reg
