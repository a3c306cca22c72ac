// Tests of the register's key table: rows that follow rules, rows as stored, the column
// choice with Shift, Ctrl, Alt and Caps Lock, and the low-byte look-up of the card reader.
#include "register/signin/key_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace sh = platform::ui::shift;

TEST(KeyTable, TranslatesRowsAndColumns) {
    struct Case {
        const char* what;
        int vk;
        platform::ui::ShiftState shift;
        bool capital;
        int code;
    };
    const Case cases[] = {
        {"A alone", 'A', sh::None, false, 97},
        {"Shift+A", 'A', sh::Shift, false, 65},
        {"Caps Lock with Shift+A", 'A', sh::Shift, true, 97},
        {"Caps Lock with A", 'A', sh::None, true, 65},
        {"Ctrl+A", 'A', sh::Ctrl, false, 1},
        {"Ctrl+M", 'M', sh::Ctrl, false, 156},
        {"Ctrl+Alt+A takes Alt", 'A', sh::Ctrl | sh::Alt, false, 256 + 30},
        {"Alt+Z", 'Z', sh::Alt, false, 256 + 44},
        {"F1", 0x70, sh::None, false, 256 + 59},
        {"Shift+F1", 0x70, sh::Shift, false, 256 + 84},
        {"Ctrl+F10", 0x79, sh::Ctrl, false, 256 + 103},
        {"Alt+F10", 0x79, sh::Alt, false, 256 + 113},
        {"F11 alone", 122, sh::None, false, 131},
        {"Shift+F12 has no code", 123, sh::Shift, false, 0},
        {"F13", 124, sh::None, false, 201},
        {"Alt+F13", 124, sh::Alt, false, 213},
        {"Alt+F16", 127, sh::Alt, false, 216},
        {"Alt+F17", 128, sh::Alt, false, 205},
        {"F24 with Ctrl", 135, sh::Ctrl, false, 212},
        {"Ctrl+Backspace", 8, sh::Ctrl, false, 127},
        {"Shift+Tab", 9, sh::Shift, false, 256 + 15},
        {"Alt+Esc", 27, sh::Alt, false, 256 + 1},
        {"Ctrl+2", '2', sh::Ctrl, false, 256 + 3},
        {"Shift+0", '0', sh::Shift, false, 41},
        {"Ctrl+Home is the clear key", 36, sh::Ctrl, false, 375},
        {"Alt+keypad 0 has no code", 96, sh::Alt, false, -1},
        {"Shift+keypad 5", 101, sh::Shift, false, 256 + 76},
        {"keypad .", 110, sh::Ctrl, false, 256 + 83},
        {"Shift+period", 190, sh::Shift, false, 62},
        {"grave accent with Alt", 192, sh::Alt, false, 181},
        {"a key without a row", 200, sh::None, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg::TranslateKey(c.vk, c.shift, c.capital), c.code) << c.what;
}

TEST(KeyTable, HoldsEveryKeyOnceAndEndsWithTheClosingRow) {
    std::set<int> keys;
    for (int i = 0; i < reg::kKeyTableRows; ++i) {
        const int vk = reg::atget_key_table[static_cast<std::size_t>(i)].vk;
        EXPECT_NE(vk, -1) << "row " << i;
        EXPECT_TRUE(keys.insert(vk).second) << "key " << vk << " has two rows";
    }
    EXPECT_EQ(reg::atget_key_table.back().vk, -1);
    // F1 to F10 follow their rule in all four columns.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(reg::TranslateKey(0x70 + n - 1, sh::Ctrl, false), 256 + 93 + n) << "Ctrl+F" << n;
}

TEST(KeyTable, KeyToCharGivesTheLowByte) {
    using namespace reg::key_mask;
    EXPECT_EQ(reg::key_to_char('A', Shift | CapsLock), 97);
    EXPECT_EQ(reg::key_to_char('A', CapsLock), 65);
    EXPECT_EQ(reg::key_to_char('A', Alt), 30);
    EXPECT_EQ(reg::key_to_char('5', Shift), 37);
    EXPECT_EQ(reg::key_to_char('1', Shift | CapsLock), 33) << "Caps Lock leaves digits alone";
    EXPECT_EQ(reg::key_to_char(200, 0), 0);
}

} // namespace
