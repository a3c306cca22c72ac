// The item window's option files (i_plumn.ini and storedesk.INI), its saved switches, the
// new-item defaults of [defaults] and the product-selection filters with their dialog.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backoffice/items/plu_form_options.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/plu_product_filters.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "plu_form_fixture.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

using plu_test::PluFormTest;

// --- The option files ---

struct OptionCase {
    const char* name;
    // A null pointer means that no file is written at all, which is a different case from a file
    // lacking the key.
    const char* text; // i_plumn.ini contents
    // From here on come the expected results, in the order in which the test compares them.
    bool label_batch, edit_alloc;
    int return_to_table;
    bool reorder, clerk, auto_apply, image2;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of OptionCase. A
// failure then prints the case name instead of the bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

// Needs just a data directory: the option class is tested directly, without opening the item
// window.
class PluManIniCases : public testsupport::DataDirTest, public ::testing::WithParamInterface<OptionCase> {};

// A row covers all the keys at once because their rules differ. The label, allocation and global
// price switches are off when missing and do not accept "true" or "yes". The reorder level and
// clerk number are on when missing, but off for a value such as "yes". The image switch is on when
// missing and takes yes and no in either case.
TEST_P(PluManIniCases, EachKeyByItsOwnRule) {
    const OptionCase& c = GetParam();
    if (c.text) testsupport::write_text_file(dir.file("i_plumn.ini"), c.text);
    const bo::PluManIni ini(dir.path());
    EXPECT_EQ(ini.PriceChangeLabelBatch(), c.label_batch);
    EXPECT_EQ(ini.EditAllocQty(), c.edit_alloc);
    EXPECT_EQ(ini.ReturnToTableViewOptions(), c.return_to_table);
    EXPECT_EQ(ini.ShowReOrderLevel(), c.reorder);
    EXPECT_EQ(ini.ShowClerkNumber(), c.clerk);
    EXPECT_EQ(ini.AutoApplyGlobalPrice(), c.auto_apply);
    EXPECT_EQ(ini.LoadImage(2), c.image2);
}

// "1x" is not cut to 1 but counts as 0. In the same case ShowClerkNumer is present with an empty
// value and gives false, although a missing key gives true, so writing an empty value is not the
// same as leaving the key out.
INSTANTIATE_TEST_SUITE_P(
    Keys, PluManIniCases,
    ::testing::Values(
        OptionCase{"MissingFile", nullptr, false, false, 0, true, true, false, true},
        OptionCase{
            "TrueIsNotOne",
            "[Labels]\r\nPriceChangeLabelBatch=true\r\n[EDIT]\r\nEditAlloc_Qty=yes\r\n"
            "[i_plumn]\r\nShowReOrderLevel=yes\r\nShowClerkNumer=TRUE\r\nauto apply global price=true\r\n",
            false, false, 0, false, false, false, true},
        OptionCase{"OnesAndNumbers",
                   "[Labels]\r\nPriceChangeLabelBatch=1\r\n[EDIT]\r\nEditAlloc_Qty=1\r\n[General]\r\n"
                   "ReturnToTableViewOptions=1\r\n[i_plumn]\r\nauto apply global "
                   "price=1\r\n[images]\r\nimage2=YES\r\n",
                   true, true, 1, true, true, true, true},
        OptionCase{"NotANumberAndNo",
                   "[General]\r\nReturnToTableViewOptions=1x\r\n[i_plumn]\r\nShowReOrderLevel=0\r\n"
                   "ShowClerkNumer=\r\n[images]\r\nimage2=no\r\n",
                   false, false, 0, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole word has to match, in any letter case. Neither the first letter nor "1" is enough, and
// blanks are not trimmed here, so a caller must pass a trimmed value.
TEST(PluFormOptionRules, YesRules) {
    EXPECT_TRUE(bo::TFrmPLUman::IsYesOrTrue("YES"));
    EXPECT_TRUE(bo::TFrmPLUman::IsYesOrTrue("True"));
    EXPECT_FALSE(bo::TFrmPLUman::IsYesOrTrue("1"));
    EXPECT_FALSE(bo::TFrmPLUman::IsYesOrTrue("y"));
    EXPECT_FALSE(bo::TFrmPLUman::IsYesOrTrue(" yes"));
}

TEST_F(PluFormTest, OpeningReadsStoreDeskAndOwnOptionsThroughTheFileClasses) {
    main_ini("[PLU_MAINTENANCE]\r\nQUICK_EDIT_PRINT_LABEL=yes\r\nPriceChangeHistory=No\r\n[CLIENT]\r\nNAME="
             "Acme\r\n"
             "[PRECISION]\r\nPRICE=3\r\nCOST=x\r\n");
    // "true" is deliberately not "1" here: the label switch must stay off, even though the other
    // file's yes and no words are understood.
    testsupport::write_text_file(
        data() + "/i_plumn.ini",
        "[Labels]\r\nPriceChangeLabelBatch=true\r\n[revenue_code]\r\na=R1\r\nb=x=2\r\n");
    bo::TFrmPLUman& w = open();
    const bo::PluFormOptions& o = w.FormOptions();
    EXPECT_TRUE(o.QuickEditPrintLabel);
    EXPECT_FALSE(o.PriceChangeHistory);
    EXPECT_EQ(o.ClientName, "Acme");
    EXPECT_EQ(o.PricePrecision, 3);
    // "x" is not a number and gives a precision of 0.
    EXPECT_EQ(o.CostPrecision, 0);
    EXPECT_FALSE(o.PriceChangeLabelBatch);
    // The values are kept in file order without their keys. A line is split at its first equals
    // sign, so "b=x=2" yields "x=2".
    EXPECT_EQ(o.RevenueCodes, (std::vector<std::string>{"R1", "x=2"}));
}

TEST_F(PluFormTest, SaveFormOptionsCreatesTheFileAndWritesTheSwitches) {
    bo::TFrmPLUman& w = open();
    // Shows that the later file comes from SaveFormOptions() and not from opening the window.
    ASSERT_FALSE(platform::fs::file_exists(data() + "/i_plumn.ini"));
    // The arguments are the label switch, the allocation switch and the table view choice, in that
    // order. The middle one is false so that the two switches cannot be swapped unnoticed.
    w.SetFormSwitches(true, false, 1);
    w.SaveFormOptions();
    const platform::IniFile ini(data() + "/i_plumn.ini");
    EXPECT_EQ(ini.ReadString("Labels", "PriceChangeLabelBatch", "?"), "1");
    // An option that is off is written as "0" and not left out.
    EXPECT_EQ(ini.ReadString("EDIT", "EditAlloc_Qty", "?"), "0");
    EXPECT_EQ(ini.ReadString("General", "ReturnToTableViewOptions", "?"), "1");
}

TEST_F(PluFormTest, ReorderAndClerkOptionsAreReadAtEachCall) {
    bo::TFrmPLUman& w = open();
    EXPECT_TRUE(w.ShowReorderLevelOption());
    EXPECT_TRUE(w.ShowClerkNumberOption());
    // The window stays open while the file appears, so values kept from the opening would still be
    // true and fail below.
    testsupport::write_text_file(data() + "/i_plumn.ini",
                                 "[i_plumn]\r\nShowReOrderLevel=0\r\nShowClerkNumer=yes\r\n");
    EXPECT_FALSE(w.ShowReorderLevelOption());
    // "yes" turns the option off, since this key does not accept the word.
    EXPECT_FALSE(w.ShowClerkNumberOption());
}

// --- New-item defaults ---

// The first field of the item table of that kind (other than the given names).
std::string field_of(const pd::DataSet& t, pd::FieldType type, std::vector<std::string> besides = {}) {
    for (int i = 0; i < t.FieldCount(); ++i) {
        const pd::Field& f = t.Fields(i);
        if (f.DataType() != type) continue;
        bool skip = false;
        for (const std::string& b : besides)
            skip = skip || f.FieldName() == b;
        if (!skip) return f.FieldName();
    }
    return {};
}

TEST_F(PluFormTest, NewItemTakesTheDefaultsByFieldKind) {
    bo::TFrmPLUman& w = open();
    pd::DataSet& t = *w.Table1;
    const std::string yes_flag = field_of(t, pd::FieldType::Boolean);
    const std::string y_flag = field_of(t, pd::FieldType::Boolean, {yes_flag});
    const std::string one_flag = field_of(t, pd::FieldType::Boolean, {yes_flag, y_flag});
    const std::string whole = field_of(t, pd::FieldType::Integer);
    const std::string whole2 = field_of(t, pd::FieldType::Integer, {whole});
    const std::string number = field_of(t, pd::FieldType::Float);
    const std::string number2 = field_of(t, pd::FieldType::Float, {number});
    const std::string date = field_of(t, pd::FieldType::Date);
    // Checking the last name of each chain is enough: if an earlier search for the same kind had
    // found nothing, the later one would be empty too.
    ASSERT_FALSE(one_flag.empty() || whole2.empty() || number2.empty() || date.empty());
    // Written while the window is open, so Append() must read the defaults afresh. The first entry
    // has blanks around name and value and a lower-case name. The last two, an unknown field and a
    // line without an equals sign, must not stop the rest.
    testsupport::write_text_file(data() + "/i_plumn.ini",
                                 "[defaults]\r\n desc2 = Fresh produce \r\n" + yes_flag + "=Yes\r\n" +
                                     y_flag + "=Y\r\n" + one_flag + "=1\r\n" + whole + "=12.5\r\n" + whole2 +
                                     "=7\r\n" + number + "=1,5\r\n" + number2 + "=2.25\r\n" + date +
                                     "=03/01/2026\r\nNO_SUCH_FIELD=5\r\nno equals sign\r\n");
    // Appending is what applies the defaults; the test does not call ApplyNewItemDefaults()
    // itself.
    t.Append();
    EXPECT_EQ(t.FieldByName("DESC2").AsString(), "Fresh produce");
    EXPECT_TRUE(t.FieldByName(yes_flag).AsBoolean());
    // "Y" does not set a flag but "1" does, so this rule differs from IsYesOrTrue(), where "1"
    // fails as well.
    EXPECT_FALSE(t.FieldByName(y_flag).AsBoolean());
    EXPECT_TRUE(t.FieldByName(one_flag).AsBoolean());
    // A value that is not a whole number is dropped, not rounded: 12.5 gives 0, neither 12 nor 13.
    EXPECT_EQ(t.FieldByName(whole).AsInteger(), 0);
    EXPECT_EQ(t.FieldByName(whole2).AsInteger(), 7);
    // The decimal sign is a point. "1,5" is no number and gives 0, not 1 or 1.5, while 2.25 is
    // taken as it stands.
    EXPECT_DOUBLE_EQ(t.FieldByName(number).AsFloat(), 0);
    EXPECT_DOUBLE_EQ(t.FieldByName(number2).AsFloat(), 2.25);
    // Dates take no default.
    EXPECT_TRUE(t.FieldByName(date).IsNull());
    // Drops the new record, so the table is left without a half-filled item.
    t.Cancel();
}

TEST_F(PluFormTest, DefaultsOnlyWhileEditingOrInserting) {
    bo::TFrmPLUman& w = open();
    testsupport::write_text_file(data() + "/i_plumn.ini", "[defaults]\r\nDESC2=changed\r\n");
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    const std::string before = w.Table1->FieldByName("DESC2").AsString();
    // In browse state the call must return without touching the record, since a field can be set
    // only while the record is being edited or inserted.
    w.ApplyNewItemDefaults(*w.Table1);
    EXPECT_EQ(w.Table1->FieldByName("DESC2").AsString(), before);
    w.Table1->Edit();
    // The state decides, not whether the item is new: an existing item in edit takes the default
    // as well.
    w.ApplyNewItemDefaults(*w.Table1);
    EXPECT_EQ(w.Table1->FieldByName("DESC2").AsString(), "changed");
    w.Table1->Cancel();
}

// --- Product-selection filters ---

class PluFilterTest : public PluFormTest {
protected:
    // The base SetUp() must run first, as the items are added to the table it prepares. The texts
    // are picked for letter case: "Apple" and "apple" differ in one letter, and the second
    // descriptions fall on both sides of the bounds used below.
    void SetUp() override {
        PluFormTest::SetUp();
        // Base items: "" / 1001 / 1002 with "Item <code>" descriptions.
        add_item("2001", "Apple", "M");
        add_item("2002", "Melon", "Ma");
        add_item("2003", "apple", "a");
        add_item("2004", "Pear", "B");
    }
    void add_item(const std::string& code, const std::string& desc, const std::string& desc2) {
        add("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
            t.FieldByName("DESC2").SetAsString(desc2);
        });
    }
    // Replaces the whole option file. A definition is "key=caption,FIELD" and a value is
    // "enabled,part 1,part 2". Filter1 belongs to the first definition by its position; the key in
    // front of the definition plays no part in the match.
    void filters(const std::string& defs, const std::string& values) {
        testsupport::write_text_file(data() + "/i_plumn.ini",
                                     "[filters]\r\n" + defs + "[FilterValues]\r\n" + values);
    }
    // The codes the item table shows.
    std::vector<std::string> shown(bo::TFrmPLUman& w) {
        std::vector<std::string> codes;
        w.Table1->First();
        while (!w.Table1->Eof()) {
            codes.push_back(w.Table1->FieldByName("CODE").AsString());
            w.Table1->Next();
        }
        return codes;
    }
    // The filter dialog, closed with OK after `inside`.
    void dialog_ok(std::function<void(bo::TFormProductFilters&)> inside = {}) {
        ui.expect_dialog([inside](QDialog& shown) {
            auto& d = static_cast<bo::TFormProductFilters&>(shown);
            if (inside) inside(d);
            d.bbtnOk->click();
            return d.GetModalResult();
        });
    }
};

struct FilterCase {
    const char* name;
    const char* defs;   // [filters] lines
    const char* values; // [FilterValues] lines
    // The codes expected to remain, in table order; an empty list means that the filter hides
    // everything.
    std::vector<std::string> shown;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class PluFilterCases : public PluFilterTest, public ::testing::WithParamInterface<FilterCase> {};

// Every item of the fixture. The first code is empty because one of the base items has none.
const std::vector<std::string> kAll{"", "1001", "1002", "2001", "2002", "2003", "2004"};

// The values pass through the dialog: its rows are filled from the file, OK writes them back and
// the filter then goes on. A value damaged on that way would also fail here.
TEST_P(PluFilterCases, RecordFilterAfterTheDialog) {
    const FilterCase& c = GetParam();
    filters(c.defs, c.values);
    bo::TFrmPLUman& w = open();
    dialog_ok();
    w.ShowProductFilters();
    EXPECT_EQ(shown(w), c.shown) << ui.transcript();
}

// Bounds compare by byte, so capitals come before small letters. With A to M, "B" and "M" pass,
// but "Ma" is longer than "M" and "a" lies behind all capitals. In the last case "Apple" and
// "apple" both hold "pple", but the second text "a" is above Z, which leaves 2001. An enabled
// filter with empty text passes nothing, while a disabled one passes everything. A skipped
// definition keeps its number, so Pear still belongs to Filter2.
INSTANTIATE_TEST_SUITE_P(
    Filters, PluFilterCases,
    ::testing::Values(
        FilterCase{"DescEmptyTextHidesAll", "a=Description,DESC\r\n", "Filter1=true,\r\n", {}},
        FilterCase{
            "DescBySubstringWithCase", "a=Description,DESC\r\n", "Filter1=true,pple\r\n", {"2001", "2003"}},
        FilterCase{"DescUpperCaseOnly", "a=Description,desc\r\n", "Filter1=TRUE,Apple\r\n", {"2001"}},
        FilterCase{"TextBoundsByByteOrder", "a=Second,DESC2\r\n", "Filter1=true,A,M\r\n", {"2001", "2004"}},
        FilterCase{"TextLowerBoundOnly", "a=Second,DESC2\r\n", "Filter1=true,Ma\r\n", {"2002", "2003"}},
        FilterCase{"DisabledFilterSwitchesTheFilterOff", "a=Description,DESC\r\n", "Filter1=false,\r\n",
                   kAll},
        FilterCase{"MissingFieldIsSkipped",
                   "a=Nothing,NO_SUCH\r\nb=Description,DESC\r\n",
                   "Filter1=true,x\r\nFilter2=true,Pear\r\n",
                   {"2004"}},
        FilterCase{"SecondFilterMustPassToo",
                   "a=Description,DESC\r\nb=Second,DESC2\r\n",
                   "Filter1=true,pple\r\nFilter2=true,,Z\r\n",
                   {"2001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluFilterTest, LogicalNumberAndDateFilters) {
    // This first window is opened just to learn the field names from its table.
    bo::TFrmPLUman& w0 = open();
    const std::string flag = field_of(*w0.Table1, pd::FieldType::Boolean);
    const std::string whole = field_of(*w0.Table1, pd::FieldType::Integer);
    const std::string number = field_of(*w0.Table1, pd::FieldType::Float);
    const std::string date = field_of(*w0.Table1, pd::FieldType::Date);
    // Closes the window before the records are added. The reference w0 must not be used after this
    // line; only the copied names are.
    window.reset();
    add("PLU", [&](pd::Table& t) {
        // The two items lie on either side of the limits tested below: 5 and 9, 2.5 and 7.5, and
        // the years 2001 and 1999. The other items leave these fields unset, so they show how
        // empty values are treated.
        t.FieldByName("CODE").SetAsString("3001");
        t.FieldByName(flag).SetAsBoolean(true);
        t.FieldByName(whole).SetAsInteger(5);
        t.FieldByName(number).SetAsFloat(2.5);
        t.FieldByName(date).SetAsDate(platform::encode_date(2001, 6, 1));
    });
    add("PLU", [&](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("3002");
        t.FieldByName(flag).SetAsBoolean(false);
        t.FieldByName(whole).SetAsInteger(9);
        t.FieldByName(number).SetAsFloat(7.5);
        t.FieldByName(date).SetAsDate(platform::encode_date(1999, 6, 1));
    });
    struct Case {
        std::string value;
        std::string def;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> not_3001{"", "1001", "1002", "2001", "2002", "2003", "2004", "3002"};
    // With "true,1,5,9" the parts are 1, 5 and 9, so the range is 1 to 5: 2.5 passes and 7.5 does
    // not. Read as 1.5 to 9, it would pass both. With "true,x,4" the range is 0 to 4, so the unset
    // numbers pass as 0 while 5 and 9 fail.
    const std::vector<Case> cases{
        {"true,true", flag, {"3001"}},
        {"true,FALSE", flag, not_3001}, // false or empty
        {"true,", flag, {}},            // no wanted value: nothing passes
        {"true,5,8", whole, {"3001"}},
        {"true,x,4", whole, {"", "1001", "1002", "2001", "2002", "2003", "2004"}}, // x counts as 0
        {"true,2.5,7", number, {"3001"}},
        {"true,1,5,9", number, {"3001"}}, // a bound with a comma is read to the comma
        {"true,x,", date, {"3001"}},      // x counts as 01/01/2000
        {"true,,x", date, not_3001},      // and empty dates are day 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def + " " + c.value);
        filters("a=Filter," + c.def + "\r\n", "Filter1=" + c.value + "\r\n");
        // The stored values as they stand (the dialog would write its boxes back).
        bo::TFrmPLUman& w = open();
        // Does by hand what the dialog would otherwise start: load the lists, attach the record
        // handler and, last, switch the filter on when both are in place.
        w.LoadProductFilters();
        w.Table1->OnFilterRecord = [&w](pd::DataSet& set, bool& accept) {
            w.Table1FilterRecord(set, accept);
        };
        w.Table1->SetFiltered(true);
        EXPECT_EQ(shown(w), c.shown);
    }
}

TEST_F(PluFilterTest, DialogRowsFromTheFileClearAndOkWritesTheValues) {
    bo::TFrmPLUman& w0 = open();
    const std::string flag = field_of(*w0.Table1, pd::FieldType::Boolean);
    window.reset();
    // One row of each kind: logical, plain text, ranged text and a field the table does not have.
    // The last one carries two texts to show that they survive.
    filters("first=Active," + flag +
                "\r\nsecond=Description,DESC\r\nthird=Second,DESC2\r\nfourth=Gone,NO_SUCH\r\n",
            "Filter1=false,true\r\nFilter2=true,App\r\nFilter3=TRUE,A\r\nFilter4=true,keep,me\r\n");
    bo::TFrmPLUman& w = open();
    ui.expect_dialog([](QDialog& shown) {
        auto& d = static_cast<bo::TFormProductFilters&>(shown);
        EXPECT_EQ(d.size(),
                  QSize(bo::TFormProductFilters::kClientWidth, bo::TFormProductFilters::kClientHeight));
        // The definition with the unknown field still gets its row, so row numbers and filter
        // numbers stay in step.
        EXPECT_EQ(d.RowCount(), 4);
        for (int i = 0; i < d.RowCount(); ++i)
            EXPECT_EQ(d.Row(i)->geometry(), QRect(10, 25 + 35 * i, 500, 35));
        // Logical: two boxes, no edit.
        EXPECT_FALSE(d.RowCheckBox(0, 0)->isChecked());
        EXPECT_TRUE(d.RowCheckBox(0, 1)->isChecked());
        EXPECT_EQ(d.RowCheckBox(0, 1)->geometry().topLeft(), QPoint(150, 10));
        // The accessor gives null where a row has no such edit, so the kind of a row can be told
        // from its edits.
        EXPECT_EQ(d.RowEdit(0, 0), nullptr);
        // DESC: one edit.
        EXPECT_TRUE(d.RowCheckBox(1, 0)->isChecked());
        EXPECT_EQ(d.RowEdit(1, 0)->text(), "App");
        EXPECT_EQ(d.RowEdit(1, 1), nullptr);
        EXPECT_EQ(d.Row(1)->findChildren<QLabel*>().back()->text(), "Description");
        // Ranged: two edits, the second at 320 and empty (no part 2).
        EXPECT_TRUE(d.RowCheckBox(2, 0)->isChecked());
        EXPECT_EQ(d.RowEdit(2, 0)->text(), "A");
        EXPECT_EQ(d.RowEdit(2, 1)->geometry(), QRect(320, 5, 150, 20));
        EXPECT_EQ(d.RowEdit(2, 1)->text(), "");
        // A field the table lacks: shown disabled.
        EXPECT_FALSE(d.Row(3)->isEnabled());
        // Clearing resets both the boxes and the texts. Rows 0 and 2 are then filled again, while
        // row 1 stays cleared to show what an empty row writes.
        d.bbtnClearClick();
        EXPECT_FALSE(d.RowCheckBox(0, 1)->isChecked());
        EXPECT_FALSE(d.RowCheckBox(1, 0)->isChecked());
        EXPECT_EQ(d.RowEdit(1, 0)->text(), "");
        d.RowCheckBox(0, 0)->setChecked(true);
        d.RowCheckBox(0, 1)->setChecked(true);
        d.RowCheckBox(2, 0)->setChecked(true);
        d.RowEdit(2, 0)->setText("A");
        d.RowEdit(2, 1)->setText("M");
        d.bbtnOk->click();
        return d.GetModalResult();
    });
    w.ShowProductFilters();
    const platform::IniFile ini(data() + "/i_plumn.ini");
    EXPECT_EQ(ini.ReadString("FilterValues", "Filter1", ""), "true,true");
    // A cleared text row is still written, with its comma and an empty text, so the stored entry
    // replaces the old "true,App".
    EXPECT_EQ(ini.ReadString("FilterValues", "Filter2", ""), "false,");
    // The flag is written in lower case whatever the file had before, and a ranged row writes both
    // of its texts.
    EXPECT_EQ(ini.ReadString("FilterValues", "Filter3", ""), "true,A,M");
    // The disabled row comes through Clear and OK unchanged, so the settings for a field missing
    // from this table are not lost.
    EXPECT_EQ(ini.ReadString("FilterValues", "Filter4", ""), "true,keep,me");
    EXPECT_TRUE(w.AnyFilterEnabled());
    EXPECT_TRUE(w.Table1->Filtered());
}

TEST_F(PluFilterTest, CancelChangesNothingAndNoFileLoadsNothing) {
    bo::TFrmPLUman& w = open();
    // "Prod.Selection" stays hidden; its handler opens the dialog.
    EXPECT_TRUE(w.bbtnProductFilter->isHidden());
    EXPECT_EQ(w.bbtnProductFilter->parentWidget(), w.TabSheet11);
    // Without i_plumn.ini: no rows, nothing written.
    dialog_ok([](bo::TFormProductFilters& d) { EXPECT_EQ(d.RowCount(), 0); });
    // The handler is called directly because the button is hidden. The dialog closes with OK here,
    // and still no file may appear, as there are no rows to write.
    w.bbtnProductFilterClick();
    EXPECT_FALSE(platform::fs::file_exists(data() + "/i_plumn.ini"));
    EXPECT_FALSE(w.Table1->Filtered());
    filters("a=Description,DESC\r\n", "Filter1=true,Pear\r\n");
    // The whole text is compared, so even a rewrite with equal values but another layout would be
    // noticed.
    const std::string before = testsupport::read_whole_file(data() + "/i_plumn.ini");
    ui.expect_dialog([](QDialog& shown) {
        auto& d = static_cast<bo::TFormProductFilters&>(shown);
        // Changes the text before Cancel; without a change an unwanted write could go unseen.
        d.RowEdit(0, 0)->setText("Apple");
        d.bbtnCancel->click();
        return d.GetModalResult();
    });
    w.ShowProductFilters();
    EXPECT_EQ(testsupport::read_whole_file(data() + "/i_plumn.ini"), before);
    EXPECT_FALSE(w.Table1->Filtered());
    // The lists were loaded on opening the dialog.
    EXPECT_EQ(w.FilterDefinitions(), std::vector<std::string>{"Description,DESC"});
}

TEST_F(PluFilterTest, ComplexSearchThenTheFiltersAndOkWithoutFiltersShowsAll) {
    // "Plum" has no "e" in either text, so it drops out of the second search below, and "xABCx" is
    // what the first one finds.
    add_item("2005", "Plum", "xABCx");
    filters("a=Description,DESC\r\n", "Filter1=true,P\r\n");
    bo::TFrmPLUman& w = open();
    // The complex search alone until the dialog has been opened.
    w.Edit3->SetText("abc");
    // Setting the text filters at once. "abc" finds "xABCx", so the search ignores letter case and
    // also looks inside DESC2.
    EXPECT_EQ(shown(w), std::vector<std::string>{"2005"});
    w.Edit3->SetText("e");
    EXPECT_EQ(shown(w), (std::vector<std::string>{"", "1001", "1002", "2001", "2002", "2003", "2004"}));
    // Then both: "e" and a DESC holding "P".
    dialog_ok();
    w.ShowProductFilters();
    // The product filter does respect case: "P" is in "Pear" and "Plum" but not in "Apple" or
    // "Melon". "Plum" fails the search for "e", so one item passes both.
    EXPECT_EQ(shown(w), (std::vector<std::string>{"2004"}));
    // OK with no filter enabled switches the item filter off, complex search included.
    dialog_ok([](bo::TFormProductFilters& d) { d.RowCheckBox(0, 0)->setChecked(false); });
    w.ShowProductFilters();
    // The search text stays in its edit although it no longer filters, so all eight items show:
    // the seven of kAll and 2005.
    EXPECT_FALSE(w.Table1->Filtered());
    EXPECT_EQ(w.Edit3->Text(), "e");
    EXPECT_EQ(shown(w).size(), 8u);
}

TEST(PluFilterRange, FilterHasRangeWithoutAField) {
    // A null field is allowed and counts as ranged, so a filter whose field is not in the table
    // can still be asked about.
    EXPECT_TRUE(bo::TFrmPLUman::FilterHasRange(nullptr));
}

} // namespace
