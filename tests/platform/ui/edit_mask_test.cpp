// Tests of the edit-mask translation: the notation's characters, literals Qt would read as
// mask characters, and the text a masked box hands out (literals and blanks kept).
#include "platform/ui/edit_mask.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/form_driver.h"

namespace platform::ui {
namespace {

struct EditMaskCase {
    const char* name;
    const char* edit_mask;
    const char* qt_mask;
};

void PrintTo(const EditMaskCase& c, std::ostream* out) {
    *out << c.name;
}

class EditMaskTranslationTest : public ::testing::TestWithParam<EditMaskCase> {};

TEST_P(EditMaskTranslationTest, Translates) {
    EXPECT_EQ(qt_input_mask(GetParam().edit_mask), GetParam().qt_mask);
}

const EditMaskCase kEditMaskCases[] = {
    {"digit_or_sign_stays", "###", "###; "},
    {"letter_or_digit_optional", "aa", "nn; "},
    {"phone", "(###)-###-####(aaaaa)", "(###)-###-####(nnnnn); "},
    {"plain_literals", "()-/: .,", "()-/: .,; "},
    {"literals_qt_reads_as_mask", "HhBbDdXxNn[]{}", "\\H\\h\\B\\b\\D\\d\\X\\x\\N\\n\\[\\]\\{\\}; "},
    {"required_and_optional_digits", "0#/0#/00##", "9#/9#/99##; "},
    {"nine_is_an_optional_digit", "999", "000; "},
    {"letters", "Ll", "Aa; "},
    {"letter_or_digit_required", "A", "N; "},
    {"any_character", "Cc", "Xx; "},
    {"case_switches", ">L<l<>c", ">A<a!x; "},
    {"escaped_literal", "\\a\\#\\0", "\\a\\#\\0; "},
    {"blank_side_dropped", "!###", "###; "},
    {"blank_character_field", "###;1;_", "###;_"},
    {"keep_literals_field_only", "##-##;0", "##-##; "},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Masks, EditMaskTranslationTest, ::testing::ValuesIn(kEditMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditMaskBoxTest, TextHoldsLiteralsAndABlankInEachEmptyPlace) {
    QLineEdit box;
    set_edit_mask(box, "(###)-###-####(aaaaa)");
    EXPECT_EQ(masked_text(box), "(   )-   -    (     )");

    type_text(box, "4165551234");
    EXPECT_EQ(masked_text(box), "(416)-555-1234(     )");
    EXPECT_EQ(masked_text(box).size(), 21u);

    type_text(box, "x2");
    EXPECT_EQ(masked_text(box), "(416)-555-1234(x2   )");

    // A value set as text fills the places through the mask.
    box.setText("9055550000");
    EXPECT_EQ(masked_text(box), "(905)-555-0000(     )");

    QLineEdit plain;
    plain.setText("  as typed ");
    EXPECT_EQ(masked_text(plain), "  as typed ");
}

// The parser and the translation agree on each place letter, on "<>", on "\" and on a
// literal that Qt would read as a mask letter.
TEST(EditMaskBoxTest, TranslationFollowsTheParsedPlaces) {
    const char* masks[] = {"0", "9", "#", "L", "l", "A", "a", "C", "c", ">L<>l", "\\0", "H", "99_99"};
    const char* want[] = {"9; ", "0; ", "#; ",    "A; ",   "a; ",   "N; ",    "n; ",
                          "X; ", "x; ", ">A!a; ", "\\0; ", "\\H; ", "00 00; "};
    for (std::size_t i = 0; i < std::size(masks); ++i) {
        EXPECT_EQ(qt_input_mask(masks[i]), want[i]) << masks[i];
        EXPECT_EQ(parse_edit_mask(masks[i]).places.size(), i == 9 ? 2u : i == 12 ? 5u : 1u) << masks[i];
    }
}

struct MaskEditCase {
    const char* mask;
    const char* typed;
    const char* text;
    const char* edit_text;
};

TEST(MaskEditTest, TextEditTextAndBlankness) {
    const MaskEditCase cases[] = {
        {"!99/99/9999;1;_", "", "  /  /    ", "__/__/____"},
        {"!99/99/9999;1;_", "03152024", "03/15/2024", "03/15/2024"},
        {"!90:00;1;_", "0930", "09:30", "09:30"},
        {"99/99/9999;0;_", "03152024", "03152024", "03/15/2024"},
        {"(###)-###-####(aaaaa)", "4165551234", "(416)-555-1234(     )", "(416)-555-1234(_____)"},
    };
    for (const MaskEditCase& c : cases) {
        MaskEdit box;
        box.SetEditMask(c.mask);
        EXPECT_TRUE(box.IsMasked());
        if (*c.typed) type_text(box, c.typed);
        EXPECT_EQ(box.Text(), c.text) << c.mask;
        EXPECT_EQ(box.EditText(), c.edit_text) << c.mask;
        EXPECT_EQ(box.IsBlank(), *c.typed == 0) << c.mask;
    }
}

TEST(MaskEditTest, SetTextGivesTheTextBackAndNoMaskIsPlain) {
    MaskEdit box;
    box.SetEditMask("!99/99/9999;1;_");
    box.SetText("03/15/2024");
    EXPECT_EQ(box.Text(), "03/15/2024");
    EXPECT_EQ(box.Text().substr(0, 7), "03/15/2");
    box.SetText("");
    EXPECT_EQ(box.Text().substr(0, 7), "  /  / ");
    EXPECT_TRUE(box.IsBlank());

    MaskEdit plain;
    EXPECT_FALSE(plain.IsMasked());
    plain.SetText(" free ");
    EXPECT_EQ(plain.Text(), " free ");
    EXPECT_EQ(plain.EditText(), " free ");
    box.SetEditMask("");
    EXPECT_FALSE(box.IsMasked());
}

} // namespace
} // namespace platform::ui
