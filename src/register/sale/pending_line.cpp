// The pending volume-discount line (pending_line.h).
#include "register/sale/pending_line.h"

#include <string>
#include <vector>

#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/data/record_view.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// Each free-units entry adds a line, so a sale cannot run past its line limit; the bound only
// stops a pricing that kept asking for more.
constexpr int kMostFreeUnitEntries = 450;

// The item file's VD_GROUP of `code` when the file holds exactly that code.
bool item_in_group(RegisterContext& context, const std::string& code, const std::string& group) {
    if (code.empty() || SeekLocalItem(context, code) != 1) return false;
    RecordHandle& items = context.Handles.items;
    const RecordView item = context.layer().view(items.handle, items.buffer);
    if (platform::trim(item.text("CODE")) != code || !item.has_field("VD_GROUP")) return false;
    return platform::trim(item.text("VD_GROUP")) == group;
}

// The item lines of the pending item, or of the group's items, take no further discount.
void mark_not_discountable(RegisterContext& context, const std::string& code, const std::string& group) {
    if (!context.Transaction) return;
    shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i) {
        shared::SaleFields line = sale.line(i);
        if (line.integer("type") >= 4) continue;
        const std::string line_code = platform::trim(line.text("code"));
        const bool covered =
            group.empty() ? !code.empty() && line_code == code : item_in_group(context, line_code, group);
        if (covered) line.set_integer("nondisc", 1);
    }
}

// The discount line of a pending volume state that is set.
void add_discount_line(RegisterContext& context, const PendingVolumeState& pending, bool void_mode) {
    std::string code = pending.itemCode;
    std::string department;
    std::string group;
    if (pending.applied) {
        group = pending.itemCode;
        department = pending.text;
        code.clear();
    }
    ItemInputRequest request;
    request.returnSale = void_mode;
    request.refund = true;
    request.price = pending.amount;
    request.quantity = -1.0;
    // The discount line is not a unit of the item: the pricing its entry runs must not take a
    // unit off the item's mix-and-match and volume slots, or the next unit would earn the
    // discount again.
    const std::vector<MixMatchSlot> mix_match = context.Sale.mixMatchSlots;
    const std::vector<VolumeSlot> volume = context.Sale.volumeSlots;
    const int ready = input_detail(context, code, department, request);
    context.Sale.mixMatchSlots = mix_match;
    context.Sale.volumeSlots = volume;
    if (ready > 0) {
        shared::SaleFields line = context.CurrentLine.fields();
        line.set_real("price", 0.0);
        line.set_real("qty", 0.0);
        line.set_integer("nondisc", 1);
        add_detail(context);
    }
    ClearPendingVolumeState(context);
    BuildDetailLine(context, pending.description, 0.0, "");
    mark_not_discountable(context, group.empty() ? pending.itemCode : std::string(), group);
}

} // namespace

void AddPendingLine(RegisterContext& context, bool void_mode) {
    for (int round = 0; round < kMostFreeUnitEntries; ++round) {
        // The entries below price again and so replace the pending state: work from a copy.
        const PendingVolumeState pending = context.Sale.volume;
        if (pending.pending) add_discount_line(context, pending, void_mode);
        ClearPendingVolumeState(context);
        if (pending.count == 0 || pending.itemCode.empty() || pending.applied) return;
        std::string code = pending.itemCode;
        ItemInputRequest request;
        request.returnSale = void_mode;
        request.quantity = pending.count;
        if (input_detail(context, code, "", request) <= 0 || add_detail(context) != 1) return;
    }
}

} // namespace reg
