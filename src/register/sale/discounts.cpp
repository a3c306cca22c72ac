// The clerk's line and subtotal discounts (see discounts.h).
#include "register/sale/discounts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/discount_label.h"
#include "register/core/journal_files.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/sale/item_pricing.h"
#include "register/sale/line_edit.h"
#include "register/sale/product_lookup.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Applies the clerk's discounts in two ways: the line functions rewrite the selected line inside
// the transaction, while the subtotal functions add a separate discount line built in CurrentLine.
// The value comes from the text passed in or, when that is empty, from a keyboard prompt, and must
// pass the range and function limit checks before it is stored. A discount that goes through ends
// with recompute, so that the totals shown match the changed lines. The answer is -1 for a refusal
// and 0 when the discount is applied or the prompt is left with Escape.
constexpr std::int64_t kItemStock = 1;

int line_count(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->line_count() : 0;
}

// When this store setting is on, lines marked nondisc are accepted by both line discounts and
// count towards the eligible sum of the subtotal percentage.
bool discounts_on_sale_items(const RegisterContext& context) {
    return StoreNumber(context, StoreTagField::allow_discounts_on_sales_items) != 0;
}

// Lines print as they are added: paper types 1 and 2 in continuous mode.
bool prints_line_by_line(const RegisterContext& context) {
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    return (paper == 1 || paper == 2) && TerminalNumber(context, TermTagField::print_mode) == 0;
}

// A typed percentage: the number as it stands (blanks around it allowed); 0 when it is none.
double parse_number(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    std::string_view view = trimmed;
    // std::from_chars does not accept a leading plus sign, so one is removed by hand.
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be a number: "12.5" gives 12.5, but "12.5%" and "12,5" leave characters
    // over and give 0. The isfinite test is needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != view.data() + view.size() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string language_text(const RegisterContext& context, int position) {
    return context.LanguageTexts.TextAt(static_cast<std::size_t>(position));
}

// The numeric prompt of a discount: "%s :" style caption, the function's own key also ends
// it. Answers false on Escape; text receives the entry.
bool ask_amount(RegisterContext& context, const std::string& prompt_text, int max_length, int function,
                const char* tag, std::string& text) {
    context.form().ClearEntryField();
    SalePrompt prompt;
    prompt.prompt = prompt_text;
    prompt.picture = 'f';
    prompt.maxLength = max_length;
    prompt.tag = tag;
    // A key code of 0 is left out, so the prompt then gets no extra exit key.
    if (const int key = context.KeyboardLayout.FunctionKey(function); key != 0) prompt.exitKeys = {key};
    const int key = sale_features(context).ReadPrompt(context, prompt);
    // On Escape text is left untouched, and the callers turn the false into 0, not into the -1 of
    // a refusal.
    if (key == 27) return false;
    if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0)
        context.form().ShowLinePrompt(prompt.text);
    text = prompt.text;
    return true;
}

bool limit_allows(RegisterContext& context, double amount, int function) {
    // Only -1 is a refusal; whatever else CheckFunctionLimit answers lets the discount through.
    return sale_features(context).CheckFunctionLimit(context, amount, function,
                                                     context.DiscountPresetIndex) != -1;
}

// The list reopened on the line, the discount lines and total panel redrawn.
void reload_list(RegisterContext& context, int index) {
    // The index must be the line's present position, so the caller passes the new one when the
    // line was moved to the end of the sale.
    SaleFeatures& features = sale_features(context);
    features.CloseDetailMenu(context);
    features.OpenDetailMenu(context, index);
    features.ShowDiscountLines(context);
    features.ShowTotalPanel(context);
}

// The discount's line under the discounted line on the receipt and the journal.
void print_discount_line(RegisterContext& context, const std::string& line) {
    // This switch silences the receipt only; the journal part below has its own setting and still
    // runs.
    if (!context.Sale.receiptOff) {
        CurrentPrinterGuard guard(context);
        std::FILE* stream =
            context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
        // The stream already held by the primary slot is used first, and a channel is opened only
        // when there is none.
        if (stream == nullptr)
            stream = open_printer_channel(context, context.PrinterSlotPrimary, false, true);
        context.CurrentPrinterSlot = context.PrinterSlotPrimary;
        context.CurrentPrinterStream = stream;
        print_text(context, line);
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
        // The null test matters: fflush with a null pointer would flush every open output stream
        // of the program.
        if (stream != nullptr) std::fflush(stream);
    }
    // The journal is written and closed only when OpenJournalFile answers 1; otherwise the line is
    // left out of the journal without an error.
    if (TerminalNumber(context, TermTagField::electronic_journal) != 0 &&
        OpenJournalFile(context, kJournalFile) == 1) {
        CurrentPrinterGuard guard(context);
        context.CurrentPrinterSlot = 0;
        context.CurrentPrinterStream = context.JournalStream;
        print_text(context, line);
        print_text(context, "\r\n");
        CloseJournalFile(context, kJournalFile);
    }
}

// The pricing of the line's item told that its quantity left the sale (the discounted line
// no longer takes part in mix and match); the pending volume state is dropped.
void recount_without(RegisterContext& context, const std::string& code, double quantity) {
    if (code.empty() || SeekLocalItem(context, code) != 1) return;
    try {
        // The quantity goes in negated, so a line of 3 is priced as -3. PriceItem gets no item
        // code, which is why SeekLocalItem has to find the item first.
        PriceItem(context, -quantity);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("discount reprice except ") + e.what());
    }
    ClearPendingVolumeState(context);
}

bool item_is_price100(RegisterContext& context, const std::string& code) {
    // The search works on its own copy of the code, so the caller's text cannot change.
    std::string key = code;
    int found = -1;
    try {
        found = load_product(context, key, false, false, nullptr, 0.0);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("discount load_product except ") + e.what());
        return false;
    }
    if (found != 1) return false;
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return false;
    const RecordView view = context.layer().view(items.handle, items.buffer);
    // An item table without the PRICE100 field is treated like a zero in it, and so is an item
    // that cannot be loaded.
    return view.has_field("PRICE100") && view.number("PRICE100") != 0.0;
}

void recompute(RegisterContext& context) {
    // The subtotal is calculated first because ShowTotals gets no figures and has to show what the
    // calculation left.
    CalculateSubtotal(context);
    ShowTotals(context);
}

} // namespace

int DiscountLinePercent(RegisterContext& context, std::string_view entry) {
    context.LogDiagnostic("MenuPtr x");
    int index = SelectedLineIndex(context);
    if (index < 0 || index >= line_count(context)) return -1;
    shared::TransactionBuffer& sale = *context.Transaction;
    if (sale.line(index).integer("nondisc") != 0 && !discounts_on_sale_items(context)) return -1;

    bool moved = false;
    // In line-by-line printing the discount text must follow its own line on paper. If other lines
    // came after it, the line is voided and added again at the end, so that the discount can be
    // printed right below it.
    if (prints_line_by_line(context) && index != line_count(context) - 1) {
        context.LogDiagnostic("MenuPtr y");
        shared::SaleLine copy;
        {
            // The bytes are copied before VoidLine runs, because the line added again must be as
            // it was before the void.
            const auto stored = std::as_const(sale).line(index).bytes();
            std::copy(stored.begin(), stored.end(), copy.fields().bytes().begin());
        }
        // VoidLine is given no index, so the grid's current row, and the visible list when there
        // is one, are set to the line beforehand.
        context.ReceiptGrid.currentRow = index;
        if (context.ReceiptGrid.list) context.ReceiptGrid.list->SetCurrentRow(index);
        if (VoidLine(context, false) == -1) return -1;
        context.CurrentLine = copy;
        add_detail(context);
        context.LogDiagnostic("MenuPtr z");
        // The line added again is now the last one; from here on index must mean that copy and no
        // longer the voided line.
        index = line_count(context) - 1;
        moved = true;
    }

    // The fields are fetched only after a possible move, because the writes further down must
    // reach the line at the final index.
    const shared::SaleFields line = sale.line(index);
    if (line.integer("type") >= kSubtotalDiscountLineKind) return -1;
    const std::string code = platform::trim(line.text("code"));
    const bool price100 =
        line.integer("stock") == kItemStock && !code.empty() && item_is_price100(context, code);

    // Starting from quantity times price makes a second percentage replace the first: 2 at 5.00
    // less 10 percent is 9.00, and a later 20 percent gives 8.00, not 7.20. PRICE100 items use ten
    // times that product. A line with a saleqty uses its current amount as the base instead,
    // whichever kind of item it is.
    double base = line.real("qty") * line.real("price");
    if (price100) base = round_cents(base * 10.0);
    if (line.real("saleqty") != 0.0) base = line.real("amount");
    // The amount before the change is kept because the printed line shows the difference between
    // new and old.
    const double old_amount = line.real("amount");
    if (old_amount == 0.0 || line.real("price") == 0.0) return -1;

    const std::string label = DiscountLabel(context, language_text(context, kLineDiscountText));
    double percent = 0.0;
    if (!entry.empty()) {
        percent = round_cents(parse_number(entry));
    } else {
        std::string text;
        if (!ask_amount(context, label + " % :", 6, kLineDiscountFunction, "line percent discount", text))
            return 0;
        percent = round_cents(parse_number(text));
    }
    // -100 is excluded and 100 is allowed. A negative percentage raises the amount: -10 on 10.00
    // gives 11.00. An entry that is no number has become 0 and passes too, which sets the amount
    // back to the base.
    if (!(percent > -100.0 && percent <= 100.0)) return -1;
    if (!limit_allows(context, percent, kLineDiscountFunction)) return -1;

    line.set_real("discount", percent);
    line.set_integer("disctype", kDiscTypePercent);
    // The discount is rounded before it is subtracted, so the line and its discount add up in
    // whole cents: 15 percent of 9.99 is 1.4985, rounded to 1.50, which leaves 8.49.
    line.set_real("amount", round_cents(base - round_cents(percent * base * 0.01)));
    reload_list(context, index);

    if (prints_line_by_line(context)) {
        const std::string text = "* " + label + " " + platform::format_c("%.2f", percent) + "%";
        // Prints the step from the previous amount, not the whole discount: going from 9.00 to
        // 8.00 prints -1.00.
        print_discount_line(context, platform::format_c(" %-27.27s %8.2f", text.c_str(),
                                                        round_cents(line.real("amount") - old_amount)));
    }
    // A moved line has already been voided and added again, so only a line that stayed in place is
    // recounted here.
    if (!moved) recount_without(context, code, line.real("qty"));
    recompute(context);
    return 0;
}

int LineAmountDiscount(RegisterContext& context, std::string_view amount_text, int type) {
    context.LogDiagnostic("MenuPtr t");
    const int index = SelectedLineIndex(context);
    const int count = line_count(context);
    if (index < 0 || index >= count) return -1;
    const shared::SaleFields line = context.Transaction->line(index);
    if (line.integer("nondisc") != 0 && !discounts_on_sale_items(context)) return -1;
    // Unlike the percentage discount, this one never moves a line: while lines print as they are
    // added, only the last line can take it.
    if (prints_line_by_line(context) && index != count - 1) return -1;
    if (line.integer("type") >= kSubtotalDiscountLineKind) return -1;
    const double amount = line.real("amount");
    if (amount == 0.0) return -1;

    double discount = 0.0;
    if (!amount_text.empty()) {
        discount = round_cents(ParseAmountText(amount_text));
    } else {
        const std::string label =
            type == kDiscTypeAmount ? DiscountLabel(context, language_text(context, kDiscountLabelText)) : "";
        std::string text;
        if (!ask_amount(context, label + " :", 8, kLineDiscountFunction, "line amount discount", text))
            return 0;
        discount = round_cents(ParseAmountText(text));
    }
    // Comparing sizes without sign keeps the line from passing zero: 10.00 takes a discount of up
    // to 10.00, and so does -10.00.
    if (std::fabs(discount) > std::fabs(amount)) return -1;
    if (!limit_allows(context, discount, kLineDiscountFunction)) return -1;

    // The discount moves the amount towards zero on either side: 2.00 turns 10.00 into 8.00 and
    // -10.00 into -8.00. It starts from the current amount, so a further 1.00 on the 8.00 gives
    // 7.00.
    line.set_real("amount", round_cents(amount >= 0.0 ? amount - discount : amount + discount));
    line.set_real("discount", discount);
    line.set_integer("disctype", type);
    reload_list(context, index);

    if (prints_line_by_line(context)) {
        const std::string label = DiscountLabel(context, language_text(context, kLineDiscountText));
        // The printed sign follows the change of the amount: -2.00 below a line of 10.00, 2.00
        // below a line of -10.00.
        print_discount_line(context, platform::format_c(" * %-25.25s %8.2f", label.c_str(),
                                                        amount >= 0.0 ? -discount : discount));
    }
    recount_without(context, platform::trim(line.text("code")), line.real("qty"));
    recompute(context);
    return 0;
}

int SubtotalPercentDiscount(RegisterContext& context, std::string_view percent_text) {
    context.LogDiagnostic("MenuPtr u");
    const int index = SelectedLineIndex(context);
    const int count = line_count(context);
    if (index < 0 || index >= count) return -1;
    const shared::TransactionBuffer& sale = *context.Transaction;
    double eligible = 0.0;
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("type") >= kSubtotalDiscountLineKind) continue;
        if (line.integer("nondisc") != 0 && !discounts_on_sale_items(context)) continue;
        // This sum only shows whether there is anything to discount; the percentage is not applied
        // to it here. Rounding at each step keeps binary remainders from making a sum of zero look
        // like something else.
        eligible = round_cents(eligible + line.real("amount"));
    }
    // The selected line must not itself be a subtotal discount, so a second one cannot be added
    // while the first is still selected.
    if (eligible == 0.0 || sale.line(index).integer("type") == kSubtotalDiscountLineKind) return -1;

    const std::string label = DiscountLabel(context, language_text(context, kSubtotalPercentText));
    double percent = 0.0;
    if (!percent_text.empty()) {
        // A percentage passed in keeps three decimals and a typed one keeps two: 33.333 stays as
        // it is here but becomes 33.33 from the prompt.
        percent = round_decimals_n(parse_number(percent_text), 3);
    } else {
        std::string text;
        if (!ask_amount(context, label + " % :", 6, kSubtotalDiscountFunction, "subtotal percent discount",
                        text))
            return 0;
        percent = round_cents(parse_number(text));
    }
    if (!(percent > -100.0 && percent <= 100.0)) return -1;
    if (!limit_allows(context, percent, kSubtotalDiscountFunction)) return -1;

    // CurrentLine is a shared work line, so it is cleared first to keep fields of an earlier line
    // out of the discount line.
    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_text(
        "desc", platform::format_c("** %s %s%%", label.c_str(), platform::format_c("%.3f", percent).c_str()));
    work.set_integer("type", kSubtotalDiscountLineKind);
    // Only the percentage is stored and no amount is set, unlike the amount discount below; the
    // recompute at the end runs with this line already in the sale.
    work.set_real("discount", percent);
    work.set_integer("disctype", kDiscTypeSubtotalPercent);
    add_detail(context);
    ClearVolumeSlots(context);
    recompute(context);
    return 0;
}

int SubtotalAmountDiscount(RegisterContext& context, std::string_view amount_text) {
    context.LogDiagnostic("MenuPtr v");
    const int index = SelectedLineIndex(context);
    if (index < 0 || index >= line_count(context)) return -1;
    // This is the figure the last subtotal calculation left, not a fresh sum over the lines, so
    // the sign and range checks below depend on it being current.
    const double subtotal = context.Sale.totals.subtotal;
    if (subtotal == 0.0 || context.Transaction->line(index).integer("type") == kSubtotalDiscountLineKind)
        return -1;

    const std::string label = DiscountLabel(context, language_text(context, kSubtotalPercentText));
    double amount = 0.0;
    if (!amount_text.empty()) {
        amount = round_cents(ParseAmountText(amount_text));
    } else {
        const std::string prompt = DiscountLabel(context, language_text(context, kSubtotalAmountText)) + " :";
        std::string text;
        if (!ask_amount(context, prompt, 8, kSubtotalDiscountFunction, "subtotal amount discount", text))
            return 0;
        amount = round_cents(ParseAmountText(text));
    }
    if (amount == 0.0) return -1;
    // The entry gets the sign opposite to the subtotal and may not carry it past zero. With a
    // subtotal of 50.00, an entry of 5.00 becomes -5.00 and leaves 45.00, while 60.00 would leave
    // -10.00 and is refused. With -50.00 the 5.00 stays positive and leaves -45.00.
    if (subtotal >= 0.0) {
        amount = -amount;
        if (round_cents(subtotal + amount) < 0.0) return -1;
    } else if (round_cents(subtotal + amount) > 0.0) {
        return -1;
    }
    // The limit check comes after the sign change, so it receives the amount exactly as the line
    // will store it.
    if (!limit_allows(context, amount, kSubtotalDiscountFunction)) return -1;

    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_text("desc", "** " + label);
    work.set_integer("type", kSubtotalDiscountLineKind);
    work.set_real("amount", amount);
    work.set_integer("disctype", kDiscTypeSubtotalAmount);
    add_detail(context);
    ClearVolumeSlots(context);
    recompute(context);
    return 0;
}

} // namespace reg
