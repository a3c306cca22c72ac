// Posting a received order into stock, history, costs, kits, the order file, the registers'
// change feeds and receipts.dat; Receive All and UnPost.
//
// receipts.dat item record (one line, fields separated by 0xBA, CR LF at the end):
//   "183", "1", CODE, "3"+DESC, "4"+DEPT, "5"+PRICE*100, "6:2"+LANDEDCOST*100,
//   "6:4"+actualcost*100, "6:5"+disc_perc*100, "6"+COST*100, "a"+TAX_CODE, "p"+VENDOR,
//   "X1:"+MEMBERSHIP; the *100 amounts as whole numbers.
// Change-feed line: "183", "1", code, then "5"+price in cents when the price changed and
// "L"+the new on-hand (up to three decimals) when stock moved.
#include "orderdesk/workbench/order_posting.h"

#include <cmath>
#include <cstdio>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/workbench/order_field_rules.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/field_values.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"
#include "shared/feed/update_files.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pd = platform::data;
using bo::RoundToCents;
using bo::RoundToDecimals;

namespace {

// Skips a column the table does not have, so one posting routine can serve tables whose structures
// differ; callers get no sign that nothing was written.
void set_num(pd::DataSet& set, const char* name, double value) {
    if (pd::Field* f = set.FindField(name)) f->SetAsFloat(value);
}
void set_txt(pd::DataSet& set, const char* name, const std::string& value) {
    if (pd::Field* f = set.FindField(name)) f->SetAsString(value);
}
// x * 100 as a whole number, halves to the even neighbour.
long long cents_even(double x) {
    // nearbyint follows the current rounding mode, which is to nearest even unless changed: 0.125
    // gives 12 and 0.375 gives 38.
    return static_cast<long long>(std::nearbyint(x * 100.0));
}
// %g drops trailing zeros, so an on-hand of 12.500 is sent as "12.5" and 3.000 as "3".
std::string g_format(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
std::string whole(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    return std::string(buffer) == "-0" ? "0" : buffer;
}

// The step prices worked out again for a step-priced item (type 3 or 4, CALC_TYPE 1 to 3)
// that no price event holds.
void recalc_due_step_prices(pd::DataSet& plu) {
    // Reads the item as it stands in its open edit, so callers run this after setting COST and
    // PRICE and before Post; otherwise the steps would be worked out from the old figures.
    const int type = static_cast<int>(pd::FieldNumber(plu, "TYPE"));
    const int calc = static_cast<int>(pd::FieldNumber(plu, "CALC_TYPE"));
    if ((type == 3 || type == 4) && calc >= 1 && calc <= 3 && pd::FieldText(plu, "EVENT_CODE").empty())
        OrderPosting::RecalcStepPrices(plu);
}

} // namespace

// One failure per line with no newline at the end, each as "code: text", or the text alone when
// the failure belongs to no code. Without failures the result is empty.
std::string PostingResult::FailureText() const {
    std::string text;
    for (const PostingFailure& f : failures) {
        if (!text.empty()) text += "\n";
        text += f.code.empty() ? f.text : f.code + ": " + f.text;
    }
    return text;
}

// Tables that belong to the posting itself. The item, order, line, working and style tables are
// the workbench's and are only borrowed through wb_.Table.
struct OrderPosting::Tables {
    pd::Table stock, history, kits, serials, master;
    explicit Tables(platform::Clock* clock)
        : stock(clock), history(clock), kits(clock), serials(clock), master(clock) {}
};

// Only names the tables in the data directory. Stock, history and kits are opened by their
// accessors when first needed, the two serial-number tables by PostSerialNumbers.
OrderPosting::OrderPosting(OrderWorkbench& workbench, platform::Clock& clock,
                           std::function<void()> process_messages)
    : wb_(workbench), clock_(clock), process_messages_(std::move(process_messages)),
      t_(std::make_unique<Tables>(&clock)) {
    const std::string& dir = wb_.Dirs().data_dir;
    const std::pair<pd::Table*, const char*> tables[] = {{&t_->stock, "PLUSTORE.DBF"},
                                                         {&t_->history, "TRANHIST.DBF"},
                                                         {&t_->kits, "KITDETS.DBF"},
                                                         {&t_->serials, "POrderSerialNumbers.dbf"},
                                                         {&t_->master, "SNMASTER.DBF"}};
    for (const auto& [table, name] : tables) {
        table->SetDatabaseName(dir);
        table->SetTableName(name);
    }
}

// Defined here, where Tables is a complete type; the unique_ptr holding it could not delete it
// from a place that sees only the declaration.
OrderPosting::~OrderPosting() = default;

// Runs op up to kPostingTries times with a pause between tries, and lets the last exception out. A
// repeated op starts again from its first statement, so one that enters an edit or appends a row
// has to cope with the try before it having got that far.
template <class Op> void OrderPosting::retry(Op&& op) {
    for (int attempt = 1;; ++attempt) {
        try {
            op();
            return;
        } catch (const std::exception&) {
            if (attempt >= kPostingTries) throw;
        }
        clock_.sleep_ms(kPostingRetryMs);
    }
}

// Notes a failure without stopping the run: last_error holds the latest text, failures keeps them
// all in order.
void OrderPosting::fail(const std::string& code, const std::string& text) {
    result_.last_error = text;
    result_.failures.push_back({code, text});
}

// The reference is to the workbench's own table, so moving or editing it here also moves it for
// every other user of that table. It is not opened on demand; a closed table is an error.
pd::Table& OrderPosting::items() {
    pd::Table* t = wb_.Table(WorkbenchTable::Items);
    if (!t || !t->Active()) throw platform::Error("The item table PLU.DBF is not open");
    return *t;
}
// The index is chosen only when the table is opened. The look-ups pass code and store number as
// the key and the head office sum sets a range on the same pair, so the index must stay on CODE.
pd::Table& OrderPosting::stock() {
    if (!t_->stock.Active()) {
        t_->stock.Open();
        t_->stock.SetIndexName("CODE");
    }
    return t_->stock;
}
// No index is set. PostLineToItem and WriteReceiptRecords read the row AdjustStock has just posted
// as the current one, so nothing may move this table between those steps.
pd::Table& OrderPosting::history() {
    if (!t_->history.Active()) t_->history.Open();
    return t_->history;
}
// The range over a kit's components in PostLineToItem needs the KITCODE index.
pd::Table& OrderPosting::kits() {
    if (!t_->kits.Active()) {
        t_->kits.Open();
        t_->kits.SetIndexName("KITCODE");
    }
    return t_->kits;
}
// Unlike history(), this never opens the table; it gives null while the table is closed, which it
// is again once PostCurrentOrder has returned.
pd::Table* OrderPosting::History() {
    return t_->history.Active() ? &t_->history : nullptr;
}

// Costs are posted unless the order says no: a missing POST_COST column and a null value both
// count as yes.
bool OrderPosting::post_cost() {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const pd::Field* f = orders.FindField("POST_COST");
    return !f || f->IsNull() || f->AsBoolean();
}

// On true the item table stands on the code, which callers rely on to read or edit the record.
// When it already stands there no search is made, so the values are those already loaded;
// AdjustStock calls FindKey itself where it needs a fresh look-up.
bool OrderPosting::ItemByCode(const std::string& code) {
    pd::Table& plu = items();
    if (!plu.IsEmpty() && platform::trim(plu.FieldByName("CODE").AsString()) == code) return true;
    bool found = false;
    retry([&] { found = plu.FindKey({pd::FieldValue{code}}); });
    return found;
}

void OrderPosting::OpenHistory() {
    history();
}
void OrderPosting::CloseHistory() {
    if (t_->history.Active()) t_->history.Close();
}

// Posts the order the order table stands on. Callers must look at the result: unknown codes, a
// walk that stopped and an error during the walk each come back as flags, not exceptions, while
// single failures in the list can accompany a run that finished. Exceptions from the preparation
// before the walk do leave this method.
PostingResult OrderPosting::PostCurrentOrder() {
    result_ = PostingResult{};
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    pd::Table& lines = *wb_.Table(WorkbenchTable::SavedLines);
    const std::string ponum = pd::FieldText(orders, "PONUM");
    const long store = static_cast<long>(pd::FieldNumber(orders, "STORE_"));
    // The order file stays open for the whole run: the receipt records of every line go to it.
    // A file that cannot be opened stops the posting before any line is booked.
    order_file_failure_.clear();
    wb_.ChooseOrderFile(store);
    wb_.HoldOrderFile(true);
    // Undoes the hold on every way out, early returns and exceptions included. On the normal path
    // the hold has already been released before the header is written, and the file and the
    // history are still closed here.
    struct CloseFiles {
        OrderPosting* p;
        ~CloseFiles() {
            p->wb_.HoldOrderFile(false);
            p->wb_.OrdersTxt().SetActive(false);
            p->CloseHistory();
        }
    } close_files{this};
    // Opened ahead of the first line, so a history table that cannot be opened ends the run while
    // nothing has been booked.
    OpenHistory();
    // With this option all codes are checked first and every unknown one is collected, so the user
    // sees the full list at once; a single one keeps the whole order unposted. Without it, a line
    // with an unknown code skips stock and item but still moves its quantity to RECEIVED.
    if (wb_.Options().AUTOPLUCREATE) {
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (pd::FieldText(lines, "PONUM") != ponum) continue;
            const std::string code = pd::FieldText(lines, "CODE");
            if (!ItemByCode(code)) {
                result_.codes_valid = false;
                result_.invalid_codes.push_back(code);
            }
        }
    }
    if (!result_.codes_valid) return result_;
    // Comes after the code check, so a refused order is left as it was, and before the walk,
    // because PostLineToItem reads each line's FREIGHT into the costs.
    wb_.FieldRules().DistributeFreight(true);
    // The order's working rows by style (style rows) and by code, found once for the run.
    working_rows_.clear();
    if (pd::Table* working = wb_.Table(WorkbenchTable::Working); working && working->Active()) {
        for (working->First(); !working->Eof(); working->Next()) {
            if (pd::FieldText(*working, "PONUM") != ponum) continue;
            const bool style_row = static_cast<int>(pd::FieldNumber(*working, "LINETYPE_")) == 2;
            // The prefix keeps a style and an item of the same text apart: style 100 is "S100",
            // item 100 is "C100". emplace keeps the first row when a key occurs twice.
            const std::string key =
                style_row ? "S" + pd::FieldText(*working, "STYLE_") : "C" + pd::FieldText(*working, "CODE");
            working_rows_.emplace(key, working->GetBookmark());
        }
    }
    try {
        const bool walked = wb_.SavedLines().do_Loop_Records(
            &lines, [this](void*, pd::DataSet& line, bool& do_next) { PostOrderLine(line, do_next); }, this);
        // A walk that reports failure leaves the header unwritten; loop_code names the line the
        // table stood on.
        if (!walked) {
            result_.loop_failed = true;
            result_.loop_code = pd::FieldText(lines, "CODE");
            return result_;
        }
    } catch (const std::exception& error) {
        // What a line did not catch ends the walk; the lines posted so far keep RECEIVED.
        if (pd::IsEditing(lines)) lines.Cancel();
        result_.error = true;
        result_.last_error = error.what();
        return result_;
    }
    // The header's records after the posting: the totals record (its status and totals) is
    // due whatever changed on the header.
    wb_.HoldOrderFile(false);
    wb_.ChangeMarks().status_changed = true;
    // Reached only after a complete walk, so the header records are never written for a run that
    // ended early.
    wb_.DataSourcePOUpdateData();
    return result_;
}

// Books one line in a fixed order: item and stock, style record, working row, then the line
// itself. The line comes last because the steps before it still read its UNP_RCPT. do_next stays
// true throughout, so only an exception ends the walk.
void OrderPosting::PostOrderLine(pd::DataSet& line, bool& do_next) {
    do_next = true;
    if (process_messages_) process_messages_();
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    if (pd::FieldText(line, "PONUM") != pd::FieldText(orders, "PONUM")) return;
    const std::string code = pd::FieldText(line, "CODE");
    const std::string style = pd::FieldText(line, "STYLE_");
    // Kept before the field is cleared. It counts in the line's order unit, cases when O_CASES is
    // set, and RECEIVED is kept in that unit too; PostLineToItem converts to pieces for the stock.
    const double unp = pd::FieldNumber(line, "UNP_RCPT");
    pd::Table* working = wb_.Table(WorkbenchTable::Working);
    // A line whose style equals its own code is treated as a plain item line, even with the option
    // on.
    const bool by_style = wb_.Options().SUMMARIZE_BY_STYLE && !style.empty() && style != code;
    // The working row the line is shown on.
    // The working row the line is shown on: its style's row, or its code's.
    const std::string row_key = by_style ? "S" + style : "C" + code;
    // Moves the working table to the row and tells whether it got there. A closed table, an
    // unknown key and a bookmark that is no longer valid all give false.
    auto find_row = [&]() -> bool {
        if (!working || !working->Active()) return false;
        const auto at = working_rows_.find(row_key);
        if (at == working_rows_.end() || !working->BookmarkValid(at->second)) return false;
        working->GotoBookmark(at->second);
        return true;
    };
    const bool has_row = find_row();
    // A style line without its style row is left wholly unposted and keeps its UNP_RCPT. A line
    // found by code is posted with or without a working row.
    if (by_style && !has_row && working && working->Active()) return;
    // The kit component steps and the feed's failure reports read the line through this pointer;
    // it does not own it.
    line_ = &line;
    try {
        PostLineToItem(line);
    } catch (const platform::Error& error) {
        // An ordinary failure of the item update: the stock is written, so the line still moves.
        fail(code, error.what());
    }
    line_ = nullptr;
    if (by_style) {
        pd::Table* styles = wb_.Table(WorkbenchTable::Styles);
        if (styles && styles->Active()) {
            try {
                if (styles->FindKey({pd::FieldValue{style}})) {
                    styles->Edit();
                    if (pd::FieldFlag(line, "COSTCHANGE") && post_cost()) {
                        double cost = pd::FieldNumber(line, "UNIT_COST");
                        // A case line's cost is brought down to one piece: O_COST 30.00 with
                        // O_UNITS 12 gives 2.50. With O_UNITS at zero UNIT_COST is used, which
                        // avoids dividing by zero.
                        if (pd::FieldFlag(line, "O_CASES") && pd::FieldNumber(line, "O_UNITS") != 0)
                            cost = RoundToCents(pd::FieldNumber(line, "O_COST") /
                                                pd::FieldNumber(line, "O_UNITS"));
                        set_num(*styles, "COST", cost);
                    }
                    if (pd::FieldFlag(line, "PRICECHANG"))
                        set_num(*styles, "PRICE", cents_even(pd::FieldNumber(line, "PRICE")) / 100.0);
                    styles->Post();
                }
            } catch (const platform::Error& error) {
                // The edit is dropped so the style table is not left in it, and the failure is
                // filed under the style. The line itself is still finished.
                if (pd::IsEditing(*styles)) styles->Cancel();
                fail(style, error.what());
            }
        }
    }
    // The row is looked up again because the posting and the messages handled in between may have
    // moved the working table. A style row can stand for several lines, so the quantity is added
    // and taken off, not assigned: RECEIVED 4 and UNP_RCPT 6 become 6 and 4 for a line of 2.
    if (has_row && find_row()) {
        working->Edit();
        AddToField(working->FindField("RECEIVED"), unp);
        AddToField(working->FindField("UNP_RCPT"), -unp);
        working->Post();
    }
    if (!pd::IsEditing(line)) line.Edit();
    const double received = RoundToCents(pd::FieldNumber(line, "RECEIVED") + unp);
    line.FieldByName("RECEIVED").SetAsFloat(received);
    result_.received_total = RoundToCents(result_.received_total + unp);
    // Cleared in the same record write that raises RECEIVED, so a posted quantity does not remain
    // to be posted a second time.
    line.FieldByName("UNP_RCPT").Clear();
    line.Post();
    const double ordered = pd::FieldNumber(line, "ORDERED");
    // Only short lines count, and an over-received line does not make up for them: 7 of 10 adds 3,
    // 12 of 10 adds nothing.
    if (received < ordered) result_.shortfall_total += ordered - received;
    // A receipt record that could not be written ends the run here: this line is booked
    // whole, the lines after it keep their quantities for a later posting.
    if (!order_file_failure_.empty()) throw platform::FileError(order_file_failure_);
    if (process_messages_) process_messages_();
}

// Gathers cost, quantity and the on-hand before the receipt, books the stock, then updates the
// item. The figures have to be taken first, since AdjustStock changes the OH_QTY that the new
// average cost is weighed with.
void OrderPosting::PostLineToItem(pd::DataSet& line) {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const bool head_office = wb_.Dirs().head_office;
    long store = static_cast<long>(pd::FieldNumber(orders, "STORE_"));
    LineWork w;
    w.cost = pd::FieldNumber(line, "UNIT_COST");
    w.freight = pd::FieldNumber(line, "FREIGHT");
    w.qty = pd::FieldNumber(line, "UNP_RCPT");
    // Turns cases into pieces: O_COST 24.00, O_UNITS 12 and UNP_RCPT 3 become a cost of 2.00 and a
    // quantity of 36. With O_UNITS at zero the line is taken as counted in pieces.
    if (pd::FieldFlag(line, "O_CASES") && pd::FieldNumber(line, "O_UNITS") != 0) {
        w.cost = RoundToCents(pd::FieldNumber(line, "O_COST") / pd::FieldNumber(line, "O_UNITS"));
        w.qty = RoundToCents(pd::FieldNumber(line, "O_UNITS") * pd::FieldNumber(line, "UNP_RCPT"));
    }
    const std::string code = pd::FieldText(line, "CODE");
    pd::Table& plu = items();
    bool kit = false;
    if (ItemByCode(code)) {
        w.on_hand_before = pd::FieldNumber(plu, "OH_QTY");
        // At head office the order's store has its own stock row, and its on-hand replaces the
        // item's total. Without such a row the total stays.
        if (head_office) {
            pd::Table& rows = stock();
            bool found = false;
            retry([&] {
                found = rows.FindKey({pd::FieldValue{code}, pd::FieldValue{static_cast<double>(store)}});
            });
            if (found) w.on_hand_before = pd::FieldNumber(rows, "OH_QTY");
        }
        // The value put on the stock already there: the average cost, else COST, else the cost of
        // this line. The last step keeps an item without any cost from dragging the new average
        // towards zero.
        const double avg = pd::FieldNumber(plu, "AVG_COST");
        w.old_cost =
            avg != 0 ? avg : (pd::FieldNumber(plu, "COST") == 0 ? w.cost : pd::FieldNumber(plu, "COST"));
        const int kind = static_cast<int>(pd::FieldNumber(plu, "KIT_"));
        kit = wb_.Options().support_kit_handling && (kind == 2 || kind == 3);
    }
    // Reset for each line, so that a true value later means the history's current row was written
    // for this line.
    history_written_ = false;
    if (kit) {
        std::vector<TKitInfo> parts;
        pd::Table& k = kits();
        // From an empty component code to the highest sort value, the range takes in every
        // component of this kit. The parts are copied out so the range can be lifted before any
        // item is touched.
        k.SetRange({pd::FieldValue{code}, pd::FieldValue{std::string()}},
                   {pd::FieldValue{code}, pd::FieldValue{k.HighSortValue()}});
        for (k.First(); !k.Eof(); k.Next())
            if (pd::FieldText(k, "KITCODE") == code)
                parts.push_back({pd::FieldText(k, "CODE"), pd::FieldNumber(k, "QTY")});
        k.CancelRange();
        // Five kits with a component QTY of 2 book 10 pieces. Stock must come before cost here,
        // because UpdateKitComponentCost gets the earlier on-hand by taking the received pieces
        // off the new one.
        for (const TKitInfo& part : parts) {
            AdjustKitComponentStock(part.code, w.qty * part.qty);
            UpdateKitComponentCost(part.code, part.qty, w.qty * part.qty);
        }
        // The kit's own record is updated below as any item's.
        (void)line;
    } else if (AdjustStock(store, code, pd::FieldText(orders, "PONUM"), pd::FieldText(orders, "INVOICE_"), 0,
                           '+', w.qty)) {
        // The on-hand the stock was booked on, read under the item's lock, weighs the cost.
        if (history_written_ && t_->history.Active())
            if (const pd::Field* before = t_->history.FindField("OH_BEFORE"); before && !before->IsNull())
                w.on_hand_before = before->AsFloat();
        WriteReceiptRecords(line);
    }
    // The kit components have moved the item table to other records, so the line's own item is
    // found again before it is edited.
    if (!ItemByCode(code)) return;
    UpdateItemFromLine(line, w);
    // Comes after the item update because the record is built from the item's stored values, not
    // from the line.
    if (pd::FieldFlag(line, "COSTCHANGE") && w.cost != 0 && post_cost()) AppendReceiptsItemRecord(line);
}

// Weighted average of old and new stock, to three decimals: 10 on hand at 2.00 and 5 received at
// 3.50 give (20.00 + 17.50) / 15 = 2.5. When old and new quantity add up to zero the average is
// cleared, as there is nothing to divide by. The item must already be in edit.
void OrderPosting::AverageCost(pd::DataSet& item, const LineWork& w, double qty) {
    const double T = RoundToCents(w.on_hand_before + qty);
    if (T == 0) {
        if (pd::Field* f = item.FindField("AVG_COST")) f->Clear();
    } else if (wb_.Options().avgcost_include_freight) {
        // Stock on hand without an average yet takes the new cost outright: cost 2.00 and freight
        // 0.25 give 2.25, whatever quantity was there.
        if (RoundToCents(pd::FieldNumber(item, "AVG_COST")) == 0 && w.on_hand_before != 0)
            set_num(item, "AVG_COST", RoundToDecimals(3, w.cost + w.freight));
        else
            set_num(item, "AVG_COST",
                    RoundToDecimals(3, (w.on_hand_before * w.old_cost + (w.cost + w.freight) * qty) / T));
    } else {
        set_num(item, "AVG_COST", RoundToDecimals(3, (w.on_hand_before * w.old_cost + w.cost * qty) / T));
    }
}

// Writes all the item's fields in one edit, and the order matters: COST and FREIGHT come before
// LANDEDCOST, which adds them, and PRICE and COST before the step prices. An empty text or a zero
// cost on the line leaves the item's own value standing.
void OrderPosting::UpdateItemFromLine(pd::DataSet& line, const LineWork& w) {
    pd::Table& plu = items();
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    retry([&] { plu.Edit(); });
    try {
        AverageCost(plu, w, w.qty);
        const bool cases = pd::FieldFlag(line, "O_CASES");
        const std::string vendor = pd::FieldText(orders, "VENDOR");
        if (pd::FieldFlag(line, "COSTCHANGE") && post_cost()) {
            if (w.cost != 0) set_num(plu, "COST", w.cost);
            set_num(plu, "disc_perc", pd::FieldNumber(line, "disc_perc"));
            set_num(plu, "actualcost", LineActualCostPerUnit(line));
            set_num(plu, "O_COST", pd::FieldNumber(line, "O_COST"));
            if (RoundToDecimals(4, pd::FieldNumber(line, "GMP")) != 0)
                set_num(plu, "GMP", RoundToDecimals(4, pd::FieldNumber(line, "GMP")));
            if (line.FindField("ALT_COST") && plu.FindField("ALT_COST")) {
                set_num(plu, "ALT_COST", pd::FieldNumber(line, "ALT_COST"));
                if (!vendor.empty() && plu.FindField("COST1")) {
                    // An item with no vendor at all takes the order's vendor in the first slot, so
                    // the slot search below finds it and stores the cost there.
                    if (pd::FieldText(plu, "VENDOR").empty() && pd::FieldText(plu, "VENDOR_2").empty() &&
                        pd::FieldText(plu, "VENDOR_3").empty())
                        set_txt(plu, "VENDOR", vendor);
                    // The slot holds the cost in the terms the vendor is ordered by: the alternate
                    // currency first, then the case cost, then the cost per piece.
                    const double slot_cost = wb_.OrderAltCurrency() ? pd::FieldNumber(plu, "ALT_COST")
                                             : cases                ? pd::FieldNumber(plu, "O_COST")
                                                                    : pd::FieldNumber(plu, "COST");
                    const std::pair<const char*, const char*> slots[] = {
                        {"VENDOR", "COST1"}, {"VENDOR_2", "COST2"}, {"VENDOR_3", "COST3"}};
                    // Only the first slot with the order's vendor is written. When all the slots
                    // belong to others, none changes.
                    for (const auto& [v, c] : slots)
                        if (pd::FieldText(plu, v) == vendor) {
                            set_num(plu, c, slot_cost);
                            break;
                        }
                }
            }
        }
        if (!pd::FieldText(line, "DESC").empty()) set_txt(plu, "DESC", pd::FieldText(line, "DESC"));
        for (const char* f : {"COST__TAX", "COST__BTTL"})
            if (orders.FindField(f)) pd::SetFieldFlag(plu, f, pd::FieldFlag(orders, f));
        pd::SetFieldFlag(plu, "O_CASES", cases);
        set_num(plu, "O_UNITS", pd::FieldNumber(line, "O_UNITS"));
        set_num(plu, "FREIGHT", pd::FieldNumber(line, "FREIGHT"));
        // On a case line FREIGHT is per case: 6.00 with 12 units gives O_FREIGHT 6.00 and FREIGHT
        // 0.5 per piece. A zero O_UNITS is raised to 1 first so the division holds.
        if (cases && plu.FindField("O_FREIGHT")) {
            set_num(plu, "O_FREIGHT", pd::FieldNumber(line, "FREIGHT"));
            if (pd::FieldNumber(plu, "O_UNITS") == 0) set_num(plu, "O_UNITS", 1);
            set_num(plu, "FREIGHT",
                    RoundToDecimals(3, pd::FieldNumber(line, "FREIGHT") / pd::FieldNumber(plu, "O_UNITS")));
        }
        // Uses the per-piece FREIGHT and the COST as set above: 0.5 and 2.00 give 2.5.
        if (plu.FindField("LANDEDCOST"))
            set_num(plu, "LANDEDCOST",
                    RoundToDecimals(3, pd::FieldNumber(plu, "FREIGHT") + pd::FieldNumber(plu, "COST")));
        if (!pd::FieldText(line, "CASE_DESC").empty())
            set_txt(plu, "CASE_DESC", pd::FieldText(line, "CASE_DESC"));
        // Written as text with six decimals, 0.05 as "0.050000". A blank deposit on the line
        // leaves the item's as it is.
        if (const pd::Field* dep = line.FindField("BOTTLE_DEP");
            dep && !platform::trim(dep->AsString()).empty()) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%f", dep->AsFloat());
            set_txt(plu, "BOTTLE_DEP", buffer);
        }
        // The line's COMMENTS column feeds the item's SIZE column.
        if (!pd::FieldText(line, "COMMENTS").empty()) set_txt(plu, "SIZE", pd::FieldText(line, "COMMENTS"));
        // While the item carries an event code its PRICE belongs to the event, so the new regular
        // price goes to ORG_PRICE.
        if (pd::FieldFlag(line, "PRICECHANG"))
            set_num(plu, pd::FieldText(plu, "EVENT_CODE").empty() ? "PRICE" : "ORG_PRICE",
                    cents_even(pd::FieldNumber(line, "PRICE")) / 100.0);
        if (line.FindField("PLU_NUM") && pd::FieldFlag(line, "PLU_CHANG") &&
            !pd::FieldText(line, "PLU_NUM").empty())
            set_txt(plu, "PLU_NUM", pd::FieldText(line, "PLU_NUM"));
        if (line.FindField("LABELTYPE") && plu.FindField("LABELTYPE") &&
            !pd::FieldText(line, "LABELTYPE").empty())
            set_txt(plu, "LABELTYPE", pd::FieldText(line, "LABELTYPE"));
        if (!vendor.empty()) {
            // Repeated from the cost block because that one runs only when the cost is posted,
            // while the vendor code has to find its slot on every receipt.
            if (pd::FieldText(plu, "VENDOR").empty() && pd::FieldText(plu, "VENDOR_2").empty() &&
                pd::FieldText(plu, "VENDOR_3").empty())
                set_txt(plu, "VENDOR", vendor);
            const std::string vend_code = pd::FieldText(line, "VEND_CODE");
            const std::pair<const char*, const char*> slots[] = {
                {"VENDOR", "VENDCODE1"}, {"VENDOR_2", "VENDCODE2"}, {"VENDOR_3", "VENDCODE3"}};
            for (const auto& [v, c] : slots)
                if (pd::FieldText(plu, v) == vendor) {
                    if (!vend_code.empty()) set_txt(plu, c, vend_code);
                    break;
                }
        }
        recalc_due_step_prices(plu);
        retry([&] { plu.Post(); });
    } catch (...) {
        // Drops every field change made here together, so the item never keeps half an update,
        // then passes the failure on to PostOrderLine.
        if (pd::IsEditing(plu)) plu.Cancel();
        throw;
    }
}

// Books a quantity on hand and writes its history row. False means nothing was booked, as the item
// is unknown or its record could not be locked; a failure after that point is thrown. '+' and '-'
// add and subtract, any other op sets the on-hand to qty.
bool OrderPosting::AdjustStock(long store, const std::string& code_in, const std::string& reference,
                               const std::string& alt_reference, int tran_type, char op, double qty) {
    const OrderSettings& s = wb_.Options();
    const bool head_office = wb_.Dirs().head_office;
    // A negative store number stands for this installation's own store.
    if (store < 0) store = s.store_num;
    pd::Table& plu = items();
    if (!ItemByCode(code_in)) return false;
    const std::string code = pd::FieldText(plu, "CODE");
    // The history and the stock both get the converted quantity: 22 becomes 10 with UOM_CONV 1 and
    // 48.4 with 2; other values leave it alone.
    if (plu.FindField("UOM_CONV")) {
        const int uom = static_cast<int>(pd::FieldNumber(plu, "UOM_CONV"));
        if (uom == 1) qty = RoundToDecimals(3, qty / 2.2);
        if (uom == 2) qty = RoundToDecimals(3, qty * 2.2);
    }
    pd::Table& rows = stock();
    bool row_found = false;
    retry([&] {
        row_found = rows.FindKey({pd::FieldValue{code}, pd::FieldValue{static_cast<double>(store)}});
    });
    // The store has no stock row to book on. The history row is then written without on-hand
    // figures, and the item's total is summed afresh from the rows that exist.
    if (head_office && !row_found) op = '?';
    const double price = pd::FieldNumber(plu, "PRICE");
    const double cost = pd::FieldNumber(plu, "COST");
    const double actual = pd::FieldNumber(plu, "ACTUALCOST");
    pd::Table& hist = history();
    // A zero quantity counts as success but locks nothing and writes no history, so
    // history_written_ keeps its value.
    if (qty == 0) return true;
    // The item's record is locked before anything is read from it, so a register's sale written
    // meanwhile is not lost: every on-hand below is read under the lock.
    try {
        retry([&] { plu.Edit(); });
    } catch (const std::exception&) {
        return false;
    }
    try {
        double before = 0;
        bool have_before = false;
        if (head_office && op != '?') {
            retry([&] {
                if (!pd::IsEditing(rows)) rows.Edit();
            });
            before = pd::FieldNumber(rows, "OH_QTY");
            have_before = true;
        } else if (!head_office) {
            before = pd::FieldNumber(plu, "OH_QTY");
            have_before = true;
        }
        const double after = op == '+' ? before + qty : op == '-' ? before - qty : qty;
        retry([&] {
            // After a failed Post the next try goes on filling the same new row; without this test
            // it would append another one.
            if (!pd::IsEditing(hist)) hist.Append();
            hist.FieldByName("TYPE").SetAsInteger(tran_type);
            hist.FieldByName("CODE").SetAsString(code);
            hist.FieldByName("STORE_").SetAsInteger(static_cast<int>(store));
            hist.FieldByName("QTY").SetAsFloat(qty);
            if (have_before) {
                hist.FieldByName("OH_BEFORE").SetAsFloat(before);
                hist.FieldByName("OH_AFTER").SetAsFloat(after);
            }
            set_txt(hist, "REFERENCE", reference);
            set_txt(hist, "ALT_REF_", alt_reference);
            set_num(hist, "CUR_PRICE", price);
            set_num(hist, "CUR_COST", cost);
            set_num(hist, "actualcost", actual);
            // Called by hand so that date and time are stamped just before the row is posted.
            TableTranHistAfterInsert(hist);
            hist.Post();
        });
        history_written_ = true;
        const double today = platform::date_of(clock_.now());
        if (head_office) {
            if (op != '?') {
                rows.FieldByName("OH_QTY").SetAsFloat(after);
                if (pd::Field* u = rows.FindField("UPDATE")) u->SetAsBoolean(true);
                retry([&] { rows.Post(); });
            }
            // The item's on-hand at head office is the sum over store numbers 0 to 9999, so the
            // changed row has to be posted first to be counted: rows of 4 and 6 give 10.
            double sum = 0;
            rows.SetRange({pd::FieldValue{code}, pd::FieldValue{0.0}},
                          {pd::FieldValue{code}, pd::FieldValue{9999.0}});
            for (rows.First(); !rows.Eof(); rows.Next())
                sum += pd::FieldNumber(rows, "OH_QTY");
            rows.CancelRange();
            set_num(plu, "OH_QTY", sum);
            if (pd::Field* f = plu.FindField("LP_DATE")) f->SetAsDateTime(today);
            retry([&] { plu.Post(); });
        } else {
            plu.FieldByName("OH_QTY").SetAsFloat(after);
            if (pd::Field* f = plu.FindField("LP_DATE")) f->SetAsDateTime(today);
            retry([&] { plu.Post(); });
            if (process_messages_) process_messages_();
            // Reads the item back to make sure the write took. FindKey is called directly, as
            // ItemByCode would accept the record it already stands on. Comparing at three decimals
            // keeps floating-point noise from counting as a difference.
            bool found = false;
            retry([&] { found = plu.FindKey({pd::FieldValue{code}}); });
            if (!found || RoundToDecimals(3, pd::FieldNumber(plu, "OH_QTY")) != RoundToDecimals(3, after))
                throw platform::Error(kProblemUpdatingCode + code);
            // In a store the item's record leads and the stock row, if there is one, is set to the
            // same figure. It is found again because messages were handled since the first
            // look-up.
            if (row_found) {
                retry([&] {
                    if (!rows.FindKey({pd::FieldValue{code}, pd::FieldValue{static_cast<double>(store)}}))
                        throw platform::Error("the stock row of " + code + " is gone");
                    rows.Edit();
                });
                rows.FieldByName("OH_QTY").SetAsFloat(after);
                retry([&] { rows.Post(); });
            }
        }
    } catch (...) {
        // Cancels whichever of the three tables is still in edit. Records posted before the
        // failure, such as the history row, stay.
        for (pd::DataSet* set : {static_cast<pd::DataSet*>(&plu), static_cast<pd::DataSet*>(&rows),
                                 static_cast<pd::DataSet*>(&hist)})
            if (pd::IsEditing(*set)) set->Cancel();
        throw;
    }
    return true;
}

// Store mode only. Takes the quantity from the history row just posted, writes the order file
// records, then sends the registers one change line.
void OrderPosting::WriteReceiptRecords(pd::DataSet& line) {
    if (wb_.Dirs().head_office) return;
    pd::Table& hist = history();
    double q = 0;
    // The history row has to carry the line's own code. Otherwise q stays zero, no order file
    // record is written and the change line has no on-hand.
    if (history_written_ && !hist.IsEmpty() && pd::FieldText(hist, "CODE") == pd::FieldText(line, "CODE")) {
        q = RoundToDecimals(3, pd::FieldNumber(hist, "QTY"));
        try {
            wb_.WriteReceiptRecords(hist, line);
        } catch (const std::exception& error) {
            // The stock has moved: the line is finished (item, feeds, RECEIVED) and the run
            // stops after it.
            if (order_file_failure_.empty())
                order_file_failure_ = "the received line of " + pd::FieldText(hist, "CODE") +
                                      " was not written to the order file (" + error.what() +
                                      "); the lines after it were not posted";
        }
    }
    // Neither stock nor price moved, so the registers have nothing to learn.
    if (q == 0 && !pd::FieldFlag(line, "PRICECHANG")) return;
    shared::FeedRecord record(183, 1);
    record.add_key("CODE", pd::FieldText(line, "CODE"));
    // A price of 2.49 goes out as "5249", and an on-hand of 15.5 below as "L15.5".
    if (pd::FieldFlag(line, "PRICECHANG"))
        record.add_tagged("PRICE", "5", std::to_string(cents_even(pd::FieldNumber(line, "PRICE"))));
    if (q != 0)
        record.add_tagged("OH_QTY", "L", g_format(RoundToDecimals(3, pd::FieldNumber(hist, "OH_AFTER"))));
    const std::vector<std::string> lines = shared::encode_feed_lines(record);
    if (lines.size() == 1)
        WriteChangeFeedLine(lines.front());
    else
        for (const std::string& l : lines)
            WriteChangeFeedLine(l);
}

void OrderPosting::WriteChangeFeedLine(const std::string& line) {
    // On the window's thread: a feed whose lock another program keeps is waited for with the
    // window's events running, and reported when it stays held.
    if (!feeds_) {
        feeds_ = std::make_unique<shared::FeedWriter>(
            shared::FeedLockWait{&clock_, shared::kFeedLockInterfaceWaitMs, [this](int) {
                                     if (process_messages_) process_messages_();
                                 }});
        // Set once, when the writer is made; later lines reuse the same writer and these
        // directories.
        feeds_->set_directories(wb_.Options().terminal_dirs);
        feeds_->set_extension("PLU");
    }
    try {
        feeds_->write_lines({line});
    } catch (const platform::Error& error) {
        // The other terminals have the line; the ones named here missed it.
        fail(line_ ? pd::FieldText(*line_, "CODE") : std::string(), error.what());
    }
}

// Builds the record from the item, so the item must already be posted with the line's values. For
// example COST 2.50 gives "6250" and LANDEDCOST 2.75 gives "6:2275". A failed write is only noted,
// and the posting goes on.
void OrderPosting::AppendReceiptsItemRecord(pd::DataSet& line) {
    pd::Table& plu = items();
    if (!ItemByCode(pd::FieldText(line, "CODE"))) return;
    const std::string sep(1, kFieldSeparator);
    std::string record = "183" + sep + "1" + sep + pd::FieldText(plu, "CODE");
    record += sep + "3" + pd::FieldText(plu, "DESC");
    record += sep + "4" + whole(pd::FieldNumber(plu, "DEPT"));
    record += sep + "5" + whole(pd::FieldNumber(plu, "PRICE") * 100);
    record += sep + "6:2" + whole(pd::FieldNumber(plu, "LANDEDCOST") * 100);
    record += sep + "6:4" + whole(pd::FieldNumber(plu, "actualcost") * 100);
    record += sep + "6:5" + whole(pd::FieldNumber(plu, "disc_perc") * 100);
    record += sep + "6" + whole(pd::FieldNumber(plu, "COST") * 100);
    record += sep + "a" + pd::FieldText(plu, "TAX_CODE");
    record += sep + "p" + pd::FieldText(plu, "VENDOR");
    record += sep + "X1:" + whole(pd::FieldNumber(plu, "MEMBERSHIP"));
    try {
        shared::write_receipts_record(wb_.Dirs().data_dir, {record});
    } catch (const platform::Error& error) {
        fail(pd::FieldText(line, "CODE"), error.what());
    }
}

// Books a component as a receipt for the order's store under the order's own references. The
// records are written only while PostOrderLine has lent its line.
void OrderPosting::AdjustKitComponentStock(const std::string& code, double qty) {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    if (AdjustStock(static_cast<long>(pd::FieldNumber(orders, "STORE_")), code,
                    pd::FieldText(orders, "PONUM"), pd::FieldText(orders, "INVOICE_"), 0, '+', qty) &&
        line_)
        WriteReceiptRecords(*line_);
}

// q is the number of pieces in one kit, n the pieces received in all. The line's COST, O_COST,
// ALT_COST and price are divided by q: 12.00 with 4 per kit gives 3.00. Description, size, vendor
// slots and PLU number stay the component's own, since the line describes the kit.
void OrderPosting::UpdateKitComponentCost(const std::string& code, double q, double n) {
    pd::Table& plu = items();
    if (!ItemByCode(code) || !line_) return;
    pd::DataSet& line = *line_;
    // A quantity that rounds to zero at three decimals divides by 1 instead.
    const double d = RoundToDecimals(3, q) == 0 ? 1 : q;
    LineWork w;
    w.cost = pd::FieldNumber(line, "UNIT_COST");
    w.freight = pd::FieldNumber(line, "FREIGHT");
    if (pd::FieldFlag(line, "O_CASES") && pd::FieldNumber(line, "O_UNITS") != 0)
        w.cost = RoundToCents(pd::FieldNumber(line, "O_COST") / pd::FieldNumber(line, "O_UNITS"));
    // AdjustStock has already added the pieces, so they are taken off again: 15 on hand after
    // receiving 10 means 5 before.
    w.on_hand_before = pd::FieldNumber(plu, "OH_QTY") - n;
    const double avg = pd::FieldNumber(plu, "AVG_COST");
    w.old_cost = avg != 0 ? avg : (pd::FieldNumber(plu, "COST") == 0 ? w.cost : pd::FieldNumber(plu, "COST"));
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    retry([&] { plu.Edit(); });
    try {
        AverageCost(plu, w, n);
        if (pd::FieldFlag(line, "COSTCHANGE") && post_cost()) {
            if (w.cost / d != 0) set_num(plu, "COST", w.cost / d);
            set_num(plu, "disc_perc", pd::FieldNumber(line, "disc_perc"));
            set_num(plu, "actualcost", LineActualCostPerUnit(line));
            set_num(plu, "O_COST", pd::FieldNumber(line, "O_COST") / d);
            if (RoundToDecimals(4, pd::FieldNumber(line, "GMP")) != 0)
                set_num(plu, "GMP", RoundToDecimals(4, pd::FieldNumber(line, "GMP")));
            if (line.FindField("ALT_COST") && plu.FindField("ALT_COST"))
                set_num(plu, "ALT_COST", pd::FieldNumber(line, "ALT_COST") / d);
        }
        for (const char* f : {"COST__TAX", "COST__BTTL"})
            if (orders.FindField(f)) pd::SetFieldFlag(plu, f, pd::FieldFlag(orders, f));
        pd::SetFieldFlag(plu, "O_CASES", pd::FieldFlag(line, "O_CASES"));
        set_num(plu, "O_UNITS", pd::FieldNumber(line, "O_UNITS"));
        set_num(plu, "FREIGHT", pd::FieldNumber(line, "FREIGHT") / d);
        if (pd::FieldFlag(line, "O_CASES") && plu.FindField("O_FREIGHT")) {
            set_num(plu, "O_FREIGHT", pd::FieldNumber(line, "FREIGHT") / d);
            if (pd::FieldNumber(plu, "O_UNITS") == 0) set_num(plu, "O_UNITS", 1);
            // Freight is split by units and then by pieces per kit: 12.00 with O_UNITS 6 and 2 per
            // kit gives 1.00.
            set_num(plu, "FREIGHT",
                    RoundToDecimals(3, pd::FieldNumber(line, "FREIGHT") / pd::FieldNumber(plu, "O_UNITS")) /
                        d);
        }
        if (plu.FindField("LANDEDCOST"))
            set_num(plu, "LANDEDCOST",
                    RoundToDecimals(3, pd::FieldNumber(plu, "FREIGHT") + pd::FieldNumber(plu, "COST")));
        if (const pd::Field* dep = line.FindField("BOTTLE_DEP");
            dep && !platform::trim(dep->AsString()).empty()) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%f", dep->AsFloat() / d);
            set_txt(plu, "BOTTLE_DEP", buffer);
        }
        if (pd::FieldFlag(line, "PRICECHANG"))
            set_num(plu, pd::FieldText(plu, "EVENT_CODE").empty() ? "PRICE" : "ORG_PRICE",
                    RoundToCents(pd::FieldNumber(line, "PRICE") / d));
        if (line.FindField("LABELTYPE") && plu.FindField("LABELTYPE") &&
            !pd::FieldText(line, "LABELTYPE").empty())
            set_txt(plu, "LABELTYPE", pd::FieldText(line, "LABELTYPE"));
        recalc_due_step_prices(plu);
        retry([&] { plu.Post(); });
    } catch (...) {
        if (pd::IsEditing(plu)) plu.Cancel();
        throw;
    }
}

// On a case line actualcost is per case: 18.00 with 12 units gives 1.50 per piece. With no units
// it is taken as it is.
double OrderPosting::LineActualCostPerUnit(const pd::DataSet& line) {
    const double actual = pd::FieldNumber(line, "actualcost");
    if (pd::FieldFlag(line, "O_CASES") && pd::FieldNumber(line, "O_UNITS") != 0)
        return RoundToCents(actual / pd::FieldNumber(line, "O_UNITS"));
    return RoundToCents(actual);
}

// Puts the item in edit if needed and leaves Post to the caller. Without a calculation type the
// steps keep their prices.
void OrderPosting::RecalcStepPrices(pd::DataSet& item) {
    if (!pd::IsEditing(item)) item.Edit();
    const int calc = static_cast<int>(pd::FieldNumber(item, "CALC_TYPE"));
    if (calc <= 0) return;
    char name[16];
    // All ten are cleared first, so a step whose rate has since been removed does not keep its old
    // price.
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "STEP_PRI%02d", i);
        if (pd::Field* f = item.FindField(name)) f->Clear();
    }
    const double price = pd::FieldNumber(item, "PRICE"), cost = pd::FieldNumber(item, "COST");
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "STEP_RAT%02d", i);
        const pd::Field* rate = item.FindField(name);
        // The first empty rate ends the list; steps after it stay empty even if they have rates.
        if (!rate || platform::trim(rate->AsString()).empty()) break;
        try {
            double r = 0;
            try {
                r = std::stod(platform::trim(rate->AsString()));
            } catch (const std::exception&) {
                r = 0;
            }
            // The rate is a percentage held to two decimals: 12.5 becomes 0.125. Text that is no
            // number counts as 0.
            r = RoundToCents(r) / 100.0;
            double v = 0;
            // Type 1 takes the rate off the price: 10.00 at 15 gives 8.50. Type 2 adds it to the
            // cost: 4.00 at 25 gives 5.00. Any other type makes it the margin on the selling
            // price: cost 6.00 at 25 gives 6.00 / 0.75 = 8.00. A rate of 100 would divide by zero
            // there and gives the cost; a rate of 0 gives 0.
            if (calc == 1)
                v = price - RoundToCents(price * r);
            else if (calc == 2)
                v = RoundToCents((r + 1) * cost);
            else
                v = r == 1 ? cost : r == 0 ? 0 : cost / (1 - r);
            std::snprintf(name, sizeof name, "STEP_PRI%02d", i);
            set_num(item, name, RoundToCents(v));
        } catch (const std::exception&) {
            // That step stays empty.
        }
    }
}

void OrderPosting::TableTranHistAfterInsert(pd::DataSet& history) {
    // The clock is read once, so date and time belong together even around midnight.
    const platform::TDateTime now = clock_.now();
    if (pd::Field* f = history.FindField("TRANSDATE")) f->SetAsDateTime(platform::date_of(now));
    set_txt(history, "TRANSTIME", platform::format_date_time("hh:nn:ss", now));
}

// A null field counts as zero and a missing one is ignored. When the value cannot be read or
// written the exception stops here and the caller carries on with its row.
void OrderPosting::AddToField(pd::Field* field, double value) {
    if (!field) return;
    try {
        field->SetAsFloat((field->IsNull() ? 0.0 : field->AsFloat()) + value);
    } catch (const std::exception&) {
    }
}

// Moves the order's entered serial numbers into the master table and returns how many went. A
// pending table that cannot be opened is shown to the user and gives 0; trouble with the master is
// thrown.
int OrderPosting::PostSerialNumbers(const std::string& ponum) {
    // Taken once, so all serial numbers of one call carry the same receipt time.
    const platform::TDateTime received = clock_.now();
    pd::Table& pending = t_->serials;
    pd::Table& master = t_->master;
    // No pending table: nothing was entered.
    if (!platform::fs::file_exists(pending.FullPath())) return 0;
    try {
        if (!pending.Active()) pending.Open();
    } catch (const std::exception& error) {
        platform::ui::ui().error(kOrderTitle,
                                 std::string("unable to open: ") + pending.TableName() + "\n" + error.what());
        return 0;
    }
    // The master is left open or closed as it was found, on the error path too; the pending table
    // is closed either way.
    const bool master_was_open = master.Active();
    if (!master_was_open) master.Open();
    int moved = 0;
    try {
        // The loop steps forward only past other orders' rows. After a Delete it relies on the
        // table standing on the row that followed.
        for (pending.First(); !pending.Eof();) {
            if (pd::FieldText(pending, "ponum") != ponum) {
                pending.Next();
                continue;
            }
            master.Append();
            master.FieldByName("CODE").SetAsString(pd::FieldText(pending, "pcode"));
            master.FieldByName("ESN").SetAsString(pd::FieldText(pending, "esn"));
            master.FieldByName("TYPE").SetAsInteger(1);
            master.FieldByName("STATUS").SetAsInteger(0);
            master.FieldByName("DATE_RCVD").SetAsDateTime(received);
            master.FieldByName("STORE_RCVD").SetAsInteger(wb_.Options().store_num);
            if (pd::Field* f = master.FindField("PRICE")) f->Clear();
            if (pd::Field* f = master.FindField("UPDATE")) f->SetAsBoolean(true);
            master.Post();
            // Only a serial number now in the master leaves the pending rows.
            pending.Delete();
            ++moved;
        }
    } catch (...) {
        // Drops a master row that was begun but not posted. Serial numbers moved earlier stay
        // moved, and the rest remain pending for another call.
        if (pd::IsEditing(master)) master.Cancel();
        pending.Close();
        if (!master_was_open) master.Close();
        throw;
    }
    pending.Close();
    if (!master_was_open) master.Close();
    return moved;
}

// ---- Receive All and UnPost ----

void ReceiveAllLines(OrderWorkbench& wb) {
    // Fills in what is still due and books nothing; the posting does that later. 10 ordered with 4
    // received puts 6 in UNP_RCPT.
    pd::Table& orders = *wb.Table(WorkbenchTable::Orders);
    pd::Table& lines = *wb.Table(WorkbenchTable::SavedLines);
    pd::Table* working = wb.Table(WorkbenchTable::Working);
    const std::string ponum = pd::FieldText(orders, "PONUM");
    // Saves a line still being edited before the walk moves off it, so the amounts due are worked
    // out from what the user typed.
    if (pd::IsEditing(lines)) lines.Post();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (pd::FieldText(lines, "PONUM") != ponum) continue;
        const std::string code = pd::FieldText(lines, "CODE"), style = pd::FieldText(lines, "STYLE_");
        const bool by_style = wb.Options().SUMMARIZE_BY_STYLE && !style.empty() && style != code;
        const double due = pd::FieldNumber(lines, "ORDERED") - pd::FieldNumber(lines, "RECEIVED");
        if (working && working->Active()) {
            for (working->First(); !working->Eof(); working->Next()) {
                if (pd::FieldText(*working, "PONUM") != ponum) continue;
                // A style row is the one whose CODE is empty or the style itself; rows of single
                // items in the same style are not taken.
                const bool match = by_style ? pd::FieldText(*working, "STYLE_") == style &&
                                                  (pd::FieldText(*working, "CODE") == style ||
                                                   pd::FieldText(*working, "CODE").empty())
                                            : pd::FieldText(*working, "CODE") == code;
                if (!match) continue;
                working->Edit();
                // A style row covers several lines, so it gets its own remaining amount and not
                // this line's. The value is assigned, so meeting the row again for the next line
                // of the style gives the same result.
                working->FieldByName("UNP_RCPT")
                    .SetAsFloat(by_style ? pd::FieldNumber(*working, "ORDERED") -
                                               pd::FieldNumber(*working, "RECEIVED")
                                         : due);
                working->Post();
                break;
            }
        }
        lines.Edit();
        lines.FieldByName("UNP_RCPT").SetAsFloat(due);
        lines.Post();
    }
}

// Steps the header back by one: STATUS 2 becomes 1 with POSTED_ kept true, 1 becomes 0 with
// POSTED_ false. Any other status is refused and left alone. Only these two fields change;
// received quantities, stock and costs stay as posted.
bool UnPostOrder(OrderWorkbench& wb) {
    pd::Table& orders = *wb.Table(WorkbenchTable::Orders);
    const int status = static_cast<int>(pd::FieldNumber(orders, "STATUS"));
    if (status != 1 && status != 2) return false;
    orders.Edit();
    orders.FieldByName("POSTED_").SetAsBoolean(status == 2);
    orders.FieldByName("STATUS").SetAsInteger(status - 1);
    orders.Post();
    return true;
}

} // namespace orderdesk
