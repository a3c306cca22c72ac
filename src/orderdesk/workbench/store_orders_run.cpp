/*
 * Turns open special orders into one purchase order per vendor, in two passes. The first reads the
 * joined header and detail rows, nets each line against the store's on hand and adds the need to a
 * temporary table with one row per item code. The second walks that table once per vendor, lets
 * the caller create the order header and appends the matching lines to the caller's table. Failing
 * to open the temporary table for gathering refuses the run; an exception inside the passes ends
 * it, and its text is returned with the orders made so far.
 */
#include "orderdesk/workbench/store_orders_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/data/po_tables.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/short_date.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace pd = platform::data;

namespace {

// A column the set does not have, a null and a blank all read as an empty string. Trimming matters
// because codes and vendors read here are later compared exactly.
std::string text_of(const pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}
double number_of(const pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}
bool flag_of(const pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() && field->AsBoolean();
}

// A range text as a date, the default when it is none.
platform::TDateTime range_date(const std::string& text, const char* fallback, const shared::SetupContext& setup,
                               const platform::Clock& clock) {
    // The user's text is read in the configured date format, but the fallback has its own fixed
    // format, because the two default constants are written month first whatever the setup says. A
    // blank low text thus gives 01/01/1999.
    platform::TDateTime date = 0;
    if (platform::read_short_date(platform::trim(text), setup.ShortDateFormat, clock, date)) return date;
    platform::read_short_date(fallback, "mm/dd/yyyy", clock, date);
    return date;
}

// What an order line takes from its item.
struct ItemFacts {
    // Held by value, because the item query is closed before the facts are used.
    std::string vendor, desc, vend_code, dept;
    double o_cost = 0, cost = 0, actual_cost = 0;
};

// Keeps two parameterised queries for the whole run, so each lookup only binds new values and
// reopens. One instance serves both passes.
class ItemReader {
public:
    ItemReader(const std::string& data_dir, platform::Clock* clock) : items_(clock), stock_(clock) {
        items_.SetDatabaseName(data_dir);
        items_.SQL().Add(" select * from plu where code = :code ");
        stock_.SetDatabaseName(data_dir);
        stock_.SQL().Add(" select oh_qty from plustore where code = :code and store_ = :store ");
    }
    std::optional<ItemFacts> Item(const std::string& code) {
        // An exception in an earlier call can leave the query open; it is closed first so that the
        // new parameter value takes part in the next Open. The result is nullopt when no item has
        // the code.
        if (items_.Active()) items_.Close();
        items_.ParamByName("code").SetAsString(code);
        items_.Open();
        std::optional<ItemFacts> facts;
        if (!items_.Eof()) {
            facts = ItemFacts{text_of(items_, "VENDOR"),     text_of(items_, "DESC"),      text_of(items_, "VENDCODE1"),
                              text_of(items_, "DEPT"),       number_of(items_, "O_COST"),  number_of(items_, "COST"),
                              number_of(items_, "ACTUALCOST")};
        }
        items_.Close();
        return facts;
    }
    // The item's on hand in the store; 0 without a row.
    double OnHand(const std::string& code, long store) {
        if (stock_.Active()) stock_.Close();
        stock_.ParamByName("code").SetAsString(code);
        stock_.ParamByName("store").SetAsInteger(store);
        stock_.Open();
        const double on_hand = stock_.Eof() ? 0.0 : number_of(stock_, "OH_QTY");
        stock_.Close();
        return on_hand;
    }

private:
    pd::Query items_, stock_;
};

// A field the table does not have is skipped silently, so the order lines table may lack some of
// the columns written below.
void put_text(pd::DataSet& set, const char* name, const std::string& value) {
    if (pd::Field* field = set.FindField(name)) field->SetAsString(value);
}
void put_number(pd::DataSet& set, const char* name, double value) {
    if (pd::Field* field = set.FindField(name)) field->SetAsFloat(value);
}

} // namespace

// The two date parameters exist in the text only when date_filter is true, so the caller must bind
// them under the same flag. Each piece carries its own spaces, and a null posted_ counts as not
// posted.
std::vector<std::string> SpecialOrderSql(bool date_filter) {
    std::vector<std::string> lines{" select * from sorders so, sdetails sd ", " where so.sonum = sd.sonum ",
                                   " and (so.posted_ = false or so.posted_ is null) "};
    static const std::string kDateRange = " and (so.\"date\" between :aLoDate and :aHiDate) ";
    if (date_filter) lines.push_back(kDateRange);
    return lines;
}

// With 5 on hand and lines of 3 and 4, the first line uses 3 and needs 0, and the second uses the
// remaining 2 and needs 2. Together that is 7 ordered less 5 on hand.
double SpecialOrderNetting::Need(const std::string& code, double ordered, const std::function<double()>& on_hand) {
    auto at = left_.find(code);
    // On hand is fetched when a code is first seen and then only counted down. Negative stock
    // starts as 0, so it does not add to the need.
    if (at == left_.end()) at = left_.emplace(code, std::max(0.0, on_hand ? on_hand() : 0.0)).first;
    // A negative ordered quantity uses no stock, and its need comes out as 0.
    const double used = std::min(at->second, std::max(0.0, ordered));
    at->second -= used;
    return std::max(0.0, ordered - used);
}

// The setup, clock, lines and create_order inputs are used without a null test, so the caller must
// fill them all, and lines must be ready for Append.
StoreOrdersResult RunStoreOrdersByVendor(const StoreOrdersInputs& in) {
    StoreOrdersResult result;
    const shared::SetupContext& setup = *in.setup;
    platform::Clock& clock = *in.clock;
    TTableTempStoreOrders gathered(setup, clock);
    TQryTempStoreOrders temp(setup, clock);
    const std::string table_path = platform::fs::to_native(temp.FullPathToTable());
    const std::string index_path = platform::fs::to_native(FullPathToIndexFile(temp));
    // Another run from this directory holds the file: refused (the box names it).
    if (platform::fs::file_exists(table_path)) {
        if (!gathered.OpenForGathering()) {
            result.refused = true;
            return result;
        }
        // This first open is only a probe. It is closed again because the file is deleted and
        // rebuilt below.
        gathered.Close();
    }
    pd::Query special(&clock);
    try {
        // 1. The open special-order lines.
        special.SetDatabaseName(setup.DataDir);
        for (const std::string& line : SpecialOrderSql(in.date_filter))
            special.SQL().Add(line);
        if (in.date_filter) {
            special.ParamByName("aLoDate").SetAsDate(range_date(in.lo_date, kStoreOrdersLoDate, setup, clock));
            special.ParamByName("aHiDate").SetAsDate(range_date(in.hi_date, kStoreOrdersHiDate, setup, clock));
        }
        special.Open();
        // 2. The temporary table made anew, held for the run.
        for (const std::string& path : {index_path, table_path})
            if (platform::fs::file_exists(path)) platform::fs::remove_file(path, platform::fs::OnFailure::Throw);
        temp.CreateTable();
        temp.CreateIndex();
        // The file was not held between the probe and this point, so another run could have taken
        // it; the open is therefore tested a second time.
        if (!gathered.OpenForGathering()) {
            result.refused = true;
            return result;
        }
        // 3. One row per item with its need.
        ItemReader items(setup.DataDir, &clock);
        SpecialOrderNetting netting;
        std::vector<std::string> vendors;
        for (special.First(); !special.Eof(); special.Next()) {
            const std::string code = text_of(special, "CODE");
            const std::optional<ItemFacts> item = items.Item(code);
            // The lambda runs only for the first line of a code, so plustore is queried once per
            // item however many special orders name it.
            const double need = netting.Need(code, number_of(special, "ORDER_QTY"),
                                             [&] { return items.OnHand(code, in.store); });
            // A code without an item gets an empty vendor, and its row ends up in the order made
            // for the empty vendor.
            const std::string vendor = item ? item->vendor : std::string();
            // A repeated code adds to its row: needs of 0 and 2 leave a QTY of 2. The case flag
            // and units stay those of the first line.
            if (gathered.FindItem(code)) {
                gathered.Edit();
                gathered.FieldByName("QTY").SetAsFloat(gathered.FieldByName("QTY").AsFloat() + need);
                gathered.Post();
            } else {
                gathered.Append();
                gathered.FieldByName("PCODE").SetAsString(code);
                gathered.FieldByName("QTY").SetAsFloat(need);
                // An empty vendor is left unset. The second pass reads that null back through
                // text_of as an empty string, so it still matches the empty entry in vendors.
                if (!vendor.empty()) gathered.FieldByName("VENDOR").SetAsString(vendor);
                gathered.FieldByName("O_CASES").SetAsBoolean(flag_of(special, "O_CASES"));
                gathered.FieldByName("O_UNITS").SetAsFloat(number_of(special, "O_UNITS"));
                gathered.Post();
            }
            // Vendors are kept in the order first met, which is also the order in which their
            // purchase orders are made.
            if (std::find(vendors.begin(), vendors.end(), vendor) == vendors.end()) vendors.push_back(vendor);
        }
        special.Close();
        // 4. One order per vendor, its lines from the rows of that vendor.
        for (const std::string& vendor : vendors) {
            // The header comes first because each line needs its number. It is recorded at once,
            // so that an error in the lines still leaves this order named in the result.
            const std::string ponum = in.create_order(vendor);
            result.orders.emplace_back(vendor, ponum);
            // The whole table is scanned for each vendor, so 4 vendors and 100 items mean 400 row
            // reads.
            for (gathered.First(); !gathered.Eof(); gathered.Next()) {
                if (text_of(gathered, "VENDOR") != vendor) continue;
                const std::string code = text_of(gathered, "PCODE");
                // The item is read again because the temporary row carries only its code, need,
                // vendor and the two case fields, not the costs and description.
                const std::optional<ItemFacts> item = items.Item(code);
                pd::Table& lines = *in.lines;
                lines.Append();
                try {
                    put_text(lines, "PONUM", ponum);
                    put_text(lines, "CODE", code);
                    put_number(lines, "ORDERED", number_of(gathered, "QTY"));
                    if (pd::Field* cases = lines.FindField("O_CASES")) cases->SetAsBoolean(flag_of(gathered, "O_CASES"));
                    put_number(lines, "O_UNITS", number_of(gathered, "O_UNITS"));
                    // A code without an item still gets a line, with just its number, code,
                    // quantity and case fields.
                    if (item) {
                        put_number(lines, "O_COST", item->o_cost);
                        put_text(lines, "DESC", item->desc);
                        put_number(lines, "UNIT_COST", item->cost);
                        put_number(lines, "ACTUALCOST", item->actual_cost);
                        put_text(lines, "VEND_CODE", item->vend_code);
                        put_text(lines, "DEPT", item->dept);
                    }
                    lines.Post();
                } catch (...) {
                    // The half-filled line is dropped so that the caller's table is not left in
                    // the middle of an insert. The rethrow then ends the run through the outer
                    // handler.
                    if (lines.State() != pd::DataSetState::Browse) lines.Cancel();
                    throw;
                }
            }
        }
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    // 5.
    if (special.Active()) special.Close();
    if (gathered.Active()) gathered.Close();
    return result;
}

// Each order becomes one line of number and vendor: vendor "V1" with number "1001" gives "1001
// (V1)", and an empty vendor shows as "no vendor".
std::string StoreOrdersErrorText(const StoreOrdersResult& result) {
    std::string text = result.error;
    if (result.orders.empty()) return text + "\n\nNo order was made.";
    text += "\n\nOrders already made:";
    for (const auto& [vendor, ponum] : result.orders)
        text += "\n" + ponum + " (" + (vendor.empty() ? std::string("no vendor") : vendor) + ")";
    return text;
}

} // namespace orderdesk
