// The receipt printer flushed after a printed report: with PRINT_DIRECT on, a receipt printer
// slot that holds what was printed (a spooled Windows printer, a raw queue) is closed, which
// prints it, and opened again.
#pragma once

namespace reg {

class RegisterContext;

// PRINT_DIRECT of [RECEIPT_PRINTER] (read afresh) is on, the slot is the receipt printer's and
// the terminal's si_paper_type is 1 or 2.
bool NeedsReceiptFlush(RegisterContext& context, int slot);
// Closes the receipt printer slot and opens it again with the initialise code, up to
// kPrimaryPrinterReopenTries tries 1 ms of the clock apart with events processed between
// them; "primary printer re-open failure" when none worked. The new stream becomes the
// current one when the receipt printer is the current slot (null after a failure).
void FlushReceiptPrinter(RegisterContext& context);

} // namespace reg
