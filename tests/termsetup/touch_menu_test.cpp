// Tests of the touch key editor's menu model: reading menus and key lines, the action kinds,
// the offered names, the menu writer, the entry list, and a menu saved by the model and built
// by the register's own touch key builder.
#include "termsetup/touch_menu.h"

#include <QAbstractButton>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register_fixture.h"
#include "shared/screen/screen_info.h"
#include "temp_dir.h"

namespace {

using termsetup::kButtonFaceColor;
using termsetup::ReadTouchMenu;
using termsetup::TouchKeyKind;
using termsetup::TouchKeyLine;
using termsetup::TouchMenu;
using termsetup::WriteTouchMenu;
using testsupport::read_whole_file;
using testsupport::write_text_file;

// The font size of 9 differs from the 8 used for a key without a size, so the tests can tell the
// two apart. Sans and Arial are the installed families.
const shared::FixedScreenInfo kTouchScreen(1024, 768, {"Sans", 9}, {"Sans", "Arial"});

class TouchMenuTest : public testsupport::DataDirTest {
protected:
    std::string touch() const { return dir.file("touch.ini"); }
    // Reads from disk on every call, so after a save it shows what really reached the file.
    TouchMenu read(std::string_view name) const { return ReadTouchMenu(touch(), name); }
    // The lines of a section as the file holds them, up to the next header.
    std::vector<std::string> section_lines(const std::string& section) const {
        // A header line switches `inside` on or off by exact comparison, case included. Blank
        // lines are dropped, so the separator in front of a following section does not appear in
        // the expected lists.
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : platform::split_text_lines(read_whole_file(touch()))) {
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + section + "]";
                continue;
            }
            if (inside && !line.empty()) lines.push_back(line);
        }
        return lines;
    }
};

// The key numbers in list order. They come from the line names and may have gaps, unlike the
// positions in Keys.
std::vector<int> numbers(const TouchMenu& menu) {
    std::vector<int> out;
    for (const TouchKeyLine& key : menu.Keys)
        out.push_back(key.Number);
    return out;
}

// ---- Reading ----

TEST_F(TouchMenuTest, KeysAreReadUnderTheirTwoDigitNamesAndShortLinesAreNoKeys) {
    // KEY01 has two fields and is no key. KEY5 stands before KEY05, so a reader that accepted the
    // one-digit name would be caught by the action it returns.
    write_text_file(touch(), "[PANEL_MAINMENU]\r\nKEYCOUNT=100\r\nKEY01=1,2\r\nKEY02=0,0,A\r\nKEY5=0,0,B\r\n"
                             "KEY05=0,0,C\r\nKEY100=0,0,D\r\n");
    const TouchMenu menu = read("PANEL_MAINMENU");
    // Numbers 2, 5 and 100 are kept as they are; reading does not close the gaps. From 100 on the
    // name simply has three digits.
    EXPECT_EQ(numbers(menu), (std::vector<int>{2, 5, 100}));
    ASSERT_EQ(menu.Keys.size(), 3u);
    EXPECT_EQ(menu.Keys[0].Action(), "A");
    EXPECT_EQ(menu.Keys[1].Action(), "C"); // KEY5 is not key 5
    EXPECT_EQ(menu.Keys[2].Action(), "D");
}

TEST_F(TouchMenuTest, AMenuWithoutAPositiveKeyCountHasNoKeys) {
    // Each text must count as no keys, although KEY01 is there to be found: empty, zero, negative,
    // not a number, not whole, and no KEYCOUNT line at all.
    for (const char* count : {"", "0", "-2", "x", "2.5", "<none>"}) {
        std::string text = "[M]\r\nCOMMENT=c\r\nKEY01=0,0,A\r\n";
        if (std::string(count) != "<none>") text += std::string("KEYCOUNT=") + count + "\r\n";
        write_text_file(touch(), text);
        EXPECT_TRUE(read("M").Keys.empty()) << count;
    }
    // Nothing there at all: empty, never an error.
    const TouchMenu none = ReadTouchMenu(dir.file("none/touch.ini"), "PANEL_MAINMENU");
    EXPECT_EQ(none.Section, "PANEL_MAINMENU");
    EXPECT_TRUE(none.Keys.empty());
    EXPECT_EQ(none.Grid().UnitWidth, 0);
    EXPECT_EQ(none.Margin, 0);
    EXPECT_EQ(none.Comment, "");
}

TEST_F(TouchMenuTest, CrossReferencesAreFollowedOneLevelAndAnEmptyValueKeepsTheName) {
    // MGR_KEYS has an entry of its own that leads to OTHER. Following it would return action B, so
    // the A expected below shows that one step is taken. The section header in small letters must
    // be found too.
    write_text_file(touch(), "[CROSS_REF_TABLE]\r\nManager=MGR_KEYS\r\nMGR_KEYS=OTHER\r\nPLAIN=\r\n"
                             "[mgr_keys]\r\nSIZE=60.4,39.6\r\nMARGIN=5\r\nCOMMENT=Managers, only\r\n"
                             "KEYCOUNT=1\r\nKEY01=0,0,A\r\n[OTHER]\r\nKEYCOUNT=1\r\nKEY01=0,0,B\r\n"
                             "[PLAIN]\r\nKEYCOUNT=1\r\nKEY01=0,0,C\r\n");
    const TouchMenu menu = read("Manager");
    EXPECT_EQ(menu.Name, "Manager");
    EXPECT_EQ(menu.Section, "MGR_KEYS");
    EXPECT_EQ(menu.Comment, "Managers, only");
    // The menu keeps the exact width from the file, while Grid() gives whole pixels: 60.4 becomes
    // 60 and 39.6 becomes 40.
    EXPECT_DOUBLE_EQ(menu.UnitWidth, 60.4);
    EXPECT_EQ(menu.Grid().UnitWidth, 60);
    EXPECT_EQ(menu.Grid().UnitHeight, 40);
    EXPECT_EQ(menu.Grid().Margin, 5);
    ASSERT_EQ(menu.Keys.size(), 1u);
    EXPECT_EQ(menu.Keys[0].Action(), "A");
    // An empty value in the table means the name is its own section, not a section without a name.
    EXPECT_EQ(termsetup::ResolveSection(touch(), "PLAIN"), "PLAIN");
    EXPECT_EQ(read("PLAIN").Keys[0].Action(), "C");
}

TEST_F(TouchMenuTest, AThreeFieldLineHasTheDefaultsOfEveryOtherField) {
    const TouchKeyLine key("1,2,X");
    const termsetup::TouchGrid grid{60, 40, 5};
    EXPECT_EQ(key.Column(), 1);
    EXPECT_EQ(key.Row(), 2);
    EXPECT_EQ(key.KeyAction().Kind, TouchKeyKind::KeyPress);
    EXPECT_EQ(key.KeyAction().Value, "X");
    const TouchKeyLine::Rect r = key.Geometry(grid);
    // Left is 5 + 1 * 60 and top is 5 + 2 * 40. Without width and height fields the key is one
    // unit, less a gap of 5 each way.
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Width, r.Height}), (std::vector<int>{65, 85, 55, 35}));
    EXPECT_EQ(key.Color(), kButtonFaceColor);
    EXPECT_EQ(key.Caption(), "");
    EXPECT_EQ(key.Justification(), 'L');
    EXPECT_FALSE(key.ReturnsHome());
    EXPECT_EQ(key.ShortCut(), 0);
    EXPECT_EQ(key.Picture(), "");
    // All values differ from the expected defaults where they can, to show what is inherited from
    // the area.
    const shared::LayoutFont area{"Arial", 14, true, false, true, shared::kWhite};
    // Unset font fields do not all come from one place: the family is that of the screen font, the
    // size is 8, the style flags are the area's and the colour is black even though the area's is
    // white.
    EXPECT_EQ(key.Font(kTouchScreen, area),
              (shared::LayoutFont{"Sans", 8, true, false, true, shared::kBlack}));
    // Reading the defaults does not pad the line with empty fields.
    EXPECT_EQ(key.Text(), "1,2,X");
}

TEST_F(TouchMenuTest, FieldsOfAFullLine) {
    // Blanks around the fields and names in small letters must not matter for reading.
    const TouchKeyLine key(
        " 0.5,1, Manager[MENU], Void|Sale, red,2,1,arial,12,9,centre,home ,sckey8261,Pic.JPG");
    const shared::LayoutFont area{"Sans", 9, false, true, false, shared::kBlack};
    EXPECT_EQ(key.Caption(), "Void|Sale");
    // The bar in a caption is the line break of the button text.
    EXPECT_EQ(key.CaptionLines(), "Void\nSale");
    EXPECT_EQ(key.Color(), 0xFF0000);
    // "arial" matches the installed Arial regardless of case and keeps its spelling. The 9 in
    // field 10 is a colour number, here red; the style flags come from the area.
    EXPECT_EQ(key.Font(kTouchScreen, area), (shared::LayoutFont{"arial", 12, false, true, false, 0xFF0000}));
    EXPECT_EQ(key.Justification(), 'C');
    EXPECT_TRUE(key.ReturnsHome());
    // 8261 is 8192 for Shift plus 69, the code of the letter E.
    EXPECT_EQ(key.ShortCut(), 8261);
    EXPECT_EQ(key.Picture(), "Pic.JPG");
    EXPECT_EQ(key.KeyAction().Kind, TouchKeyKind::SubMenu);
    EXPECT_EQ(key.KeyAction().Value, "Manager");
    // A font that is not installed and a size that is no whole number.
    EXPECT_EQ(TouchKeyLine("0,0,A,,,,,Nosuch,1.5,PINK,r").Font(kTouchScreen, area),
              (shared::LayoutFont{"Sans", 8, false, true, false, shared::kBlack}));
    EXPECT_EQ(TouchKeyLine("0,0,A,,,,,,,,Right").Justification(), 'R');
}

// One key line on one grid with the pixel rectangle expected for it.
struct GeometryCase {
    const char* name;
    const char* line;
    termsetup::TouchGrid grid;
    // Expected pixels, with left and top including the grid's margin.
    int left, top, width, height;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name;
}

// A width is units times unit size less a gap of 5 that does not depend on the margin: 1.5 * 60 -
// 5 is 85, and with margin 0 half of 50 still gives 25 - 5 = 20. At 0.1 nothing would remain of
// the 5 pixels, so one full unit is used, 45. Numbers that can't be read count as zero, which
// again gives the size of one unit.
const GeometryCase kGeometryCases[] = {
    {"ColumnTwoRowOne", "2,1,X,,,1.5,1", {60, 40, 5}, 125, 45, 85, 35},
    {"HalfAUnitWide", "0,0,X,,,0.5", {50, 40, 0}, 0, 0, 20, 35},
    {"TooNarrowIsOneUnit", "0,0,X,,,0.1", {50, 40, 0}, 0, 0, 45, 35},
    {"ProductsAreRounded", "0.33,0.5,X,,,1.33,0.99", {60, 40, 2}, 21, 22, 75, 35},
    {"UnreadableNumbersAreZero", "a,1x,X,,,?,", {60, 40, 3}, 3, 3, 55, 35},
};

class TouchGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(TouchGeometryTest, PlacesTheKeyOnTheGrid) {
    const GeometryCase& c = GetParam();
    const TouchKeyLine::Rect r = TouchKeyLine(c.line).Geometry(c.grid);
    // Comparing the four numbers as one vector shows the whole rectangle when a case fails.
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Width, r.Height}),
              (std::vector<int>{c.left, c.top, c.width, c.height}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchGeometryTest, testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchKeyColor, NumbersAndNamesOfTheTableElseTheFieldsDefault) {
    const shared::LayoutFont area{"Sans", 9};
    // Silver is listed under 8 and also under 15, and its name is accepted in any case and after a
    // blank. The text goes into field 5 for the key and into field 10 for the font.
    for (const char* text : {"8", "15", "SILVER", " silver"}) {
        const std::string line = std::string("0,0,A,,") + text + ",,,,," + text;
        EXPECT_EQ(TouchKeyLine(line).Color(), shared::kSilver) << text;
        EXPECT_EQ(TouchKeyLine(line).Font(kTouchScreen, area).color, shared::kSilver) << text;
    }
    // A number without an entry, an unknown name and an empty field all give the default, which is
    // different for the two fields: the button face for the key and black for the font.
    for (const char* text : {"18", "PINK", ""}) {
        const std::string line = std::string("0,0,A,,") + text + ",,,,," + text;
        EXPECT_EQ(TouchKeyLine(line).Color(), kButtonFaceColor) << text;
        EXPECT_EQ(TouchKeyLine(line).Font(kTouchScreen, area).color, shared::kBlack) << text;
    }
}

TEST(TouchKeyShortCutAndPicture, AreKeptInFieldsThirteenAndFourteen) {
    // A picture that is neither .bmp nor .jpg is stored but not found.
    TouchKeyLine key("0,0,A");
    // The setter stores any name; Picture() is what filters by extension. Empty fields are added
    // to bring the name to field 14.
    key.SetPicture("logo.png");
    EXPECT_EQ(key.Field(14), "logo.png");
    EXPECT_EQ(key.Picture(), "");
    EXPECT_EQ(key.Text(), "0,0,A,,,,,,,,,,,logo.png");

    // A short-cut found in field 7 moves to field 13.
    const TouchKeyLine moved("1,2,X,Cap,RED,2,sckey16500");
    // The object is const, so the move from field 7 to 13 happens while the line is being read and
    // not in a setter.
    EXPECT_EQ(moved.ShortCut(), 16500);
    EXPECT_EQ(moved.Field(7), "");
    EXPECT_EQ(moved.Text(), "1,2,X,Cap,RED,2,,,,,,,sckey16500");

    // A picture in field 8 moves to field 14; the short-cut set afterwards goes to field 13.
    TouchKeyLine picture("0,0,A,,,,,Logo.BMP");
    EXPECT_EQ(picture.Picture(), "Logo.BMP");
    // Code 0 is written as "sckey0" and not as an empty field. It must go to field 13 without
    // pushing the picture out of field 14.
    picture.SetShortCut(0);
    EXPECT_EQ(picture.Text(), "0,0,A,,,,,,,,,,sckey0,Logo.BMP");
    EXPECT_EQ(picture.ShortCutField(), "sckey0");

    // A short-cut and a picture written the other way round trade places.
    const TouchKeyLine swapped("0,0,A,,,,,,,,,,a.jpg,sckey5");
    // Each of the two is recognised by its form, the prefix or the extension, so they can be
    // sorted into their places even when both are taken.
    EXPECT_EQ(swapped.Text(), "0,0,A,,,,,,,,,,sckey5,a.jpg");
}

TEST(TouchKeyFields, SettersPadAndReplaceCommas) {
    TouchKeyLine key("0,0,A");
    // The comma separates fields, so in a value it is replaced by a blank.
    key.SetField(4, "Void, Sale");
    EXPECT_EQ(key.Caption(), "Void  Sale");
    key.SetNumber(1, 1.2345);
    key.SetNumber(2, 2.0);
    // Setting field 6 on a line of four adds the empty field 5 in between.
    key.SetNumber(6, 1.0 / 3);
    EXPECT_EQ(key.Text(), "1.235,2,A,Void  Sale,,0.333");
    // Emptying the last filled field also removes the commas that led to it, so the line returns
    // to its shortest form.
    key.SetField(6, "");
    EXPECT_EQ(key.Text(), "1.235,2,A,Void  Sale");
}

struct NumberCase {
    const char* name;
    // The number to be written into a key line.
    double value;
    const char* text;
};

// Gives a failing case its name in the output in place of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

const NumberCase kNumberCases[] = {
    {"Whole", 2.0, "2"},           {"Half", 1.5, "1.5"},         {"Third", 1.0 / 3, "0.333"},
    {"RoundsUp", 1.2345, "1.235"}, {"Negative", -0.25, "-0.25"}, {"Zero", 0.0, "0"},
};

class TouchNumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(TouchNumberTextTest, RoundsToThreeDecimalsInTheShortestForm) {
    EXPECT_EQ(termsetup::TouchNumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchNumberTextTest, testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Actions ----

struct ActionCase {
    const char* name;
    // The third field of a key line as it stands in the file.
    const char* action;
    TouchKeyKind kind;
    const char* value;
    // The sum of the modifier codes put before the key: 8192 for Shift and 16384 for Ctrl.
    int modifiers;
    // True when the action starts with the keyboard tag word, in any case; such keys are not
    // shown.
    bool keyboard_tag;
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

// An ending such as [FUNC] or [PROGRAM] needs a value before it; standing alone it is read as an
// ordinary key press, whereas [MENU] alone is still a sub-menu with an empty name. A modifier
// counts only when a key follows, so [ALT] alone stays a key name. [SHIFT][CTRL]A adds up to 8192
// + 16384 = 24576.
const ActionCase kActionCases[] = {
    {"Empty", "", TouchKeyKind::None, "", 0, false},
    {"OneCharacter", "x", TouchKeyKind::KeyPress, "x", 0, false},
    {"SubMenu", "Manager[MENU]", TouchKeyKind::SubMenu, "Manager", 0, false},
    {"MenuAlone", "[MENU]", TouchKeyKind::SubMenu, "", 0, false},
    {"PrevMenu", "[PREVMENU]", TouchKeyKind::PrevMenu, "", 0, false},
    {"TransDatAlone", "[TRANS_DAT]", TouchKeyKind::KeyPress, "[TRANS_DAT]", 0, false},
    {"TransDat", "  line[TRANS_DAT]", TouchKeyKind::TransMenu, "line", 0, false},
    {"FunctionNumber", "5[FUNC]", TouchKeyKind::Function, "5", 0, false},
    {"FunctionName", "tender_3[func]", TouchKeyKind::Function, "tender_3", 0, false},
    {"FuncAlone", "[FUNC]", TouchKeyKind::KeyPress, "[FUNC]", 0, false},
    {"Plu", "1234[PLU]", TouchKeyKind::PresetPlu, "1234", 0, false},
    {"Department", "12[DEPT]", TouchKeyKind::Department, "12", 0, false},
    {"Modifier", "M1[MOD]", TouchKeyKind::Modifier, "M1", 0, false},
    {"Program", "calc.exe[PROGRAM]", TouchKeyKind::Program, "calc.exe", 0, false},
    {"ProgramAlone", "[PROGRAM]", TouchKeyKind::KeyPress, "[PROGRAM]", 0, false},
    {"FrontScreen", "[FRONT_SCREEN]", TouchKeyKind::FrontEndScreen, "", 0, false},
    {"ClerkAutoLogin", "[CLERK_AUTO_LOGIN]", TouchKeyKind::Function, "CLERK_AUTO_LOGIN", 0, false},
    {"CtrlF5", "[CTRL]F5", TouchKeyKind::KeyPress, "F5", 16384, false},
    {"ShiftCtrlA", "[SHIFT][CTRL]A", TouchKeyKind::KeyPress, "A", 24576, false},
    {"AltAlone", "[ALT]", TouchKeyKind::KeyPress, "[ALT]", 0, false},
    {"KeyName", "[enter]", TouchKeyKind::KeyPress, "[enter]", 0, false},
    {"KeyboardTagAnyCase", "keybdtag[PLU]x", TouchKeyKind::PresetPlu, "keybdtag", 0, true},
    {"KeyboardTagDepartment", "KEYBDTAG[DEPT]", TouchKeyKind::Department, "KEYBDTAG", 0, true},
    {"NotAKeyboardTag", "XKEYBDTAG[PLU]", TouchKeyKind::PresetPlu, "XKEYBDTAG", 0, false},
};

class TouchActionTest : public testing::TestWithParam<ActionCase> {};

// All four results are checked in every case, so a kind that is recognised but leaves its ending
// in the value fails as well.
TEST_P(TouchActionTest, KindValueAndModifiers) {
    const ActionCase& c = GetParam();
    const termsetup::TouchKeyAction action = termsetup::ReadTouchKeyAction(c.action);
    EXPECT_EQ(action.Kind, c.kind);
    EXPECT_EQ(action.Value, c.value);
    EXPECT_EQ(action.Modifiers, c.modifiers);
    EXPECT_EQ(action.KeyboardTag, c.keyboard_tag);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchActionTest, testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchKeyActionText, EveryKindReadsBackAsWritten) {
    struct Written {
        TouchKeyKind kind;
        const char* value;
        const char* text;
    };
    // CLERK_AUTO_LOGIN is the function written in brackets of its own. The program name holds a
    // comma to show that the text written can't split a key line.
    const Written cases[] = {
        {TouchKeyKind::KeyPress, "[ENTER]", "[ENTER]"},
        {TouchKeyKind::SubMenu, "Manager", "Manager[MENU]"},
        {TouchKeyKind::PrevMenu, "", "[PREVMENU]"},
        {TouchKeyKind::Function, "TENDER_3", "TENDER_3[FUNC]"},
        {TouchKeyKind::Function, "CLERK_AUTO_LOGIN", "[CLERK_AUTO_LOGIN]"},
        {TouchKeyKind::TransMenu, "line", "line[TRANS_DAT]"},
        {TouchKeyKind::PresetPlu, "1234", "1234[PLU]"},
        {TouchKeyKind::Department, "12", "12[DEPT]"},
        {TouchKeyKind::Modifier, "M1", "M1[MOD]"},
        {TouchKeyKind::Program, "a,b.exe", "a b.exe[PROGRAM]"},
        {TouchKeyKind::FrontEndScreen, "", "[FRONT_SCREEN]"},
    };
    for (const Written& w : cases) {
        const std::string text = termsetup::TouchKeyActionText(w.kind, w.value);
        EXPECT_EQ(text, w.text);
        const termsetup::TouchKeyAction back = termsetup::ReadTouchKeyAction(text);
        EXPECT_EQ(back.Kind, w.kind) << text;
        // "a,b.exe" comes back as "a b.exe", so the value of this case can't equal the one
        // written.
        if (w.kind != TouchKeyKind::Program) {
            EXPECT_EQ(back.Value, w.value) << text;
        }
    }
    // The two rental kinds have no action text. The result is empty even when a value is given.
    EXPECT_EQ(termsetup::TouchKeyActionText(TouchKeyKind::CurrentRental, "x"), "");
    EXPECT_EQ(termsetup::TouchKeyActionText(TouchKeyKind::RentalHistory, "x"), "");
}

TEST(TouchOfferedNames, KeyAndFunctionListsInTheirOrder) {
    const std::vector<std::string>& keys = termsetup::TouchKeyNames();
    // 24 named keys, then F1 to F12, then three blocks of 13 that each start with their modifier:
    // 24 + 12 + 39 = 75.
    ASSERT_EQ(keys.size(), 75u);
    EXPECT_EQ(keys.front(), "[BS]");
    EXPECT_EQ(keys[23], "[PGUP]");
    EXPECT_EQ(keys[24], "F1");
    EXPECT_EQ(keys[35], "F12");
    // The modifier alone heads each block and its twelve function keys follow, so [ALT] at 36 puts
    // [CTRL] at 49 and [SHIFT] at 62.
    EXPECT_EQ(keys[36], "[ALT]");
    EXPECT_EQ(keys[37], "AF1");
    EXPECT_EQ(keys[49], "[CTRL]");
    EXPECT_EQ(keys[62], "[SHIFT]");
    EXPECT_EQ(keys[63], "SF1");
    EXPECT_EQ(keys.back(), "SF12");

    const std::vector<std::string>& functions = termsetup::TouchFunctionNames();
    ASSERT_EQ(functions.size(), 198u);
    // A name that is missing gives the size of the list, 198, which fails against the positions
    // expected here.
    auto at = [&functions](const std::string& name) {
        return std::find(functions.begin(), functions.end(), name) - functions.begin();
    };
    EXPECT_EQ(functions.front(), "AGE_VERIFICATION");
    EXPECT_EQ(functions.back(), "Z-REPORT");
    EXPECT_EQ(at("CLERK_AUTO_LOGIN"), 18);
    EXPECT_EQ(at("CLERK_1"), 20);
    EXPECT_EQ(at("CLERK_20"), 39);
    EXPECT_EQ(at("COMPLEX_SEARCH"), 40);
    // A distance of 5 between the first and the sixth preset shows that the numbered names stand
    // together and in number order.
    EXPECT_EQ(at("MESSAGE_PRESETS_6") - at("MESSAGE_PRESETS_1"), 5);
    // The first paid-out function has no number, so the numbered ones start at 2 right behind it.
    EXPECT_EQ(at("PAID_OUT_2"), at("PAID_OUT") + 1);
    EXPECT_EQ(at("PAID_OUT_5") - at("PAID_OUT_2"), 3);
    EXPECT_EQ(at("SHIFT_SCAN9") - at("SHIFT_SCAN1"), 8);
    EXPECT_EQ(at("TENDER_1"), at("TAX2_SHIFT") + 1);
    EXPECT_EQ(at("TENDER_12") - at("TENDER_1"), 11);
    EXPECT_EQ(at("TENDER_MENU"), at("TENDER_12") + 1);
}

// ---- Writing ----

TEST_F(TouchMenuTest, ASaveReplacesTheKeyLinesAndKeepsWhatTheEditorDoesNotOwn) {
    // The file mixes what a save replaces with what it must leave alone: a comment before the
    // first section, a background, names that merely resemble key names, and another section.
    write_text_file(touch(),
                    "; layout\r\n[CROSS_REF_TABLE]\r\nMAIN=PANEL_MAINMENU\r\n"
                    "[PANEL_MAINMENU]\r\nBACKGROUND=wood.bmp\r\nSIZE=60,40\r\nMARGIN=3\r\nKEYCOUNT=5\r\n"
                    "KEY01=0,0,A\r\nKEY02=1,0,B\r\nKEY03=2,0,C\r\nKEY04=3,0,D\r\nKEY05=4,0,E\r\n"
                    "KEY5=x\r\nKEY3X=kept\r\nLOCAL=kept\r\n[OTHER]\r\nKEYCOUNT=1\r\nKEY01=0,0,Z\r\n");
    // The menu is opened through its cross-reference, so the save has to go to the section
    // PANEL_MAINMENU and not to one called MAIN.
    TouchMenu menu = read("MAIN");
    ASSERT_EQ(menu.Section, "PANEL_MAINMENU");
    // Drops keys 3 to 5, whose lines must then disappear from the file.
    menu.Keys.resize(2);
    menu.Keys[1].SetField(4, "Void, Sale");
    menu.Keys[1].SetNumber(1, 1.2345);
    menu.Comment = "Front, main";
    WriteTouchMenu(touch(), menu);
    // Known lines are replaced where they stand, and COMMENT, which was missing, goes to the end.
    // KEY5 is removed with the key lines although it was not read as a key; KEY3X does not end in
    // a number and is kept.
    EXPECT_EQ(section_lines("PANEL_MAINMENU"),
              (std::vector<std::string>{"BACKGROUND=wood.bmp", "SIZE=60,40", "MARGIN=3", "KEYCOUNT=2",
                                        "KEY01=0,0,A", "KEY02=1.235,0,B,Void  Sale", "KEY3X=kept",
                                        "LOCAL=kept", "COMMENT=Front, main"}));
    EXPECT_EQ(section_lines("OTHER"), (std::vector<std::string>{"KEYCOUNT=1", "KEY01=0,0,Z"}));
    EXPECT_EQ(section_lines("CROSS_REF_TABLE"), (std::vector<std::string>{"MAIN=PANEL_MAINMENU"}));
    // rfind with position 0 can match just at the start, so this checks that the file still begins
    // with its comment.
    EXPECT_EQ(read_whole_file(touch()).rfind("; layout\r\n", 0), 0u);

    // A menu without keys is written with KEYCOUNT 0 and reads as empty.
    menu.Keys.clear();
    WriteTouchMenu(touch(), menu);
    // With no keys left the key lines go, while the lines the editor does not own keep their
    // order.
    EXPECT_EQ(section_lines("PANEL_MAINMENU"),
              (std::vector<std::string>{"BACKGROUND=wood.bmp", "SIZE=60,40", "MARGIN=3", "KEYCOUNT=0",
                                        "KEY3X=kept", "LOCAL=kept", "COMMENT=Front, main"}));
    EXPECT_TRUE(read("MAIN").Keys.empty());
}

TEST_F(TouchMenuTest, UnitSizesAreWrittenInWholePixelsAndANewSectionGoesToTheEnd) {
    write_text_file(touch(), "[OTHER]\r\nKEYCOUNT=0\r\n");
    TouchMenu menu;
    // Section is left empty, so the menu is written under its name.
    menu.Name = "NEW_MENU";
    // A half is rounded to the even neighbour: 50.5 becomes 50 here and 51.5 becomes 52 further
    // down. Plain rounding up would give 51 in the first case.
    menu.UnitWidth = 50.5;
    menu.UnitHeight = 40;
    menu.Margin = 4;
    menu.Keys.emplace_back("0,0,A");
    WriteTouchMenu(touch(), menu);
    // The whole file is compared because the layout matters here: a blank line before the new
    // header, then size, margin, comment, count and keys.
    EXPECT_EQ(read_whole_file(touch()),
              "[OTHER]\r\nKEYCOUNT=0\r\n\r\n[NEW_MENU]\r\nSIZE=50,40\r\nMARGIN=4\r\n"
              "COMMENT=\r\nKEYCOUNT=1\r\nKEY01=0,0,A\r\n");
    // With the section set and present in the file, the second save replaces its lines instead of
    // adding another section.
    menu.Section = "NEW_MENU";
    menu.UnitWidth = 51.5;
    menu.UnitHeight = 39.7;
    WriteTouchMenu(touch(), menu);
    EXPECT_EQ(section_lines("NEW_MENU").front(), "SIZE=52,40");
    EXPECT_EQ(read("NEW_MENU").Grid().UnitWidth, 52);
}

TEST_F(TouchMenuTest, ASaveThatCannotReplaceTheFileRaisesAndChangesNothing) {
    const std::string term = dir.file("term1");
    write_text_file(term + "/touch.ini", "[M]\r\nKEYCOUNT=1\r\nKEY01=0,0,A\r\n");
    // The menu is read before the folder is moved away, so the save works from memory alone.
    TouchMenu menu = ReadTouchMenu(term + "/touch.ini", "M");
    menu.Keys.clear();
    // The folder is renamed and a plain file takes its name. The path to touch.ini now leads
    // through a file, so it can be neither opened nor created.
    std::filesystem::rename(term, dir.file("moved"));
    write_text_file(term, "a plain file");
    try {
        WriteTouchMenu(term + "/touch.ini", menu);
        // Without this line a save that silently did nothing would pass.
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("touch.ini"), std::string::npos) << e.what();
    }
    // Neither the file that blocks the path nor the moved original may have been touched.
    EXPECT_EQ(read_whole_file(term), "a plain file");
    EXPECT_EQ(read_whole_file(dir.file("moved/touch.ini")), "[M]\r\nKEYCOUNT=1\r\nKEY01=0,0,A\r\n");
}

// ---- The entry list ----

TEST_F(TouchMenuTest, TheEntryListHoldsTheMenuAndItsShownKeys) {
    // Five lines for the different outcomes: a shown key with a modifier, a keyboard tag key, a
    // key whose action is blank, a line too short to be a key, and a department key.
    write_text_file(touch(), "[CROSS_REF_TABLE]\r\nMAIN=PANEL_MAINMENU\r\n[PANEL_MAINMENU]\r\nKEYCOUNT=5\r\n"
                             "KEY01=0,0,[CTRL]F5,Find\r\nKEY02=1,0,KEYBDTAG[PLU]\r\nKEY03=2,0, ,Blank\r\n"
                             "KEY04=1,1\r\nKEY05=3,0,12[DEPT],Produce\r\n");
    const TouchMenu menu = read("MAIN");
    // Hidden keys are part of the menu, so that saving keeps them; the short line of key 4 is not.
    ASSERT_EQ(numbers(menu), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_FALSE(termsetup::IsHiddenKey(menu.Keys[0]));
    EXPECT_TRUE(termsetup::IsHiddenKey(menu.Keys[1]));
    EXPECT_TRUE(termsetup::IsHiddenKey(menu.Keys[2]));

    const termsetup::TMenuEntries entries = termsetup::MenuEntriesOf(menu);
    // The menu comes first, followed by the two keys that are not hidden.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "MAIN");
    EXPECT_EQ(entries[0].Info.Kind, termsetup::TMenuList_info::kMenu);
    EXPECT_EQ(entries[0].Info.Text, "MAIN");
    // -1 marks the entry that has no place in Keys, which is the menu itself.
    EXPECT_EQ(entries[0].Info.MenuIndex, -1);
    EXPECT_EQ(entries[0].Info.KeyNumber, 0);
    // The entry is named after the key without its modifier, while the department entry below
    // keeps its ending.
    EXPECT_EQ(entries[1].Name, "F5");
    EXPECT_EQ(entries[1].Info.Kind, termsetup::TMenuList_info::kKey);
    EXPECT_EQ(entries[1].Info.Text, "0,0,[CTRL]F5,Find");
    // The key number comes from the file and starts at 1; MenuIndex is the place in Keys and
    // starts at 0. After a hidden key or a gap the two are not simply one apart, so they can't
    // replace each other.
    EXPECT_EQ(entries[1].Info.KeyNumber, 1);
    EXPECT_EQ(entries[1].Info.MenuIndex, 0);
    EXPECT_EQ(entries[2].Name, "12[DEPT]");
    EXPECT_EQ(entries[2].Info.KeyNumber, 5);
    // The list is built without widgets; these pointers stay null until a form fills them in.
    EXPECT_EQ(entries[2].Info.Container, nullptr);
    EXPECT_EQ(entries[2].Info.Control, nullptr);
}

// ---- Through the register ----

// A menu saved by the model is built by the register's touch key builder from the register's
// own touch layout file.
TEST_F(TouchMenuTest, AMenuSavedByTheModelIsBuiltByTheRegister) {
    testsupport::RegisterFixture fx{dir.path() + "/store"};
    const std::string file = fx.term + "/touch.ini";
    write_text_file(file,
                    "[CROSS_REF_TABLE]\r\nFRONT=PANEL_MAINMENU\r\n[PANEL_MAINMENU]\r\nBACKGROUND=x.bmp\r\n"
                    "KEYCOUNT=6\r\nKEY06=0,0,OLD\r\n");
    // Reading first gives the menu its resolved section, so the save lands in PANEL_MAINMENU,
    // which is the name the register is asked for below.
    TouchMenu menu = ReadTouchMenu(file, "FRONT");
    menu.UnitWidth = 60;
    menu.UnitHeight = 40;
    menu.Margin = 5;
    // The old KEY06 goes here, and its line must be gone from the file after the save.
    menu.Keys.clear();
    // The returned reference points into the vector and may become invalid when the next key is
    // added, so each key is finished before the following call.
    auto add = [&menu](const char* line) -> TouchKeyLine& { return menu.Keys.emplace_back(line); };
    TouchKeyLine& sub = add("0,0,x,Manager");
    sub.SetField(3, termsetup::TouchKeyActionText(TouchKeyKind::SubMenu, "MANAGER"));
    TouchKeyLine& tender = add("0,0,x,Cash");
    tender.SetField(3, termsetup::TouchKeyActionText(TouchKeyKind::Function, "TENDER_3"));
    tender.SetNumber(1, 2);
    tender.SetNumber(2, 1);
    // Cell 2,1 with a width of 1.5 gives left 5 + 2 * 60 = 125, top 5 + 40 = 45 and width 1.5 * 60
    // - 5 = 85, as expected from the built button.
    tender.SetNumber(6, 1.5);
    tender.SetField(12, "HOME");
    // Third of the four keys, so that the department key behind it gets number 4 although it is
    // the third one built.
    add("0,0,KEYBDTAG[PLU],Hidden");
    TouchKeyLine& department = add("0,1,12[DEPT],Produce");
    // Code 16500 is Ctrl with F5, and it must turn up in the register's short-cut list.
    department.SetShortCut(16500);
    WriteTouchMenu(file, menu);

    reg::KeypadList list;
    QWidget parent;
    parent.resize(400, 300);
    // Drops what the register has cached of its touch files, so that the builder reads the file
    // just saved.
    reg::FreeTouchIniCache(fx.context);
    ASSERT_EQ(reg::BuildTouchKeypad(fx.context, parent, "PANEL_MAINMENU", {}, &list, -1), 1);
    const QList<QAbstractButton*> keys = parent.findChildren<QAbstractButton*>();
    // The geometry checks below index this list, so a wrong count has to stop the test here.
    ASSERT_EQ(keys.size(), 3); // the keyboard-tag key is not built, nor the old KEY06
    EXPECT_EQ(keys[0]->geometry(), QRect(5, 5, 55, 35));
    EXPECT_EQ(keys[1]->geometry(), QRect(125, 45, 85, 35));
    EXPECT_EQ(keys[2]->geometry(), QRect(5, 45, 55, 35));

    namespace tag = reg::touch_tag;
    // The mask leaves out the other bits of the tag, so this checks the type of the key alone.
    EXPECT_EQ(reg::TouchKeyTag(*keys[0]) & (tag::Menu | tag::Action | tag::Function), tag::Menu);
    // HOME in field 12 becomes a flag of its own beside the function number.
    EXPECT_EQ(reg::TouchKeyTag(*keys[1]), tag::Function | tag::Home | 12); // TENDER_3 is function 12
    EXPECT_EQ(reg::TouchKeyTag(*keys[2]) & tag::Action, tag::Action);
    ASSERT_EQ(list.size(), 3u); // the panel, the sub-menu key and the department key
    EXPECT_EQ(list[1].section, "MANAGER");
    EXPECT_EQ(list[2].section, "12");
    // The register counts keys by the numbers in the file, so the key that is not built still
    // takes up number 3.
    EXPECT_EQ(list[2].key, 4); // the hidden key kept its number
    ASSERT_EQ(fx.context.touchShortcutList.size(), 1u);
    // The short-cut is stored together with its panel's name, so it belongs to this panel.
    EXPECT_EQ(fx.context.touchShortcutList[0].text, "PANEL_MAINMENU:sckey16500");
}

} // namespace
