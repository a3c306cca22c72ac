// Tobacco purchase tracking (see tobacco_tracking.h).
#include "register/core/tobacco_tracking.h"

#include <cstdio>

#include "platform/binary/record_image.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kItemWeightField = "tobacco_wt";
constexpr const char* kCustomerTotalField = "tobacco";

double monthly_limit(const RegisterContext& context) {
    return platform::read_real(context.settings().store_block(),
                               shared::storetag_field(shared::StoreTagField::monthly_tobacco_limit));
}

// Grams of `quantity` units of the item; 0 when it is not found. The table goes back to the
// record it was on.
double item_weight(TTablePlu& items, std::string_view code, double quantity) {
    if (!items.FindKey(code)) {
        items.RestorePosition();
        return 0.0;
    }
    const double grams = items.FieldByName(kItemWeightField).AsFloat() * quantity;
    items.RestorePosition();
    return grams;
}

} // namespace

bool SaleHasLoadedCustomer(const RegisterContext& context) {
    return context.Sale.customerLoaded && !SaleCustomerCode(context).empty();
}

bool TobaccoTrackingActive(RegisterContext& context) {
    if (!context.Sale.customerLoaded && platform::trim(SaleCustomerCode(context)).empty()) return false;
    if (monthly_limit(context) == 0.0) return false;
    MainFormTables& tables = main_form_tables(context);
    TTableCustomer& customers = tables.Customers;
    const bool was_open = customers.Active();
    bool active = false;
    try {
        customers.EnsureActive();
        active =
            customers.FindField(kCustomerTotalField) != nullptr && tables.Items.HasField(kItemWeightField);
    } catch (...) {
        if (!was_open && customers.Active()) customers.Close();
        throw;
    }
    if (!was_open) customers.Close();
    return active;
}

double SaleTobaccoWeight(RegisterContext& context) {
    TTablePlu& items = main_form_tables(context).Items;
    if (!items.HasField(kItemWeightField) || !context.Transaction) return 0.0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    double grams = 0.0;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("type") == 5) continue;
        grams += item_weight(items, platform::trim(line.text("code")), line.real("qty"));
    }
    return grams;
}

bool TobaccoLimitExceeded(RegisterContext& context, std::string_view code, double quantity) {
    if (!TobaccoTrackingActive(context)) return false;
    MainFormTables& tables = main_form_tables(context);
    const double item =
        tables.Items.HasField(kItemWeightField) ? item_weight(tables.Items, code, quantity) : 0.0;
    const double total = SaleTobaccoWeight(context) + item;
    if (!SaleHasLoadedCustomer(context)) return false;
    TTableCustomer& customers = tables.Customers;
    if (!customers.FindKey(SaleCustomerCode(context))) return false;
    return customers.FieldByName(kCustomerTotalField).AsFloat() + total > monthly_limit(context);
}

void PostTobaccoPurchases(RegisterContext& context) {
    if (!context.Sale.customerLoaded) return;
    TTableCustomer& customers = main_form_tables(context).Customers;
    if (!customers.Active() || customers.FindField(kCustomerTotalField) == nullptr) return;
    const double grams = SaleTobaccoWeight(context);
    customers.Edit();
    platform::data::Field& total = customers.FieldByName(kCustomerTotalField);
    total.SetAsFloat(total.AsFloat() + grams);
    customers.CheckBrowseMode();
}

std::string TobaccoPurchasesText(double grams) {
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", round_cents(grams));
    return std::string("Tobacco Purchases : ") + number + "g";
}

void ShowTobaccoPurchases(RegisterContext& context) {
    if (!TobaccoTrackingActive(context)) return;
    TTableCustomer& customers = main_form_tables(context).Customers;
    const double customer = customers.FindKey(SaleCustomerCode(context))
                                ? customers.FieldByName(kCustomerTotalField).AsFloat()
                                : 0.0;
    context.form().SetCellText(kTobaccoCell, TobaccoPurchasesText(customer + SaleTobaccoWeight(context)));
}

} // namespace reg
