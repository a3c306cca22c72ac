// Tests of the report filter rows over real controls of an unshown form, the breakout
// levels, the transaction-type list with the system INI's captions, and the master field
// list builder over real tables.
#include "backoffice/reporting/analysis_common.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/data/table.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace bo {
namespace {

// An options page with one filter row: a row panel holding the check box and the two edits,
// and a stop panel (the next row) below it, all on a form that is never shown.
struct FilterPage {
    FilterPage() {
        page.resize(400, 400);
        box = new QWidget(&page);
        box->setObjectName("FilterBox");
        box->setGeometry(0, 0, 400, 300);
        row = new QWidget(box);
        row->setGeometry(0, 20, 400, 30);
        row->setVisible(false);
        check = new QCheckBox(row);
        check->setObjectName("CheckBox1Filter1");
        low = new platform::ui::MaskEdit(row);
        low->setObjectName("MaskEdit1Filter1");
        high = new platform::ui::MaskEdit(row);
        high->setObjectName("MaskEdit2Filter1");
        stop = new QWidget(box);
        stop->setObjectName("PanelFilter2");
        stop->setGeometry(0, 150, 400, 30);
        QObject::connect(check, &QCheckBox::clicked, [this](bool) { ++clicks; });
    }

    platform::ui::Form page{nullptr, "ReportOptions"};
    QWidget* box;
    QWidget* row;
    QCheckBox* check;
    platform::ui::MaskEdit* low;
    platform::ui::MaskEdit* high;
    QWidget* stop;
    int clicks = 0;
};

TEST(FilterGroupTest, CreationBindsTheRowEmptyAndUncheckedAndShowsItsPanel) {
    FilterPage p;
    p.check->setChecked(true);
    TFilterGroupInfo group(p.check, p.low, p.high, p.stop);
    EXPECT_FALSE(p.row->isHidden());
    EXPECT_FALSE(p.check->isChecked());
    EXPECT_EQ(p.clicks, 1); // unchecking ran the form's handler
    EXPECT_EQ(group.Name, "");
    EXPECT_EQ(group.MasterIndex, -1);
    EXPECT_EQ(group.myDataType, 0);

    group.writeName("Store");
    EXPECT_EQ(p.check->text(), "Store");
    group.writeLoText("1");
    group.writeHiText("9");
    EXPECT_EQ(group.readLoText(), "1");
    EXPECT_EQ(group.readHiText(), "9");

    TFilterGroupInfo bare(nullptr, nullptr, nullptr, nullptr);
    bare.writeName("ignored");
    bare.writeLoText("x");
    EXPECT_EQ(bare.Name, "");
    EXPECT_EQ(bare.readLoText(), "");
    EXPECT_EQ(bare.readHiText(), "");
}

struct CheckCase {
    const char* name;
    bool has_box;
    bool hidden;
    bool disabled;
    bool checked_before;
    bool write; // the state writeChecked is given
    bool read_expected;
    bool checked_after;
    int clicks_expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FilterCheckTest, ReadAndWriteFollowTheBoxsOwnFlags) {
    const CheckCase& c = GetParam();
    FilterPage p;
    TFilterGroupInfo group(c.has_box ? p.check : nullptr, p.low, p.high, p.stop);
    p.check->setChecked(c.checked_before);
    p.check->setHidden(c.hidden);
    p.check->setEnabled(!c.disabled);
    p.clicks = 0;
    group.writeChecked(c.write);
    EXPECT_EQ(p.check->isChecked(), c.checked_after);
    EXPECT_EQ(p.clicks, c.clicks_expected);
    EXPECT_EQ(group.readChecked(), c.read_expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCheckTest,
    ::testing::Values(
        // name, box, hidden, disabled, before, write, read, after, clicks
        CheckCase{"HiddenBoxCountsAsCheckedAndIsNotWritten", true, true, false, false, true, true, false, 0},
        CheckCase{"NoBoxIsNotChecked", false, false, false, false, true, false, false, 0},
        CheckCase{"DisabledBoxIsLeftAlone", true, false, true, true, false, true, true, 0},
        CheckCase{"VisibleBoxIsChecked", true, false, false, false, true, true, true, 1},
        CheckCase{"VisibleBoxIsUnchecked", true, false, false, true, false, false, false, 1},
        CheckCase{"UnchangedStateStillRunsTheHandler", true, false, false, true, true, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilterGroupTest, LastFieldCutsAtTheStopPanelOrRestoresTheTaggedHeight) {
    FilterPage p;
    TFilterGroupInfo with_stop(p.check, p.low, p.high, p.stop);
    with_stop.LastField(p.box);
    EXPECT_EQ(p.box->height(), 152);
    EXPECT_TRUE(p.stop->isHidden());

    p.box->setProperty("Tag", 260);
    TFilterGroupInfo without_stop(p.check, p.low, p.high, nullptr);
    without_stop.LastField(p.box);
    EXPECT_EQ(p.box->height(), 260);
}

TEST(FilterGroupTest, FieldNamesBindToTheMasterEntryOrStayUnbound) {
    FilterPage p;
    TMasterFieldList masters;
    masters.Add("STORE_", std::make_unique<TMasterFieldInfo>("STORE_", "M", 3, "STORE_"));
    masters.Add("JDATE", std::make_unique<TMasterFieldInfo>("JDATE", "S", 9, "JDATE_REAL"));
    TFilterGroupInfo group(p.check, p.low, p.high, p.stop);

    group.WriteFieldName("JDATE", &masters);
    EXPECT_EQ(group.MasterIndex, 1);
    EXPECT_EQ(group.myAlias, "S");
    EXPECT_EQ(group.myDataType, 9);
    EXPECT_EQ(group.myFieldName, "JDATE_REAL");

    group.WriteFieldName("SHIFT_", &masters);
    EXPECT_EQ(group.MasterIndex, -1);
    EXPECT_EQ(group.myAlias, "S"); // unchanged
    EXPECT_EQ(group.myDataType, 9);
    EXPECT_EQ(group.myFieldName, "SHIFT_");

    group.WriteFieldName("STORE_", nullptr);
    EXPECT_EQ(group.MasterIndex, -1);
}

TEST(FilterGroupTest, DateMasksReadBackBlankPlacesAsSpaces) {
    FilterPage p;
    TFilterGroupInfo group(p.check, p.low, p.high, p.stop);
    for (const char* mask : {"!99/99/9999;1;_", "!99/99/0099;1;_"}) {
        SCOPED_TRACE(mask);
        group.writeEditMask(mask);
        EXPECT_EQ(p.low->EditMask(), mask);
        EXPECT_EQ(p.high->EditMask(), mask);
        EXPECT_EQ(group.readLoText().substr(0, 7), "  /  / ");
        group.writeHiText("03/10/2026");
        EXPECT_EQ(group.readHiText(), "03/10/2026");
        group.writeHiText("");
    }
    EXPECT_EQ(group.readLoText(), "  /  /    ");
    group.writeEditMask("");
    group.writeMaxLength(4);
    EXPECT_EQ(p.low->maxLength(), 4);
    EXPECT_EQ(p.high->maxLength(), 4);
}

TEST(FilterGroupTest, TheNumberKeyFilterOnBothEditsDropsAllButDigitsAndControlKeys) {
    FilterPage p;
    TFilterGroupInfo group(p.check, p.low, p.high, p.stop);
    group.WriteKeyPress(NumberFieldKeyPress);
    for (platform::ui::MaskEdit* edit : {p.low, p.high}) {
        platform::ui::type_text(*edit, "1a 2.~3");
        EXPECT_EQ(edit->text(), "123");
        platform::ui::press_key(*edit, platform::ui::vk::Back);
        EXPECT_EQ(edit->text(), "12");
    }
    group.WriteKeyPress(nullptr);
    platform::ui::type_text(*p.low, "x");
    EXPECT_EQ(p.low->text(), "12x");

    const struct {
        char typed;
        char passed;
    } keys[] = {{'0', '0'}, {'9', '9'}, {' ', 0}, {'~', 0}, {'A', 0}, {'-', 0}, {'\b', '\b'}, {'\r', '\r'}};
    for (const auto& k : keys) {
        char key = k.typed;
        NumberFieldKeyPress(key);
        EXPECT_EQ(key, k.passed) << int(k.typed);
    }
}

// --- breakout levels ---

struct DetailCase {
    const char* name;
    const char* line;
    const char* caption;
    const char* field;
    int index;
    bool is_code;
    bool has_desc;
};

void PrintTo(const DetailCase& c, std::ostream* os) {
    *os << c.name;
}

class DetailReadTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DetailReadTest, ReadsCaptionFieldAndMarks) {
    const DetailCase& c = GetParam();
    TMasterFieldList masters;
    masters.Add("CODE", std::make_unique<TMasterFieldInfo>("CODE", "M", 1, "CODE"));
    masters.Add("DEPT", std::make_unique<TMasterFieldInfo>("DEPT", "M", 3, "DEPT"));
    auto clerk = std::make_unique<TMasterFieldInfo>("CLERK_", "M", 3, "CLERK_");
    clerk->LookUpListField = "NAME";
    masters.Add("CLERK_", std::move(clerk));

    TCombobox3DetailBase level;
    EXPECT_EQ(level.MasterIndex, -1);
    EXPECT_FALSE(level.LastBand || level.DetailBand || level.Visible || level.myIsCode || level.myHasDesc);
    level.read(c.line, &masters);
    EXPECT_EQ(level.Caption, c.caption);
    EXPECT_EQ(level.FieldName, c.field);
    EXPECT_EQ(level.MasterIndex, c.index);
    EXPECT_EQ(level.myIsCode, c.is_code);
    EXPECT_EQ(level.myHasDesc, c.has_desc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetailReadTest,
    ::testing::Values(DetailCase{"ItemCode", "Item Code,CODE", "Item Code", "CODE", 0, true, false},
                      DetailCase{"Department", "Dept,DEPT", "Dept", "DEPT", 1, false, false},
                      DetailCase{"SecondCodeInLowerCase", "Code 2,code_1", "Code 2", "code_1", -1, true,
                                 false},
                      DetailCase{"CommaInCaptionOfSeparatedLine",
                                 "Sales, net\xC2\xBA"
                                 "DEPT",
                                 "Sales, net", "DEPT", 1, false, false},
                      DetailCase{"FieldWithLookUp", "Clerk,CLERK_", "Clerk", "CLERK_", 2, false, true},
                      DetailCase{"UnknownField", "Shift,SHIFT_", "Shift", "SHIFT_", -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportOrderTest, SixLevelsStartAtZeroAndDerivedLevelsCanBeMade) {
    TCombobox3Info order;
    EXPECT_EQ(order.FieldCount, 0);
    for (int n = 1; n <= TCombobox3Info::DetailCount; ++n) {
        const TCombobox3DetailInfo& d = order.DetailInfo(n);
        EXPECT_EQ(d.SubTTL + d.Total + d.RA_TTL + d.PO_TTL, 0);
        for (double t : d.TenderTTLs)
            EXPECT_EQ(t, 0);
        for (double t : d.TaxTTLs)
            EXPECT_EQ(t, 0);
        EXPECT_EQ(d.TransCnt, 0);
        EXPECT_EQ(d.MasterIndex, -1);
    }
    EXPECT_NE(&order.DetailInfo(1), &order.DetailInfo(6));
    EXPECT_THROW(order.DetailInfo(7), std::out_of_range);

    struct Flagged : TCombobox3DetailInfo {
        bool PrintDetail = true;
    };
    TCombobox3Info flagged([] { return std::make_unique<Flagged>(); });
    EXPECT_TRUE(dynamic_cast<Flagged&>(flagged.DetailInfo(6)).PrintDetail);
}

// --- transaction types ---

class TransTypeTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.CompFile = "SYSTEM.INI";
    }
    void write_ini(const std::string& text) { testsupport::write_text_file(dir.file("SYSTEM.INI"), text); }

    shared::SetupContext setup;
    TTransTypeList list;
};

TEST_F(TransTypeTest, DefaultsAreTheThirtySixRegisterTypes) {
    list.Add("old", std::make_unique<TTransTypeInfo>("OLD", 1, true, true));
    TransTypeInfoSetDefaults(&list, setup);
    ASSERT_EQ(list.Count(), 36);
    for (int n = 0; n < 36; ++n)
        EXPECT_EQ(list.Strings(n), std::to_string(n));
    const struct {
        int type;
        const char* caption;
        bool sales;
        bool accumulate;
        int add;
    } rows[] = {
        {0, "SALE", true, true, 1},         {1, "Refund", true, true, 1},      {6, "ROA", false, true, 1},
        {7, "PAID OUT 1", false, true, 0},  {9, "FLOUT", false, true, 0},      {18, "S CMP", true, true, 1},
        {20, " RPT ", false, false, 1},     {21, " RPT ", false, false, 1},    {22, " RPT ", false, false, 1},
        {24, "Void", false, false, 1},      {29, "BB-UP", true, true, 1},      {31, "TMOUT", false, false, 1},
        {32, "PAID OUT 2", false, true, 0}, {35, "PAID OUT 5", false, true, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        const TTransTypeInfo& t = *list.Objects(r.type);
        EXPECT_EQ(t.Caption, r.caption);
        EXPECT_EQ(t.Sales, r.sales);
        EXPECT_EQ(t.Accumulate, r.accumulate);
        EXPECT_EQ(t.Add, r.add);
    }
}

TEST_F(TransTypeTest, SystemIniCaptionsReplaceOnlyNonEmptyKnownTypes) {
    const struct {
        const char* name;
        const char* ini;
        const char* caption0;
        const char* caption1;
        const char* caption35;
    } cases[] = {
        {"first field of a comma value", "[POSTYPES]\nCOUNT=2\n0=Sale,1\n1=\n", "Sale", "Refund",
         "PAID OUT 5"},
        {"keys past COUNT unread", "[POSTYPES]\nCOUNT=1\n0=Vente\n1=Remb\n", "Vente", "Refund", "PAID OUT 5"},
        {"a key past the types", "[POSTYPES]\nCOUNT=41\n35=Out 5\n40=Forty\n", "SALE", "Refund", "Out 5"},
        {"no section", "[OTHER]\nCOUNT=2\n0=X\n", "SALE", "Refund", "PAID OUT 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_ini(c.ini);
        TransTypeInfoSetDefaults(&list, setup);
        ASSERT_EQ(list.Count(), 36);
        EXPECT_EQ(list.Objects(0)->Caption, c.caption0);
        EXPECT_EQ(list.Objects(1)->Caption, c.caption1);
        EXPECT_EQ(list.Objects(35)->Caption, c.caption35);
        EXPECT_TRUE(list.Objects(0)->Sales); // flags stay
    }
    TransTypeInfoClear(&list);
    EXPECT_EQ(list.Count(), 0);
    TransTypeInfoSetDefaults(nullptr, setup); // nothing without a list
    TransTypeInfoClear(nullptr);
}

// --- master field list ---

class MasterListTest : public testsupport::DataDirTest {
protected:
    void make_table(const std::string& name, const std::vector<platform::xbase::FieldSpec>& fields) {
        platform::xbase::DbfTable::create(dir.file(name), fields);
    }
};

TEST_F(MasterListTest, FieldsAreKeyedByNameThenNameOneAndAThirdIsSkipped) {
    make_table("SALES.DBF", {{"CLERK_", 'N', 4, 0}, {"TOTAL", 'N', 10, 2}, {"JDATE", 'D', 8, 0}});
    make_table("STORES.DBF", {{"CLERK_", 'N', 4, 0}, {"NAME", 'C', 20, 0}});
    make_table("THIRD.DBF", {{"CLERK_", 'N', 4, 0}});
    platform::data::Table table;
    table.SetDatabaseName(dir.path());
    table.SetTableName("OTHER.DBF");
    table.SetIndexName("CODE");

    TMasterFieldList list;
    BuildMasterFieldList(list, table, "SALES.DBF", "M");
    BuildMasterFieldList(list, table, "STORES.DBF", "S");
    BuildMasterFieldList(list, table, "THIRD.DBF", "T");
    const struct {
        const char* key;
        const char* field;
        const char* alias;
    } expected[] = {{"CLERK_", "CLERK_", "M"},
                    {"TOTAL", "TOTAL", "M"},
                    {"JDATE", "JDATE", "M"},
                    {"CLERK__1", "CLERK_", "S"},
                    {"NAME", "NAME", "S"}};
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(list.Strings(i), expected[i].key);
        EXPECT_EQ(list.Objects(i)->Name, expected[i].key);
        EXPECT_EQ(list.Objects(i)->FieldName, expected[i].field);
        EXPECT_EQ(list.Objects(i)->Alias, expected[i].alias);
    }
    EXPECT_EQ(list.Objects(2)->DataType, 9);
    EXPECT_EQ(list.Objects(4)->DataType, 1);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.TableName(), "OTHER.DBF");
    EXPECT_EQ(table.IndexName(), "CODE");
}

TEST_F(MasterListTest, AnOpenFailureReachesTheCallerAndTheTableIsPutBack) {
    platform::data::Table table;
    table.SetDatabaseName(dir.path());
    table.SetTableName("OTHER.DBF");
    TMasterFieldList list;
    EXPECT_ANY_THROW(BuildMasterFieldList(list, table, "MISSING.DBF", "M"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.TableName(), "OTHER.DBF");
}

} // namespace
} // namespace bo
