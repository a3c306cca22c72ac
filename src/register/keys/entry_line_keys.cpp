// The quantity, discount, tax and entry-line keys (entry_line_keys.h).
#include "register/keys/entry_line_keys.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/small_operations.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Turns what the operator has typed in the entry line into quantities, discounts, tax changes,
// coupons and product codes for the sale. The keys read the entry from the context, check it, and
// pass the work on to KeysHost or the sale features. Multiply and refund leave state in the
// context that later keys pick up, and a coupon uses up the refund mode. Some refusals return at
// once, while multiply and discount still run their custom job after one.
constexpr int kStatusPanelMode = 5;
constexpr int kFunctionRefund = 34;
constexpr int kFunctionPlu = 9;
// The caption of the product-code prompt (followed by " : ").
constexpr const char* kProductCodeCaption = "Product Code";

void show_refund_caption(RegisterContext& context, bool on) {
    context.form().SetStatusPanelText(kStatusPanelMode,
                                      on ? context.LanguageTexts.Text(LanguageBlock::RefundCaption) : std::string());
}

void reset_quantity_state(RegisterContext& context) {
    context.Quantity = 1.0;
    context.MultiplyQuantity = 0.0;
    context.MultiplyPending = false;
    context.MultiplyCompanion = false;
    context.MultiplyPrice = 0.0;
}

} // namespace

// Works in two steps. With 3 typed at the first press and 4 at the second, Quantity becomes 3 and
// MultiplyQuantity becomes 4. An empty or non-numeric entry reads as 0 and is refused.
void MultiplyKey(RegisterContext& context, FunctionCall&) {
    RefreshSaleHeader(context);
    const double value = std::atof(context.EntryText().c_str());
    if (!context.MultiplyPending) {
        context.Quantity = value;
        RegisterSettings& settings = context.settings();
        // With the store setting on, a value larger than its whole part is refused: 2.5 exceeds 2,
        // while 2.0 passes. The absolute values make the test work for negative quantities too.
        const bool whole_only =
            settings.number(settings.store_block(),
                            shared::storetag_field(shared::StoreTagField::disallow_fractional_quantities)) != 0;
        if (value == 0.0 || value > kMultiplyLimit ||
            (whole_only && std::fabs(value) > std::fabs(std::trunc(value)))) {
            RefuseFunction(context);
            context.Quantity = 1.0;
        } else if (value > 0.0) {
            context.MultiplyPending = true;
        } else if (CheckFunctionSecurity(context, kFunctionRefund, static_cast<int>(SecurityKind::Function)) != -1) {
            // Reached only for a negative quantity, which needs the operator's right to the refund
            // function; -1 is the denial.
            context.MultiplyPending = true;
        }
    } else {
        context.MultiplyQuantity = value;
        if (value == 0.0 || value > kMultiplyLimit) {
            RefuseFunction(context);
            // A refused second factor discards the first one as well, so the multiplication has to
            // be started again.
            reset_quantity_state(context);
        }
    }
    RunFunctionJob(context, 1);
}

void DiscountKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    if (!context.Sale.open) {
        RefuseFunction(context);
        return;
    }
    KeysHost& host = keys_host(context);
    const std::string entry = context.EntryText();
    // A leading dollar sign selects an amount and is cut off before the call: "$5.00" passes
    // "5.00" as an amount, "10" goes on as a percentage. The empty test keeps entry[0] from being
    // read on an empty entry.
    const bool amount = !entry.empty() && entry[0] == '$';
    int result = 0;
    if (call.function == 2) {
        result = amount ? host.LineAmountDiscount(context, entry.substr(1), 2) : host.LinePercentDiscount(context, entry);
    } else {
        result = amount ? host.TransactionDiscountMenu(context, entry.substr(1))
                        : host.SubtotalPercentDiscount(context, entry);
    }
    if (result == -1) RefuseFunction(context);
    if (call.function == 2) sale_features(context).RefreshSecondMonitor(context);
    RunDiscountOrFunctionJob(context, call.function);
}

void PluKey(RegisterContext& context, FunctionCall& call) {
    if (!context.EntryText().empty()) {
        // A code already typed needs no prompt; the key then acts as Enter (13).
        call.keyCode = 13;
    } else {
        const int plu_key = KeyCodeForFunction(context, kFunctionPlu);
        FunctionPrompt prompt;
        prompt.caption = std::string(kProductCodeCaption) + " : ";
        context.LogDiagnostic("prompt key plu");
        prompt.maxLength = 20;
        prompt.inputKind = 'x';
        prompt.exitKeys = {plu_key, kSwipeKey};
        prompt.deviceKeys = true;
        int key = RunFunctionPrompt(context, prompt);
        // Escape leaves the entry line as it was; every other exit key takes over the prompted
        // text.
        if (key != 27) context.SetEntryText(prompt.text);
        // This must stay ahead of the Escape line below. In the reverse order, Escape would become
        // the PLU key and then Enter, and a cancelled prompt would count as a confirmed one.
        if (key == plu_key) key = 13;
        if (key == 27) key = plu_key;
        call.keyCode = key;
    }
    RunFunctionJob(context, kFunctionPlu);
}

void TaxShiftKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    switch (call.function) {
    case 23:
        keys_host(context).EditDetail(context, 3, "");
        break;
    case 24:
        keys_host(context).EditDetail(context, 4, "");
        break;
    default:
        if (!context.Sale.open) {
            RefuseFunction(context);
            return;
        }
        // Function 25 toggles tax flag 1 and 26 toggles 2. The subtotal is calculated after the
        // toggle and before the totals are shown, so the display reflects the new flags.
        ToggleLineTaxFlags(context, call.function == 25 ? 1 : 2);
        sale_features(context).CalculateSubtotal(context);
        sale_features(context).ShowTotals(context);
        break;
    }
    RunFunctionJob(context, call.function);
}

void CouponKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    keys_host(context).EnterCoupon(context, context.EntryText(), call.function, context.RefundMode, context.VoidMode);
    RunFunctionJob(context, call.function);
    // Cleared only after the coupon and its job, which still run with the refund mode on. One
    // coupon therefore ends the mode.
    if (context.RefundMode) {
        context.RefundMode = false;
        show_refund_caption(context, false);
    }
}

void PrintValidationKey(RegisterContext& context, FunctionCall&) {
    if (!context.Sale.open || !context.Transaction) {
        RefuseFunction(context);
        return;
    }
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    // Only an open transaction of type 0 with status 1 can be validated.
    if (header.integer("type") != 0 || header.integer("status") != 1) {
        RefuseFunction(context);
        return;
    }
    keys_host(context).PrintValidation(context);
}

void RefundKey(RegisterContext& context, FunctionCall&) {
    RefreshSaleHeader(context);
    context.RefundMode = !context.RefundMode;
    show_refund_caption(context, context.RefundMode);
}

void DoubleZeroKey(RegisterContext& context, FunctionCall&) {
    // Appends to whatever is typed: "5" becomes "500", and an empty entry becomes "00". The copy
    // is kept equal to the entry before the redraw.
    const std::string text = context.EntryText() + "00";
    context.SetEntryText(text);
    context.EntryCopy = text;
    context.form().RedrawEntryPrompt();
}

void EnquiryKey(RegisterContext& context, FunctionCall&) {
    RefreshSaleHeader(context);
    // Copied before the field is cleared, since the inquiry still needs the typed text.
    const std::string entry = context.EntryText();
    ClearEntryField(context);
    keys_host(context).ProductInquiry(context, entry, 1);
}

} // namespace reg
