#include "register/core/function_names.h"

namespace reg {

namespace {

// The tables end exactly where their closing rows stand, and every name fits its stored width.
constexpr bool function_table_is_well_formed() {
    for (int i = 0; i < kRegisterFunctionRows; ++i) {
        const RegisterFunctionRow& row = kRegisterFunctions[static_cast<std::size_t>(i)];
        if (row.name.empty() || row.name.size() >= kRegisterFunctionNameWidth) return false;
        if (row.number < 1 || row.number > 255) return false;
        if (i > 0 && row.number <= kRegisterFunctions[static_cast<std::size_t>(i - 1)].number) return false;
    }
    return kRegisterFunctions.back().name.empty() && kRegisterFunctions.back().number == -1;
}

constexpr bool key_table_is_well_formed() {
    for (int i = 0; i < kKeyNameRows; ++i) {
        const KeyNameRow& row = kKeyNames[static_cast<std::size_t>(i)];
        if (row.vk > 255 || row.name.size() >= kKeyNameWidth) return false;
        if (row.name.empty() && row.character == KeyNameRow::NoCharacter) return false;
    }
    return kKeyNames.back().vk == KeyNameRow::End;
}

static_assert(function_table_is_well_formed());
static_assert(key_table_is_well_formed());

constexpr int kModifierUnit = 0x2000;

int key_code_of(const KeyNameRow& row) {
    return TmyIniFile::KeyCode(row.vk, row.modifiers);
}

} // namespace

int TmyIniFile::FunctionNumber(std::string_view name) {
    for (const RegisterFunctionRow* row = kRegisterFunctions.data(); !row->name.empty(); ++row)
        if (row->name == name) return row->number;
    return 0;
}

int TmyIniFile::KeyCode(int vk, int modifiers) {
    if (vk < 0 || vk > 255) return 0;
    return vk + kModifierUnit * modifiers;
}

int KeyCodeByName(std::string_view text) {
    if (text.empty()) return 0;
    for (const KeyNameRow* row = kKeyNames.data(); row->vk != KeyNameRow::End; ++row)
        if (row->name == text) return key_code_of(*row);
    return 0;
}

int KeyCodeByCharacter(char32_t ch) {
    if (ch != KeyNameRow::NoCharacter)
        for (const KeyNameRow* row = kKeyNames.data(); row->vk != KeyNameRow::End; ++row)
            if (row->character == ch) return key_code_of(*row);
    return static_cast<int>(ch);
}

} // namespace reg
