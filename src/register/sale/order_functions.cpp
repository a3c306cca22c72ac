// The register's special-order and layaway functions.
#include "register/sale/order_functions.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/core/customer_tables.h"
#include "register/core/journal_files.h"
#include "register/core/key_data.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/sales_file.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/line_edit.h"
#include "register/sale/order_tables.h"
#include "register/sale/register_number.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/serv_area_entry.h"
#include "register/sale/stock_posting.h"
#include "register/sale/tender_checks.h"
#include "register/tables/orvanta_table.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::data::FieldValue;
using shared::StoreTagField;
using shared::TermTagField;

// Any kind other than the special order's is handled as a layaway throughout these functions, so
// there is no answer for an unknown kind.
bool is_special(int kind) {
    return kind == kSpecialOrderKind;
}

// A missing column and a null value both read as 0.0, so an order row whose "payments" is still
// null counts as nothing paid.
double row_amount(platform::data::Table& table, std::string_view name) {
    platform::data::Field* f = table.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

std::int64_t row_whole(platform::data::Table& table, std::string_view name) {
    platform::data::Field* f = table.FindField(name);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The order number of the sale: its reference, else its register number.
std::string order_number_of_sale(const RegisterContext& context) {
    const shared::ConstSaleFields h = std::as_const(*context.Transaction).header();
    // A payment sale carries the order's number in "reference" while its "posnum" is its own; an
    // order without a reference is known by its "posnum". The reference is therefore looked at
    // first.
    std::string number = platform::trim(h.text("reference"));
    if (number.empty()) number = platform::trim(h.text("posnum"));
    return number;
}

// FindKey matches against the current index, so POSNUM is selected before the search. On success
// the table stands on the found row, which the callers go on to lock, load or delete.
bool find_order(TOrvantaTable& header, const std::string& number) {
    header.EnsureActive();
    header.SetIndexName("POSNUM");
    return static_cast<platform::data::Table&>(header).FindKey({FieldValue(number)});
}

// A new register number for the sale, with the time now.
void renumber_sale(RegisterContext& context) {
    // The number goes into both the sale state and the transaction header, which must agree.
    // "reference" is left alone, so for a sale without one order_number_of_sale answers
    // differently afterwards: callers that need the old number read it first.
    SaleState& sale = context.Sale;
    sale.posnum = GetNextPosnum(context);
    sale.posnumText = posnum_to_text(sale.posnum);
    const shared::SaleFields h = context.Transaction->header();
    h.set_text("posnum", sale.posnumText);
    h.set_time("time", platform::time_of(context.clock().now()));
}

// The transaction printed as a copy once and then copies - 1 more times.
void print_copies(RegisterContext& context, int kind) {
    // One copy is printed whatever the setting holds: 0 and 1 both give one print, 3 gives the
    // first and two more from the loop.
    const std::int64_t copies = StoreNumber(context, is_special(kind) ? StoreTagField::special_copies
                                                                      : StoreTagField::layaway_copies);
    SaleFeatures& features = sale_features(context);
    features.PrintTransaction(context, 1, 0);
    for (std::int64_t c = 1; c < copies; ++c)
        features.PrintTransaction(context, 1, 0);
}

int append_record(RegisterContext& context, std::uint8_t* record, std::size_t size) {
    int sales_slot = -1;
    SalesFileForm form = RegisterSalesFileForm(context, sales_slot);
    return add_sales_dat(form, record, size);
}

// The kind is set before the record is copied, so that the copy carries it. The copy is needed
// because append_record takes a writable pointer while stored_record gives a read-only view. The
// result is append_record's; CancelOrder takes anything but 0 as a failure.
int append_sale(RegisterContext& context) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.header().set_integer("kind", shared::kTransactionRecordKind);
    const std::span<const std::uint8_t> stored = sale.stored_record();
    std::vector<std::uint8_t> copy(stored.begin(), stored.end());
    return append_record(context, copy.data(), copy.size());
}

void count_in_totals(RegisterContext& context, shared::TotalsField count, shared::TotalsField amount,
                     double total) {
    // The old amount is read inside the callback, from the totals UpdateTotals hands over, and
    // written back with the sale added: 120.00 and a sale of 45.50 give 165.50. The grand totals
    // passed along are not changed here.
    UpdateTotals(context, [&](const shared::TerminalTotals& terminal, const shared::GrandTotals&) {
        terminal.add_one(count);
        terminal.set_amount(amount, terminal.amount(amount) + total);
    });
}

// Month, day and year with leading zeros, such as 03/09/2024: ten characters and the closing null,
// which fit the buffer of 16.
std::string today_text(const RegisterContext& context) {
    const platform::DateParts d = platform::decode_date(context.clock().now());
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

// Turns the flag on when the automatic setting is on and the single item one is off. It does not
// turn off a flag that is already set.
void set_gift_receipt_flag(RegisterContext& context) {
    if (TerminalNumber(context, TermTagField::single_item_gift_receipt) == 0 &&
        TerminalNumber(context, TermTagField::auto_gift_receipt) != 0)
        context.Sale.giftReceipt = true;
}

// The activations waiting for their sale's posting, by register: the step and the register
// number of the activated sale.
struct PendingActivation {
    // Compared with the number of the sale being posted, so that a step left by another sale does
    // not run on this one.
    std::string posnum;
    // The step made by ActivateSpecialOrder refers to the caller's tables, so these must live
    // until it has run or been dropped.
    std::function<void(RegisterContext&)> step;
};
// The key is the register's address, so a register has at most one activation waiting and a second
// one replaces the first. The map is built at the first call.
std::map<const RegisterContext*, PendingActivation>& pending_activations() {
    static std::map<const RegisterContext*, PendingActivation> pending;
    return pending;
}

} // namespace

// Erasing a missing entry does nothing, so this may be called whether or not an activation is
// waiting.
void DropPendingActivation(RegisterContext& context) {
    pending_activations().erase(&context);
}

bool HasPendingActivation(const RegisterContext& context) {
    return pending_activations().count(&context) != 0;
}

OrderTables OrderTablesOf(CustomerTableSet& tables, int kind) {
    if (is_special(kind)) return {tables.Special, tables.SpecialDetails};
    return {tables.Layaways, tables.LayawayDetails};
}

std::string OrderKindName(const RegisterContext& context, int kind) {
    return is_special(kind) ? context.SaleDisplayTexts.specialOrderLabel
                            : context.SaleDisplayTexts.layawayLabel;
}

namespace {

// Steps 3 to 5 of a payment: the payment transaction of `amount` on the order the sale holds
// (balance due `balance`), its receipt header and its "PIF" lines; with a negative amount the
// money the order's payments paid is given back, in one line.
void open_payment_transaction(RegisterContext& context, int kind, std::string_view name, double amount,
                              double balance) {
    SaleFeatures& features = sale_features(context);
    const int payment_function = is_special(kind) ? kFnSpecialOrderPayment : kFnLayawayPayment;
    // 3. The payment transaction.
    const shared::ConstSaleFields order = std::as_const(*context.Transaction).header();
    // The customer and the order number are taken as strings before renumber_sale: for an order
    // without a reference the number is the header's own "posnum", which is about to be replaced.
    const std::string custcode = order.text("custcode");
    const std::string custname = order.text("custname");
    const std::string number = order_number_of_sale(context);
    add_filesys_rec(context, false);
    renumber_sale(context);
    const shared::SaleFields h = context.Transaction->header();
    h.set_text("custcode", custcode);
    h.set_text("custname", custname);
    // This is the link back to the order: PostOrderPayment reads the number from here through
    // order_number_of_sale to find the row to credit.
    h.set_text("reference", number);
    h.set_integer("type", is_special(kind) ? kSpecialPaymentType : kLayawayPaymentType);
    h.set_real("total", amount);
    context.Sale.open = true;
    features.OpenDetailMenu(context, 0);
    PrintHeaderToScreenFile(context);
    LoadHeaderTotals(context);

    // 4. The receipt header.
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    // The printed header and the journal header are decided separately, so either, both or neither
    // may be written. The journal is closed only where it was opened here.
    if (paper == 1 || paper == 2) {
        if (TerminalNumber(context, TermTagField::print_mode) == 0)
            features.PrintHeaderReceipt(context, HeaderPrintTarget::ReceiptPrinter);
        if (TerminalNumber(context, TermTagField::electronic_journal) != 0 &&
            OpenJournalFile(context, kJournalFile) == 1) {
            features.PrintHeaderReceipt(context, HeaderPrintTarget::Journal);
            CloseJournalFile(context, kJournalFile);
        }
    }

    // 5. The payment lines.
    const std::string paying = std::string(name) + " " + kPaymentWord;
    // With a balance of 100.00 and a payment of 30.00 the lines show 100.00, 30.00 and a closing
    // 70.00; a payment of the whole 100.00 leaves 0.00 and no closing line.
    if (amount > 0.0) {
        BuildDetailLine(context, kOpeningBalanceText, balance, "PIF");
        BuildDetailLine(context, paying, amount, "PIF");
        // Rounded before the comparison with zero, as a tiny binary remainder would otherwise add
        // a closing line of 0.00.
        const double closing = round_cents(balance - amount);
        if (closing != 0.0) BuildDetailLine(context, kClosingBalanceText, closing, "PIF");
    } else {
        BuildDetailLine(context, paying, amount, "PIF");
    }
    char shown[96];
    std::snprintf(shown, sizeof shown, "%s %.2f", paying.c_str(), amount);
    context.form().ShowStatusText(shown);
    // The subtotal is worked out after the last line is built and before the totals are shown, so
    // that the display includes the payment.
    features.CalculateSubtotal(context);
    features.ShowTotals(context);
    RunKeyCustomJob(context, payment_function);
    set_gift_receipt_flag(context);
}

} // namespace

// Answers 0 once the payment transaction is open, and -1 when the amount is abandoned or refused;
// in that case the order in the sale has not been replaced by a payment. No order row is written
// here: crediting it is left to PostOrderPayment.
int StartOrderPayment(RegisterContext& context, int kind, std::string_view name,
                      std::string_view amount_text) {
    SaleFeatures& features = sale_features(context);
    // Taken while the sale still holds the order, since open_payment_transaction turns it into the
    // payment.
    const double balance = context.Sale.totals.balanceDue;
    const int payment_function = is_special(kind) ? kFnSpecialOrderPayment : kFnLayawayPayment;

    // 1. The amount.
    std::string text(amount_text);
    // An amount handed in skips the prompt but goes through the same parsing and limits as a typed
    // one.
    if (platform::trim(text).empty()) {
        SalePrompt prompt;
        prompt.caption = "Amount :";
        prompt.picture = 'f';
        prompt.maxLength = 9;
        // The payment key itself is given to the prompt as an exit key; 27, the Escape key, gives
        // up the payment.
        prompt.exitKeys = {KeyCodeForFunction(context, payment_function)};
        prompt.tag = "order payment";
        if (features.ReadPrompt(context, prompt) == 27) return -1;
        text = prompt.text;
    }
    const double amount = round_cents(ParseAmountText(text));

    // 2. Within the balance.
    if (amount <= 0.0 || amount > round_cents(balance) + 0.0001) {
        beep(context.data());
        return -1;
    }

    open_payment_transaction(context, kind, name, amount, balance);
    return 0;
}

// The sign is turned here: 50.00 paid opens a transaction of -50.00 with its one line. The balance
// is passed as 0.0 because a negative amount shows no balance lines. With nothing paid no
// transaction is opened.
int StartOrderRefund(RegisterContext& context, int kind, std::string_view name, double paid) {
    const double amount = round_cents(paid);
    if (amount <= 0.0) return -1;
    open_payment_transaction(context, kind, name, -amount, 0.0);
    return 0;
}

namespace {

// The order row locked and read again for a payment: another register may be paying or
// completing the same order. A row locked elsewhere is waited for (another register holds it
// while it completes the order: printing, posting, deleting); false when it stays locked,
// was deleted meanwhile or is no longer the order.
bool lock_order_row(RegisterContext& context, TOrvantaTable& header, const std::string& number) {
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        try {
            // Edit takes the row's lock. When this function answers true the header is left in the
            // Edit state, so the caller has to post, cancel or delete the row to let the lock go.
            header.Edit();
            break;
        } catch (const platform::data::RecordLockedError&) {
            // The time is checked after a failed try, so at least one try is made, and the wait
            // may run past the limit by about one retry pause.
            if (clock.ticks_ms() - start >= kOrderLockWaitMs) return false;
            clock.sleep_ms(kOrderLockRetryMs);
        } catch (const platform::data::DataError&) {
            return false; // deleted by the register that completed it
        }
    }
    // Edit may have read the row anew, so its number is compared again; on a mismatch the edit is
    // cancelled to release a row that belongs to another order.
    if (platform::trim(header.FieldByName("posnum").AsString()) == number) return true;
    header.Cancel();
    return false;
}

} // namespace

// Answers 0 when the payment is credited or there is nothing to credit, and -1 for cashier 99 or
// when no order could be credited. An error after the row is locked is passed on to the caller.
int PostOrderPayment(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines,
                     double amount) {
    if (context.Cashier == 99) return -1;
    // Read while the transaction still is the payment; LoadOrder below puts the order in its
    // place.
    const std::string number = order_number_of_sale(context);
    if (amount < 0.0) {
        // The payments of a cancelled order given back: the order is gone, nothing to credit.
        context.LogDiagnostic("PostOrderPayment: payments of cancelled order " + number + " given back");
        return 0;
    }
    // Logs, tells the cashier and answers -1, so that each failing path can return it directly.
    const auto not_credited = [&](const std::string& why) {
        context.LogDiagnostic("PostOrderPayment: order " + number + " " + why);
        context.ui().error("", "The payment was posted, but order " + number + " " + why +
                                   ": it is not credited to any order.");
        return -1;
    };
    if (!find_order(header, number)) return not_credited("was not found");

    // 1. The header row stays locked from here until this payment is in it, or until the
    // order it completes is deleted: the amounts and the choice between a part and a full
    // payment come from the row as another register may just have left it, so two registers
    // paying one order never both complete it, and a payment posted meanwhile is never lost.
    if (!lock_order_row(context, header, number)) {
        // A failed lock has two causes: if the order can no longer be found it was deleted
        // meanwhile, otherwise its row is still held elsewhere.
        if (!find_order(header, number)) return not_credited("was not found");
        return not_credited("is being changed at another register");
    }
    try {
        // 2. The order as the locked row and its line rows hold it, with the new payment line.
        SaleFeatures& features = sale_features(context);
        LoadOrder(context, header, lines, true);
        LoadHeaderTotals(context);
        BuildDetailLine(context, today_text(context) + " " + kPaymentWord + " #" + number, amount, "P");
        features.CalculateSubtotal(context);

        const double total = round_cents(row_amount(header, "total"));
        // For a total of 200.00 with 150.00 already paid, a payment of 50.00 finds 50.00 owing and
        // brings the paid sum to 200.00, which completes the order; one of 20.00 brings it to
        // 170.00 and stays a part payment.
        const double owing = round_cents(total - row_amount(header, "payments"));
        const double paid = round_cents(row_amount(header, "payments") + amount);
        // The surplus is reported but not refused: with 20.00 owing, a payment of 50.00 warns of
        // 30.00 too much and is then credited whole.
        if (amount > owing + 0.0001) {
            // Another register took a payment since this one was started: the money is in.
            char text[160];
            std::snprintf(text, sizeof text,
                          "Order %s owed %.2f when this payment of %.2f was posted: %.2f too much.",
                          number.c_str(), owing, amount, round_cents(amount - owing));
            context.LogDiagnostic(std::string("PostOrderPayment: ") + text);
            context.ui().warning("", text);
        }
        // The test for zero keeps an order with a total of 0.00 and no payment from counting as
        // paid in full. An order that is to be retained takes the part payment path even when its
        // balance reaches 0.00.
        if (paid != 0.0 && paid >= total - 0.0001 && !RetainOrderOnFullPayment(context)) {
            // 3. Paid in full: the order is completed, and deleted while its row is still locked.
            const shared::SaleFields h = context.Transaction->header();
            h.set_integer("type", is_special(kind) ? kSpecialCompletedType : kLayawayCompletedType);
            // The completed sale keeps the cashier and clerk of the order row, not those signed on
            // for this payment.
            h.set_integer("cashier", row_whole(header, "cashier"));
            h.set_integer("clerk", row_whole(header, "clerk"));
            h.set_integer("status", kCompletedOrderStatus);
            // The number and type are set before printing and logging, so that the copies and the
            // logged sale agree.
            renumber_sale(context);
            print_copies(context, kind);
            h.set_integer("kind", shared::kTransactionRecordKind);
            LogSaleUnlessPreAuth(context, true);
            AllocateOrderStock(context, -1, -1);
            // The delete comes last: if printing or logging throws, the order row is still in its
            // table and the handler below cancels the edit.
            DeleteOrder(context, header, lines); // the header row's delete lets its lock go
            return 0;
        }

        // 4. A part payment: the header row and a line row.
        header.FieldByName("payments").SetAsFloat(paid);
        header.FieldByName("balance").SetAsFloat(round_cents(total - paid));
        // The new row gets the number after the order's highest line, and is filled from the
        // transaction's last line, the payment line built above. It is written before the header
        // is posted, thus while the order is still locked.
        AppendOrderLineRow(context, lines, number, HighestOrderLine(lines, number) + 1,
                           context.Transaction->line_count() - 1);
        header.Post();
    } catch (...) {
        // After a post or a delete the row is no longer being edited, so the state is checked
        // before cancelling.
        if (header.State() == platform::data::DataSetState::Edit) header.Cancel();
        throw;
    }
    const StoreTagField reprint =
        is_special(kind) ? StoreTagField::special_auto_reprint : StoreTagField::layaway_auto_reprint;
    // Reached for part payments, after the header row was posted, so that no other register waits
    // for the order during the print.
    if (StoreNumber(context, reprint) != 0) sale_features(context).PrintTransaction(context, 1, 0);
    return 0;
}

// The order rows are not deleted here. Deletion, cancel record and stock change wait until the
// activated sale is posted, so an activation that is dropped leaves the order in its tables.
void ActivateSpecialOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines) {
    shared::TransactionBuffer& sale = *context.Transaction;
    const std::string number = order_number_of_sale(context);
    const bool record_cancel = StoreNumber(context, StoreTagField::special_auto_record_cancel) != 0;

    // 1.-2. Left for the posting of the activated sale.
    auto step = [&header, &lines, number, record_cancel](RegisterContext& ctx) {
        // The order is looked up again, as the table may stand on another row by then or the order
        // may be gone. If it is not found the delete is skipped and the rest of the step still
        // runs.
        if (find_order(header, number)) DeleteOrder(ctx, header, lines);
        if (record_cancel && ctx.Cashier != 99) {
            const std::span<const std::uint8_t> stored = ctx.Transaction->stored_record();
            std::vector<std::uint8_t> copy(stored.begin(), stored.end());
            // The header fields are laid over the copy, so the new number, type and status go into
            // the cancel record while the posted sale keeps its own.
            const shared::SaleFields h({copy.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
            h.set_text("posnum", posnum_to_text(GetNextPosnum(ctx)));
            h.set_time("time", platform::time_of(ctx.clock().now()));
            h.set_integer("type", kSpecialCancelledType);
            h.set_integer("status", kCancelRecordStatus);
            h.set_integer("cashier", ctx.Cashier);
            append_record(ctx, copy.data(), copy.size());
        }
        AllocateOrderStock(ctx, 0, -1);
    };
    // The sale must keep this number until it is posted: RunPendingActivation drops the step when
    // the numbers differ.
    pending_activations()[&context] = {platform::trim(sale.header().text("posnum")), std::move(step)};

    // 3. An open sale of today.
    const platform::TDateTime now = context.clock().now();
    const shared::SaleFields h = sale.header();
    // Both dates and the time come from one reading of the clock, so they agree even around
    // midnight.
    h.set_integer("date", shared::sale_day_number(now));
    h.set_integer("paydate", shared::sale_day_number(now));
    h.set_time("time", platform::time_of(now));
    h.set_integer("type", 0);
    h.set_integer("status", kOpenSaleStatus);
    h.set_integer("cashier", context.Cashier);
    h.set_integer("clerk", context.Clerk);
    set_gift_receipt_flag(context);
    ShowTransactionInfoLine(context);
    // The last line is shown; for a sale without lines the index would be -1 and is raised to 0.
    sale_features(context).OpenDetailMenu(context, std::max(0, sale.line_count() - 1));
    RunKeyCustomJob(context, kFnSpecialOrderActivate);

    // 4. The trailing payment lines and receipt header texts go; the first line stays.
    for (int i = sale.line_count() - 1; i >= 1; --i) {
        const shared::ConstSaleFields line = std::as_const(sale).line(i);
        const std::string dept = platform::trim(line.text("dept"));
        const bool text_line = line.integer("type") == kTextLineKind;
        if ((!text_line && dept.empty()) || (text_line && dept == "X"))
            RemoveLine(context, i, false);
        else
            break;
    }
    context.Sale.lineCount = sale.line_count();

    // 5. This terminal's sale.
    h.set_integer("terminal", TerminalNumber(context, TermTagField::terminal_num) & 0xff);
}

void RunPendingActivation(RegisterContext& context) {
    auto& pending = pending_activations();
    const auto it = pending.find(&context);
    if (it == pending.end()) return;
    // The entry is taken out before the checks and the run, so a step runs at most once, even if
    // it throws.
    PendingActivation activation = std::move(it->second);
    pending.erase(it);
    if (!context.Transaction ||
        platform::trim(std::as_const(*context.Transaction).header().text("posnum")) != activation.posnum)
        return;
    // An exception is logged and not passed on, so that trouble with the order does not stop the
    // posting of the sale that called this.
    try {
        activation.step(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("activated order except ") + e.what());
    }
}

// Answers -1 when the order is kept, 0 when it is cancelled with nothing paid, and otherwise the
// code of the payment key. `paid_out` is filled before the question, so it holds the amount even
// when the answer is no.
int CancelOrder(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines,
                std::string_view name, double* paid_out) {
    const bool special = is_special(kind);
    // Read from the header row now, because DeleteOrder below removes it.
    const double paid = round_cents(row_amount(header, "payments"));
    if (paid_out) *paid_out = paid;

    // 1.-2. The warning and the question.
    if (paid != 0.0) {
        char text[48];
        std::snprintf(text, sizeof text, "$%.2f", paid);
        AskWarning(context, special ? "300" : "400", text, false);
    }
    SalePrompt prompt;
    prompt.caption = "Cancel " + std::string(name) + " (Y/N) :";
    prompt.text = "N";
    prompt.maxLength = 1;
    prompt.tag = "YES_NO";
    context.LogDiagnostic("CancelOrder: asking to cancel order " + order_number_of_sale(context));
    if (sale_features(context).ReadPrompt(context, prompt) == 27) return -1;
    // An empty answer counts as no; besides Y the letter O is also taken as yes, in either case.
    const char answer = prompt.text.empty() ? 'N' : prompt.text[0];
    if (answer != 'Y' && answer != 'y' && answer != 'O' && answer != 'o') return -1;

    // 3. The order deleted and its cancel record (cashier 99 changes no table).
    if (context.Cashier != 99) DeleteOrder(context, header, lines);
    const shared::SaleFields h = context.Transaction->header();
    renumber_sale(context);
    // The transaction in memory becomes the cancel record, under the new number, before it is
    // printed, so that the copies and the stored record match.
    h.set_integer("type", special ? kSpecialCancelledType : kLayawayCancelledType);
    h.set_integer("status", kCancelRecordStatus);
    h.set_integer("cashier", context.Cashier);
    print_copies(context, kind);
    AllocateOrderStock(context, 0, -1);
    h.set_integer("kind", shared::kTransactionRecordKind);
    // For cashier 99 the cancellation is still numbered and printed, but neither stored nor
    // counted.
    if (context.Cashier != 99) {
        // A failed append is logged without stopping the cancellation; the totals are counted all
        // the same.
        if (append_sale(context) != 0) context.LogDiagnostic("CancelOrder: SALES.DAT append failed");
        using shared::TotalsField;
        const double total = std::as_const(*context.Transaction).header().real("total");
        if (special)
            count_in_totals(context, TotalsField::special_cancelled_count, TotalsField::special_cancelled,
                            total);
        else
            count_in_totals(context, TotalsField::layaway_cancelled_count, TotalsField::layaway_cancelled,
                            total);
    }
    RunKeyCustomJob(context, special ? kFnSpecialOrderCancel : kFnLayawayCancel);

    // 4. What is left to pay back.
    if (paid == 0.0) return 0;
    // The key code tells the caller that money is to be given back; the amount is in `paid_out`.
    return KeyCodeForFunction(context, special ? kFnSpecialOrderPayment : kFnLayawayPayment);
}

// A function other than the special order's create is taken as the layaway's. The answer is 0 when
// the order is saved and -1 when there is no open sale, an entry is refused or an error is caught.
int CreateOrder(RegisterContext& context, int function, CustomerTableSet& tables, std::string& number) {
    const bool special = function == kFnSpecialOrderCreate;
    const int kind = special ? kSpecialOrderKind : kLayawayKind;
    context.form().PrepareForFunction();
    if (!context.Sale.open) {
        beep(context.data());
        return -1;
    }
    // Moved on before each stage so that the handler can log which one failed.
    const char* step = "table number";
    try {
        if (special && IsTableServiceOn(context) && !AskServiceArea(context)) return -1;
        step = "customer";
        if (RequireCustomer(context, 1) != 1) return -1;
        // The custom job runs before a special order is saved, but for a layaway after the save
        // and the part sync.
        if (special) {
            step = "custom job";
            RunKeyCustomJob(context, function);
        }
        // Filled before the save, so `number` may hold a value even when the save fails; the
        // answer tells whether the order exists.
        number = platform::trim(std::as_const(*context.Transaction).header().text("posnum"));
        step = "save order";
        const OrderTables t = OrderTablesOf(tables, kind);
        SaveOrder(context, kind, t.header, t.lines);
        step = "part sync";
        context.form().RunPartSync(0, 0);
        if (!special) {
            step = "custom job";
            RunKeyCustomJob(context, function);
        }
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("create order ") + step + " except " + e.what());
        return -1;
    }
    return 0;
}

} // namespace reg
