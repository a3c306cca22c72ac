// Tests of the register context over the register fixture: its state at construction, the
// diagnostic log and its switch, the settings records and the customer-maintenance texts, the
// entry line, and the fixture's tables opened through the context's record layer.
#include "register/core/register_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/main_form_services.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;
using ctx_Bytes = std::vector<std::uint8_t>;

class ctx_ContextTest : public RegisterContextTest {
protected:
    std::string log_path(int day = 15) const {
        return fx.term + "/ZuzLog202606" + std::to_string(day) + ".txt";
    }
};

TEST_F(ctx_ContextTest, StateAtConstruction) {
    EXPECT_EQ(&context.clock(), &fx.clock);
    EXPECT_EQ(&context.ui(), &fx.ui);
    EXPECT_EQ(&context.form(), &fx.form);
    EXPECT_EQ((std::vector<int>{context.PrinterSlotPrimary, context.PrinterSlotSecondary, context.PrinterSlotRemote,
                                context.PrinterSlotExtended}),
              (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(context.NextSyntheticKeyCode, 2004);
    EXPECT_EQ(context.Quantity, 1.0);
    EXPECT_TRUE(context.RunFrontEndAtExit);
    EXPECT_FALSE(context.RoaMode || context.DeleteHeldOnStart || context.Constructing || context.inPayment);
    EXPECT_EQ(context.Handles.customer.handle, -1);
    EXPECT_EQ(context.Handles.current.handle, -1);
    EXPECT_EQ(context.Handles.ccAuthFile, -1);
    EXPECT_EQ(context.areaChanged.size(), 11u);
    for (bool changed : context.areaChanged) EXPECT_FALSE(changed);
    EXPECT_EQ(context.fontSizeCorrection, 0);
    EXPECT_EQ(context.Transaction, nullptr);
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_EQ(context.CardEntryLengthShort, 20);
    EXPECT_EQ(context.CardEntryLengthLong, 25);
    context.MarkAreaChanged(reg::ScreenArea::SlideShow);
    EXPECT_TRUE(context.areaChanged[10]);
}

// ---- Diagnostic log ----

struct ctx_SwitchCase {
    const char* name;
    std::optional<std::string> value; // none: key missing
    bool on;
};

void PrintTo(const ctx_SwitchCase& c, std::ostream* os) { *os << c.name; }

class ctx_DiagnosticSwitchTest : public ctx_ContextTest, public ::testing::WithParamInterface<ctx_SwitchCase> {};

TEST_P(ctx_DiagnosticSwitchTest, LogIsWrittenOnlyWhileTheSwitchIsOn) {
    if (GetParam().value) fx.set_option("Diagnostic", "LogFile", *GetParam().value);
    context.ReadCreationOptions();
    context.LogDiagnostic("phase 1");
    EXPECT_EQ(platform::fs::file_exists(log_path()), GetParam().on);
    if (GetParam().on)
        EXPECT_EQ(testsupport::read_whole_file(log_path()), "02:03:09:000pm  phase 1   \r\n");
    else
        EXPECT_EQ(context.diagnosticLogFile(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Log, ctx_DiagnosticSwitchTest,
                         ::testing::Values(ctx_SwitchCase{"Missing", std::nullopt, false},
                                           ctx_SwitchCase{"NO", "NO", false}, ctx_SwitchCase{"One", "1", false},
                                           ctx_SwitchCase{"On", "on", false}, ctx_SwitchCase{"Yes", "Yes", true},
                                           ctx_SwitchCase{"YES", "YES", true}, ctx_SwitchCase{"true", "true", true},
                                           ctx_SwitchCase{"TRUE", "TRUE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ctx_ContextTest, LogAppendsAndMovesToTheNextDaysFile) {
    fx.write_file(fx.term, "ZuzLog20260615.txt", ctx_Bytes{'o', 'l', 'd', '\r', '\n'});
    context.Options.DiagnosticLog = true;
    context.LogDiagnostic("");
    fx.clock.advance_ms(10 * 3600 * 1000); // 00:03:09 the next day
    context.LogDiagnostic("after midnight");
    EXPECT_EQ(testsupport::read_whole_file(log_path(15)), "old\r\n02:03:09:000pm     \r\n");
    EXPECT_EQ(testsupport::read_whole_file(log_path(16)), "12:03:09:000am  after midnight   \r\n");
}

TEST_F(ctx_ContextTest, LogThatCannotBeWrittenIsSilent) {
    std::filesystem::create_directory(log_path()); // the day's file name is taken by a folder
    context.Options.DiagnosticLog = true;
    EXPECT_NO_THROW(context.LogDiagnostic("lost"));
    EXPECT_NO_THROW(context.LogDiagnostic("lost too"));
    EXPECT_TRUE(std::filesystem::is_directory(log_path()));
    context.CloseDiagnosticLog();
    EXPECT_EQ(context.diagnosticLogFile(), nullptr);
    EXPECT_TRUE(fx.ui.calls().empty());
}

// ---- Settings records and texts ----

TEST_F(ctx_ContextTest, SettingsRecordsAreLoadedFromTheirDirectories) {
    fx.set_terminal_text(shared::TermTagField::language_descriptor, "ENG");
    ctx_Bytes keyboard(reg::kKeyboardFileBytes, 0);
    keyboard[4427] = 0x70;
    fx.write_file(fx.term, "keybdtag.dat", keyboard);
    context.LoadSettingsRecords();
    ASSERT_NE(context.SystemSettings, nullptr);
    ASSERT_NE(context.TerminalSettings, nullptr);
    ASSERT_NE(context.StoreSettings, nullptr);
    ASSERT_NE(context.ApplSettings, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(context.TerminalSettings + 644), 3), "ENG");
    EXPECT_EQ(context.KeyboardLayout.ShiftLevelKey(0), 0x70);
}

TEST_F(ctx_ContextTest, CustomerMaintenanceTextsFromTheOwnDataDirectory) {
    ctx_Bytes texts(3000, 'c');
    texts[0] = 'C';
    fx.write_file(fx.own, "I_CUSMAN.ENG", texts);
    EXPECT_TRUE(context.ReadCusmanTexts());
    EXPECT_EQ(context.CusmanTexts[0], 'C');
    EXPECT_EQ(context.CusmanTexts[2245], 'c');
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(ctx_ContextTest, MissingCustomerMaintenanceTextsShowTheErrorBox) {
    context.CusmanTexts.fill(1);
    EXPECT_FALSE(context.ReadCusmanTexts());
    for (std::uint8_t b : context.CusmanTexts) ASSERT_EQ(b, 0);
    const auto errors = fx.ui.calls_of(platform::ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(errors[0].caption, "Error Opening Input File");
    EXPECT_EQ(errors[0].text, "Error opening input file " + fx.own +
                                  "\\I_CUSMAN.ENG\nMake sure the file is defined in SYNCFILE database."
                                  "\nUpdate local databases.");
}

TEST_F(ctx_ContextTest, EntryLineHoldsAtMost262Characters) {
    context.SetEntryText("12345");
    EXPECT_EQ(context.EntryText(), "12345");
    context.SetEntryText(std::string(300, '9'));
    EXPECT_EQ(context.EntryText(), std::string(262, '9'));
    EXPECT_EQ(context.EntryLine[262], '\0');
    context.SetEntryText("");
    EXPECT_EQ(context.EntryText(), "");
}

// ---- The fixture ----

TEST_F(ctx_ContextTest, FixtureTablesOpenThroughTheContextsRecordLayer) {
    fx.make_tables({"DEPT", "USER"});
    const int dept = context.layer().bp_open("DEPT");
    ASSERT_GE(dept, 0);
    EXPECT_GT(context.layer().bp_record_size(dept), 0);
    EXPECT_EQ(context.layer().bp_close(dept), 0);
    EXPECT_GE(context.jenter().user_file_open(), 0);
    context.jenter().user_file_close();
}

TEST_F(ctx_ContextTest, FakeFormRecordsCallsAndAnswersWhatWasSet) {
    reg::MainFormServices& form = context.form();
    form.SetCellText("scr_pos_18_40", "12.50");
    form.SetCellGeometry("scr_pos_18_40", {3, 4, 50, 20});
    form.ShowStatusText("Loading");
    EXPECT_EQ(form.CellText("scr_pos_18_40"), "12.50");
    EXPECT_EQ(form.CellGeometry("scr_pos_18_40"), (reg::ScreenRect{3, 4, 50, 20}));
    EXPECT_EQ(form.StatusPanelText(0), "Loading");
    EXPECT_FALSE(form.CellVisible("Panel_Loading"));
    EXPECT_EQ(fx.form.calls_of("SetCellText"), (std::vector<std::string>{"SetCellText scr_pos_18_40 \"12.50\""}));
    EXPECT_EQ(fx.form.calls.size(), 7u);
    EXPECT_EQ(fx.form.calls[1], "SetCellGeometry scr_pos_18_40 3,4,50,20");
}

} // namespace
