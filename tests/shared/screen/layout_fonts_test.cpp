// Tests of the screen and printer font texts of the screen layout, against the fonts
// installed on this machine.
#include "shared/screen/layout_values.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <ostream>
#include <string>

namespace {

// The family every case starts from: installed nowhere, so a font that keeps its family is
// told apart from one given an installed family or the title font's.
const char* const kLayoutFontStartFamily = "LayoutStartFamilyQx";
// Differs from every size the case tables expect to be set, so a font that kept its size can be
// told from one that was given one.
constexpr int kLayoutFontStartSize = 11;

// Asked of Qt at run time, so the expectations follow the machine's settings instead of a fixed
// name. The screen font cases expect this family whenever the text's name is empty or not
// installed.
std::string layout_font_title_family() {
    return QFontDatabase::systemFont(QFontDatabase::TitleFont).family().toStdString();
}

// An installed family other than the title font's ("" when the machine has none).
std::string layout_font_installed_family() {
    const QStringList families = QFontDatabase::families();
    // The title font's family is ruled out here and in the loop below; otherwise the Installed and
    // Title expectations would be the same name and could not be told apart.
    if (families.contains(QStringLiteral("DejaVu Sans")) && layout_font_title_family() != "DejaVu Sans")
        return "DejaVu Sans";
    // Qt lists a family that several foundries supply as "Name [Foundry]". Such entries are passed
    // over, so the name put into a case's text is a plain family name.
    for (const QString& family : families)
        if (family.toStdString() != layout_font_title_family() && !family.contains('['))
            return family.toStdString();
    return {};
}

// A bold, struck-out font of the start family: bold shows whether styles were replaced, and
// strike-out is never touched by a font text.
QFont layout_font_start() {
    QFont font(QString::fromLatin1(kLayoutFontStartFamily), kLayoutFontStartSize);
    font.setBold(true);
    font.setStrikeOut(true);
    return font;
}

// "{}" in a case's text stands for the installed family; "{lower}" for it in lower case.
std::string layout_font_text(std::string text, const std::string& installed) {
    std::string lower;
    // Only A to Z are changed; other bytes, such as those of a UTF-8 letter, stay as they are.
    // "DejaVu Sans" becomes "dejavu sans".
    for (char c : installed)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Each pass replaces one placeholder and searches again from the start, so a text may hold
    // several. The 7 is the length of "{lower}", as the 2 below is that of "{}".
    for (std::size_t at; (at = text.find("{lower}")) != std::string::npos;)
        text.replace(at, 7, lower);
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;)
        text.replace(at, 2, installed);
    return text;
}

// The wanted family's name depends on the machine, so a case holds only its kind and the test body
// looks up the name.
enum class LayoutFamilyIs { Start, Installed, Title };

struct LayoutFontStyles {
    bool bold, italic, underline;
};

// Puts the four flags into one string, so a single comparison covers them and a failure shows them
// all, for example "bold strike".
std::string layout_font_styles_text(const QFont& f) {
    std::string s;
    s += f.bold() ? "bold " : "";
    s += f.italic() ? "italic " : "";
    s += f.underline() ? "underline " : "";
    s += f.strikeOut() ? "strike" : "";
    return s;
}

// Goes through a QFont and the overload above, so expected and actual styles are spelled by the
// same code. {true, false, false} gives "bold strike".
std::string layout_font_styles_text(const LayoutFontStyles& s) {
    QFont f;
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    // Not a field of the cases: the start font is struck out and must stay so. A parser that
    // cleared it would fail every case's style comparison.
    f.setStrikeOut(true);
    return layout_font_styles_text(f);
}

// ---- ParseLayoutFont -----------------------------------------------------------------------

struct LayoutScreenFontCase {
    const char* label;
    // A std::string because the last two cases build their text at run time from a run of commas.
    std::string text;
    // Added to the size that was read: 14 with -2 gives 12. The cases with an absent, empty or
    // unreadable size count from 8, so "{},ten" with 2 gives 10 and "{}" with -1 gives 7. A sum
    // below one, such as 4 with -6, leaves the font's size alone.
    int correction;
    LayoutFamilyIs family;
    int size;
    LayoutFontStyles styles;
};

// GoogleTest finds this by the argument's namespace and uses it to show the parameter of a failed
// case. The text is shown with its placeholders unfilled.
void PrintTo(const LayoutScreenFontCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\" correction " << c.correction;
}

// Bold is expected to stay where the text ends at the name or size, and to give way to the listed
// words once further items follow, even empty ones. In the 99th item case, name and size are items
// 1 and 2, the 96 commas open items 3 to 98, and the last comma opens item 99; one more comma
// moves BOLD to item 100.
const LayoutScreenFontCase kLayoutScreenFontCases[] = {
    {"name_and_size_keep_bold", "{},10", 0, LayoutFamilyIs::Installed, 10, {true, false, false}},
    {"two_more_commas_remove_bold", "{},10,,", 0, LayoutFamilyIs::Installed, 10, {false, false, false}},
    {"blank_before_bold_sets_nothing",
     "{},10, BOLD",
     0,
     LayoutFamilyIs::Installed,
     10,
     {false, false, false}},
    {"style_words_any_case",
     "{},12,italic,Underline,BOLD",
     0,
     LayoutFamilyIs::Installed,
     12,
     {true, true, true}},
    {"unknown_style_word_ignored",
     "{},12,HEAVY,ITALIC",
     0,
     LayoutFamilyIs::Installed,
     12,
     {false, true, false}},
    {"uninstalled_name_gives_title_font",
     "NoSuchFamilyQz,14,ITALIC",
     0,
     LayoutFamilyIs::Title,
     14,
     {false, true, false}},
    {"uninstalled_name_with_correction",
     "NoSuchFamilyQz,14,UNDERLINE",
     -2,
     LayoutFamilyIs::Title,
     12,
     {false, false, true}},
    {"empty_name_gives_title_font", ",9", 0, LayoutFamilyIs::Title, 9, {true, false, false}},
    {"name_compared_without_case", "{lower},9", 0, LayoutFamilyIs::Installed, 9, {true, false, false}},
    {"blank_before_name_not_installed", " {},9", 0, LayoutFamilyIs::Title, 9, {true, false, false}},
    {"size_not_a_number", "{},ten", 2, LayoutFamilyIs::Installed, 10, {true, false, false}},
    {"size_absent", "{}", -1, LayoutFamilyIs::Installed, 7, {true, false, false}},
    {"size_empty_with_styles", "{},,ITALIC", 6, LayoutFamilyIs::Installed, 14, {false, true, false}},
    {"correction_added", "{},10", 3, LayoutFamilyIs::Installed, 13, {true, false, false}},
    {"size_below_one_keeps_size",
     "{},4",
     -6,
     LayoutFamilyIs::Installed,
     kLayoutFontStartSize,
     {true, false, false}},
    {"empty_text_changes_nothing", "", 5, LayoutFamilyIs::Start, kLayoutFontStartSize, {true, false, false}},
    // Items after the 99th are not read: BOLD as the 99th item counts, as the 100th it does not.
    {"bold_as_99th_item",
     "{},10" + std::string(96, ',') + ",BOLD",
     0,
     LayoutFamilyIs::Installed,
     10,
     {true, false, false}},
    {"bold_as_100th_item",
     "{},10" + std::string(97, ',') + ",BOLD",
     0,
     LayoutFamilyIs::Installed,
     10,
     {false, false, false}},
};

class LayoutScreenFont : public ::testing::TestWithParam<LayoutScreenFontCase> {};

TEST_P(LayoutScreenFont, SetsNameSizeAndStyles) {
    const LayoutScreenFontCase& c = GetParam();
    const std::string installed = layout_font_installed_family();
    // Without such a family "{}" would turn into an empty name, for which the title font is
    // expected, so the Installed cases could not hold.
    if (installed.empty()) GTEST_SKIP() << "no installed font family besides the title font's";
    QFont font = layout_font_start();
    shared::ParseLayoutFont(layout_font_text(c.text, installed), font, c.correction);

    const std::string family = font.family().toStdString();
    switch (c.family) {
    case LayoutFamilyIs::Start:
        EXPECT_EQ(family, kLayoutFontStartFamily);
        break;
    case LayoutFamilyIs::Installed:
        // Case is ignored because the "{lower}" case hands in the name in lower case. The exact
        // spelling is checked by the LayoutScreenFontName test.
        EXPECT_EQ(font.family().compare(QString::fromStdString(installed), Qt::CaseInsensitive), 0) << family;
        break;
    case LayoutFamilyIs::Title:
        EXPECT_EQ(family, layout_font_title_family());
        break;
    }
    // Qt returns -1 here for a font sized in pixels, so this also checks that the size is held in
    // points.
    EXPECT_EQ(font.pointSize(), c.size);
    EXPECT_EQ(layout_font_styles_text(font), layout_font_styles_text(c.styles));
}

// The label becomes the end of the test's name, so labels must be unique within the table and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutScreenFont, ::testing::ValuesIn(kLayoutScreenFontCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LayoutScreenFontName, AnInstalledNameIsTakenAsWritten) {
    const std::string installed = layout_font_installed_family();
    if (installed.empty()) GTEST_SKIP() << "no installed font family besides the title font's";
    QFont font = layout_font_start();
    // Upper-cased by Qt, so letters outside ASCII change too. The exact comparison below then
    // shows whether the font holds the text's spelling or the installed one's.
    const std::string upper = QString::fromStdString(installed).toUpper().toStdString();
    shared::ParseLayoutFont(upper + ",10", font, 0);
    EXPECT_EQ(font.family().toStdString(), upper);
}

// ---- ParsePrinterFont ----------------------------------------------------------------------

struct LayoutPrinterFontCase {
    const char* label;
    const char* text;
    const char* family; // nullptr: the start family
    // A fraction is cut, not rounded: 9.9 gives 9. What is then below one, or is no number, gives
    // 8, so 0.9 gives 8 as well.
    int size;
    LayoutFontStyles styles;
};

void PrintTo(const LayoutPrinterFontCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\"";
}

// In "9,5" the comma ends the size, which is 9; the 5 becomes a style item that names no style but
// still removes the start font's bold.
const LayoutPrinterFontCase kLayoutPrinterFontCases[] = {
    {"decimals_truncated", "Courier New,9.9", "Courier New", 9, {true, false, false}},
    {"zero_gives_8", "Courier New,0", "Courier New", 8, {true, false, false}},
    {"below_one_gives_8", "Courier New,0.9", "Courier New", 8, {true, false, false}},
    {"negative_gives_8", "Courier New,-3", "Courier New", 8, {true, false, false}},
    {"not_a_number_gives_8", "Courier New,big", "Courier New", 8, {true, false, false}},
    {"absent_gives_8", "Courier New", "Courier New", 8, {true, false, false}},
    {"whole_number", "Courier New,12", "Courier New", 12, {true, false, false}},
    {"blanks_around_size", "Courier New, 10.5 ", "Courier New", 10, {true, false, false}},
    {"exponent", "Courier New,1.2e1", "Courier New", 12, {true, false, false}},
    {"comma_is_no_decimal_point", "Courier New,9,5", "Courier New", 9, {false, false, false}},
    {"uninstalled_name_as_written", "NoSuchFamilyQz,10", "NoSuchFamilyQz", 10, {true, false, false}},
    {"styles_replaced", "Courier New,10,,UNDERLINE", "Courier New", 10, {false, false, true}},
    {"style_words_any_case", "Courier New,10,bold,Italic", "Courier New", 10, {true, true, false}},
    {"empty_text_changes_nothing", "", nullptr, kLayoutFontStartSize, {true, false, false}},
};

class LayoutPrinterFont : public ::testing::TestWithParam<LayoutPrinterFontCase> {};

// Needs no installed family and so never skips: the printer font is expected to hold the name as
// written, even one that is installed nowhere.
TEST_P(LayoutPrinterFont, SetsNameAsWrittenSizeAndStyles) {
    const LayoutPrinterFontCase& c = GetParam();
    QFont font = layout_font_start();
    shared::ParsePrinterFont(c.text, font);
    EXPECT_EQ(font.family().toStdString(), c.family ? c.family : kLayoutFontStartFamily);
    EXPECT_EQ(font.pointSize(), c.size);
    EXPECT_EQ(layout_font_styles_text(font), layout_font_styles_text(c.styles));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutPrinterFont, ::testing::ValuesIn(kLayoutPrinterFontCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
