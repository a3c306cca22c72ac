/*
 * Gives sale lines their price from the clerk's entry, from a scanned code that carries an amount,
 * or from an override of a line already entered. The decoder leaves its result in context.Sale;
 * the override works on context.Transaction and, when it replaces a line, on context.CurrentLine.
 * An override settles the line first. With the item-price option it then writes the store table,
 * may ask for a label batch and updates the local item file last; a failed store write stops those
 * later steps, a failed label does not.
 */
#include "register/sale/price_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kPricePromptChars = 12;
constexpr int kOverridePromptChars = 10;
constexpr int kLabelBatchChars = 13;
constexpr const char* kNotInStoreTable = "Product Does Not Exist in QVM";

// The cash tender number counts from 1 while the maximums are indexed from 0, so tender 1 reads
// element 0. A number outside 1..12 or a maximum of 0 means no limit is set, and the default cap
// applies.
double price_cap(const RegisterContext& context) {
    const std::int64_t cash = StoreNumber(context, StoreTagField::cash_type);
    if (cash >= 1 && cash <= 12) {
        const double maximum = StoreReal(context, StoreTagField::tender_maximum, static_cast<int>(cash - 1));
        if (maximum != 0.0) return maximum;
    }
    return kDefaultPriceCap;
}

// The price check digit of the four value digits.
int price_check_digit(std::string_view digits) {
    // Needs at least four digits. The products of the first, second and fourth digit lose their
    // tens count; the third is added whole. For 1299 the terms are 2, 4, 27 and 45 - 4 = 41, the
    // sum is 74, and 74 * 3 = 222 gives check digit 2.
    static constexpr int kWeights[] = {2, 2, 3, 5};
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        int p = (digits[static_cast<std::size_t>(i)] - '0') * kWeights[i];
        if (i != 2) p -= p / 10;
        sum += p;
    }
    return (sum * 3) % 10;
}

// The item's price and type from the item table (0 and 0 when it is not there).
void item_price_and_type(RegisterContext& context, std::string_view code, double& price, int& type) {
    price = 0.0;
    type = 0;
    try {
        TTablePlu& items = main_form_tables(context).Items;
        if (!items.FindKey(code)) return;
        price = items.FieldByName("price").AsFloat();
        type = items.FieldByName("type").AsInteger();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("embedded code item except ") + e.what());
    }
}

// Runs the work on a table: its answer, or false with the error text when it raised (a
// requested exit goes on).
bool table_work(std::string& error, const std::function<bool()>& work) {
    try {
        return work();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The new price written to the store's shared item table; the error text when it failed.
bool change_store_item_price(RegisterContext& context, std::string_view code, double price,
                             std::string& error) {
    return table_work(error, [&] {
        TTableNetPlu table(context.settings());
        if (!table.FindKey(code)) {
            error = kNotInStoreTable;
            return false;
        }
        table.Edit();
        table.FieldByName("price").SetAsFloat(price);
        table.Post();
        table.Close();
        return true;
    });
}

// The label batch row of a changed price; the error text when it failed.
bool queue_label(RegisterContext& context, std::string_view code, std::string& error) {
    SalePrompt prompt;
    prompt.prompt = "Label Batch#";
    prompt.text = context.Options.LastLabelBatch;
    prompt.maxLength = kLabelBatchChars;
    // Escape or a blank batch number means no label is wanted. That counts as success, so the
    // caller shows no warning.
    if (sale_features(context).ReadPrompt(context, prompt) == end_code::Escape) return true;
    const std::string batch = platform::trim(prompt.text);
    if (batch.empty()) return true;
    context.Options.LastLabelBatch = batch;
    return table_work(error, [&] {
        TTableLabelDet table(context.settings());
        table.Open();
        table.SetIndexName("code");
        table.Append();
        table.FieldByName("idnum").SetAsString(batch);
        table.FieldByName("code").SetAsString(code);
        table.FieldByName("qty").SetAsFloat(1.0);
        table.Post();
        table.Close();
        return true;
    });
}

} // namespace

void SetLocalItemPrice(RegisterContext& context, std::string_view code, double price) {
    RecordHandle& items = context.Handles.items;
    if (!items.open()) return;
    BpLayer& layer = context.layer();
    const int tag = layer.bp_current_tag(items.handle);
    // The seek and the reread overwrite the shared item buffer, so its bytes are saved here to be
    // put back if no price is written.
    const BpRecord before(items.buffer.begin(), items.buffer.end());
    bool written = false;
    try {
        layer.bp_select_tag_name(items.handle, "CODE");
        // The buffer also serves as the search key; clearing it keeps the item held before from
        // mixing with the code sought.
        layer.bp_clear_record(items.handle, items.buffer);
        RecordView view = layer.view(items.handle, items.buffer);
        view.set_text("CODE", code);
        // A successful seek is not enough: the record found must carry this very code, outer
        // blanks aside, or another item would get the price.
        if (layer.bp_seek(items.handle, items.buffer) == 1 && platform::trim(view.text("CODE")) == platform::trim(code)) {
            // The record as it stands under its lock (its stock may have moved since it was
            // read), with the new price.
            if (layer.bp_lock_reread(items.handle, items.buffer, "PLU") == 1) {
                view.set_number("PRICE", price);
                written = layer.bp_write_release(items.handle, items.buffer) == 1;
                if (!written) {
                    context.LogDiagnostic("local item price of " + std::string(code) + " not written");
                }
            } else {
                context.LogDiagnostic("local item price of " + std::string(code) +
                                      " not written: its record is locked by another user");
            }
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("local item price except ") + e.what());
    }
    // The size test keeps the copy inside the buffer should its length have changed. After a
    // successful write the buffer is left holding the updated record instead.
    if (!written && before.size() == items.buffer.size()) {
        // The item record buffer keeps the item it held, with the price.
        std::copy(before.begin(), before.end(), items.buffer.begin());
        if (layer.view(items.handle, items.buffer).has_field("PRICE"))
            layer.view(items.handle, items.buffer).set_number("PRICE", price);
    }
    layer.bp_select_index(items.handle, tag);
}

namespace {

// Reprices a line image; answers whether the unit price was set (the case option 10 acts on).
bool reprice(const shared::SaleFields& line, double value) {
    // The value is a unit price when saleqty is 0 or the quantity lies within -1..1, otherwise the
    // amount of the whole line. With qty 3 and saleqty 0, 2.50 gives amount 7.50; with qty 3 and
    // saleqty 3, 10.00 gives amount 10.00 and price 3.33.
    const double quantity = line.real("qty");
    const bool unit = line.real("saleqty") == 0.0 || (quantity >= -1.0 && quantity <= 1.0);
    if (unit) {
        line.set_real("price", value);
        line.set_real("amount", round_cents(quantity * value));
    } else {
        line.set_real("amount", value);
        line.set_real("price", quantity != 0.0 ? round_cents(value / quantity) : value);
    }
    // Once saleqty is 0, a second override of the same line takes its value as a unit price.
    line.set_real("saleqty", 0.0);
    line.set_real("discount", 0.0);
    line.set_integer("disctype", 0);
    return unit;
}

} // namespace

int PromptPrice(RegisterContext& context, double& price, std::string_view caption,
                std::string_view prompt_text) {
    const double cap = price_cap(context);
    const bool two = StoreNumber(context, StoreTagField::two_decimal_places_implied) != 0;
    std::string title(caption);
    RecordHandle& items = context.Handles.items;
    if (items.open() && !caption.empty()) {
        try {
            RecordView item = context.layer().view(items.handle, items.buffer);
            const std::string desc = platform::trim(item.text("DESC"));
            if (platform::trim(item.text("CODE")) == platform::trim(caption) && !desc.empty())
                title += " " + desc;
        } catch (const std::exception&) {
            // A layout without the fields: the caption stays as given.
        }
    }
    // Each round builds the prompt anew from `price`, which changes only on acceptance, so after a
    // beep the field starts from the original price and not from the rejected entry.
    for (;;) {
        SalePrompt prompt;
        prompt.caption = title;
        prompt.picture = 'f';
        prompt.maxLength = kPricePromptChars;
        format_string(prompt.text, two ? "%.2f" : "%.3f", price);
        if (prompt_text.empty()) {
            format_string(prompt.prompt, "%s :", context.LanguageTexts.TextAt(kPriceLabelText).c_str());
            prompt.tag = "price prompt";
        } else {
            prompt.prompt = std::string(prompt_text);
        }
        if (sale_features(context).ReadPrompt(context, prompt) == end_code::Escape) return -1;
        // Rounding comes before the cap test, so the value tested is the one handed back. Negative
        // prices meet the same limit.
        const double entered = RoundByStoreDecimals(context, ParseAmountText(prompt.text));
        if (std::fabs(entered) > cap) {
            beep(context.data());
            continue;
        }
        price = entered;
        return 1;
    }
}

int DecodeRandomWeightCode(RegisterContext& context, std::string& code, bool reverse, bool refuse,
                           bool reverse2) {
    // Cleared before any test, so every early return leaves the flag off. embeddedAmount is not
    // reset and has meaning only while the flag is set.
    context.Sale.embeddedCode = false;
    const std::size_t length = code.size();
    const std::int64_t layout = TerminalNumber(context, TermTagField::upc_random_weight_bar_codes);
    // The length test must come first: it ensures that code[0] and positions 6 to 10 used below
    // exist.
    if (length < 11 || length > 13 || layout == 0 || code[0] != '2' || refuse) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (code[i] < '0' || code[i] > '9') return 0;
    if (length == 13 && TerminalNumber(context, TermTagField::support_13_digits_rwbc) == 0) return 0;

    // Layouts 1 and 2 take the five digits after the leading 2, higher ones the first six with the
    // 2 included: 201234212997 gives 01234 or 201234 before trimming.
    std::string item = layout <= 2 ? code.substr(1, 5) : code.substr(0, 6);
    trim_scanned_code(item, TerminalNumber(context, TermTagField::random_weight_lead_zeros) != 0);
    double item_price = 0.0;
    int item_type = 0;
    item_price_and_type(context, item, item_price, item_type);

    const bool check_digit = layout == 1 || layout == 3;
    // Position 6 is the check digit over positions 7 to 10. In 201234212997 that is 2 over 1299,
    // which matches. The relax setting lets a mismatch through.
    if (check_digit && price_check_digit(std::string_view(code).substr(7, 4)) != code[6] - '0' &&
        !ScaleRelaxPriceCheckDigit(context))
        return 0;
    // The code's last digit is not part of the value. 201234212997 gives 1299 from position 7, or
    // 21299 from position 6 in layouts without a price check digit.
    const std::string shortened = code.substr(0, length - 1);
    const std::size_t start = check_digit ? 7 : 6;
    const std::string digits = shortened.size() > start ? shortened.substr(start) : std::string();
    const double value = digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
    double amount = 0.0;
    // For weight codes the value is in thousandths: 1299 at an item price of 4.00 gives 1.299 *
    // 4.00 = 5.196, not rounded here. An item of type 0 takes its table price whatever the value,
    // and one missing from the table yields 0. For price codes the value is cents, so 1299 gives
    // 12.99.
    if (ScaleWeightBarcode(context))
        amount = item_type != 0 ? item_price * (value * 0.001) : item_price;
    else
        amount = value * 0.01;
    if (reverse || reverse2) amount = -amount;
    context.Sale.embeddedAmount = amount;
    code = item;
    context.Sale.embeddedCode = true;
    return 1;
}

int OverrideLinePrice(RegisterContext& context, int line_index, std::string_view price_text, int option) {
    if (!context.Transaction || line_index < 0 || line_index >= context.Transaction->line_count()) return -1;
    shared::SaleFields line = context.Transaction->line(line_index);
    double price = 0.0;
    if (platform::trim(price_text).empty()) {
        context.form().ClearEntryField();
        SalePrompt prompt;
        format_string(prompt.prompt, "%s :", context.LanguageTexts.TextAt(kPriceLabelText).c_str());
        prompt.picture = 'f';
        prompt.maxLength = kOverridePromptChars;
        // The old price is offered just for a line without a sale quantity, where the entry will
        // count as a unit price; otherwise it may stand for the whole line.
        if (line.real("saleqty") == 0.0) format_string(prompt.text, "%.2f", line.real("price"));
        if (sale_features(context).ReadPrompt(context, prompt) == end_code::Escape) return -1;
        if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0)
            context.form().ShowLinePrompt(prompt.text);
        price = ParseAmountText(prompt.text);
    } else {
        price = ParseAmountText(price_text);
    }
    const double maximum = StoreReal(context, StoreTagField::max_price_override_negative_amount);
    // Limits how far a price may drop, not rise, before the line is touched. With a maximum of
    // 2.00, a line at 10.00 accepts 8.00 and refuses 7.50; a maximum of 0 turns the limit off.
    if (maximum > 0.0 && line.real("price") - price > maximum) return -1;

    // Mode 0 voids the line and adds a repriced copy, mode 1 reprices the line in place and marks
    // it with priceover. Another mode returns 0 with the line untouched.
    const std::int64_t print_mode = TerminalNumber(context, TermTagField::print_mode);
    bool unit = false;
    if (print_mode == 0) {
        context.LogDiagnostic("MenuPtr a");
        // The copy is taken as the line stood, before the void marks it (the void may use the
        // work line itself).
        shared::SaleLine copy;
        const auto stored = std::as_const(*context.Transaction).line(line_index).bytes();
        std::copy(stored.begin(), stored.end(), copy.fields().bytes().begin());
        if (sale_features(context).VoidLine(context, line_index) < 0) return -1;
        context.CurrentLine = copy;
        // add_detail is given just the context, so the work line must carry the new price before
        // that call.
        unit = reprice(context.CurrentLine.fields(), price);
        add_detail(context);
    } else if (print_mode == 1) {
        unit = reprice(line, price);
        line.set_integer("priceover", 1);
    } else {
        return 0;
    }
    // An entry that priced the whole line is no item price, so the item tables change only after a
    // unit price.
    if (option != kChangeItemPriceOption || !unit) return 0;

    const std::string code = platform::trim(line.text("code"));
    std::string error;
    // The store table goes first: if it cannot be changed, no label is asked for and the local
    // file keeps its price too.
    if (!change_store_item_price(context, code, price, error)) {
        context.ui().warning("", error + "\r\nUnable to change in QVM: " + code);
        return -1;
    }
    // The store's price did change: the local item file follows it even when the label
    // batch row could not be written.
    std::string label_error;
    // With the label setting off, the prompt is skipped and counts as done. A label error is held
    // until the local price has been handled, and the answer is still 0.
    const bool labelled = !context.Options.LabelBatchPriceAdjust || queue_label(context, code, label_error);
    SetLocalItemPrice(context, code, price);
    if (!labelled) context.ui().warning("", label_error + "\r\nUnable to change in QVM: " + code);
    return 0;
}

} // namespace reg
