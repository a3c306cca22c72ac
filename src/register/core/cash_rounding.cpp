// Cash rounding (see cash_rounding.h).
#include "register/core/cash_rounding.h"

#include <cmath>
#include <exception>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_utilities.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

bool third_tax_shown(const RegisterContext& context) {
    return context.ThirdTaxShown || context.Taxes.Tax3InUse;
}

} // namespace

std::string CashRoundingProductCode(const RegisterContext& context) {
    return context.settings().text(context.settings().store_block(),
                                   shared::storetag_field(StoreTagField::cash_rounding_product_code));
}

bool IsCashRoundingConfigured(RegisterContext& context) {
    const RegisterSettings& settings = context.settings();
    if (settings.number(settings.store_block(),
                        shared::storetag_field(StoreTagField::support_cash_rounding)) == 0)
        return false;
    const std::string code = platform::trim(CashRoundingProductCode(context));
    if (code.empty()) return false;
    try {
        TTablePlu items(context.settings());
        return items.FindCode(code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("cash rounding item check except ") + e.what());
        return false;
    }
}

void TakeCashRoundingActive(RegisterContext& context) {
    context.CashRoundingActive = IsCashRoundingConfigured(context);
}

bool IsCashRoundingItem(const RegisterContext& context, std::string_view code) {
    return platform::trim(code) == platform::trim(CashRoundingProductCode(context));
}

bool IsCashRoundingProduct(const RegisterContext& context, std::string_view code) {
    return !platform::trim(code).empty() && IsCashRoundingItem(context, code);
}

double AmountToRound(const RegisterContext& context) {
    const WorkingTotals& totals = context.Sale.totals;
    return totals.total < 0.0 ? -std::fabs(totals.balanceDue) : totals.balanceDue;
}

double CashRoundingAdjustment(const RegisterContext& context, double amount) {
    const double adjustment = context.Options.CashRoundNearestQuarter ? TOrvantaUtils::QuarterRounding(amount)
                                                                      : TOrvantaUtils::NickelRounding(amount);
    return round_cents(adjustment);
}

double CashRoundingAdjustment(const RegisterContext& context) {
    return CashRoundingAdjustment(context, AmountToRound(context));
}

namespace {

// Cash rounding applies to this tender; the balance plus its adjustment in cents goes to `rounded`.
bool rounding_tender(const RegisterContext& context, int pay_type, double& rounded) {
    if (!context.CashRoundingActive) return false;
    const RegisterSettings& settings = context.settings();
    if (pay_type != settings.number(settings.store_block(), shared::storetag_field(StoreTagField::cash_type)))
        return false;
    const double balance = context.Sale.totals.balanceDue;
    rounded = round_cents(balance + CashRoundingAdjustment(context, balance));
    return true;
}

} // namespace

bool CashKeyBooksRounding(const RegisterContext& context, int pay_type, bool amount_typed,
                          double typed_amount) {
    double rounded = 0.0;
    if (!rounding_tender(context, pay_type, rounded)) return false;
    return !amount_typed || round_cents(typed_amount) >= rounded;
}

bool QuickCashBooksRounding(const RegisterContext& context, int pay_type, double bill) {
    double rounded = 0.0;
    return rounding_tender(context, pay_type, rounded) && rounded <= bill;
}

std::string RoundedCaptionText(std::string_view language_caption) {
    const std::string caption = platform::trim(language_caption);
    return caption.empty() ? std::string(kRoundedDefaultCaption) : caption + ":";
}

std::string RoundedAmountText(double amount, double adjustment) {
    std::string text;
    return format_string(text, "%.2f", round_cents(amount + adjustment));
}

void ShowCashRounding(RegisterContext& context) {
    if (!context.CashRoundingActive) return;
    ShowRoundedBalance(context);
    ShowRoundedRow(context);
}

void ShowRoundedBalance(RegisterContext& context) {
    MainFormServices& form = context.form();
    const bool tax3 = third_tax_shown(context);
    const char* caption_cell = tax3 ? kRoundedCaptionCellTax3 : kRoundedCaptionCell;
    const char* value_cell = tax3 ? kRoundedValueCellTax3 : kRoundedValueCell;
    form.SetCellVisible(caption_cell, true);
    form.SetCellVisible(value_cell, true);
    ScreenRect caption = form.CellGeometry(caption_cell);
    const ScreenRect value = form.CellGeometry(value_cell);
    const int width = value.left - caption.left - kRoundedCaptionGap;
    if (width > 0 && width != caption.width) {
        caption.width = width;
        form.SetCellGeometry(caption_cell, caption);
    }
    form.SetCellText(caption_cell, RoundedCaptionText(context.SaleDisplayTexts.roundingLabel));
    const double amount = AmountToRound(context);
    form.SetCellText(value_cell, RoundedAmountText(amount, CashRoundingAdjustment(context, amount)));
}

void ShowRoundedRow(RegisterContext& context) {
    MainFormServices& form = context.form();
    form.SetCellVisible(kRoundedRowCaptionCell, form.CellVisible(kLastTotalCaptionCell));
    form.SetCellVisible(kRoundedRowValueCell, form.CellVisible(kLastTotalValueCell));
    if (form.CellText(kLastTotalCaptionCell).empty() || form.CellText(kLastTotalValueCell).empty()) {
        form.SetCellText(kRoundedRowCaptionCell, "");
        form.SetCellText(kRoundedRowValueCell, "");
        return;
    }
    if (form.CellVisible(kRoundedRowCaptionCell) && form.CellVisible(kRoundedRowValueCell)) {
        const ScreenRect first_caption = form.CellGeometry(kLastTotalCaptionCell);
        const ScreenRect first_value = form.CellGeometry(kLastTotalValueCell);
        ScreenRect value = first_value;
        value.top = first_value.top + first_value.height + kRoundedRowGap;
        ScreenRect caption = form.CellGeometry(kRoundedRowCaptionCell);
        caption.left = first_caption.left;
        caption.height = first_caption.height;
        caption.top = value.top;
        form.SetCellGeometry(kRoundedRowValueCell, value);
        form.SetCellGeometry(kRoundedRowCaptionCell, caption);
    }
    form.SetCellText(kRoundedRowCaptionCell, RoundedCaptionText(context.SaleDisplayTexts.roundingLabel));
    const double amount = AmountToRound(context);
    form.SetCellText(kRoundedRowValueCell,
                     "$" + RoundedAmountText(amount, CashRoundingAdjustment(context, amount)));
}

} // namespace reg
