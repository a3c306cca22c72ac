// The eNet kitchen display link over a fake LS6 control in the control registry and a real
// tillpoint.INI in the register's working directory: the colour rotation from the INI file,
// the connection with its wait on the fixed clock, the status line, the bump-bar keys and the
// close.
#include "register/devices/ls6_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_ls6.h"
#include "platform/core/error.h"
#include "platform/native/controls.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "temp_dir.h"

namespace {

using platform::native::ScopedControl;
using Strings = std::vector<std::string>;

constexpr int kStation = 5;
constexpr int kPort = 9100;
const std::string kBlanks(80, ' ');

class kds_Test : public testsupport::RegisterContextTest {
protected:
    // tillpoint.INI with exactly this text; nullptr: no file at all.
    void write_ini(const char* text) {
        std::filesystem::remove(fx.ini_path());
        if (text) testsupport::write_text_file(fx.ini_path(), text);
    }
    std::unique_ptr<reg::TFormLs6> make_form() {
        auto form = std::make_unique<reg::TFormLs6>(context);
        form->Station = kStation;
        form->KdsPort = kPort;
        form->KdsAddress = "10.0.0.9";
        return form;
    }
    static std::string status_call(int column, const std::string& text) {
        return "KsDisplayStringAtStatusLine 5 " + std::to_string(column) + " [" + text + "] 49344 0";
    }

    std::shared_ptr<testsupport::FakeLs6> ls6 = std::make_shared<testsupport::FakeLs6>();
    ScopedControl guard{reg::kLs6Control, ls6};
};

// ---- The colour rotation ----

struct kds_ColourCase {
    const char* name;
    const char* ini; // nullptr: no tillpoint.INI
    bool loaded;
    Strings rotation;
};
void PrintTo(const kds_ColourCase& c, std::ostream* os) {
    *os << c.name;
}

const Strings kDefaultRotation{"31", "96", "244"};

const kds_ColourCase kColourCases[] = {
    {"NamesTrimmedAndLowerCased", "[KDS_COLORS]\n1=yellow,red\n2=WHITE , GREEN\n", true, {"78", "47"}},
    {"OnlyColorsReadWhenBothExist",
     "[KDS_COLOURS]\n1=white,blue\n[KDS_COLORS]\n1=red,white\n",
     true,
     {"244"}},
    {"ColoursWhenColorsIsAbsent", "[KDS_COLOURS]\n9=pink,aqua\n1=white,blue\n", true, {"60", "31"}},
    {"BlackAndUnknownNamesGiveZero",
     "[KDS_COLORS]\n1=black,blue\n2=orange,white\n3=light_green,mauve\n",
     true,
     {"16", "240", "10"}},
    {"LineWithoutCommaGivesZero", "[KDS_COLORS]\n1=white\n2=cyan,purple\n", true, {"0", "91"}},
    {"EmptySectionGivesTheDefaults", "[KDS_COLORS]\n[OTHER]\n1=white,blue\n", true, kDefaultRotation},
    {"NoSectionGivesTheDefaults", "[OTHER]\n1=white,blue\n", false, kDefaultRotation},
    {"NoFileGivesTheDefaults", nullptr, false, kDefaultRotation},
};

class kds_ColourTest : public kds_Test, public ::testing::WithParamInterface<kds_ColourCase> {};

TEST_P(kds_ColourTest, RotationFollowsTheColourSection) {
    write_ini(GetParam().ini);
    auto form = make_form();
    EXPECT_EQ(form->ColourAttributes, GetParam().rotation);
    // Loading again shows whether a section was there (the names are appended once more).
    EXPECT_EQ(form->LoadKdsColours(), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Sections, kds_ColourTest, ::testing::ValuesIn(kColourCases),
                         [](const ::testing::TestParamInfo<kds_ColourCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(kds_Colours, LineAndPairSplitting) {
    EXPECT_EQ(reg::TFormLs6::IniValuePart("1=white,blue=x"), "white,blue=x");
    EXPECT_EQ(reg::TFormLs6::IniValuePart("white,blue"), "white,blue");
    std::string foreground = "stale";
    std::string background = "stale";
    reg::TFormLs6::SplitColourPair("white", foreground, background);
    EXPECT_EQ(foreground, "");
    EXPECT_EQ(background, "");
    reg::TFormLs6::SplitColourPair(" red ,blue,green", foreground, background);
    EXPECT_EQ(foreground, " red ");
    EXPECT_EQ(background, "blue,green");
    // Kind 1 the foreground code, any other kind the background value.
    EXPECT_EQ(reg::TFormLs6::ColourCode(1, " Light_Blue "), 9);
    EXPECT_EQ(reg::TFormLs6::ColourCode(2, "light_blue"), 144);
    EXPECT_EQ(reg::TFormLs6::ColourCode(0, "white"), 240);
    EXPECT_EQ(reg::TFormLs6::ColourCode(1, "gray"), 0);
    EXPECT_EQ(reg::TFormLs6::ColourCode(1, ""), 0);
}

TEST_F(kds_Test, ItemsTakeTheRotationInTurnAndAResetStartsItAgain) {
    write_ini(nullptr);
    auto form = make_form();
    form->ResetKdsColour();
    std::vector<int> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(form->NextKdsColour());
    EXPECT_EQ(items, (std::vector<int>{31, 96, 244, 31}));
    form->ResetKdsColour();
    EXPECT_EQ(form->NextKdsColour(), 31);

    form->ColourAttributes = {"x7", "47"};
    form->ResetKdsColour();
    EXPECT_EQ(form->NextKdsColour(), 0);
    EXPECT_EQ(form->NextKdsColour(), 47);
    form->ColourAttributes.clear();
    EXPECT_THROW(form->NextKdsColour(), platform::Error);
}

// ---- Connecting and the status line ----

struct kds_StatusCase {
    const char* name;
    std::size_t length;
    int column;
};
void PrintTo(const kds_StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class kds_StatusLineTest : public kds_Test, public ::testing::WithParamInterface<kds_StatusCase> {};

TEST_P(kds_StatusLineTest, ConnectedStationGetsTheCentredStatusLine) {
    auto form = make_form();
    form->StatusText = std::string(GetParam().length, 'C');
    ls6->connectOnRun = true;
    const std::int64_t start = fx.clock.ticks_ms();
    ASSERT_TRUE(form->ConnectKds());
    EXPECT_TRUE(form->Connected);
    // The posted connected event came with the first pass's events: no pause.
    EXPECT_EQ(fx.clock.ticks_ms(), start);
    EXPECT_EQ(ls6->calls,
              (Strings{"KsGetStatus 5", "KmAddStation 5 10.0.0.9 9100", "KmRun", "KitchenDrawScreen 5",
                       status_call(0, kBlanks), status_call(GetParam().column, form->StatusText)}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, kds_StatusLineTest,
                         ::testing::Values(kds_StatusCase{"Twenty", 20, 30}, kds_StatusCase{"Odd21", 21, 30},
                                           kds_StatusCase{"EightyOne", 81, 0}, kds_StatusCase{"Empty", 0, 40},
                                           kds_StatusCase{"LongerKeepsColumnZero", 100, 0}),
                         [](const ::testing::TestParamInfo<kds_StatusCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(kds_Test, StationAlreadyOnlineConnectsWithoutAddingItOrWriting) {
    auto form = make_form();
    form->StatusText = "Corner Deli";
    ls6->status = 1;
    EXPECT_TRUE(form->ConnectKds());
    EXPECT_EQ(ls6->calls, Strings{"KsGetStatus 5"});
}

TEST_F(kds_Test, NoConnectedEventAnswersFalseAfterTheLastPassOnTheClock) {
    auto form = make_form();
    const std::int64_t start = fx.clock.ticks_ms();
    const int sleeps = fx.clock.sleeps();
    const int pumps = fx.ui.pump_count();
    EXPECT_FALSE(form->ConnectKds());
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 101);
    EXPECT_EQ(fx.clock.ticks_ms() - start, 101 * 50);
    EXPECT_EQ(fx.ui.pump_count() - pumps, 101);
    EXPECT_EQ(ls6->calls, (Strings{"KsGetStatus 5", "KmAddStation 5 10.0.0.9 9100", "KmRun"}));
}

TEST_F(kds_Test, ConnectedAndDisconnectedEventsSetTheFlag) {
    auto form = make_form();
    ls6->FireKsConnected("10.0.0.9");
    EXPECT_TRUE(form->Connected);
    ls6->FireKsDisconnected("10.0.0.9");
    EXPECT_FALSE(form->Connected);
}

class kds_ShippedTest : public testsupport::RegisterContextTest {};

TEST_F(kds_ShippedTest, ShippedControlIsNotInstalledAndNeverConnects) {
    reg::TFormLs6 form(context);
    ASSERT_FALSE(form.LS6->installed());
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_FALSE(form.ConnectKds());
    // Nothing can answer: no wait.
    EXPECT_EQ(fx.clock.ticks_ms(), start);
    // Its operations refuse with the control's message.
    EXPECT_EQ(form.LS6->KsGetStatus(1), 0);
    EXPECT_EQ(form.LS6->last_error(), "TLS6 is not installed");
    EXPECT_EQ(form.ColourAttributes, kDefaultRotation);
}

// ---- The bump bar ----

struct kds_KeyCase {
    const char* name;
    int key;
    Strings calls;
};
void PrintTo(const kds_KeyCase& c, std::ostream* os) {
    *os << c.name;
}

const kds_KeyCase kKeyCases[] = {
    {"Delete", 127, {"delete 5", "first 5"}},
    {"Digit1", '1', {"first 5", "delete 5", "first 5"}},
    {"Digit3", '3', {"first 5", "next 5", "next 5", "delete 5", "first 5"}},
    {"Digit8",
     '8',
     {"first 5", "next 5", "next 5", "next 5", "next 5", "next 5", "next 5", "next 5", "delete 5",
      "first 5"}},
    {"Next", 173, {"next 5"}},
    {"Previous", 174, {"prev 5"}},
    {"Minus", '-', {"restore 5"}},
    {"Digit0", '0', {}},
    {"Digit9", '9', {}},
    {"LetterA", 'A', {}},
    {"Enter", 13, {}},
};

class kds_BumpKeyTest : public kds_Test, public ::testing::WithParamInterface<kds_KeyCase> {};

TEST_P(kds_BumpKeyTest, KeyActsOnTheFormsOwnStation) {
    auto form = make_form();
    // The event names another station's address: the form's own station is used.
    ls6->FireKsReturnKey("10.9.9.9", GetParam().key);
    EXPECT_EQ(ls6->calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Keys, kds_BumpKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<kds_KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Closing and freeing ----

TEST_F(kds_Test, FormCloseRemovesTheOwnStationAndClosesTheManager) {
    write_ini("[KDS_COLORS]\n1=white,blue\n");
    auto form = make_form();
    form->FormClose();
    EXPECT_EQ(ls6->calls, (Strings{"KmRemoveStation 5", "KmClose"}));
    EXPECT_TRUE(form->ColourAttributes.empty());
    EXPECT_TRUE(form->ForegroundNames.empty());
    EXPECT_TRUE(form->BackgroundNames.empty());
}

TEST_F(kds_Test, FreedFormLeavesTheContextAndTheControlsEvents) {
    auto form = make_form();
    context.KitchenDisplay = form.get();
    form.reset();
    EXPECT_EQ(context.KitchenDisplay, nullptr);
    // The control outlives the form: its events reach nothing.
    ls6->FireKsConnected("10.0.0.9");
    ls6->FireKsReturnKey("10.0.0.9", 127);
    EXPECT_TRUE(ls6->calls.empty());
}

} // namespace
