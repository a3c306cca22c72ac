// Editing, voiding and removing sale lines, and the receipt list's selection (see line_edit.h).
#include "register/sale/line_edit.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/key_data.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/item_input.h"
#include "register/sale/item_pricing.h"
#include "register/sale/price_entry.h"
#include "register/sale/product_lookup.h"
#include "register/sale/quantity_adjust.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_routines.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Changes lines already in the sale's transaction buffer: flag and price edits, voids and
// removals, and the receipt list's selection that says which line they act on. An edit takes the
// selected line, refuses the kinds it cannot change, and works directly on the buffer's bytes. A
// void marks the line first and then, by line kind and terminal settings, deletes it, enters an
// offsetting entry or leaves it marked. Item look-ups share one record buffer in the context, so
// each look-up changes what the current item is, and values needed later are read out before the
// next one. Removing a line moves the later ones down a place, so indexes and line views taken
// earlier then stand for other lines.
constexpr std::int64_t kSubtotalDiscountKind = 4;
constexpr std::int64_t kCouponKind1 = 6;
constexpr std::int64_t kManualTaxLineKind = 7;
// Also the upper bound of the kinds VoidLine handles one by one: a line of a higher kind is simply
// removed.
constexpr std::int64_t kCouponKind2 = 8;
constexpr int kNetworkGiftHost = 7;
// The terminal setting is read as a number, so the letter is compared by its character code.
constexpr int kNetworkGiftService = 'b';
constexpr int kSerialKindRental = 6;

// Dereferences without a check. Callers first test an index against line_count, which is 0 without
// a transaction, so passing that test also proves there is a buffer.
shared::TransactionBuffer& sale(RegisterContext& context) {
    return *context.Transaction;
}

int line_count(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->line_count() : 0;
}

// Looks only at the lines behind the index, not at the line itself. Quantity and price edits and
// voids are refused when this answers true, so a line in front of a subtotal discount stays as it
// was when the discount was rung.
bool later_subtotal_discount(const RegisterContext& context, int index) {
    const shared::TransactionBuffer& lines = *context.Transaction;
    for (int i = index + 1; i < lines.line_count(); ++i)
        if (lines.line(i).integer("type") == kSubtotalDiscountKind) return true;
    return false;
}

std::string money_text(double amount) {
    std::string text;
    return format_string(text, "%.2f", amount);
}

// A field of the item record that the last look-up left (0 / empty when there is none).
RecordView item_view(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    return context.layer().view(items.handle, items.buffer);
}

bool items_open(const RegisterContext& context) {
    return context.Handles.items.open() && !context.Handles.items.buffer.empty();
}

// Reads whichever item the last look-up left in the shared buffer. A closed file, an empty buffer
// and a field the file does not have all give an empty string, so callers need no separate test.
std::string current_item_text(RegisterContext& context, std::string_view field) {
    if (!items_open(context)) return {};
    const RecordView view = item_view(context);
    return view.has_field(field) ? platform::trim(view.text(field)) : std::string();
}

// The item's serial kind and whether it is a modifier, from the item file; false when it is
// not found.
bool item_facts(RegisterContext& context, std::string_view code, int& serial, bool& modifier) {
    // Both results are cleared before the look-up, so a caller that ignores the answer still gets
    // 0 and false. The seek replaces the current item as a side effect: anything wanted from the
    // previous item, such as its TAGALONG, has to be read before this call.
    serial = 0;
    modifier = false;
    if (platform::trim(code).empty() || SeekLocalItem(context, code) != 1) return false;
    const RecordView view = item_view(context);
    serial = view.has_field("SERIAL?") ? static_cast<int>(view.number("SERIAL?")) : 0;
    modifier = view.has_field("MODIFIER") && view.is_set("MODIFIER");
    return true;
}

// Loads the item through load_product on a copy of the code, so the caller's string stays as it
// is. A failure is logged and becomes -1; callers that test the result take only 1 as found.
int look_up(RegisterContext& context, const std::string& code, double quantity) {
    std::string key = code;
    try {
        return load_product(context, key, false, true, nullptr, quantity);
    } catch (const platform::FatalExitRequested&) {
        // Passed on ahead of the general handler, so that a request to end the program is not
        // turned into a failed look-up.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("void line load_product except ") + e.what());
        return -1;
    }
}

// A row chosen by the program is taken as a click on it when it moves the list's cursor: the
// item panel and the customer display show the chosen line (so each line rung shows there).
void select_row(RegisterContext& context, int row) {
    ReceiptGridState& grid = context.ReceiptGrid;
    const int before = grid.currentRow;
    if (grid.list)
        grid.list->SetCurrentRow(row);
    else
        grid.currentRow = row;
    // lastValidRow follows only rows the list lets the clerk select; without a list every row
    // counts as selectable.
    if (grid.list == nullptr || grid.list->IsSelectableRow(row)) grid.lastValidRow = row;
    // With a list, this comparison relies on SetCurrentRow having updated grid.currentRow.
    // Choosing the row that is already current refreshes nothing.
    if (grid.currentRow != before) sale_features(context).RefreshItemPanel(context);
}

// A row the receipt list does not show: one it made 1 pixel high (nothing printed). Without a
// list, the customer's information lines (text lines tagged "C"), which print nowhere.
bool hidden_row(RegisterContext& context, int row) {
    const ReceiptGridState& grid = context.ReceiptGrid;
    if (grid.list) return grid.list->RowHeight(row) <= kHiddenRowHeight;
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(row);
    const std::string tag = platform::trim(line.text("dept"));
    // A tag such as "C" or "C1" hides the line, while "CP" is the exception and stays shown. An
    // empty tag is tested first because front() needs at least one character.
    return line.integer("type") == kTextLineKind && !tag.empty() && tag.front() == 'C' && tag != "CP";
}

void redraw_after_change(RegisterContext& context) {
    SaleFeatures& features = sale_features(context);
    features.ShowDiscountLines(context);
    features.ShowTotalPanel(context);
}

// Step 7 of the void: the void counters of the terminal totals.
void count_void(RegisterContext& context, std::int64_t kind, double amount) {
    // Voids by cashier 99 are left out of the counters. For others, kinds 0 and 1 go to the plain
    // void fields, kinds 2 and 3 to the hash fields, and any other kind counts nowhere.
    if (context.Cashier == 99) return;
    shared::TotalsField count_field;
    shared::TotalsField amount_field;
    if (kind == 0 || kind == 1) {
        count_field = shared::TotalsField::void_count;
        amount_field = shared::TotalsField::void_amount;
    } else if (kind == 2 || kind == 3) {
        count_field = shared::TotalsField::void_hash_count;
        amount_field = shared::TotalsField::void_hash_amount;
    } else {
        return;
    }
    const TotalsUpdate update = UpdateTotals(context, [&](const shared::TerminalTotals& terminal,
                                                          const shared::GrandTotals&) {
        terminal.add_one(count_field);
        // The line's amount and the new sum are both rounded to cents, so fractions do not build
        // up in the stored total over many voids.
        terminal.set_amount(amount_field, round_cents(terminal.amount(amount_field) + round_cents(amount)));
    });
    // Totals that could not be written are only logged; the void itself goes on.
    if (update != TotalsUpdate::Written) context.LogDiagnostic("void line: totals not written");
}

// The reversing line of a voided item line (kinds 0 to 3).
void add_reversing_line(RegisterContext& context, int index, bool correction) {
    // Works from a copy of the voided line, since the look-up, the pricing and add_detail below
    // work on the sale while the old values are still needed.
    shared::SaleLine voided;
    {
        const auto stored = std::as_const(sale(context)).line(index).bytes();
        std::copy(stored.begin(), stored.end(), voided.fields().bytes().begin());
    }
    const shared::ConstSaleFields old = std::as_const(voided).fields();
    context.CurrentLine.clear();
    std::string code = platform::trim(old.text("code"));
    // The department is passed only when the line has no code or its stock field is 2; otherwise
    // the code alone identifies the item.
    const std::string department =
        old.integer("stock") == 2 || code.empty() ? platform::trim(old.text("dept")) : std::string();
    context.LogDiagnostic("void line2 LP");
    if (!code.empty()) look_up(context, code, -old.real("qty"));

    ItemInputRequest request;
    request.reentry = true;
    // The old price and sale quantity go in with the quantity negated, so the reversal starts from
    // what was charged and not from the item's price today: 2 at 3.00 is entered as -2 at 3.00.
    request.price = old.real("price");
    request.forQty = old.real("saleqty");
    request.quantity = -old.real("qty");
    if (input_detail(context, code, department, request) == kItemInputNotFound) return;

    const shared::SaleFields work = context.CurrentLine.fields();
    const double discount = old.real("discount");
    // Carries the old discount over only when the entry did not produce one itself; otherwise it
    // would be taken twice.
    if (discount != 0.0 && work.real("discount") == 0.0) {
        const std::int64_t type = old.integer("disctype");
        work.set_real("discount", discount);
        work.set_integer("disctype", type);
        const double amount = work.real("amount");
        if (type == 1) {
            // Type 1 is a percentage. With an amount of -10.00 and a discount of 10, the share is
            // -1.00 and the amount becomes -9.00, the opposite of a 10.00 line sold for 9.00.
            work.set_real("amount", round_cents(amount - round_cents(discount * amount * 0.01)));
        } else if (type == 2 || type == 6 || type == 9 || type == 10) {
            // These types hold money, so the sign has to turn with the quantity. A discount of
            // 1.50 on -10.00 is stored as -1.50, and subtracting it gives -8.50.
            work.set_real("discount", -discount);
            work.set_real("amount", round_cents(amount - work.real("discount")));
        }
    }
    work.set_integer(correction ? "priceover" : "void", 1);
    work.set_integer("approver", context.KeySecurityResult);
    context.form().AddLinePoints();
    add_detail(context);
    context.form().AddPendingMixMatchLine();
}

// Removes the line at `place` without redrawing.
void remove_at(RegisterContext& context, int place) {
    RemoveLine(context, place, false);
}

// A place outside the sale gives an empty code, which lets the tag-along loop run up to the end of
// the sale without its own range check.
std::string code_at(const RegisterContext& context, int place) {
    if (place < 0 || place >= line_count(context)) return {};
    return platform::trim(context.Transaction->line(place).text("code"));
}

// The edit-mode removal of buffered printing: the voided item line and the lines that belong
// to it. Answers whether the voided line left the sale.
bool remove_voided_item(RegisterContext& context, int place) {
    // The copy keeps the line's values readable after the removal, when the same place in the
    // buffer holds the next line.
    shared::SaleLine voided;
    {
        const auto stored = std::as_const(sale(context)).line(place).bytes();
        std::copy(stored.begin(), stored.end(), voided.fields().bytes().begin());
    }
    const shared::ConstSaleFields old = std::as_const(voided).fields();
    const std::string code = platform::trim(old.text("code"));
    const int before = line_count(context);

    // Read before the look-up as a fallback: if the voided item is not found, the tag-along of the
    // item loaded until now is used. A successful look-up replaces it below.
    std::string tag_along = current_item_text(context, "TAGALONG");
    context.LogDiagnostic("void line LP");
    const bool found = !code.empty() && look_up(context, code, -old.real("qty")) == 1;
    if (found) {
        bool remove = true;
        if (old.real("saleqty") != 0.0) {
            // A line with a sale quantity is priced again for the negated quantity, with
            // CurrentLine set to the voided line first, because its price can depend on a group
            // and not on this line alone.
            context.CurrentLine = voided;
            double price = 0.0;
            double for_qty = 0.0;
            double total = 0.0;
            const double quantity = -old.real("qty");
            const int priced = PriceItem(context, quantity, &price, &for_qty, &total);
            // A group price comes back as a ready total; otherwise it is quantity times price, so
            // -2 at 1.25 gives -2.50.
            const double work_amount = priced == kPricedByGroup ? total : round_cents(quantity * price);
            const shared::SaleFields line = sale(context).line(place);
            line.set_real("price", price);
            line.set_real("saleqty", for_qty);
            line.set_real("qty", 0.0);
            // The repriced amount is set against the old one. An old 5.00 with -5.00 leaves 0.00
            // and the line goes; with -4.50 the line stays and carries the remaining 0.50 with
            // quantity 0.
            line.set_real("amount", round_cents(old.real("amount") + work_amount));
            remove = line.real("amount") == 0.0;
        } else {
            PriceItem(context, -old.real("qty"));
        }
        tag_along = current_item_text(context, "TAGALONG");
        if (remove) remove_at(context, place);
    } else {
        remove_at(context, place);
    }

    int serial = 0;
    bool modifier = false;
    item_facts(context, code, serial, modifier);
    // With the voided line gone, its place holds the line that followed it, so removing at the
    // same index again takes the lines that belong to a serial item: one, or two when ItemHasDesc2
    // says so. Rental items are excepted.
    if (serial > 0 && serial != kSerialKindRental) {
        remove_at(context, place);
        if (ItemHasDesc2(context, code)) remove_at(context, place);
    }
    if (StoreNumber(context, StoreTagField::support_modifiers) != 0) {
        // The index does not advance, since each removal brings the next line to it. The loop ends
        // at the first line that is neither a "MOD" text line nor an item flagged as a modifier,
        // so a later item's modifiers stay in the sale.
        while (place < line_count(context)) {
            const shared::ConstSaleFields line = std::as_const(sale(context)).line(place);
            bool modifier_line = false;
            if (line.integer("type") == kTextLineKind) {
                modifier_line = line.text("dept") == "MOD";
            } else {
                int kind = 0;
                bool modifier = false;
                modifier_line = item_facts(context, line.text("code"), kind, modifier) && modifier;
            }
            if (!modifier_line) break;
            remove_at(context, place);
        }
    }
    context.form().AddPendingMixMatchLine();

    const std::int64_t limit = StoreNumber(context, StoreTagField::tagalong_limit);
    // Follows a chain of tag-alongs: if A brings B and B brings C, voiding A removes B, then reads
    // B's TAGALONG and removes C. Each must stand directly at the place with the expected code.
    // The store's limit bounds the passes, so items that name each other cannot keep it running.
    for (std::int64_t i = 0; i < limit; ++i) {
        if (tag_along.empty() || tag_along != code_at(context, place)) break;
        const double quantity = context.Transaction->line(place).real("qty");
        if (look_up(context, tag_along, -quantity) != 1) break;
        remove_at(context, place);
        tag_along = current_item_text(context, "TAGALONG");
    }
    return line_count(context) < before;
}

} // namespace

// Answers -1 when the edit is refused, 1 after a tax shift is toggled, the helper's own result for
// quantity and price edits, and 0 for an operation it does not know, which still redraws.
int edit_detail(RegisterContext& context, int operation, std::string_view text) {
    context.LogDiagnostic("edit_detail( " + std::to_string(operation) + ", " + std::string(text));
    context.LogDiagnostic("MenuPtr b");
    const bool beeps =
        operation == kEditPriceOverride || operation == kEditQuantityAdjust || operation == kEditPriceAdjust;
    // Only the quantity and price operations sound a beep when refused; a refused tax shift is
    // silent.
    const auto refuse = [&] {
        if (beeps) beep(context.data());
        return -1;
    };
    const int count = line_count(context);
    const int index = SelectedLineIndex(context);
    if (count == 0 || index < 0 || index >= count) return refuse();
    const shared::SaleFields line = sale(context).line(index);
    const std::int64_t kind = line.integer("type");
    if (kind == kSubtotalDiscountKind || kind == kTextLineKind) return refuse();

    int result = 0;
    int show = index;
    const auto toggle = [&](const char* field) {
        // Any value other than 0 counts as on and becomes 0, so using the same key twice restores
        // a flag that was 0 or 1.
        line.set_integer(field, line.integer(field) != 0 ? 0 : 1);
        result = 1;
    };
    switch (operation) {
    case kEditTax1Shift:
        toggle("tax1shift");
        break;
    case kEditTax2Shift:
        toggle("tax2shift");
        break;
    case kEditTax3Shift:
        toggle("tax3shift");
        break;
    case kEditTax4Shift:
        toggle("tax4shift");
        break;
    case kEditQuantityAdjust:
        if (later_subtotal_discount(context, index)) return refuse();
        {
            std::string buffer(text);
            result = AdjustLineQuantity(context, index, buffer);
        }
        // The list then selects the last line of the sale instead of the edited one, counted after
        // the helper has run because it may have changed the number of lines.
        show = line_count(context) - 1;
        break;
    case kEditPriceOverride:
    case kEditPriceAdjust:
        if (later_subtotal_discount(context, index) || line.integer("void") != 0) return refuse();
        result = OverrideLinePrice(context, index, text, operation);
        show = line_count(context) - 1;
        break;
    default:
        break;
    }
    // The subtotal is calculated before the totals are shown, so that the display has the edited
    // line in it.
    CalculateSubtotal(context);
    ShowTotals(context);
    sale_features(context).OpenDetailMenu(context, std::max(0, show));
    redraw_after_change(context);
    return result;
}

// An index of -1 means the selected line; any other index outside the sale does nothing. Callers
// that remove several lines pass redraw as false and leave the recalculation and the display to a
// later step.
void RemoveLine(RegisterContext& context, int index, bool redraw) {
    if (index == -1) {
        context.LogDiagnostic("MenuPtr c");
        index = SelectedLineIndex(context);
    }
    const int count = line_count(context);
    if (index < 0 || index >= count) return;
    shared::TransactionBuffer& lines = sale(context);
    for (int i = index; i + 1 < count; ++i) {
        const auto from = std::as_const(lines).line(i + 1).bytes();
        const auto to = lines.line(i).bytes();
        std::copy(from.begin(), from.end(), to.begin());
    }
    const auto last = lines.line(count - 1).bytes();
    // The freed last place is zeroed, so no copy of the last line remains behind the count.
    std::fill(last.begin(), last.end(), std::uint8_t{0});
    lines.set_line_count(count - 1);
    // The count is held both in the buffer and in the sale state, and the two have to change
    // together.
    context.Sale.lineCount = count - 1;
    if (!redraw) return;
    SaleFeatures& features = sale_features(context);
    features.CloseDetailMenu(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    features.OpenDetailMenu(context, index);
}

void RemoveTrailingTextLines(RegisterContext& context, int index) {
    int text_lines = 0;
    for (int i = index + 1;
         i < line_count(context) && context.Transaction->line(i).integer("type") == kTextLineKind; ++i)
        ++text_lines;
    for (int i = 0; i < text_lines; ++i) {
        RemoveLine(context, index + 1, true);
        context.ui().pump_events(0);
    }
}

// Answers 1 when the void was carried through and -1 when it was refused. With correction set, the
// line is marked as a price override instead of a void and is left out of the void counters.
int VoidLine(RegisterContext& context, bool correction) {
    context.LogDiagnostic("begin void line fn()");
    const int index = SelectedLineIndex(context);
    if (index < 0 || index >= line_count(context)) {
        beep(context.data());
        return -1;
    }
    SaleFeatures& features = sale_features(context);
    {
        const shared::SaleFields line = sale(context).line(index);
        const std::int64_t kind = line.integer("type");
        int serial = 0;
        bool modifier = false;
        if (StoreNumber(context, StoreTagField::GC_host) == kNetworkGiftHost &&
            TerminalNumber(context, TermTagField::network_service) == kNetworkGiftService && kind < 4 &&
            line.integer("stock") != 0 && item_facts(context, line.text("code"), serial, modifier) &&
            serial == kSerialKindGiftCard) {
            // The card is settled before the sale is touched, so an answer other than 1 leaves the
            // line as it was. A sold value goes through GiftCardTransaction; a negative amount is
            // put back on the card as a positive one.
            const double amount = line.real("amount");
            const int answer = amount >= 0.0 ? features.GiftCardTransaction(context, "GC", amount)
                                             : features.SoftPayAddValueDialog(
                                                   context, platform::trim(line.text("code")), "GC", -amount);
            if (answer != 1) return -1;
            // Clearing the stock field also makes the test above fail from now on, so if the void
            // is refused further down and tried again, the card transaction is not repeated.
            line.set_integer("stock", 0);
            RemoveTrailingTextLines(context, index);
        }
    }

    if (context.Client.IsClientLodgeTarr()) {
        const shared::TransactionBuffer& lines = *context.Transaction;
        for (int i = 0; i < lines.line_count(); ++i) {
            // One reward line that is not void blocks voiding of every line for this client,
            // whichever line is selected.
            if (lines.line(i).integer("void") == 0 && platform::trim(lines.line(i).text("dept")) == "GR") {
                beep(context.data());
                context.ui().warning("", "** Reward in Transaction **\rCannot Void Line\rVoid Sale Only");
                return -1;
            }
        }
    }

    context.LogDiagnostic("MenuPtr w");
    // Each return below has to clear this flag again; a new early exit must do the same.
    context.Sale.voidingLine = true;
    const shared::SaleFields line = sale(context).line(index);
    const std::int64_t kind = line.integer("type");
    // All refusals come before the first mark on the line, so a refused line keeps its flags. A
    // line already void is among them, which keeps it from being reversed and counted twice.
    if (IsKLine(context, index) || IsRLine(context, index) || ItemLineIsSerialType4(context, index) ||
        PrevItemLineIsSerialType4(context, index) || line.integer("void") != 0 ||
        later_subtotal_discount(context, index)) {
        beep(context.data());
        context.Sale.voidingLine = false;
        return -1;
    }
    // Recorded before the void mark is set, so the bytes handed over are those of the line as
    // sold.
    if (line.integer("senior2") != 0 && platform::trim(line.text("dept")) != "MOD")
        context.Sale.voidedLines.Add(line.bytes());
    if (const std::int64_t record = line.integer("keydatrec"); record != 0) CancelKeyData(context, record);

    line.set_integer(correction ? "priceover" : "void", 1);
    line.set_integer("approver", context.KeySecurityResult);
    // Counted while the line still holds its full amount, since the removal below can change or
    // delete it.
    if (!correction) count_void(context, kind, line.real("amount"));

    bool removed = false;
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    const std::int64_t print_mode = TerminalNumber(context, TermTagField::print_mode);
    if (kind > kCouponKind2) {
        RemoveLine(context, index, true);
        removed = true;
    } else if (kind == kTextLineKind) {
        const std::string dept = platform::trim(line.text("dept"));
        // The tag is blanked so that a line which stays in the sale no longer counts as "GR" in
        // the reward check above. The void flag is set here as well because a correction has set
        // only the override mark.
        if (dept == "GC" || dept == "GR") {
            line.set_text("dept", "");
            line.set_integer("void", 1);
        }
        if (paper == 0 || paper == 3 || paper == 4 || paper == 5 || print_mode == 1) {
            RemoveLine(context, index, true);
            removed = true;
        } else {
            beep(context.data());
        }
    } else if (kind == kSubtotalDiscountKind) {
        beep(context.data());
    } else if (kind == kCouponKind1 || kind == kCouponKind2) {
        features.CouponEntry(context, money_text(line.real("amount")),
                             kind == kCouponKind1 ? kCouponFunctionFirst : kCouponFunctionSecond);
    } else if (kind == kManualTaxLineKind) {
        // A manual tax line is offset by a second one with the sign turned: 1.25 is entered as
        // "-1.25".
        AddManualTaxLine(context, money_text(-line.real("amount")), false, false);
    } else if (paper < 6 && (print_mode == 0 || print_mode == 1)) {
        const bool record_line = TerminalNumber(context, TermTagField::always_record_void_line) != 0 &&
                                 TerminalNumber(context, TermTagField::kitchen_video) == 0;
        // In print mode 1 the item is taken out of the sale, unless voids are to be recorded and
        // no kitchen video is set. In that case, and in print mode 0, the line stays and a
        // reversing line is added behind the sale.
        if (print_mode == 1 && !record_line)
            removed = remove_voided_item(context, index);
        else
            add_reversing_line(context, index, correction);
    }

    if (!removed) {
        features.OpenDetailMenu(context, index);
        CalculateSubtotal(context);
        ShowTotals(context);
    }
    redraw_after_change(context);
    context.LogDiagnostic("end void line fn()");
    context.Sale.voidingLine = false;
    return 1;
}

// Refreshes the list and sets its selection. A first outside the rows, such as -1 or the place of
// a removed last line, leaves the selection to the sale status alone.
void OpenDetailMenu(RegisterContext& context, int first) {
    ReceiptGridState& grid = context.ReceiptGrid;
    context.LogDiagnostic("begin open detail menu");
    const std::string before = current_item_text(context, "CODE");
    context.LogDiagnostic("(1) was: " + before + " PLU_code: " + before);
    if (grid.list)
        grid.list->RefreshData();
    else
        grid.rowCount = line_count(context);
    const std::string after = current_item_text(context, "CODE");
    context.LogDiagnostic("(2) was: " + after + " PLU_code: " + after);
    // Refreshing the list can load another item into the shared buffer. The item that was current
    // before is then looked up again, so that callers still find it there.
    if (after != before && !before.empty()) {
        context.LogDiagnostic("open detail menu LP");
        look_up(context, before, 1.0);
    }
    context.LogDiagnostic("MenuPtr f");
    if (context.Sale.open && context.Transaction) {
        const std::int64_t status = context.Transaction->header().integer("status");
        if (status == 1 || status == 2 || status == 6 || status == 7) {
            context.LogDiagnostic("MenuPtr g");
            // For these statuses the last line is selected first and a valid first then overrides
            // it: with 6 rows and first 2, row 5 is chosen and then row 2. The lower bound of 0
            // covers an empty list.
            select_row(context, std::max(0, grid.rowCount - 1));
        } else {
            context.LogDiagnostic("MenuPtr i");
        }
    }
    if (first >= 0 && first < grid.rowCount) select_row(context, first);
    context.LogDiagnostic("MenuPtr j");
    grid.selectionOpen = true;
    ++grid.openCount;
    context.LogDiagnostic("end open detail menu");
}

// Answers true when the selection can stay or has been moved, and also when nothing valid is
// selected. False means the selected row is hidden and no shown item line was found above it.
bool SelectShownLine(RegisterContext& context) {
    const int selected = SelectedLineIndex(context);
    if (!context.Transaction || selected < 0 || selected >= line_count(context) || !hidden_row(context, selected))
        return true;
    const ReceiptGridState& grid = context.ReceiptGrid;
    for (int row = selected - 1; row >= 0; --row) {
        // The search goes upwards only and stops at the first row the list does not let the clerk
        // select, so it never jumps past such a row.
        if (grid.list && !grid.list->IsSelectableRow(row)) break;
        if (!IsItemLine(context, row) || hidden_row(context, row)) continue;
        context.LogDiagnostic("selection moves to shown line " + std::to_string(row));
        select_row(context, row);
        return true;
    }
    return false;
}

void CloseDetailMenu(RegisterContext& context) {
    ReceiptGridState& grid = context.ReceiptGrid;
    // Closing twice does nothing the second time, so closeCount counts only closes of an open
    // selection. The current row is kept.
    if (!grid.selectionOpen) return;
    context.LogDiagnostic("MenuPtr d");
    ++grid.closeCount;
    grid.selectionOpen = false;
}

} // namespace reg
