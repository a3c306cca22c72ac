// Tests of the item label dialog's token values over one item row of the suite's tables:
// taxes from the store record, money and date texts, the description and code fall-backs,
// and the look-ups in the group tables.
#include "backoffice/labels/label_item_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/data/field.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

class LabelValuesFixture : public bo_test::TablesTest {
protected:
    // The order matters: make_tables has to come before add_row, which opens an existing table,
    // and the store record is posted here so that the tax rates are on file when a test builds its
    // PluLabelValues.
    void SetUp() override {
        bo_test::TablesTest::SetUp();
        testsupport::make_dirs(dir.file("run"));
        setup.current_directory = dir.file("run");
        setup.SysCompanyName = "Corner Store";
        make_tables(
            {"PLU", "DEPT", "STYLE", "VENDOR", "CATEGORY", "FAMILY", "SUBDEPT", "SIZE", "COLOUR", "WIDTH"});
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writetax_rate(0, 0, 5); // tax code 1: 5 % and 8 %; tax code 2: none
        store.writetax_rate(1, 0, 8);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no tax case runs
        // against rates that were not written.
        ASSERT_TRUE(store.Post());
        add_row("DEPT", {{"CODE", "4"}, {"NAME", "Hardware"}, {"TAXCODE", "1"}});
        add_row("DEPT", {{"CODE", "5"}, {"NAME", "Food"}, {"TAXCODE", "2"}});
        add_row("VENDOR", {{"CODE", "ACME"}, {"NAME", "Acme Supply"}});
        add_row("STYLE", {{"CODE", "ST1"}, {"DESC", "Tee shirt"}});
        add_row("SIZE", {{"CODE", "L"}, {"DESC", "Large"}});
        add_row("COLOUR", {{"CODE", "RED"}, {"DESC", "Red"}});
    }

    void add_row(const std::string& table,
                 std::initializer_list<std::pair<const char*, std::string>> values) {
        auto t = open(table, "");
        t->Append();
        for (const auto& [name, value] : values)
            t->FieldByName(name).SetAsString(value);
        t->Post();
    }

    platform::ui::ScriptedUi ui;
};

// One token check: fill sets fields of a freshly appended row whose CODE is already A1, and
// identifier is the token number passed to Text.
struct ValueCase {
    const char* name;
    std::function<void(platform::data::DataSet& item)> fill;
    int identifier;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name << " (" << c.identifier << ")";
}

void set(platform::data::DataSet& item, const char* field, const std::string& value) {
    item.FieldByName(field).SetAsString(value);
}

// Several cases work as pairs that isolate one condition. Tax code 0 defers to the department: 4
// has tax code 1 with rates of 5 and 8 percent and gives TX, while 5 has tax code 2 without rates
// and gives nothing. Size XL stands unless the style is found in STYLE; with ST1 the code L is
// looked up and gives Large, with NOPE it stays XL. Cents keep two digits, so 12.3 gives 30 and 3
// gives 00. The comma operator joins the set calls of a case into one statement.
const ValueCase kCases[] = {
    {"TaxableByDepartmentTaxCode", [](auto& i) { set(i, "TAX_CODE", "0"), set(i, "DEPT", "4"); }, 225, "TX"},
    {"NotTaxableWhenTheRatesAreZero", [](auto& i) { set(i, "TAX_CODE", "0"), set(i, "DEPT", "5"); }, 225, ""},
    {"TaxCodeOutsideTheRangeCountsAsOne", [](auto& i) { set(i, "TAX_CODE", "11"); }, 225, "TX"},
    {"CentsOfAPriceWithOneDecimal", [](auto& i) { set(i, "PRICE", "12.3"); }, 227, "30"},
    {"CentsOfAWholePrice", [](auto& i) { set(i, "PRICE", "3"); }, 227, "00"},
    {"DollarsAreTruncated", [](auto& i) { set(i, "PRICE", "12.99"); }, 226, "12"},
    {"SplitPriceOfATypeTwoItem",
     [](auto& i) { set(i, "TYPE", "2"), set(i, "BASE_QTY", "3"), set(i, "BASE_PRICE", "1"); }, 224,
     "3/$1.00"},
    {"NoSplitPriceForOtherTypes", [](auto& i) { set(i, "TYPE", "1"), set(i, "BASE_QTY", "3"); }, 224, ""},
    {"DescriptionFallsBackToSixteenCharacters", [](auto& i) { set(i, "DESC", "ABCDEFGHIJKLMNOPQRST"); }, 17,
     "ABCDEFGHIJKLMNOP"},
    {"LongDescriptionWhenSet", [](auto& i) { set(i, "PLU_DESC", "Long one"), set(i, "DESC", "Short"); }, 17,
     "Long one"},
    {"SizeWithoutStyle", [](auto& i) { set(i, "SIZE", "XL"), set(i, "COMPCODE00", "L"); }, 47, "XL"},
    {"SizeOfAStyledItemFromTheList",
     [](auto& i) { set(i, "SIZE", "XL"), set(i, "STYLE_", "ST1"), set(i, "COMPCODE00", "L"); }, 47, "Large"},
    {"SizeOfAnUnknownStyle",
     [](auto& i) { set(i, "SIZE", "XL"), set(i, "STYLE_", "NOPE"), set(i, "COMPCODE00", "L"); }, 47, "XL"},
    {"XValueWithoutStyleIsEmpty", [](auto& i) { set(i, "COMPCODE00", "L"); }, 19, ""},
    {"ColourFromTheList", [](auto& i) { set(i, "STYLE_", "ST1"), set(i, "COMPCODE01", "RED"); }, 48, "Red"},
    {"UnknownVendorGivesItsCode", [](auto& i) { set(i, "VENDOR", "V9"); }, 24, "V9"},
    {"KnownVendorGivesItsName", [](auto& i) { set(i, "VENDOR", "ACME"); }, 24, "Acme Supply"},
    {"StyleDescription", [](auto& i) { set(i, "STYLE_", "ST1"); }, 22, "Tee shirt"},
    {"DepartmentName", [](auto& i) { set(i, "DEPT", "4"); }, 18, "Hardware"},
    {"UnknownDepartmentNameIsEmpty", [](auto& i) { set(i, "DEPT", "9"); }, 18, ""},
    {"DepartmentAsInteger", [](auto& i) { set(i, "DEPT", "4"); }, 15, "4"},
    {"ItemNumberFallsBackToTheCode", [](auto&) {}, 13, "A1"},
    {"VendorCodeFallsBackToTheFirst", [](auto& i) { set(i, "VENDCODE1", "VC-1"); }, 45, "VC-1"},
    {"CompanyName", [](auto&) {}, 44, "Corner Store"},
    {"TodayOnTheClock", [](auto&) {}, 86, "Jan 5/2026"},
    {"AlternateUnitPriceFromTheCallersTable", [](auto& i) { set(i, "PRICE_AUOM", "2.5"); }, 84, "2.50 / "},
    {"OtherTokensAreEmpty", [](auto& i) { set(i, "DESC", "X"); }, 41, ""},
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from the fixture. The TEST_F tests below can then use the same
// fixture without a parameter.
class LabelValueTest : public LabelValuesFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LabelValueTest, GivesTheTokenText) {
    const ValueCase& c = GetParam();
    clock.set(platform::encode_date(2026, 1, 5));
    auto item = open("PLU", "CODE");
    item->Append();
    set(*item, "CODE", "A1");
    // Has to run between Append and Post, while the new row is open for editing; a case may also
    // overwrite nothing and rely on the code alone.
    c.fill(*item);
    item->Post();
    PluLabelValues values(setup, clock, ui);
    // The same row serves as the record and as the caller's table; the alternate unit price case
    // depends on the second role.
    values.set_record(item.get());
    values.set_caller_table(item.get());
    EXPECT_EQ(values.Text("", c.identifier), c.expected) << ui.transcript();
    // A code that is not found, such as vendor V9 or department 9, falls back silently; a message
    // is expected when the table itself is missing, as the last test shows.
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

INSTANTIATE_TEST_SUITE_P(Tokens, LabelValueTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelValuesFixture, NumbersAreTheStorePriceAndTaxRateAndZeroOtherwise) {
    auto item = open("PLU", "CODE");
    item->Append();
    set(*item, "CODE", "A1");
    set(*item, "PRICE", "4.25");
    set(*item, "TAX_CODE", "1");
    item->Post();
    PluLabelValues values(setup, clock, ui);
    values.set_record(item.get());
    EXPECT_DOUBLE_EQ(values.Number("STORE", 11), 1);
    EXPECT_DOUBLE_EQ(values.Number("PRICE", 12), 4.25);
    // The two rates of tax code 1 add up as a fraction: 5 % + 8 % = 0.13. The tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(values.Number("PLUSTAX", 87), 0.13, 1e-6);
    EXPECT_DOUBLE_EQ(values.Number("OH_QTY", 85), 0);
}

TEST_F(LabelValuesFixture, AMissingGroupTableIsReportedAndGivesTheCode) {
    // SetUp has already created the table with its ACME row, so the data, definition and index
    // files are all removed before the look-up.
    std::remove(dir.file("VENDOR.DBF").c_str());
    std::remove(dir.file("VENDOR.DEF").c_str());
    std::remove(dir.file("VENDOR.CDX").c_str());
    auto item = open("PLU", "CODE");
    item->Append();
    set(*item, "CODE", "A1");
    set(*item, "VENDOR", "ACME");
    item->Post();
    PluLabelValues values(setup, clock, ui);
    values.set_record(item.get());
    // With the table present this code gives Acme Supply, as in KnownVendorGivesItsName, so
    // getting ACME back proves the fall-back.
    EXPECT_EQ(values.Text("VENDDESC", 24), "ACME");
    bool reported = false;
    // The text is matched as a prefix at position 0, because what follows it is left open; other
    // recorded calls are allowed too.
    for (const auto& call : ui.calls())
        reported = reported || call.text.find("Except Table_Active(): ") == 0;
    EXPECT_TRUE(reported) << ui.transcript();
}

} // namespace
} // namespace bo
