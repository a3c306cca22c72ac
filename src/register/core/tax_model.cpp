// The working tax table and province rates (see tax_model.h).
#include "register/core/tax_model.h"

#include <exception>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/diagnostic_log.h"
#include "register/core/main_form_tables.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

const platform::BinaryField& field(StoreTagField id) {
    return shared::storetag_field(id);
}

std::span<const std::uint8_t> store(const RegisterContext& context) {
    return context.settings().store_block();
}

// The store record in memory, writable (empty before it is loaded).
std::span<std::uint8_t> writable_store(RegisterContext& context) {
    std::uint8_t* bytes = context.StoreSettings ? context.StoreSettings : context.settings().store_tag_ptr();
    if (!bytes) return {};
    return {bytes, kRegStoreTagBytes};
}

// Element (row, code - 1) of a [2][12] single-precision table.
double table_entry(std::span<const std::uint8_t> bytes, StoreTagField id, int row, int code) {
    return platform::read_real(bytes, field(id), static_cast<std::size_t>(row * 12 + code - 1));
}

std::uint8_t flag_entry(std::span<const std::uint8_t> bytes, StoreTagField id, int code) {
    return static_cast<std::uint8_t>(
        platform::read_int(bytes, field(id), static_cast<std::size_t>(code - 1)));
}

bool valid_code(int code) {
    return code >= 1 && code <= kTaxCodes;
}

// Where each tax of the working table comes from: the rate table and its row, the shift and
// minimum tables, the item and retro flags.
struct TaxSource {
    StoreTagField rate, shift, minimum;
    int row;
    StoreTagField item, retro;
};
constexpr TaxSource kTaxSources[kTaxCount] = {
    {StoreTagField::tax_rate, StoreTagField::shift_tax_rate, StoreTagField::tax_min, 0,
     StoreTagField::tax_item1, StoreTagField::tax_retro_tax1},
    {StoreTagField::tax_rate, StoreTagField::shift_tax_rate, StoreTagField::tax_min, 1,
     StoreTagField::tax_item2, StoreTagField::tax_retro_tax2},
    {StoreTagField::tax_rate2, StoreTagField::shift_tax_rate2, StoreTagField::tax_min2, 0,
     StoreTagField::tax_item3, StoreTagField::tax_retro_tax3},
    {StoreTagField::tax_rate2, StoreTagField::shift_tax_rate2, StoreTagField::tax_min2, 1,
     StoreTagField::tax_item4, StoreTagField::tax_retro_tax4},
};

std::string error_text(const std::exception& e) {
    return e.what();
}

} // namespace

// ---- Store values of one code ----

double StoreTaxRate(const RegisterContext& context, int tax, int code) {
    if (!valid_code(code) || tax < 1 || tax > kTaxCount) return 0.0;
    const TaxSource& source = kTaxSources[tax - 1];
    return table_entry(store(context), source.rate, source.row, code);
}

bool StoreTaxIncludedPricing(const RegisterContext& context, int code) {
    return valid_code(code) && flag_entry(store(context), StoreTagField::tax_included_pricing2, code) != 0;
}

bool StorePricesIncludeBottleDeposit(const RegisterContext& context, int code) {
    return valid_code(code) &&
           flag_entry(store(context), StoreTagField::prices_include_bottle_deposit2, code) != 0;
}

// ---- The working table ----

void LoadTaxModel(RegisterContext& context) {
    TaxModel& model = context.Taxes;
    const auto bytes = store(context);
    model.AnyTaxIncludedPricing = false;
    for (TaxColumn& column : model.taxes) {
        column.rate[0] = 0.0;
        column.shiftRate[0] = 0.0;
        column.minimum[0] = 0.0;
    }
    for (int code = 1; code <= kTaxCodes; ++code) {
        for (int t = 0; t < kTaxCount; ++t) {
            const TaxSource& source = kTaxSources[t];
            TaxColumn& column = model.taxes[static_cast<std::size_t>(t)];
            column.rate[code] = table_entry(bytes, source.rate, source.row, code);
            column.shiftRate[code] = table_entry(bytes, source.shift, source.row, code);
            column.minimum[code] = table_entry(bytes, source.minimum, source.row, code);
            column.itemFlag[code] = flag_entry(bytes, source.item, code);
            column.retroFlag[code] = flag_entry(bytes, source.retro, code);
        }
        const std::uint8_t included = flag_entry(bytes, StoreTagField::tax_included_pricing2, code);
        model.taxIncluded[code] = included;
        model.taxIncludedCopy[code] = included;
        model.bottleDepositIncluded[code] =
            flag_entry(bytes, StoreTagField::prices_include_bottle_deposit2, code);
        model.codeOverride[code] =
            static_cast<std::uint8_t>(platform::read_int(bytes, field(StoreTagField::tax_code_override),
                                                         static_cast<std::size_t>(code - 1)) &
                                      0xff);
        if (included != 0) model.AnyTaxIncludedPricing = true;
        if (model.taxes[2].rate[code] != 0.0 || model.taxes[2].shiftRate[code] != 0.0) model.Tax3InUse = true;
        if (model.taxes[3].rate[code] != 0.0 || model.taxes[3].shiftRate[code] != 0.0) model.Tax4InUse = true;
    }
}

// ---- Province rates ----

bool ProvinceTaxRates(RegisterContext& context, ProvinceRates& out) {
    TTableCustomer& customers = main_form_tables(context).Customers;
    TTableProvince provinces(context.settings());
    if (!context.Sale.customerLoaded || !customers.Active() ||
        !platform::fs::file_exists(provinces.FullPathToTable())) {
        LogDiagnostic(context, "no cust loaded or cust not active or province table does not exist");
        return false;
    }
    const platform::data::Field* province = customers.FindField("province");
    if (!province || province->IsNull()) return false;
    const std::string key = platform::trim(province->AsString());
    if (key.empty()) return false;
    if (!provinces.FindKey(key)) return false;
    out.rate1 = provinces.FieldByName("tax1rate").AsFloat();
    out.rate2 = provinces.FieldByName("tax2rate").AsFloat();
    out.rate3 = provinces.FieldByName("tax3rate").AsFloat();
    out.rate4 = provinces.FieldByName("tax4rate").AsFloat();
    out.compound = provinces.FieldByName("compound").AsBoolean();
    return true;
}

void OverrideStoreTaxRates(RegisterContext& context, const ProvinceRates& rates) {
    const auto bytes = writable_store(context);
    if (bytes.empty()) return;
    for (int code = 1; code <= kTaxCodes; ++code) {
        const auto j = static_cast<std::size_t>(code - 1);
        platform::write_real(bytes, field(StoreTagField::tax_rate), rates.rate1, j);
        platform::write_real(bytes, field(StoreTagField::tax_rate), rates.rate2, 12 + j);
        platform::write_real(bytes, field(StoreTagField::tax_rate2), rates.rate3, j);
        platform::write_real(bytes, field(StoreTagField::tax_rate2), rates.rate4, 12 + j);
    }
    platform::write_flag(bytes, field(StoreTagField::compound_taxes), rates.compound);
}

void ReloadStoreSettings(RegisterContext& context) {
    context.StoreSettings = context.settings().store_tag();
    LoadTaxModel(context);
    ReadCashbackProductCode(context);
    ReadSurchargeProductCode(context);
}

void ApplyProvinceTaxRates(RegisterContext& context) {
    try {
        ProvinceRates rates;
        if (ProvinceTaxRates(context, rates)) {
            OverrideStoreTaxRates(context, rates);
            LoadTaxModel(context);
            return;
        }
        try {
            ReloadStoreSettings(context);
            LogDiagnostic(context, "No province tax rates reload storetag success");
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            LogDiagnostic(context, "No province tax rates reload storetag except: " + error_text(e));
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        LogDiagnostic(context, "Except override storetag: " + error_text(e));
    }
}

// ---- Tax look-ups ----

int ItemTaxCode(RegisterContext& context, std::string_view code) {
    MainFormTables& tables = main_form_tables(context);
    TTablePlu& items = tables.Items;
    if (!items.FindKey(code)) return 1;
    std::int64_t tax_code = 0;
    try {
        tax_code = items.FieldByName("tax_code").AsInteger();
    } catch (const platform::data::ConversionError&) {
        tax_code = 0; // a text that is no number
    }
    if (tax_code != 0) return static_cast<int>(tax_code);
    const platform::data::Field& dept_field = items.FieldByName("dept");
    std::int64_t dept = 0;
    try {
        dept = dept_field.AsInteger();
    } catch (const platform::data::ConversionError&) {
        return 0;
    }
    TTableDept& departments = tables.Departments;
    if (!departments.FindCode(static_cast<int>(dept))) return 0;
    try {
        return static_cast<int>(departments.FieldByName("taxcode").AsInteger());
    } catch (const platform::data::ConversionError&) {
        return 0;
    }
}

bool SaleIsTaxExempt(const RegisterContext& context) {
    if (!context.Transaction) return false;
    const auto header = context.Transaction->header();
    for (const char* name : {"gstexmpt", "pstexmpt", "tax3exmpt", "tax4exmpt"})
        if (platform::trim(header.text(name)).empty()) return false;
    return true;
}

} // namespace reg
