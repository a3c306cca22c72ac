// The sale modes, price types, shift scans and transaction types (sale_mode_keys.h).
#include "register/keys/sale_mode_keys.h"

#include <QApplication>

#include <cstddef>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_map.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/original_receipt_lookup.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/select_operation.h"
#include "register/sale/online_state.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/table_classes.h"
#include "register/tender/tender_features.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr const char* kGiftRequestText = "GIFT";

bool terminal_flag(RegisterContext& context, shared::TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

// The index (0..8) of a shift-scan function's flag; -1 for another function.
int shift_scan_flag(int function) {
    switch (function) {
    case 77:
    case 78:
    case 79:
        return function - 77;
    case 95:
    case 96:
    case 97:
    case 98:
    case 99:
    case 100:
        return function - 92;
    default:
        return -1;
    }
}

// The caption of an earlier-receipt line: the language text, or the English one.
std::string receipt_caption(const RegisterContext& context, std::size_t position, const char* english) {
    const std::string text = platform::trim(context.LanguageTexts.TextAt(position));
    return text.empty() ? std::string(english) : text;
}

// The void mode set for the items of the transaction being opened.
void set_void_mode(RegisterContext& context) {
    context.VoidMode = true;
    ShowVoidIndicator(context, true);
    context.WicMode = false;
}

// A new transaction of the chosen type, shown with its header.
void open_typed_transaction(RegisterContext& context) {
    RefreshSaleHeader(context);
    // The new header takes the chosen type; the choice is not left for the sales after it.
    const std::uint8_t selected = context.Sale.selectedType;
    context.Sale.selectedType = static_cast<std::uint8_t>(context.TransactionTypeChoice);
    add_filesys_rec(context, true);
    context.Sale.selectedType = selected;
    sale_features(context).OpenDetailMenu(context, 0);
    context.SaleHeaderPrinted = true;
    sale_features(context).ShowTotals(context);
    PrintHeaderToScreenFile(context);
}

// A return opened at once, with no earlier receipt.
void open_without_receipt(RegisterContext& context) {
    context.OriginalReceiptNumber.clear();
    set_void_mode(context);
    open_typed_transaction(context);
    sale_features(context).ShowTotals(context);
    SaveCurrentTransaction(context);
}

// The earlier receipt asked and, when given, the transaction opened with its lines.
void open_with_receipt(RegisterContext& context) {
    OriginalReceipt found;
    if (LookUpOriginalReceipt(context, found, context.TransactionTypeChoice) != kOriginalReceiptAccepted)
        return;
    context.OriginalReceiptNumber = found.receipt;
    set_void_mode(context);
    open_typed_transaction(context);
    AddSaleTextLine(
        context,
        platform::format_c("%s : %s",
                           receipt_caption(context, original_receipt_text::Receipt, "Original Rcpt#").c_str(),
                           found.receipt.c_str()),
        "Z1");
    if (!found.clerk.empty())
        AddSaleTextLine(context,
                        platform::format_c(
                            "%s : %s",
                            receipt_caption(context, original_receipt_text::Clerk, "Original Clerk#").c_str(),
                            found.clerk.c_str()),
                        "Z2");
    if (found.points != 0.0) {
        context.CarriedClerkPoints = found.points;
        AddSaleTextLine(context, receipt_caption(context, original_receipt_text::Points, "Original Points"),
                        "C3", found.points);
    }
    if (found.amount != 0.0) {
        context.CarriedClerkBase = found.amount;
        AddSaleTextLine(context, receipt_caption(context, original_receipt_text::Amount, "Original Amount"),
                        "C4", found.amount);
    }
    sale_features(context).ShowTotals(context);
    SaveCurrentTransaction(context);
}

// A sale with lines still being rung up is never replaced by a new transaction: its lines
// would be lost unrecorded.
bool sale_in_progress(RegisterContext& context) {
    return context.Sale.open && !IsSaleClosed(context) && context.Transaction &&
           context.Transaction->line_count() > 0;
}

} // namespace

bool PriceTypeLocked(RegisterContext& context) {
    if (!IsClientLodgeTarr(context) || !context.Sale.customerLoaded) return false;
    const std::string code = platform::trim(SaleCustomerCode(context));
    if (code.empty()) return false;
    TTableCustomer customers(context.settings());
    if (!customers.FindKey(code)) return false;
    const auto& type = customers.FieldByName("type");
    return !type.IsNull() && type.AsInteger() >= 1;
}

void GiftReceiptKey(RegisterContext& context, FunctionCall& call) {
    if (!context.Sale.open) {
        RefuseFunction(context);
        return;
    }
    const bool single_item = terminal_flag(context, shared::TermTagField::single_item_gift_receipt);
    if (single_item) {
        context.LogDiagnostic("MenuPtr p");
        sale_finish(context).giftReceiptLines.push_back(SelectedLineIndex(context) + 1);
    }
    if (IsSaleClosed(context)) {
        // The gift receipt of a finished sale prints now, even with receipt printing off.
        context.PrintMark = 0;
        const bool receipt_off = context.Sale.receiptOff;
        context.Sale.receiptOff = false;
        const bool request = context.Sale.giftReceipt;
        context.Sale.giftReceipt = true;
        keys_host(context).PrintTransaction(context, 1);
        context.Sale.giftReceipt = request;
        context.Sale.receiptOff = receipt_off;
        context.PrintMark = 1;
    } else {
        if (!single_item) context.Sale.giftReceipt = !context.Sale.giftReceipt;
        context.form().SetStatusPanelText(kReceiptStatePanel, kGiftRequestText);
    }
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void VoidStateKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    if (context.VoidMode) {
        context.VoidMode = false;
        ShowVoidIndicator(context, false);
        return;
    }
    context.VoidMode = true;
    ShowVoidIndicator(context, true);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void ShiftScanKey(RegisterContext& context, FunctionCall& call) {
    const int flag = shift_scan_flag(call.function);
    if (flag < 0 || flag > 7) return;
    EnsureSaleStarted(context);
    context.ShiftScanFlags[static_cast<std::size_t>(flag)] = 1;
    // Shift scans 7 and 8 exclude each other and the ninth.
    if (flag == 6) context.ShiftScanFlags[7] = 0;
    if (flag == 7) context.ShiftScanFlags[6] = 0;
    if (flag >= 6) context.ShiftScanFlags[8] = 0;
}

void ValidationFormKey(RegisterContext& context, FunctionCall&) {
    keys_host(context).ValidateTransaction(context);
}

void ReceiptOnOffKey(RegisterContext& context, FunctionCall&) {
    context.Sale.receiptOff = !context.Sale.receiptOff;
    ShowReceiptState(context);
    // The flag is kept in the terminal record across restarts: the record is changed under its
    // lock, as the file holds it then, and only when it holds another value.
    RegisterSettings& settings = context.settings();
    const platform::BinaryField& field = shared::termtag_field(shared::TermTagField::receipt_on_off);
    const std::int64_t wanted = context.Sale.receiptOff ? 1 : 0;
    const int saved = settings.update_terminal_tag([&](std::span<std::uint8_t> block) {
        if (platform::read_int(block, field) == wanted) return false;
        platform::write_int(block, field, wanted);
        return true;
    });
    if (saved != 0)
        context.LogDiagnostic("RECEIPT_ON_OFF: the terminal settings could not be saved to termtag.dat");
}

void PriceTypeKey(RegisterContext& context, FunctionCall& call) {
    if (PriceTypeLocked(context)) return;
    EnsureSaleStarted(context);
    PriceLevelKey(context, call.function);
}

void PriceTypeMenuKey(RegisterContext& context, FunctionCall& call) {
    if (PriceTypeLocked(context)) return;
    // The menu is a window: without the application's screen it counts as escaped.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) PriceTypeMenu(context);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void GiftCertificateKey(RegisterContext& context, FunctionCall& call) {
    if (RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    StartSale(context);
    RunSpecialAmountEntry(context, kGiftCertificateTransaction);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void TransTypeKey(RegisterContext& context, FunctionCall& call) {
    if (sale_in_progress(context)) {
        RefuseFunction(context);
        return;
    }
    const bool is_return = call.function == 167;
    context.TransactionTypeChoice = is_return ? kReturnTransaction : kVoidTransaction;
    context.LastTransTypeFunction = call.function;
    context.CarriedClerkPoints = 0.0;
    context.CarriedClerkBase = 0.0;
    if (is_return && terminal_flag(context, shared::TermTagField::skip_refund_prompt))
        open_without_receipt(context);
    else
        open_with_receipt(context);
    if (context.TransactionTypeChoice == kReturnTransaction)
        keys_host(context).RunCustomJob(context, kReturnJob);
}

void ExchangeKey(RegisterContext& context, FunctionCall&) {
    if (sale_in_progress(context)) {
        RefuseFunction(context);
        return;
    }
    context.TransactionTypeChoice = kExchangeTransaction;
    // Points and amount of an earlier look-up never carry over into this one.
    context.CarriedClerkPoints = 0.0;
    context.CarriedClerkBase = 0.0;
    open_with_receipt(context);
    context.JobTexts[0].clear();
    context.JobTexts[1].clear();
    keys_host(context).RunCustomJob(context, kExchangeJob);
}

} // namespace reg
