// The main window's reorder engine driver over the demo store: Generate and Print of a
// reorder definition hand over the suggested order lines, the print going to the program's
// printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "demo_store.h"
#include "orderdesk/helpers/reorder/form_reord2.h"
#include "orderdesk/workbench/i_ordr1p.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pui = platform::ui;

// Runs the reorder engine from start to end: the fixture builds a demo store, writes this
// definition into its data folder and adds one item, then the test calls RunReorderEngine on the
// main window once per mode. Settings are laid down twice, in setup and in SysTag.Dat, and both
// name the same folders. The suggestions come back as tab-separated text in a vector that the
// caller owns and passes in by pointer.
constexpr const char* kDefinition = "[i_reord2]\r\n"
                                    "TITLE=Reorder\r\n"
                                    "TableCount=1\r\n"
                                    "Table1=P:PLU\r\n"
                                    "BreakoutCount=1\r\n"
                                    "Breakout1=By Item\r\n"
                                    "OutputCount=2\r\n"
                                    "OUTPUT1=Code,P:CODE,16\r\n"
                                    "OUTPUT2=Qty,(QTY),8,TOTAL\r\n"
                                    "[i_reord201]\r\n"
                                    "FieldCount=1\r\n"
                                    "Field1=Item,CODE\r\n"
                                    "Detailed=1\r\n";

class ReorderRunTest : public testsupport::DataDirTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::SystemClock clock;
    shared::SetupContext setup;
    std::string data = dir.file("store/data");

    // A failed ASSERT here ends SetUp and keeps the test body from running. The store has to be
    // built before the definition and the item are written, as both go into its data folder.
    void SetUp() override {
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        const demostore::BuildResult built = demostore::build_demo_store(dir.file("store"), options);
        ASSERT_TRUE(built.ok) << built.message;
        setup.DataDir = data;
        setup.winprog = dir.path();
        setup.current_directory = dir.path();
        setup.CompFile = "Rarevova.ini";
        testsupport::write_text_file(data + "/i_reord2.INI", kDefinition);
        shared::TSysTag tag(dir.path(), "SysTag.Dat");
        tag.writewindows_program_directory(dir.path());
        tag.writedata_directory(data);
        ASSERT_TRUE(tag.Post());
        // An item below its level, ordered in cases of 12.
        bo::TOrvantaTable items(setup, clock);
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.Open();
        items.Append();
        items.FieldByName("CODE").SetValue(std::string("RE-1"));
        // Level 40, no stock entered for the item and 12 units to a case: 40 / 12 = 3.33, which
        // rounds up to 4 cases, as 3 cases would bring only 36 units.
        items.FieldByName("REORD_LVL").SetValue(40.0);
        items.FieldByName("O_CASES").SetValue(1.0);
        items.FieldByName("O_UNITS").SetValue(12.0);
        items.Post();
        items.Close();
    }
};

TEST_F(ReorderRunTest, GenerateAndPrintThroughTheMainWindowHandOverTheSuggestions) {
    pui::ScriptedUi& ui = scripted;
    platform::report::TPrinter printer(std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path()));
    // The reporting context, the services and through them the window hold the addresses of these
    // locals. The window is declared last, so it is destroyed before what it points to.
    bo::ReportingContext reporting(setup);
    reporting.printer = &printer;
    OrderDeskServices services{setup, ui, clock};
    services.current_directory = dir.path();
    services.printer = &printer;
    services.reporting = &reporting;
    TForm1 window(std::move(services));

    for (const int mode : {-1, 0}) {
        SCOPED_TRACE(mode);
        // A fresh vector per mode: lines left by the first run can't satisfy the checks of the
        // second.
        std::vector<std::string> lines;
        TFormReOrd2Inputs choices;
        choices.HandOver = &lines;
        ASSERT_TRUE(window.RunReorderEngine(mode, choices)) << ui.transcript();
        // front() on an empty vector is undefined, so an empty hand-over must stop the test here.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "{CODE}\t{UNITS}\t{QTY}");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "RE-1\t12\t4"), lines.end()) << ui.transcript();
        for (const std::string& line : lines)
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    }
    // Checked once after both runs, so it shows that a print took place but not in which mode.
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Office.pdf")));
}

} // namespace
} // namespace orderdesk
