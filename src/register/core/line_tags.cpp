// Sale-line tags and line look-ups (see line_tags.h).
#include "register/core/line_tags.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Classifies the lines of the open sale and finds related ones, reading the transaction buffer
// afresh on each call. An item line is followed by its text lines, so searches go down to reach
// the owning item, or up through the text lines until the next item line or the end of the sale.
// Most functions only look; MarkGiftCardLineCancelled rewrites a tag in the buffer, and
// ReleaseSelectedSerial deletes a chosen serial. Both start from the receipt grid's current row,
// so the selection must still be on the affected line when they run.
constexpr std::int64_t kTextLine = 5;
// Byte 54 of a line: the tag of a text line (the field the record calls "dept").
constexpr const char* kTagField = "dept";
// Byte 59: set when the gift-card host accepted the line's card operation.
constexpr const char* kHostDoneField = "stock";

// Every access by a caller's index passes this test or an equal bound first; the null test comes
// first because line_count needs an open sale.
bool in_sale(const shared::TransactionBuffer* sale, int index) {
    return sale && index >= 0 && index < sale->line_count();
}

bool is_text_line(const shared::TransactionBuffer& sale, int index) {
    return sale.line(index).integer("type") == kTextLine;
}

bool tagged(const RegisterContext& context, int index, std::string_view tag) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    // The type is checked before the tag, so an item line whose field happens to hold the same
    // text does not count as tagged.
    if (!in_sale(sale, index) || !is_text_line(*sale, index)) return false;
    return sale->line(index).text(kTagField) == tag;
}

bool has_gift_card_tag(const shared::TransactionBuffer& sale, int index) {
    return IsGiftCardLineCode(sale.line(index).text(kTagField));
}

// The serial_ of the item of an item line is 4.
bool line_item_is_serial4(RegisterContext& context, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!in_sale(sale, index) || is_text_line(*sale, index)) return false;
    try {
        TTablePlu& items = main_form_tables(context).Items;
        // The successful look-up places the table on the item's record, which the serial_ read
        // below depends on.
        if (!items.FindKey(platform::trim(sale->line(index).text("code")))) return false;
        return items.FieldByName("serial_").AsInteger() == 4;
    } catch (const platform::FatalExitRequested&) {
        // This handler has to stand before the general one, so that a request to end the program
        // is passed on and not answered as false.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int ReceiptGridCurrentRow(const ReceiptGridState& grid) {
    // The current row may still hold a number when no lines are shown, so it is not used then.
    if (!grid.hasGrid || grid.lastShownLine < 0) return -1;
    return grid.currentRow;
}

int SelectedLineIndex(const RegisterContext& context) {
    return ReceiptGridCurrentRow(context.ReceiptGrid);
}

bool IsModifierLine(const RegisterContext& context, int index) {
    return tagged(context, index, "MOD");
}
bool IsMemoLine(const RegisterContext& context, int index) {
    return tagged(context, index, "MMO");
}
bool IsPtlLine(const RegisterContext& context, int index) {
    return tagged(context, index, "PTL");
}
bool IsKLine(const RegisterContext& context, int index) {
    return tagged(context, index, "K");
}
bool IsRLine(const RegisterContext& context, int index) {
    return tagged(context, index, "R");
}

bool IsItemLine(const RegisterContext& context, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    return in_sale(sale, index) && !is_text_line(*sale, index);
}

bool GiftCardLineDone(const RegisterContext& context, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    // The line's type is not tested here; callers that need a text line must check that
    // themselves.
    return in_sale(sale, index) && sale->line(index).integer(kHostDoneField) != 0;
}

int ParentItemLine(const shared::TransactionBuffer& lines, int index) {
    if (index >= lines.line_count()) return -1;
    // With an item at 3 and its text lines at 4 and 5, index 5 answers 3, and index 3 answers
    // itself. A negative index never enters the loop and gives -1.
    for (int i = index; i >= 0; --i)
        if (!is_text_line(lines, i)) return i;
    return -1;
}

int FindItemLineBackward(RegisterContext& context, TTablePlu& items, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale || index >= sale->line_count()) return -1;
    for (int i = index; i >= 0; --i) {
        if (is_text_line(*sale, i)) continue;
        // An item line whose code is not found is passed over and the search goes on to earlier
        // items, unlike ParentItemLine. On success the caller's table is left on the record found;
        // errors of the look-up are not caught here.
        if (items.FindKey(platform::trim(sale->line(i).text("code")))) return i;
    }
    return -1;
}

bool ItemLineIsSerialType4(RegisterContext& context, int index) {
    return line_item_is_serial4(context, index);
}

bool PrevItemLineIsSerialType4(RegisterContext& context, int index) {
    // For index 0 this asks about line -1, which is outside the sale and answers false.
    return line_item_is_serial4(context, index - 1);
}

bool HasDoneGiftCardLineAfter(const RegisterContext& context, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale) return false;
    // The scan stops at the next item line, so an accepted card belonging to a later item is not
    // counted.
    for (int i = index + 1; i >= 0 && i < sale->line_count() && is_text_line(*sale, i); ++i)
        if (has_gift_card_tag(*sale, i) && sale->line(i).integer(kHostDoneField) != 0) return true;
    return false;
}

bool SelectedHasDoneGiftCardLine(const RegisterContext& context) {
    return HasDoneGiftCardLineAfter(context, SelectedLineIndex(context));
}

void MarkGiftCardLineCancelled(RegisterContext& context) {
    shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale) return;
    for (int i = SelectedLineIndex(context) + 1; i >= 0 && i < sale->line_count() && is_text_line(*sale, i);
         ++i) {
        // Only the tag decides here; the host-done byte is not consulted. A caller that wants
        // accepted cards only asks SelectedHasDoneGiftCardLine first.
        if (!has_gift_card_tag(*sale, i)) continue;
        // Only the first two bytes change: a longer tag keeps its tail.
        const std::span<std::uint8_t> tag =
            sale->line(i).bytes().subspan(shared::sale_line_field(kTagField).offset, 2);
        tag[0] = 'G';
        tag[1] = 'X';
        return;
    }
}

std::string EsnFromLineText(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    const std::size_t paren = text.find('(');
    if (paren == std::string_view::npos) return std::string(text.substr(colon + 1));
    // Only the first of each sign counts, so "(A): 12 (B)" gives an empty result.
    if (paren < colon) return {};
    // In "ESN:1234567(A)" the colon is at 3 and the parenthesis at 11, so 11 - 3 - 1 = 7
    // characters are taken.
    return std::string(text.substr(colon + 1, paren - colon - 1));
}

void ReleaseSelectedSerial(RegisterContext& context) {
    const std::int64_t serialized = context.settings().number(
        context.settings().store_block(),
        shared::storetag_field(shared::StoreTagField::support_serialized_inventory));
    if (serialized == 0) return;
    shared::TransactionBuffer* sale = context.Transaction.get();
    const int selected = SelectedLineIndex(context);
    if (!in_sale(sale, selected)) return;
    // The text lines must still follow the selected line in the buffer, since the ESN is read from
    // their descriptions.
    for (int i = selected + 1; i < sale->line_count() && is_text_line(*sale, i); ++i) {
        const std::string esn = EsnFromLineText(sale->line(i).text("desc"));
        if (esn.empty()) continue;
        // The code comes from the selected line, the ESN from the text line. One call releases one
        // serial at most.
        main_form_tables(context).SelectedSerials.Delete(sale->line(selected).text("code"), esn);
        return;
    }
}

} // namespace reg
