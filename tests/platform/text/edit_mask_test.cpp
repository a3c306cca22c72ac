// Tests of the edit-mask reader: the places of each mask character, the save and blank
// parts, the text of a masked entry and the check for an entry left empty.
#include "platform/text/edit_mask.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform {
namespace {

// One character per place: the kind as a letter ('0' digit, '#' digit or sign, 'L' letter,
// 'A' letter or digit, 'C' any character), upper case when required; a literal as itself in
// quotes is awkward, so literals show as '=' followed by nothing.
std::string place_letters(const EditMaskSpec& parsed) {
    std::string out;
    for (const MaskPlace& p : parsed.places) {
        char c = '=';
        switch (p.kind) {
        case MaskPlaceKind::Digit:
            c = p.required ? '0' : '9';
            break;
        case MaskPlaceKind::DigitOrSign:
            c = '#';
            break;
        case MaskPlaceKind::Letter:
            c = p.required ? 'L' : 'l';
            break;
        case MaskPlaceKind::LetterOrDigit:
            c = p.required ? 'A' : 'a';
            break;
        case MaskPlaceKind::AnyCharacter:
            c = p.required ? 'C' : 'c';
            break;
        case MaskPlaceKind::Literal:
            c = '=';
            break;
        }
        out += c;
    }
    return out;
}

struct ParseCase {
    const char* name;
    const char* mask;
    const char* places;
    const char* literals; // the literal characters in order
    bool save_literals;
    char blank;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class EditMaskParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EditMaskParseTest, ReadsPlacesAndParts) {
    const ParseCase& c = GetParam();
    EditMaskSpec parsed = parse_edit_mask(c.mask);
    EXPECT_EQ(place_letters(parsed), c.places);
    std::string literals;
    for (const MaskPlace& p : parsed.places)
        if (p.kind == MaskPlaceKind::Literal) literals += p.literal;
    EXPECT_EQ(literals, c.literals);
    EXPECT_EQ(parsed.save_literals, c.save_literals);
    EXPECT_EQ(parsed.blank, c.blank);
}

const ParseCase kParseCases[] = {
    {"date_saved_underscore", "!99/99/9999;1;_", "99=99=9999", "//", true, '_'},
    {"time", "!90:00;1;_", "90=00", ":", true, '_'},
    {"literals_not_saved", "99/99/9999;0;_", "99=99=9999", "//", false, '_'},
    {"defaults", "###", "###", "", true, '_'},
    {"letters_and_any", "LlAaCc", "LlAaCc", "", true, '_'},
    {"escape_makes_literal", "\\0\\L9", "==9", "0L", true, '_'},
    {"underscore_is_literal_blank", "99_99", "99=99", " ", true, '_'},
    {"case_switches_take_no_place", ">L<l<>c", "Llc", "", true, '_'},
    {"other_blank", "00;1;*", "00", "", true, '*'},
    {"phone", "(###)-###-####(aaaaa)", "=###==###=####=aaaaa=", "()--()", true, '_'},
    {"empty", "", "", "", true, '_'},
};

INSTANTIATE_TEST_SUITE_P(Masks, EditMaskParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditMaskParseTest, CaseSwitchesApplyToFollowingPlaces) {
    EditMaskSpec parsed = parse_edit_mask(">L<l<>c");
    ASSERT_EQ(parsed.places.size(), 3u);
    EXPECT_EQ(parsed.places[0].letter_case, MaskCase::Upper);
    EXPECT_EQ(parsed.places[1].letter_case, MaskCase::Lower);
    EXPECT_EQ(parsed.places[2].letter_case, MaskCase::Keep);
    EXPECT_TRUE(parse_edit_mask("!99").blanks_first);
    EXPECT_FALSE(parse_edit_mask("99").blank_given);
    EXPECT_TRUE(parse_edit_mask("99;1;_").blank_given);
}

struct EntryCase {
    const char* mask;
    const char* shown;
    const char* text;
    bool blank;
};

TEST(MaskedEntryTextTest, LiteralsWhenSavedAndASpaceForEachEmptyPlace) {
    const EntryCase cases[] = {
        {"!99/99/9999;1;_", "__/__/____", "  /  /    ", true},
        {"!99/99/9999;1;_", "03/15/2024", "03/15/2024", false},
        {"!99/99/9999;1;_", "03/1_/____", "03/1 /    ", false},
        {"!90:00;1;_", "09:30", "09:30", false},
        {"99/99/9999;0;_", "03/15/2024", "03152024", false},
        {"99/99/9999;0;_", "__/__/____", "        ", true},
        {"(###)-###-####(aaaaa)", "(416)-555-1234(_____)", "(416)-555-1234(     )", false},
        {"", "as typed", "as typed", false},
    };
    for (const EntryCase& c : cases) {
        EditMaskSpec parsed = parse_edit_mask(c.mask);
        EXPECT_EQ(masked_entry_text(parsed, c.shown), c.text) << c.mask << " " << c.shown;
        EXPECT_EQ(masked_text_is_blank(parsed, c.text), c.blank) << c.mask << " " << c.text;
        EXPECT_EQ(masked_text_is_blank(parsed, c.shown), c.blank) << c.mask << " " << c.shown;
    }
    EXPECT_EQ(masked_entry_text(parse_edit_mask("!99/99/9999;1;_"), "__/__/____").substr(0, 7), "  /  / ");
}

} // namespace
} // namespace platform
