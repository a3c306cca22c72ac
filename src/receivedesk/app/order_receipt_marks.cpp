// A purchase-order receipt marks its order: RECEIVED of the order's lines and the order's
// header, each under its record's lock.
#include "receivedesk/app/order_receipt_marks.h"

#include <optional>

#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "receivedesk/app/receipt_texts.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace {

namespace pd = platform::data;

// Find accepts a STATUS from 0 up to but not including this value, and MarkHeader leaves an order
// at or above it unchanged.
constexpr int kOrderClosedStatus = 2;

bool order_marks_editing(const pd::DataSet& table) {
    return table.State() == pd::DataSetState::Edit || table.State() == pd::DataSetState::Insert;
}

// Runs inside the catch blocks below just before they rethrow, so an error from Cancel is
// swallowed here; otherwise it would replace the one that explains why the write failed.
void order_marks_cancel(pd::DataSet& table) {
    try {
        if (order_marks_editing(table)) table.Cancel();
    } catch (const std::exception&) {
    }
}

// The table on its tag, or in record order when the tag cannot be used.
bool order_marks_use_tag(bo::TOrvantaTable& table, const char* tag) {
    // The result decides how the callers search: true allows FindKey, false makes them walk the
    // table from its first record.
    try {
        table.SetIndexName(tag);
        return true;
    } catch (const std::exception&) {
        try {
            table.SetIndexName("");
        } catch (const std::exception&) {
        }
        return false;
    }
}

// Takes the current record into edit once no other program holds it; the edit reads it again
// under its lock.
void order_marks_edit_locked(bo::RecordLockWait& wait, bo::TOrvantaTable& table, const std::string& what) {
    // A true result means the record is still held after the wait, so the error is raised before
    // Edit is tried.
    if (wait.Table_RecLocked(table))
        throw pd::RecordLockedError(what + " is locked by another user (" + table.TableName() + ")");
    table.Edit();
}

// Both sides of the comparison in Find go through this: with this_store 3, an order with STORE_ 0
// and a receipt of store 3 both give 3 and match.
int order_store(int store, int this_store) {
    return store == 0 ? this_store : store;
}

} // namespace

OrderReceiptMarks::OrderReceiptMarks(const shared::SetupContext& setup, platform::Clock& clock,
                                     bo::RecordLockWait& wait)
    : setup_(setup), clock_(clock), wait_(wait) {}

OrderReceiptMarks::~OrderReceiptMarks() = default;

// Opens the table at first use and keeps it for later calls. orders_indexed_ gets its value here
// too, so it may be read only after this call, as find_header does.
bo::TOrvantaTable& OrderReceiptMarks::orders() {
    if (!orders_) {
        orders_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
        orders_->SetTableName("PORDERS.DBF");
        orders_->Open();
        orders_indexed_ = order_marks_use_tag(*orders_, "PONUM");
    }
    return *orders_;
}

bo::TOrvantaTable& OrderReceiptMarks::lines() {
    if (!lines_) {
        lines_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
        lines_->SetTableName("PDETAILS.DBF");
        lines_->Open();
        lines_indexed_ = order_marks_use_tag(*lines_, "PONUM");
    }
    return *lines_;
}

// Stands the header table on the order.
bool OrderReceiptMarks::find_header() {
    bo::TOrvantaTable& t = orders();
    // A key hit counts only if the record's own PONUM equals the number exactly. A key miss does
    // not end the search: it falls through to the walk over the whole table.
    if (orders_indexed_ && t.FindKey({pd::FieldValue(ponum_)})) return LayoutText(t, "PONUM") == ponum_;
    for (t.First(); !t.Eof(); t.Next())
        if (LayoutText(t, "PONUM") == ponum_) return true;
    return false;
}

bool OrderReceiptMarks::Find(const std::string& ponum, int receipt_store, int this_store) {
    // Cleared before any test, so that after a failed Find both AddReceived and MarkHeader do
    // nothing, even if an earlier order had been found.
    found_ = added_ = false;
    ponum_ = ponum;
    if (ponum_.empty()) return false;
    for (const char* name : {"PORDERS.DBF", "PDETAILS.DBF"})
        if (!platform::fs::file_exists(platform::fs::join(setup_.DataDir, name))) return false;
    if (!find_header()) return false;
    const int status = LayoutInteger(orders(), "STATUS");
    if (status < 0 || status >= kOrderClosedStatus) return false;
    if (order_store(LayoutInteger(orders(), "STORE_"), this_store) != order_store(receipt_store, this_store))
        return false;
    // Opens the lines now, while found_ is still false: if that raises, the order does not count
    // as found.
    lines();
    found_ = true;
    return true;
}

bool OrderReceiptMarks::AddReceived(const std::string& code, double units) {
    if (!found_ || code.empty()) return false;
    bo::TOrvantaTable& t = lines();
    // The order's lines of the item: the first with some quantity still due, else the first.
    std::optional<pd::Bookmark> first, due;
    // Only bookmarks are kept during the search. With two lines of the item, 10 received of 10 and
    // 4 of 12, first is the 10 line and due is the 12 line, which gets the quantity.
    const auto consider = [&] {
        if (LayoutText(t, "PONUM") != ponum_ || LayoutText(t, "CODE") != code) return;
        if (!first) first = t.GetBookmark();
        if (!due && LayoutNumber(t, "RECEIVED") < LayoutNumber(t, "ORDERED")) due = t.GetBookmark();
    };
    if (lines_indexed_) {
        // The loop relies on equal order and item keys standing together and stops at the first
        // record that differs in either.
        if (t.FindKey({pd::FieldValue(ponum_), pd::FieldValue(code)}))
            for (; !t.Eof() && LayoutText(t, "PONUM") == ponum_ && LayoutText(t, "CODE") == code; t.Next())
                consider();
    } else {
        for (t.First(); !t.Eof(); t.Next())
            consider();
    }
    if (!first) return false;
    // When no line is due the quantity still goes to the first one, so RECEIVED can rise above
    // ORDERED.
    t.GotoBookmark(due ? *due : *first);
    const std::string what = "the line " + code + " of order " + ponum_;
    order_marks_edit_locked(wait_, t, what);
    try {
        // Read again under the lock: a line in cases counts cases.
        if (LayoutText(t, "PONUM") != ponum_ || LayoutText(t, "CODE") != code)
            throw pd::DataError(what + " changed while it was being received");
        double quantity = units;
        // 24 items on a line ordered in cases of 12 count as 2. With O_UNITS 0 the items are added
        // undivided, which avoids a division by zero.
        const double per_case = LayoutNumber(t, "O_UNITS");
        if (LayoutFlag(t, "O_CASES") && per_case != 0) quantity = units / per_case;
        // Adds to the value read after Edit, not to the one seen during the search, so a quantity
        // another program posted in between is kept.
        FindLayoutField(t, "RECEIVED")->SetAsFloat(bo::RoundToCents(LayoutNumber(t, "RECEIVED") + quantity));
        t.Post();
    } catch (...) {
        order_marks_cancel(t);
        throw;
    }
    added_ = true;
    return true;
}

void OrderReceiptMarks::MarkHeader() {
    if (!found_) return;
    bo::TOrvantaTable& t = orders();
    const std::string what = "the order " + ponum_;
    // The table may stand on another record by now, or the order may be gone, so it is looked up
    // again before the lock.
    if (!find_header()) throw pd::DataError(what + " is no longer in the order list");
    order_marks_edit_locked(wait_, t, what);
    try {
        // Keeps the status from before the change: the TYPE and POSTED_ decisions below depend on
        // it, while STATUS itself is overwritten with 1 last.
        const int status = LayoutInteger(t, "STATUS");
        if (status >= kOrderClosedStatus) { // closed meanwhile in the ordering program
            t.Cancel();
            return;
        }
        if (pd::Field* f = FindLayoutField(t, "DDATE")) f->SetAsDateTime(clock_.now());
        if (pd::Field* type = FindLayoutField(t, "TYPE");
            type && status < 1 && LayoutText(t, "VENDOR").empty() && LayoutInteger(t, "TYPE") == 1)
            type->SetAsInteger(0);
        // An order at STATUS 0 gets POSTED_ false, one at STATUS 1 gets true; both end at STATUS
        // 1.
        if (pd::Field* f = FindLayoutField(t, "POSTED_")) f->SetAsBoolean(status > 0);
        FindLayoutField(t, "STATUS")->SetAsInteger(1);
        t.Post();
    } catch (...) {
        order_marks_cancel(t);
        throw;
    }
}

} // namespace receivedesk
