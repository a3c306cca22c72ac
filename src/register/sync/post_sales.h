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
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace reg {

class RegisterContext;
class SyncEngine;

inline constexpr const char* kPostingProgressFileName = "POSTSALE.PRG";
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
