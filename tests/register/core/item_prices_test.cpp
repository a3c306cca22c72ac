// Tests of the item price look-ups over a small item table: the price at the sale's level with
// and without a customer, the bottle deposit, the amount with taxes, the sale dates on a fixed
// clock, the item table's position after the look-ups that restore it, the quantity already on
// the sale and the serial kind of the selected line.
#include "register/core/item_prices.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/time/datetime.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;

class price_LookupTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        make_departments(fx);
        add_department(fx, 1, "1");
        add_department(fx, 2, "2");
    }
    // Item A: price 1.99, level prices A 1.50 .. (C 1.30), dept 1 (tax code 1), event "FLY",
    // pre-event price 2.49. Item B: price 10, tax code 2 through its own field, deposit 0.25.
    void make_two_items() {
        make_items(fx);
        add_item(fx, [](Table& t) {
            t.FieldByName("code").SetAsString("A");
            t.FieldByName("dept").SetAsInteger(1);
            t.FieldByName("price").SetAsFloat(1.99);
            const char* levels[] = {"a_price", "b_price", "c_price", "d_price", "e_price",
                                    "f_price", "g_price", "h_price", "i_price", "j_price"};
            for (int i = 0; i < 10; ++i)
                t.FieldByName(levels[i]).SetAsFloat(1.50 - 0.10 * i);
            t.FieldByName("event_code").SetAsString("FLY");
            t.FieldByName("org_price").SetAsFloat(2.49);
        });
        add_item(fx, [](Table& t) {
            t.FieldByName("code").SetAsString("B");
            t.FieldByName("dept").SetAsInteger(1);
            t.FieldByName("tax_code").SetAsString("2");
            t.FieldByName("price").SetAsFloat(10.0);
            t.FieldByName("c_price").SetAsFloat(9.0);
            t.FieldByName("bottle_dep").SetAsFloat(0.25);
            t.FieldByName("event_code").SetAsString("   ");
        });
    }
    void customer_on_sale(bool loaded, const char* code) {
        make_sale(context, {});
        context.Transaction->header().set_text("custcode", code);
        context.Sale.customerLoaded = loaded;
    }
    reg::TTablePlu& items() { return reg::main_form_tables(context).Items; }
    std::string current_code() { return items().FieldByName("code").AsString(); }
};

TEST_F(price_LookupTest, LevelPriceNeedsACustomerOnTheSale) {
    make_two_items();
    context.LoadSettingsRecords();
    struct Case {
        bool loaded;
        const char* customer;
        int level;
        double price;
    };
    for (const Case& c : {Case{false, "", 3, 1.99}, Case{false, "C1", 3, 1.99}, Case{true, "", 3, 1.99},
                          Case{true, "C1", 3, 1.30}, Case{true, "C1", 1, 1.50}, Case{true, "C1", 10, 0.60},
                          Case{true, "C1", 0, 1.99}, Case{true, "C1", 12, 1.99}}) {
        customer_on_sale(c.loaded, c.customer);
        context.Sale.priceLevel = c.level;
        EXPECT_NEAR(reg::ItemPriceAtLevel(context, "A"), c.price, 1e-9)
            << c.loaded << " '" << c.customer << "' level " << c.level;
    }
    EXPECT_EQ(reg::ItemPriceAtLevel(context, "NOSUCH"), 0.0);
}

TEST_F(price_LookupTest, BottleDepositComesOffWhenTheCodesPricesIncludeIt) {
    make_two_items();
    set_store_int(fx, StoreTagField::prices_include_bottle_deposit2, 1, 1); // code 2
    context.LoadSettingsRecords();
    EXPECT_NEAR(reg::ItemPriceAtLevel(context, "B"), 9.75, 1e-9);
    customer_on_sale(true, "C1");
    context.Sale.priceLevel = 3;
    EXPECT_NEAR(reg::ItemPriceAtLevel(context, "B"), 8.75, 1e-9); // the level price less the deposit
    EXPECT_NEAR(reg::ItemPriceAtLevel(context, "A"), 1.30, 1e-9); // code 1: no deposit entry
}

TEST_F(price_LookupTest, AmountWithTaxesRoundsEachStep) {
    make_two_items();
    set_store_real(fx, StoreTagField::tax_rate, 5.0, 0);  // tax 1 of code 1
    set_store_real(fx, StoreTagField::tax_rate, 8.0, 12); // tax 2 of code 1
    context.LoadSettingsRecords();
    EXPECT_NEAR(reg::ItemAmountWithTaxes(context, 3, "A"), 6.75, 1e-9); // 5.97 + 0.30 + 0.48
    EXPECT_EQ(reg::ItemAmountWithTaxes(context, 3, "NOSUCH"), 0.0);

    set_store_real(fx, StoreTagField::tax_rate2, 1.0, 0);  // tax 3 of code 1
    set_store_real(fx, StoreTagField::tax_rate2, 0.5, 12); // tax 4 of code 1
    context.LoadSettingsRecords();
    EXPECT_NEAR(reg::ItemAmountWithTaxes(context, 3, "A"), 6.75 + 0.06 + 0.03, 1e-9);

    set_store_int(fx, StoreTagField::tax_included_pricing2, 1, 0);
    context.LoadSettingsRecords();
    EXPECT_NEAR(reg::ItemAmountWithTaxes(context, 3, "A"), 5.97, 1e-9);
    EXPECT_NEAR(reg::ItemAmountWithTaxes(context, 1.5, "B"), 15.0, 1e-9); // code 2 has no taxes
}

// One moment of the fixed clock and whether item S is on sale then.
struct SaleDayCase {
    const char* name;
    int day_offset; // from the sale's single day
    int hour, minute;
    double sale_price;
    bool on_sale;
};

void PrintTo(const SaleDayCase& c, std::ostream* os) {
    *os << c.name;
}

class price_SaleDayTest : public price_LookupTest, public ::testing::WithParamInterface<SaleDayCase> {};

TEST_P(price_SaleDayTest, OnSaleFromTheFirstToTheLastDayInclusive) {
    const SaleDayCase& c = GetParam();
    const platform::TDateTime day = platform::encode_date(2026, 6, 15);
    make_items(fx);
    add_item(fx, [&](Table& t) {
        t.FieldByName("code").SetAsString("S");
        t.FieldByName("sale_price").SetAsFloat(c.sale_price);
        t.FieldByName("sale_sdate").SetAsDate(day);
        t.FieldByName("sale_edate").SetAsDate(day);
    });
    fx.clock.set(day + c.day_offset + platform::encode_time(c.hour, c.minute, 0));
    EXPECT_EQ(reg::CurrentSalePrice(context, "S"), c.on_sale);
    EXPECT_EQ(reg::IsItemOnSaleOrEvent(context, "S"), c.on_sale);
}

INSTANTIATE_TEST_SUITE_P(Cases, price_SaleDayTest,
                         ::testing::Values(SaleDayCase{"Midnight", 0, 0, 0, 3.99, true},
                                           SaleDayCase{"LastMinute", 0, 23, 59, 3.99, true},
                                           SaleDayCase{"DayBefore", -1, 23, 59, 3.99, false},
                                           SaleDayCase{"DayAfter", 1, 0, 0, 3.99, false},
                                           SaleDayCase{"NoSalePrice", 0, 12, 0, 0.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(price_LookupTest, NoSaleStartFieldMeansNotOnSale) {
    make_items(fx, {"sale_sdate"});
    add_item(fx, [](Table& t) {
        t.FieldByName("code").SetAsString("S");
        t.FieldByName("sale_price").SetAsFloat(3.99);
        t.FieldByName("sale_edate").SetAsDate(platform::encode_date(2030, 1, 1));
    });
    EXPECT_FALSE(reg::CurrentSalePrice(context, "S"));
    EXPECT_FALSE(reg::CurrentSalePrice(context, "NOSUCH"));
}

TEST_F(price_LookupTest, EventAndPriceLookUpsPutTheItemTableBack) {
    make_two_items();
    items().Open();
    items().Next(); // on B
    ASSERT_EQ(current_code(), "B");
    EXPECT_FALSE(reg::CurrentSalePrice(context, "A"));
    EXPECT_EQ(current_code(), "B");
    EXPECT_TRUE(reg::IsItemInEvent(context, "A"));
    EXPECT_EQ(current_code(), "B");
    EXPECT_DOUBLE_EQ(reg::ItemRegularPrice(context, "A"), 1.99);
    EXPECT_EQ(current_code(), "B");
    EXPECT_DOUBLE_EQ(reg::ItemPreEventPrice(context, "A"), 2.49);
    EXPECT_EQ(current_code(), "B");
    EXPECT_TRUE(reg::IsItemOnSaleOrEvent(context, "A"));

    EXPECT_FALSE(reg::IsItemInEvent(context, "B")); // blank event code
    EXPECT_FALSE(reg::IsItemInEvent(context, "NOSUCH"));
    EXPECT_EQ(reg::ItemRegularPrice(context, "NOSUCH"), 0.0);
    EXPECT_EQ(reg::ItemPreEventPrice(context, "NOSUCH"), 0.0);
    EXPECT_EQ(current_code(), "B");
}

TEST_F(price_LookupTest, CustomerSalePriceOverride) {
    struct Case {
        bool loaded;
        const char* customer;
        int store_flag;
        bool expected;
    };
    for (const Case& c : {Case{true, "C1", 1, true}, Case{true, "C1", 0, false}, Case{false, "C1", 1, false},
                          Case{true, "", 1, false}}) {
        set_store_int(fx, StoreTagField::customer_price_override_Sale_price, c.store_flag);
        context.LoadSettingsRecords();
        customer_on_sale(c.loaded, c.customer);
        EXPECT_EQ(reg::IsCustomerSalePriceOverride(context), c.expected)
            << c.loaded << " '" << c.customer << "' " << c.store_flag;
    }
}

TEST_F(price_LookupTest, QuantityOnSaleSkipsVoidedAndTextLines) {
    EXPECT_EQ(reg::QuantityOfItemOnSale(context, "A"), 0.0); // no open sale
    make_sale(context,
              {{"A", 2}, {"A", 5, 0, "", "", 0, 1}, {"A", 7, 5, "MMO"}, {"B", 1}, {" A ", 3}, {"AB", 4}});
    EXPECT_DOUBLE_EQ(reg::QuantityOfItemOnSale(context, "A"), 5.0);
    EXPECT_DOUBLE_EQ(reg::QuantityOfItemOnSale(context, "B"), 1.0);
    EXPECT_DOUBLE_EQ(reg::QuantityOfItemOnSale(context, "C"), 0.0);
}

TEST_F(price_LookupTest, SerialKindOfTheSelectedLine) {
    make_items(fx);
    for (int kind : {0, 4, 5, 9, 10, 11}) {
        add_item(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString("K" + std::to_string(kind));
            t.FieldByName("serial_").SetAsInteger(kind);
        });
    }
    make_sale(context, {{"K0"}, {"K4"}, {"K5"}, {"K9"}, {"K10"}, {"K11"}, {"NOSUCH"}, {" K4 "}});
    context.ReceiptGrid = {true, 7, 0};
    struct Case {
        int row;
        int kind;
        bool serial;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 4, true}, Case{2, 5, true}, Case{3, 0, false},
                          Case{4, 0, false}, Case{5, 0, false}, Case{6, 0, false}, Case{7, 4, true}}) {
        context.ReceiptGrid.currentRow = c.row;
        EXPECT_EQ(reg::SerialKindOfLine(context), c.kind) << c.row;
        EXPECT_EQ(reg::IsSerialItemLine(context), c.serial) << c.row;
    }
    context.ReceiptGrid = {true, -1, 1}; // nothing shown
    EXPECT_EQ(reg::SerialKindOfLine(context), 0);
    EXPECT_FALSE(reg::IsSerialItemLine(context));
}

TEST_F(price_LookupTest, SerialKindThatIsNoNumber) {
    make_items(fx, {}, {"serial_ varchar(3)"});
    for (const char* text : {"Y", "abc", "4"}) {
        add_item(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString(std::string("S") + text);
            t.FieldByName("serial_").SetAsString(text);
        });
    }
    make_sale(context, {{"SY"}, {"Sabc"}, {"S4"}});
    context.ReceiptGrid = {true, 2, 0};
    struct Case {
        int row;
        int kind;
        bool serial;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{2, 4, true}}) {
        context.ReceiptGrid.currentRow = c.row;
        EXPECT_EQ(reg::SerialKindOfLine(context), c.kind) << c.row;
        EXPECT_EQ(reg::IsSerialItemLine(context), c.serial) << c.row;
    }
}

TEST_F(price_LookupTest, SerialKindLookUpsPutTheItemTableBack) {
    make_two_items();
    make_sale(context, {{"A"}});
    context.ReceiptGrid = {true, 0, 0};
    items().Open();
    items().Next();
    ASSERT_EQ(current_code(), "B");
    reg::SerialKindOfLine(context);
    EXPECT_EQ(current_code(), "B");
    reg::IsSerialItemLine(context);
    EXPECT_EQ(current_code(), "B");
}

} // namespace
