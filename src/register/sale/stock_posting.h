// The stock and allocation posting of the open sale's lines: on hand and allocated quantities
// of the item file (kits through their components), pack breaking when an item runs short,
// the per-store on-hand record, the store's allocation file, rentals going out, the serial
// and ticket lines, and the credit note the sale issued.
#pragma once

#include <vector>

namespace reg {

class PostingJournal;
class RegisterContext;
struct PlannedStockWrite;

// Walks the sale's lines with the on-hand and allocation signs (each -1, 0 or +1): (-1, 0) a
// completed sale, (0, +1) a sale saved as an order or layaway, (0, -1) an order taken back or
// cancelled, (-1, -1) a payment completing an order. Nothing for user 99. Pack-breaking and
// per-store failures of plain items are logged and the walk goes on; failures of the kit walk
// and of the serial postings reach the caller. Answers 0.
// Every change of a record's quantity (item, per-store and allocation records) is made under
// that record's lock from the record read again under it (the record layer's bounded wait); a
// change whose lock cannot be had in that wait is kept (kept_changes.h) and made once the record
// is free, with a line in the diagnostic log and no message, and the walk goes on.
// With an active posting record (posting_journal.h), each item and per-store record written is
// announced in it under its lock, with its quantities before and after, and marked after the
// write, and the other steps (pack breaking, allocation, rental, serial lines, credit note) are
// marked as started; a record being recovered skips what it shows done.
int AllocateOrderStock(RegisterContext& context, int on_hand_sign, int allocation_sign,
                       PostingJournal* journal = nullptr);

// The item and per-store writes the walk with these signs would make, as the records stand now
// (read without their locks), for the posting record's start.
std::vector<PlannedStockWrite> PlanOrderStock(RegisterContext& context, int on_hand_sign, int allocation_sign);

} // namespace reg
