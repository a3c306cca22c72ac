/*
 * Keeps the two sides of a purchase order in step: the working rows shown in the grid and the
 * saved order lines behind them, both reached through the workbench together with the order's
 * header. Keystrokes and column checks decide whether a quantity may be typed or the style matrix
 * opens instead. A per-store quantity is priced on the working row, copied to the matching saved
 * line, and the order totals are then recalculated from the lines. Many methods act on the current
 * record of a shared table, so the cursor position is an input and, for the locate methods, the
 * result. Bulk passes hold the data-change events and freeze the grid while they run. Vendor fill
 * adds a vendor's missing items to the order, and the export part formats one text line per
 * selected item.
 */
#include "orderdesk/workbench/order_line_grid.h"

#include <cmath>
#include <array>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <variant>

#include "orderdesk/workbench/item_entry.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_field_rules.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_settings.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/working_rows.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/table_classes.h"

namespace orderdesk {

namespace pd = platform::data;
using namespace working_fields;

namespace {

constexpr const char* kVendorFillSection = "PORDERS";

// Turns a null table into an exception, so the accessors below can hand out references. Callers
// without their own catch let the std::logic_error through.
pd::Table& need(pd::Table* table) {
    if (!table) throw std::logic_error("the workbench's tables are not open");
    return *table;
}

// The slot is padded to two digits, so slot 3 of "STOREQTY" gives "STOREQTY03". The buffer holds
// 15 characters and snprintf cuts off what goes beyond that, so a stem must stay within 13.
std::string slot_field(const char* stem, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", stem, slot);
    return name;
}

// A logical or numeric flag read whatever the layout gives it.
bool flag_set(const pd::DataSet& ds, const char* name) {
    // A field that the table lacks, or a null one, counts as not set, so callers can ask for flags
    // that some layouts do not have.
    const pd::Field* f = ds.FindField(name);
    if (!f || f->IsNull()) return false;
    try {
        // Fields that are not Boolean are judged by their trimmed text: blank, "0", "F" and "f"
        // mean off, while other text such as "T" or "1" means on.
        if (f->DataType() == pd::FieldType::Boolean) return f->AsBoolean();
        const std::string text = platform::trim(f->AsString());
        return !(text.empty() || text == "0" || text == "F" || text == "f");
    } catch (const std::exception&) {
        return false;
    }
}

std::string two_places(double value) {
    return platform::format_bo("%.2f", {value});
}

// A temporary table of the data directory, closed on leaving.
struct TempTable {
    bo::TOrvantaTable table;
    TempTable(const shared::SetupContext& setup, platform::Clock& clock, const std::string& dir,
              const char* name, const char* index)
        : table(setup, clock) {
        // Directory, table name and index are set before Open, which uses them. If Open throws,
        // the destructor below does not run, because the object was never fully built.
        table.SetDatabaseName(dir);
        table.SetTableName(name);
        table.SetIndexName(index);
        table.Open();
    }
    ~TempTable() {
        // An exception leaving a destructor would end the program, so a failed Close is dropped
        // here.
        try {
            table.Close();
        } catch (const std::exception&) {
        }
    }
};

} // namespace

// The working rows' data-change events held, and the grid frozen, for the length of a bulk
// pass, whichever way it ends.
struct OrderLineGrid::HeldEvents {
    // Declare it in a block of its own when later steps need the events back: the destructor
    // releases the hold and thaws the grid at the closing brace, also when an exception passes
    // through.
    OrderLineGrid& grid;
    explicit HeldEvents(OrderLineGrid& g) : grid(g) {
        grid.wb_.FieldRules().HoldDataChanges(true);
        if (grid.FreezeGrid) grid.FreezeGrid(true);
    }
    ~HeldEvents() {
        grid.wb_.FieldRules().HoldDataChanges(false);
        if (grid.FreezeGrid) grid.FreezeGrid(false);
    }
    // A copy would release the hold a second time, so copying is ruled out.
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;
};

// This accessor and the two after it ask the workbench on each call and throw when the table is
// not there. The reference they return shares its cursor with the other users of that table.
pd::Table& OrderLineGrid::working() {
    return need(wb_.Table(WorkbenchTable::Working));
}
pd::Table& OrderLineGrid::lines() {
    return need(wb_.Table(WorkbenchTable::SavedLines));
}
pd::Table& OrderLineGrid::orders() {
    return need(wb_.Table(WorkbenchTable::Orders));
}

// With no order the status reads as 0, so the tests for "status <= 0" treat that case like an
// order whose quantities can still be edited.
int OrderLineGrid::order_status() {
    pd::Table& o = orders();
    return o.IsEmpty() ? 0 : static_cast<int>(o.FieldByName("STATUS").AsInteger());
}

bool OrderLineGrid::summarized_by_style() {
    return wb_.Options().SUMMARIZE_BY_STYLE;
}

bool OrderLineGrid::MultiStoreLayout() {
    pd::Table& o = orders();
    return !o.IsEmpty() && IsMultiStoreOrder(wb_.Dirs().head_office, o);
}

// ---- keys and rows ----

bool OrderLineGrid::CanEditLineQty(int mode) {
    // True means the key may go into the cell. An item-code row allows that while the status is 0
    // or below. A style row has its quantities in the matrix, so the matrix opens as a side effect
    // and the result is false. An empty grid and other row kinds are not restricted here.
    pd::Table& row = working();
    if (row.IsEmpty()) return true;
    const int kind = static_cast<int>(wr_num(row, "LINETYPE_"));
    if (kind == static_cast<int>(WorkingRowKind::ItemCode)) return order_status() <= 0;
    if (kind == static_cast<int>(WorkingRowKind::Style)) {
        EditStyleMatrix(mode);
        return false;
    }
    return true;
}

// Runs the style matrix for the current row's style, then removes the style's row if its lines are
// gone. The mode is passed on to the callback unchanged.
void OrderLineGrid::EditStyleMatrix(int mode) {
    pd::Table& row = working();
    const std::string style = platform::trim(wr_text(row, "STYLE_"));
    if (style.empty()) return;
    if (Hourglass) Hourglass(true);
    // Switches the hourglass off on leaving, including when posting or the matrix throws.
    struct Normal {
        OrderLineGrid& g;
        ~Normal() {
            if (g.Hourglass) g.Hourglass(false);
        }
    } normal{*this};
    // A pending edit is posted first, so the matrix starts from stored values and no half-made
    // edit stays open on the row.
    if (in_edit(row)) row.Post();
    if (OpenStyleMatrix) OpenStyleMatrix(style, mode);
    // The style's row goes when no order line of the style is left.
    pd::Table& l = lines();
    // The search runs backwards from the last line and stops at the first match, since one
    // remaining line is enough to keep the row.
    bool left = false;
    for (l.Last(); !l.Bof() && !l.IsEmpty(); l.Prior()) {
        if (platform::trim(wr_text(l, "STYLE_")) == style) {
            left = true;
            break;
        }
        if (l.Bof()) break;
    }
    // The row's style and kind are tested again because the matrix callback ran in between and the
    // cursor may stand on another row by now. Without the test, Delete could remove an unrelated
    // row.
    if (!left && !row.IsEmpty() && platform::trim(wr_text(row, "STYLE_")) == style &&
        static_cast<int>(wr_num(row, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style))
        row.Delete();
    if (PostRefresh) PostRefresh();
}

// Gives the mode for the ORDERED column, 0 while the status is 0 or below and 9 above that. It
// matters when the matrix opens; for item-code rows CanEditLineQty looks at the status itself.
int OrderLineGrid::OrderedMode() {
    return order_status() <= 0 ? 0 : 9;
}

// Returns the key to let it through, or 0 to swallow it.
char OrderLineGrid::KeyPress(const std::string& field, char key) {
    pd::Table& row = working();
    // Enter and Escape both post a pending edit. A failed post is reported through Message, and
    // the key is still passed on.
    if (key == 13 || key == 27) {
        try {
            if (in_edit(row)) row.Post();
        } catch (const std::exception& error) {
            if (Message) Message(error.what());
        }
        return key;
    }
    // In the multi-store layout the checks below do not apply, so no key is swallowed and the
    // style matrix is not opened from here.
    if (MultiStoreLayout()) return key;
    const std::string name = platform::upper_cp1252(field);
    if (name == "UNP_RCPT") return CanEditLineQty(order_status()) ? key : 0;
    if (name == "ORDERED") {
        // The order of the tests matters. CanEditLineQty may already have opened the matrix for a
        // style row. If it refuses, status kind 1 still lets the key through, unless the lines are
        // summarised by style.
        if (CanEditLineQty(OrderedMode())) return key;
        if (wb_.POStatusKind() != 1) return 0;
        if (summarized_by_style()) {
            if (Hourglass) Hourglass(false);
            return 0;
        }
        return key;
    }
    if (name == "RECEIVED") return CanEditLineQty(2) ? key : 0;
    return key;
}

// Uses the same column-to-mode mapping as KeyPress, but without its exceptions for the multi-store
// layout and status kind 1. Asking about a quantity column on a style row opens the matrix, so
// this is not a plain query.
bool OrderLineGrid::QuantityColumnCheck(const std::string& field) {
    const std::string name = platform::upper_cp1252(field);
    if (name == "UNP_RCPT") return CanEditLineQty(order_status());
    if (name == "ORDERED") return CanEditLineQty(OrderedMode());
    if (name == "RECEIVED") return CanEditLineQty(2);
    return true;
}

// The first matching rule wins: an item on a customer order is red even when it is also short. On
// a finished order, 12 ordered and 10 received gives blue, while 12 and 12 gives black.
RowFont OrderLineGrid::RowFontOf(pd::DataSet& row) {
    const std::string code = platform::trim(wr_text(row, "CODE"));
    if (code.empty()) return RowFont::Black;
    if (wb_.ItemOnCustomerOrder(code)) return RowFont::Red;
    // The OrderWasFinished callback, when set, takes precedence over the workbench's own answer.
    const bool finished = OrderWasFinished ? OrderWasFinished() : wb_.OrderFinished();
    if (finished && wr_num(row, "RECEIVED") < wr_num(row, "ORDERED")) return RowFont::Blue;
    return RowFont::Black;
}

namespace {
// The row's keys: its style for a line summarised by style, else its code.
bool same_line(const pd::DataSet& row, const pd::DataSet& line, bool by_style) {
    // A line without a style is compared by code even when summarising by style. Otherwise it
    // would match the first row whose style is blank too.
    const std::string style = platform::trim(wr_text(line, "STYLE_"));
    if (by_style && !style.empty()) return platform::trim(wr_text(row, "STYLE_")) == style;
    return platform::trim(wr_text(row, "CODE")) == platform::trim(wr_text(line, "CODE"));
}
} // namespace

// On true the grid's cursor rests on the row that belongs to the current saved line. On false
// after a search it has run to the end, and the earlier position is not restored.
bool OrderLineGrid::LocateGridRowOfLine() {
    pd::Table& row = working();
    pd::Table& line = lines();
    if (line.IsEmpty()) return false;
    const bool by_style = summarized_by_style();
    // Controls are disabled so the display does not follow the search from row to row. The guard
    // enables them again on both return paths.
    row.DisableControls();
    struct Enable {
        pd::Table& t;
        ~Enable() { t.EnableControls(); }
    } enable{row};
    for (row.First(); !row.Eof(); row.Next())
        if (same_line(row, line, by_style)) return true;
    return false;
}

// The reverse search: on true the saved lines' cursor rests on the match, which is what
// SaveStoreAmounts and FillStoreReorderQty then write to.
bool OrderLineGrid::LocateLineOfGridRow() {
    pd::Table& row = working();
    pd::Table& line = lines();
    if (row.IsEmpty()) return false;
    // Style matching needs both the option and a row of kind Style. For such a row the first line
    // of that style in this order is found, not a particular item.
    const bool by_style = summarized_by_style() &&
                          static_cast<int>(wr_num(row, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style);
    const std::string ponum = platform::trim(wr_text(orders(), "PONUM"));
    for (line.First(); !line.Eof(); line.Next()) {
        // The table can hold lines of other orders with the same item, so the order number is
        // compared before the item.
        if (platform::trim(wr_text(line, "PONUM")) != ponum) continue;
        if (by_style ? platform::trim(wr_text(line, "STYLE_")) == platform::trim(wr_text(row, "STYLE_"))
                     : platform::trim(wr_text(line, "CODE")) == platform::trim(wr_text(row, "CODE")))
            return true;
    }
    return false;
}

// ---- store and vendor of the order ----

void OrderLineGrid::TablePOSTORE_SetText(const std::string& text) {
    pd::Table& o = orders();
    if (!in_edit(o)) return;
    // Unchanged text ends here, so an address edited by hand is not overwritten when the same
    // store is entered again.
    if (o.FieldByName("STORE_").AsString() == text) return;
    const PickList& stores = wb_.StoreList();
    const StoreEntry* entry = nullptr;
    // The loop runs on after a match, so with duplicate texts the last store entry wins.
    for (const PickEntry& e : stores)
        if (e.text == text)
            if (const auto* s = std::get_if<StoreEntry>(&e.object)) entry = s;
    std::array<std::string, 4> address;
    if (entry) {
        o.FieldByName("STORE_").SetAsString(text);
        address = entry->address;
    } else {
        // Text that matches no store falls back to the store number and shipping address from the
        // options.
        o.FieldByName("STORE_").SetAsInteger(wb_.Options().store_num);
        address = wb_.Options().shipping;
    }
    // Fills ADDRESS00 to ADDRESS03.
    for (int i = 0; i < 4; ++i)
        wr_put_text(o, slot_field("ADDRESS", i).c_str(), address[static_cast<std::size_t>(i)]);
}

void OrderLineGrid::TablePOVENDORSetText(const std::string& text) {
    pd::Table& o = orders();
    if (!in_edit(o)) return;
    if (o.FieldByName("VENDOR").AsString() == text) return;
    // The code is stored before the lookup, so a vendor missing from the list is kept too, while
    // terms and currency stay as they were.
    o.FieldByName("VENDOR").SetAsString(text);
    for (const PickEntry& e : wb_.VendorList())
        if (!platform::trim(text).empty() && CodePart(e.text) == platform::trim(text))
            if (const auto* v = std::get_if<VendorEntry>(&e.object)) {
                wr_put_text(o, "TERMS", v->terms);
                wb_.Costing().options.alt_currency = v->alt_flag == "1";
                return;
            }
}

// Works like the setter above, but starts from the code already in the field. The currency option
// follows the vendor even when the order is not in edit; the terms are written in edit state.
void OrderLineGrid::TablePOVENDORChange() {
    try {
        pd::Table& o = orders();
        const std::string vendor = platform::trim(o.FieldByName("VENDOR").AsString());
        const int at = FindCodeEntry(wb_.VendorList(), vendor);
        if (at < 0) return;
        if (const auto* v = std::get_if<VendorEntry>(&wb_.VendorList()[static_cast<std::size_t>(at)].object)) {
            if (in_edit(o)) wr_put_text(o, "TERMS", v->terms);
            wb_.Costing().options.alt_currency = v->alt_flag == "1";
        }
    } catch (const std::exception&) {
        // The terms stay as they were.
    }
}

void OrderLineGrid::MoveOrderList(int tag) {
    // The table is fetched directly instead of through orders(), so a missing or closed table
    // makes this a no-op and not an exception.
    pd::Table* o = wb_.Table(WorkbenchTable::Orders);
    if (!o || !o->Active()) return;
    switch (tag) {
    case 1: o->Next(); break;
    case -1: o->Prior(); break;
    case -9: o->First(); break;
    case 9: o->Last(); break;
    default: break;
    }
}

// ---- per-store columns ----

bool OrderLineGrid::IsStoreQtyField(const std::string& field) {
    // Accepts STOREQTY00 to STOREQTY04 in either case. The length test comes before name[9] is
    // read.
    const std::string name = platform::upper_cp1252(field);
    return name.size() == 10 && name.starts_with("STOREQTY0") && name[9] >= '0' && name[9] <= '4';
}

// Takes the slot from the last two characters, so "STOREQTY03" asks for the store in slot 3. A
// name that does not end in two digits gives 0, meaning no store.
int OrderLineGrid::StoreNumberOfField(const std::string& field) {
    if (field.size() < 3) return 0;
    const std::string digits = field.substr(field.size() - 2);
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return 0;
    return StoreNumberOfSlot(std::stoi(digits));
}

// A slot is a position in STORE# order, counted from 0, and not a store number. With stores 1, 2
// and 5, slot 2 gives 5 and slot 3 gives 0. A failure also gives 0. The table is opened anew for
// each call.
int OrderLineGrid::StoreNumberOfSlot(int slot) {
    if (slot < 0 || slot >= kStoreSlots) return 0;
    try {
        TempTable stores(setup_, clock_, wb_.Dirs().data_dir, "STORES.DBF", "STORE#");
        pd::Table& t = stores.table;
        t.First();
        // A slot past the last store has no store (moving past the end would repeat the last).
        if (t.Eof() || t.MoveBy(slot) != slot || t.Eof()) return 0;
        return static_cast<int>(t.FieldByName("STORE_").AsInteger());
    } catch (const std::exception&) {
        return 0;
    }
}

// Walks to the slot in the same way as StoreNumberOfSlot, so name and number belong to the same
// store. An empty text stands for no store or an error.
std::string OrderLineGrid::StoreNameOfSlot(int slot) {
    if (slot < 0 || slot >= kStoreSlots) return {};
    try {
        TempTable stores(setup_, clock_, wb_.Dirs().data_dir, "STORES.DBF", "STORE#");
        pd::Table& t = stores.table;
        t.First();
        if (t.Eof() || t.MoveBy(slot) != slot || t.Eof()) return {};
        return platform::trim(wr_text(t, "NAME"));
    } catch (const std::exception&) {
        return {};
    }
}

// Adds up the ordered quantity of the current row's item over the order details whose header
// belongs to the given store. If an error breaks the walk, the sum reached so far is returned.
double OrderLineGrid::StoreOnOrderQty(int store) {
    double sum = 0;
    try {
        const std::string code = platform::trim(wr_text(working(), "CODE"));
        bo::TTablePDetails details(setup_, clock_);
        details.SetDatabaseName(wb_.Dirs().data_dir);
        details.SetTableName("PDETAILS.DBF");
        details.Open();
        details.SetRangeByCode(code);
        TempTable heads(setup_, clock_, wb_.Dirs().data_dir, "PORDERS.DBF", "PONUM");
        for (details.First(); !details.Eof(); details.Next()) {
            // Details name their order only by number, so the header is looked up for status,
            // posting flag and store. A detail without a header is left out.
            if (!heads.table.FindKey({pd::FieldValue{platform::trim(wr_text(details, "PONUM"))}})) continue;
            const long status = heads.table.FieldByName("STATUS").AsInteger();
            const bool posted = flag_set(heads.table, "POSTED_");
            // Printed and not received.
            if (status != 1 || posted) continue;
            if (static_cast<int>(wr_num(heads.table, "STORE_")) != store) continue;
            sum += wr_num(details, "ORDERED");
        }
        details.Close();
    } catch (const std::exception&) {
    }
    return sum;
}

// The counterpart for special orders: details of the current row's item count while their header
// is not invoiced and names the given store.
double OrderLineGrid::StoreSpecialOrderQty(int store) {
    double sum = 0;
    try {
        const std::string code = platform::trim(wr_text(working(), "CODE"));
        bo::TTableSpecDets details(setup_, clock_);
        details.SetDatabaseName(wb_.Dirs().data_dir);
        details.Open();
        details.SetRangeByCode(code);
        bo::TTableSpecial heads(setup_, clock_);
        heads.SetDatabaseName(wb_.Dirs().data_dir);
        heads.Open();
        for (details.First(); !details.Eof(); details.Next()) {
            if (!heads.FindRecordByPOSNum(platform::trim(wr_text(details, "POSNUM")))) continue;
            if (flag_set(heads, "INVOICED")) continue;
            if (static_cast<int>(wr_num(heads, "STORE")) != store) continue;
            sum += wr_num(details, "QTY");
        }
    } catch (const std::exception&) {
        // An error ends the sum.
    }
    return sum;
}

std::string OrderLineGrid::StoreOnOrderGetText(pd::Field& field) {
    // For status kind 1 the figure is computed from the tables at the time of display; otherwise
    // the value stored in the field is shown. The computation reads the working table's current
    // row, so that row must be the one being drawn.
    const double q = wb_.POStatusKind() == 1 ? StoreOnOrderQty(StoreNumberOfField(field.FieldName()))
                                              : field.AsFloat();
    return platform::format_bo("%.0f", {q});
}

std::string OrderLineGrid::StoreSpecialOrderGetText(pd::Field& field) {
    const double q = wb_.POStatusKind() == 1 ? StoreSpecialOrderQty(StoreNumberOfField(field.FieldName()))
                                              : field.AsFloat();
    return platform::format_bo("%.0f", {q});
}

// REORD_QTY is read from the record the items table stands on after the CODE_Exists lookup, so the
// lookup must come first.
bool OrderLineGrid::ItemHasReorderQty(const std::string& code) {
    pd::Table* items = wb_.Table(WorkbenchTable::Items);
    if (!items || !wb_.Items().CODE_Exists(platform::trim(code))) return false;
    return wr_num(*items, "REORD_QTY") > 0;
}

bool OrderLineGrid::ForceReorderMultiple() {
    return wb_.Options().ReOrdQtyForceMultiple;
}

// ---- multi-store quantities and amounts ----

double OrderLineGrid::SuggestedStoreQty(double on_hand, double level, double reorder_qty) {
    // Written as negated comparisons so that a NaN also ends in 0. The second test also keeps the
    // division below away from zero.
    if (!(on_hand < level) || !(reorder_qty > 0)) return 0;
    // Rounds the shortage up to whole reorder quantities. With 3 on hand, level 10 and reorder
    // quantity 4, the ratio is 1.75: one whole lot gives 4 and the remainder adds another, so 8.
    // The 1e-9 margin keeps floating-point noise just above a whole ratio from adding an extra
    // lot.
    const double ratio = (level - on_hand) / reorder_qty;
    double q = reorder_qty * std::trunc(ratio);
    if (ratio - std::trunc(ratio) > 1e-9) q += reorder_qty;
    return q;
}

// Writes the suggested quantity for one store slot to the working rows and their saved lines.
// Amounts are not touched here; StoreQuantityPass recalculates them afterwards.
void OrderLineGrid::FillStoreReorderQty(int slot) {
    const int store = StoreNumberOfSlot(slot);
    if (store == 0) return; // a slot without store keeps its quantities at 0
    const std::string field = slot_field("STOREQTY", slot);
    pd::Table& row = working();
    bo::TTablePluStore per_store(setup_, clock_);
    per_store.SetDatabaseName(wb_.Dirs().data_dir);
    per_store.Open();
    struct CloseIt {
        pd::Table& t;
        ~CloseIt() {
            try {
                t.Close();
            } catch (const std::exception&) {
            }
        }
    } close_it{per_store};
    for (row.First(); !row.Eof(); row.Next()) {
        const std::string code = platform::trim(wr_text(row, "CODE"));
        // An item without a record for this store keeps the quantity it has.
        if (!per_store.FindRecordByCodeStore(code, store)) continue;
        const double q =
            SuggestedStoreQty(wr_num(per_store, "OH_QTY"), wr_num(per_store, "REORD_LVL"), wr_num(per_store, "REORD_QTY"));
        // The result of begin_edit must be handed to the matching finish_edit, which pairs the two
        // calls around the write.
        const bool own = begin_edit(row);
        wr_put_num(row, field.c_str(), q);
        finish_edit(row, own);
        if (LocateLineOfGridRow()) {
            pd::Table& line = lines();
            const bool own_line = begin_edit(line);
            wr_put_num(line, field.c_str(), q);
            finish_edit(line, own_line);
        }
    }
}

// The saved lines are cleared in a walk of their own, filtered by order number, so lines without a
// matching grid row are cleared as well.
void OrderLineGrid::ClearStoreQty(int slot) {
    const std::string field = slot_field("STOREQTY", slot);
    pd::Table& row = working();
    for (row.First(); !row.Eof(); row.Next()) {
        const bool own = begin_edit(row);
        wr_put_num(row, field.c_str(), 0);
        finish_edit(row, own);
    }
    pd::Table& line = lines();
    const std::string ponum = platform::trim(wr_text(orders(), "PONUM"));
    for (line.First(); !line.Eof(); line.Next()) {
        if (platform::trim(wr_text(line, "PONUM")) != ponum) continue;
        const bool own = begin_edit(line);
        wr_put_num(line, field.c_str(), 0);
        finish_edit(line, own);
    }
}

// The row must already be in edit state. Both working rows and saved lines are passed in. At a
// cost of 2.50, store quantities 3 and 2 give amounts 7.50 and 5.00 and the result 12.50. ORD_COST
// is left to the caller.
double OrderLineGrid::put_store_amounts(pd::Table& row) {
    const double cost = wb_.Costing().LineCostBasis(row);
    double sum = 0;
    for (int s = 0; s < kStoreSlots; ++s) {
        const double amount = wr_num(row, slot_field("STOREQTY", s).c_str()) * cost;
        wr_put_num(row, slot_field("STOREAMT", s).c_str(), amount);
        sum += amount;
    }
    return sum;
}

// Returns the sum of the current row's store amounts, or 0 for an empty grid or an error. It does
// not write ORD_COST.
double OrderLineGrid::RecalcStoreAmounts() {
    pd::Table& row = working();
    if (row.IsEmpty()) return 0;
    wb_.FieldRules().HoldDataChanges(true);
    struct Release {
        OrderLineGrid& g;
        ~Release() { g.wb_.FieldRules().HoldDataChanges(false); }
    } release{*this};
    try {
        if (!in_edit(row)) row.Edit();
        const double sum = put_store_amounts(row);
        // Post stores the amounts, and Edit puts the row straight back into edit state, which is
        // how the caller finds it after success.
        row.Post();
        row.Edit();
        return sum;
    } catch (const std::exception&) {
        return 0;
    }
}

// Stores the current row's amounts and total, then brings its saved line up to date. The row comes
// first because the line copies its amounts from it. Errors are swallowed in both steps, so a loop
// over the rows carries on.
void OrderLineGrid::SaveStoreAmounts() {
    pd::Table& row = working();
    if (row.IsEmpty()) return;
    wb_.FieldRules().HoldDataChanges(true);
    struct Release {
        OrderLineGrid& g;
        ~Release() { g.wb_.FieldRules().HoldDataChanges(false); }
    } release{*this};
    double sum = 0;
    try {
        if (!in_edit(row)) row.Edit();
        sum = put_store_amounts(row);
        wr_put_num(row, "ORD_COST", sum);
        row.Post();
    } catch (const std::exception&) {
        // The amounts of this step stay as they were.
        if (row.State() != pd::DataSetState::Browse) row.Cancel();
    }
    try {
        // A row without a saved line is finished at this point.
        if (!LocateLineOfGridRow()) return;
        pd::Table& line = lines();
        if (!in_edit(line)) line.Edit();
        for (int s = 0; s < kStoreSlots; ++s) {
            wr_copy(line, row, slot_field("STOREQTY", s).c_str());
            wr_copy(line, row, slot_field("STOREAMT", s).c_str());
        }
        wr_put_num(line, "ORD_COST", sum);
        line.Post();
    } catch (const std::exception&) {
        pd::Table& line = lines();
        // Cancel takes the line out of edit state, so the failed change does not stay pending when
        // the cursor next moves.
        if (line.State() != pd::DataSetState::Browse) line.Cancel();
    }
}

// Adds to the saved line's quantity instead of replacing it: 5 on the line and 3 passed in gives
// 8. The working rows are not changed. False means a slot out of range or no line for the code on
// this order.
bool OrderLineGrid::AddStoreQuantity(const std::string& code, int slot, double quantity) {
    if (slot < 0 || slot >= kStoreSlots) return false;
    pd::Table& line = lines();
    const std::string ponum = platform::trim(wr_text(orders(), "PONUM"));
    const std::string wanted = platform::trim(code);
    for (line.First(); !line.Eof(); line.Next()) {
        if (platform::trim(wr_text(line, "PONUM")) != ponum || platform::trim(wr_text(line, "CODE")) != wanted)
            continue;
        const bool own = begin_edit(line);
        try {
            const std::string field = slot_field("STOREQTY", slot);
            wr_put_num(line, field.c_str(), wr_num(line, field.c_str()) + quantity);
            // Amounts are computed after the new quantity is in the field, since put_store_amounts
            // reads the quantities back from the line.
            wr_put_num(line, "ORD_COST", put_store_amounts(line));
            finish_edit(line, own);
        } catch (...) {
            // The edit is dropped before the exception goes on, so the caller does not inherit a
            // half-changed line.
            if (line.State() != pd::DataSetState::Browse) line.Cancel();
            throw;
        }
        return true;
    }
    return false;
}

double OrderLineGrid::StoreOrderAmount(int slot) {
    pd::Table& row = working();
    if (row.IsEmpty()) return 0;
    const std::string field = slot_field("STOREAMT", slot);
    // The sum has to walk the whole grid, so the position is kept and restored for the user and
    // for callers working on the current row.
    const pd::Bookmark at = row.GetBookmark();
    double sum = 0;
    for (row.First(); !row.Eof(); row.Next())
        sum += wr_num(row, field.c_str());
    if (row.BookmarkValid(at)) row.GotoBookmark(at);
    return sum;
}

// An unknown vendor or a failed read gives 0, which means no minimum: an order amount of 0 or more
// is then not flagged as too low.
double OrderLineGrid::VendorMinimumOrderAmount() {
    try {
        const std::string vendor = platform::trim(wr_text(orders(), "VENDOR"));
        TempTable vendors(setup_, clock_, wb_.Dirs().data_dir, "VENDOR.DBF", "CODE");
        if (!vendors.table.FindKey({pd::FieldValue{vendor}})) return 0;
        return wr_num(vendors.table, "MINORDAMT");
    } catch (const std::exception&) {
        return 0;
    }
}

OrderLineGrid::StoreAmountView OrderLineGrid::ShowStoreOrderAmount(int slot) {
    // The slot is remembered as the one on display. An amount of 249.996 against a minimum of
    // 250.00 rounds to 25000 cents on both sides and is not below the minimum, which agrees with
    // the text shown.
    shown_slot_ = slot;
    const double minimum = VendorMinimumOrderAmount();
    const double amount = StoreOrderAmount(slot);
    // Compared in cents, as shown.
    return {two_places(amount), std::llround(amount * 100) < std::llround(minimum * 100)};
}

bool OrderLineGrid::StoreReorderClick(int slot) {
    return StoreQuantityPass(slot, [&] { FillStoreReorderQty(slot); }, "re order except: ");
}

bool OrderLineGrid::StoreClearClick(int slot) {
    return StoreQuantityPass(slot, [&] { ClearStoreQty(slot); }, "clear except: ");
}

// Shared frame of the reorder and clear buttons: it applies the change, reprices the rows,
// restores the position, shows the slot's amount and recalculates the totals. An exception that
// reaches it is reported with the given prefix and gives false.
bool OrderLineGrid::StoreQuantityPass(int slot, const std::function<void()>& change, const char* error_prefix) {
    if (Hourglass) Hourglass(true);
    try {
        pd::Table& row = working();
        const pd::Bookmark at = row.IsEmpty() ? pd::Bookmark{} : row.GetBookmark();
        {
            // The block ends the hold before the position is restored and the totals are
            // recalculated. The repricing loop belongs inside, since it edits and posts row after
            // row.
            HeldEvents held(*this);
            change();
            for (row.First(); !row.Eof(); row.Next())
                SaveStoreAmounts();
        }
        if (!row.IsEmpty() && row.BookmarkValid(at)) row.GotoBookmark(at);
        ShowStoreOrderAmount(slot);
        wb_.Costing().RecalcOrderTotalsFromLines();
    } catch (const std::exception& error) {
        // The hourglass goes off before the message appears, so it does not stay on while the user
        // reads.
        if (Hourglass) Hourglass(false);
        if (Message) Message(error_prefix + std::string(error.what()));
        return false;
    }
    if (Hourglass) Hourglass(false);
    return true;
}

void OrderLineGrid::StoreQuantityChanged(pd::DataSet& row, int shown_slot) {
    (void)row;
    // Works on the working table's current row, not on the parameter. Saving first updates the
    // saved line, on which the order totals at the end depend; the recalculation then returns the
    // sum for ORD_COST.
    SaveStoreAmounts();
    const double sum = RecalcStoreAmounts();
    pd::Table& r = working();
    if (!r.IsEmpty()) {
        // Events are held so that writing ORD_COST does not count as another change of the row.
        wb_.FieldRules().HoldDataChanges(true);
        try {
            const bool own = begin_edit(r);
            wr_put_num(r, "ORD_COST", sum);
            finish_edit(r, own);
        } catch (const std::exception&) {
        }
        wb_.FieldRules().HoldDataChanges(false);
    }
    ShowStoreOrderAmount(shown_slot);
    wb_.Costing().RecalcOrderTotalsFromLines();
}

bool OrderLineGrid::IsLineEmpty(pd::DataSet& line) {
    // The multi-store layout judges a line by its store quantities and does not look at ORDERED,
    // RECEIVED and UNP_RCPT, which decide in the ordinary layout.
    if (MultiStoreLayout()) {
        double sum = 0;
        for (int s = 0; s < kStoreSlots; ++s)
            sum += wr_num(line, slot_field("STOREQTY", s).c_str());
        return sum == 0;
    }
    return wr_num(line, "RECEIVED") == 0 && wr_num(line, "UNP_RCPT") == 0 && wr_num(line, "ORDERED") == 0;
}

// Leaves the cursor at the end of the data, unlike StoreOrderAmount, so callers that need their
// position must save it. A missing field gives 0 without moving the cursor.
double OrderLineGrid::FieldTotal(pd::DataSet& data, const std::string& field) {
    double sum = 0;
    if (!data.FindField(field)) return 0;
    for (data.First(); !data.Eof(); data.Next())
        sum += data.FieldByName(field).AsFloat();
    return sum;
}

bool OrderLineGrid::FieldTotalNotZero(pd::DataSet& data, const std::string& field) {
    return FieldTotal(data, field) != 0;
}

// The text stays blank unless the row is flagged as ordered by cases.
std::string OrderLineGrid::CaseUnitsGetText(pd::DataSet& row) {
    if (!flag_set(row, "O_CASES")) return {};
    return platform::format_bo("%.0f", {wr_num(row, "O_UNITS")});
}

// ---- vendor fill ----

bool OrderLineGrid::IsItemOrderable(pd::DataSet& item) {
    // One set flag is enough to rule the item out. A flag field missing from the layout counts as
    // not set.
    return !flag_set(item, "STATUS") && !flag_set(item, "NPC") && !flag_set(item, "DISCONT");
}

// Adds the order vendor's orderable items that are not on the order yet, with quantities of 0, and
// returns how many were added.
int OrderLineGrid::VendorFillMultiStore() {
    const std::string vendor = platform::trim(wr_text(orders(), "VENDOR"));
    const std::string ponum = platform::trim(wr_text(orders(), "PONUM"));
    bo::TQryPlu query(setup_, clock_);
    const auto count = query.SelectByVendor(vendor);
    if (ProgressStart) ProgressStart(static_cast<int>(count));
    int added = 0;
    {
        HeldEvents held(*this);
        // Declared after the hold, so it is destroyed first: the progress display ends before
        // events and grid are released, also on an exception.
        struct EndProgress {
            OrderLineGrid& g;
            ~EndProgress() {
                if (g.ProgressEnd) g.ProgressEnd();
            }
        } end_progress{*this};
        // The codes already on the order.
        std::set<std::string> on_order;
        pd::Table& l = lines();
        for (l.First(); !l.Eof(); l.Next())
            if (platform::trim(wr_text(l, "PONUM")) == ponum) on_order.insert(platform::trim(wr_text(l, "CODE")));
        for (query.First(); !query.Eof(); query.Next()) {
            if (ProgressStep) ProgressStep();
            const std::string code = platform::trim(wr_text(query, "CODE"));
            if (!code.empty() && IsItemOrderable(query) && !on_order.contains(code)) {
                wb_.Entry().AppendItemLine({code, 0, 0});
                // The new code joins the set at once, so an item the query returns twice is added
                // once.
                on_order.insert(code);
                ++added;
            }
            if (ProcessMessages) ProcessMessages();
        }
    }
    query.Close();
    return added;
}

// Missing entries give by date on and all off. A value other than 1 counts as off, and an error
// leaves the options not yet read at their defaults.
VendorFillOptions OrderLineGrid::LoadVendorFillOptions() {
    VendorFillOptions options;
    try {
        platform::IniFile ini(platform::fs::join(wb_.Dirs().data_dir, kPordersIniName));
        options.by_date = ini.ReadInteger(kVendorFillSection, "VendorFillByDate", 1) == 1;
        options.all = ini.ReadInteger(kVendorFillSection, "VendorFillAll", 0) == 1;
    } catch (const std::exception&) {
    }
    return options;
}

// Both options are written in one call as "1" or "0", the form the loader reads back. False
// reports a failed write.
bool OrderLineGrid::SaveVendorFillOptions(const VendorFillOptions& options) {
    try {
        platform::IniFile(platform::fs::join(wb_.Dirs().data_dir, kPordersIniName))
            .WriteStrings({{kVendorFillSection, "VendorFillByDate", options.by_date ? "1" : "0"},
                           {kVendorFillSection, "VendorFillAll", options.all ? "1" : "0"}});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- the vendor export's item line ----

std::optional<std::string> OrderLineGrid::ItemOrderLineText(const std::string& code, char marker, double qty,
                                                            int kind) {
    const std::string trimmed = platform::trim(code);
    // The length test must come first: 6 - size is unsigned and would wrap to a huge padding
    // length for a longer code.
    if (trimmed.size() > 6) return std::nullopt;
    const std::string code6 = std::string(6 - trimmed.size(), '0') + trimmed;
    // Ties go to the even number, so 12.5 becomes 12 and 13.5 becomes 14. With code "1234", marker
    // 'X' and kind 0, a quantity of 12.5 gives "D001234X0012". Four digits is a minimum width, so
    // 12345 is written with five.
    const double rounded = std::nearbyint(qty); // half to even under the default rounding mode
    char quantity[32];
    std::snprintf(quantity, sizeof quantity, "%04lld", static_cast<long long>(rounded));
    return (kind == 0 ? "D" : "") + code6 + std::string(1, marker) + quantity;
}

// Compares with filter_code_, which WriteSelectedItemOrderLine sets before switching the filter
// on.
bool OrderLineGrid::TablePLU2FilterRecord(pd::DataSet& import) const {
    // The vendor's item status table keys its items by CSPC.
    return platform::trim(wr_text(import, import.FindField("CSPC") ? "CSPC" : "CODE")) == filter_code_;
}

// Returns Written once the line has gone to the callback. Zero quantities, blank or unknown codes,
// refused items and codes that do not fit give Skipped.
ExportLineResult OrderLineGrid::WriteSelectedItemOrderLine(pd::DataSet& list, int kind, char marker,
                                                          pd::Table* import,
                                                          const std::function<void(const std::string&)>& write) {
    const std::string code = platform::trim(wr_text(list, "CODE"));
    const double qty = wr_num(list, "QTY");
    if (qty == 0 || code.empty() || !wb_.Items().CODE_Exists(code)) return ExportLineResult::Skipped;
    if (import && import->Active()) {
        // The code must be in place before the filter is switched on, because the handler reads it
        // for each record tested. Switching off and on applies the new code. The handler captures
        // this object, which must outlive the filter on the import table.
        filter_code_ = code;
        import->OnFilterRecord = [this](pd::DataSet& ds, bool& accept) { accept = TablePLU2FilterRecord(ds); };
        import->SetFiltered(false);
        import->SetFiltered(true);
        import->First();
        // End of data right after First means the vendor's table has no record for the item, and
        // that is treated like status N.
        const std::string status = import->Eof() ? std::string() : platform::trim(wr_text(*import, "STATUS"));
        if (import->Eof() || status == "N" || status == "n") {
            // A true answer skips the item and so does a missing callback; false writes the line
            // in spite of the warning.
            const std::string text = "code invalid : " + code + " Inactive\nPress OK to Skip";
            if (!WarnOkIgnore || WarnOkIgnore(text)) return ExportLineResult::Skipped;
        } else if (status == "S" || status == "s") {
            const std::string text = "code invalid: " + code + " Substituted\nPress OK to Skip";
            if (!WarnOkIgnore || WarnOkIgnore(text)) return ExportLineResult::Skipped;
        }
    }
    const auto line = ItemOrderLineText(code, marker, qty, kind);
    if (!line) {
        // The vendor's item code has six characters: a longer code would name another item.
        const std::string text = "Item code " + code + " does not fit the vendor's 6-character item code";
        // The answer is ignored here, because there is no line that could be written.
        if (WarnOkIgnore) WarnOkIgnore(text);
        return ExportLineResult::Skipped;
    }
    write(*line);
    return ExportLineResult::Written;
}

} // namespace orderdesk
