// The stock movement of a posted receipt line: its unposted quantity out of the sending store
// and into the receiving store through the item table (PLU.DBF) and the per-store item table
// (PLUSTORE.DBF), one stock history row (TRANHIST.DBF) per store movement, the item's cost
// fields and average cost, kits exploded into their components (KitDets.DBF), the item's first
// receipt date and the line's feed records.
//
// Head-office mode keeps every store's quantity in PLUSTORE and the item's OH_QTY is their
// sum; single-store mode keeps this store's quantity in the item's own OH_QTY.
//
// Headless: the tables are handed in (open, or opened on first use where noted), nothing here
// needs a window. Every record another program can change (the item, a per-store row, the
// receipt line) is waited for while another program holds it (the record-lock wait, with its
// small window), taken into edit (which reads it again under its lock), changed from what was
// read under the lock, and posted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
} // namespace platform::data
namespace shared {
struct SetupContext;
}
namespace bo {
class RecordLockWait;
class TOrvantaTable;
} // namespace bo

namespace receivedesk {

// Every new stock history row: TRANSDATE today and TRANSTIME "hh:nn:ss" from the clock.
void TableTranHistAfterInsert(platform::data::DataSet& history, const platform::Clock& clock);

// TRANHIST.DBF of the data directory on its tag "TRANSDATE", closed, with the after-insert
// event above.
std::unique_ptr<bo::TOrvantaTable> MakeStockHistoryTable(const shared::SetupContext& setup,
                                                         platform::Clock& clock);

// What a posting works on. The header and line are the current rows of their tables; the
// item table is on tag "CODE" (its current row is the current item), the per-store table on
// tag "CODE" (CODE + STORE#), the kit table on tag "KITCODE". The per-store, history and kit
// tables are opened when closed. Not owned; they must outlive the poster.
struct LineStockTables {
    platform::data::DataSet& header; // RECHEAD: IDNUM, STORE_, FSTORE_
    bo::TOrvantaTable& line;         // RECDET: CODE, ESN, UNP_RCPT, UNIT_COST, actualcost, ...
    bo::TOrvantaTable& items;        // PLU.DBF
    bo::TOrvantaTable& store_rows;   // PLUSTORE.DBF
    bo::TOrvantaTable& history;      // TRANHIST.DBF
    bo::TOrvantaTable& kits;         // KitDets.DBF
};

// The switches a posting reads.
struct LineStockSettings {
    bool head_office = false;     // the system setting HeadOffice
    int store_num = 0;            // this store
    bool kit_handling = false;    // the store setting support_kit_handling
    bool multi_store_qvm = false; // the system setting MULTI_STORE_QVM
    bool use_actual_cost = false; // the option USE_ACTUAL_COST
};

// What the poster needs of the program.
struct LineStockHooks {
    // Whether a store is known: its number is not 0 and its text is an entry of the
    // from-store list. Unset: every store but 0.
    std::function<bool(int store)> store_known{};
    // WriteLineFeeds for the current header, line and item (after each successful movement).
    std::function<void()> write_line_feeds{};
    // The diagnostic log and the error box of the failures that are shown.
    std::function<void(const std::string& text)> log{};
    std::function<void(const std::string& text)> show_error{};
};

class LineStockPoster {
public:
    LineStockPoster(LineStockTables tables, LineStockSettings settings, LineStockHooks hooks,
                    platform::Clock& clock, bo::RecordLockWait& wait);

    // Posts the current line: the quantity (UNP_RCPT) at the posting cost (the line's
    // actualcost with USE_ACTUAL_COST on when neither 0 nor null, else UNIT_COST), kits as
    // their components, plain items out of the sending and into the receiving store, then the
    // item's average cost: the received units at the item's cost after the movement (at the
    // posting cost when the item has none), the old on-hand at its average cost before it.
    // Single-store mode moves the item's OH_QTY and this store's PLUSTORE row, each from its
    // own quantity. A line of quantity 0 (or null) is marked posted with nothing moved.
    // Failures of one movement leave the line unposted; other failures reach the caller.
    void PostLineStock();
    // The movements of one kit component (the line's serial number and receipt number, a unit
    // cost of 0); the receiving movement marks the receipt line posted.
    void PostKitComponent(const std::string& component_code, double quantity);
    // Moves `quantity` of the item `code` (by CODE, else by PLU_NUM) at `store` (negative: this
    // store) by `operation` ('+' adds, '-' subtracts, '?' leaves, any other replaces) with a
    // history row of `tran_type` (1 in, 2 out). True only when the history row was written
    // and every quantity update after it went through. The item stays the current item.
    bool UpdateInventory(int store, const std::string& code, const std::string& esn, double quantity,
                         char operation, int tran_type, const std::string& reference,
                         const std::string& alt_ref, double unit_cost);
    // Date1Rcpt of the current item set to today when the table has it, it is empty and the
    // item is not being edited; failures are ignored.
    void SetFirstReceiptDate();

private:
    bool find_item(const std::string& code);
    void edit_locked(bo::TOrvantaTable& table, const std::string& what);
    void mark_line_posted();
    void move_plain(const std::string& code, double quantity, double unit_cost);
    bool store_known(int store) const;
    void log(const std::string& text) const;
    void show_error(const std::string& text) const;
    void ensure_open(bo::TOrvantaTable& table, const char* index);
    std::vector<std::pair<std::string, double>> kit_components(const std::string& kit_code);
    void update_average_cost(const std::string& code, double quantity, double line_unit_cost,
                             double posting_cost);

    LineStockTables t_;
    LineStockSettings settings_;
    LineStockHooks hooks_;
    platform::Clock& clock_;
    bo::RecordLockWait& wait_;
    // The receiving movement of the line's own item as read under its lock: the on-hand
    // before it and the item's costs before it changed them.
    struct ReceivedSnapshot {
        std::string code;
        std::optional<double> on_hand_before;
        std::optional<double> avg_cost; // null: none
        std::optional<double> cost;     // null: none
    };
    std::optional<ReceivedSnapshot> received_;
    bool line_posted_ = false;
};

} // namespace receivedesk
