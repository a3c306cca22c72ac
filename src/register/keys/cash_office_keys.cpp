// Cash office functions and reports (cash_office_keys.h).
#include "register/keys/cash_office_keys.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/day_close.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/screen_options.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/keys/escape_exit.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/small_operations.h"
#include "register/print/text_file_print.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/customer_panels.h"
#include "register/sale/sale_posting.h"
#include "register/signin/jinput.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Runs the cash office keys: floats, paid-outs, time clock, comment lines, message files and the
// printed or displayed reports. Except for comment lines and message files, a handler first calls
// refused_during_sale, which refreshes the header and stops the key while a sale is open. The
// reports then set the current printer slot and stream in the context, which later printing steps
// read. A custom job usually follows the work, and the Z report goes on to close the register.
constexpr int kPrintSummaryFunction = 64;
constexpr int kNonAddPrintFunction = 61;
constexpr int kPrintClerkFunction = 91;
constexpr int kDisplayCashierFunction = 92;
constexpr int kPrintCashierFunction = 93;
constexpr int kTimeInFunction = 158;
// The time clock's jobs have numbers of their own: function 158 runs job 95, not job 158.
constexpr int kTimeInJob = 95;
constexpr int kTimeOutJob = 96;
constexpr int kFirstMessagePreset = 174;
constexpr int kFirstNumberedPaidOut = 191;
constexpr int kTypeFirstNumberedPaidOut = 32;
constexpr int kReportPrinterSlot = 2;
constexpr int kEndOfPrintCode = 2;
constexpr int kTotalsUnchangedCashier = 99;

std::FILE* primary_stream(const RegisterContext& context) {
    // Null when the register has no printer slots; callers pass that null on as the stream.
    return context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
}

// The reports print on slot 2 through the primary printer's open port.
void select_report_printer(RegisterContext& context) {
    context.CurrentPrinterSlot = kReportPrinterSlot;
    context.CurrentPrinterStream = primary_stream(context);
}

// Header refreshed; refused (the beep, nothing changed) while a sale is open.
bool refused_during_sale(RegisterContext& context) {
    // The header refresh happens on both outcomes, so a handler that goes on works with a fresh
    // header.
    if (!RefreshHeaderSaleOpen(context)) return false;
    RefuseFunction(context);
    return true;
}

// The information transaction of a printed report when its store setting asks for it.
void post_report_transaction(RegisterContext& context, shared::StoreTagField setting, int type,
                             int caption_position) {
    if (StoreNumber(context, setting) == 0) return;
    PostSingleLineTransaction(context, type,
                              context.LanguageTexts.TextAt(static_cast<std::size_t>(caption_position)), "");
}

// The terminal summary printed, its print ended on the current printer, and the summary's
// information transaction (PRINT_SUMMARY and Z-REPORT).
void print_summary(RegisterContext& context) {
    keys_host(context).TerminalSummary(context, true);
    // Uses the slot that is current at this moment, so select_report_printer must have run before
    // print_summary.
    ReopenPrimaryPrinter(context, context.CurrentPrinterSlot, kEndOfPrintCode);
    post_report_transaction(context, shared::StoreTagField::receipt_summary_report, kTypeSummaryPrinted,
                            kSummaryCaptionPosition);
}

void count_non_add_line(RegisterContext& context) {
    // Comment lines entered under cashier 99 are still added to the sale but leave the terminal
    // totals as they were.
    if (context.Cashier == kTotalsUnchangedCashier) return;
    UpdateTotals(context, [](const shared::TerminalTotals& totals, const shared::GrandTotals&) {
        totals.add_one(shared::TotalsField::non_add_count);
    });
}

} // namespace

// Posts waiting sales before a summary, but only when offline support is set, the register is not
// marked offline and the day close file exists. Otherwise it does nothing.
void StoreCloseCheck(RegisterContext& context) {
    if (StoreNumber(context, shared::StoreTagField::support_network_offline) == 0 || context.OfflineFlag != 0)
        return;
    if (!platform::fs::file_exists(DayCloseFilePath(context))) return;
    RunPartSync(context, 0, sync_mode::PostSales);
}

std::string MessagePresetFile(int function) {
    // Function 174 gives MESSAGE1.PRN and 176 gives MESSAGE3.PRN. The number is not checked, so
    // callers must pass 174 or higher.
    return "MESSAGE" + std::to_string(function - kFirstMessagePreset + 1) + ".PRN";
}

void FloatInKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    if (context.Transaction) context.Transaction->header().set_integer("type", kTypeFloatIn);
    // The amount is the text standing in the entry field. The 0 marks money coming in; FloatOutKey
    // passes 1.
    FloatInOut(context, context.EntryText(), 0, false);
    RunFunctionJob(context, call.function);
}

void FloatOutKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    FloatInOut(context, context.EntryText(), 1, false);
    RunFunctionJob(context, call.function);
}

void NonAddPrintKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    // With a touch memo set up, the memo replaces the whole comment entry, and neither the job nor
    // the Escape key code follows.
    if (TouchMemoConfigured(context)) {
        ShowMemo(context);
        return;
    }
    MainFormServices& form = context.form();
    // Kept so the panel can be put back after the loop. Both ways out of the loop are breaks, so
    // the restoring line is reached from each.
    const std::string panel = form.StatusPanelText(kCommentPanel);
    form.SetStatusPanelText(kCommentPanel, kCommentPanelText);
    for (;;) {
        FunctionPrompt prompt;
        prompt.caption = ">";
        prompt.inputKind = 'x';
        prompt.maxLength = kCommentChars;
        const int key = RunFunctionPrompt(context, prompt);
        if (key == end_code::Escape) break;
        context.SetEntryText(prompt.text);
        const std::string comment = context.EntryText();
        // An empty comment ends the entry just as Escape does; every other comment becomes one
        // line of the sale and the prompt returns.
        if (comment.empty()) break;
        AddSaleTextLine(context, comment, "MMO");
        ClearEntryField(context);
        context.SetEntryText("");
        count_non_add_line(context);
    }
    form.SetStatusPanelText(kCommentPanel, panel);
    // Set even when an empty comment ended the entry, so the caller sees the same key code either
    // way.
    call.keyCode = end_code::Escape;
    RunFunctionJob(context, kNonAddPrintFunction);
}

void SummaryKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    select_report_printer(context);
    // Runs before the summary is made, so the posting comes first for both the printed and the
    // displayed form.
    StoreCloseCheck(context);
    if (call.function == kPrintSummaryFunction)
        print_summary(context);
    else
        keys_host(context).TerminalSummary(context, false);
    RunFunctionJob(context, call.function);
}

void OperatorReportKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    select_report_printer(context);
    // Relies on the numbering: 92 and 93 are the cashier reports, lower numbers the clerk reports.
    // So 93 prints the cashier report, 92 only displays it and 91 prints the clerk report.
    const bool cashier = call.function >= kDisplayCashierFunction;
    const bool print = call.function == kPrintClerkFunction || call.function == kPrintCashierFunction;
    keys_host(context).ClerkCashierReport(context, print, cashier);
    // Only printed reports leave an information transaction; displayed ones skip both tests.
    if (call.function == kPrintClerkFunction)
        post_report_transaction(context, shared::StoreTagField::receipt_clerk_report, kTypeClerkReport,
                                kClerkReportCaptionPosition);
    if (call.function == kPrintCashierFunction)
        post_report_transaction(context, shared::StoreTagField::receipt_cashier_report, kTypeCashierReport,
                                kCashierReportCaptionPosition);
    RunFunctionJob(context, call.function);
}

void TimeClockKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    // Any function other than 158 is taken as clocking out.
    const bool time_in = call.function == kTimeInFunction;
    TimeInOut(context, time_in ? 0 : 1);
    RunFunctionJob(context, time_in ? kTimeInJob : kTimeOutJob);
}

// Works during a sale as well, and prints on the primary stream without changing the current
// printer slot.
void MessagePresetKey(RegisterContext& context, FunctionCall& call) {
    // A missing file prints nothing; the job runs all the same.
    print_text_file(context, primary_stream(context), 0.0, false, MessagePresetFile(call.function));
    RunFunctionJob(context, call.function);
}

void NumberedPaidOutKey(RegisterContext& context, FunctionCall& call) {
    if (refused_during_sale(context)) return;
    StartSale(context);
    KeysHost& host = keys_host(context);
    // The mark stands only while the amount is entered. It is removed afterwards so that a later
    // amount entry is not taken for a numbered paid-out.
    host.marks.paidOut = std::make_shared<TPaidOut>();
    // The transaction type follows the key number from 32 up: function 191 gives 32 and function
    // 193 gives 34.
    RunSpecialAmountEntry(context, kTypeFirstNumberedPaidOut + call.function - kFirstNumberedPaidOut);
    host.marks.paidOut.reset();
    // Numbers above 188 have no custom job: none runs.
}

void ZReportKey(RegisterContext& context, FunctionCall&) {
    if (refused_during_sale(context)) return;
    select_report_printer(context);
    // Printed while SALES.DAT is still open, before the store-close program runs. The job that
    // follows is that of PRINT_SUMMARY, 64.
    print_summary(context);
    RunFunctionJob(context, kPrintSummaryFunction);

    // SALES.DAT closed before the store-close program takes the day's sales.
    SalesFileForm sales = RegisterSalesFileForm(context, context.Handles.sales.handle);
    CloseSalesFile(sales);
    // A program that cannot be started is reported by the launcher's caller; the register
    // closes all the same.
    keys_host(context).RunProgramWait(context, kStoreCloseProgram, {kStoreCloseArgument});
    // Set before the form is closed, so that code running during the close already finds the
    // register marked as closing.
    context.Closing = true;
    context.form().CloseMainForm();
}

} // namespace reg
