// Clerk, cashier, no-sale and account keys (clerk_account_keys.h).
#include "register/keys/clerk_account_keys.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/dvr_link.h"
#include "register/core/form_predicates.h"
#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/cash_drawer.h"
#include "register/keys/form_soft_lock.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/sign_in.h"
#include "register/keys/small_operations.h"
#include "register/print/journal_lines.h"
#include "register/print/printer_output.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/tender_checks.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Signs clerks and cashiers in and out, and handles the drawer openings and money movements that
// are not sales. Both clerk sign-in paths go through sign_in_clerk, which carries a changed clerk
// into the open sale, while a cashier can change only when no sale is open. The payment keys first
// settle whether a sale is open or must be started, then hand the typed entry to
// PaidOutOrAccountPayment. Marks in KeysHost are held during a sign-in or a paid out to tell which
// key is at work, and are dropped afterwards. Refused keys return before their custom job runs.
constexpr int kDvrLogoutLine = 2;
constexpr int kChangeClerkFunction = 4;
constexpr int kReceivedOnAccountFunction = 29;
constexpr int kPaidOutFunction = 30;
constexpr int kNoSaleFunction = 31;
constexpr int kChangeCashierFunction = 32;
constexpr int kTotalsUnchangedCashier = 99;

// Dereferences Transaction without a test, so each caller has to check the pointer first.
shared::SaleFields header(RegisterContext& context) {
    return context.Transaction->header();
}

// The register's printer re-open option for the current printer: the receipt printer prints
// directly, the current printer is the primary one and its paper is a receipt (1 or 2).
bool printer_needs_reopen(const RegisterContext& context) {
    const std::int64_t paper = TerminalNumber(context, shared::TermTagField::si_paper_type);
    return context.Options.PrintDirect && context.CurrentPrinterSlot == context.PrinterSlotPrimary &&
           (paper == 1 || paper == 2);
}

// The open sale's fines and rental rows released. The work tables are the store's: a failure
// is logged and the drawer still opens.
void release_fines_and_rentals(RegisterContext& context) {
    if (!context.Transaction) return;
    const std::string posnum = platform::trim(header(context).text("posnum"));
    const std::string customer = platform::trim(header(context).text("custcode"));
    try {
        // Both releases share one try block, so a failure on the fines skips the rental lines as
        // well. The caller continues either way.
        RemoveCustomerFines(context, posnum, customer);
        if (context.RentalsEnabled) ClearRentalLines(context, posnum);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("no sale fines except: ") + e.what());
    }
}

// A new transaction for a record of its own: the header printed into the screen copy.
void start_transaction(RegisterContext& context) {
    add_filesys_rec(context, true);
    sale_features(context).OpenDetailMenu(context, 0);
    context.SaleHeaderPrinted = true;
    PrintHeaderToScreenFile(context);
}

} // namespace

namespace {

// The clerk sign-in of CHANGE_CLERK (prompted, preset 0) and of the clerk keys (preset clerk):
// the DVR sign-out line of the leaving clerk, the sign-in under its mark, and on an open sale
// being rung up whose clerk changed the new clerk in the header and a comment line of
// `line_format` ("%s %i" with the clerk text and number, "%s %i-%s" also with the name).
// Answers whether the sale's clerk changed.
bool sign_in_clerk(RegisterContext& context, int preset, bool& mark, const char* line_format) {
    // Kept because the sign-in replaces context.Clerk, and both the sign-out line and the later
    // comparison need the clerk who is leaving.
    const std::int32_t previous = context.Clerk;
    DvrShowText(context, SendLoginLine(context, kDvrLogoutLine, previous));

    // The mark belongs to the caller and is set only for the duration of the sign-in, so that a
    // clerk change and a clerk key can be told apart meanwhile.
    mark = true;
    SignInPerson(context, kSignInClerk, 3, false, preset);
    mark = false;

    // With no sale open there is no sale clerk to update, so the answer is false even when a
    // different clerk has signed in.
    if (!context.Sale.open) {
        ResetHeaderDefault(context, 0);
        return false;
    }
    if (!context.Transaction || context.Clerk == previous) return false;
    // With status 1 or 2 the transaction keeps the clerk it has, although context.Clerk already
    // holds the new one.
    const std::int64_t status = header(context).integer("status");
    if (status == 1 || status == 2) return false;
    header(context).set_integer("clerk", context.Clerk);
    // The name is passed for both formats, but "%s %i" has no place for it. With the text "Clerk",
    // number 5 and name "Ann", CHANGE_CLERK gives "Clerk 5-Ann" and a clerk key gives "Clerk 5".
    const std::string line =
        platform::format_c(line_format, context.LanguageTexts.TextAt(kClerkTextPosition).c_str(),
                           static_cast<int>(context.Clerk), context.ClerkName.c_str());
    AddSaleTextLine(context, line, "");
    return true;
}

// The text is trimmed before the test, so a caption made only of blanks also gives way to the
// fallback.
std::string caption_or(const RegisterContext& context, LanguageBlock::Position position,
                       const char* fallback) {
    std::string text = platform::trim(context.LanguageTexts.Text(position));
    return text.empty() ? fallback : text;
}

} // namespace

void ChangeClerkKey(RegisterContext& context, FunctionCall&) {
    KeysHost& host = keys_host(context);
    // The answer is ignored here: the info line is shown and the job runs even if the same clerk
    // signs in again.
    sign_in_clerk(context, 0, host.marks.clerkChange, "%s %i-%s");
    ShowTransactionInfoLine(context);
    RunFunctionJob(context, kChangeClerkFunction);
}

// The clerk keys lie in two separate ranges: 226 to 228 give 1 to 3, and 237 to 253 give 4 to 20.
// So 237 gives 237 - 237 + 4 = 4, while 229 to 236 between them give 0.
int ClerkKeyNumber(int function) {
    if (function >= kClerkKeyFirst && function < kClerkKeyFirst + 3) return function - kClerkKeyFirst + 1;
    if (function >= kClerkKeyFourth && function <= kClerkKeyLast) return function - kClerkKeyFourth + 4;
    return 0;
}

void ClerkKey(RegisterContext& context, FunctionCall& call) {
    const int clerk = ClerkKeyNumber(call.function);
    // Zero must not go further, because sign_in_clerk takes preset 0 as a request to prompt for
    // the clerk.
    if (clerk == 0) return;
    if (sign_in_clerk(context, clerk, keys_host(context).marks.clerkKey, "%s %i"))
        ShowTransactionInfoLine(context);
}

void ClerkSoftLockKey(RegisterContext& context, FunctionCall& call) {
    KeysHost& host = keys_host(context);
    Jenter& jenter = context.jenter();
    // A negative handle means the user file is not open yet. The flag remembers that this key
    // opened it, so that a file already in use by others stays open at the end. If opening fails,
    // the lock screen is skipped and only the job runs.
    const bool opened = jenter.user_file() < 0;
    if (!opened || jenter.user_file_open() >= 0) {
        // Read again after the open, since the handle seen before it may have been negative.
        const int file = jenter.user_file();
        BpRecord record = context.layer().bp_alloc_record(file);
        TFormSoftLock lock(context, context.prompts().host().MainForm());
        lock.DigestMode = context.SecurePasswordMode;
        const bool touch = context.form().HasTouchPanel();
        if (StoreNumber(context, shared::StoreTagField::security_setting) == 1) {
            lock.setWindowTitle(QStringLiteral("Clerk Softlock"));
            // The result replaces the signed-in clerk directly. On 0 the name and the screen cell
            // keep their previous contents.
            context.Clerk = lock.LockClerk(context.Clerk, file, touch, &record);
            if (context.Clerk != 0) {
                context.ClerkName = lock.ResultName;
                const std::string caption = caption_or(context, LanguageBlock::ClerkListShortTitle, "Clerk");
                // Formats 0 and 1 show caption and name; from 2 on both are passed empty, which
                // blanks the cell.
                const bool shown = TerminalNumber(context, shared::TermTagField::clerk_format) < 2;
                host.SetInfoCell(context, 3, shown ? caption : "", shown ? context.ClerkName : "");
            }
        } else {
            // Written before LockCashier overwrites context.Cashier, while the leaving cashier is
            // still the current one.
            JournalSignLine(context, true);
            lock.setWindowTitle(QStringLiteral("Cashier Softlock"));
            context.Cashier = lock.LockCashier(context.Cashier, file, touch, &record);
            if (context.Cashier != 0) {
                context.CashierName = lock.ResultName;
                context.CashierDrawer = lock.ResultDrawer;
                const std::string caption =
                    caption_or(context, LanguageBlock::CashierListShortTitle, "Cashier");
                const bool shown = TerminalNumber(context, shared::TermTagField::cashier_format) < 2;
                host.SetInfoCell(context, 2, shown ? caption : "", shown ? context.CashierName : "");
                JournalSignLine(context, false);
            }
        }
        // Closes the file only if it was opened above; the record and the lock screen are finished
        // with it by now.
        if (opened) jenter.user_file_close();
    }
    RunFunctionJob(context, call.function);
}

void ChangeCashierKey(RegisterContext& context, FunctionCall&) {
    KeysHost& host = keys_host(context);
    // This test comes before the header reset, so a refused change leaves the open sale's header
    // as it was.
    if (RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    ResetHeaderDefault(context, 0);
    DvrShowText(context, SendLoginLine(context, kDvrLogoutLine, context.Cashier));
    // The leaving cashier's LOGOUT line goes to the journal only now that the change goes ahead.
    JournalSignLine(context, true);

    host.marks.cashierChange = true;
    SignInPersonPrompt(context, kSignInCashier, 3, false);
    host.marks.cashierChange = false;

    // The header was reset before the sign-in, so the cashier number has to be written into it
    // again from the new sign-in.
    if (context.Transaction) header(context).set_integer("cashier", context.Cashier);
    ShowTransactionInfoLine(context);
    JournalSignLine(context, false);
    RunFunctionJob(context, kChangeCashierFunction);
}

void CountNoSale(RegisterContext& context) {
    // The drawer opens before the cashier test, so cashier 99 gets an open drawer too and only the
    // count is left out.
    drawer_open(context);
    if (context.Cashier == kTotalsUnchangedCashier) return;
    UpdateTotals(context, [](const shared::TerminalTotals& totals, const shared::GrandTotals&) {
        totals.add_one(shared::TotalsField::no_sale_count);
    });
}

void NoSaleKey(RegisterContext& context, FunctionCall&) {
    // Comes first, while the transaction still holds the customer and number of the sale whose
    // fines and rentals are to be released.
    release_fines_and_rentals(context);
    CountNoSale(context);

    // The record is optional: without it the drawer has still opened and the count has been
    // raised, but job 31 does not run.
    if (StoreNumber(context, shared::StoreTagField::receipt_no_sale) != 0 && IsSaleClosed(context) &&
        context.Transaction) {
        start_transaction(context);
        // Type and status are set before ShowPrintAndLogTransaction, so the record is printed and
        // logged as a no-sale.
        header(context).set_integer("type", kTypeNoSale);
        header(context).set_integer("status", 7);
        AddSaleTextLine(context, context.LanguageTexts.TextAt(kNoSaleTextPosition), "");
        RunFunctionJob(context, kNoSaleFunction);
        ShowPrintAndLogTransaction(context);
    }

    // Stands outside the block above, so the printer is re-opened whether or not a no-sale record
    // was printed.
    if (printer_needs_reopen(context)) reopen_primary_direct(context);
}

void ReceivedOnAccountKey(RegisterContext& context, FunctionCall&) {
    if (RefreshHeaderSaleOpen(context)) {
        // An open sale may take the payment only if it has a customer and nothing is owed.
        // Rounding to cents first keeps a tiny floating-point remainder such as 0.0000001 from
        // counting as a balance.
        if (!context.Sale.customerLoaded || round_cents(context.Sale.totals.total) != 0.0) {
            RefuseFunction(context);
            return;
        }
    } else {
        StartSale(context);
    }
    // The customer check refuses with its own beep.
    if (RequireCustomer(context, 0) != 1) return;

    if (IsClientBrantel(context) || IsClientCasavel(context)) {
        // The order lines are added before the payment, so they stand ahead of it in the sale. A
        // customer without special orders adds none.
        const std::string order = SpecialOrdersOfCustomer(context);
        if (!order.empty()) {
            AddSaleTextLine(context, "Order #", "");
            AddSaleTextLine(context, order, "SRD");
        }
    }
    PaidOutOrAccountPayment(context, context.EntryText(), kTypeReceivedOnAccount, false);
    RunFunctionJob(context, kReceivedOnAccountFunction);
}

void PaidOutKey(RegisterContext& context, FunctionCall&) {
    if (RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    StartSale(context);
    KeysHost& host = keys_host(context);
    // Must exist before the payment call, and stays through the job so that both can reach the
    // record.
    host.marks.paidOut = std::make_shared<TPaidOut>();
    PaidOutOrAccountPayment(context, context.EntryText(), kTypePaidOut1, false);
    RunFunctionJob(context, kPaidOutFunction);
    // Drops the host's reference, so the next key does not find a paid out still in progress.
    host.marks.paidOut.reset();
}

} // namespace reg
