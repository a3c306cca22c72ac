// Tests of the touch layout file's format: the plain-line reader, the grid and the key-line
// fields.
#include "shared/screen/touch_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

class TouchFileTest : public testsupport::DataDirTest {
protected:
    std::string layout() const { return dir.file("touch.ini"); }
};

void touch_ini_write(const std::string& path, const std::string& text) {
    testsupport::write_text_file(path, text);
}

TEST_F(TouchFileTest, SectionsAreFoundWithoutRegardToCaseAndSkipCommentsAndBlankLines) {
    touch_ini_write(layout(), "[panel_mainmenu]\r\n; note\r\n\r\nKEYCOUNT=2\r\nkey01 =x\r\nKEY01=a=b\r\n"
                              "[EMPTY]\r\n;only a note\r\n[NEXT]\r\nKEYCOUNT=7\r\n");
    shared::TouchIniFile ini(layout());
    ASSERT_TRUE(ini.SelectSection("PANEL_MAINMENU"));
    EXPECT_EQ(ini.SectionLines(), (std::vector<std::string>{"KEYCOUNT=2", "key01 =x", "KEY01=a=b"}));
    // "key01 =" is not "KEY01=": no trimming; the value is the rest after the first "=".
    EXPECT_EQ(ini.ReadString("PANEL_MAINMENU", "key01", "none"), "a=b");
    EXPECT_EQ(ini.ReadString("PANEL_MAINMENU", "KEY02", "none"), "none");

    // A missing section keeps the selection; a section without lines clears it.
    EXPECT_FALSE(ini.SelectSection("MISSING"));
    EXPECT_EQ(ini.SelectedSection(), "PANEL_MAINMENU");
    EXPECT_FALSE(ini.SelectSection("EMPTY"));
    EXPECT_EQ(ini.SelectedSection(), "");
    EXPECT_TRUE(ini.SectionLines().empty());
    EXPECT_EQ(ini.ReadString("next", "keycount", ""), "7");
}

TEST_F(TouchFileTest, AMissingFileHasNoSections) {
    shared::TouchIniFile ini(dir.file("none.ini"));
    EXPECT_FALSE(ini.SelectSection("PANEL_MAINMENU"));
    EXPECT_EQ(ini.ReadString("PANEL_MAINMENU", "KEYCOUNT", "0"), "0");
}

TEST_F(TouchFileTest, SectionNamesAndKeyCounts) {
    touch_ini_write(layout(),
                    "[CROSS_REF_TABLE]\r\nA=B\r\n[Menu1]\r\nKEYCOUNT=5\r\n[MENU2]\r\nKEYCOUNT=-1\r\n"
                    "[MENU3]\r\nKEYCOUNT=x\r\n");
    shared::TouchIniFile ini(layout());
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"CROSS_REF_TABLE", "Menu1", "MENU2", "MENU3"}));
    ASSERT_TRUE(ini.SelectSection("MENU2"));
    EXPECT_EQ(shared::TouchKeyCountOr(ini.SectionLines(), -9), -1);
    EXPECT_EQ(shared::TouchKeyCount(ini.SectionLines()), -1);
    ASSERT_TRUE(ini.SelectSection("MENU3"));
    EXPECT_EQ(shared::TouchKeyCountOr(ini.SectionLines(), -9), -9);
    EXPECT_EQ(shared::TouchKeyName(5), "KEY05");
    EXPECT_EQ(shared::TouchKeyName(100), "KEY100");
}

TEST(TouchImagesFolder, DropsTheTerminalDirectoryName) {
    EXPECT_EQ(shared::TouchImagesFolder("/store/TERM1"), "/store/images");
    EXPECT_EQ(shared::TouchImagesFolder("TERM1"), "images");
    EXPECT_EQ(shared::TouchImagesFolder("TRM"), "");
    EXPECT_EQ(shared::TouchImagesFolder(""), "");
}

TEST(TouchKeyGeometry, PlacesKeysOnTheGrid) {
    auto rect = [](std::vector<std::string> fields) { return shared::TouchKeyGeometry(fields, 60, 40, 3); };
    const shared::TouchKeyRect r = rect({"2", "1", "x", "", "", "", ""});
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 43);
    EXPECT_EQ(r.width, 55); // empty width: one cell
    EXPECT_EQ(r.height, 35);
    EXPECT_EQ(rect({"0.5", "x", "a", "", "", "2", "0.5"}).width, 115);
    EXPECT_EQ(rect({"0.5", "x", "a", "", "", "2", "0.5"}).left, 33);
    EXPECT_EQ(rect({"0.5", "x", "a", "", "", "2", "0.5"}).top, 3); // unreadable row reads 0
    EXPECT_EQ(rect({"0", "0", "a", "", "", "2", "0.5"}).height, 15);
    EXPECT_EQ(rect({"0", "0", "a", "", "", "2", "0.1"}).height, 35); // 4 - 5 is below 5
}

TEST(TouchEditorReading, RoundsWhereTheRegisterTruncates) {
    using shared::TouchReading;
    const std::vector<std::string> fields{"0.5", "0", "x", "", "", "1.33", "0.99"};
    const shared::TouchKeyRect reg = shared::TouchKeyGeometry(fields, 60, 40, 2);
    const shared::TouchKeyRect ed = shared::TouchKeyGeometry(fields, 60, 40, 2, TouchReading::Editor);
    EXPECT_EQ(reg.left, 32);
    EXPECT_EQ(ed.left, 32); // places are truncated in both
    EXPECT_EQ(reg.width, 74);
    EXPECT_EQ(ed.width, 75);
    EXPECT_EQ(reg.height, 34);
    EXPECT_EQ(ed.height, 35);
    EXPECT_EQ(shared::TouchGridUnit("50.7"), 50);
    EXPECT_EQ(shared::TouchGridUnit("50.7", TouchReading::Editor), 51);
    EXPECT_EQ(shared::TouchGridUnit("50.5", TouchReading::Editor), 50); // halves to even
    EXPECT_EQ(shared::TouchGridUnit("51.5", TouchReading::Editor), 52);
    EXPECT_EQ(shared::TouchGridUnit("x", TouchReading::Editor), 0);
}

TEST(TouchEditorReading, ProgramKeysNeedTextAndKeyboardTagsMatchInAnyCase) {
    using shared::TouchReading;
    EXPECT_EQ(shared::ParseTouchAction("[PROGRAM]", {}).tag_word, "[PROGRAM]");
    EXPECT_EQ(shared::ParseTouchAction("[PROGRAM]", {}, TouchReading::Editor).tag_word, "");
    EXPECT_EQ(shared::ParseTouchAction("a.exe[PROGRAM]", {}, TouchReading::Editor).tag_word, "[PROGRAM]");
    EXPECT_FALSE(shared::ParseTouchAction("keybdtag[PLU]", {}).keyboard_tag);
    EXPECT_TRUE(shared::ParseTouchAction("keybdtag[PLU]", {}, TouchReading::Editor).keyboard_tag);
    EXPECT_TRUE(shared::ParseTouchAction("KEYBDTAG[MOD]x", {}).keyboard_tag);
    EXPECT_FALSE(shared::ParseTouchAction("X KEYBDTAG[MOD]", {}, TouchReading::Editor).keyboard_tag);
    // The action without its modifier markers.
    EXPECT_EQ(shared::ParseTouchAction("  [shift][CTRL]F5", {}).action, "F5");
    EXPECT_EQ(shared::ParseTouchAction("[ALT]", {}).action, "[ALT]");
}

TEST(TouchKeyLine, SplitsFieldsAndFindsPictureAndShortcut) {
    EXPECT_EQ(shared::SplitTouchKeyLine("1,,x,"), (std::vector<std::string>{"1", "", "x", ""}));
    std::string many;
    for (int i = 0; i < 120; ++i)
        many += "f,";
    EXPECT_EQ(shared::SplitTouchKeyLine(many).size(), 99u);

    const std::vector<std::string> fields{"1", "2", "x", "cap", "",           "",          "",        "",
                                          "",  "",  "",  "",    " Milk.JPG ", "sckey8261", "late.bmp"};
    EXPECT_EQ(shared::TouchPictureField(fields), "Milk.JPG");
    EXPECT_EQ(shared::TouchShortcutField(fields), "sckey8261");
    std::vector<std::string> late(14, "");
    late.push_back("far.bmp"); // field 14 is past the fields looked at
    EXPECT_EQ(shared::TouchPictureField(late), "");
}

TEST(TouchTransDat, NumbersFromTheTextBeforeTheTag) {
    int first = -1, second = -1;
    EXPECT_TRUE(
        shared::TouchTransDatNumbers({"0", "0", "  TRANSACTION TYPE    07 12[trans_dat]"}, first, second));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 12);
    EXPECT_TRUE(shared::TouchTransDatNumbers({"0", "0", "SHORT[TRANS_DAT]"}, first, second));
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(shared::TouchTransDatNumbers({"0", "0", "[TRANS_DAT]"}, first, second));
    EXPECT_FALSE(shared::TouchTransDatNumbers({"0", "0"}, first, second));
}

} // namespace
