// Tests of the register-function and key-name tables and their look-ups: the looked-up values
// that touch layouts depend on, the first-row-wins order, and that both tables hold every row
// up to their closing rows.
#include "register/core/function_names.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

// --- Register functions by name ---------------------------------------------------------------

struct KeysFunctionCase {
    const char* label;
    std::string_view name;
    int number;
};

void PrintTo(const KeysFunctionCase& c, std::ostream* out) {
    *out << c.label << " (\"" << c.name << "\" -> " << c.number << ")";
}

const KeysFunctionCase kKeysFunctionCases[] = {
    {"FirstRow", "MULTIPLY", 1},
    {"LastRow", "PONTEL_AWARD_POINTS", 255},
    {"FirstAfterTheGapAt104", "OTHER_FUNCTIONS", 154},
    {"LastBeforeTheGapAt104", "REPEAT", 103},
    {"AfterTheGapAt183", "RENTAL_CUSTOMER_CURRENT", 184},
    {"BeforeTheGapAt186", "RENTAL_CUSTOMER_HISTORY", 185},
    {"AfterTheGapAt186", "VIMPORT", 190},
    {"NameWithAHyphen", "Z-REPORT", 219},
    {"ShortNameIsNotAPrefixMatch", "TENDER_1", 10},
    {"LongerNameOfTheSameStem", "TENDER_10", 19},
    {"LongestName", "LAYAWAY_SEARCH_CUST_CODE", 66},
    {"LowerCaseIsUnknown", "multiply", 0},
    {"MixedCaseIsUnknown", "Multiply", 0},
    {"HyphenAndUnderscoreDiffer", "Z_REPORT", 0},
    {"PrefixIsUnknown", "MULTIPL", 0},
    {"TrailingBlankIsUnknown", "MULTIPLY ", 0},
    {"NumberTextIsNoName", "1", 0},
    {"EmptyNameIsUnknown", "", 0},
};

class KeysFunctionNumber : public ::testing::TestWithParam<KeysFunctionCase> {};

TEST_P(KeysFunctionNumber, GivesTheNumberOfTheExactName) {
    EXPECT_EQ(reg::TmyIniFile::FunctionNumber(GetParam().name), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Names, KeysFunctionNumber, ::testing::ValuesIn(kKeysFunctionCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RegisterFunctionTable, HoldsTwoHundredFunctionsInNumberOrderThenTheClosingRow) {
    ASSERT_EQ(reg::kRegisterFunctions.size(), 201u);
    EXPECT_EQ(reg::kRegisterFunctions.back().name, "");
    EXPECT_EQ(reg::kRegisterFunctions.back().number, -1);

    std::set<int> numbers;
    std::set<std::string_view> names;
    for (int i = 0; i < reg::kRegisterFunctionRows; ++i) {
        const reg::RegisterFunctionRow& row = reg::kRegisterFunctions[static_cast<std::size_t>(i)];
        ASSERT_FALSE(row.name.empty()) << "row " << i << " would end the walk early";
        EXPECT_LT(row.name.size(), reg::kRegisterFunctionNameWidth) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
        EXPECT_TRUE(numbers.insert(row.number).second) << row.number << " has two rows";
        if (i > 0) {
            EXPECT_GT(row.number, reg::kRegisterFunctions[static_cast<std::size_t>(i - 1)].number);
        }
        // Every row is reached by its name, and its own row answers.
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber(row.name), row.number) << row.name;
    }

    std::set<int> absent;
    for (int n = 1; n <= 255; ++n)
        if (!numbers.count(n)) absent.insert(n);
    std::set<int> expected_absent = {183, 186, 187, 188, 189};
    for (int n = 104; n <= 153; ++n)
        expected_absent.insert(n);
    EXPECT_EQ(absent, expected_absent);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 255);
}

TEST(RegisterFunctionTable, FamiliesStandAtTheirNumbers) {
    // Runs of numbered functions, where a slipped row would show.
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("TENDER_" + std::to_string(n)), 9 + n) << n;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("CLERK_" + std::to_string(n)), 225 + n) << n;
    for (int n = 4; n <= 20; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("CLERK_" + std::to_string(n)), 233 + n) << n;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("SHIFT_SCAN" + std::to_string(n)), 76 + n) << n;
    for (int n = 4; n <= 9; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("SHIFT_SCAN" + std::to_string(n)), 91 + n) << n;
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("MESSAGE_PRESETS_" + std::to_string(n)), 173 + n) << n;
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("PAID_OUT_" + std::to_string(n)), 189 + n) << n;
    const int cash[] = {5, 10, 20, 50, 100};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("CASH_" + std::to_string(cash[k])), 45 + k);
        EXPECT_EQ(reg::TmyIniFile::FunctionNumber("ALT_CASH_" + std::to_string(cash[k])), 50 + k);
    }
}

// --- Key codes ---------------------------------------------------------------------------------

struct KeysNameCase {
    const char* label;
    std::string_view text;
    int code;
};

void PrintTo(const KeysNameCase& c, std::ostream* out) {
    *out << c.label << " (\"" << c.text << "\" -> 0x" << std::hex << c.code << std::dec << ")";
}

const KeysNameCase kKeysNameCases[] = {
    {"ShiftF1", "SF1", 0x2070},
    {"ShiftF5", "SF5", 0x2074},
    {"ControlF1", "CF1", 0x4070},
    {"AltF24", "AF24", 0x8087},
    {"Enter", "[ENTER]", 0x0D},
    {"Backspace", "[BS]", 0x08},
    {"ClearByName", "[CLEAR]", 0x0C},
    {"F1", "F1", 0x70},
    {"F10", "F10", 0x79},
    {"F24", "F24", 0x87},
    {"ScrollHasNoBrackets", "SCROLL", 0x91},
    {"CommaIsTheOnlyNamedPunctuation", "[COMMA]", 0xBC},
    {"InsertLongName", "[INSERT]", 0x2D},
    {"InsertShortName", "[INS]", 0x2D},
    {"DeleteShortName", "[DEL]", 0x2E},
    {"Help", "[HELP]", 0x2F},
    {"LowerCaseNameIsUnknown", "[enter]", 0},
    {"LowerCaseFunctionKeyIsUnknown", "sf1", 0},
    {"NameWithoutBracketsIsUnknown", "ENTER", 0},
    {"NoF25", "F25", 0},
    {"BracketedScrollIsUnknown", "[SCROLL]", 0},
    {"CharacterIsNoName", "*", 0},
    {"EmptyTextFindsNoUnnamedRow", "", 0},
};

class KeysCodeByName : public ::testing::TestWithParam<KeysNameCase> {};

TEST_P(KeysCodeByName, GivesTheCodeOfTheExactName) {
    EXPECT_EQ(reg::KeyCodeByName(GetParam().text), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Names, KeysCodeByName, ::testing::ValuesIn(kKeysNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct KeysCharacterCase {
    const char* label;
    char32_t ch;
    int code;
};

void PrintTo(const KeysCharacterCase& c, std::ostream* out) {
    *out << c.label << " (U+" << std::hex << static_cast<unsigned>(c.ch) << " -> 0x" << c.code << std::dec
         << ")";
}

const KeysCharacterCase kKeysCharacterCases[] = {
    {"BackspaceIsBsNotClear", U'\b', 0x08},
    {"Tab", U'\t', 0x09},
    {"CarriageReturnIsEnter", U'\r', 0x0D},
    {"Space", U' ', 0x20},
    {"MinusIsTheMainKeyboardKey", U'-', 0xBD},
    {"SlashIsTheMainKeyboardKey", U'/', 0xBF},
    {"FullStopIsTheMainKeyboardKey", U'.', 0xBE},
    {"StarIsTheNumericPadMultiply", U'*', 0x6A},
    {"PlusIsShiftEquals", U'+', 0x20BB},
    {"Equals", U'=', 0xBB},
    {"Comma", U',', 0xBC},
    {"LessThanIsShiftComma", U'<', 0x20BC},
    {"Underscore", U'_', 0x20BD},
    {"Backslash", U'\\', 0xDC},
    {"Apostrophe", U'\'', 0xDE},
    {"DoubleQuoteIsShiftApostrophe", U'"', 0x20DE},
    {"Tilde", U'~', 0x20C0},
    {"ExclamationIsShift1", U'!', 0x2031},
    {"RightParenthesisIsShift0", U')', 0x2030},
    {"LeftParenthesisIsShift9", U'(', 0x2039},
    {"LowerAIsShiftA", U'a', 0x2041},
    {"LowerZIsShiftZ", U'z', 0x205A},
    {"UpperAIsItsOwnCode", U'A', 0x41},
    {"DigitIsItsOwnCode", U'5', 0x35},
    {"ZeroByteIsItsOwnCode", U'\0', 0},
    {"EscapeIsItsOwnCode", U'\x1B', 0x1B},
    {"LatinLetterIsItsOwnCode", U'\u00E9', 0xE9},
    {"EuroSignIsItsOwnCode", U'\u20AC', 0x20AC},
    {"NoCharacterMarkMatchesNoKey", U'\uFFFF', 0xFFFF},
};

class KeysCodeByCharacter : public ::testing::TestWithParam<KeysCharacterCase> {};

TEST_P(KeysCodeByCharacter, GivesTheFirstKeyThatTypesIt) {
    EXPECT_EQ(reg::KeyCodeByCharacter(GetParam().ch), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Characters, KeysCodeByCharacter, ::testing::ValuesIn(kKeysCharacterCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct KeysCodeCase {
    const char* label;
    int vk;
    int modifiers;
    int code;
};

void PrintTo(const KeysCodeCase& c, std::ostream* out) {
    *out << c.label << " (" << c.vk << ", " << c.modifiers << " -> 0x" << std::hex << c.code << std::dec
         << ")";
}

const KeysCodeCase kKeysCodeCases[] = {
    {"PlainKey", 0x41, 0, 0x41},
    {"Shift", 0x74, reg::KeyNameRow::Shift, 0x2074},
    {"Control", 0x70, reg::KeyNameRow::Control, 0x4070},
    {"Alt", 0x87, reg::KeyNameRow::Alt, 0x8087},
    {"ShiftAndControl", 0x41, reg::KeyNameRow::Shift | reg::KeyNameRow::Control, 0x6041},
    {"AllThree", 0x41, 7, 0xE041},
    {"ZeroKey", 0, 0, 0},
    {"HighestKey", 255, reg::KeyNameRow::Alt, 0x80FF},
    {"KeyAbove255", 256, 0, 0},
    {"KeyAbove255WithShift", 256, reg::KeyNameRow::Shift, 0},
    {"ClosingRowKey", 0xFFFF, 0, 0},
    {"NegativeKey", -1, reg::KeyNameRow::Shift, 0},
};

class KeysKeyCode : public ::testing::TestWithParam<KeysCodeCase> {};

TEST_P(KeysKeyCode, AddsTheModifierBitsAboveTheKey) {
    EXPECT_EQ(reg::TmyIniFile::KeyCode(GetParam().vk, GetParam().modifiers), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysKeyCode, ::testing::ValuesIn(kKeysCodeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- The key-name table ----------------------------------------------------------------------

int keys_row_code(const reg::KeyNameRow& row) {
    return reg::TmyIniFile::KeyCode(row.vk, row.modifiers);
}

TEST(KeyNameTable, HoldsOneHundredEightySixKeysThenTheClosingRow) {
    ASSERT_EQ(reg::kKeyNames.size(), 187u);
    EXPECT_EQ(reg::kKeyNames.back().vk, reg::KeyNameRow::End);
    for (int i = 0; i < reg::kKeyNameRows; ++i) {
        const reg::KeyNameRow& row = reg::kKeyNames[static_cast<std::size_t>(i)];
        EXPECT_LE(row.vk, 255) << "row " << i;
        EXPECT_LT(row.name.size(), reg::kKeyNameWidth) << row.name;
        EXPECT_TRUE(row.modifiers == 0 || row.modifiers == reg::KeyNameRow::Shift ||
                    row.modifiers == reg::KeyNameRow::Control || row.modifiers == reg::KeyNameRow::Alt)
            << "row " << i;
    }
}

TEST(KeyNameTable, GroupsStandInTableOrder) {
    struct Landmark {
        int index;
        std::uint16_t vk;
        std::uint16_t modifiers;
        std::string_view name;
    };
    const Landmark landmarks[] = {
        {0, 0x08, 0, "[BS]"},   {2, 0x0C, 0, "[CLEAR]"},  {25, 0x2F, 0, "[HELP]"}, {26, 0x6A, 0, ""},
        {27, 0x70, 0, "F1"},    {50, 0x87, 0, "F24"},     {51, 0x91, 0, "SCROLL"}, {52, 0xBA, 0, ""},
        {53, 0xBA, 1, ""},      {56, 0xBC, 0, "[COMMA]"}, {73, 0xDE, 1, ""},       {74, 0x6E, 0, ""},
        {77, 0x6D, 0, ""},      {78, 0x30, 1, ""},        {87, 0x39, 1, ""},       {88, 0x41, 1, ""},
        {113, 0x5A, 1, ""},     {114, 0x70, 1, "SF1"},    {138, 0x70, 2, "CF1"},   {162, 0x70, 4, "AF1"},
        {185, 0x87, 4, "AF24"},
    };
    for (const Landmark& l : landmarks) {
        const reg::KeyNameRow& row = reg::kKeyNames[static_cast<std::size_t>(l.index)];
        EXPECT_EQ(row.vk, l.vk) << "row " << l.index;
        EXPECT_EQ(row.modifiers, l.modifiers) << "row " << l.index;
        EXPECT_EQ(row.name, l.name) << "row " << l.index;
    }
}

TEST(KeyNameTable, KeyFamiliesFollowTheirRules) {
    const char* const prefixes[] = {"", "SF", "CF", "AF"};
    const int modifier_codes[] = {0, 0x2000, 0x4000, 0x8000};
    for (int p = 0; p < 4; ++p)
        for (int n = 1; n <= 24; ++n) {
            const std::string name = (p == 0 ? "F" : prefixes[p]) + std::to_string(n);
            EXPECT_EQ(reg::KeyCodeByName(name), modifier_codes[p] + 0x6F + n) << name;
        }
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        EXPECT_EQ(reg::KeyCodeByCharacter(c), 0x2000 + 0x41 + static_cast<int>(c - U'a'));
        EXPECT_EQ(reg::KeyCodeByCharacter(c - 0x20), 0x41 + static_cast<int>(c - U'a'));
    }
    const std::u32string shifted_digits = U")!@#$%^&*(";
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(reg::KeyCodeByCharacter(U'0' + static_cast<char32_t>(d)), 0x30 + d);
        // Shift+8 types "*", which the numeric pad's multiply answers first.
        if (d != 8) {
            EXPECT_EQ(reg::KeyCodeByCharacter(shifted_digits[static_cast<std::size_t>(d)]), 0x2030 + d) << d;
        }
    }
}

// Walking every row: each named row is found by its name; each row that types a character is
// found by it unless an earlier row types the same; only the rows listed here lose that way.
TEST(KeyNameTable, EveryRowIsReachedUnlessAnEarlierRowTypesItsCharacter) {
    std::map<char16_t, int> first_row_of_character;
    std::map<int, int> shadowed; // row index -> index of the row that wins its character
    std::set<std::string_view> names;
    for (int i = 0; i < reg::kKeyNameRows; ++i) {
        const reg::KeyNameRow& row = reg::kKeyNames[static_cast<std::size_t>(i)];
        ASSERT_NE(row.vk, reg::KeyNameRow::End) << "row " << i << " would end the walk early";
        if (!row.name.empty()) {
            EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
            EXPECT_EQ(reg::KeyCodeByName(row.name), keys_row_code(row)) << row.name;
        }
        if (row.character != reg::KeyNameRow::NoCharacter) {
            const auto [first, inserted] = first_row_of_character.emplace(row.character, i);
            if (inserted) {
                EXPECT_EQ(reg::KeyCodeByCharacter(row.character), keys_row_code(row)) << "row " << i;
            } else {
                shadowed.emplace(i, first->second);
            }
        }
        EXPECT_TRUE(!row.name.empty() || row.character != reg::KeyNameRow::NoCharacter)
            << "row " << i << " can be found neither by name nor by character";
    }
    // [CLEAR] types backspace like [BS] (still found by name); the numeric pad's ".", "/", "+"
    // and "-" lose to the main keyboard's; Shift+8 loses "*" to the numeric pad.
    const std::map<int, int> expected = {{2, 0}, {74, 60}, {75, 62}, {76, 55}, {77, 58}, {86, 26}};
    EXPECT_EQ(shadowed, expected);
    EXPECT_EQ(reg::kKeyNames[2].name, "[CLEAR]");
}

} // namespace
