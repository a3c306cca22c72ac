// The stock movement and costing of a posted receipt line (line_stock.h).
#include "receivedesk/app/line_stock.h"

#include <memory>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/field_values.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace pd = platform::data;
using bo::RoundToCents;
using bo::RoundToDecimals;

namespace {

// Turns one receipt line into stock changes. PostLineStock reads the quantity and cost, then takes
// the plain or the kit path; both end in move_plain, which handles the sending store and then the
// receiving one. UpdateInventory writes the history row before the quantities and keeps the
// earlier on-hand in received_. mark_line_posted sets line_posted_, and update_average_cost runs
// afterwards, relying on both members. The tables are shared cursors: find_item places the current
// item, and later steps read whatever row is current.
bool is_null(const pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    return !f || f->IsNull();
}
// Runs on failure paths, often inside a catch block, so an error from Cancel is swallowed and the
// first failure stays the one reported. A table not in edit is left alone, which lets callers
// cancel tables they may not have locked yet.
void cancel_edit(pd::DataSet& set) {
    try {
        if (pd::IsEditing(set)) set.Cancel();
    } catch (const std::exception&) {
        // the edit goes with the record's lock when the table closes
    }
}
// Gives the on-hand after a movement. From 10 with a quantity of 4, '+' gives 14, '-' gives 6, '?'
// gives 10, and another character makes the quantity itself the new on-hand, 4. Nothing is
// clamped, so the result can be negative.
double apply(char operation, double before, double quantity) {
    switch (operation) {
    case '+':
        return before + quantity;
    case '-':
        return before - quantity;
    case '?':
        return before;
    default:
        return quantity;
    }
}
std::string store_text(int store) {
    return std::to_string(store);
}

} // namespace

void TableTranHistAfterInsert(pd::DataSet& history, const platform::Clock& clock) {
    // The clock is read once for both fields; two reads around midnight could pair one day's date
    // with the next day's time.
    const platform::TDateTime now = clock.now();
    if (pd::Field* f = history.FindField("TRANSDATE")) f->SetAsDate(platform::date_of(now));
    if (pd::Field* f = history.FindField("TRANSTIME"))
        f->SetAsString(platform::format_date_time("hh:nn:ss", now));
}

std::unique_ptr<bo::TOrvantaTable> MakeStockHistoryTable(const shared::SetupContext& setup,
                                                         platform::Clock& clock) {
    auto table = std::make_unique<bo::TOrvantaTable>(setup, clock);
    table->SetTableName("TRANHIST.DBF");
    table->SetIndexName("TRANSDATE");
    // The event keeps this pointer for as long as the table lives, so the clock must outlive the
    // returned table.
    platform::Clock* c = &clock;
    table->AfterInsert = [c](pd::DataSet& set) { TableTranHistAfterInsert(set, *c); };
    return table;
}

LineStockPoster::LineStockPoster(LineStockTables tables, LineStockSettings settings, LineStockHooks hooks,
                                 platform::Clock& clock, bo::RecordLockWait& wait)
    : t_(tables), settings_(settings), hooks_(std::move(hooks)), clock_(clock), wait_(wait) {}

// The reporting hooks are optional. Calling an empty std::function throws, so an unset hook is
// skipped here and in show_error.
void LineStockPoster::log(const std::string& text) const {
    if (hooks_.log) hooks_.log(text);
}

void LineStockPoster::show_error(const std::string& text) const {
    if (hooks_.show_error) hooks_.show_error(text);
}

bool LineStockPoster::store_known(int store) const {
    // Store 0 is refused before the hook is asked, so no hook can admit it. In move_plain this
    // skips the movement on that side.
    if (store == 0) return false;
    return hooks_.store_known ? hooks_.store_known(store) : true;
}

// Brings a table onto the tag the caller's key search needs. A closed table gets its tag before it
// opens; an open one is switched only when the tag differs, compared without regard to case.
void LineStockPoster::ensure_open(bo::TOrvantaTable& table, const char* index) {
    if (!table.Active()) {
        table.SetIndexName(index);
        table.Open();
    } else if (!platform::same_text(table.IndexName(), index)) {
        table.SetIndexName(index);
    }
}

// The record another program may hold: waited for (the record-lock window meanwhile), then
// taken into edit, which reads it again under its lock.
void LineStockPoster::edit_locked(bo::TOrvantaTable& table, const std::string& what) {
    // A table already in edit keeps its pending changes, and the caller goes on with the edit it
    // has.
    if (pd::IsEditing(table)) return;
    // A true result here means the record is still held after the wait. The exception leaves the
    // table out of edit, and the caller decides whether the movement fails or the whole posting
    // does.
    if (wait_.Table_RecLocked(table))
        throw pd::RecordLockedError(what + " is locked by another user (" + table.TableName() + ")");
    table.Edit();
}

bool LineStockPoster::find_item(const std::string& code) {
    bo::TOrvantaTable& items = t_.items;
    if (code.empty() || !items.Active()) return false;
    // When the wanted item is already current, no search is made and the cursor stays put. The
    // empty and end-of-table checks come first because there is no row to compare in those states.
    if (!items.IsEmpty() && !items.Eof() && pd::FieldText(items, "CODE") == code) return true;
    bo::TPLU_Tablefields fields(&items, &items, &wait_);
    if (fields.CODE_Exists(code)) return true;
    // The second search runs only if the table has a PLU_NUM field. After such a hit the row's
    // CODE can differ from the text searched for, which is why callers read CODE back from the
    // item instead of reusing their argument.
    if (items.FindField("PLU_NUM") && fields.PLU_NUM_Exists(code)) return true;
    return false;
}

void LineStockPoster::mark_line_posted() {
    // Set before the field is looked at, so a line table without POSTED_, or a line already
    // flagged, still counts as posted when PostLineStock decides about the average cost.
    line_posted_ = true;
    bo::TOrvantaTable& line = t_.line;
    if (!line.FindField("POSTED_") || pd::FieldFlag(line, "POSTED_")) return;
    edit_locked(line, "the receipt line " + pd::FieldText(line, "CODE"));
    try {
        pd::SetFieldFlag(line, "POSTED_", true);
        line.Post();
    } catch (...) {
        // The edit is dropped before the error goes on, so the receipt line is not left in edit.
        // Unlike the first receipt date, a failure to flag the line reaches the caller of
        // PostLineStock.
        cancel_edit(line);
        throw;
    }
}

// Tests the date twice: once without a lock, so that items already dated cost no wait, and again
// after the edit has read the record afresh. An earlier date entered by another program in between
// is therefore kept.
void LineStockPoster::SetFirstReceiptDate() {
    bo::TOrvantaTable& items = t_.items;
    try {
        if (!items.Active() || pd::IsEditing(items) || items.IsEmpty() || items.Eof()) return;
        if (!items.FindField("Date1Rcpt") || !is_null(items, "Date1Rcpt")) return;
        edit_locked(items, "the item " + pd::FieldText(items, "CODE"));
        if (is_null(items, "Date1Rcpt")) {
            items.FieldByName("Date1Rcpt").SetAsDate(platform::date_of(clock_.now()));
            items.Post();
        } else {
            items.Cancel(); // set meanwhile by another program
        }
    } catch (const std::exception&) {
        cancel_edit(items);
    }
}

std::vector<std::pair<std::string, double>> LineStockPoster::kit_components(const std::string& kit_code) {
    bo::TOrvantaTable& kits = t_.kits;
    ensure_open(kits, "KITCODE");
    std::vector<std::pair<std::string, double>> components;
    // The range runs from the kit code with an empty second key to the same code with the highest
    // sorting value, so it spans the kit's components whatever their codes are.
    kits.SetRange({pd::FieldValue{kit_code}, pd::FieldValue{std::string()}},
                  {pd::FieldValue{kit_code}, pd::FieldValue{kits.HighSortValue()}});
    try {
        // Components are collected into a vector before anything moves, so the postings that
        // follow do not depend on the kit table's cursor or range. The comparison keeps only rows
        // whose KITCODE text equals the code asked for.
        for (kits.First(); !kits.Eof(); kits.Next())
            if (pd::FieldText(kits, "KITCODE") == kit_code)
                components.emplace_back(pd::FieldText(kits, "CODE"), pd::FieldNumber(kits, "QTY"));
    } catch (...) {
        // The range is lifted on this path as well, because the table is shared and a range left
        // behind would hide other kits from the next search.
        kits.CancelRange();
        throw;
    }
    kits.CancelRange();
    return components;
}

void LineStockPoster::PostLineStock() {
    // Both members describe a single line. Without this reset, a line that fails to post could be
    // averaged on the strength of the line before it.
    line_posted_ = false;
    received_.reset();
    pd::DataSet& line = t_.line;
    const std::string code = pd::FieldText(line, "CODE");
    const double quantity = pd::FieldNumber(line, "UNP_RCPT");
    double unit_cost = pd::FieldNumber(line, "UNIT_COST");
    if (settings_.use_actual_cost && !is_null(line, "actualcost") && pd::FieldNumber(line, "actualcost") != 0)
        unit_cost = pd::FieldNumber(line, "actualcost");
    // Makes the line's item current for the kit test below. For an unknown item the cost becomes
    // 0, and the average cost step at the end is skipped.
    const bool found = find_item(code);
    if (!found) unit_cost = 0;
    // Nothing to move: the line is done, with no history row and no feed line.
    if (quantity == 0) {
        mark_line_posted();
        return;
    }
    if (settings_.kit_handling && found && static_cast<int>(pd::FieldNumber(t_.items, "KIT_")) == 2) {
        // The item's own CODE is used for the kit search, since the line may have found the item
        // through PLU_NUM. A kit with no components is marked posted without a movement. With
        // components, a line of 3 kits that takes 2 of a part per kit moves 6 of that part.
        const auto components = kit_components(pd::FieldText(t_.items, "CODE"));
        if (components.empty())
            mark_line_posted();
        else
            for (const auto& [component, per_kit] : components)
                PostKitComponent(component, quantity * per_kit);
    } else {
        move_plain(code, quantity, unit_cost);
    }
    // The average cost follows a line that was received; a line left unposted is averaged
    // when it is posted.
    if (found && line_posted_)
        update_average_cost(code, quantity, pd::FieldNumber(line, "UNIT_COST"), unit_cost);
}

// The cost of 0 reaches the history row's CUR_COST, and also the component's own cost when the
// line carries COSTCHANGE in single-store mode.
void LineStockPoster::PostKitComponent(const std::string& component_code, double quantity) {
    move_plain(component_code, quantity, 0);
}

// The sending side goes first and its outcome does not gate the receiving side. Only a successful
// receiving movement marks the line posted, so a receiving store that is not known leaves the line
// unposted.
void LineStockPoster::move_plain(const std::string& code, double quantity, double unit_cost) {
    pd::DataSet& header = t_.header;
    const int from = static_cast<int>(pd::FieldNumber(header, "FSTORE_"));
    const int to = static_cast<int>(pd::FieldNumber(header, "STORE_"));
    const std::string esn = pd::FieldText(t_.line, "ESN");
    const std::string reference = pd::FieldText(header, "IDNUM");
    if (settings_.head_office && store_known(from)) {
        if (UpdateInventory(from, code, esn, quantity, '-', 2, reference, "", unit_cost)) {
            SetFirstReceiptDate();
            if (hooks_.write_line_feeds) hooks_.write_line_feeds();
        }
    }
    // In single-store mode the sending store has just its per-store row reduced, with no history
    // row and no change to the item. A missing row is passed over silently; an error is logged and
    // shown, and the receiving movement still runs.
    if (!settings_.head_office && settings_.multi_store_qvm && store_known(from)) {
        bo::TOrvantaTable& rows = t_.store_rows;
        try {
            ensure_open(rows, "CODE");
            if (rows.FindKey({pd::FieldValue{code}, pd::FieldValue{static_cast<double>(from)}})) {
                edit_locked(rows, "the item " + code + " of store " + store_text(from));
                rows.FieldByName("OH_QTY").SetAsFloat(pd::FieldNumber(rows, "OH_QTY") - quantity);
                rows.Post();
            }
        } catch (const std::exception& error) {
            cancel_edit(rows);
            log(std::string("except: ") + error.what());
            show_error(error.what());
        }
    }
    if (store_known(to)) {
        if (UpdateInventory(to, code, esn, quantity, '+', 1, reference, "", unit_cost)) {
            // For a kit this is reached once per component. The first success flags the line, and
            // later calls find POSTED_ set and return early.
            mark_line_posted();
            SetFirstReceiptDate();
            if (hooks_.write_line_feeds) hooks_.write_line_feeds();
        }
    }
}

bool LineStockPoster::UpdateInventory(int store, const std::string& code, const std::string& esn,
                                      double quantity, char operation, int tran_type,
                                      const std::string& reference, const std::string& alt_ref,
                                      double unit_cost) {
    bo::TOrvantaTable& items = t_.items;
    bo::TOrvantaTable& rows = t_.store_rows;
    bo::TOrvantaTable& history = t_.history;
    if (!items.Active()) return false;
    // A negative number stands for this store. Store 0 is not replaced and would be used as it is.
    if (store < 0) store = settings_.store_num;
    if (code.empty()) return false;
    log("look for: " + code);
    if (!find_item(code)) return false;
    log("found: " + code);
    // From here on the item's own CODE is the key for the per-store row, the history and the
    // snapshot, because the argument may have been a PLU_NUM.
    const std::string item_code = pd::FieldText(items, "CODE");
    if (items.FindField("UOM_CONV")) {
        // The conversion happens before the quantity is used, so history and on-hand agree. With
        // 1, a quantity of 22 becomes 10; with 2, a quantity of 10 becomes 22. Other values leave
        // it unconverted and unrounded.
        const int uom = static_cast<int>(pd::FieldNumber(items, "UOM_CONV"));
        if (uom == 1) quantity = RoundToDecimals(3, quantity / 2.2);
        if (uom == 2) quantity = RoundToDecimals(3, quantity * 2.2);
    }
    const auto row_key = [&] {
        return std::vector<pd::FieldValue>{pd::FieldValue{item_code},
                                           pd::FieldValue{static_cast<double>(store)}};
    };
    bool row_found = false;
    // Both tables are opened before a record is locked, so a failure to open ends the movement
    // with nothing to undo.
    try {
        ensure_open(rows, "CODE");
        row_found = rows.FindKey(row_key());
        ensure_open(history, "TRANSDATE");
    } catch (const std::exception&) {
        return false;
    }
    // Without a per-store row there is no quantity to change in head-office mode. The movement
    // still gets its history row, and the item's total is still summed again.
    if (settings_.head_office && !row_found) operation = '?';
    // A movement of nothing writes no history row and changes nothing.
    if (quantity == 0) return false;

    const std::string where = "item " + item_code + " store " + store_text(store);
    // The on-hand the movement starts from, read under the lock of the record it changes.
    double before = 0;
    // Stays false when there is no per-store row, which keeps OH_BEFORE and OH_AFTER out of the
    // history row instead of recording an on-hand of 0 that was never read.
    bool have_before = false;
    try {
        if (settings_.head_office) {
            if (row_found) {
                edit_locked(rows, "the " + where);
                before = pd::FieldNumber(rows, "OH_QTY");
                have_before = true;
            }
        } else {
            edit_locked(items, "the " + where);
            before = pd::FieldNumber(items, "OH_QTY");
            have_before = true;
        }
    } catch (const std::exception&) {
        cancel_edit(rows);
        cancel_edit(items);
        return false;
    }
    const double after = apply(operation, before, quantity);
    // The snapshot must be taken before the item is written, since a cost change below may
    // overwrite COST. In head-office mode the movement leaves the item's costs alone, so just the
    // on-hand is kept and update_average_cost reads the costs from the item.
    if (tran_type == 1 && !settings_.head_office) {
        received_ = ReceivedSnapshot{item_code, before, std::nullopt, std::nullopt};
        if (!is_null(items, "AVG_COST")) received_->avg_cost = pd::FieldNumber(items, "AVG_COST");
        if (!is_null(items, "COST")) received_->cost = pd::FieldNumber(items, "COST");
    } else if (tran_type == 1 && have_before) {
        received_ = ReceivedSnapshot{item_code, before, std::nullopt, std::nullopt};
    }

    // The history row first.
    try {
        history.Append();
        history.FieldByName("TYPE").SetAsInteger(tran_type);
        history.FieldByName("CODE").SetAsString(item_code);
        history.FieldByName("STORE_").SetAsInteger(store);
        // This is the quantity after unit conversion, and it is positive for outgoing stock too
        // when the line's is; the direction is told by TYPE.
        history.FieldByName("QTY").SetAsFloat(quantity);
        if (have_before) {
            history.FieldByName("OH_BEFORE").SetAsFloat(before);
            history.FieldByName("OH_AFTER").SetAsFloat(after);
        }
        if (pd::Field* f = history.FindField("ESN")) f->SetAsString(esn);
        if (pd::Field* f = history.FindField("REFERENCE")) f->SetAsString(reference);
        if (pd::Field* f = history.FindField("ALT_REF_")) f->SetAsString(alt_ref);
        if (pd::Field* f = history.FindField("CUR_PRICE")) f->SetAsFloat(pd::FieldNumber(items, "PRICE"));
        if (pd::Field* f = history.FindField("CUR_COST")) f->SetAsFloat(unit_cost);
        if (pd::Field* f = history.FindField("actualcost"))
            f->SetAsFloat(pd::FieldNumber(items, "actualcost"));
        history.Post();
    } catch (const std::exception&) {
        cancel_edit(history);
        cancel_edit(rows);
        cancel_edit(items);
        // Without the history row the receipt did not happen, so its snapshot must not feed the
        // average cost.
        if (tran_type == 1) received_.reset();
        return false;
    }

    // Then the quantities. The data layer has no transactions: a failure here leaves the
    // history row written, so the log names the item and store for the reconciliation.
    const auto failed = [&](const std::exception& error, bool shown) {
        cancel_edit(rows);
        cancel_edit(items);
        const std::string text = std::string(error.what()) + " (" + where + ", history written)";
        log("except: " + text);
        if (shown) show_error(text);
        return false;
    };
    if (settings_.head_office) {
        try {
            if (row_found) {
                rows.FieldByName("OH_QTY").SetAsFloat(after);
                pd::SetFieldFlag(rows, "UPDATE", true);
                rows.Post();
            }
        } catch (const std::exception& error) {
            return failed(error, false);
        }
        // The item's quantity is rebuilt from the per-store rows instead of being adjusted, so it
        // also picks up changes made to other stores. Rows of 4, 6 and -1 give 9. The upper bound
        // limits the sum to store numbers up to 9999.
        double total = 0;
        try {
            rows.SetRange({pd::FieldValue{item_code}}, {pd::FieldValue{item_code}, pd::FieldValue{9999.0}});
            for (rows.First(); !rows.Eof(); rows.Next())
                total += pd::FieldNumber(rows, "OH_QTY");
            rows.CancelRange();
        } catch (const std::exception& error) {
            // Lifting the range may fail too. That second error is dropped so that the first one
            // is what gets logged.
            try {
                rows.CancelRange();
            } catch (const std::exception&) {
            }
            return failed(error, false);
        }
        try {
            if (!find_item(item_code)) throw platform::Error("the item " + item_code + " is gone");
            edit_locked(items, "the item " + item_code);
            items.FieldByName("OH_QTY").SetAsFloat(total);
            items.Post();
        } catch (const std::exception& error) {
            return failed(error, true);
        }
        return true;
    }
    try {
        // The item has been in edit since its on-hand was read, so quantity, allocation and cost
        // go out together in the single Post below.
        items.FieldByName("OH_QTY").SetAsFloat(after);
        if (bo::TOrvantaUtils::XferIsInTransit(t_.header, settings_.store_num))
            items.FieldByName("ALLOC_QTY").SetAsFloat(pd::FieldNumber(items, "ALLOC_QTY") + quantity);
        // The cost is written only when the line asks for it and the field is empty or differs.
        // The field depends on use_actual_cost, so COST stays as it was when actualcost is the one
        // in use.
        if (pd::FieldFlag(t_.line, "COSTCHANGE")) {
            const char* field = settings_.use_actual_cost ? "actualcost" : "COST";
            if (pd::Field* f = items.FindField(field); f && (f->IsNull() || f->AsFloat() != unit_cost))
                f->SetAsFloat(unit_cost);
        }
        items.Post();
    } catch (const std::exception& error) {
        return failed(error, false);
    }
    // The store's own row takes the movement onto its own quantity, read again under its
    // lock: it need not agree with the item's.
    if (row_found) {
        try {
            // The row is looked up again because the cursor may have moved since the first search.
            // With 10 on the item and 7 on this row, receiving 5 leaves 15 and 12.
            if (!rows.FindKey(row_key()))
                throw platform::Error("the per-store row of " + item_code + " is gone");
            edit_locked(rows, "the " + where);
            rows.FieldByName("OH_QTY").SetAsFloat(
                apply(operation, pd::FieldNumber(rows, "OH_QTY"), quantity));
            rows.Post();
        } catch (const std::exception& error) {
            return failed(error, false);
        }
    }
    return true;
}

void LineStockPoster::update_average_cost(const std::string& code, double quantity, double line_unit_cost,
                                          double posting_cost) {
    bo::TOrvantaTable& items = t_.items;
    if (!find_item(code)) return;
    const std::string item_code = pd::FieldText(items, "CODE");
    edit_locked(items, "the item " + item_code);
    try {
        // The codes must match because a kit's movements leave a component's snapshot here, and
        // that component's on-hand must not be taken for the kit's own.
        const bool snapshot = received_ && received_->code == item_code && received_->on_hand_before;
        // The on-hand before the line: the receiving movement's, read under its lock; for a
        // kit (its own on-hand does not move) the store's as it stands.
        double old_on_hand = pd::FieldNumber(items, "OH_QTY");
        if (snapshot) {
            old_on_hand = *received_->on_hand_before;
        } else if (settings_.head_office) {
            bo::TOrvantaTable& rows = t_.store_rows;
            ensure_open(rows, "CODE");
            if (rows.FindKey({pd::FieldValue{item_code},
                              pd::FieldValue{static_cast<double>(pd::FieldNumber(t_.header, "STORE_"))}}))
                old_on_hand = pd::FieldNumber(rows, "OH_QTY");
        }
        // The item's costs as they were before the movement changed them.
        std::optional<double> avg_before, cost_before;
        // Single-store mode needs the costs from the snapshot, since the movement may already have
        // written a new COST to the item. The other cases read the item as it stands.
        if (snapshot && !settings_.head_office) {
            avg_before = received_->avg_cost;
            cost_before = received_->cost;
        } else {
            if (!is_null(items, "AVG_COST")) avg_before = pd::FieldNumber(items, "AVG_COST");
            if (!is_null(items, "COST")) cost_before = pd::FieldNumber(items, "COST");
        }
        // The received units stand at the item's cost after the movement; an item with no
        // cost (0 or empty) would value them at nothing, so they stand at the posting cost.
        const bool costless = is_null(items, "COST") || pd::FieldNumber(items, "COST") == 0;
        const double received_cost = costless ? posting_cost : pd::FieldNumber(items, "COST");
        // The cost the old on-hand stands at: its average, else the item's cost, else the
        // line's. An item with no cost keeps an average of 0 as the stock's own (the units
        // earlier receipts brought in at no cost), not as a missing average.
        double base = line_unit_cost;
        // The order is average, then cost, then the line's cost. An average of 0 on an item
        // costing 5 is treated as missing, so the base is 5; on an item without a cost the 0 is
        // used.
        if (avg_before && (*avg_before != 0 || costless))
            base = *avg_before;
        else if (cost_before)
            base = *cost_before;
        // Rounding turns a tiny floating-point remainder into exactly 0, so the test below catches
        // it before the division. An on-hand of -5 plus 5 received clears the average.
        const double total = RoundToCents(old_on_hand + quantity);
        if (pd::Field* avg = items.FindField("AVG_COST")) {
            if (total == 0)
                avg->Clear();
            else
                avg->SetAsFloat(RoundToDecimals(3, (received_cost * quantity + old_on_hand * base) / total));
        }
        items.Post();
    } catch (...) {
        cancel_edit(items);
        throw;
    }
}

} // namespace receivedesk
