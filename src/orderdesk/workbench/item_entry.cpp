/*
 * Turns typed, scanned or imported codes into item codes and writes the resulting order lines and
 * style rows through the workbench's shared tables. The lookups work by moving table cursors: a
 * successful one leaves its item, style or line current, and the following steps read fields from
 * that row. A lookup of another code between a check and a read therefore changes what is read.
 * New rows take their number from one counter kept per order, and each write is posted whole or
 * cancelled with the error passed on.
 */
#include "orderdesk/workbench/item_entry.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/working_rows.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pd = platform::data;
using namespace working_fields;

namespace {
// "00120" gives "120". A code of zeros only gives an empty text, which found() and alternate()
// refuse without searching.
std::string without_leading_zeros(const std::string& code) {
    const std::size_t at = code.find_first_not_of('0');
    return at == std::string::npos ? std::string() : code.substr(at);
}
// Throws instead of returning null, so callers can use the reference at once. A table that exists
// may still be closed, which is why some callers also test Active().
pd::Table& table_of(OrderWorkbench& wb, WorkbenchTable which) {
    pd::Table* table = wb.Table(which);
    if (!table) throw std::logic_error("The order tables are not open.");
    return *table;
}
// Empty when the orders table is closed or has no record; callers take that as "no order" and skip
// their line searches.
std::string order_number(OrderWorkbench& wb) {
    pd::Table& orders = table_of(wb, WorkbenchTable::Orders);
    return orders.Active() && !orders.IsEmpty() ? orders.FieldByName("PONUM").AsString() : std::string();
}
// The vendor comes back trimmed, so the other side of a comparison must be trimmed too.
std::string order_vendor(OrderWorkbench& wb) {
    return platform::trim(wr_text(table_of(wb, WorkbenchTable::Orders), "VENDOR"));
}
} // namespace

// More than a test: on success the item becomes the item table's current record, and callers read
// its fields right after. On an unknown code they must not read that table as if it held the item.
bool ItemEntry::found(const std::string& code) {
    return !code.empty() && wb_.Items().CODE_Exists(code);
}

bool ItemEntry::alternate(const std::string& code) {
    return !code.empty() && wb_.Items().PLU_NUM_Exists(code);
}

// Only meaningful straight after a successful lookup. It gives the CODE stored with the item,
// which can differ from what was entered, for example after a match on an alternate number.
std::string ItemEntry::current_code() {
    return wr_text(table_of(wb_, WorkbenchTable::Items), "CODE");
}

// A hit leaves the styles table on that style; IsVendorItem reads the style's VENDOR from there.
// Trimming serves only the blank test, the search uses the code as passed.
bool ItemEntry::IsStyleCode(const std::string& code) {
    if (platform::trim(code).empty()) return false;
    pd::Table& styles = table_of(wb_, WorkbenchTable::Styles);
    try {
        return styles.Active() && styles.FindKey({pd::FieldValue{code}});
    } catch (const std::exception&) {
        return false; // a styles table that cannot be searched holds no style
    }
}

// Tries the exact code first and looser readings after it, and the first hit wins, so changing the
// order can change which item a code names. With leading zeros not allowed, "00123" is tried as
// code "00123", code "123", alternate "00123", alternate "123" and alternate "0012", then against
// the vendors' codes and the second item table.
std::string ItemEntry::ResolveItemCode(const std::string& code) {
    const bool zeros_allowed = wb_.Options().allow_leading_zeroes;
    if (wb_.Options().LOOKUPFORMAT > 0 && IsStyleCode(code)) return {};
    if (code.empty() || found(code)) return code;
    const bool strip = !zeros_allowed && code.front() == '0';
    const std::string stripped = without_leading_zeros(code);
    if (strip && found(stripped)) return current_code();
    if (alternate(code)) return current_code();
    if (strip && alternate(stripped)) return current_code();
    // One last character is dropped and the leading zeros stay. The size test keeps a
    // one-character code from becoming empty.
    if (code.size() > 1 && alternate(code.substr(0, code.size() - 1))) return current_code();
    // The order's own lines by the vendor's item code.
    const std::string ponum = order_number(wb_);
    pd::Table& lines = table_of(wb_, WorkbenchTable::SavedLines);
    if (!ponum.empty() && lines.Active()) {
        // The index in use is remembered because the walk needs PONUM, and other users of this
        // shared table expect their own order of rows back.
        const std::string index = lines.IndexName();
        std::string hit;
        try {
            if (!platform::same_text(index, "PONUM")) lines.SetIndexName("PONUM");
            // The same number as lower and upper bound limits the walk to this order. The range
            // belongs to the active index, so PONUM must be selected first.
            lines.SetRange({pd::FieldValue{ponum}}, {pd::FieldValue{ponum}});
            for (lines.First(); !lines.Eof(); lines.Next()) {
                if (pump) pump();
                if (wr_text(lines, "PONUM") == ponum && wr_text(lines, "VEND_CODE") == code) {
                    hit = wr_text(lines, "CODE");
                    break;
                }
            }
        } catch (const std::exception&) {
            // A walk that fails counts as no hit, and the later attempts still run.
            hit.clear();
        }
        // Another index is put back without the range (the range over PONUM limits the
        // walk to this order's lines only on that index).
        if (!platform::same_text(index, "PONUM")) {
            try {
                lines.CancelRange();
                lines.SetIndexName(index);
            } catch (const std::exception&) {
            }
        }
        // The line supplies only a code. It must still name an existing item, and this lookup also
        // makes that item current for the caller.
        if (!hit.empty() && found(hit)) return current_code();
    }
    // The further alternate numbers of the second item table.
    pd::Table& second = table_of(wb_, WorkbenchTable::SecondItems);
    if (second.Active()) {
        std::string key = code;
        std::string hit;
        const std::vector<std::string> names = second.IndexNames();
        // The order of the list is the order of preference. An index the table does not have is
        // skipped, and a match counts only if its CODE also exists in the item table; otherwise
        // the next index is tried.
        for (const char* index : {"PLU_NUM5", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4"}) {
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return platform::same_text(n, index); }))
                continue;
            try {
                second.SetIndexName(index);
                if (second.FindKey({pd::FieldValue{key}}) && found(wr_text(second, "CODE"))) {
                    hit = current_code();
                    break;
                }
            } catch (const std::exception&) {
                // This index is skipped.
            }
        }
        // Put back to PLU_NUM whether or not a match was found, since the loop may have left any
        // of the four indexes active.
        try {
            second.SetIndexName("PLU_NUM");
        } catch (const std::exception&) {
        }
        if (!hit.empty()) return hit;
    }
    // Last, the vendors' item codes of every item.
    pd::Table& items = table_of(wb_, WorkbenchTable::Items);
    // Reads the item table row by row, so it comes after the indexed searches. A match returns at
    // once with the cursor on the item; without one the table is left at its end, not on its
    // earlier row.
    try {
        for (items.First(); !items.Eof(); items.Next()) {
            if (pump) pump();
            if (wr_text(items, "VENDCODE1") == code || wr_text(items, "VENDCODE2") == code ||
                wr_text(items, "VENDCODE3") == code)
                return current_code();
        }
    } catch (const std::exception&) {
        // An error ends the walk.
    }
    return {};
}

// An empty vendor counts as the item's main vendor and gives VENDCODE1. A vendor that is none of
// the item's three gives an empty text.
std::string ItemEntry::VendorCodeOfItem(const std::string& vendor, const pd::DataSet& item) {
    const std::string v = platform::trim(vendor);
    if (v.empty() || v == platform::trim(wr_text(item, "VENDOR"))) return wr_text(item, "VENDCODE1");
    if (v == platform::trim(wr_text(item, "VENDOR_2"))) return wr_text(item, "VENDCODE2");
    if (v == platform::trim(wr_text(item, "VENDOR_3"))) return wr_text(item, "VENDCODE3");
    return {};
}

// An unknown code gives 0, which MustOrderReorderMultiple takes as no multiple to keep.
double ItemEntry::ItemReorderQty(const std::string& code) {
    if (!found(code)) return 0;
    return wr_num(table_of(wb_, WorkbenchTable::Items), "REORD_QTY");
}

// The setting is tested first, so with the rule off no lookup runs and the current item stays
// where it is.
bool ItemEntry::MustOrderReorderMultiple(const std::string& code) {
    return wb_.Options().ReOrdQtyForceMultiple && ItemReorderQty(code) > 0;
}

// The ratio must be whole: 24 by 12 gives 2 and passes, 30 by 12 gives 2.5 and fails. A reorder
// quantity of 0 means no rule and also avoids the division.
bool ItemEntry::IsReorderMultiple(double quantity, double reorder_quantity) {
    if (reorder_quantity == 0) return true;
    const double ratio = quantity / reorder_quantity;
    return ratio == std::trunc(ratio);
}

bool ItemEntry::UseReserveQty() const {
    return wb_.Options().UseReserveQty;
}

bool ItemEntry::ItemHasReserveQty(const std::string& code) {
    return found(code) && wr_num(table_of(wb_, WorkbenchTable::Items), "RESERVEQTY") > 0;
}

// An unknown code changes nothing and raises no error.
void ItemEntry::TakeFromReserveQty(const std::string& code, double quantity) {
    if (!found(code)) return;
    auto& items = static_cast<bo::TOrvantaTable&>(table_of(wb_, WorkbenchTable::Items));
    // The edit locks the record and reads it again, so the reserve is taken from its
    // latest value.
    items.Edit();
    try {
        wr_put_num(items, "RESERVEQTY", wr_num(items, "RESERVEQTY") - quantity);
        items.Post();
    } catch (...) {
        // Ends the edit, so the record is not left open half changed, and lets the caller see the
        // error.
        items.Cancel();
        throw;
    }
}

// Answers false only when a mismatch is certain. Order TYPE 0, an order without vendor, and an
// unknown item or style all give true, so such codes are not held back by this check.
bool ItemEntry::IsVendorItem(int kind, const std::string& code) {
    pd::Table& orders = table_of(wb_, WorkbenchTable::Orders);
    const std::string vendor = order_vendor(wb_);
    if (wr_num(orders, "TYPE") == 0 || vendor.empty()) return true;
    if (kind == 1) {
        if (!IsStyleCode(code)) return true;
        return platform::trim(wr_text(table_of(wb_, WorkbenchTable::Styles), "VENDOR")) == vendor;
    }
    if (!found(code)) return true;
    pd::Table& items = table_of(wb_, WorkbenchTable::Items);
    for (const char* field : {"VENDOR", "VENDOR_2", "VENDOR_3"})
        if (platform::trim(wr_text(items, field)) == vendor) return true;
    return false;
}

// Styles and unknown codes count as active. For items, STATUS is text read as a whole number, and
// an empty one counts as 0, which is active.
bool ItemEntry::IsItemActive(int kind, const std::string& code) {
    if (kind == 1) return true;
    pd::Table& items = table_of(wb_, WorkbenchTable::Items);
    // Saves a search when the item table already stands on this code.
    const bool current = !items.IsEmpty() && wr_text(items, "CODE") == code;
    if (!current && !found(code)) return true;
    return platform::whole_number_or_zero(platform::trim(wr_text(items, "STATUS"))) == 0;
}

bool ItemEntry::IsOrderFinished(const pd::DataSet& orders) {
    return wr_num(orders, "STATUS") == 2 || wr_flag(orders, "POSTED_");
}

bool ItemEntry::OrderHasLine(const std::string& code) {
    const std::string ponum = order_number(wb_);
    if (ponum.empty()) return false;
    return wb_.SavedLines().Line_Exists(ponum, code);
}

bool ItemEntry::FindStyleRow(const std::string& style) {
    const std::string ponum = order_number(wb_);
    pd::Table& grid = table_of(wb_, WorkbenchTable::Working);
    if (ponum.empty() || !grid.Active()) return false;
    return wb_.WorkingLines().Line_Exists(ponum, style);
}

// The counter covers numbers given out but not yet seen among the working rows. If the highest row
// is 10, the first call gives 12 and a second call before that row appears gives 14. Another order
// number starts the counter afresh. Each call uses up a number, so call it once per new row.
double ItemEntry::NextLineNumber() {
    const std::string ponum = order_number(wb_);
    if (ponum != highest_ponum_) {
        highest_ = 0;
        highest_ponum_ = ponum;
    }
    highest_ = std::max(highest_, wb_.Rows().HighestLine()) + 2;
    return highest_;
}

// The item is looked up before the append, because the line is filled from the item table's
// current record. An unknown code still gets a line, only without the item's values.
double ItemEntry::AppendItemLine(const NewItemLine& line) {
    const std::string ponum = order_number(wb_);
    auto& lines = static_cast<bo::TOrvantaTable&>(table_of(wb_, WorkbenchTable::SavedLines));
    pd::Table& items = table_of(wb_, WorkbenchTable::Items);
    const bool item_current = found(line.code);
    const double number = NextLineNumber();
    lines.Append();
    try {
        wr_put_num(lines, "QTY_SOLD", line.qty_sold);
        if (item_current) {
            // Has its own handler so that a missing or unreadable date costs only the date and not
            // the whole line.
            try {
                if (pd::Field* sold = lines.FindField("LS_DATE"))
                    sold->SetValue(items.FieldByName("LS_DATE").Value());
            } catch (const std::exception&) {
                // The last sold date is left empty.
            }
        }
        wr_put_text(lines, "PONUM", ponum);
        // The code's change fills the line from its item.
        lines.FieldByName("CODE").SetAsString(line.code);
        wr_put_num(lines, "NEXT_REC_", number);
        if (item_current) wr_put_text(lines, "STYLE_", wr_text(items, "STYLE_"));
        wr_put_num(lines, "UNP_RCPT", 0);
        wr_put_num(lines, "ORDERED", line.ordered);
        wr_put_text(lines, "VENDOR", order_vendor(wb_));
        // The costing calls work from the line itself, so code, quantity and vendor must be stored
        // before them, and the discount percent before the amounts.
        OrderCosting& costing = wb_.Costing();
        wr_put_num(lines, "DISC_PERC", costing.ItemDiscountPercent(lines));
        // The discount is stored with its sign turned: an amount of 1.50 from the costing becomes
        // -1.50 in the field.
        wr_put_num(lines, "DISCOUNT", -costing.LineDiscount(lines));
        wr_put_num(lines, "ACTUALCOST", costing.LineActualUnitCost(lines));
        wr_put_num(lines, "NET_COST", costing.LineActualCost(lines));
        if (item_current) {
            // Uses the vendor the order was opened with, whereas the item-list action uses the
            // vendor shown in the window.
            wr_put_text(lines, "VEND_CODE", VendorCodeOfItem(wb_.OpenedVendor(), items));
            if (items.FindField("KEEP_PACK")) wr_copy(lines, items, "KEEP_PACK");
            if (items.FindField("REORD_QTY")) wr_copy(lines, items, "REORD_QTY");
        }
        lines.Post();
    } catch (...) {
        lines.Cancel();
        throw;
    }
    return number;
}

double ItemEntry::AppendStyleRow(const std::string& style) {
    auto& grid = static_cast<bo::TOrvantaTable&>(table_of(wb_, WorkbenchTable::Working));
    // Saves a row still being edited, so that its entries are kept before the cursor moves away
    // from it.
    if (in_edit(grid)) grid.Post();
    grid.Last();
    const double number = NextLineNumber();
    grid.Append();
    try {
        wr_put_text(grid, "PONUM", order_number(wb_));
        wr_put_num(grid, "LINETYPE_", static_cast<double>(WorkingRowKind::Style));
        wr_put_text(grid, "STYLE_", style);
        wr_put_text(grid, "CODE", style);
        wr_put_num(grid, "ORDERED", 0);
        wr_put_num(grid, "NEXT_REC_", number);
        grid.Post();
    } catch (...) {
        grid.Cancel();
        throw;
    }
    grid.Last();
    return number;
}

// An unresolved code ends the action without a line, but the vendor step has run by then and may
// already have started another order.
void ItemEntry::SelItemListDataSetFilterRecord(pd::DataSet& list, ItemListCommand command,
                                               pd::DataSet* import_table) {
    // Gives null for a column the list lacks, which is how each step below decides whether it
    // applies.
    const auto column = [&](const char* name) -> pd::Field* { return list.FindField(name); };
    pd::Table& orders = table_of(wb_, WorkbenchTable::Orders);
    // 1. Lines of another vendor start another order.
    if (pd::Field* vendor = column("VENDOR"); vendor && !vendor->IsNull()) {
        const std::string v = platform::trim(vendor->AsString());
        if (v != order_vendor(wb_) && start_vendor_order) start_vendor_order(v);
    }
    // 2. The code.
    const std::string typed = column("CODE") ? platform::trim(column("CODE")->AsString()) : std::string();
    std::string code = ResolveItemCode(typed);
    // With leading zeros allowed, ResolveItemCode does not strip them, so here they come off one
    // at a time until an item matches: "0045", then "045", then "45". The longest matching form
    // wins.
    if (code.empty() && wb_.Options().allow_leading_zeroes) {
        std::string rest = typed;
        while (!rest.empty() && rest.front() == '0' && !found(rest))
            rest.erase(0, 1);
        if (!rest.empty() && found(rest)) code = current_code();
    }
    // Without a callback, or when the answer is no, the unknown code is dropped. When accepted, it
    // goes on the line as typed, with no item behind it.
    if (code.empty() && !typed.empty()) {
        if (confirm_invalid_code && confirm_invalid_code("Process Invalid Code: " + typed)) code = typed;
    }
    if (code.empty()) return;
    // 3. The line of this code, edited or appended.
    const std::string ponum = order_number(wb_);
    auto& lines = static_cast<bo::TOrvantaTable&>(table_of(wb_, WorkbenchTable::SavedLines));
    // A hit also makes that line current, so the Edit below changes this line and no second one is
    // added for the code.
    const bool existing = wb_.SavedLines().Line_Exists(ponum, code);
    pd::Table& items = table_of(wb_, WorkbenchTable::Items);
    const bool is_item = found(code);
    if (existing) {
        lines.Edit();
    } else {
        lines.Append();
        wr_put_text(lines, "PONUM", ponum);
        lines.FieldByName("CODE").SetText(code);
        if (is_item || found(code))
            wr_put_text(lines, "VEND_CODE",
                        VendorCodeOfItem(shown_vendor ? shown_vendor() : std::string(), items));
        if (command == ItemListCommand::ImportText) lines.FieldByName("UNP_RCPT").Clear();
    }
    try {
        // 4. Units.
        pd::Field* units = column("O_UNITS");
        if (!units) units = column("UNITS");
        if (units) {
            // 12 units make the line a case line of 12. A value of 1 or less is stored as 1, and
            // O_CASES then keeps what it had.
            const double value = units->AsFloat();
            if (value > 1) {
                wr_put_flag(lines, "O_CASES", true);
                wr_put_num(lines, "O_UNITS", value);
            } else {
                wr_put_num(lines, "O_UNITS", 1);
            }
        } else if (!existing && found(code)) {
            // Only a new line takes the item's own units; an existing line keeps those it was
            // given.
            wr_put_flag(lines, "O_CASES", wr_flag(items, "O_CASES"));
            wr_copy(lines, items, "O_UNITS");
        }
        // 5. Quantity.
        OrderCosting& costing = wb_.Costing();
        // Without a QTY column the quantities, costs and discount of the line stay as they are.
        if (pd::Field* qty = column("QTY")) {
            const double q = qty->AsFloat();
            const bool generating = command == ItemListCommand::Generate || command == ItemListCommand::BackOrder;
            // Clearing first makes the addition below a replacement. For a line with 5 ordered and
            // a list quantity of 3, generating gives 3, a text import that adds to ORDERED gives
            // 8, and a clone gives 3.
            if (generating) {
                wr_put_num(lines, "UNP_RCPT", 0);
                wr_put_num(lines, "ORDERED", 0);
            }
            // In states 2 and 4 a text import counts into UNP_RCPT and leaves ORDERED alone; in
            // other states it adds to ORDERED.
            const int state = costing.POStatusKind();
            if (command == ItemListCommand::ImportText && (state == 2 || state == 4)) {
                wr_put_num(lines, "UNP_RCPT", (existing ? wr_num(lines, "UNP_RCPT") : 0) + q);
                wr_put_num(lines, "ACTUALCOST", costing.LineActualUnitCost(lines));
            } else if (command == ItemListCommand::ImportText || generating) {
                wr_put_num(lines, "ORDERED", (existing ? wr_num(lines, "ORDERED") : 0) + q);
                wr_put_num(lines, "ACTUALCOST", costing.LineActualUnitCost(lines));
            } else if (command == ItemListCommand::Clone) {
                wr_put_num(lines, "ORDERED", q);
                try {
                    if (found(code)) {
                        if (pd::Field* sold = lines.FindField("LS_DATE"))
                            sold->SetValue(items.FieldByName("LS_DATE").Value());
                        if (items.FindField("KEEP_PACK")) wr_copy(lines, items, "KEEP_PACK");
                        if (items.FindField("REORD_QTY")) wr_copy(lines, items, "REORD_QTY");
                    }
                    wr_put_num(lines, "ACTUALCOST", costing.LineActualUnitCost(lines));
                } catch (const std::exception&) {
                    // The clone keeps the line without these values.
                }
            }
            // Runs for every command, including None, and replaces the line's percent with the
            // item's before the discount and net cost are worked out from the line.
            if (found(code)) wr_put_num(lines, "DISC_PERC", wr_num(items, "DISC_PERC"));
            wr_put_num(lines, "DISCOUNT", -costing.LineDiscount(lines));
            wr_put_num(lines, "NET_COST", costing.LineActualCost(lines));
        }
        // 6. Saved.
        if (pump) pump();
        lines.Post();
        if (pump) pump();
    } catch (...) {
        // Drops the edit or the new line as a whole. The imported row below is then not reached
        // and stays in its table.
        lines.Cancel();
        throw;
    }
    (void)orders;
    // 7. The hand-held row of the code.
    if (pd::Field* imported = column("IMPORTPO"); imported && import_table && import_table->Active() &&
                                                  !platform::trim(imported->AsString()).empty()) {
        // Runs only after the line is saved. It compares with the resolved code, not the typed
        // one, and removes just the first matching row, so a further row of the same code remains
        // for its own list line.
        for (import_table->First(); !import_table->Eof(); import_table->Next())
            if (platform::trim(wr_text(*import_table, "CODE")) == code) {
                import_table->Delete();
                break;
            }
    }
}

} // namespace orderdesk
