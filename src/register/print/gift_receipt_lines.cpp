// Printing the pending gift-card receipt lines.
#include "register/print/gift_receipt_lines.h"

#include <cstdio>

#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/printer_output.h"

namespace reg {

int PrintGiftReceiptLines(RegisterContext& context, bool page, int count, const PageCheck& page_check) {
    GiftHostState& state = context.GiftHost;
    if (!state.GiftHostBound || !state.GiftReceiptLines || state.GiftReceiptLines->empty()) return count;
    if (page && page_check) count = page_check(count);
    const int slot = context.PrinterSlotPrimary;
    // Without printer slots, or with none open for this slot, the stream is null: the text is then
    // skipped, but the control code still goes out and the line still counts.
    std::FILE* stream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
    for (const std::string& line : *state.GiftReceiptLines) {
        if (stream) std::fprintf(stream, "%s", line.c_str());
        reg_printer_control(context, slot, print_code::CrLf);
        // A spooled primary printer is opened again by the control code.
        stream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
        ++count;
    }
    // Emptied before the second page check, so a further call finds nothing pending and hands its
    // count back unchanged. The first check sees the count before these lines, the second the
    // count with them added.
    state.GiftReceiptLines->clear();
    if (page && page_check) count = page_check(count);
    return count;
}

} // namespace reg
