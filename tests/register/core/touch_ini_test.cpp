// Tests of the touch layout file without widgets: section selection and values, cross
// references, the shared reader, the grid, key-line fields, action tags and the
// transaction-type keys.
#include "register/core/touch_ini.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "register/core/function_names.h"
#include "register_fixture.h"

namespace {

using reg::TmyIniFile;
namespace tag = reg::touch_tag;

void touch_ini_write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class TouchIniTest : public testsupport::RegisterContextTest {
protected:
    std::string layout() const { return fx.term + "/touch.ini"; }
};

TEST_F(TouchIniTest, CrossReferencesAreFollowedOneLevel) {
    touch_ini_write(layout(), "[CROSS_REF_TABLE]\nKEYPAD=NUMBERS\nNUMBERS=OTHER\nLOGIN=EMPTYPAD\n"
                              "[NUMBERS]\nKEYCOUNT=2\n[OTHER]\nKEYCOUNT=5\n[EMPTYPAD]\nKEYCOUNT=0\n");
    TmyIniFile ini(layout());
    bool has_keys = false;
    EXPECT_EQ(reg::ResolveTouchSection(ini, "KEYPAD", has_keys), "NUMBERS");
    EXPECT_TRUE(has_keys);
    EXPECT_EQ(reg::ResolveTouchSection(ini, "LOGIN", has_keys), "EMPTYPAD");
    EXPECT_FALSE(has_keys);
    EXPECT_EQ(reg::ResolveTouchSection(ini, "YES_NO", has_keys), "YES_NO");
    EXPECT_FALSE(has_keys);
}

TEST_F(TouchIniTest, TheSharedReaderIsKeptForItsPathAndFreedOnRequest) {
    touch_ini_write(layout(), "[A]\nKEYCOUNT=1\n");
    std::unique_ptr<TmyIniFile> own;
    TmyIniFile& first = reg::TouchIniFor(context, reg::TouchLayoutPath(context), own);
    EXPECT_EQ(&first, context.touchIniCache.get());
    touch_ini_write(layout(), "[A]\nKEYCOUNT=9\n");
    EXPECT_EQ(reg::TouchIniFor(context, reg::TouchLayoutPath(context), own).ReadString("A", "KEYCOUNT", ""),
              "1");
    EXPECT_FALSE(own);

    TmyIniFile& other = reg::TouchIniFor(context, fx.term + "/ov_mainD.ini", own);
    EXPECT_EQ(&other, own.get());
    EXPECT_NE(&other, context.touchIniCache.get());

    reg::FreeTouchIniCache(context);
    EXPECT_EQ(reg::TouchIniFor(context, reg::TouchLayoutPath(context), own).ReadString("A", "KEYCOUNT", ""),
              "9");
}

TEST_F(TouchIniTest, TheLayoutFileFollowsTheProgramName) {
    context.ProgramFileName = "C:/POS/OV_MAIN.EXE";
    EXPECT_EQ(reg::TouchLayoutPath(context), fx.data.local_file("ov_mainD.ini"));
    context.ProgramFileName = "tillpoint";
    EXPECT_EQ(reg::TouchLayoutPath(context), fx.data.local_file("touch.ini"));
}

struct TouchTagCase {
    const char* name;
    const char* action;
    int tag;
    int kind;
    const char* text;
};

void PrintTo(const TouchTagCase& c, std::ostream* os) {
    *os << c.name;
}

const TouchTagCase kTouchTagCases[] = {
    {"Empty", "", 0, reg::touch_kind::None, ""},
    {"ShiftAloneIsStickyShift", "[SHIFT]", 0x10, reg::touch_kind::None, ""},
    {"ShiftF5", "[SHIFT]F5", 0x74 + 8192, reg::touch_kind::None, ""},
    {"CtrlAltMarkers", "[ctrl][ALT]F1", 0x70 + 0x4000 + 0x8000, reg::touch_kind::None, ""},
    {"LowerCaseLetterIsShifted", "a", 0x2041, reg::touch_kind::None, ""},
    {"DigitIsItsOwnKey", "7", 0x37, reg::touch_kind::None, ""},
    {"KeyName", " [ENTER]", 0x0D, reg::touch_kind::None, ""},
    {"UnknownKeyName", "NOSUCHKEY", 0, reg::touch_kind::None, ""},
    {"FunctionByName", "MULTIPLY[FUNC]", tag::Function + 1, reg::touch_kind::None, "MULTIPLY"},
    {"FunctionByNumber", "1[FUNC]", tag::Function + 1, reg::touch_kind::None, "1"},
    {"UnknownFunction", "NOPE[FUNC]", tag::Function, reg::touch_kind::None, "NOPE"},
    {"FuncNeedsText", "[FUNC]", 0, reg::touch_kind::None, ""},
    {"Menu", "SUB1[MENU]", tag::Menu, reg::touch_kind::Menu, "SUB1"},
    {"PreviousMenu", "[PREVMENU]", tag::Menu, reg::touch_kind::PreviousMenu, ""},
    {"Item", "1234[plu]", tag::Action, reg::touch_kind::Item, "1234"},
    {"TransDat", "VOID 05[TRANS_DAT]", tag::Action, reg::touch_kind::Item, "VOID 05"},
    {"Department", "12[DEPT]", tag::Action, reg::touch_kind::Department, "12"},
    {"Modifier", "3[MOD]", tag::Action, reg::touch_kind::Modifier, "3"},
    {"ProgramWithoutText", "[PROGRAM]", tag::Action, reg::touch_kind::Program, ""},
    {"FrontScreen", "X[FRONT_SCREEN]", tag::Action, reg::touch_kind::FrontScreen, "X"},
    {"ClerkAutoLogin", "[CLERK_AUTO_LOGIN]", tag::Action, reg::touch_kind::ClerkAutoLogin, "8"},
    {"MenuWinsOverLaterTags", "A[PLU][MENU]", tag::Menu, reg::touch_kind::Menu, "A[PLU]"},
};

class TouchTags : public ::testing::TestWithParam<TouchTagCase> {};

TEST_P(TouchTags, ActionTextGivesTheTag) {
    const TouchTagCase& c = GetParam();
    const reg::TouchAction action = reg::ParseTouchAction(c.action);
    EXPECT_EQ(action.tag, c.tag);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Actions, TouchTags, ::testing::ValuesIn(kTouchTagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchTagsKeyboardTag, PlaceholderIsMarkedOnlyBeforeItemDepartmentAndModifier) {
    EXPECT_TRUE(reg::ParseTouchAction("KEYBDTAG[PLU]").keyboard_tag);
    EXPECT_TRUE(reg::ParseTouchAction("KEYBDTAG[MOD]").keyboard_tag);
    EXPECT_FALSE(reg::ParseTouchAction("KEYBDTAG[MENU]").keyboard_tag);
}

TEST_F(TouchIniTest, TransDatKeysFillTwentyEntriesAtMost) {
    std::string text = "[CROSS_REF_TABLE]\nTRANS_DAT=TYPES\n[TYPES]\nKEYCOUNT=21\n";
    for (int i = 1; i <= 21; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "KEY%02d=0,0,VOID                %02d 03[TRANS_DAT],Void\n", i,
                      i + 4);
        text += line;
    }
    text += "KEY02=0,0,SHORT 1[TRANS_DAT]\n"; // a later duplicate never wins
    touch_ini_write(layout(), text);
    std::array<std::uint8_t, 20> first{}, second{};
    first.fill(99);
    reg::ReadTransDatKeys(context, "TRANS_DAT", first, second);
    EXPECT_EQ(first[0], 5);
    EXPECT_EQ(second[0], 3);
    EXPECT_EQ(first[19], 24);
    EXPECT_EQ(second[19], 3);

    reg::FreeTouchIniCache(context);
    touch_ini_write(layout(), "[TRANS_DAT]\nKEYCOUNT=3\nKEY01=0,0,VOID 05[TRANS_DAT]\n"
                              "KEY02=0,0,[TRANS_DAT]\nKEY03=0,0,SALE                xx 7[TRANS_DAT]\n");
    reg::ReadTransDatKeys(context, "TRANS_DAT", first, second);
    EXPECT_EQ(first[0], 0); // text of 20 characters or fewer
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], 0); // not a number
    EXPECT_EQ(second[2], 7);
    EXPECT_EQ(first[3], 0); // cleared
}

} // namespace
