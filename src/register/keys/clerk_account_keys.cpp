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
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/cash_drawer.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/sign_in.h"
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
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kDvrLogoutLine = 2;
constexpr int kChangeClerkFunction = 4;
constexpr int kReceivedOnAccountFunction = 29;
constexpr int kPaidOutFunction = 30;
constexpr int kNoSaleFunction = 31;
constexpr int kChangeCashierFunction = 32;
constexpr int kTotalsUnchangedCashier = 99;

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

void ChangeClerkKey(RegisterContext& context, FunctionCall&) {
    KeysHost& host = keys_host(context);
    const std::int32_t previous = context.Clerk;
    DvrShowText(context, SendLoginLine(context, kDvrLogoutLine, previous));

    host.marks.clerkChange = true;
    SignInPersonPrompt(context, kSignInClerk, 3, false);
    host.marks.clerkChange = false;

    if (!context.Sale.open) {
        ResetHeaderDefault(context, 0);
    } else if (context.Transaction && context.Clerk != previous) {
        const std::int64_t status = header(context).integer("status");
        if (status != 1 && status != 2) {
            header(context).set_integer("clerk", context.Clerk);
            const std::string line =
                platform::format_c("%s %i-%s", context.LanguageTexts.TextAt(kClerkTextPosition).c_str(),
                                   static_cast<int>(context.Clerk), context.ClerkName.c_str());
            AddSaleTextLine(context, line, "");
        }
    }
    ShowTransactionInfoLine(context);
    RunFunctionJob(context, kChangeClerkFunction);
}

void ChangeCashierKey(RegisterContext& context, FunctionCall&) {
    KeysHost& host = keys_host(context);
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

    if (context.Transaction) header(context).set_integer("cashier", context.Cashier);
    ShowTransactionInfoLine(context);
    JournalSignLine(context, false);
    RunFunctionJob(context, kChangeCashierFunction);
}

void CountNoSale(RegisterContext& context) {
    drawer_open(context);
    if (context.Cashier == kTotalsUnchangedCashier) return;
    UpdateTotals(context, [](const shared::TerminalTotals& totals, const shared::GrandTotals&) {
        totals.add_one(shared::TotalsField::no_sale_count);
    });
}

void NoSaleKey(RegisterContext& context, FunctionCall&) {
    release_fines_and_rentals(context);
    CountNoSale(context);

    if (StoreNumber(context, shared::StoreTagField::receipt_no_sale) != 0 && IsSaleClosed(context) &&
        context.Transaction) {
        start_transaction(context);
        header(context).set_integer("type", kTypeNoSale);
        header(context).set_integer("status", 7);
        AddSaleTextLine(context, context.LanguageTexts.TextAt(kNoSaleTextPosition), "");
        RunFunctionJob(context, kNoSaleFunction);
        ShowTransactionInfoLine(context);
        CalculateSubtotal(context);
        ShowTotals(context);
        KeysHost& host = keys_host(context);
        host.PrintTransaction(context, 0);
        host.LogSale(context, true);
    }

    if (printer_needs_reopen(context)) reopen_primary_direct(context);
}

void ReceivedOnAccountKey(RegisterContext& context, FunctionCall&) {
    if (RefreshHeaderSaleOpen(context)) {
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
    host.marks.paidOut = std::make_shared<TPaidOut>();
    PaidOutOrAccountPayment(context, context.EntryText(), kTypePaidOut1, false);
    RunFunctionJob(context, kPaidOutFunction);
    host.marks.paidOut.reset();
}

} // namespace reg
