// Tests of the working tax table over a store record on disk: the copy of the four taxes per
// code, the province override after a customer load (in memory only, flags kept), the reload
// from disk when the customer has no usable province and its log lines, the item tax code
// through the department, and the tax-exempt sale.
#include "register/core/tax_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;

// The tests move values through three places: the store record on disk, its copy in memory and the
// working tax table. The set_store helpers write the first, LoadSettingsRecords fills the second
// and LoadTaxModel builds the third, so a change shows up only after the steps behind it have run.
class tax_ModelTest : public testsupport::RegisterContextTest {
protected:
    // Store: code 1 taxes 5 % and 7 %, tax 1 minimum 0.50, tax 1 item flag and tax 2 retro
    // flag; code 2 a third tax of 2 % (shift rate 1 %) and a fourth tax shift rate only; code 3
    // tax-included prices and bottle deposit in prices; code 4's override 0x0105.
    void store_with_taxes() {
        // Each rate field holds two taxes with twelve codes each, so the element is 12 * (tax
        // within the field) + code - 1. Element 0 is tax 1 for code 1 and element 12 is tax 2 for
        // code 1. In tax_rate2, element 1 is tax 3 for code 2, and 12 + 1 is tax 4 for code 2.
        set_store_real(fx, StoreTagField::tax_rate, 5.0, 0);
        set_store_real(fx, StoreTagField::tax_rate, 7.0, 12);
        set_store_real(fx, StoreTagField::tax_min, 0.5, 0);
        set_store_int(fx, StoreTagField::tax_item1, 1, 0);
        set_store_int(fx, StoreTagField::tax_retro_tax2, 1, 0);
        set_store_real(fx, StoreTagField::tax_rate2, 2.0, 1);
        set_store_real(fx, StoreTagField::shift_tax_rate2, 1.0, 1);
        set_store_real(fx, StoreTagField::shift_tax_rate2, 3.0, 12 + 1);
        set_store_int(fx, StoreTagField::tax_included_pricing2, 1, 2);
        set_store_int(fx, StoreTagField::prices_include_bottle_deposit2, 1, 2);
        set_store_int(fx, StoreTagField::tax_code_override, 0x0105, 3);
        // This must follow the writes: they change the record on disk, while the tax table is
        // built from the copy in memory.
        context.LoadSettingsRecords();
    }
    // A loaded customer of that province on the open customer table.
    void load_customer(const std::string& province) {
        // The province column is created here and not by default, which lets another test build a
        // customer table without it.
        make_customers(fx, {"province varchar(3)"});
        add_customer(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString("C1");
            t.FieldByName("province").SetAsString(province);
        });
        reg::TTableCustomer& customers = reg::main_form_tables(context).Customers;
        ASSERT_TRUE(customers.FindKey("C1"));
        // Finding the row and setting this flag are separate steps. The province rates are used
        // only when the table is open on the customer and the sale also says that one is loaded.
        context.Sale.customerLoaded = true;
    }
    const reg::TaxModel& model() const { return context.Taxes; }
};

TEST_F(tax_ModelTest, LoadCopiesEachCodesEntriesAndSetsTheSummaryFlags) {
    store_with_taxes();
    reg::LoadTaxModel(context);
    // The first index is the tax, counted from 0, and the second is the code, counted from 1. So
    // t[1].rate[1] is the second tax of code 1, taken from element 12 of the stored field.
    const auto& t = model().taxes;
    EXPECT_DOUBLE_EQ(t[0].rate[1], 5.0);
    EXPECT_DOUBLE_EQ(t[1].rate[1], 7.0);
    EXPECT_DOUBLE_EQ(t[0].minimum[1], 0.5);
    EXPECT_EQ(t[0].itemFlag[1], 1);
    EXPECT_EQ(t[1].itemFlag[1], 0);
    EXPECT_EQ(t[1].retroFlag[1], 1);
    EXPECT_DOUBLE_EQ(t[2].rate[2], 2.0);
    EXPECT_DOUBLE_EQ(t[2].shiftRate[2], 1.0);
    EXPECT_DOUBLE_EQ(t[3].rate[2], 0.0);
    EXPECT_DOUBLE_EQ(t[3].shiftRate[2], 3.0);
    EXPECT_DOUBLE_EQ(t[0].rate[2], 0.0);
    // Codes start at 1, so entry 0 has no counterpart in the store record and must stay zero in
    // every column.
    for (const reg::TaxColumn& column : t) {
        EXPECT_EQ(column.rate[0], 0.0);
        EXPECT_EQ(column.shiftRate[0], 0.0);
        EXPECT_EQ(column.minimum[0], 0.0);
    }
    EXPECT_EQ(model().taxIncluded[3], 1);
    EXPECT_EQ(model().taxIncludedCopy[3], 1);
    EXPECT_EQ(model().taxIncluded[1], 0);
    EXPECT_EQ(model().bottleDepositIncluded[3], 1);
    EXPECT_EQ(model().codeOverride[4], 5); // the low byte only
    EXPECT_TRUE(model().AnyTaxIncludedPricing);
    EXPECT_TRUE(model().Tax3InUse);
    EXPECT_TRUE(model().Tax4InUse); // a shift rate is enough
}

// A load can set Tax3InUse and Tax4InUse but does not reset them, so they may be true while all
// the rates behind them are zero. AnyTaxIncludedPricing is worked out afresh each time.
TEST_F(tax_ModelTest, ThirdAndFourthTaxFlagsAreNeverCleared) {
    store_with_taxes();
    reg::LoadTaxModel(context);
    set_store_real(fx, StoreTagField::tax_rate2, 0.0, 1);
    set_store_real(fx, StoreTagField::shift_tax_rate2, 0.0, 1);
    // Element 13 is 12 + 1, the fourth tax of code 2. Every value that could set one of the two
    // flags has to be zero, or a true flag would not prove that it was kept.
    set_store_real(fx, StoreTagField::shift_tax_rate2, 0.0, 13);
    set_store_int(fx, StoreTagField::tax_included_pricing2, 0, 2);
    context.LoadSettingsRecords();
    reg::LoadTaxModel(context);
    EXPECT_DOUBLE_EQ(model().taxes[2].rate[2], 0.0);
    EXPECT_FALSE(model().AnyTaxIncludedPricing); // cleared at every load
    EXPECT_TRUE(model().Tax3InUse);
    EXPECT_TRUE(model().Tax4InUse);
}

TEST_F(tax_ModelTest, ProvinceRatesReplaceEveryCodesRatesInMemoryOnly) {
    store_with_taxes();
    reg::LoadTaxModel(context);
    make_provinces(fx);
    add_province(fx, "ON", 5, 8, 0, 0, true);
    load_customer("ON");
    reg::ApplyProvinceTaxRates(context);
    // A province has one rate per tax, which goes to every code alike. Code 1 had 7 for the second
    // tax and gets 8; code 2 had nothing for the first and gets 5; its third tax of 2 drops to 0.
    for (int code = 1; code <= reg::kTaxCodes; ++code) {
        EXPECT_DOUBLE_EQ(model().taxes[0].rate[code], 5.0) << code;
        EXPECT_DOUBLE_EQ(model().taxes[1].rate[code], 8.0) << code;
        EXPECT_DOUBLE_EQ(model().taxes[2].rate[code], 0.0) << code;
        EXPECT_DOUBLE_EQ(model().taxes[3].rate[code], 0.0) << code;
    }
    // Minimums, shift rates and flags stay the store's; the third-tax flag stays set.
    EXPECT_DOUBLE_EQ(model().taxes[0].minimum[1], 0.5);
    EXPECT_DOUBLE_EQ(model().taxes[2].shiftRate[2], 1.0);
    EXPECT_EQ(model().taxes[0].itemFlag[1], 1);
    EXPECT_EQ(model().taxIncluded[3], 1);
    EXPECT_TRUE(model().Tax3InUse);
    // The province's compound switch is written to the store record in memory, next to the rates.
    EXPECT_TRUE(store_real(context, StoreTagField::compound_taxes) != 0);
    // The record on disk is unchanged.
    reg::ReloadStoreSettings(context);
    EXPECT_DOUBLE_EQ(model().taxes[0].rate[2], 0.0);
    EXPECT_DOUBLE_EQ(model().taxes[1].rate[1], 7.0);
}

TEST_F(tax_ModelTest, CustomerWithoutProvinceReloadsTheStoreRecordFromDisk) {
    store_with_taxes();
    // The cashback code comes from an option and not from the store record, so reading the record
    // from disk overwrites it. The reload has to put it back, which is checked at the end.
    fx.set_option("CASHBACK_HANDLING", "CODE", "CB9");
    reg::SetDiagnosticLog(context, true);
    make_provinces(fx);
    add_province(fx, "ON", 5, 8, 0, 0, false);
    // A province of blanks only counts as none, so the customer is loaded but there is no rate to
    // look up.
    load_customer("   ");
    // An earlier customer's rates and another change of the record in memory.
    reg::OverrideStoreTaxRates(context, {9, 9, 9, 9, true});
    // The minimum is changed along with the rates, so that finding 0.5 again later proves that the
    // whole record was read and not just its tax rates.
    platform::write_real(std::span<std::uint8_t>(context.StoreSettings, reg::kRegStoreTagBytes),
                         shared::storetag_field(StoreTagField::tax_min), 4.0, 0);
    reg::LoadTaxModel(context);
    // Confirms that the override reached the working table. Code 7 has no fourth tax on disk, so
    // its later return to 0 can only come from the reload.
    ASSERT_DOUBLE_EQ(model().taxes[3].rate[7], 9.0);

    reg::ApplyProvinceTaxRates(context);
    EXPECT_DOUBLE_EQ(model().taxes[0].rate[1], 5.0);
    EXPECT_DOUBLE_EQ(model().taxes[3].rate[7], 0.0);
    EXPECT_DOUBLE_EQ(model().taxes[0].minimum[1], 0.5);
    EXPECT_DOUBLE_EQ(store_real(context, StoreTagField::tax_min, 0), 0.5);
    const std::string cashback = platform::read_bytes(
        context.settings().store_block(), shared::storetag_field(StoreTagField::cashback_product_code));
    // The field has a fixed width, so the text is cut at its first zero byte. If there is none,
    // find gives npos and the whole field is compared.
    EXPECT_EQ(cashback.substr(0, cashback.find('\0')), "CB9"); // the option's code put back
    const std::string log = diagnostic_log(fx);
    EXPECT_NE(log.find("No province tax rates reload storetag success"), std::string::npos) << log;
    EXPECT_EQ(log.find("no cust loaded"), std::string::npos) << log;
}

// What keeps the province rates from being asked, and whether that is the logged case.
struct NoProvinceCase {
    const char* name;
    bool loaded;
    bool table_open;
    bool province_file;
    const char* province;
    // True when a condition for asking is missing: no loaded customer, a closed customer table or
    // no province table. A blank or unknown province gets past those checks and gives no rates
    // without that log line.
    bool logged;
};

void PrintTo(const NoProvinceCase& c, std::ostream* os) {
    *os << c.name;
}

class tax_NoProvinceTest : public tax_ModelTest, public ::testing::WithParamInterface<NoProvinceCase> {};

TEST_P(tax_NoProvinceTest, KeepsTheStoreRatesAndLogs) {
    const NoProvinceCase& c = GetParam();
    store_with_taxes();
    // Switched on before the call under test, because the expected results include lines in the
    // diagnostic log.
    reg::SetDiagnosticLog(context, true);
    if (c.province_file) {
        make_provinces(fx);
        add_province(fx, "ON", 5, 8, 0, 0, false);
    }
    load_customer(c.province);
    // This must come after load_customer, which always sets the flag to true. In the same way the
    // table is closed only after the customer was found in it.
    context.Sale.customerLoaded = c.loaded;
    if (!c.table_open) reg::main_form_tables(context).Customers.Close();
    // Rates of 9 play the part of those left by an earlier customer. Code 1 must go back to the 5
    // on disk and code 2, which has no first tax there, to 0.
    reg::OverrideStoreTaxRates(context, {9, 9, 9, 9, false});

    reg::ProvinceRates rates;
    EXPECT_FALSE(reg::ProvinceTaxRates(context, rates));
    reg::ApplyProvinceTaxRates(context);
    EXPECT_DOUBLE_EQ(model().taxes[0].rate[1], 5.0);
    EXPECT_DOUBLE_EQ(model().taxes[0].rate[2], 0.0);
    const std::string log = diagnostic_log(fx);
    // The left side is true when the line was found, so the one comparison covers both the cases
    // that must log it and those that must not.
    EXPECT_EQ(log.find("no cust loaded or cust not active or province table does not exist") !=
                  std::string::npos,
              c.logged)
        << log;
    EXPECT_NE(log.find("No province tax rates reload storetag success"), std::string::npos) << log;
}

// After the name come loaded, table_open, province_file, province and logged. Each of the first
// three cases breaks exactly one condition with a valid province; the last two keep all three
// conditions and fail on the province itself.
INSTANTIATE_TEST_SUITE_P(Cases, tax_NoProvinceTest,
                         ::testing::Values(NoProvinceCase{"NoCustomerLoaded", false, true, true, "ON", true},
                                           NoProvinceCase{"CustomerTableClosed", true, false, true, "ON",
                                                          true},
                                           NoProvinceCase{"NoProvinceTable", true, true, false, "ON", true},
                                           NoProvinceCase{"BlankProvince", true, true, true, "", false},
                                           NoProvinceCase{"UnknownProvince", true, true, true, "QC", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The customer is loaded and the province table exists, but the customer table has no province
// column. That must count as having no province and not end in an exception.
TEST_F(tax_ModelTest, CustomerTableWithoutProvinceFieldGivesNoRates) {
    context.LoadSettingsRecords();
    make_provinces(fx);
    add_province(fx, "ON", 5, 8, 0, 0, false);
    make_customers(fx, {});
    add_customer(fx, [](Table& t) { t.FieldByName("code").SetAsString("C1"); });
    ASSERT_TRUE(reg::main_form_tables(context).Customers.FindKey("C1"));
    context.Sale.customerLoaded = true;
    reg::ProvinceRates rates;
    EXPECT_FALSE(reg::ProvinceTaxRates(context, rates));
    EXPECT_NO_THROW(reg::ApplyProvinceTaxRates(context));
}

TEST_F(tax_ModelTest, ProvinceRatesAreReturnedWithTheCompoundSwitch) {
    context.LoadSettingsRecords();
    make_provinces(fx);
    add_province(fx, "QC", 5, 9.975, 1.5, 0.25, true);
    // The blank before QC must not prevent the match with the province code.
    load_customer(" QC ");
    reg::ProvinceRates rates;
    ASSERT_TRUE(reg::ProvinceTaxRates(context, rates));
    EXPECT_DOUBLE_EQ(rates.rate1, 5.0);
    EXPECT_DOUBLE_EQ(rates.rate2, 9.975);
    EXPECT_DOUBLE_EQ(rates.rate3, 1.5);
    EXPECT_DOUBLE_EQ(rates.rate4, 0.25);
    EXPECT_TRUE(rates.compound);
}

// The row for ON is found, but reading its third rate fails. The error is caught inside and
// logged, and none of the province's values may replace the store's: taxes 1 and 2 keep 5 and 7
// even though their columns could be read.
TEST_F(tax_ModelTest, ErrorReadingTheProvinceIsLoggedAndTheRatesStay) {
    store_with_taxes();
    reg::SetDiagnosticLog(context, true);
    // A province table without its third and fourth rates.
    create_table(fx, fx.sharedData, "province.dbf",
                 {"code varchar(3)", "tax1rate numeric(7,3)", "tax2rate numeric(7,3)"}, "code", "code");
    fx.add_row(fx.sharedData, "province.dbf", [](Table& t) { t.FieldByName("code").SetAsString("ON"); });
    load_customer("ON");
    EXPECT_NO_THROW(reg::ApplyProvinceTaxRates(context));
    EXPECT_DOUBLE_EQ(model().taxes[0].rate[1], 5.0);
    EXPECT_DOUBLE_EQ(model().taxes[1].rate[1], 7.0);
    const std::string log = diagnostic_log(fx);
    EXPECT_NE(log.find("Except override storetag: "), std::string::npos) << log;
}

// ---- Item tax code ----

TEST_F(tax_ModelTest, ItemTaxCodeFallsBackToTheDepartment) {
    context.LoadSettingsRecords();
    make_items(fx);
    make_departments(fx);
    // Department 12 is the only one that exists and has tax code 3, so a result of 3 below shows
    // that the department was used. Department 99 of the item NODEPT cannot be found.
    add_department(fx, 12, "3");
    struct Item {
        const char* code;
        const char* tax_code;
        int dept;
    };
    for (const Item& item : {Item{"OWN", "4", 12}, Item{"ZERO", "0", 12}, Item{"BLANK", "", 12},
                             Item{"TEXT", "x", 12}, Item{"NODEPT", "0", 99}}) {
        add_item(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString(item.code);
            t.FieldByName("tax_code").SetAsString(item.tax_code);
            t.FieldByName("dept").SetAsInteger(item.dept);
        });
    }
    struct Case {
        const char* code;
        int expected;
    };
    // An item's own code wins if it is a usable number, as with 4. Zero, blank and text all lead
    // to the department and give 3. When the department is missing too the result is 0, whereas an
    // unknown item gives 1.
    for (const Case& c : {Case{"NOSUCH", 1}, Case{"OWN", 4}, Case{"ZERO", 3}, Case{"BLANK", 3},
                          Case{"TEXT", 3}, Case{"NODEPT", 0}})
        EXPECT_EQ(reg::ItemTaxCode(context, c.code), c.expected) << c.code;
}

// ---- Tax-exempt sale ----

TEST_F(tax_ModelTest, SaleIsTaxExemptOnlyWithAllFourExemptions) {
    // This has to be asked before the loop, since make_sale opens a sale.
    EXPECT_FALSE(reg::SaleIsTaxExempt(context)); // no open sale
    struct Case {
        const char* gst;
        const char* pst;
        const char* tax3;
        const char* tax4;
        bool exempt;
    };
    // Exemption from the first two taxes alone is not enough, nor are three out of four. A single
    // blank counts as empty, so the third case fails on tax 3 only.
    for (const Case& c : {Case{"G123", "P456", "", "", false}, Case{"G123", "P456", "X", "Y", true},
                          Case{"G123", "P456", " ", "Y", false}, Case{"", "P456", "X", "Y", false}}) {
        // Each case starts a new sale, so no exemption text is carried over from the one before.
        make_sale(context, {});
        auto header = context.Transaction->header();
        header.set_text("gstexmpt", c.gst);
        header.set_text("pstexmpt", c.pst);
        header.set_text("tax3exmpt", c.tax3);
        header.set_text("tax4exmpt", c.tax4);
        EXPECT_EQ(reg::SaleIsTaxExempt(context), c.exempt)
            << c.gst << "/" << c.pst << "/" << c.tax3 << "/" << c.tax4;
    }
}

} // namespace
