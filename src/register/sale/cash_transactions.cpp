// Float in and out, the time clock, the paid outs and the cash-in-drawer limit test.
#include "register/sale/cash_transactions.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/dvr_link.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/devices/cash_drawer.h"
#include "register/sale/cash_calculator.h"
#include "register/sale/form_paid_out.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/subtotal.h"
#include "register/sale/text_lines.h"
#include "register/sale/totals_display.h"
#include "register/tables/table_classes.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Turns the open transaction into a small one of its own type: an amount is asked for or read,
// checked and booked as a line, and then the header is filled in. Floats and punches get status 1
// and go on to LogSale in the same call, while paid outs, payments on account and gift
// certificates stop after header and totals and wait for the tender. The paths share the
// transaction, the sale totals and the terminal totals through RegisterContext. The header is
// touched only after the line is built and the transaction is found to be there.
constexpr int kPromptChars = 10;

// A language text, or the English text when the block has none.
std::string language_text(const RegisterContext& context, std::size_t position, const char* english) {
    // Trimmed first, so a text of nothing but blanks also falls back to the English one.
    std::string text = platform::trim(context.LanguageTexts.TextAt(position));
    return text.empty() ? std::string(english) : text;
}

int function_key(const RegisterContext& context, int function) {
    return static_cast<int>(context.KeyboardLayout.FunctionKey(function));
}

// The amount of a typed or given text: ParseAmountText, rounded to cents.
double typed_amount(std::string_view text) {
    // Digits without a decimal point are cents, so "1250" and "12.50" both come out as 12.50. Code
    // that passes an amount on as text must therefore write the decimals.
    return round_cents(ParseAmountText(text));
}

// The range for floats: 0 and below are refused, 9,999,999.99 itself still passes.
bool amount_refused(double amount) {
    return amount <= 0.0 || amount > kMaxSideAmount;
}

// The sums are worked out before they are shown; the other way round the screen would lag one step
// behind.
void recompute_totals(RegisterContext& context) {
    CalculateSubtotal(context);
    ShowTotals(context);
}

// The header of a side transaction that is posted at once: type, status 1, today's date as
// date and pay date, the time, the cashier and the clerk.
void fill_posted_header(RegisterContext& context, std::uint8_t type, platform::TDateTime now) {
    // The caller must have checked the transaction for null. Date, pay date and time all come from
    // the one clock reading passed in, so they cannot fall on two sides of midnight.
    const shared::SaleFields header = context.Transaction->header();
    header.set_integer("type", type);
    header.set_integer("status", 1);
    header.set_integer("date", shared::sale_day_number(now));
    header.set_integer("paydate", shared::sale_day_number(now));
    header.set_time("time", platform::time_of(now));
    header.set_integer("cashier", context.Cashier);
    header.set_integer("clerk", context.Clerk);
}

// The values follow the member order of SideTransactionKind. Rows are found by type, so their
// order is free, but the last number must stay within 1 to 5 for a paid out, because it selects
// that paid out's settings, and 0 for the others.
constexpr SideTransactionKind kSideKinds[] = {
    {kTypeReceivedOnAccount, kFunctionReceivedOnAccount, 2667, 2693, 0},
    {kTypePaidOut1, kFunctionPaidOut, 2719, 2745, 1},
    {kTypeGiftCertificate, kFunctionGiftCertificate, 4104, 4104, 0},
    {32, 191, 5277, 5381, 2},
    {33, 192, 5303, 5407, 3},
    {34, 193, 5329, 5433, 4},
    {35, 194, 5355, 5459, 5},
};

// Fallback for a missing language text; the five paid outs share one wording.
const char* english_line_text(const SideTransactionKind& kind) {
    switch (kind.type) {
    case kTypeReceivedOnAccount:
        return "Received On Account";
    case kTypeGiftCertificate:
        return "Gift Certificate";
    default:
        return "Paid Out";
    }
}

} // namespace

double CashInDrawer(const RegisterContext& context) {
    const std::vector<std::uint8_t>& block = context.totals().totals_block();
    // A block shorter than the full record has no field to read at this position, so it counts as
    // an empty drawer.
    if (block.size() < shared::kTerminalTotalsSize) return 0.0;
    return shared::ConstTerminalTotals(block).amount(shared::TotalsField::cash_in_drawer);
}

// The first part is both padded and cut to 26 characters, which keeps the colon and the amount in
// fixed columns. "FLOAT IN" with 100 gives 18 blanks, "FLOAT IN:", 4 blanks and "100.00". The
// largest amount, 9999999.99, just fills the 10 places.
std::string FloatDvrText(std::string_view description, double amount) {
    // A string_view need not end in a null character, which %s relies on, hence the copy.
    const std::string desc(description);
    return platform::format_c("%26.26s:%10.2f", desc.c_str(), amount);
}

// A result of 0 does not prove that a float was recorded, since Escape and a closing register
// return it too. -1 stands for a refused amount or for no transaction after the line was built.
int FloatInOut(RegisterContext& context, std::string_view amount_text, int kind, bool prompt) {
    const bool out = kind == 1;
    const RegisterOptions& options = context.Options;
    // Done before the amount is known, so the drawer is open for counting, and it has been opened
    // even when the float is then escaped or refused.
    drawer_open(context);

    // The count goes on the receipt, and the amount field is then read-only.
    const bool count_on_receipt = out ? options.FloatOutCashCalculator && options.FloatOutCalculatorOnReceipt
                                      : options.FloatInCalculatorOnReceipt;
    double amount = 0.0;
    if (amount_text.empty() || prompt) {
        std::string proposed(amount_text);
        const bool calculator = out ? options.FloatOutCashCalculator : options.FloatInCashCalculator;
        if (calculator) {
            const double counted = CashCalculator(context);
            // Written with decimals on purpose: a counted 12 passed on as "12" would be read back
            // as 0.12. A count of 0, which is also what a cancelled calculator returns, leaves the
            // given amount as the proposal.
            if (counted != 0.0) proposed = platform::format_c("%.02f", counted);
        }
        // The register is closing: no question is asked.
        if (context.Closing) return 0;
        SalePrompt ask;
        ask.caption = language_text(context, out ? cash_text::FloatOutLine : cash_text::FloatInLine,
                                    out ? "Float Out" : "Float In");
        ask.prompt = platform::format_c(
            "%s :", language_text(context, out ? cash_text::FloatOutPrompt : cash_text::FloatInPrompt,
                                  out ? "Float Out Amount" : "Float In Amount")
                        .c_str());
        ask.picture = 'f';
        ask.maxLength = kPromptChars;
        ask.exitKeys = {function_key(context, out ? kFunctionFloatOut : kFunctionFloatIn)};
        ask.readOnly = count_on_receipt;
        ask.tag = out ? "float out" : "float in";
        // The proposal is brought to one form, so a given "1250" stands in the prompt as "12.50";
        // with nothing proposed the prompt starts empty.
        const std::string start =
            proposed.empty() ? std::string() : platform::format_c("%.2f", typed_amount(proposed));
        for (;;) {
            context.form().ClearEntryField();
            // ReadPrompt leaves the clerk's answer in this field, so the proposal is put back
            // before each round.
            ask.text = start;
            // 27 is the Escape key; another key that ends the prompt takes the text as it stands.
            if (sale_features(context).ReadPrompt(context, ask) == 27) return 0;
            amount = typed_amount(ask.text);
            // A float out takes no more than the drawer holds.
            if (out && amount > CashInDrawer(context)) continue;
            break;
        }
    } else {
        amount = typed_amount(amount_text);
    }
    if (amount_refused(amount)) {
        beep(context.data());
        return -1;
    }

    // Same language text as the prompt's caption, but the fallback for the booked line is in
    // capitals.
    const std::string description =
        language_text(context, out ? cash_text::FloatOutLine : cash_text::FloatInLine, out ? "FLOAT OUT" : "FLOAT IN");
    BuildDetailLine(context, description, amount, "");
    if (!context.Transaction) return -1;
    fill_posted_header(context, out ? kTypeFloatOut : kTypeFloatIn, context.clock().now());
    // Written directly, so the amount is already in the header when the totals step runs, whose
    // failure is only logged.
    context.Transaction->header().set_real("total", amount);

    if (DvrDevice(context) > 0) SendDvrText(context, 2, 0, FloatDvrText(description, amount));
    // Comes after the amount line has been built, so that the count follows it.
    if (count_on_receipt) AddCashCountLines(context);

    // A failure here must not end the float: the drawer has been opened, and LogSale below still
    // has to record the amount.
    try {
        recompute_totals(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Float in / out summary except: ") + e.what());
    }
    // With 0 copies nothing is printed, yet the float is posted all the same.
    const int copies = FloatSlipCopies(context, out ? 1 : 0);
    for (int copy = 0; copy < copies; ++copy) {
        try {
            // The second argument is 0 for the first slip and 1 for later ones, so three copies
            // pass 0, 1, 1. The try stands inside the loop, so a copy that fails does not take the
            // remaining ones with it.
            sale_features(context).PrintTransaction(context, copy == 0 ? 0 : 1, 0);
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Float in / out print except: ") + e.what());
        }
    }
    ShowTransactionInfoLine(context);
    LogSale(context, true);
    return 0;
}

// Returns 0 on every path, so the caller cannot tell from the result whether the punch was
// recorded.
int TimeInOut(RegisterContext& context, int kind) {
    const bool out = kind == 1;
    context.form().ClearEntryField();
    const std::string caption = out ? "Time Out" : "Time In";
    const int employee = context.Clerk;
    const std::string number = std::to_string(employee);

    std::string name;
    bool found = false;
    try {
        TTableUser users(context.settings());
        found = users.FindCode(employee);
        if (found) name = platform::trim(users.FieldByName("name").AsString());
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("time in/out user except: ") + e.what());
        // Needed for a failure after the clerk was found, when the name could not be read: without
        // the reset the punch would go on with an empty name.
        found = false;
    }
    if (!found) {
        // Without the clerk's record the punch cannot name anyone: nothing is recorded.
        beep(context.data());
        return 0;
    }
    if (TerminalNumber(context, TermTagField::mandatory_clerk_login) == 0) {
        if (context.ui().confirm(caption, caption + ": " + name, platform::ui::buttons::YesNo) !=
            platform::ui::ModalResult::Yes)
            return 0;
    }

    // Read after the confirmation, so the punch carries the time of the answer, and read once, so
    // the printed time and the header's time agree.
    const platform::TDateTime now = context.clock().now();
    const platform::TimeParts time = platform::decode_time(now);
    std::string first = platform::format_c("%s (%02d:%02d)", caption.c_str(), time.hour, time.minute);
    std::string second = platform::format_c("%s - %s", number.c_str(), name.c_str());
    // "Time Out (17:45)" is only 16 characters long; it is the second line, with the name, that
    // can reach the limit of 30.
    if (first.size() > 30) first.resize(30);
    if (second.size() > 30) second.resize(30);
    AddTextLine(context, first);
    AddTextLine(context, second);
    if (!context.Transaction) return 0;
    fill_posted_header(context, out ? kTypeTimeOut : kTypeTimeIn, now);
    context.Transaction->header().set_text("authnum", number);

    recompute_totals(context);
    if (StoreNumber(context, StoreTagField::receipt_time_in_out) != 0)
        sale_features(context).PrintTransaction(context, 0, 0);
    ShowTransactionInfoLine(context);
    // Reached with or without a receipt: the setting above governs the print alone.
    LogSale(context, false);
    context.form().SetCellText(kTimeClockCell, caption);
    return 0;
}

// The pointer leads into the constant table, so it stays valid and must not be freed. Callers have
// to test it for null.
const SideTransactionKind* FindSideTransactionKind(int type) {
    for (const SideTransactionKind& kind : kSideKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// The amount comes from one of three places: the tax entry dialog, the prompt, or the given text.
// It then passes the range and limit checks before a line is built, so a refusal leaves the
// transaction as it was.
int PaidOutOrAccountPayment(RegisterContext& context, std::string_view amount_text, int type, bool reverse) {
    const SideTransactionKind* kind = FindSideTransactionKind(type);
    if (!kind) return -1;
    const std::string description = language_text(context, kind->lineText, english_line_text(*kind));
    const bool captures_taxes = kind->paidOut > 0 && PaidOutCapturesTaxes(context, kind->paidOut);
    // The test for above 0 must come first: the number is one-based, so type 32, paid out 2, reads
    // element 1, while the 0 of the other kinds would wrap round to a huge index.
    const bool counted =
        kind->paidOut > 0 && context.Options.PaidOutCashCalculator[static_cast<std::size_t>(kind->paidOut - 1)];
    double counted_total = 0.0;
    if (counted) counted_total = CashCalculator(context);

    // Going on would overwrite the type and total of a sale that already has an amount on it. An
    // open sale whose total is 0 may still be turned into a side transaction.
    if (context.Sale.open && context.Transaction && context.Sale.totals.total != 0.0) return -1;

    TPaidOut record;
    double amount = 0.0;
    if (captures_taxes) {
        if (!amount_text.empty()) record.Amount = typed_amount(amount_text);
        // The dialog works on the record itself, and its outcome is judged by the amount left
        // there: 0 is refused below.
        ExecutePaidOutEntry(context, description, record);
        amount = round_cents(record.Amount);
    } else if (amount_text.empty()) {
        context.form().ClearEntryField();
        SalePrompt ask;
        ask.caption = description;
        ask.prompt = platform::format_c(
            "%s :", language_text(context, kind->promptText, (description + " Amount").c_str()).c_str());
        ask.picture = 'f';
        ask.maxLength = kPromptChars;
        ask.exitKeys = {function_key(context, kind->function)};
        ask.readOnly = counted;
        ask.tag = "paid out";
        // Decimals again, because the text is read back by typed_amount. A count of 0 leaves the
        // prompt empty.
        if (counted_total != 0.0) ask.text = platform::format_c("%.02f", counted_total);
        if (sale_features(context).ReadPrompt(context, ask) == 27) return 0;
        amount = typed_amount(ask.text);
    } else {
        amount = typed_amount(amount_text);
    }
    // Tested after rounding to cents, so an entry of 0.004 counts as 0.
    if (amount == 0.0 || amount > kMaxSideAmount) {
        beep(context.data());
        return -1;
    }

    // A store maximum above 0 decides alone: with 500 set, 500.00 passes and 500.01 is refused.
    // Without one, the limit of the function applies instead.
    if (kind->type == kTypeReceivedOnAccount) {
        const double most = StoreReal(context, StoreTagField::max_roa_amount);
        if (most > 0.0) {
            if (amount > most) {
                beep(context.data());
                return -1;
            }
        } else if (sale_features(context).CheckFunctionLimit(context, amount, kFunctionReceivedOnAccount, 0) ==
                   -1) {
            return -1;
        }
    } else if (kind->paidOut > 0) {
        // The five paid outs are all held to the limit of function 30, whatever function their own
        // key has: type 33 has function 192 but is tested as 30.
        if (sale_features(context).CheckFunctionLimit(context, amount, kFunctionPaidOut, 0) == -1) return -1;
    }

    // Without captured taxes the taxable amount and the total are the same, and a reversal makes
    // both negative, 25.00 becoming -25.00. The sign is turned only here, after the limits have
    // been compared with the amount as entered.
    double taxable = amount;
    std::array<double, 4> taxes{};
    double total = amount;
    if (captures_taxes) {
        taxable = record.Amount;
        taxes = {record.Tax1, record.Tax2, record.Tax3, record.Tax4};
        total = record.Total();
    } else if (reverse) {
        taxable = -amount;
        total = -amount;
    }
    BuildDetailLine(context, description, total, "");
    if (!context.Transaction) return -1;
    const shared::SaleFields header = context.Transaction->header();
    // Status is left alone here, unlike in fill_posted_header, because this transaction still has
    // to be tendered.
    header.set_integer("type", kind->type);
    header.set_real("taxable", taxable);
    header.set_real("tax1", taxes[0]);
    header.set_real("tax2", taxes[1]);
    header.set_real("tax3", taxes[2]);
    header.set_real("tax4", taxes[3]);
    header.set_real("total", total);
    if (counted && context.Options.PaidOutCalculatorOnReceipt) AddCashCountLines(context);

    ShowTransactionInfoLine(context);
    recompute_totals(context);
    return 0;
}

bool CashInDrawerOverLimit(const RegisterContext& context) {
    if (context.Transaction) {
        const shared::TransactionBuffer& sale = *context.Transaction;
        const std::int64_t status = sale.header().integer("status");
        // Lines with status 0 or 3 keep the test quiet; lines left behind with another status,
        // such as the 1 of a posted float, do not.
        if (sale.line_count() != 0 && (status == 0 || status == 3)) return false;
    }
    const double limit = TerminalReal(context, TermTagField::cash_in_drawer_limit);
    // Both comparisons are strict: with a limit of 500 a drawer of 500.00 is still within it and
    // 500.01 is over. A limit of 0 switches the test off.
    return limit > 0.0 && limit < CashInDrawer(context);
}

} // namespace reg
