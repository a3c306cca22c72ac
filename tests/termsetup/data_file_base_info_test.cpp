// Tests of the register screen layout model: defaults, reading, saving, the touch-screen
// panels, failed saves and a layout saved into a demo store's register INI.
#include "termsetup/data_file_base_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "demo_store.h"
#include "platform/core/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"
#include "temp_dir.h"

namespace shared {
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// namespace of LayoutFont. A failed font comparison then shows the family, size, styles and
// colour, a bold Arial 14 beginning "Arial,14,BOLD colour".
void PrintTo(const LayoutFont& f, std::ostream* os) {
    *os << f.family << "," << f.point_size << (f.bold ? ",BOLD" : "") << (f.italic ? ",ITALIC" : "")
        << (f.underline ? ",UNDERLINE" : "") << " colour " << f.color;
}
} // namespace shared

namespace {

using shared::kGray;
using shared::kSilver;
using shared::kWhite;
using termsetup::DataFileBaseInfo;
using testsupport::read_whole_file;
using testsupport::write_text_file;

// A caller that leaves the colour out gets kSystemTextColor, the colour a fresh model's summary
// font is asserted to have further down.
shared::LayoutFont font(std::string family, int size, bool bold = false, bool italic = false,
                        bool underline = false, shared::ScreenColor color = shared::kSystemTextColor) {
    // The values are matched by position, and the three styles are all bool, so a swapped pair
    // would still compile: keep the order bold, italic, underline.
    return {std::move(family), size, bold, italic, underline, color};
}

// The fallbacks expected below come from here: an unreadable AREA height becomes 768, and a font
// family not in this list ("Nosuch") gives way to Sans.
const shared::FixedScreenInfo kScreen(1024, 768, font("Sans", 9), {"Sans", "Arial", "DejaVu Sans"});

// Neither INI file is written by this fixture itself. A test that needs one writes it first, and
// the tests of missing files rely on that.
class LayoutModelTest : public testsupport::DataDirTest {
protected:
    std::string layout() const { return dir.file("tillpoint.ini"); }
    std::string touch() const { return dir.file("touch.ini"); }
    // The constructor reads both files, so their text must be written before this call. Calling it
    // again after a Save shows what reached the disk, not what the first object still holds in
    // memory.
    DataFileBaseInfo model() const {
        return DataFileBaseInfo(dir.path(), "tillpoint.ini", "touch.ini", kScreen);
    }
    std::string saved(const char* section, const char* key) const {
        return platform::IniFile(layout()).ReadString(section, key, "<none>");
    }
    // The lines under a section's header, up to the next header or blank line.
    std::vector<std::string> section_lines(const std::string& section) const {
        std::vector<std::string> lines;
        bool inside = false;
        // Works on the raw text instead of going through IniFile, so that the order and exact
        // spelling of the written keys can be compared.
        for (const std::string& line : platform::split_text_lines(read_whole_file(layout()))) {
            if (!line.empty() && line[0] == '[') {
                // The header must match exactly, case included. Any other header turns collecting
                // off.
                inside = line == "[" + section + "]";
                continue;
            }
            // A blank line is skipped but leaves `inside` as it was; only a header line changes
            // it.
            if (inside && !line.empty()) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(LayoutModelTest, TheTotalPanelIsWrittenKeyByKeyInOrder) {
    DataFileBaseInfo info = model();
    info.Total.Visible = true;
    info.Total.Color = kWhite;
    info.Total.Font = font("Arial", 14, true, false, false, shared::kBlack);
    info.Total.Height = 115;
    info.Total.Left = 386;
    info.Total.Top = 345;
    info.Total.Width = 221;
    info.Total.TopMargin = info.Total.LeftMargin = info.Total.RightMargin = 5;
    info.Save();
    // Comparing the whole list makes a missing, extra or reordered key fail. Colours are written
    // as table numbers, not colour values: white is 17 and black is 0.
    EXPECT_EQ(section_lines("PANEL_TOTAL"),
              (std::vector<std::string>{"VISIBLE=YES", "COLOR=17", "FONT=Arial,14,BOLD", "FONTCOLOR=0",
                                        "HEIGHT=115", "LEFT=386", "TOP=345", "WIDTH=221", "TOP_MARGIN=5",
                                        "LEFT_MARGIN=5", "RIGHT_MARGIN=5", "Create Secondary Instance=False",
                                        "Use Default Coordinates=False", "Default Left Coordinate=0",
                                        "Default Top Coordinate=0"}));
    // The receipt and entry panels have no VISIBLE key; the drawer warning has its image name.
    EXPECT_EQ(saved("PANEL_RECEIPT", "VISIBLE"), "<none>");
    EXPECT_EQ(saved("PANEL_ENTRY", "VISIBLE"), "<none>");
    EXPECT_EQ(saved("PANEL_DRAWER_OPEN_WARNING", "IMAGENAME"), "");
    EXPECT_EQ(saved("MAIN_FORM", "AREA"), "1024,768");
    EXPECT_EQ(saved("MAIN_FORM", "Title"), "<none>"); // read only
}

// One row gives the text in the file, the colour the model must read from it and the number a save
// must write back.
struct ColorCase {
    const char* name;
    const char* text;
    shared::ScreenColor read;
    const char* written;
};

// Test output names the row instead of dumping its pointers. It has to share ColorCase's namespace
// to be found.
void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.name;
}

// Names are read in any case. Unknown words, the empty text and the numbers 15 and 18 all read as
// silver, so saving turns each of them into 8, while 17 stays 17.
const ColorCase kColorCases[] = {
    {"Eight", "8", kSilver, "8"},       {"Fifteen", "15", kSilver, "8"},
    {"Silver", "SILVER", kSilver, "8"}, {"LowerSilver", "silver", kSilver, "8"},
    {"Eighteen", "18", kSilver, "8"},   {"Letters", "ab", kSilver, "8"},
    {"Pink", "PINK", kSilver, "8"},     {"DarkGray", "DKGRAY", kGray, "7"},
    {"White", "17", kWhite, "17"},      {"Empty", "", kSilver, "8"},
};

class LayoutColorTest : public LayoutModelTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(LayoutColorTest, ReadsAndSavesTheTableNumber) {
    const ColorCase& c = GetParam();
    write_text_file(layout(), std::string("[PANEL_TOTAL]\r\nCOLOR=") + c.text + "\r\n");
    DataFileBaseInfo info = model();
    EXPECT_EQ(info.Total.Color, c.read);
    // Nothing is changed before the save, so the written number comes from the colour the model
    // read, not from the old text: "DKGRAY" comes back as "7".
    info.Save();
    EXPECT_EQ(saved("PANEL_TOTAL", "COLOR"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutColorTest, testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutModelTest, AFontColourOutsideTheTableSavesAsBlack) {
    DataFileBaseInfo info = model();
    // Guards the last check of this test too: the main form's font is left alone, so its 0 shows
    // that the system text colour also saves as black.
    ASSERT_EQ(info.Summary.Font.color, shared::kSystemTextColor);
    info.Summary.Font.color = 0x123456;
    info.Save();
    EXPECT_EQ(saved("PANEL_SUMMARY", "FONTCOLOR"), "0");
    EXPECT_EQ(saved("MAIN_FORM", "FONTCOLOR"), "0");
}

struct FontCase {
    const char* name;
    const char* text;
    shared::LayoutFont expected; // from the panel's font: Sans 9, no style
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

// A missing or unreadable size gives 8, not the 9 of the panel's own font. A family that is not
// installed keeps Sans but still takes the size and styles: "Nosuch,11,BOLD,UNDERLINE" becomes
// Sans 11, bold and underlined.
const FontCase kFontCases[] = {
    {"NameOnly", "Arial", font("Arial", 8)},
    {"SizeAndStyles", "Arial,12,bold,italic", font("Arial", 12, true, true)},
    {"AnyCaseNameAsWritten", "arial,10,UNDERLINE", font("arial", 10, false, false, true)},
    {"NotInstalled", "Nosuch,11,BOLD,UNDERLINE", font("Sans", 11, true, false, true)},
    {"SizeNotAWholeNumber", "Arial,1.5", font("Arial", 8)},
    {"UnknownWordsIgnored", "Arial,10,STRIKEOUT", font("Arial", 10)},
};

class LayoutFontTest : public LayoutModelTest, public testing::WithParamInterface<FontCase> {};

TEST_P(LayoutFontTest, ReadsNameSizeAndStyles) {
    const FontCase& c = GetParam();
    write_text_file(layout(), std::string("[PANEL_SCALE]\r\nFONT=") + c.text + "\r\n");
    shared::LayoutFont expected = c.expected;
    EXPECT_EQ(model().Scale.Font, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutFontTest, testing::ValuesIn(kFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutModelTest, FontTextsRoundTripAndAnEmptyTextLeavesTheFont) {
    shared::LayoutFont original = font("DejaVu Sans", 13, true, false, true, kWhite);
    const std::string text = shared::FontToText(&original);
    EXPECT_EQ(text, "DejaVu Sans,13,BOLD,UNDERLINE");
    // Starts with another family and size and with italic on, so reading has to clear a style as
    // well as set two. The colour is already white because the font text carries none.
    shared::LayoutFont back = font("Sans", 9, false, true, false, kWhite);
    shared::FontFromText(text, &back, kScreen);
    EXPECT_EQ(back, original);
    shared::FontFromText("", &back, kScreen);
    EXPECT_EQ(back, original);
    shared::FontFromText("Arial,10", nullptr, kScreen); // a null font changes nothing
    EXPECT_EQ(shared::FontToText(nullptr), "");

    // The same rule through a file: a FONT key that is present but empty leaves the panel with the
    // screen's icon font.
    write_text_file(layout(), "[PANEL_SCALE]\r\nFONT=\r\n");
    EXPECT_EQ(model().Scale.Font, kScreen.IconFont());
}

TEST_F(LayoutModelTest, WithoutAFileTheModelHasItsDefaults) {
    const DataFileBaseInfo info = model();
    // The path is compared as plain text, with the backslash the model puts between folder and
    // name.
    EXPECT_EQ(info.FileName, dir.path() + "\\tillpoint.ini");
    EXPECT_EQ(info.TouchFileName, dir.path() + "\\touch.ini");
    EXPECT_EQ(info.Title, "No Title");
    EXPECT_EQ(info.Version, "No Version");
    EXPECT_EQ(info.AreaWidth, 1024);
    EXPECT_EQ(info.AreaHeight, 768);
    EXPECT_EQ(info.Color, kWhite);
    EXPECT_EQ(info.Font, kScreen.IconFont());
    // Mind the order in the expected lists: height, left, top, width.
    auto rect = [](const shared::TPanelLayout& p) {
        return std::vector<int>{p.Height, p.Left, p.Top, p.Width};
    };
    EXPECT_EQ(rect(info.Receipt), (std::vector<int>{0, 10, 130, 366}));
    EXPECT_EQ(rect(info.Entry), (std::vector<int>{61, 386, 465, 404}));
    EXPECT_EQ(rect(info.TransInfo), (std::vector<int>{115, 386, 345, 221}));
    EXPECT_EQ(rect(info.MainMenu), (std::vector<int>{600, 790, 0, 366}));
    EXPECT_EQ(rect(info.Scale), (std::vector<int>{115, 615, 345, 175}));
    EXPECT_EQ(info.Scale.Color, kSilver);
    EXPECT_FALSE(info.Scale.Visible);
    EXPECT_EQ(info.Scale.Precision, 0);
    EXPECT_FALSE(info.EnableMultiMonitor); // no file: off, as the register takes it
    EXPECT_FALSE(info.LockPanels);
    // Without a touch file there is not even PANEL_MAINMENU, which an empty file does give (see
    // kTouchCases).
    EXPECT_TRUE(info.TouchPanels.empty());
}

// Once the file exists, a missing section or key takes other defaults than a missing file does:
// the entry panel gets 0, 10, 130, 366 instead of 61, 386, 465, 404, the form's colour is silver
// instead of white, and the scale's precision is 2 instead of 0.
TEST_F(LayoutModelTest, AFileWithoutASectionGivesTheReadingDefaults) {
    write_text_file(layout(),
                    "[MAIN_FORM]\r\nTitle=Front till\r\nAREA=800,x\r\n[PANEL_SCALE]\r\nVISIBLE=yes\r\n"
                    "HEIGHT=12.5\r\nLEFT= 7\r\n[PANEL_TOTAL]\r\nVISIBLE=1\r\n"
                    "[PANEL_DRAWER_OPEN_WARNING]\r\nImageName=" +
                        std::string(300, 'd') + ".bmp\r\n");
    const DataFileBaseInfo info = model();
    EXPECT_EQ(info.Title, "Front till");
    EXPECT_EQ(info.Version, "");
    // The two halves of "800,x" are read separately, so a bad height does not spoil the width.
    EXPECT_EQ(info.AreaWidth, 800);
    EXPECT_EQ(info.AreaHeight, 768); // not a number: the screen's height
    EXPECT_EQ(info.Color, kSilver);
    EXPECT_EQ(info.Entry.Height, 0);
    EXPECT_EQ(info.Entry.Left, 10);
    EXPECT_EQ(info.Entry.Top, 130);
    EXPECT_EQ(info.Entry.Width, 366);
    EXPECT_EQ(info.Entry.Color, kSilver);
    EXPECT_TRUE(info.Scale.Visible);
    EXPECT_EQ(info.Scale.Height, 0); // not a whole number
    // The blank after "LEFT=" does not stop the number from being read.
    EXPECT_EQ(info.Scale.Left, 7);
    EXPECT_EQ(info.Scale.TopMargin, 5);
    EXPECT_EQ(info.Scale.Precision, 2);
    EXPECT_FALSE(info.Total.Visible); // only YES shows a panel here
    EXPECT_EQ(info.TransInfo.RightColumnWidth, 140);
    // The written name has 304 characters (300 plus ".bmp") and is cut to 255, which drops the
    // extension.
    EXPECT_EQ(info.DrawerOpenWarning.ImageName, std::string(255, 'd'));
}

TEST_F(LayoutModelTest, AlignmentAndMultiMonitorKeys) {
    write_text_file(layout(),
                    "[MAIN_FORM]\r\nHorizontal Desktop Resolution=1280\r\n"
                    "[PANEL_RECEIPT]\r\nALIGNMENT=right\r\n[PANEL_MAINMENU]\r\nALIGNMENT=Centre\r\n");
    DataFileBaseInfo info = model();
    // "right" is matched in any case and gives 2. "Centre" is not a known word, so it gives 0 and
    // is saved as NONE.
    EXPECT_EQ(info.Receipt.Alignment, 2);
    EXPECT_EQ(info.MainMenu.Alignment, 0);
    // A missing key reads as off, as the register reads it, so a save does not switch it on.
    EXPECT_FALSE(info.EnableMultiMonitor);
    EXPECT_FALSE(info.LockPanels);
    // Only the horizontal key is in the file, and one half alone does not make a resolution.
    EXPECT_EQ(info.Resolution, "");
    info.Save();
    EXPECT_EQ(saved("PANEL_RECEIPT", "ALIGNMENT"), "Right");
    EXPECT_EQ(saved("PANEL_MAINMENU", "ALIGNMENT"), "NONE");
    EXPECT_EQ(saved("MAIN_FORM", "Enable Multi-Monitor Support"), "False");
    EXPECT_EQ(saved("MAIN_FORM", "Multi-Monitor Lock Panels"), "False");
    // No resolution chosen: the two keys are not written, the old value stays.
    EXPECT_EQ(saved("MAIN_FORM", "Horizontal Desktop Resolution"), "1280");
    EXPECT_EQ(saved("MAIN_FORM", "Vertical Desktop Resolution"), "<none>");

    info.Resolution = "1920x1080";
    // The same object saves a second time. The text is split at the "x" into two keys, and a fresh
    // model joins them again.
    info.Save();
    EXPECT_EQ(saved("MAIN_FORM", "Horizontal Desktop Resolution"), "1920");
    EXPECT_EQ(saved("MAIN_FORM", "Vertical Desktop Resolution"), "1080");
    EXPECT_EQ(model().Resolution, "1920x1080");
}

struct FlagCase {
    const char* name;
    const char* text;
    bool lock;   // default false
    bool enable; // default false, as the register reads a key it cannot read as "True"
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

// A number other than zero counts as true, so 7 switches the flags on. The word "yes" does not,
// although it does show a panel as a VISIBLE value.
const FlagCase kFlagCases[] = {
    {"True", "True", true, true}, {"LowerFalse", "false", false, false}, {"Zero", "0", false, false},
    {"Seven", "7", true, true},   {"Word", "yes", false, false},         {"Empty", "", false, false},
};

class LayoutFlagTest : public LayoutModelTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(LayoutFlagTest, MultiMonitorFlagsRead) {
    const FlagCase& c = GetParam();
    write_text_file(layout(), std::string("[MAIN_FORM]\r\nEnable Multi-Monitor Support=") + c.text +
                                  "\r\nMulti-Monitor Lock Panels=" + c.text + "\r\n[PANEL_TOTAL]\r\n" +
                                  "Create Secondary Instance=" + c.text + "\r\n");
    const DataFileBaseInfo info = model();
    EXPECT_EQ(info.LockPanels, c.lock);
    EXPECT_EQ(info.EnableMultiMonitor, c.enable);
    EXPECT_EQ(info.Total.CreateSecondaryInstance, c.lock);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutFlagTest, testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutModelTest, KeysTheModelDoesNotKnowSurviveASave) {
    const std::string original =
        "; register layout, edited by hand\r\n"
        "[MAIN_FORM]\r\nTitle=Till\r\nCOLOR=8\r\n\r\n"
        "[PANEL_TOTAL]\r\nBORDER=LOWERED\r\nVISIBLE=YES\r\n\r\n"
        "[PANEL_SLIDESHOW]\r\nPAUSE=4\r\nIMAGECOUNT=2\r\nIMAGE1=a.jpg\r\nIMAGE2=b.jpg\r\n\r\n"
        "[PANEL_DISPLAY_SUMMARY]\r\nLEFT=3\r\nBORDER=LINE\r\n";
    write_text_file(layout(), original);
    model().Save();
    const std::string first = read_whole_file(layout());
    // The three image lines are searched as one piece, so they must also stay together and in
    // order.
    for (const char* kept : {"; register layout, edited by hand\r\n", "BORDER=LOWERED\r\n", "PAUSE=4\r\n",
                             "IMAGECOUNT=2\r\nIMAGE1=a.jpg\r\nIMAGE2=b.jpg\r\n",
                             "[PANEL_DISPLAY_SUMMARY]\r\nLEFT=3\r\nBORDER=LINE\r\n", "Title=Till\r\n"})
        EXPECT_NE(first.find(kept), std::string::npos) << kept;
    // Keys the save adds go after the lines already in the section, so the hand-written BORDER
    // stays first.
    EXPECT_EQ(section_lines("PANEL_TOTAL").front(), "BORDER=LOWERED");
    // A second save must leave the file byte for byte the same, so nothing may be added twice.
    model().Save();
    EXPECT_EQ(read_whole_file(layout()), first);
}

struct TouchCase {
    const char* name;
    // Null and "" are different cases: an empty file lists PANEL_MAINMENU, no file lists nothing.
    const char* file; // nullptr: no file
    std::vector<std::string> panels;
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

// PANEL_MAINMENU comes first and the others follow in sorted order, in capitals and once each. A
// section with KEYCOUNT=-1 is left out, while KEYCOUNT=0 still counts, as "Zeta" shows.
const TouchCase kTouchCases[] = {
    {"CrossReferencesAndMenus",
     "[MENU1]\r\nKEYCOUNT=5\r\n[MENU2]\r\nKEYCOUNT=-1\r\n[CROSS_REF_TABLE]\r\nX=PANEL_B\r\nY=panel_a\r\n",
     {"PANEL_MAINMENU", "MENU1", "PANEL_A", "PANEL_B"}},
    {"OnePanelUnsorted", "[Zeta]\r\nKEYCOUNT=0\r\n", {"PANEL_MAINMENU", "ZETA"}},
    {"NoDuplicates",
     "[panel_mainmenu]\r\nKEYCOUNT=3\r\n[CROSS_REF_TABLE]\r\nA=Menu1\r\n[menu1]\r\nKEYCOUNT=2\r\n",
     {"PANEL_MAINMENU", "MENU1"}},
    {"EmptyFile", "", {"PANEL_MAINMENU"}},
    {"NoFile", nullptr, {}},
};

class TouchPanelsTest : public LayoutModelTest, public testing::WithParamInterface<TouchCase> {};

TEST_P(TouchPanelsTest, ListsTheTouchLayoutsPanels) {
    const TouchCase& c = GetParam();
    if (c.file) write_text_file(touch(), c.file);
    EXPECT_EQ(model().TouchPanels, c.panels);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchPanelsTest, testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutModelTest, ASaveThatCannotReplaceTheFileRaisesAndChangesNothing) {
    const std::string term = dir.file("term1");
    write_text_file(term + "/tillpoint.ini", "[MAIN_FORM]\r\nCOLOR=3\r\n");
    DataFileBaseInfo info(term, "tillpoint.ini", "touch.ini", kScreen);
    // Shows that the file was really loaded before its folder is taken away.
    EXPECT_EQ(info.Color, 0x808000);
    info.Color = kWhite;
    // The file's folder is replaced by a plain file.
    std::filesystem::rename(term, dir.file("moved"));
    write_text_file(term, "a plain file");
    try {
        info.Save();
        // ADD_FAILURE records the fault and goes on, so the two file checks below still run; FAIL
        // would return from the test here.
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("tillpoint.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_whole_file(term), "a plain file");
    // The original, now in the renamed folder, must still hold COLOR=3 and not the white set in
    // memory.
    EXPECT_EQ(read_whole_file(dir.file("moved/tillpoint.ini")), "[MAIN_FORM]\r\nCOLOR=3\r\n");
}

TEST_F(LayoutModelTest, ALayoutSavedIntoADemoStoreReadsBackThroughTheRegistersReader) {
    const std::string store = dir.file("store");
    demostore::BuildOptions options;
    options.minimum_hash_limits = true;
    // The rest reads the store's files, so the test stops here if the store could not be built.
    ASSERT_TRUE(demostore::build_demo_store(store, options).ok);
    const std::string term = store + "/term1";

    // "tillpoint.ini" finds the store's tillpoint.INI.
    DataFileBaseInfo info(term, "tillpoint.ini", "touch.ini", kScreen);
    EXPECT_EQ(info.Entry.Left, 4);
    EXPECT_EQ(info.Entry.Width, 1012);
    EXPECT_EQ(info.Entry.Color, kWhite);
    // Has to be an ASSERT, since front() on an empty list is undefined.
    ASSERT_FALSE(info.TouchPanels.empty());
    EXPECT_EQ(info.TouchPanels.front(), "PANEL_MAINMENU");

    info.Entry.Left = 8;
    info.Entry.Height = 70;
    info.Entry.Color = kGray;
    info.Entry.Font = font("Arial", 16, true, false, false, shared::kWhite);
    info.Total.Visible = true;
    info.Save();
    // Shows that the save went into the existing tillpoint.INI and made no second file beside it.
    // The check only works where file names are case-sensitive.
    EXPECT_FALSE(std::filesystem::exists(term + "/tillpoint.ini"));

    const platform::IniFile ini(term + "/tillpoint.INI");
    const shared::LayoutSectionValues entry = shared::LayoutSectionValues::Read(ini, "PANEL_ENTRY");
    const shared::PanelRect rect =
        shared::ReadPanelRect([&entry](std::string_view key) { return entry.Text(key); },
                              shared::kRegisterPanelRect, shared::LayoutReading::Register);
    EXPECT_EQ(rect.Left, 8);
    // Top and width were not changed, so they must come through the save as they were read.
    EXPECT_EQ(rect.Top, info.Entry.Top);
    EXPECT_EQ(rect.Width, info.Entry.Width);
    EXPECT_EQ(rect.Height, 70);
    // The fallback is black, unlike either expected colour, so a text that cannot be parsed cannot
    // pass by accident.
    EXPECT_EQ(shared::ParseLayoutColor(entry.Text("COLOR"), Qt::black), QColor(128, 128, 128));
    EXPECT_EQ(shared::ParseLayoutColor(entry.Text("FONTCOLOR"), Qt::black), QColor(255, 255, 255));
    // Starts as plain Sans 9, so family, size and bold must all come from the saved text.
    shared::LayoutFont read = font("Sans", 9);
    shared::ReadFontText(entry.Text("FONT"), read, kScreen, 0, shared::LayoutReading::Register);
    EXPECT_EQ(read, font("Arial", 16, true));
    EXPECT_TRUE(shared::LayoutVisible(ini.ReadString("PANEL_TOTAL", "VISIBLE", "")));
    // The register's own keys are still there.
    EXPECT_EQ(entry.Text("BORDER"), "LINE");
}

} // namespace
