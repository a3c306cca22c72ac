// Tests of the receiving item list engine over a temporary store: the definition and its
// master field list, the report query and its parameters, the saved settings, the listing's
// levels, columns and totals, and the hand-over lines of a Generate run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "definition_engine_fixture.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "platform/report/text_measure.h"
#include "receivedesk/itemlist/item_list.h"
#include "shared/settings/sys_file.h"
#include "shared/tables/orvanta_query.h"

namespace receivedesk {
namespace {

namespace pr = platform::report;
using Lines = std::vector<std::string>;
using orderdesk::ExportedText;
using orderdesk::FilterRow;

// Items joined to receipt lines; breakouts: by department (detailed), by vendor, and by
// department, vendor and size (three levels, not detailed).
std::string definition(const std::string& tables = "TableCount=1\r\nTable1=1:PLU\r\n",
                       const std::string& detailed3 = "0") {
    // `tables` lands in the middle of the [ITEMLIST] section and has to end with a line break,
    // while `detailed3` gets one added. Breakout N takes its fields from section ITEMLIST0N.
    // Several tests replace pieces of this text by a fixed length, so a change to the Dept,
    // OutputCount or Description lines needs those lengths changed as well.
    return "[ITEMLIST]\r\n"
           "TITLE=Item List\r\n"
           "FilterCount=3\r\n"
           "Filter1=Vendor,VENDOR,10\r\n"
           "Filter2=Department,DEPT,4,NUM\r\n"
           "Filter3=Last sold,LS_DATE,10,DATE\r\n" +
           tables +
           "BreakoutCount=3\r\n"
           "Breakout1=Department\r\n"
           "Breakout2=Vendor\r\n"
           "Breakout3=Department, Vendor and Size\r\n"
           "OutputCount=4\r\n"
           "OUTPUT1=Code,P:CODE,12\r\n"
           "OUTPUT2=Description,P:DESC,20\r\n"
           "OUTPUT3=Qty,(QTY),6,TOTAL\r\n"
           "OUTPUT4=Vendor,P:VENDOR,10\r\n"
           "[ITEMLIST01]\r\n"
           "FieldCount=1\r\n"
           "Field1=Dept,DEPT\r\n"
           "Detailed=1\r\n"
           "[ITEMLIST02]\r\n"
           "FieldCount=2\r\n"
           "Field1=Vendor,VENDOR\r\n"
           "Field2=Nothing,NOSUCHFIELD\r\n"
           "[ITEMLIST03]\r\n"
           "FieldCount=3\r\n"
           "Field1=Dept,DEPT\r\n"
           "Field2=Vendor,VENDOR\r\n"
           "Field3=Size,SIZE\r\n"
           "Detailed=" +
           detailed3 + "\r\n";
}

// Fixture for the engine tests. A test may rewrite the definition, then makes an engine, gives it
// filter rows and a breakout, and runs it. What the run hands over arrives in `lines`, and the
// report itself is read from the engine afterwards.
class ItemListTest : public orderdesk::DefinitionEngineTest {
protected:
    void SetUp() override {
        DefinitionEngineTest::SetUp();
        make_tables({"PLU", "RECDET", "PLUSTORE"});
        write_definition(definition());
    }
    // Has to be called before make_engine(), because the engine is asked whether its definition is
    // usable as soon as it is constructed.
    void write_definition(const std::string& text) {
        testsupport::write_text_file(dir.file("ITEMLIST.INI"), text);
    }
    std::unique_ptr<TFormCustList2> make_engine() {
        auto engine = std::make_unique<TFormCustList2>(setup, clock, ui);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(engine->DefinitionUsable()) << ui.transcript();
        // The engine gets the addresses of fixture members, so it must not outlive the fixture.
        // Engines made in one test all hand over to the same list.
        engine->Inputs.HandOver = &lines;
        engine->Measurer = &measurer;
        return engine;
    }
    void add_item(const char* code, const char* size, const char* desc, double dept, const char* vendor) {
        Values values{{"CODE", std::string(code)}, {"DEPT", dept}, {"VENDOR", std::string(vendor)}};
        // A null pointer leaves the field out of the new record, whereas an empty string is stored
        // as a value. B2 has an empty size and C3 no description at all.
        if (size) values.push_back({"SIZE", std::string(size)});
        if (desc) values.push_back({"DESC", std::string(desc)});
        append("PLU.DBF", values);
    }
    // Department 1 holds A1 and B2, department 2 holds C3. Vendor V2 appears in both departments,
    // so a three-level listing has three vendor groups although there are only two vendors. The
    // totals expected below rest on this spread.
    void add_items() {
        add_item("A1", "XL", "Red Shirt", 1, "V1");
        add_item("B2", "", "Socks", 1, "V2");
        add_item("C3", "M", nullptr, 2, "V2");
    }
    std::string exported(TFormCustList2& engine) { return ExportedText(engine.QuickRep1()); }
    // Counts matches that do not overlap. `part` must not be empty, since the search moves on by
    // its length.
    static int count_of(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    pr::FixedPitchMeasurer measurer;
    Lines lines;
};

TEST_F(ItemListTest, DefinitionTablesTagsJoinsAndMasterNames) {
    // The tables are named once without and once with the .DBF ending. The numbers before the
    // colons become query aliases, 1 turning into P and 2 into Q, so "ON 1:CODE = 2:CODE" is kept
    // as "ON P.CODE = Q.CODE".
    write_definition(definition("TableCount=3\r\nTable1=1:PLU\r\nTable2=2:RECDET,ON 1:CODE = 2:CODE\r\n"
                                "Table3=3:PLUSTORE.DBF,ON 1:CODE = 3:CODE\r\n"));
    const auto engine = make_engine();
    ASSERT_EQ(engine->TableList.Count(), 3);
    const orderdesk::TDefinitionTable& items = *engine->TableList.Objects(0);
    EXPECT_EQ(items.Tag, "P");
    EXPECT_EQ(items.FileName, "PLU.DBF");
    EXPECT_EQ(engine->TableList.Objects(1)->GetValue(), "ON P.CODE = Q.CODE");
    const bo::TMasterFieldList& master = engine->MasterFieldList;
    // The first table's CODE keeps its plain name. The second table's is listed as CODE_1 and
    // keeps its own alias, so both can be addressed.
    ASSERT_GE(master.IndexOf("CODE_1"), 0);
    EXPECT_EQ(master.Objects(master.IndexOf("CODE_1"))->Alias, "Q");
    int codes = 0;
    for (int i = 0; i < master.Count(); ++i) {
        codes += master.Objects(i)->FieldName == "CODE";
        EXPECT_TRUE(master.Objects(i)->LookUpTable.empty()) << master.Strings(i);
    }
    EXPECT_EQ(codes, 2); // the third table's CODE is dropped
    EXPECT_EQ(engine->TitlePrefix, "Item List by ");
    // The first 45 characters are not compared. substr throws if the caption is shorter than that,
    // which fails the test as well.
    EXPECT_EQ(engine->WindowCaption.substr(45), " " + setup.SysProgramName + " - [Item List]");
}

TEST_F(ItemListTest, RefusesSqlPiecesThatFailTheirChecks) {
    write_definition(definition("TableCount=1\r\nTable1=1:PLU;DROP\r\n"));
    // Constructed directly, because make_engine() expects a usable definition.
    TFormCustList2 engine(setup, clock, ui);
    EXPECT_FALSE(engine.DefinitionUsable());
    EXPECT_FALSE(engine.BuildReportQuery());
    // One error in total: the refused query adds no second message to the one given for the
    // definition.
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::Error).size(), 1u) << ui.transcript();
}

TEST_F(ItemListTest, GoldenQueryOrderAndParameters) {
    write_definition(definition("TableCount=2\r\nTable1=1:PLU\r\nTable2=2:RECDET,ON 1:CODE = 2:CODE\r\n"));
    const auto engine = make_engine();
    add_row("Department,DEPT,4,NUM", true, "3", "5");
    add_row("Vendor,VENDOR,10", false, "ACME");
    // The alias set on this row places its filter on the joined RECDET table, so its conditions
    // come out with Q while the department's come out with P.
    FilterRow& reason = add_row("Reason,REASON,2", true, "7", "x");
    reason.group.myAlias = "Q";
    give_rows(*engine);
    // The index counts from 0, so 1 is the Vendor breakout. Its second field is in none of the
    // tables and drops out of the ORDER BY, which leaves VENDOR followed by CODE.
    engine->Inputs.BreakoutIndex = 1;

    ASSERT_TRUE(engine->BuildReportQuery()) << ui.transcript();
    bo::TOrvantaQuery& query = engine->ReportQuery();
    EXPECT_EQ(query.SQL().Text(), "SELECT *\r\n"
                                  "FROM \"" +
                                      path_of("PLU.DBF") + "\" P  Left Join \"" + path_of("RECDET.DBF") +
                                      "\" Q ON P.CODE = Q.CODE\r\n"
                                      "WHERE P.\"DEPT\" >= :LODEPT and P.\"DEPT\" <= :HIDEPT and "
                                      "Q.\"REASON\" >= :LOREASON and Q.\"REASON\" <= :HIREASON\r\n"
                                      "ORDER BY P.\"VENDOR\",P.\"CODE\"\r\n");
    EXPECT_EQ(query.ParamByName("HIDEPT").AsInteger(), 5);
    // The text filter is two characters wide and its limits come out as padded numbers: "7"
    // becomes "07", and "x", which is no number, becomes "00". The row's own texts are changed to
    // match.
    EXPECT_EQ(query.ParamByName("LOREASON").AsString(), "07");
    EXPECT_EQ(query.ParamByName("HIREASON").AsString(), "00");
    EXPECT_EQ(reason.group.readLoText(), "07");
    EXPECT_EQ(reason.group.readHiText(), "00");

    // No group included: no WHERE line; the ORDER BY line stays.
    engine->Inputs.AnyIncluded = false;
    // The rows are still ticked; the flag alone removes the condition. `query` still refers to the
    // engine's query object, which the rebuild fills again.
    ASSERT_TRUE(engine->BuildReportQuery());
    // Stops the test here if the count is wrong, because the next check reads the third line.
    ASSERT_EQ(query.SQL().Count(), 3) << query.SQL().Text();
    EXPECT_EQ(query.SQL()[2], "ORDER BY P.\"VENDOR\",P.\"CODE\"");
}

TEST_F(ItemListTest, BreakoutFieldCodeLeavesTheLastOrderItemOut) {
    std::string text = definition();
    // Replaces the 16 characters of the field line. The search text includes the Detailed line so
    // that it matches the first breakout's section and not the third's, which starts with the same
    // field.
    text.replace(text.find("Field1=Dept,DEPT\r\nDetailed=1"), 16, "Field1=Item,CODE");
    write_definition(text);
    const auto engine = make_engine();
    ASSERT_TRUE(engine->BuildReportQuery());
    // CODE normally closes the sort order. Here the breakout already sorts by it, so it is listed
    // once and not twice.
    EXPECT_EQ(engine->ReportQuery().SQL()[2], "ORDER BY P.\"CODE\"");
}

TEST_F(ItemListTest, SettingsOfTheSecondBreakoutAndTrimmedTexts) {
    const auto engine = make_engine();
    add_row("Vendor,VENDOR,10", false, "A");
    // The blank after the 3 is there to be trimmed: it is gone from both the stored settings and
    // the query parameter.
    add_row("Department,DEPT,4,NUM", true, "3 ", "7");
    add_row("Last sold,LS_DATE,10,DATE", false);
    give_rows(*engine);
    engine->Inputs.BreakoutIndex = 1;
    engine->RunReport(-1);

    shared::TSysFile settings("DEFAULT.EXQ", dir.path());
    // Selects the section for the reads that follow, so it has to be called again before the keys
    // of another section are read.
    settings.SSectName(3, "ITEMLIST");
    EXPECT_EQ(settings.RString("C1"), "1");
    settings.SSectName(3, "ITEMLIST02");
    EXPECT_EQ(settings.RString("C1"), "0");
    EXPECT_EQ(settings.RString("C2"), "1\u00BA3\u00BA7");
    EXPECT_EQ(settings.RString("C3"), "0");
    EXPECT_EQ(engine->ReportQuery().ParamByName("LODEPT").AsInteger(), 3);

    // A new engine starts on the stored report order.
    EXPECT_EQ(make_engine()->Inputs.BreakoutIndex, 1);
}

TEST_F(ItemListTest, GenerateHandsOverTheListedItems) {
    add_items();
    const auto engine = make_engine();
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    // The heading line comes first, then one line per item. The size is put before the
    // description: A1 gives "XL Red Shirt", B2 has an empty size and gives "Socks" without a
    // leading blank, and C3 has no description and gives "M".
    EXPECT_EQ(lines, (Lines{"{CODE}\t{QTY}\t{DESC}", "A1\t1\tXL Red Shirt", "B2\t1\tSocks", "C3\t1\tM"}));
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
}

TEST_F(ItemListTest, ViewWaitsForThePreviewAndPrintUsesTheProgramPrinter) {
    add_items();
    const Lines expected{"{CODE}\t{QTY}\t{DESC}", "A1\t1\tXL Red Shirt", "B2\t1\tSocks", "C3\t1\tM"};
    bo::ReportingContext context(setup);
    pr::TPrinter printer(std::make_shared<pr::FakeInstalledPrinters>(Lines{"Office"}, "Office", dir.path()));
    context.printer = &printer;

    // View: the preview is closed while the engine waits.
    auto engine = make_engine();
    engine->Reporting = &context;
    std::string caption;
    // RunReport(1) returns only once the preview is closed, so the closing has to happen in the
    // pump that runs while it waits. Calls before the preview exists do nothing, and the stored
    // caption keeps the preview from being handled twice.
    ui.set_pump([&](int) {
        if (!context.open_preview || !caption.empty()) return;
        caption = context.open_preview->Caption();
        context.open_preview->Close();
    });
    ASSERT_TRUE(engine->RunReport(1)) << ui.transcript();
    EXPECT_EQ(caption, "Item List by Department");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(context.open_preview, nullptr);

    // Print on the program's (fake) printer, which writes a PDF file.
    engine = make_engine();
    engine->Reporting = &context;
    ASSERT_TRUE(engine->RunReport(0)) << ui.transcript();
    // Still the heading and three items, not twice as many: each run replaces what the one before
    // it handed over.
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Office.pdf")));
}

TEST_F(ItemListTest, ThreeLevelsWithAndWithoutDetailLines) {
    add_items();
    {
        const auto engine = make_engine();
        // Index 2 is the breakout by department, vendor and size, whose definition sets Detailed=0
        // here.
        engine->Inputs.BreakoutIndex = 2;
        ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
        const std::string text = exported(*engine);
        EXPECT_EQ(engine->Layout().detail_level, 3);
        EXPECT_NE(text.find("Dept 1"), std::string::npos) << text;
        EXPECT_NE(text.find("Vendor V2"), std::string::npos) << text;
        EXPECT_EQ(text.find("Size XL"), std::string::npos) << text; // no level-3 header
        EXPECT_NE(text.find("Total for Vendor V1"), std::string::npos) << text;
        EXPECT_NE(text.find("Total for Dept 1"), std::string::npos) << text;
        // The level-3 footer carries the value and the cells.
        EXPECT_NE(text.find("XL                   A1            Red Shirt      1"), std::string::npos)
            << text;
        // One footer for each of the two departments. A department footer repeated at each vendor
        // change would give three.
        EXPECT_EQ(count_of(text, "Total for Dept"), 2) << text;
        // Each footer counts the records of its group.
        EXPECT_NE(text.find("Total for Dept 1                                  2"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Grand Total"), std::string::npos) << text;
        // The vendor column is a breakout field: no caption of its own.
        EXPECT_EQ(engine->OutputFields[3]->Shown, false);
        EXPECT_EQ(lines, Lines{"{CODE}\t{QTY}\t{DESC}"}); // no detail lines, nothing handed over
    }
    // Same listing with Detailed=1. The file is rewritten before the second engine is made, and
    // the first one is gone with its block.
    write_definition(definition("TableCount=1\r\nTable1=1:PLU\r\n", "1"));
    const auto engine = make_engine();
    engine->Inputs.BreakoutIndex = 2;
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    const std::string text = exported(*engine);
    EXPECT_NE(text.find("XL                   A1            Red Shirt      1"), std::string::npos) << text;
    EXPECT_NE(text.find("Total for Vendor V1"), std::string::npos) << text;
    EXPECT_EQ(lines.size(), 4u); // one hand-over line per detail line
}

TEST_F(ItemListTest, FooterCountsAndPageTurn) {
    add_items();
    const auto engine = make_engine();
    engine->Inputs.BreakoutIndex = 0; // by department, detailed
    ASSERT_TRUE(engine->RunReport(-1));
    orderdesk::TOutputFieldInfo& qty = *engine->OutputFields[2];
    // The footer cell of level 1 must exist even though its band is not printed in this run.
    ASSERT_NE(qty.Labels[1], nullptr);
    // Department 2 closes last: its footer is not printed (innermost and detailed), the grand
    // total counts all three records.
    EXPECT_EQ(qty.Labels[orderdesk::kSummarySlot]->caption, "3");
    // The detail cell keeps the value of the last record printed, which is a quantity of 1.
    EXPECT_EQ(qty.Labels[orderdesk::kDetailSlot]->caption, "1");
    for (pr::Shape* rule : qty.SummaryRules) {
        ASSERT_NE(rule, nullptr);
        EXPECT_TRUE(rule->enabled);
    }
    EXPECT_EQ(engine->QuickRep1().page.orientation, pr::Orientation::Portrait);

    std::string wide = definition();
    // Replaces 29 characters, the length of the searched text. The four columns grow from 48 to
    // 148 characters in all, which no longer fit across a portrait page.
    wide.replace(wide.find("OUTPUT2=Description,P:DESC,20"), 29, "OUTPUT2=Description,P:DESC,120");
    write_definition(wide);
    const auto wide_engine = make_engine();
    ASSERT_TRUE(wide_engine->RunReport(-1));
    EXPECT_EQ(wide_engine->QuickRep1().page.orientation, pr::Orientation::Landscape);
}

TEST_F(ItemListTest, ZeroTotalsPrintEmptyCellsAndNoRules) {
    add_items();
    std::string text = definition();
    // Raises the count and adds the fifth column right behind it, ahead of OUTPUT1 in the file.
    // Its key number makes it the last column, index 4. No item is given a cost, so each of its
    // values and totals is zero.
    text.replace(text.find("OutputCount=4"), 13, "OutputCount=5\r\nOUTPUT5=Cost,P:COST,8,TOTAL");
    write_definition(text);
    const auto engine = make_engine();
    ASSERT_TRUE(engine->RunReport(-1));
    orderdesk::TOutputFieldInfo& cost = *engine->OutputFields[4];
    ASSERT_NE(cost.Labels[orderdesk::kSummarySlot], nullptr);
    EXPECT_EQ(cost.Labels[orderdesk::kSummarySlot]->caption, "");
    for (pr::Shape* rule : cost.SummaryRules) {
        ASSERT_NE(rule, nullptr);
        EXPECT_FALSE(rule->enabled);
    }
    EXPECT_EQ(cost.Labels[orderdesk::kDetailSlot]->caption, "");
}

TEST_F(ItemListTest, TitleBandRangesAndDateFilters) {
    add_items();
    const auto engine = make_engine();
    add_row("Vendor,VENDOR,10", true);
    // Only the low limit is given. The row starts switched off and is ticked for the second run.
    FilterRow& dept = add_row("Department,DEPT,4,NUM", false, "5");
    FilterRow& date = add_row("Last sold,LS_DATE,10,DATE", true, "  /  /    ");
    give_rows(*engine);

    // An included blank date runs with the default dates, silently.
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    // The vendor row without limits and the blank date are both included, yet neither puts a range
    // in the title, so the band stays off.
    EXPECT_FALSE(engine->Bands().title->enabled);
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();

    dept.box->setChecked(true);
    date.box->setChecked(false);
    engine->RunReport(-1);
    ASSERT_TRUE(engine->Bands().title->enabled);
    // The missing high limit is shown as 999. The items are in departments 1 and 2, so this run is
    // used only for its title band and its result is not checked.
    EXPECT_EQ(engine->Bands().range_values->lines, Lines{": 5 - 999"});

    dept.box->setChecked(false);
    date.box->setChecked(true);
    // There is no month 31, so the text is no date whichever part is read as the month.
    date.low.SetText("31/31/2026");
    EXPECT_FALSE(engine->RunReport(-1));
    // A run refused for its input leaves the list without even the heading line.
    EXPECT_TRUE(lines.empty());
    const auto errors = ui.calls_of(platform::ui::CallKind::Error);
    // One error over all three runs, so the two before this one were silent.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid Date: 31/31/2026");
}

TEST_F(ItemListTest, WorkingTableJoinsEmpty) {
    add_items();
    // TMPPLU is not among the tables made in SetUp. Naming it in the definition is what makes the
    // engine use its working table.
    write_definition(definition("TableCount=2\r\nTable1=1:PLU\r\nTable2=2:TMPPLU,ON 1:CODE = 2:CODE\r\n"));
    const auto engine = make_engine();
    ASSERT_TRUE(engine->UsesWorkingTable);
    add_row("Vendor,VENDOR,10", true, "V2");
    give_rows(*engine);
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    // A1 is left out because its vendor V1 lies below the low limit V2. The other two are listed
    // although the joined table has no record for them.
    EXPECT_EQ(lines, (Lines{"{CODE}\t{QTY}\t{DESC}", "B2\t1\tSocks", "C3\t1\tM"}));
    EXPECT_NE(engine->CandidateQuery().SQL().Text().find("WHERE P.\"VENDOR\" >= :LOVENDOR"),
              std::string::npos);
    bo::TOrvantaTable working(setup, clock);
    // The working table is looked for in the "run" subdirectory and not beside the store's own
    // tables.
    working.SetDatabaseName(dir.file("run"));
    working.SetTableName("TMPPLU.DBF");
    working.Open();
    EXPECT_EQ(working.RecordCount(), 0);
}

} // namespace
} // namespace receivedesk
