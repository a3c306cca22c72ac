// Tests of the label token values of an order line, over real tables: the price text of
// split-priced, weighed and volume-discounted items, the code and description fall-backs,
// the matrix values, the order-status rule, taxes and deposits.
#include "orderdesk/helpers/forms/label_field_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "order_label_fixture.h"
#include "platform/data/dataset.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"

namespace orderdesk {
namespace {

using orderdesk_test::Row;

// One token of one line. expected_text null: a number token with expected_number.
struct TokenCase {
    const char* name;
    // The three rows hold just what differs from the base rows in prepare; a column named here
    // replaces the base value.
    Row item;
    Row line;
    Row order;
    int deposit_dept;
    // The case is decided by this number: the token test passes an empty token name.
    int token;
    const char* expected_text;
    // Compared just when expected_text is null; a text case leaves it at 0.
    double expected_number = 0;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Base of the label value tests: one order PO-1 with one line for item A1, and a LabelFieldValues
// wired to the open tables. A test calls make_items first, since prepare adds its rows to the item
// table, then prepare, and uses values_ after that.
class LabelValuesTest : public orderdesk_test::OrderLabelTest {
protected:
    // The values of the first line of order PO-1 (the tables as the case gives them).
    void prepare(const Row& item, const Row& line, const Row& order, int deposit_dept = 0) {
        write_store(deposit_dept);
        // Base values come first and the case's columns are laid over them, so a case can replace
        // the description or even the code.
        Row item_row{{"CODE", "A1"}, {"DESC", "Blue Widget"}};
        for (const auto& [k, v] : item)
            item_row[k] = v;
        add("PLU.DBF", item_row);
        // The base line has no description and no price, so a value it shows comes from the case
        // or from the item.
        Row line_row{{"PONUM", "PO-1"}, {"CODE", "A1"}};
        for (const auto& [k, v] : line)
            line_row[k] = v;
        add("PDETAILS.DBF", line_row);
        Row order_row{{"PONUM", "PO-1"}, {"STATUS", "1"}};
        for (const auto& [k, v] : order)
            order_row[k] = v;
        add("PORDERS.DBF", order_row);
        // The department carries tax code 1. An item with tax code 0 in department 12 is therefore
        // still reported as "TX", while the same code without a department gives an empty text.
        add("DEPT.DBF", {{"CODE", "12"}, {"NAME", "Grocery"}, {"TAXCODE", "1"}});
        // Group V2 prints this description. Group V9 has no row here and prints its own code.
        add("VOLDISC.DBF", {{"CODE", "V2"}, {"DESC", "Buy 2 save"}});
        // Translates the member's COMPCODE00 "S" into "Small", which replaces the item's own SIZE
        // "XL" when the style is known.
        add("SIZE.DBF", {{"CODE", "S"}, {"DESC", "Small"}});
        // ST1 is the one style on file. A member of ST9 gets an empty text for token 19 and falls
        // back to its own size "XL" for token 47.
        add("STYLE.DBF", {{"CODE", "ST1"}, {"DESC", "Shirt"}});
        // The tables are opened after all rows are written, and then put on their first rows,
        // because the values are read from the current order and line.
        open_all();
        orders->First();
        lines->First();
        values_ = std::make_unique<LabelFieldValues>(setup, clock, ui);
        LabelFieldValues& values = *values_;
        values.LinesDataSet = lines.get();
        values.LineCodeField = lines->FindField("CODE");
        values.OrderFields = order_fields.get();
        values.OrderLineFields = line_fields.get();
        values.ItemFields = item_fields.get();
        values.LoadWeightUnit();
    }

    // Declared before the ScopedUi that refers to it, so that it outlives that object.
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    // Made once the data directory is known.
    std::unique_ptr<LabelFieldValues> values_;
};

class LabelTokenTest : public LabelValuesTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(LabelTokenTest, GivesTheTokenValue) {
    const TokenCase& c = GetParam();
    make_items();
    prepare(c.item, c.line, c.order, c.deposit_dept);
    LabelFieldValues& values = *values_;
    // The pointer decides, not the text: an expected "" is still a text token.
    if (c.expected_text)
        EXPECT_EQ(values.LabelTextValue("", c.token), c.expected_text);
    else
        EXPECT_NEAR(values.LabelNumberValue("", c.token), c.expected_number, 0.00001);
}

const Row kOpen{{"STATUS", "1"}};
// Differs from kOpen in the posted flag alone. On a posted order the line's own PLU number and
// changed price no longer count: the item's N7 and 2.50 are printed instead of L7 and 3.00.
const Row kPosted{{"STATUS", "1"}, {"POSTED_", "T"}};
// The price contains both taxes: 11.20 is 10.00 net plus 0.50 and 0.70, so the net price token
// must work backwards from it.
const Row kTaxIncluded{{"TAX_CODE", "1"}, {"PRICE", "11.20"}};
// The price is net here: 10.00 plus 1.20 tax gives the same 11.20 gross as the included case.
const Row kTaxAdded{{"TAX_CODE", "2"}, {"PRICE", "10.00"}};

// On an open order the line's price counts just when its PRICECHANG flag is set; otherwise the
// item's price is used. Freight comes from the item in either state. A deposit is added to the
// price when the store has a deposit department: 2.50 + 0.10 = 2.60 with department 99, and plain
// 2.50 with department 0. A split price with base quantity 0 gives an empty text.
const TokenCase kTokenCases[] = {
    {"SplitPrice", {{"TYPE", "2"}, {"BASE_QTY", "3"}, {"BASE_PRICE", "1"}}, {}, kOpen, 0, 53, "3 for 1.00"},
    {"SplitPriceWithoutBaseQty",
     {{"TYPE", "2"}, {"BASE_QTY", "0"}, {"BASE_PRICE", "1"}},
     {},
     kOpen,
     0,
     53,
     ""},
    {"WeighedInKilograms", {{"TYPE", "6"}}, {}, kOpen, 0, 53, " / KG"},
    {"WeighedPer100g", {{"TYPE", "6"}, {"PRICE100", "T"}}, {}, kOpen, 0, 53, "/ 100g"},
    {"VolumeDiscountGroup", {{"VD_GROUP", "V2"}}, {}, kOpen, 0, 67, "Buy 2 save"},
    {"UnknownVolumeDiscountGroup", {{"VD_GROUP", "V9"}}, {}, kOpen, 0, 67, "V9"},
    {"PluNumberFallsBackToTheCode", {}, {}, kOpen, 0, 13, "A1"},
    {"PluNumberOfTheLine", {{"PLU_NUM", "N7"}}, {{"PLU_NUM", "L7"}}, kOpen, 0, 13, "L7"},
    {"PluNumberOfThePostedOrderIsTheItems", {{"PLU_NUM", "N7"}}, {{"PLU_NUM", "L7"}}, kPosted, 0, 13, "N7"},
    {"DepartmentName", {{"DEPT", "12"}}, {{"DEPT", "12"}}, kOpen, 0, 18, "Grocery"},
    {"StyleNotInTheStyleTableGivesNoXval",
     {{"STYLE_", "ST9"}, {"COMPCODE00", "S"}, {"SIZE", "XL"}},
     {{"STYLE_", "ST9"}},
     kOpen,
     0,
     19,
     ""},
    {"StyleNotInTheStyleTableGivesTheOwnSize",
     {{"STYLE_", "ST9"}, {"COMPCODE00", "S"}, {"SIZE", "XL"}},
     {{"STYLE_", "ST9"}},
     kOpen,
     0,
     47,
     "XL"},
    {"SizeOfAStyleMember",
     {{"STYLE_", "ST1"}, {"COMPCODE00", "S"}, {"SIZE", "XL"}},
     {{"STYLE_", "ST1"}},
     kOpen,
     0,
     47,
     "Small"},
    {"TaxStatusOfATaxedCode", {{"TAX_CODE", "1"}}, {}, kOpen, 0, 225, "TX"},
    {"TaxStatusOfCodeZero", {{"TAX_CODE", "0"}}, {}, kOpen, 0, 225, ""},
    {"TaxStatusFromTheDepartment",
     {{"TAX_CODE", "0"}, {"DEPT", "12"}},
     {{"DEPT", "12"}},
     kOpen,
     0,
     225,
     "TX"},
    {"ChangedPriceOfAnOpenOrder",
     {{"PRICE", "2.50"}},
     {{"PRICECHANG", "T"}, {"PRICE", "3.00"}},
     kOpen,
     0,
     12,
     nullptr,
     3.00},
    {"ChangedPriceOfAPostedOrder",
     {{"PRICE", "2.50"}},
     {{"PRICECHANG", "T"}, {"PRICE", "3.00"}},
     kPosted,
     0,
     12,
     nullptr,
     2.50},
    {"UnchangedPriceIsTheItems", {{"PRICE", "2.50"}}, {{"PRICE", "3.00"}}, kOpen, 0, 12, nullptr, 2.50},
    {"FreightOfAnOpenOrder", {{"FREIGHT", "0.40"}}, {{"FREIGHT", "0.10"}}, kOpen, 0, 71, nullptr, 0.40},
    {"FreightOfAPostedOrder", {{"FREIGHT", "0.40"}}, {{"FREIGHT", "0.10"}}, kPosted, 0, 71, nullptr, 0.40},
    {"NetPriceWithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 34, nullptr, 10.00},
    {"TaxWithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 77, nullptr, 1.20},
    {"Tax1WithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 78, nullptr, 0.50},
    {"Tax2WithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 79, nullptr, 0.70},
    {"PriceAndTaxWithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 82, nullptr, 11.20},
    {"GrossPriceWithTaxIncluded", kTaxIncluded, {}, kOpen, 0, 35, nullptr, 11.20},
    {"NetPriceWithTaxAdded", kTaxAdded, {}, kOpen, 0, 34, nullptr, 10.00},
    {"PriceAndTaxWithTaxAdded", kTaxAdded, {}, kOpen, 0, 82, nullptr, 11.20},
    {"GrossPriceWithTaxAdded", kTaxAdded, {}, kOpen, 0, 35, nullptr, 11.20},
    {"PriceWithTheDeposit",
     {{"TAX_CODE", "2"}, {"PRICE", "2.50"}, {"BOTTLE_DEP", "0.10"}},
     {},
     kOpen,
     99,
     12,
     nullptr,
     2.60},
    {"APriceWithTheDeposit",
     {{"TAX_CODE", "2"}, {"A_PRICE", "2.00"}, {"BOTTLE_DEP", "0.10"}},
     {},
     kOpen,
     99,
     25,
     nullptr,
     2.10},
    {"PriceWithoutADepositDepartment",
     {{"TAX_CODE", "2"}, {"PRICE", "2.50"}, {"BOTTLE_DEP", "0.10"}},
     {},
     kOpen,
     0,
     12,
     nullptr,
     2.50},
    {"StoreIsOne", {}, {}, kOpen, 0, 11, nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(Tokens, LabelTokenTest, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelValuesTest, ShortDescriptionWithoutItsColumnIsTheDescriptionCut) {
    // Makes the item table without the short description column, so the token has to fall back to
    // the description.
    make_items(false);
    prepare({{"DESC", "Blue Widget Extra Long"}}, {{"DESC", "Blue Widget Extra Long"}}, kOpen);
    LabelFieldValues& values = *values_;
    // The first 16 characters of "Blue Widget Extra Long".
    EXPECT_EQ(values.LabelTextValue("PLUDESC", 17), "Blue Widget Extr");
}

TEST_F(LabelValuesTest, AnItemThatIsNotFoundLeavesTheLineValues) {
    make_items();
    prepare({{"PRICE", "2.50"}}, {{"PRICE", "3.00"}, {"DESC", "Line text"}}, kOpen);
    LabelFieldValues& values = *values_;
    // The line names an item the item file does not hold.
    lines->Edit();
    // The code changes after everything has been bound to item A1, so the item look-up has to
    // follow the line's current code and not keep the earlier row.
    lines->FieldByName("CODE").SetAsString("NOPE");
    lines->Post();
    EXPECT_FALSE(values.ItemFound());
    EXPECT_EQ(values.LabelTextValue("DESC", 16), "Line text");
    EXPECT_EQ(values.LabelTextValue("PRICE2", 53), "");
    // The line's price stands although PRICECHANG is not set; with the item found, the same line
    // would print the item's 2.50. Tax and deposit have no such fall-back and give 0.
    EXPECT_NEAR(values.LabelNumberValue("PRICE", 12), 3.00, 0.00001);
    EXPECT_EQ(values.LabelNumberValue("TAX", 77), 0);
    EXPECT_EQ(values.LabelNumberValue("DEPOSIT", 76), 0);
}

// A line without an order's line record, as receivedesk's receipt lines print: a line that
// leaves its description or price empty (entered by its code) prints the item's; a line's own
// values stand, a price of 0 too.
struct LineValueCase {
    const char* name;
    Row line;
    const char* description;
    double price;
};

void PrintTo(const LineValueCase& c, std::ostream* os) {
    *os << c.name;
}

class LineOrItemValueTest : public LabelValuesTest, public ::testing::WithParamInterface<LineValueCase> {};

TEST_P(LineOrItemValueTest, AnEmptyLineFieldTakesTheItemsValue) {
    const LineValueCase& c = GetParam();
    make_items();
    prepare({{"PRICE", "2.50"}}, c.line, kOpen);
    LabelFieldValues& values = *values_;
    // Takes away the order records that prepare has set. With them in place, an unflagged line
    // price of 3.00 would give way to the item's 2.50.
    values.OrderFields = nullptr;
    values.OrderLineFields = nullptr;
    // The expected fall-backs come from the item row, so going on without it would tell nothing.
    ASSERT_TRUE(values.ItemFound());
    EXPECT_EQ(platform::trim(values.LabelTextValue("DESC", 16)), c.description);
    EXPECT_NEAR(values.LabelNumberValue("PRICE", 12), c.price, 0.00001);
}

// A description of blanks counts as empty and is replaced by the item's, but a price of 0 is a
// value of its own and stays. Just a price that was not entered falls back to 2.50.
const LineValueCase kLineValueCases[] = {
    {"EmptyLine", {}, "Blue Widget", 2.50},
    {"BlankDescription", {{"DESC", "   "}}, "Blue Widget", 2.50},
    {"OwnValues", {{"DESC", "Line text"}, {"PRICE", "3.00"}}, "Line text", 3.00},
    {"OwnZeroPrice", {{"PRICE", "0"}}, "Blue Widget", 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineOrItemValueTest, ::testing::ValuesIn(kLineValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelValuesTest, MissingLookupTablesGiveEmptyTexts) {
    make_items();
    prepare({{"VENDOR", "V1"}, {"CATEGORY", "5"}}, {}, kOpen);
    LabelFieldValues& values = *values_;
    // The files are removed after prepare, so the item row still holds its codes and just the
    // look-up of their names can fail.
    for (const char* table : {"VENDOR.DBF", "CATEGORY.DBF"})
        std::remove(dir.file(table).c_str());
    EXPECT_EQ(values.LabelTextValue("VENDDESC", 24), "");
    EXPECT_EQ(values.LabelTextValue("CATEDESC", 30), "");
    // The vendor code comes from the item itself and prints without the vendor table.
    EXPECT_EQ(values.LabelTextValue("VENDOR", 23), "V1");
    // An unknown token number gives an empty text or 0, not an error.
    EXPECT_EQ(values.LabelTextValue("UNKNOWN", 999), "");
    EXPECT_EQ(values.LabelNumberValue("UNKNOWN", 999), 0);
}

} // namespace
} // namespace orderdesk
