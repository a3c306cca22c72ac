// Flushing the receipt printer by closing and opening its slot.
#include "register/core/receipt_flush.h"

#include <cstdio>

#include "platform/ui/event_pump.h"
#include "register/core/option_readers.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// Three conditions must all hold, and the cheap ones come first: with the option off or another
// slot given, the terminal record is not read at all.
bool NeedsReceiptFlush(RegisterContext& context, int slot) {
    // Comes before the slot test, so the option is refreshed even when the slot is not the receipt
    // printer's.
    ReadPrintDirect(context);
    if (!context.Options.PrintDirect || slot != context.PrinterSlotPrimary) return false;
    RegisterSettings& settings = context.settings();
    const std::int64_t paper = settings.number(settings.terminal_block(),
                                               shared::termtag_field(shared::TermTagField::si_paper_type));
    return paper == 1 || paper == 2;
}

void FlushReceiptPrinter(RegisterContext& context) {
    const int primary = context.PrinterSlotPrimary;
    // Noted before the close, so the last step goes by the slot that was current on entry.
    const bool current = context.CurrentPrinterSlot == primary;
    close_printer(context, primary);
    std::FILE* stream = nullptr;
    int tries = 0;
    platform::ui::wait_until(
        context.clock(), kPrimaryPrinterReopenTries,
        [&] {
            // Answering true with the stream still null ends the wait once the tries are used up;
            // the null stream, not the wait's result, marks the failure below.
            if (tries >= kPrimaryPrinterReopenTries) return true;
            ++tries;
            stream = open_printer(context, primary, true);
            return stream != nullptr;
        },
        1, context.ui());
    if (stream == nullptr) context.LogDiagnostic("primary printer re-open failure");
    // Stored after a failure too: null replaces the stream from before the close, which must not
    // be written to again. When another slot is current, its stream stays untouched.
    if (current) context.CurrentPrinterStream = stream;
}

} // namespace reg
