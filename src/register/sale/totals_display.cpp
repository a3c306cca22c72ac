// The totals rows and the summary lines (see totals_display.h).
#include "register/sale/totals_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "register/core/cash_rounding.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/sale/payment_summary.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/subtotal.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/summary_cells.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kBigWindow = "Panel_BigAmount";
constexpr const char* kBigPrompt = "BigAmountPrompt";
constexpr const char* kBigValue = "BigAmountValue";
constexpr const char* kInfoPanel = "Panel_TransInfo";
constexpr int kValueGap = 5;

// The summary line's row and column on the character screen.
std::string summary_cell(int line, bool value) {
    int row;
    int column;
    if (line < kFirstTotalsLine) {
        row = 18 + line;
        column = value ? 50 : 40;
    } else if (line < 10) {
        row = 18 + line - kFirstTotalsLine;
        column = value ? 70 : 60;
    } else {
        row = 23 + line - 10;
        column = value ? 70 : 60;
    }
    return "scr_pos_" + std::to_string(row) + "_" + std::to_string(column);
}

std::string amount_text(double amount) {
    std::string text;
    format_string(text, "%.2f", amount);
    return text;
}

std::string store_text(const RegisterContext& context, shared::StoreTagField field, int index) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field), index);
}

// The big amount window: the total prompt and the amount field beside it.
void show_big_window(RegisterContext& context) {
    MainFormServices& form = context.form();
    if (!form.CellVisible(kBigWindow)) form.SetCellVisible(kBigWindow, true);
    form.SetCellText(kBigPrompt, "");
    form.SetCellText(kBigValue, "");
    const std::string& prompt = context.SaleDisplayTexts.totalLabel;
    form.SetCellText(kBigPrompt, " " + prompt + (prompt.empty() ? "" : ":"));
    const ScreenRect window = form.CellGeometry(kBigWindow);
    const ScreenRect caption = form.CellGeometry(kBigPrompt);
    ScreenRect value = form.CellGeometry(kBigValue);
    value.left = caption.left + caption.width + kValueGap;
    value.width = std::max(0, window.width - value.left);
    form.SetCellGeometry(kBigValue, value);
    context.MarkAreaChanged(ScreenArea::Total);
    sale_features(context).RefreshSecondMonitor(context);
}

} // namespace

std::string SummaryLabelCell(int line) {
    return summary_cell(line, false);
}

std::string SummaryValueCell(int line) {
    return summary_cell(line, true);
}

void ClearSummaryLines(RegisterContext& context, int which) {
    const int first = which == 2 ? kFirstTotalsLine : 0;
    const int last = which == 1 ? kFirstTotalsLine - 1 : kLastSummaryLine;
    MainFormServices& form = context.form();
    for (int line = first; line <= last; ++line) {
        form.SetCellText(SummaryLabelCell(line), "");
        form.SetCellText(SummaryValueCell(line), "");
    }
}

void SetSummaryLine(RegisterContext& context, int line, std::string_view label, bool colon,
                    std::string_view value) {
    if (line < 0 || line > kLastSummaryLine) return;
    MainFormServices& form = context.form();
    line = SummaryLineFor(line, [&form](int n) { return form.CellVisible(SummaryLabelCell(n)); });
    form.SetCellText(SummaryLabelCell(line), std::string(label) + (colon ? ":" : ""));
    form.SetCellText(SummaryValueCell(line), value);
    sale_features(context).RefreshCashRounding(context);
}

void ShowOnHoldNotice(RegisterContext& context, std::string_view text) {
    if (!context.OnHoldNoticeShown) {
        context.OnHoldNoticeCaption = context.form().CellText(SummaryLabelCell(0));
        context.OnHoldNoticeShown = true;
    }
    SetSummaryLine(context, 0, context.OnHoldNoticeCaption + " / " + std::string(text), false, "");
}

void ClearOnHoldNotice(RegisterContext& context) {
    if (!context.OnHoldNoticeShown) return;
    context.OnHoldNoticeShown = false;
    context.form().SetCellText(SummaryLabelCell(0), context.OnHoldNoticeCaption);
    context.OnHoldNoticeCaption.clear();
}

int ShowTotals(RegisterContext& context) {
    SaleState& sale = context.Sale;
    const WorkingTotals& totals = sale.totals;
    const SaleTexts& texts = context.SaleDisplayTexts;
    MainFormServices& form = context.form();
    SaleFeatures& features = sale_features(context);

    sale.totalsShown = true;
    if (sale.bigWindowEnabled) show_big_window(context);

    // The amount due, with "$" in front, in the big amount field beside the total prompt.
    const std::string balance = amount_text(totals.balanceDue);
    if (balance.size() <= static_cast<std::size_t>(kBigAmountMaxChars)) {
        if (sale.bigWindowEnabled) form.SetCellText(kBigValue, "$" + balance);
        ShowDollarText(context, "$" + balance);
    }

    const bool prior = totals.priorPayments != 0.0;
    if (prior != sale.paymentLinesNoted) {
        NotePaymentLines(context);
        ShowTransactionInfoLine(context);
    }
    if (!form.CellVisible(kInfoPanel)) ShowTransactionInfoLine(context);

    ClearSummaryLines(context, 2);
    int line = kFirstTotalsLine;
    const auto row = [&](std::string_view label, double value) {
        SetSummaryLine(context, line++, label, true, amount_text(value));
    };
    row(texts.subtotalLabel, totals.subtotal);
    row(store_text(context, shared::StoreTagField::tax_name, 0), totals.tax[0]);
    row(store_text(context, shared::StoreTagField::tax_name, 1), totals.tax[1]);
    if (context.Taxes.Tax3InUse) row(store_text(context, shared::StoreTagField::tax_name2, 0), totals.tax[2]);
    if (context.Taxes.Tax4InUse) row(store_text(context, shared::StoreTagField::tax_name2, 1), totals.tax[3]);
    row(texts.totalLabel, totals.total);
    if (prior) {
        row(texts.priorPaymentsLabel, totals.priorPayments);
        row(texts.balanceLabel, totals.balanceDue);
    } else if (totals.foodStampDue != 0.0) {
        // One empty line between the total and the food-stamp due.
        ++line;
        row(texts.foodStampLabel, totals.foodStampDue);
    }

    RecomputeTendered(context);
    if (sale.paymentSummaryShown) ShowPaymentSummary(context, std::fabs(totals.total));

    features.ShowCustomerPanel(context);
    ShowItemCount(context);
    context.MarkAreaChanged(ScreenArea::Summary);
    ShowCashRounding(context);
    ShowRoundedRow(context);
    features.RefreshSecondMonitor(context);
    return 0;
}

void ShowLoadedSaleTotals(RegisterContext& context) {
    ClearOnHoldNotice(context);
    if (!context.Transaction) return;
    SaleState& sale = context.Sale;
    CalculateSubtotal(context);
    CalcPaymentSummary(context);
    const std::int64_t status = std::as_const(*context.Transaction).header().integer("status");
    sale.paymentSummaryShown = (status == 0 || status == 3) && sale.payment.tendered != 0.0;
    ShowTotals(context);
}

} // namespace reg
