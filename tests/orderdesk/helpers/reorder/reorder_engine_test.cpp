// Tests of the reorder report engine over a temporary store: the definition and its language
// copy, the master field list, refused definitions, the settings file, the report query
// (golden SQL, opened on real tables), its typed parameters and dates, the working table held
// against a second copy of the program, and the option handlers.
#include "orderdesk/helpers/reorder/reorder_engine.h"

#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "reorder_test_fixture.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {
namespace {

using platform::ui::CallKind;
using testsupport::make_dirs;
using testsupport::read_whole_file;
using testsupport::write_text_file;

// A two-table definition (items P, store rows Q), three filters and two breakouts.
constexpr const char* kDefinition = "[i_reord2]\r\n"
                                    "TITLE=Reorder Report\r\n"
                                    "OutPutFontTitle=Arial,12,BOLD\r\n"
                                    "OutPutFontBody=Courier,9\r\n"
                                    "FilterCount=3\r\n"
                                    "Filter1=Department,DEPT,4,NUM\r\n"
                                    "Filter2=Vendor,VENDOR,10\r\n"
                                    "Filter3=Sales period,jdate,10,DATE\r\n"
                                    "TableCount=2\r\n"
                                    "Table1=1:PLU\r\n"
                                    "Table2=2:PLUSTORE,ON 1:CODE = 2:CODE\r\n"
                                    "BreakoutCount=2\r\n"
                                    "Breakout1=By Vendor\r\n"
                                    "Breakout2=Nothing known\r\n"
                                    "OutputCount=3\r\n"
                                    "OUTPUT1=Code,P:CODE,12\r\n"
                                    "OUTPUT2=\r\n"
                                    "OUTPUT3=Qty,(QTY),-8,TOTAL\r\n"
                                    "[i_reord201]\r\n"
                                    "FieldCount=2\r\n"
                                    "Field1=Vendor,VENDOR\r\n"
                                    "Field2=Item,CODE\r\n"
                                    "Detailed=1\r\n"
                                    "[i_reord202]\r\n"
                                    "FieldCount=1\r\n"
                                    "Field1=Colour,NO_SUCH\r\n"
                                    "TITLE=Unknown order\r\n";

// Each test writes a definition file first, then calls make_engine, which reads it at creation.
// Filter rows are added with add_row and handed over with give_rows before BuildReportQuery runs.
// PLU and PLUSTORE are made here because the standard definition names both, and an engine cannot
// be created when one of its tables will not open.
class FormReOrd2Test : public ReorderEngineTest {
protected:
    void SetUp() override {
        ReorderEngineTest::SetUp();
        make_tables({"PLU", "PLUSTORE"});
    }

    // The default name is the definition the engine looks for when no language is set. The
    // language test passes another extension to put a second copy beside it.
    void write_definition(const std::string& text, const char* name = "i_reord2.INI") {
        write_text_file(dir.file(name), text);
    }
    // The standard definition with one line replaced.
    static std::string definition_with(const std::string& line, const std::string& replacement) {
        std::string text = kDefinition;
        // Only the first match is replaced, and callers pass the line with its \r\n so the whole
        // entry goes. If the line is absent the expectation fails and replace then throws
        // std::out_of_range, so a test cannot go on with an unchanged definition by mistake.
        const auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        return text.replace(at, line.size(), replacement);
    }
    // Each call opens its own table object, which goes out of scope on return, so nothing here
    // keeps PLU open between items. Fields not named here keep what Append gives them.
    void add_item(const char* code, int dept, const char* vendor, double price) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("PLU.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DEPT").SetAsInteger(dept);
        t.FieldByName("VENDOR").SetAsString(vendor);
        t.FieldByName("PRICE").SetAsFloat(price);
        t.Post();
    }
};

TEST_F(FormReOrd2Test, CreationLoadsTheDefinition) {
    write_definition(kDefinition);
    const auto engine = make_engine();
    // This must be an ASSERT: the lines below index into lists that a refused definition may leave
    // empty.
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(engine->DefinitionFile, path_of("i_reord2.INI"));
    EXPECT_EQ(engine->SettingsFile, path_of("DEFAULT.EXQ"));
    EXPECT_EQ(engine->Caption, "Reorder Report");
    EXPECT_EQ(engine->TitlePrefix, "Reorder Report ");
    EXPECT_EQ(engine->TitleFont.size, 12);
    EXPECT_TRUE(engine->TitleFont.bold);
    EXPECT_EQ(engine->BodyFont.name, "Courier");
    EXPECT_EQ(engine->DataDir, dir.path());
    EXPECT_EQ(engine->WorkingDir, dir.file("run"));
    EXPECT_EQ(setup.ShortDateFormat, "m/d/yyyy");

    // Table numbers turn into letters, 1 to P and 2 to Q, both as the tag and inside the join
    // text. Thus "ON 1:CODE = 2:CODE" is held as "ON P.CODE = Q.CODE", ready for the FROM line.
    ASSERT_EQ(engine->TableList.Count(), 2);
    EXPECT_EQ(engine->TableList.Objects(1)->Tag, "Q");
    EXPECT_EQ(engine->TableList.Objects(1)->GetValue(), "ON P.CODE = Q.CODE");
    EXPECT_FALSE(engine->UsesWorkingTable);

    ASSERT_EQ(engine->OutputFields.size(), 2u); // the empty entry is skipped
    // OUTPUT2 is blank and takes no slot, so OUTPUT3 sits at index 1. The list index is therefore
    // not the number of the key.
    EXPECT_EQ(engine->OutputFields[1]->FieldName, "(QTY)");

    // Breakout 1 has no TITLE in its section, so its caption is the Breakout1 text. Section
    // i_reord202 does have one, and "Unknown order" wins over "Nothing known".
    ASSERT_EQ(engine->ComboBox3.Count(), 2);
    const TCombobox3Info& first = *engine->ComboBox3.Objects(0);
    EXPECT_EQ(first.Caption, "By Vendor");
    EXPECT_EQ(first.FieldCount, 2);
    EXPECT_TRUE(first.Detailed);
    // DetailInfo counts from 1, while the lists count from 0. MasterIndex is the position of the
    // field in MasterFieldList.
    EXPECT_EQ(first.DetailInfo(1).MasterIndex, engine->MasterFieldList.IndexOf("VENDOR"));
    EXPECT_TRUE(first.DetailInfo(1).myHasDesc); // vendors have a look-up
    const TCombobox3Info& second = *engine->ComboBox3.Objects(1);
    EXPECT_EQ(second.Caption, "Unknown order");
    // A breakout field found in no table gets -1 and the definition stays usable. A filter on an
    // unknown field, by contrast, has the whole definition refused.
    EXPECT_EQ(second.DetailInfo(1).MasterIndex, -1);

    // Not head office: the own store only, and no store list shown.
    EXPECT_FALSE(engine->StoreListShown);
    EXPECT_EQ(engine->StoreNumbers.size(), 1u);
    EXPECT_EQ(engine->PluFields().TaxInfoCount(), 11u);
}

TEST_F(FormReOrd2Test, HeadOfficeListsEveryStoreOnce) {
    // The settings file has to exist before make_engine, as the engine takes the head office flag
    // during creation.
    write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Orders\r\nHeadOffice=1\r\n");
    write_definition(kDefinition);
    {
        // The inner scope ends this engine before STORES is made. The engine below is a new one
        // because the store list is filled at creation.
        const auto engine = make_engine(); // no STORES.DBF: the own store
        EXPECT_TRUE(engine->StoreListShown);
        EXPECT_EQ(engine->StoreNumbers, (std::vector<int>{0}));
    }
    // An older store table without the unique index: numbers repeat, and a text that is not a
    // number counts as 0.
    make_custom_table("STORES", {{"STORE_", 'C', 4, 0}, {"NAME", 'C', 30, 0}}, {});
    for (const char* number : {"3", "1", "3", "x"}) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("STORES.DBF");
        t.Open();
        t.Append();
        t.FieldByName("STORE_").SetAsString(number);
        t.Post();
    }
    const auto engine = make_engine();
    // The rows 3, 1, 3, x give 3, 1, 0: the second 3 is dropped and x becomes 0. The order is that
    // of first appearance, not sorted.
    EXPECT_EQ(engine->StoreNumbers, (std::vector<int>{3, 1, 0}));
}

TEST_F(FormReOrd2Test, SecondAndThirdFieldsOfOneNameInTheMasterList) {
    make_tables({"PDETAILS"});
    // Table3 is put in together with the raised TableCount, so the count and the entries agree.
    // All three tables have a CODE field, which is the clash under test.
    write_definition(
        definition_with("TableCount=2\r\n", "TableCount=3\r\nTable3=3:PDETAILS,ON P:CODE = R:CODE\r\n"));
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    const bo::TMasterFieldList& master = engine->MasterFieldList;
    // IndexOf gives -1 for an unknown name, so each result is asserted before it is used as an
    // index.
    ASSERT_GE(master.IndexOf("CODE"), 0);
    EXPECT_EQ(master.Objects(master.IndexOf("CODE"))->Alias, "P");
    // The first CODE keeps its plain name and the second is listed as CODE_1. Only the list name
    // gets the suffix: FieldName stays CODE, since that is the column SQL has to name, as Q's
    // CODE.
    ASSERT_GE(master.IndexOf("CODE_1"), 0);
    EXPECT_EQ(master.Objects(master.IndexOf("CODE_1"))->Alias, "Q");
    EXPECT_EQ(master.Objects(master.IndexOf("CODE_1"))->FieldName, "CODE");
    int codes = 0;
    // The count goes by FieldName, not by list name, so CODE and CODE_1 both count and a third
    // entry under any suffix would show up.
    for (int i = 0; i < master.Count(); ++i)
        codes += master.Objects(i)->FieldName == "CODE";
    EXPECT_EQ(codes, 2); // the third table's CODE is dropped
    EXPECT_EQ(master.Objects(master.IndexOf("DEPT"))->LookUpTable, "DEPT.DBF");
}

TEST_F(FormReOrd2Test, GoldenReportQueryRunsOnTheTables) {
    write_definition(kDefinition);
    // With department 3 to 5 and vendor from ACME, A1 (3, ACME) and A4 (4, BOLT) pass. A2 fails
    // only on the vendor and A3 only on the department, so each condition is shown to work by
    // itself.
    add_item("A1", 3, "ACME", 1);
    add_item("A2", 3, "ABC", 2);  // vendor below the low text
    add_item("A3", 9, "ACME", 3); // department above the high text
    add_item("A4", 4, "BOLT", 4);
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    add_row("Department,DEPT,4,NUM", true, "3", "5");
    add_row("Vendor,VENDOR,10", true, "ACME  ");
    give_rows(*engine);

    ASSERT_TRUE(engine->BuildReportQuery()) << ui.transcript();
    bo::TOrvantaQuery& query = engine->ReportQuery();
    // The text has four lines, each ended by \r\n: SELECT, FROM, WHERE and ORDER BY. The vendor
    // row has no high text, so there is no HIVENDOR condition. ORDER BY follows the fields of the
    // first breakout, each with the tag of its table.
    EXPECT_EQ(query.SQL().Text(), "SELECT *\r\n"
                                  "FROM \"" +
                                      path_of("PLU.DBF") + "\" P  Left Join \"" + path_of("PLUSTORE.DBF") +
                                      "\" Q ON P.CODE = Q.CODE\r\n"
                                      "WHERE P.\"DEPT\" >= :LODEPT and P.\"DEPT\" <= :HIDEPT and "
                                      "P.\"VENDOR\" >= :LOVENDOR\r\n"
                                      "ORDER BY P.\"VENDOR\",P.\"CODE\"\r\n");
    EXPECT_EQ(rows[1]->group.readLoText(), "ACME"); // trailing blanks removed, written back
    EXPECT_EQ(query.ParamByName("LODEPT").AsInteger(), 3);
    EXPECT_EQ(query.ParamByName("LOVENDOR").AsString(), "ACME");

    query.Open();
    std::vector<std::string> codes;
    for (query.First(); !query.Eof(); query.Next())
        codes.push_back(query.FieldByName("CODE").AsString());
    // The test adds no PLUSTORE rows, so it is the left join that keeps the items in the result.
    // ACME sorts before BOLT, which puts A1 ahead of A4.
    EXPECT_EQ(codes, (std::vector<std::string>{"A1", "A4"}));
}

TEST_F(FormReOrd2Test, LinesLeftOutWhenNothingQualifies) {
    write_definition(kDefinition);
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    FilterRow& department = add_row("Department,DEPT,4,NUM", true, "3");
    FilterRow& period = add_row("Sales period,jdate,10,DATE", true, "01/01/2026", "01/31/2026");
    FilterRow& untagged = add_row("Vendor,VENDOR,10", true, "A");
    // Clearing the tag after add_row leaves a ticked group with a text but no table to qualify its
    // field, so it cannot give a condition.
    untagged.group.myAlias.clear();
    give_rows(*engine);
    // With an unknown order field there is no ORDER BY line, so the line counts below depend on
    // WHERE alone: two lines without it, three with it.
    engine->Inputs.BreakoutIndex = 1; // its field is not in the master list

    // AnyIncluded overrides the individual boxes: all three rows are ticked here, yet only SELECT
    // and FROM remain.
    engine->Inputs.AnyIncluded = false;
    ASSERT_TRUE(engine->BuildReportQuery());
    EXPECT_EQ(engine->ReportQuery().SQL().Count(), 2) << engine->ReportQuery().SQL().Text();

    // The sales period and a group without a tag never become conditions.
    engine->Inputs.AnyIncluded = true;
    // The box is changed after give_rows and still takes effect, because BuildReportQuery reads
    // the rows afresh on each call. The two rows still ticked give no condition, and then the
    // WHERE line itself must be missing, not left empty.
    department.box->setChecked(false);
    ASSERT_TRUE(engine->BuildReportQuery());
    EXPECT_EQ(engine->ReportQuery().SQL().Count(), 2) << engine->ReportQuery().SQL().Text();
    (void)period;

    department.box->setChecked(true);
    ASSERT_TRUE(engine->BuildReportQuery());
    ASSERT_EQ(engine->ReportQuery().SQL().Count(), 3);
    EXPECT_EQ(engine->ReportQuery().SQL()[2], "WHERE P.\"DEPT\" >= :LODEPT");
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

TEST_F(FormReOrd2Test, ParametersAreTypedByTheGroup) {
    // The table must exist before the engine is created, as creation opens each table that the
    // definition lists.
    make_custom_table("REASONS", {{"CODE", 'C', 16, 0}, {"REASON", 'C', 2, 0}}, {});
    write_definition(
        definition_with("TableCount=2\r\n", "TableCount=3\r\nTable3=R:REASONS,ON P:CODE = R:CODE\r\n"));
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    FilterRow& reason = add_row("Reason,REASON,2", true, "5", "7");
    reason.group.myAlias = "R";
    // Text that is no number does not stop the query: for this numeric filter, "abc" is bound as
    // 0.
    add_row("Department,DEPT,4,NUM", true, "abc");
    FilterRow& price = add_row("Price,PRICE,8", true, "12.5");
    // The type is set on the group by hand, and the parameter then keeps its fraction: "12.5" is
    // bound as 12.5.
    price.group.myDataType = 6;
    give_rows(*engine);

    ASSERT_TRUE(engine->BuildReportQuery()) << ui.transcript();
    bo::TOrvantaQuery& query = engine->ReportQuery();
    // A reason code is filled with a leading zero to two characters, and the new text is written
    // back to the row. The field is compared as text, where "5" would sort after "10" but "05"
    // sorts before it.
    EXPECT_EQ(reason.group.readLoText(), "05");
    EXPECT_EQ(reason.group.readHiText(), "07");
    EXPECT_EQ(query.ParamByName("LOREASON").AsString(), "05");
    EXPECT_EQ(query.ParamByName("LODEPT").AsInteger(), 0);
    EXPECT_EQ(query.ParamByName("LOPRICE").AsFloat(), 12.5);
    EXPECT_EQ(query.Params().FindParam("HIDEPT"), nullptr); // an empty text binds nothing
}

TEST_F(FormReOrd2Test, DateFiltersInvalidAndBlank) {
    write_definition(kDefinition);
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    FilterRow& sold = add_row("Last sold,LS_DATE,10,DATE", true, "13/45/2026");
    give_rows(*engine);

    // Month 13 makes the build return false after one message, and the query is left closed. The
    // caller has to check the result before opening it.
    EXPECT_FALSE(engine->BuildReportQuery());
    EXPECT_EQ(error_texts(), (std::vector<std::string>{"Invalid Date: 13/45/2026"}));
    EXPECT_FALSE(engine->ReportQuery().Active());
    // The message above is dropped so that the check for no calls below sees only the next build.
    ui.clear();

    // This is the date mask with no digits typed in, and it counts as blank, not as an invalid
    // date. Both parameters are still bound, with a default at each end: 1 January 1980 for the
    // low one and 10 March 2026 for the high one.
    sold.low.SetText("  /  /    ");
    sold.high.SetText("  /  /    ");
    ASSERT_TRUE(engine->BuildReportQuery()) << ui.transcript();
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(engine->ReportQuery().ParamByName("LOLS_DATE").AsDateTime(), platform::encode_date(1980, 1, 1));
    EXPECT_EQ(engine->ReportQuery().ParamByName("HILS_DATE").AsDateTime(),
              platform::encode_date(2026, 3, 10));

    // The text is read month first, so 03/02/2026 is 2 March. A day below 13 is used on purpose,
    // as the reversed order would also be a valid date.
    sold.low.SetText("03/02/2026");
    ASSERT_TRUE(engine->BuildReportQuery());
    EXPECT_EQ(engine->ReportQuery().ParamByName("LOLS_DATE").AsDateTime(), platform::encode_date(2026, 3, 2));
}

TEST_F(FormReOrd2Test, SaveSettingsWritesTheChoices) {
    write_definition(kDefinition);
    const auto engine = make_engine();
    add_row("Department,DEPT,4,NUM", true, "3 ", "5");
    add_row("Vendor,VENDOR,10", false, "A");
    add_row("Sales period,jdate,10,DATE", true, "01/01/2026", "");
    give_rows(*engine);
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxByHandHld = true;
    engine->Inputs.CheckBox3b = true;
    // The date is filled in while CheckBox9 is off, so that the check on DDATE below proves the
    // box decides whether it is saved.
    engine->Inputs.MaskEdit1 = "04/01/2026";

    engine->SaveSettings();
    const std::string text = read_whole_file(dir.file("DEFAULT.EXQ"));
    // Byte BA separates the box state, the low text and the high text, and "3 " is saved without
    // its blank. The literals are split after \xBA because a hex escape takes in all hex digits
    // that follow: "\xBA3" would be read as one number.
    for (const char* line :
         {"BYSTORE=3", "C1=0", "AVG_COSTING=0", "ALLOCATED=1", "OH_QTY=0", "D9=0", "[i_reord201]",
          "C1=1\xBA"
          "3\xBA"
          "5",
          "C2=0",
          "C3=1\xBA"
          "01/01/2026\xBA"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("DDATE"), std::string::npos) << text;

    engine->Inputs.CheckBox9 = true;
    engine->Inputs.CheckBoxByStr = true;
    // The section name carries the breakout number counted from 1 in two digits, so index 1 is
    // saved under i_reord202.
    engine->Inputs.BreakoutIndex = 1;
    engine->SaveSettings();
    const std::string again = read_whole_file(dir.file("DEFAULT.EXQ"));
    // BYSTORE turns to 1 although CheckBoxByHandHld is still set, so CheckBoxByStr comes first
    // when both are on.
    for (const char* line : {"BYSTORE=1", "C1=1", "D9=1", "DDATE=04/01/2026", "[i_reord202]"})
        EXPECT_NE(again.find(line), std::string::npos) << line << "\n" << again;
}

// One broken entry: line is the original text, replacement takes its place, and key is the entry
// the message must name. The name becomes the last part of the test name, so it may hold only
// letters, digits and underscores.
struct RefusedCase {
    const char* name;
    const char* line;
    const char* replacement;
    const char* key;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.replacement;
}

// WithParamInterface adds the parameter to a fixture that already derives from the test base
// class; TestWithParam would bring in that base a second time.
class RefusedDefinitionTest : public FormReOrd2Test, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDefinitionTest, ShowsTheKeyAndRunsNoQuery) {
    write_definition(definition_with(GetParam().line, GetParam().replacement));
    const auto engine = make_engine();
    EXPECT_FALSE(engine->DefinitionUsable());
    const auto errors = error_texts();
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].find(path_of("i_reord2.INI")), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string("key ") + GetParam().key), std::string::npos) << errors[0];
    // A ticked filter with a text is supplied so that the build has something to work on. The
    // empty SQL then shows that the refusal stops it before the first line is written.
    add_row("Department,DEPT,4,NUM", true, "3");
    give_rows(*engine);
    EXPECT_FALSE(engine->BuildReportQuery());
    EXPECT_EQ(engine->ReportQuery().SQL().Count(), 0);
}

// Each case changes a single line of the good definition, so exactly one error is expected and its
// key is known. A new case must copy its line exactly from kDefinition, with the \r\n.
INSTANTIATE_TEST_SUITE_P(
    Definitions, RefusedDefinitionTest,
    ::testing::Values(RefusedCase{"StatementInJoin", "Table2=2:PLUSTORE,ON 1:CODE = 2:CODE\r\n",
                                  "Table2=2:PLUSTORE,ON 1:CODE = 2:CODE; DROP TABLE PLU\r\n", "Table2"},
                      RefusedCase{"PathInFileName", "Table1=1:PLU\r\n", "Table1=1:..\\X.DBF\r\n", "Table1"},
                      RefusedCase{"TagOfNoLetter", "Table1=1:PLU\r\n", "Table1=_PLU\r\n", "Table1"},
                      RefusedCase{"QuoteInFilterField", "Filter2=Vendor,VENDOR,10\r\n",
                                  "Filter2=Vendor,CODE\"--,10\r\n", "Filter2"},
                      RefusedCase{"FilterFieldOfNoTable", "Filter2=Vendor,VENDOR,10\r\n",
                                  "Filter2=Vendor,NO_FIELD,10\r\n", "Filter2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormReOrd2Test, MissingDefinitionOrNoBreakoutIsRefused) {
    {
        const auto engine = make_engine();
        EXPECT_FALSE(engine->DefinitionUsable());
        const auto errors = error_texts();
        ASSERT_EQ(errors.size(), 1u) << ui.transcript();
        EXPECT_NE(errors[0].find(path_of("i_reord2.INI")), std::string::npos) << errors[0];
    }
    // Without this the message about the missing file would still be counted among the errors of
    // the second engine.
    ui.clear();
    // A count that is not a number yields no breakouts, even though Breakout1 and Breakout2 are
    // still in the file. A definition with no breakout is refused, so the report always has an
    // order to choose.
    write_definition(definition_with("BreakoutCount=2\r\n", "BreakoutCount=none\r\n"));
    const auto engine = make_engine();
    EXPECT_FALSE(engine->DefinitionUsable());
    EXPECT_EQ(engine->ComboBox3.Count(), 0);
    const auto errors = error_texts();
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].find("breakouts"), std::string::npos) << errors[0];
    EXPECT_FALSE(engine->BuildReportQuery());
}

TEST_F(FormReOrd2Test, ATableThatCannotBeOpenedEndsTheCreation) {
    // The tag may also be given as its letter, here Q in place of 2. The entry is well formed, so
    // it is not refused like the cases above: creation itself throws and the caller gets no
    // engine.
    write_definition(definition_with("Table2=2:PLUSTORE,ON 1:CODE = 2:CODE\r\n", "Table2=Q:NOSUCH\r\n"));
    EXPECT_THROW(make_engine(), std::exception);
    // The missing layout was named before the open failed.
    ASSERT_FALSE(error_texts().empty());
    EXPECT_NE(error_texts()[0].find("NOSUCH"), std::string::npos) << ui.transcript();
}

TEST_F(FormReOrd2Test, LanguageCopyOfTheDefinition) {
    write_definition(kDefinition);
    // Files hold cp1252 text.
    write_definition(definition_with("TITLE=Reorder Report\r\n", "TITLE=R\xE9"
                                                                 "approvisionnement\r\n"),
                     "i_reord2.FRA");
    {
        // The language is posted to the terminal file in a scope of its own, before make_engine,
        // because the engine chooses the definition file by it during creation.
        shared::TTermTag term(setup.current_directory, "Terminal.sys");
        term.writelanguage_descriptor("FRA");
        ASSERT_TRUE(term.Post());
    }
    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    EXPECT_EQ(engine->DefinitionFile, path_of("i_reord2.FRA"));
    // The file's cp1252 byte E9 comes out as the UTF-8 pair C3 A9. The literal is split since the
    // "a" that follows is a hex digit and would be taken into the escape. The section names are
    // the same in each language copy.
    EXPECT_EQ(engine->Caption, "R\xC3\xA9"
                               "approvisionnement");        // section i_reord2
    EXPECT_EQ(engine->ComboBox3.Objects(0)->FieldCount, 2); // section i_reord201
}

TEST_F(FormReOrd2Test, WorkingTableIsMadeAndHeldForTheRun) {
    write_definition(definition_with("Table1=1:PLU\r\n", "Table1=P:TMPPLU\r\n"));
    const std::string work = dir.file("run");
    {
        // Another copy of the program in the same directory holds its candidates.
        write_text_file(work + "/TMPPLU.DBF", "");
        const auto first = make_engine(); // an unreadable leftover is replaced
        ASSERT_TRUE(first->DefinitionUsable()) << ui.transcript();
        // Closing the table gives up the hold, so the other process can take it next.
        first->WorkingTable().Close();
    }
    testsupport::ChildProcess other;
    other.start(testsupport::helper_path("WORKING_TABLE_HOLDER"), {work});
    // Waiting for this line makes sure the other process has the table before the engine tries for
    // it; otherwise the result would depend on timing.
    ASSERT_EQ(other.read_line(), "ready");
    {
        const auto engine = make_engine();
        EXPECT_FALSE(engine->DefinitionUsable());
        const auto errors = error_texts();
        ASSERT_EQ(errors.size(), 1u) << ui.transcript();
        EXPECT_NE(errors[0].find("TMPPLU"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("in use"), std::string::npos) << errors[0];
        EXPECT_FALSE(engine->BuildReportQuery());
    }
    // The end of its input tells the helper to finish. Waiting for its exit comes before the next
    // engine is made, as the table is free only once the process has let go of it.
    other.close_stdin();
    EXPECT_EQ(other.wait(), 0);
    ui.clear();

    const auto engine = make_engine();
    ASSERT_TRUE(engine->DefinitionUsable()) << ui.transcript();
    EXPECT_TRUE(engine->UsesWorkingTable);
    EXPECT_TRUE(engine->WorkingTable().Active());
    EXPECT_TRUE(engine->WorkingTable().IsEmpty());
    EXPECT_EQ(engine->WorkingTable().FieldCount(), 26);
    EXPECT_EQ(engine->MasterFieldList.Objects(engine->MasterFieldList.IndexOf("REORD_LVL"))->Alias, "P");
    EXPECT_EQ(engine->WorkingTable().IndexNames(), (std::vector<std::string>{"CODE"}));
    ASSERT_TRUE(engine->BuildReportQuery());
    // The query runs in the working directory, not the data directory, because its first table
    // lives there.
    EXPECT_EQ(engine->ReportQuery().DatabaseName(), work);
    EXPECT_NE(engine->ReportQuery().SQL()[1].find(shared::SysAddBackSlash(work) + "TMPPLU.DBF"),
              std::string::npos);
    // The engine's own query reads the table it holds.
    engine->ReportQuery().Open();
    EXPECT_TRUE(engine->ReportQuery().IsEmpty());
    engine->ReportQuery().Close();

    // While it holds the table, a second engine in this directory is refused it.
    const auto second = make_engine();
    EXPECT_FALSE(second->DefinitionUsable());
    ASSERT_EQ(error_texts().size(), 1u) << ui.transcript();
    EXPECT_NE(error_texts()[0].find("in use"), std::string::npos) << error_texts()[0];
    // The refused engine must leave the holder undisturbed: its table is still open afterwards.
    EXPECT_TRUE(engine->WorkingTable().Active());
}

TEST_F(FormReOrd2Test, OrderListAndOptionHandlers) {
    write_definition(kDefinition);
    const auto engine = make_engine();
    FilterRow& period = add_row("Sales period,jdate,10,DATE", false);
    // The handler reaches the sales period row through this pointer, so the row has to outlive the
    // calls below.
    engine->Inputs.SalesPeriod = &period.group;

    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxBySales = true;
    // Setting an input does not run its handler, so the test calls it after each change. By sales,
    // the period is ticked and can be edited; by store, it is cleared and locked.
    engine->CheckBoxBySalesClick();
    EXPECT_TRUE(period.box->isChecked());
    EXPECT_TRUE(period.box->isEnabled());
    engine->Inputs.CheckBoxBySales = false;
    engine->Inputs.CheckBoxByStr = true;
    engine->CheckBoxBySalesClick();
    EXPECT_FALSE(period.box->isChecked());
    EXPECT_FALSE(period.box->isEnabled());

    engine->Inputs.CheckBox9 = true;
    engine->CheckBox9Click();
    EXPECT_TRUE(engine->DeliveryDateShown);
    engine->Inputs.CheckBox9 = false;
    engine->CheckBox9Click();
    EXPECT_FALSE(engine->DeliveryDateShown);

    // The key is passed by reference, and setting it to 0 swallows it. The characters '/' and ':'
    // lie just before '0' and just after '9' in ASCII, so they test both ends of the digit range.
    for (char key : {'/', ' ', 'a', ':', '~'}) {
        char typed = key;
        TFormReOrd2::MaskEdit1Filter1KeyPress(typed);
        EXPECT_EQ(typed, 0) << key;
    }
    // Backspace and Enter have to pass along with the digits, or the field could be neither
    // corrected nor confirmed from the keyboard.
    for (char key : {'0', '9', '\b', '\r'}) {
        char typed = key;
        TFormReOrd2::MaskEdit1Filter1KeyPress(typed);
        EXPECT_EQ(typed, key);
    }

    // The list holds two breakouts, so 7 is out of range. The handler writes 0 back to the input
    // and takes the labels from the first breakout, Vendor and Item.
    engine->Inputs.BreakoutIndex = 7; // none selected: the first
    engine->ComboBox3Change();
    EXPECT_EQ(engine->Inputs.BreakoutIndex, 0);
    EXPECT_EQ(engine->OrderFieldLabels, (std::vector<std::string>{"Vendor", "Item"}));
}

} // namespace
} // namespace orderdesk
