// The quantity adjustment of a rung-up line (see quantity_adjust.h).
#include "register/sale/quantity_adjust.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/setting_numbers.h"
#include "register/core/text_routines_core.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/item_pricing.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

// The quantity prompt; false when Escape ended it.
bool ask_quantity(RegisterContext& context, std::string& buffer) {
    context.form().ClearEntryField();
    SalePrompt prompt;
    prompt.prompt = "Qty:";
    prompt.picture = 'f';
    prompt.maxLength = kQuantityPromptChars;
    prompt.tag = kQuantityPromptTag;
    const int key = sale_features(context).ReadPrompt(context, prompt);
    if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0) context.form().ShowLinePrompt({});
    if (key == end_code::Escape) return false;
    // The caller's buffer is written after the Escape test, so a cancelled prompt leaves it as it
    // was.
    buffer = prompt.text;
    return true;
}

// Positions the item file on the line's item: true when it holds exactly that code.
bool find_line_item(RegisterContext& context, const std::string& code) {
    if (code.empty()) return false;
    try {
        if (SeekLocalItem(context, code) != 1) return false;
        RecordHandle& items = context.Handles.items;
        const RecordView view = context.layer().view(items.handle, items.buffer);
        // The seek's answer alone is not enough: the record's trimmed CODE must equal the line's
        // code, or the line would be priced from another item.
        return platform::trim(view.text("CODE")) == code;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // An error counts as not found, so the quantity change goes on without a new pricing.
        context.LogDiagnostic(std::string("quantity adjust item look-up except ") + e.what());
        return false;
    }
}

// The work line priced for `quantity` units of the current item: price and group quantity set;
// answers the amount the pricing gave (a group's total, else quantity x price).
double price_work_line(RegisterContext& context, double quantity) {
    const shared::SaleFields work = context.CurrentLine.fields();
    double price = 0.0;
    double for_qty = 0.0;
    double total = 0.0;
    const int priced = PriceItem(context, quantity, &price, &for_qty, &total);
    // Runs right after the pricing and ahead of the refusal test, so it happens on both outcomes.
    ClearPendingVolumeState(context);
    // A refusal leaves the work line's fields as they were; the amount answered then rests on its
    // old price.
    if (priced == kPriceRefused) return round_cents(quantity * work.real("price"));
    work.set_real("price", price);
    work.set_real("saleqty", for_qty);
    // Without a group, 3 units at 1.99 give 5.97. With a group the total is taken as given,
    // because quantity times price need not equal it.
    const double amount = priced == kPricedByGroup ? total : round_cents(quantity * price);
    work.set_real("amount", amount);
    return amount;
}

// A saleqty of 0 stands for a line without a group price, which AdjustLineQuantity tests for.
void clear_discount(const shared::SaleFields& line) {
    line.set_real("saleqty", 0.0);
    line.set_real("discount", 0.0);
    line.set_integer("disctype", 0);
}

} // namespace

int AdjustLineQuantity(RegisterContext& context, int line_index, std::string& buffer) {
    // The pointer is tested before line_count is called through it, and the prompt below comes up
    // just for a line that exists.
    if (!context.Transaction || line_index < 0 || line_index >= context.Transaction->line_count()) return -1;
    if (buffer.empty() && !ask_quantity(context, buffer)) return -1;

    shared::TransactionBuffer& sale = *context.Transaction;
    double quantity = SafeStrToFloat(buffer);
    // A line of negative quantity keeps its sign: 3 typed on a line of -2 gives -3.
    if (sale.line(line_index).real("qty") < 0.0) quantity = -quantity;

    const std::int64_t print_mode = TerminalNumber(context, TermTagField::print_mode);
    if (print_mode == 0) {
        // The copy is taken before the void marks the line (the void may use the work line).
        shared::SaleLine copy;
        const auto stored = std::as_const(sale).line(line_index).bytes();
        std::copy(stored.begin(), stored.end(), copy.fields().bytes().begin());
        // The void works on the receipt list's selected line.
        if (line_index != SelectedLineIndex(context) || VoidLine(context, false) < 0) return -1;
        context.CurrentLine = copy;
        const shared::SaleFields work = context.CurrentLine.fields();
        work.set_real("qty", quantity);
        work.set_real("amount", 0.0);
        // The old line's discount and group quantity go before the new pricing, so a saleqty found
        // afterwards comes from that pricing and not from the copy.
        clear_discount(work);
        if (find_line_item(context, platform::trim(work.text("code")))) price_work_line(context, quantity);
        // This covers an item not on file and a refused pricing, where the copied price still
        // stands: 4 units at 2.50 give 10.00. A group's amount is left alone.
        if (work.real("saleqty") == 0.0) work.set_real("amount", round_cents(quantity * work.real("price")));
        add_detail(context);
    } else if (print_mode == 1) {
        const shared::SaleFields line = sale.line(line_index);
        if (line.real("saleqty") != 0.0) {
            // Pricing works on the work line, so the sale line is copied there first. The sale
            // line keeps its old qty and amount until the results are copied back, because both
            // are needed to work out the change.
            const auto stored = std::as_const(sale).line(line_index).bytes();
            std::copy(stored.begin(), stored.end(), context.CurrentLine.fields().bytes().begin());
            if (find_line_item(context, platform::trim(line.text("code")))) {
                // The difference is priced, not the new quantity, and its amount is added to the
                // line's. Going from 2 to 5 prices 3 units; going from 5 to 2 prices -3.
                const double extra = price_work_line(context, round_cents(quantity - line.real("qty")));
                const shared::ConstSaleFields work = std::as_const(context.CurrentLine).fields();
                line.set_real("price", work.real("price"));
                line.set_real("saleqty", work.real("saleqty"));
                line.set_real("qty", quantity);
                line.set_real("amount", round_cents(line.real("amount") + extra));
            }
        } else {
            // Without a group price the line's own price is enough, so the item file is not
            // consulted.
            line.set_real("qty", quantity);
            line.set_real("amount", round_cents(quantity * line.real("price")));
            clear_discount(line);
        }
    }
    return 0;
}

} // namespace reg
