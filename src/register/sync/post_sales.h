// The posting pass: every finished sale of the register's local SALES.DAT into the store's
// shared data (stock, serial numbers, credit notes, customers, the transaction index and the
// prescription list) and into the store's copy of this terminal's SALES.DAT, each change
// relayed to the other terminals' feeds.
//
// Three header flags of each sale say what is left to do: inv_upd (stock and serial numbers),
// the customer-update byte (customer_totals.h) and uploaded (the copy). The pass reads the
// whole local file every time and does only what a sale's flags leave outstanding, so a sale
// is never posted twice.
//
// Progress record (POSTSALE.PRG in the register's working directory, one text line):
//   <position of the sale's block in the local SALES.DAT> <posnum> <line>
// written before the stock of `line` (0-based) is posted and removed when the sale's stock
// step ends. inv_upd is set at the first posted line, so a register that stops inside a sale
// would otherwise lose the stock of the sale's remaining lines; a pass that finds the record
// for a sale whose inv_upd is set goes on with that sale's stock from the line after `line`.
//
// Allocations. A register saving an order adds its quantities to ALLOCATE in its own data
// directory, one record per item code (ORDER 0, STORE# 0, POSNUM empty, CODE), changing QTY
// under the record's lock. The pass takes each record's quantity over into ALLOC_QTY of the
// store's item and leaves the record in the file with QTY 0, so a register adding to it
// meanwhile, or after, loses nothing: the next pass takes what it finds then. The file is
// never deleted. One record's hand-over, in this order:
//   1. the store item's lock (its record read again), then the allocation record's lock (read
//      again; its QTY q, and AMOUNT, which the pass alone writes in allocation records: the
//      number of the record's hand-overs, s);
//   2. the hand-over record below written whole and flushed;
//   3. ALLOC_QTY of the item written (its lock let go) and the hand-over record marked "D";
//   4. the allocation record written with QTY 0 and AMOUNT s + 1 (its lock let go);
//   5. the files written flushed, the hand-over record removed.
// A pass that finds a hand-over record finishes or undoes that hand-over before any other:
// AMOUNT s + 1 shows step 4 made; the mark, or ALLOC_QTY holding the value after, shows step
// 3 made, ALLOC_QTY holding the value before shows it not made. While the machine has not
// been restarted since (the same boot id) the mark and AMOUNT are always there once made;
// after a restart the item's value decides. Step 3 made without step 4: the record's QTY is
// lowered by q (a register may have added to it since). Neither made: the hand-over record
// goes and the record's QTY is taken over as usual. Step 4 made without step 3 (only after a
// restart): q is added to the item now. An item that holds neither value (another program
// changed it since, and nothing tells whether q is in it) is logged and q is not added
// again. So each quantity reaches ALLOC_QTY once.
//
// Hand-over record (ALLOCHND.DAT beside ALLOCATE, text):
//   line 1  "ALLOCHND1" <record number> <AMOUNT before> <AMOUNT after> <q>
//           <ALLOC_QTY before> <ALLOC_QTY after> <boot id, "-" when unknown>
//           (numbers in C notation, the quantities with 17 significant digits)
//   line 2  the item code
//   line 3  "D", appended once ALLOC_QTY is written
// A record that cannot be read (cut short while it was written) was written before anything
// else of its hand-over: nothing was done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace reg {

class RegisterContext;
class SyncEngine;

inline constexpr const char* kPostingProgressFileName = "POSTSALE.PRG";
inline constexpr const char* kAllocationHandOverFileName = "ALLOCHND.DAT";
// The transaction types whose stock is posted: 0, 1, 6, 11 and 26 to 29.
bool TransactionPostsStock(int type);

struct PostingProgress {
    std::int64_t position = 0;
    std::string posnum;
    int line = -1;
};
// The progress record of the working directory; none when missing or unreadable.
std::optional<PostingProgress> ReadPostingProgress(const RegisterContext& context);

// PostSales: the posting pass (the engine's default posting hook). Stops quietly after its
// log lines in link mode 0 (no synchronisation: the local SALES.DAT is the terminal's own),
// without a terminal directory, while the store is offline (no CUSTOMER.DBF in
// data_directory) and while the day close is unfinished (QVMCLOSE.DAT after the spill).
void PostSales(SyncEngine& engine);

} // namespace reg
