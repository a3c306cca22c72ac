// Tests of the reorder engine's run over a temporary store's item table: the hand-over lines
// of Generate, View and Print, the listing's text export with its group headers, footers and
// totals, the landscape turn, the preview page, and the runs that end without lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "platform/report/text_measure.h"
#include "reorder_test_fixture.h"

namespace orderdesk {
namespace {

namespace pr = platform::report;
using Lines = std::vector<std::string>;

// The item table, three breakouts (by item, by vendor and item, by department and item, the
// last one not detailed) and a quantity and a cost total.
std::string definition(const std::string& outputs = "OutputCount=4\r\n"
                                                    "OUTPUT1=Code,P:CODE,12\r\n"
                                                    "OUTPUT2=Description,P:DESC,20\r\n"
                                                    "OUTPUT3=Qty,(QTY),8,TOTAL\r\n"
                                                    "OUTPUT4=Cost,P:COST,9,TOTAL\r\n") {
    // A breakout's section name is the main section's name plus a two-digit number, so i_reord202
    // holds the levels of Breakout2. BreakoutIndex in the tests counts from 0, so index 1 selects
    // that one. The Count entries have to match the numbered entries that follow them.
    return "[i_reord2]\r\n"
           "TITLE=Reorder\r\n"
           "FilterCount=3\r\n"
           "Filter1=Vendor,VENDOR,10\r\n"
           "Filter2=Department,DEPT,4,NUM\r\n"
           "Filter3=Last sold,LS_DATE,10,DATE\r\n"
           "TableCount=1\r\n"
           "Table1=P:PLU\r\n"
           "BreakoutCount=3\r\n"
           "Breakout1=By Item\r\n"
           "Breakout2=By Vendor\r\n"
           "Breakout3=By Department\r\n" +
           outputs +
           "[i_reord201]\r\n"
           "FieldCount=1\r\n"
           "Field1=Item,CODE\r\n"
           "Detailed=1\r\n"
           "[i_reord202]\r\n"
           "FieldCount=2\r\n"
           "Field1=Vendor,VENDOR\r\n"
           "Field2=Item,CODE\r\n"
           "Detailed=1\r\n"
           "[i_reord203]\r\n"
           "FieldCount=2\r\n"
           "Field1=Dept,DEPT\r\n"
           "Field2=Item,CODE\r\n"
           "Detailed=0\r\n";
}

// GoogleTest builds a new fixture object for each test, so items, filter rows and handed-over
// lines do not carry over from one test to the next. Within one test they stay until the test
// changes them.
class ReorderReportTest : public ReorderEngineTest {
protected:
    void SetUp() override {
        ReorderEngineTest::SetUp();
        make_tables({"PLU", "VENDOR", "DEPT"});
        // The definition has to be on disk before an engine is made, because engine_with_list
        // checks right away that it is usable. Tests that need other columns overwrite this file
        // and then make a new engine.
        testsupport::write_text_file(dir.file("i_reord2.INI"), definition());
    }
    // The values are taken by copy, so CODE can be put in front without changing the caller's
    // list. Callers leave CODE out of the values, or the field would be given twice.
    void add_item(const char* code, Values values) {
        values.insert(values.begin(), {"CODE", std::string(code)});
        append("PLU.DBF", values);
    }
    void clear_items() {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("PLU.DBF");
        t.Open();
        // The comma operator moves back to the first record before every end test, so the loop
        // does not depend on where the cursor stands after a Delete.
        while (t.First(), !t.Eof())
            t.Delete();
    }
    std::unique_ptr<TFormReOrd2> engine_with_list() {
        auto engine = make_engine();
        // This is an EXPECT because a fatal ASSERT returns without a value and does not compile in
        // a function that returns one. A bad definition is reported here, and the test still goes
        // on.
        EXPECT_TRUE(engine->DefinitionUsable()) << ui.transcript();
        // The engine gets plain pointers to the fixture's lines and measurer. Both outlive the
        // engines, which are locals of the tests, and the lines can still be read after an engine
        // is replaced.
        engine->Inputs.HandOver = &lines;
        engine->Measurer = &measurer;
        return engine;
    }
    std::string exported(TFormReOrd2& engine) { return ExportedText(engine.QuickRep1()); }

    // With a fixed pitch, text widths do not depend on the fonts of the machine, which keeps
    // column positions in the text comparisons stable.
    pr::FixedPitchMeasurer measurer;
    Lines lines;
};

struct HandOverCase {
    const char* name;
    std::vector<std::pair<const char*, platform::data::FieldValue>> item; // the item A1
    int breakout;
    bool hand_held;
    Lines expected;
};

TEST_F(ReorderReportTest, HandOverLinesOfTheDetailRows) {
    // 30 / 12 = 2.5 hands over 3 cases with UNITS 12. Without O_CASES the 12 units are ignored,
    // giving UNITS 1 and the unrounded 5.5; cases with 0 units also fall back to UNITS 1. The
    // vendor breakout puts VENDOR in front, and the hand-held method appends IMPORTPO, which holds
    // the item code.
    const HandOverCase cases[] = {
        {"cases of 12 for 30",
         {{"REORD_LVL", 30.0}, {"O_CASES", true}, {"O_UNITS", 12.0}},
         0,
         false,
         {"{CODE}\t{UNITS}\t{QTY}", "A1\t12\t3"}},
        {"cases of 12 for 24",
         {{"REORD_LVL", 24.0}, {"O_CASES", true}, {"O_UNITS", 12.0}},
         0,
         false,
         {"{CODE}\t{UNITS}\t{QTY}", "A1\t12\t2"}},
        {"cases without units",
         {{"REORD_LVL", 7.0}, {"O_CASES", true}, {"O_UNITS", 0.0}},
         0,
         false,
         {"{CODE}\t{UNITS}\t{QTY}", "A1\t1\t7"}},
        {"single units",
         {{"REORD_LVL", 5.5}, {"O_UNITS", 12.0}},
         0,
         false,
         {"{CODE}\t{UNITS}\t{QTY}", "A1\t1\t5.5"}},
        {"by vendor",
         {{"REORD_LVL", 5.0}, {"VENDOR", std::string("V1")}},
         1,
         false,
         {"{VENDOR}\t{CODE}\t{UNITS}\t{QTY}", "V1\tA1\t1\t5"}},
        {"hand-held method",
         {{"REORD_LVL", 5.0}},
         0,
         true,
         {"{CODE}\t{UNITS}\t{QTY}\t{IMPORTPO}", "A1\t1\t5\tA1"}},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The item table lives as long as the test, so without this the A1 of earlier cases would
        // be handed over again.
        clear_items();
        add_item("A1", c.item);
        const auto engine = engine_with_list();
        engine->Inputs.BreakoutIndex = c.breakout;
        // The two method flags are set as opposites, so exactly one method is chosen in each case.
        engine->Inputs.CheckBoxByItem = !c.hand_held;
        engine->Inputs.CheckBoxByHandHld = c.hand_held;
        // The argument selects the kind of run: -1 generates without a window, 0 prints and 1
        // shows the preview.
        ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(ReorderReportTest, GoldenListingOfANotDetailedBreakoutWithGroupTotals) {
    // The department code is stored here as an integer and in the items as 12.0; the expected
    // group titles show that the two still have to match.
    append("DEPT.DBF", {{"CODE", std::int64_t{12}}, {"NAME", std::string("Grocery")}});
    append("DEPT.DBF", {{"CODE", std::int64_t{14}}, {"NAME", std::string("Dairy")}});
    add_item("A1", {{"DESC", std::string("Beans")},
                    {"DEPT", 12.0},
                    {"VENDOR", std::string("V1")},
                    {"REORD_LVL", 30.0},
                    {"COST", 1.5}});
    add_item("A2", {{"DESC", std::string("Rice")},
                    {"DEPT", 12.0},
                    {"VENDOR", std::string("V3")},
                    {"REORD_LVL", 10.0},
                    {"COST", 2.0}});
    add_item("B1", {{"DESC", std::string("Milk")},
                    {"DEPT", 14.0},
                    {"VENDOR", std::string("V2")},
                    {"REORD_LVL", 4.0},
                    {"COST", 3.0}});
    // If the vendor filter let this row through, the quantity total of department 14 would be 8
    // instead of 4.
    add_item("C1", {{"DESC", std::string("Other")},
                    {"DEPT", 14.0},
                    {"VENDOR", std::string("V7")},
                    {"REORD_LVL", 4.0}}); // outside the vendor range
    // The rows repeat the three filters of the definition in the same order. Just the ticked one
    // gets a line in the listing's heading.
    add_row("Vendor,VENDOR,10", true, "V1", "V3");
    add_row("Department,DEPT,4,NUM", false);
    add_row("Last sold,LS_DATE,10,DATE", false);
    shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
    tag.writecompany_name("Demo Grocers");
    ASSERT_TRUE(tag.Post());
    const auto engine = engine_with_list();
    give_rows(*engine);
    engine->Inputs.BreakoutIndex = 2;
    // The check box together with the date makes the "Delivery Before" line of the heading.
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "03/20/2026";
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    // Not detailed: only the header line.
    EXPECT_EQ(lines, (Lines{"{CODE}\t{UNITS}\t{QTY}"}));
    EXPECT_EQ(engine->QuickRep1().page.orientation, pr::Orientation::Portrait);

    // Quantities add up to 30 + 10 = 40 for department 12 and, with the 4 of department 14, to 44.
    // The cost column adds the items' own costs without multiplying by quantity: 1.50 + 2.00 +
    // 3.00 = 6.50. Spaces and blank lines in the raw string are part of the comparison, so it must
    // not be reindented.
    const std::string golden =
        R"(Orders                                                                                               Demo Grocers
Store: 0                                                                                     Mar 10/2026   9:00AM

                                                                                                           Page 1
                                              Reorder By Department


        Item          Description      Qty      Cost

Vendor                          : V1 - V3
Delivery Before                 : Mar 20/2026


Dept 12   (Grocery)
          A1                Beans    30.00      1.50
          A2                 Rice    10.00      2.00

Total for Dept 12   (Grocery)        40.00      3.50

Dept 14   (Dairy)

          B1                 Milk     4.00      3.00

Total for Dept 14   (Dairy)           4.00      3.00

Grand Total :                        44.00      6.50
)";
    EXPECT_EQ(exported(*engine), golden) << exported(*engine);
}

TEST_F(ReorderReportTest, DetailedBreakoutsListEveryRowAndNameTheVendor) {
    append("VENDOR.DBF", {{"CODE", std::string("V1")}, {"NAME", std::string("Acme Foods")}});
    add_item("A1", {{"VENDOR", std::string("V1")}, {"REORD_LVL", 30.0}, {"COST", 1.5}});
    add_item("A2", {{"VENDOR", std::string("V1")}, {"REORD_LVL", 10.0}, {"COST", 2.0}});
    add_item("B1", {{"VENDOR", std::string("V9")}, {"REORD_LVL", 4.0}, {"COST", 3.0}}); // no vendor record
    const auto engine = engine_with_list();
    engine->Inputs.BreakoutIndex = 1;
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    EXPECT_EQ(lines,
              (Lines{"{VENDOR}\t{CODE}\t{UNITS}\t{QTY}", "V1\tA1\t1\t30", "V1\tA2\t1\t10", "V9\tB1\t1\t4"}));
    const std::string text = exported(*engine);
    EXPECT_NE(text.find("Vendor V1   (Acme Foods)"), std::string::npos) << text;
    EXPECT_NE(text.find("Total for Vendor V1   (Acme Foods)"), std::string::npos) << text;
    // The blank after V9 belongs to the search text. The line is then cut at its end, so that a
    // bracketed name in a later line cannot disturb the check.
    const std::size_t v9 = text.find("Total for Vendor V9 ");
    ASSERT_NE(v9, std::string::npos) << text;
    EXPECT_EQ(text.substr(v9, text.find('\n', v9) - v9).find('('), std::string::npos) << text; // no name
    EXPECT_NE(text.find("Grand Total :"), std::string::npos) << text;
    // The innermost level prints on the detail band: no "Item" group header or footer.
    EXPECT_EQ(text.find("Item A1"), std::string::npos) << text;
}

TEST_F(ReorderReportTest, WideColumnListsTurnThePageToLandscape) {
    // The column widths are 30 + 8 = 38 in the first case and 60 + 60 + 40 + 8 = 168 in the
    // second, which no longer fits an upright page. The handed-over lines stay the same either
    // way.
    add_item("A1", {{"REORD_LVL", 3.0}});
    for (const auto& [outputs, orientation] :
         {std::pair{
              std::string("OutputCount=2\r\nOUTPUT1=Description,P:DESC,30\r\nOUTPUT2=Qty,(QTY),8,TOTAL\r\n"),
              pr::Orientation::Portrait},
          std::pair{std::string("OutputCount=4\r\nOUTPUT1=Description,P:DESC,60\r\nOUTPUT2=Name,P:NAME,60\r\n"
                                "OUTPUT3=Vendor,P:VENDOR,40\r\nOUTPUT4=Qty,(QTY),8,TOTAL\r\n"),
                    pr::Orientation::Landscape}}) {
        testsupport::write_text_file(dir.file("i_reord2.INI"), definition(outputs));
        const auto engine = engine_with_list();
        ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
        EXPECT_EQ(engine->QuickRep1().page.orientation, orientation) << outputs;
        EXPECT_EQ(lines, (Lines{"{CODE}\t{UNITS}\t{QTY}", "A1\t1\t3"}));
    }
}

TEST_F(ReorderReportTest, ViewWaitsForThePreviewAndPrintingLeavesOneSetOfLines) {
    add_item("A1", {{"REORD_LVL", 30.0}, {"O_CASES", true}, {"O_UNITS", 12.0}});
    add_item("A2", {{"REORD_LVL", 2.0}});
    const Lines expected{"{CODE}\t{UNITS}\t{QTY}", "A1\t12\t3", "A2\t1\t2"};
    bo::ReportingContext context(setup);

    // Generate opens no window.
    auto engine = engine_with_list();
    engine->Reporting = &context;
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(context.open_preview, nullptr);

    // View: the scripted interface prints from the preview and closes it while the engine
    // waits; a narrow page is previewed on 8.5 by 11 inches. The program's printer is a fake one
    // writing PDF files.
    pr::TPrinter printer(std::make_shared<pr::FakeInstalledPrinters>(Lines{"Office"}, "Office", dir.path()));
    // The context keeps a pointer to this local printer, so the printer has to live until the last
    // run that uses it.
    context.printer = &printer;
    engine = engine_with_list();
    engine->Reporting = &context;
    // The small size is set before the run, so the 8.5 by 11 inches found later must come from the
    // engine itself.
    engine->QuickRep1().page.set_custom_size(7, 9);
    // The preview is gone when RunReport returns, so its pages and caption are saved here while it
    // is open. The shared pointer keeps the pages alive after the close.
    std::shared_ptr<const pr::PreparedReport> previewed;
    std::string caption;
    bool closing = false;
    ui.set_pump([&](int) {
        // The pump may be called before the preview exists and again while the calls below are
        // running. The flag lets the body run once, so there is one print and one close.
        if (!context.open_preview || closing) return;
        closing = true;
        previewed = context.open_preview->pages();
        caption = context.open_preview->Caption();
        context.open_preview->PrintButtonClick();
        context.open_preview->Close();
    });
    // A leftover line shows whether a run replaces the list or merely appends to it.
    lines = {"left from before"};
    ASSERT_TRUE(engine->RunReport(1)) << ui.transcript();
    // The report was both previewed and printed, yet each item may appear once, or the receiver
    // would order it twice.
    EXPECT_EQ(lines, expected);
    ASSERT_TRUE(previewed);
    EXPECT_DOUBLE_EQ(previewed->page.width_in(), 8.5);
    EXPECT_DOUBLE_EQ(previewed->page.height_in(), 11);
    EXPECT_EQ(caption, "Reorder By Item");
    EXPECT_EQ(context.open_preview, nullptr);

    EXPECT_TRUE(platform::fs::file_exists(dir.file("Office.pdf")));
    // The PDF of the preview's print is removed so that the file found after the next run can only
    // come from that run.
    std::filesystem::remove(dir.file("Office.pdf"));

    // Print on the program's printer: the same lines once.
    engine = engine_with_list();
    engine->Reporting = &context;
    ASSERT_TRUE(engine->RunReport(0)) << ui.transcript();
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Office.pdf")));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();

    // No printer installed: an error box naming the printer, and no lines.
    pr::TPrinter none(std::make_shared<pr::FakeInstalledPrinters>(Lines{}, "", dir.path()));
    context.printer = &none;
    engine = engine_with_list();
    engine->Reporting = &context;
    // The list still holds the lines of the previous print here, so a failed run has to empty it
    // as well as return false.
    EXPECT_FALSE(engine->RunReport(0));
    EXPECT_TRUE(lines.empty());
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(error_texts().size(), 1u) << ui.transcript();
    EXPECT_NE(error_texts()[0].find("printer"), std::string::npos) << error_texts()[0];
}

TEST_F(ReorderReportTest, RunsThatEndWithoutLinesOrWithTheHeaderOnly) {
    add_item("A1", {{"REORD_LVL", 30.0}});

    // An invalid date filter.
    add_row("Vendor,VENDOR,10", false);
    add_row("Department,DEPT,4,NUM", false);
    // Month 13 and day 45 make no date, so the run has to stop before any line is handed over.
    add_row("Last sold,LS_DATE,10,DATE", true, "13/45/2026");
    auto engine = engine_with_list();
    give_rows(*engine);
    lines = {"left from before"};
    EXPECT_FALSE(engine->RunReport(-1));
    EXPECT_TRUE(lines.empty());

    // A report query that cannot be opened.
    engine = engine_with_list();
    // The table is renamed after the engine has passed its definition check, so the failure comes
    // from opening the query. It is renamed back afterwards because the cases below read the same
    // item.
    std::filesystem::rename(dir.file("PLU.DBF"), dir.file("PLU.BAK"));
    lines = {"left from before"};
    EXPECT_FALSE(engine->RunReport(-1));
    EXPECT_TRUE(lines.empty());
    std::filesystem::rename(dir.file("PLU.BAK"), dir.file("PLU.DBF"));

    // Without a "(QTY)" column only the header; a "(QTY)" column that is no total prints its
    // quantities and hands over 0.
    for (const auto& [outputs, expected] :
         {std::pair{std::string("OutputCount=1\r\nOUTPUT1=Description,P:DESC,20\r\n"),
                    Lines{"{CODE}\t{UNITS}\t{QTY}"}},
          std::pair{std::string("OutputCount=1\r\nOUTPUT1=Qty,(QTY),8\r\n"),
                    Lines{"{CODE}\t{UNITS}\t{QTY}", "A1\t1\t0"}}}) {
        testsupport::write_text_file(dir.file("i_reord2.INI"), definition(outputs));
        // The filter rows are not given to this engine, so the invalid date from above does not
        // stop it.
        engine = engine_with_list();
        ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
        EXPECT_EQ(lines, expected) << outputs;
    }
    // The engine is declared outside the loop and is still the one from the last case. Its listing
    // prints the real quantity of 30 although the handed-over line says 0.
    EXPECT_NE(exported(*engine).find("A1               30\n"), std::string::npos) << exported(*engine);
}

} // namespace
} // namespace orderdesk
