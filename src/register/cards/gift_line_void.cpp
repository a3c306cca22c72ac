// The void of one gift-card line (see gift_line_void.h).
#include "register/cards/gift_line_void.h"

#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Finds the gift-card text lines covered by the receipt selection and hands their indexes to the
// cancel routine of the store's gift host. The same index list feeds the check for a blocked void
// and the void itself, both working on the open sale held by the context. VoidGiftCardLine does
// not run the blocked check itself.
constexpr std::int64_t kTextLine = 5;

bool is_gift_text_line(const shared::TransactionBuffer& sale, int index) {
    const auto line = sale.line(index);
    return line.integer("type") == kTextLine && IsGiftCardLineCode(line.text("dept"));
}

} // namespace

std::vector<int> SelectedGiftCardLines(const RegisterContext& context) {
    std::vector<int> lines;
    const shared::TransactionBuffer* sale = context.Transaction.get();
    const int selected = SelectedLineIndex(context);
    if (!sale || selected < 0 || selected >= sale->line_count()) return lines;
    if (is_gift_text_line(*sale, selected)) return {selected};
    // A selected text line that is no gift line gives an empty list, even when gift lines follow
    // it.
    if (sale->line(selected).integer("type") == kTextLine) return lines;
    // With an item at 4, gift lines at 5 and 7, plain text at 6 and an item at 8, selecting 4
    // gives 5 and 7: plain text is passed over, and the first line of another type ends the
    // search.
    for (int i = selected + 1; i < sale->line_count() && sale->line(i).integer("type") == kTextLine; ++i)
        if (is_gift_text_line(*sale, i)) lines.push_back(i);
    return lines;
}

bool IsGiftCardLineSelected(RegisterContext& context) {
    if (!SelectedGiftCardLines(context).empty()) return true;
    const int selected = SelectedLineIndex(context);
    return IsItemLine(context, selected) && SelectedLineIsSerialType5(context, selected);
}

bool GiftCardLineVoidBlocked(RegisterContext& context) {
    if (!GiftHostUnavailable(context)) return false;
    for (int index : SelectedGiftCardLines(context))
        if (GiftCardLineDone(context, index)) return true;
    return false;
}

bool VoidGiftCardLine(RegisterContext& context, GiftReversalHost* host) {
    const std::vector<int> lines = SelectedGiftCardLines(context);
    // Nothing to take back counts as success, also for a serial type 5 item without gift lines.
    if (lines.empty()) return true;
    GiftReversalHost dialog;
    GiftReversalHost& use = host ? *host : dialog;
    switch (static_cast<int>(GiftStoreSetting(context, shared::StoreTagField::GC_host))) {
    case 1:
        return CancelGivexPurchases(context, use, &lines);
    case 2:
        return CancelEigenPurchases(context, use, &lines);
    case 3:
        return CancelMercuryPurchases(context, &lines);
    case 4:
        return CancelHousePurchases(context, use, &lines);
    case 5:
        return CancelItcPurchases(context, use, &lines);
    default:
        return true;
    }
}

} // namespace reg
