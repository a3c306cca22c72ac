/*
 * Keeps the data behind the order screen: it opens the tables and pick lists, copies an order's
 * saved lines into a temporary working table and works out their totals. Load comes first, because
 * it sets the settings and client flags that OpenTables and the costing use. CreateWorkingTable
 * then supplies the file that OpenOrder fills through RebuildLinesAndTotals. Costing, Rows, Entry
 * and FieldRules build their objects on first use and join them through callbacks that capture the
 * workbench. CloseTables ends the run and deletes the working file.
 */
#include "orderdesk/workbench/order_workbench.h"

#include <cstdio>
#include <span>
#include <stdexcept>
#include <utility>

#include "backoffice/language/porder_lang.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/data/po_tables.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/working_table.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/table_classes.h"

namespace orderdesk {

// Refuses an empty path, a folder that does not exist and a path with two dots in a row. The last
// test is a plain text search, so a folder named "a..b" is refused along with "data/../other".
bool UsableAlternateDir(const std::string& dir) {
    return !dir.empty() && dir.find("..") == std::string::npos && platform::fs::directory_exists(dir);
}

std::string WorkbenchTitle(const std::string& product_title) {
    // The product title is padded to 45 characters, so a title of 10 is followed by 35 blanks and
    // one more before the order title. A longer title is not shortened to 45, but the whole
    // caption ends at 255 characters.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%-45s %s", product_title.c_str(), kOrderTitle);
    return buffer;
}

// The array is static, so the span stays valid after the return. A third value is a display width,
// which ApplyFieldTitles sets only when it is above 0.
std::span<const FieldTitle> OrderFieldTitles() {
    static constexpr FieldTitle titles[] = {{"PONUM", "P/O #"},           {"DATE", "P/O Date"},
                                            {"DDATE", "Delivery Date"},   {"STATUS", "Status"},
                                            {"VENDOR", "Vendor"},         {"INVOICE_", "Invoice#"},
                                            {"STORENAME", "Description"}, {"SOURCE", "Source"},
                                            {"STORE_", "Store", 5},       {"EMPLOYEE_", "Employee", 20},
                                            {"ORDER_TTL", "P/O Total"}};
    return titles;
}

// The English title is also the text that ApplyFieldTitles passes to LanguageText, so rewording it
// can cost the column its translation. KEEP_PACK has a single blank as its title, which leaves the
// heading empty.
std::span<const FieldTitle> LineFieldTitles() {
    static constexpr FieldTitle titles[] = {{"CODE", "Product Code"},
                                            {"VEND_CODE", "Vendor 1 Item#"},
                                            {"VENDCODE2", "Vendor 2 Item#"},
                                            {"VENDCODE3", "Vendor 3 Item#"},
                                            {"OH_QTY", "On Hand Qty"},
                                            {"QTY_SOLD", "Qty Sold"},
                                            {"LS_DATE", "Last Sold Date"},
                                            {"KEEP_PACK", " "},
                                            {"DESC", "Description", 20},
                                            {"ORDERED", "P/O Qty"},
                                            {"UNIT_COST", "Cost"},
                                            {"BOTTLE_DEP", "Bottle Deposit", 6},
                                            {"CASE_DESC", "UOM"},
                                            {"RECEIVED", "Posted Qty"},
                                            {"UNP_RCPT", "Received"},
                                            {"DISPCOST", "TTL Cost"},
                                            {"ORD_BDEP", "Total Deposit"},
                                            {"ORD_COST", "Total Cost"},
                                            {"NET_COST", "Net Cost"},
                                            {"COMMENTS", "Comments"},
                                            {"PRICE", "Price"},
                                            {"O_COST", "Case Cost"},
                                            {"O_UNITS", "Case Size"},
                                            {"O_CASES", "Order in Cases"},
                                            {"STYLE_", "Style Code"},
                                            {"FREIGHT", "Freight"},
                                            {"TAX_CODE", "Tax Code"},
                                            {"PLU_NUM", "UPC/PLU#"},
                                            {"DISC_PERC", "% Disc"},
                                            {"DISCOUNT", "Discount"},
                                            {"ACTUALCOST", "Actual Cost"}};
    return titles;
}

// The caller supplies the test for a field, so this works for any source of field names and opens
// no table itself.
OptionalOrderFields DetectOptionalFields(const std::function<bool(std::string_view)>& has_field) {
    OptionalOrderFields fields;
    fields.VendAddr03 = has_field("VendAddr03");
    fields.VendTerms2 = has_field("VendTerms2");
    fields.memo00 = has_field("memo00");
    fields.memo02 = has_field("memo02");
    fields.NoPrntCost = has_field("NoPrntCost");
    return fields;
}

// The table objects and the named-field objects over them.
struct OrderWorkbench::Tables {
    // The named-field objects receive pointers to the tables, so the tables are declared, and
    // thereby built, before them. A pair such as orders and order_search gives two positions in
    // the same file: a search on the second does not move the record shown through the first.
    Tables(const shared::SetupContext& setup, platform::Clock& clock)
        : orders(setup, clock), order_search(setup, clock), details(setup, clock), working(setup, clock),
          working_search(setup, clock), sysvars(setup, clock), vendors(setup, clock), plu(setup, clock),
          styles(setup, clock), departments(setup, clock), invoices(setup, clock), second_plu(setup, clock),
          serials(setup, clock), header(&orders, &order_search), saved(&details, &details),
          lines(&working, &working_search), counters(&sysvars, &sysvars), items(&plu, &plu),
          cost_items(&plu, &plu), style_fields(&styles, &styles), vendor_fields(&vendors, &vendors) {
        // These links hold addresses inside this struct, so it must not be copied or moved. The
        // workbench keeps it behind a unique_ptr, which leaves the addresses alone when the
        // workbench itself is moved.
        header.DetailFields = &saved;
        lines.Partner = &saved;
    }
    bo::TOrvantaTable orders, order_search, details, working, working_search, sysvars, vendors, plu, styles,
        departments, invoices;
    // Opened over the same file as plu but with the index PLU_NUM, so that a search by that number
    // does not disturb the position of plu.
    bo::TTablePlu second_plu;
    TQryPOrderSerialNumbers serials;
    TPOrdersTablefields header;
    TPDetailsTablefields saved;
    TPWDet_Tablefields lines;
    bo::TSysVars_Tablefields counters;
    bo::TPLU_Tablefields items;
    // The costing's item accessor: a found item is the item table's own record.
    bo::TPLU_Tablefields cost_items;
    bo::TStyle_Tablefields style_fields;
    bo::TVendor_Tablefields vendor_fields;
    // Remembers that the calculated field CASES was added, as PrepareWorkingTable runs for each
    // new working table but may add the field just once.
    bool cases_added = false;
};

namespace {
// The count of special-order lines of an item over the special-order header and lines.
class TQryCustomerOrderCount : public bo::TOrvantaQuery {
public:
    TQryCustomerOrderCount(const shared::SetupContext& setup, platform::Clock& clock)
        : TOrvantaQuery(setup, clock), header_(setup, clock), lines_(setup, clock) {}
    // Closes an earlier result, sets the statement again and passes the trimmed code as a
    // parameter, so quotes in a code cannot break the statement. A count of 0 or an empty result
    // answers false. The query is closed before the return, ready for the next item.
    bool ItemOnOrder(const std::string& code) {
        close_if_open();
        const auto sql =
            CustomerOrderCountSql(header_.QuotedFullPathToTable(), lines_.QuotedFullPathToTable());
        set_lines({sql[0], sql[1], sql[2], sql[3]});
        ParamByName("pcode").SetAsString(platform::trim(code));
        Open();
        const bool above = !Eof() && FieldByName("CountCode").AsInteger() > 0;
        Close();
        return above;
    }

private:
    // Both objects serve here to supply the table paths for the statement.
    TQrySpecial header_;
    TQrySpecDets lines_;
};
} // namespace

struct OrderWorkbench::OrderQueries {
    OrderQueries(const shared::SetupContext& setup, platform::Clock& clock, bool brantel)
        : sales(setup, clock), count(setup, clock) {
        // Created for one client only. Elsewhere the pointer stays null, and ItemOnCustomerOrder
        // tests it before use.
        if (brantel) brantel_orders = std::make_unique<TTableBrantelOrder>(setup, clock);
    }
    bo::TQrySalesLite sales;
    TQryCustomerOrderCount count;
    std::unique_ptr<TTableBrantelOrder> brantel_orders;
};

platform::data::DataSet* OrderWorkbench::SalesQuery() {
    // Null stands for no sales loaded, so a caller can test the pointer instead of asking for the
    // state separately.
    return queries_ && queries_->sales.Active() ? &queries_->sales : nullptr;
}

void OrderWorkbench::LoadSales(const shared::SetupContext& setup, platform::Clock& clock, double since,
                               double until) {
    // The sales can be loaded before OpenTables has run, so the queries are created here when they
    // are missing. OpenTables replaces them, and sales loaded earlier are then gone.
    if (!queries_) queries_ = std::make_unique<OrderQueries>(setup, clock, brantel_);
    queries_->sales.SumQtyByItem(since, until);
}

// Offers two ways to find out, the client's own order table and the count query, and leaves the
// choice to the function of the same name. An error answers false, so false can mean either not on
// order or not readable.
bool OrderWorkbench::ItemOnCustomerOrder(const std::string& code) {
    if (!queries_) return false;
    CustomerOrderSources sources;
    sources.brantel = brantel_;
    sources.brantel_order = [this](const std::string& c) {
        // Without the client's table the answer is false and nothing is looked up.
        return queries_->brantel_orders && queries_->brantel_orders->ItemOnOrder(c, false);
    };
    sources.count_query = [this](const std::string& c) { return queries_->count.ItemOnOrder(c); };
    try {
        return orderdesk::ItemOnCustomerOrder(sources, code);
    } catch (const std::exception&) {
        return false;
    }
}

// The file names are built from the member dirs_, as the parameter is empty once it has been moved
// from. For this dirs_ must be declared before numbers_ in the class.
OrderWorkbench::OrderWorkbench(WorkbenchDirs dirs)
    : dirs_(std::move(dirs)), numbers_(platform::fs::join(dirs_.current_dir, kPoNumberFileName)),
      orders_txt_(std::make_unique<TOrdersTxt>()) {
    orders_txt_->SetFileName(platform::fs::join(dirs_.data_dir, kOrdersFileName));
}
// Defaulted here and not in the header, because the unique_ptr members can delete Tables and
// OrderQueries only where these types are complete.
OrderWorkbench::~OrderWorkbench() = default;
// The hooks set by Costing, Rows and FieldRules capture this. A workbench therefore has to be
// moved before those are first called, or the hooks would still point to the old object.
OrderWorkbench::OrderWorkbench(OrderWorkbench&&) noexcept = default;
OrderWorkbench& OrderWorkbench::operator=(OrderWorkbench&&) noexcept = default;

// Throws instead of returning null, for the methods that make no sense without tables. Code that
// may run earlier asks Table or TableOpen, which answer null or false.
OrderWorkbench::Tables& OrderWorkbench::tables() {
    if (!tables_) throw std::logic_error("The order tables are not open.");
    return *tables_;
}

// Builds new table objects, gives each its folder, file and index, and then opens them. The
// caller's open function does the checked opening and reports success. The orders are the one
// table that must open; a failure of another is passed over and shows later, where that table is
// needed.
void OrderWorkbench::OpenTables(const shared::SetupContext& setup, platform::Clock& clock,
                                const std::function<bool(platform::data::Table&)>& open) {
    tables_ = std::make_unique<Tables>(setup, clock);
    queries_ = std::make_unique<OrderQueries>(setup, clock, brantel_);
    Tables& t = *tables_;
    const auto place = [&](platform::data::Table& table, const char* name, const char* index) {
        table.SetDatabaseName(dirs_.data_dir);
        table.SetTableName(name);
        table.SetIndexName(index);
    };
    // Creates the serial number table when its file is missing. An existing file is left
    // untouched.
    if (!platform::fs::file_exists(platform::fs::join(dirs_.data_dir, "POrderSerialNumbers.dbf"))) {
        try {
            t.serials.CreateTable();
        } catch (const std::exception&) {
            // Receiving serial numbers then reports the missing table itself.
        }
    }
    place(t.orders, "PORDERS.DBF", "PONUM");
    place(t.order_search, "PORDERS.DBF", "PONUM");
    place(t.details, "PDetails.dbf", "CODE");
    place(t.sysvars, "SYSVARS.DBF", "VARCODE");
    place(t.vendors, "VENDOR.DBF", "CODE");
    place(t.plu, "PLU.DBF", "CODE");
    place(t.second_plu, "PLU.DBF", "PLU_NUM");
    place(t.styles, "STYLE.DBF", "CODE");
    // Without the orders the remaining tables stay closed, so TableOpen answers false for them and
    // the methods that ask it return their empty results.
    if (!open(t.orders)) return;
    // The results are not looked at. A table that was refused stays closed, and its users find
    // that out through TableOpen.
    for (WorkbenchTable which : {WorkbenchTable::OrderSearch, WorkbenchTable::SavedLines,
                                 WorkbenchTable::Counters, WorkbenchTable::Vendors, WorkbenchTable::Items})
        open(*Table(which));
    try {
        t.second_plu.Open();
    } catch (const std::exception&) {
        // Opened without the check; the look-ups that need it fail on their own terms.
    }
    open(t.styles);
    try {
        place(t.departments, "DEPT.DBF", "CODE");
        t.departments.Open();
    } catch (const std::exception&) {
        // Items without a tax code of their own then count as tax code 0.
    }
    try {
        place(t.invoices, "invoice.dbf", "INVOICE#");
        t.invoices.Open();
    } catch (const std::exception&) {
        // Without the register the invoice numbers are kept on the orders only.
    }
    try {
        shared::TStoreTag store(dirs_.data_dir, "STORETAG.DAT");
        // Both item accessors get the same tax data: cost_items serves the costing, items is the
        // one handed out by Items.
        t.cost_items.LoadTaxInfo(&store);
        t.items.LoadTaxInfo(&store);
    } catch (const std::exception&) {
        // No store record: every tax rate reads as 0.
    }
}

// Closes what is open and deletes the working file. The table objects themselves remain, so
// pointers obtained from Table stay valid, though their tables are closed.
void OrderWorkbench::CloseTables() {
    if (!tables_) return;
    Tables& t = *tables_;
    platform::data::Table* const open_tables[] = {&t.orders,      &t.order_search, &t.details,    &t.sysvars,
                                                  &t.vendors,     &t.plu,          &t.second_plu, &t.styles,
                                                  &t.departments, &t.invoices};
    for (platform::data::Table* table : open_tables) {
        // The try stands inside the loop, so a table that fails to close does not keep the others
        // open.
        try {
            table->Close();
        } catch (const std::exception&) {
            // Closing goes on with the next table.
        }
    }
    // Both positions in the working file have to be closed before the file is deleted, since an
    // open file may refuse deletion.
    for (platform::data::Table* table : {&t.working_search, &t.working}) {
        try {
            if (table->Active()) table->Close();
        } catch (const std::exception&) {
        }
    }
    // The recorded path goes first. Without one, the path is put together from the folder and name
    // that the table object still holds.
    if (!working_path_.empty())
        DeleteWorkingTable(working_path_);
    else if (!t.working.TableName().empty())
        DeleteWorkingTable(platform::fs::join(t.working.DatabaseName(), t.working.TableName()));
    working_path_.clear();
}

// Gives the table whether or not it is open, and null before OpenTables. The pointer belongs to
// the workbench and ends with the next OpenTables.
platform::data::Table* OrderWorkbench::Table(WorkbenchTable which) {
    if (!tables_) return nullptr;
    Tables& t = *tables_;
    switch (which) {
    case WorkbenchTable::Orders:
        return &t.orders;
    case WorkbenchTable::OrderSearch:
        return &t.order_search;
    case WorkbenchTable::SavedLines:
        return &t.details;
    case WorkbenchTable::Counters:
        return &t.sysvars;
    case WorkbenchTable::Vendors:
        return &t.vendors;
    case WorkbenchTable::Items:
        return &t.plu;
    case WorkbenchTable::SecondItems:
        return &t.second_plu;
    case WorkbenchTable::Styles:
        return &t.styles;
    case WorkbenchTable::Working:
        return &t.working;
    }
    // Reached for a value outside the enumeration.
    return nullptr;
}

// A true answer also proves that tables_ is set, and many methods here rely on this when they use
// tables_ without a further test.
bool OrderWorkbench::TableOpen(WorkbenchTable which) {
    platform::data::Table* table = Table(which);
    return table && table->Active();
}

void OrderWorkbench::PrepareWorkingTable() {
    bo::TOrvantaTable& working = tables().working;
    // A field can be added only while the table is closed, so CreateWorkingTable calls this before
    // it opens the table.
    if (!tables_->cases_added && !working.Active()) {
        working.AddCalculatedField({"CASES", platform::data::FieldType::String, 5});
        tables_->cases_added = true;
    }
    // The handler uses nothing of the workbench, so it captures nothing and can simply be set
    // again for each working table.
    working.OnCalcFields = [](platform::data::DataSet& lines) { TablePWdetCalcFields(lines); };
}

// Needs the open table, because the fields are looked up in it. A field that is missing is passed
// over.
void OrderWorkbench::BindWorkingFields() {
    bo::TOrvantaTable& working = tables().working;
    if (!working.Active()) return;
    for (const char* name : {"VEND_CODE", "VENDCODE2", "VENDCODE3"})
        if (platform::data::Field* f = working.FindField(name)) f->SetDisplayWidth(12);
    if (platform::data::Field* f = working.FindField("COMMENTS")) f->SetDisplayWidth(16);
    if (platform::data::Field* f = working.FindField("COSTCHANGE")) {
        f->SetDisplayLabel(" ");
        f->SetDisplayWidth(1);
    }
    ApplyFieldTitles(working, LineFieldTitles());
    if (platform::data::Field* f = working.FindField("CONFIRMED")) f->SetVisible(false);
    if (platform::data::Field* f = working.FindField("ALT_COST"))
        f->SetDisplayLabel(platform::trim(settings_.purch_exchange_desc + " Cost"));
    // The setting is asked through a function, so a change to the visible columns counts from the
    // next display on.
    BindLineDisplayTexts([this] { return settings_.Visible("O_COST"); });
    FieldRules().BindWorkingLines();
}

void OrderWorkbench::ApplyFieldTitles(platform::data::Table& table, std::span<const FieldTitle> titles) {
    for (const FieldTitle& title : titles) {
        platform::data::Field* f = table.FindField(title.field);
        // The title lists name more fields than a given table needs to have, so a missing field is
        // skipped.
        if (!f) continue;
        const std::string translated = texts_.LanguageText(title.title);
        // Without a translation the English title is used, so a column does not lose its heading.
        f->SetDisplayLabel(translated.empty() ? title.title : translated);
        if (title.width > 0) f->SetDisplayWidth(title.width);
    }
}

// Runs for the row being calculated and fills CASES with "C" when O_CASES is true. A false or
// missing O_CASES gives an empty text. The value is derived from the row and is not typed by the
// user.
void OrderWorkbench::TablePWdetCalcFields(platform::data::DataSet& lines) {
    platform::data::Field* cases = lines.FindField("CASES");
    if (!cases) return;
    platform::data::Field* in_cases = lines.FindField("O_CASES");
    cases->SetAsString(in_cases && in_cases->AsBoolean() ? "C" : "");
}

std::string OrderWorkbench::CounterNumber() {
    if (!TableOpen(WorkbenchTable::Counters)) return {};
    // The order number field goes along when the orders are open, otherwise null. The counter
    // table alone is enough to get a number.
    platform::data::Field* ponum =
        TableOpen(WorkbenchTable::Orders) ? tables_->orders.FindField("PONUM") : nullptr;
    try {
        return tables_->counters.GetNextCode("PORDERS", ponum);
    } catch (const std::exception&) {
        // An empty text covers the closed table and the failed read alike. PositionOrderList takes
        // it as a reason to leave the list alone.
        return {};
    }
}

// False means that nothing was stored, either because the counter table is closed or because the
// write failed.
bool OrderWorkbench::StoreCounter(const std::string& entered) {
    if (!TableOpen(WorkbenchTable::Counters)) return false;
    try {
        return tables_->counters.SetVar("PORDERS", entered);
    } catch (const std::exception&) {
        return false;
    }
}

std::string OrderWorkbench::LastPoNumber() {
    // The number file takes precedence over the counter. The counter is asked only when the file
    // gives no number.
    if (const auto stored = numbers_.Read()) return stored->number;
    return CounterNumber();
}

// Puts the list on the last order made, which is the one before the next number. It starts from
// the first order, so that is where the list stays if no number leads further.
void OrderWorkbench::PositionOrderList() {
    if (!TableOpen(WorkbenchTable::Orders)) return;
    platform::data::Table& orders = tables_->orders;
    try {
        orders.First();
        if (const auto stored = numbers_.Read()) {
            // The file holds the next number: with a numeric part of 1205 the order of 1204 is
            // looked up. A number without a numeric part, or with 0, moves nothing.
            if (const auto n = PoNumericSuffix(stored->number); n && *n > 0)
                orders.FindKey({platform::data::FieldValue{PoNumberOf(*n - 1)}});
            return;
        }
        const std::string next = CounterNumber();
        if (next.empty() || !PoNumericSuffix(next)) return;
        // Finds the place where the next number would stand and steps back one order. Past the end
        // there is nothing to step back from, so the last order is taken.
        orders.FindNearest({platform::data::FieldValue{next}});
        if (orders.Eof())
            orders.Last();
        else
            orders.Prior();
    } catch (const std::exception&) {
        // The list stays where it is.
    }
}

namespace {
constexpr const char* kColumnWidthSection = "DetailGridColumnWidth";
}

// Reads the stored widths by field name. A width of 0 or less is left out, and so is a key without
// a value, which reads as the default 0. The column then keeps its own width. If reading stops
// with an error, the widths read so far are returned.
std::map<std::string, int> OrderWorkbench::DetailGridColumnWidths() const {
    std::map<std::string, int> widths;
    try {
        platform::IniFile ini(platform::fs::join(dirs_.data_dir, kPordersIniName));
        for (const std::string& key : ini.ReadSection(kColumnWidthSection)) {
            const auto width = ini.ReadInteger(kColumnWidthSection, key, 0);
            if (width > 0) widths[key] = static_cast<int>(width);
        }
    } catch (const std::exception&) {
        // No widths: every column keeps its own.
    }
    return widths;
}

bool OrderWorkbench::SaveDetailGridColumnWidths(
    const std::vector<std::pair<std::string, int>>& widths) const {
    // The entries are gathered first and handed over in a single call, not written to the file one
    // by one.
    std::vector<platform::IniWrite> writes;
    for (const auto& [field, width] : widths)
        writes.push_back({kColumnWidthSection, field, std::to_string(width)});
    try {
        platform::IniFile(platform::fs::join(dirs_.data_dir, kPordersIniName)).WriteStrings(writes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- the order screen ----

std::string OrderWorkbench::WorkingDirectory() const {
    // An alternate folder that is empty, missing or refused by UsableAlternateDir gives way to the
    // current folder.
    return UsableAlternateDir(dirs_.alternate_data_dir) ? dirs_.alternate_data_dir : dirs_.current_dir;
}

// Makes the temporary file and opens it twice. The order of the steps matters: the file must
// exist, the calculated field and the index are set while the tables are closed, and the fields
// can be bound only after the opening.
void OrderWorkbench::CreateWorkingTable() {
    Tables& t = tables();
    const std::string path = NextFreeTableFileName(WorkingDirectory(), kWorkingTablePrefix);
    orderdesk::CreateWorkingTable(path);
    // Recorded as soon as the file exists, so CloseTables can delete it even if one of the next
    // steps fails.
    working_path_ = path;
    const std::string name = platform::fs::ExtractFileName(path);
    for (bo::TOrvantaTable* table : {&t.working, &t.working_search}) {
        table->SetDatabaseName(WorkingDirectory());
        table->SetTableName(name);
    }
    PrepareWorkingTable();
    // The first position runs in the order of POREC, the second finds rows by CODE without moving
    // the first.
    t.working.SetIndexName("POREC");
    t.working.Open();
    t.working_search.SetIndexName("CODE");
    t.working_search.Open();
    BindWorkingFields();
}

// Builds the row handling once and connects it to the costing through hooks. The hooks hold a
// reference to the costing object, so that object has to live as long as the rows. Later calls
// return the same object with the values that OpenOrder has set on it.
WorkingRows& OrderWorkbench::Rows() {
    Tables& t = tables();
    if (!rows_) {
        rows_ = std::make_unique<WorkingRows>(
            WorkingRowTables{t.working, t.working_search, t.items, t.style_fields});
        OrderCosting& c = Costing();
        WorkingRowHooks& h = rows_->hooks;
        namespace pd = platform::data;
        h.AddLineToTotalsForLine = [&c](pd::DataSet& line) { c.AddLineToTotalsForLine(line); };
        h.LoadLineFromItem = [&c](pd::DataSet& row) { c.LoadLineFromItem(row); };
        h.LoadLineFromStyle = [&c](pd::DataSet& row) { c.LoadLineFromStyle(row); };
        h.LineDiscount = [&c](pd::DataSet& line) { return c.LineDiscount(line); };
        h.LineActualUnitCost = [&c](pd::DataSet& line) { return c.LineActualUnitCost(line); };
        h.LineActualCost = [&c](pd::DataSet& line) { return c.LineActualCost(line); };
        h.AddLineCostBases = [&c](pd::DataSet& line, double q) { c.AddLineCostBases(line, q); };
        h.AddLineToOrderTotals = [&c](pd::DataSet& line, double q) { c.AddLineToOrderTotals(line, q); };
        h.LabelTTLCOSTChange = [&c] { c.LabelTTLCOSTChange(); };
        h.DepartmentTaxCode = [this](int department) {
            return std::to_string(DepartmentTaxCode(department));
        };
    }
    return *rows_;
}

// Gives the tax code of a department as a number from 0 to 10. A closed table, an unknown
// department, a missing field, a larger number and an error all give 0.
int OrderWorkbench::DepartmentTaxCode(int department) {
    if (!TableOpen(WorkbenchTable::Orders)) return 0;
    platform::data::Table& dept = tables_->departments;
    try {
        if (!dept.Active() || !dept.FindKey({platform::data::FieldValue{static_cast<double>(department)}}))
            return 0;
        const platform::data::Field* tax = dept.FindField("TAXCODE");
        // The added zero makes an empty text readable: "" becomes "0" and gives 0, "3" becomes
        // "03" and gives 3. With "12" the result is 12, which the range test turns into 0.
        const int code = tax ? std::stoi("0" + platform::trim(tax->AsString())) : 0;
        return code >= 0 && code <= 10 ? code : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Creates the costing once but copies the settings into its options on each call, so a changed
// setting counts from the next call on. Code that keeps a reference instead works with the options
// as they were last copied.
OrderCosting& OrderWorkbench::Costing() {
    Tables& t = tables();
    if (!costing_)
        costing_ = std::make_unique<OrderCosting>(CostingTables{
            t.orders, t.details, t.working_search, t.working, t.cost_items, t.style_fields, &t.departments});
    // The fields ponum and alt_currency are not among the values copied here. They belong to the
    // open order, and OpenOrder sets them.
    CostingOptions& o = costing_->options;
    const PordersSettings& p = settings_.porders;
    o.use_actual_cost = p.USE_ACTUAL_COST;
    o.printed_total_by = p.PRINTED_TOTAL_BY;
    o.lcd_enable = p.LCDEnable;
    o.head_office = dirs_.head_office;
    o.casavel = casavel_;
    o.summarize_by_style = settings_.SUMMARIZE_BY_STYLE;
    o.tax_included_pricing = settings_.tax_included_pricing;
    o.actual_cost_definition = settings_.ActualCostDefinition;
    o.global_disc_perc = settings_.ActualCostGlobalDiscPerc;
    o.bottle_deposit_dept = settings_.bottle_deposit_dept;
    o.purch_exchange_rate = settings_.purch_exchange_rate;
    o.tax_codes = settings_.tax_codes;
    t.cost_items.DepositDept = settings_.bottle_deposit_dept;
    // Set once. Entry is called when a code is resolved and not here, so the item entry is not
    // built along with the costing.
    if (!costing_->ResolveItemCode)
        costing_->ResolveItemCode = [this](const std::string& code) { return Entry().ResolveItemCode(code); };
    // One test serves for both department hooks, because they are set together. The first reads
    // departments_ at the time of the call, so it sees a pick list loaded later.
    if (!o.department_listed) {
        o.department_listed = [this](int department) {
            return FindCodeEntry(departments_, std::to_string(department)) >= 0;
        };
        o.department_tax_code = [this](int department) { return DepartmentTaxCode(department); };
    }
    return *costing_;
}

ItemEntry& OrderWorkbench::Entry() {
    if (!entry_) entry_ = std::make_unique<ItemEntry>(*this);
    return *entry_;
}

OrderFieldRules& OrderWorkbench::FieldRules() {
    Tables& t = tables();
    // Called first on each use, because the rules hold a reference to the costing and its options
    // are refreshed by this call.
    OrderCosting& costing = Costing();
    if (!rules_) {
        rules_ = std::make_unique<OrderFieldRules>(FieldRuleTables{t.orders, t.details, t.working}, costing);
        // These functions read the settings, the page and the units when they are asked. The rules
        // therefore follow a change of page without being told.
        rules_->case_cost_shown = [this] { return settings_.Visible("O_COST"); };
        rules_->order_screen_shown = [this] { return page_ == WorkbenchPage::Viewing; };
        rules_->unit_description = [this](const std::string& code) {
            const int at = FindCodeEntry(units_, code);
            // A code that is not in the unit list, or an entry of another kind, gives an empty
            // description.
            if (at < 0) return std::string();
            const auto* unit = std::get_if<UnitEntry>(&units_[static_cast<std::size_t>(at)].object);
            return unit ? unit->description : std::string();
        };
        rules_->ResolveItemCode = [this](const std::string& typed) { return Entry().ResolveItemCode(typed); };
        OrderFieldRules* rules = rules_.get();
        // While the rows are written in bulk, the rules are told to hold their reactions, and told
        // again when it is over. The plain pointer requires the rules to live as long as the rows.
        Rows().OnBulkWrite = [rules](bool suspended) { rules->HoldDataChanges(suspended); };
    }
    rules_->auto_freight_dist = settings_.auto_freight_dist;
    return *rules_;
}

platform::data::Table* OrderWorkbench::InvoiceRegister() {
    // Null means that OpenTables has not run. A table that is returned may still be closed, since
    // the register is optional.
    return tables_ ? &tables_->invoices : nullptr;
}

InvoiceBoxes OrderWorkbench::InvoiceDetails(const std::string& today) {
    return InitialInvoiceBoxes(tables().orders, Costing().View().panel, today);
}

void OrderWorkbench::StoreInvoiceDetails(const InvoiceBoxes& boxes) {
    platform::data::Table& orders = tables().orders;
    ApplyInvoiceBoxes(orders, boxes);
    // The order is stored before the register is written, so the register entry uses the invoice
    // and order numbers as they stand in the stored order.
    orders.Post();
    RecordInvoice(tables_->invoices, platform::trim(orders.FieldByName("INVOICE_").AsString()),
                  platform::trim(orders.FieldByName("PONUM").AsString()));
}

// Loads the working rows again from the saved lines and computes the totals afresh. Afterwards the
// working table stands on its first line, so a caller that wants to keep its place must remember
// it and search for it.
void OrderWorkbench::RebuildLinesAndTotals() {
    Tables& t = tables();
    OrderCosting& costing = Costing();
    // Comes before the loading, because the hooks of the rows add lines to the totals and would
    // otherwise add to the old sums.
    costing.ResetTotals();
    WorkingRows& rows = Rows();
    rows.Load(t.details, t.saved);
    costing.RetotalFromLines();
    costing.LabelTTLCOSTChange();
    try {
        t.working.First();
    } catch (const std::exception&) {
    }
}

void OrderWorkbench::BindSavedLineEvents() {
    Tables& t = tables();
    if (!t.details.Active()) return;
    // The two events work as a pair: BeforePost merges a new line into the working rows and sets
    // line_joined_totals_, AfterPost computes the totals when it finds the mark.
    t.details.BeforePost = [this](platform::data::DataSet&) { TablePDet_orgBeforePost(); };
    // A line added to the order on the screen changes its bases once it is stored: the totals
    // are worked out again over every line.
    t.details.AfterPost = [this](platform::data::DataSet&) {
        // Reads the mark and clears it in one step, so the next stored line does not trigger a
        // recount unless it has joined as well.
        if (!std::exchange(line_joined_totals_, false)) return;
        Costing().RetotalFromLines();
        Costing().LabelTTLCOSTChange();
    };
    if (platform::data::Field* code = t.details.FindField("CODE"))
        code->OnChange = [this](platform::data::Field&) { TablePWDet_orgCODEChange(tables_->details); };
}

void OrderWorkbench::TablePDet_orgBeforePost() {
    Tables& t = tables();
    platform::data::Table& line = t.details;
    // A change to a stored line is left alone here. Only a new line has no working row yet.
    if (line.State() != platform::data::DataSetState::Insert) return;
    // Only a line of the order on the order screen has working rows and totals to join; lines
    // written for other orders (a split, a copy) leave the screen's order as it is.
    if (page_ != WorkbenchPage::Viewing || !t.working.Active()) return;
    const platform::data::Field* ponum = line.FindField("PONUM");
    // Both numbers are trimmed, since a table field may carry trailing blanks that the remembered
    // number does not have.
    if (!ponum || platform::trim(ponum->AsString()) != platform::trim(opened_number_)) return;
    // An edit still open in the working table is stored first, because the merge needs the table
    // for its own rows.
    if (t.working.State() != platform::data::DataSetState::Browse) t.working.Post();
    bool go_on = true;
    Rows().MergeLineIntoWorkingRows(line, go_on);
    Costing().LabelTTLCOSTChange();
    // Set after the merge has succeeded. If the merge throws, the mark stays clear and no recount
    // follows.
    line_joined_totals_ = true;
    t.working.Refresh();
}

// Loads the current working line again from its item. The answer is false, and the row untouched,
// when there is no open row, no code or no such item.
bool OrderWorkbench::SpeedButton4Click() {
    Tables& t = tables();
    platform::data::Table& row = t.working;
    if (!row.Active() || row.IsEmpty()) return false;
    const platform::data::Field* code = row.FindField("CODE");
    if (!code || !t.cost_items.CODE_Exists(platform::trim(code->AsString()))) return false;
    // Remembers who opened the row. An edit started here is posted here; a row that was already
    // being edited stays open, so the user can still post or cancel it.
    const bool own = row.State() == platform::data::DataSetState::Browse;
    if (own) row.Edit();
    Costing().LoadLineFromItem(row);
    if (own) row.Post();
    return true;
}

void OrderWorkbench::TablePWDet_orgCODEChange(platform::data::DataSet& line) {
    // A new line takes its item's values. A stored line whose code is corrected (an alternate
    // number replaced by its item's code) keeps its quantities and costs.
    if (line.State() != platform::data::DataSetState::Insert) return;
    const platform::data::Field* code = line.FindField("CODE");
    if (!code) return;
    const std::string item = platform::trim(code->AsString());
    // A code that is not in the item table leaves the line as it was typed.
    if (item.empty() || !tables().cost_items.CODE_Exists(item)) return;
    Costing().LoadLineFromItem(line);
}

// Covers more than the text_export value in LayOutOrderScreen, which leaves out the last two
// switches.
bool OrderWorkbench::AnyExportEnabled() const {
    const PordersSettings& p = settings_.porders;
    return p.EODEnable || p.LCDEnable || p.BDLEnable || settings_.NBLEnable || settings_.PharmaClickEnable;
}

std::string OrderWorkbench::OrderScreenCaption() const {
    char buffer[512];
    // Shows the number remembered by OpenOrder and not that of the current record, so moving the
    // orders table does not change the caption. A longer text is cut at 511 characters.
    std::snprintf(buffer, sizeof buffer, "%s  [Order#: %s]", title_.c_str(), opened_number_.c_str());
    return buffer;
}

// Turns the current order into the one on the screen. It stores a pending header, returns to the
// order if the table has moved, rebuilds the lines, lays out the screen and sets the page last.
// The answer is false without an open orders table or without an order number.
bool OrderWorkbench::OpenOrder() {
    if (!TableOpen(WorkbenchTable::Orders)) return false;
    Tables& t = *tables_;
    platform::data::Table& orders = t.orders;
    const auto number = [&] {
        const platform::data::Field* f = orders.FindField("PONUM");
        return f && !orders.IsEmpty() ? platform::trim(f->AsString()) : std::string();
    };
    const bool editing = orders.State() == platform::data::DataSetState::Edit ||
                         orders.State() == platform::data::DataSetState::Insert;
    // A header counts as new while it is being inserted, or when new_header_ says that it was
    // posted shortly before. Reading the mark clears it, so it serves one opening.
    const bool inserting =
        orders.State() == platform::data::DataSetState::Insert || std::exchange(new_header_, false);
    opened_vendor_ = CurrentOrder().vendor;
    // Fills an empty mark with false, and only while the record is open for editing, because
    // setting a value needs that state.
    if (platform::data::Field* send = orders.FindField("sendupdate"); send && send->IsNull() && editing) {
        try {
            send->SetAsBoolean(false);
        } catch (const std::exception&) {
            // The mark stays empty.
        }
    }
    const int kind = POStatusKind();
    send_to_store_enabled_ = kind == 1 || kind == 2;
    // Taken before the pending record is stored. It is a copy, so it keeps its values when the
    // table moves.
    const OrderRow before = CurrentOrder();
    order_finished_ = before.posted || before.status == 2;
    const std::string previous = editing ? number() : before.ponum;
    if (previous.empty() && number().empty()) return false;

    // Leaves edit or insert state by storing the record, so the steps below work on a stored
    // order.
    orders.CheckBrowseMode();
    // Imports the waiting item list for a new order only. It comes after the header is stored, so
    // that the lines have an order to belong to.
    if (inserting && screen_hooks_.ItemListHasLines && screen_hooks_.ItemListHasLines() &&
        screen_hooks_.ImportItemList)
        screen_hooks_.ImportItemList();
    if (!previous.empty() && number() != previous) {
        // Posting gave the order another number: back from the last order to the one it had.
        orders.Last();
        while (!orders.Bof() && number() != previous)
            orders.Prior();
    }
    if (screen_hooks_.PageChange) screen_hooks_.PageChange();
    // Read again and not taken from before, because the storing, the import and the page change
    // may have altered the record or moved the table.
    const OrderRow order = CurrentOrder();
    opened_number_ = order.ponum;
    try {
        // An empty store gives 0, and so does a text that does not begin with a number.
        current_store_ = order.store.empty() ? 0 : std::stoi(order.store);
    } catch (const std::exception&) {
        current_store_ = 0;
    }

    WorkingRows& rows = Rows();
    // The order number, the summary setting and the currency have to be in place before
    // RebuildLinesAndTotals, which works with them.
    rows.ponum = order.ponum;
    rows.summarize_by_style = settings_.SUMMARIZE_BY_STYLE;
    rows.multi_store = IsMultiStoreOrder(dirs_.head_office, order.type);
    Costing().options.ponum = order.ponum;
    Costing().options.alt_currency = VendorAltCurrency(order.vendor);
    RebuildLinesAndTotals();
    marks_.Reset();

    LayOutOrderScreen();
    if (AnyExportEnabled() && screen_hooks_.CreateExportWriter) screen_hooks_.CreateExportWriter();
    const auto flag = [&](const char* name) {
        const platform::data::Field* f = orders.FindField(name);
        return f && f->AsBoolean();
    };
    // The order's own flags replace the values in the settings. From here until the next opening
    // these three settings describe this order.
    settings_.COST__RETL = flag("COST__RETL");
    settings_.COST__TAX = flag("COST__TAX");
    settings_.COST__BTTL = flag("COST__BTTL");
    vendor_lookup_shown_ = order.type == 1 || order.type == 2;
    if (rows.multi_store) {
        if (screen_hooks_.RefreshStorePage) screen_hooks_.RefreshStorePage();
        // The window's refresh takes over the totals when it is connected. Otherwise the costing
        // computes them from the lines.
        if (screen_hooks_.RefreshTotals)
            screen_hooks_.RefreshTotals();
        else
            Costing().RecalcOrderTotalsFromLines();
    }
    // Set at the end. When the order is opened from another page, lines stored during the opening
    // therefore do not count as lines added on the screen, and TablePDet_orgBeforePost lets them
    // pass.
    page_ = WorkbenchPage::Viewing;
    return true;
}

// Collects the state of the order and the settings, has the function of the same name work out the
// layout and applies titles and visibility to the working fields. The returned reference points to
// layout_, so the next call changes what it shows. The window has to apply the layout to its own
// controls afterwards.
const OrderScreenLayout& OrderWorkbench::LayOutOrderScreen() {
    Tables& t = tables();
    // A missing or unreadable field counts as false, so the layout can still be worked out.
    const auto flag = [&](const char* name) {
        const platform::data::Field* f = t.orders.FindField(name);
        try {
            return f && f->AsBoolean();
        } catch (const std::exception&) {
            return false;
        }
    };
    const OrderRow order = CurrentOrder();
    const PordersSettings& p = settings_.porders;
    OrderScreenInputs in;
    in.order.status = order.status;
    in.order.exported = flag("EXPORTED_");
    in.order.confirmed = flag("CONFIRMD_");
    in.order.posted = order.posted;
    in.order.text_export = p.EODEnable || p.LCDEnable || p.BDLEnable;
    in.head_office = dirs_.head_office;
    in.type = order.type;
    in.cost_is_retail = flag("COST__RETL");
    in.use_actual_cost = p.USE_ACTUAL_COST;
    in.casavel = casavel_;
    in.any_export = AnyExportEnabled();
    in.nbl_or_pharmaclick = settings_.NBLEnable || settings_.PharmaClickEnable;
    in.visible = [this](const std::string& field) { return settings_.Visible(field); };
    // Without a language that applies, both titles keep their initial values.
    if (LanguageApplies(lang_)) {
        in.store_qty_title = platform::trim(lang_->QtyText());
        in.store_amount_title = platform::trim(lang_->AmountText());
    }
    // The grid is disconnected while titles and visibility change, so it redraws once at the end
    // and not for each field.
    t.working.DisableControls();
    layout_ = orderdesk::LayOutOrderScreen(in, controls_);
    if (layout_.multi_store && screen_hooks_.CreateStorePages) screen_hooks_.CreateStorePages();
    for (const FieldTitleSpec& title : layout_.titles)
        if (platform::data::Field* f = t.working.FindField(title.field)) f->SetDisplayLabel(title.title);
    if (platform::data::Field* f = t.working.FindField("CONFIRMED"); f && layout_.confirmed_field_hidden)
        f->SetVisible(false);
    t.working.EnableControls();
    return layout_;
}

// ---- WorkbenchHost ----

TPOrdersTablefields& OrderWorkbench::OrderHeader() {
    // Like the accessors below that go through tables(), this throws before OpenTables has run.
    return tables().header;
}
bool OrderWorkbench::OrderAltCurrency() {
    // The order's own vendor decides, as it does for the order screen's costs: the vendor table
    // may stand on whichever vendor was read last.
    return costing_ && costing_->options.alt_currency;
}
TPWDet_Tablefields& OrderWorkbench::WorkingLines() {
    return tables().lines;
}
TPDetailsTablefields& OrderWorkbench::SavedLines() {
    return tables().saved;
}
bo::TPLU_Tablefields& OrderWorkbench::Items() {
    return tables().items;
}
bo::TTablePlu& OrderWorkbench::SecondItems() {
    return tables().second_plu;
}
bo::TStyle_Tablefields& OrderWorkbench::Styles() {
    return tables().style_fields;
}
bo::TVendor_Tablefields& OrderWorkbench::Vendors() {
    return tables().vendor_fields;
}
TQryPOrderSerialNumbers& OrderWorkbench::SerialNumbers() {
    return tables().serials;
}

int OrderWorkbench::POStatusKind() {
    // Answers 1 without asking the costing, which cannot be built before the tables exist.
    if (!TableOpen(WorkbenchTable::Orders)) return 1;
    return Costing().POStatusKind();
}

std::string OrderWorkbench::HeaderDisplayText(std::string_view field) {
    if (!TableOpen(WorkbenchTable::Orders)) return {};
    platform::data::Field* stored = tables_->orders.FindField(field);
    try {
        // DisplayText passes through the handlers set by BindOrderDisplayTexts, so a code such as
        // STATUS comes out as its text.
        return stored ? stored->DisplayText() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string OrderWorkbench::TablePOSTORE_GetText() {
    return StoreText(CurrentOrder(), stores_);
}

std::string OrderWorkbench::TablePOSOURCEGetText() {
    return SourceText(CurrentOrder(), !dirs_.head_office, texts_.Order());
}
std::string OrderWorkbench::TablePOTYPEGetText() {
    return TypeText(CurrentOrder(), dirs_.head_office, texts_.Order());
}
std::string OrderWorkbench::TablePOSTATUSGetText() {
    return StatusText(CurrentOrder(), texts_.Order());
}
std::string OrderWorkbench::TablePOVENDORGetText() {
    return VendorText(CurrentOrder(), vendors_, texts_.Order());
}
std::string OrderWorkbench::TablePOEMPLOYEE_GetText() {
    return EmployeeText(CurrentOrder(), users_);
}

// Copies the current order into a plain row that keeps its values when the table moves. A closed
// or empty table gives a row with default values. Each field is read by itself, so a missing one
// does not affect the rest.
OrderRow OrderWorkbench::CurrentOrder() {
    OrderRow row;
    if (!TableOpen(WorkbenchTable::Orders) || tables_->orders.IsEmpty()) return row;
    const platform::data::Table& orders = tables_->orders;
    const auto text = [&](const char* name) {
        const platform::data::Field* f = orders.FindField(name);
        return f ? platform::trim(f->AsString()) : std::string();
    };
    const auto number = [&](const char* name) -> long {
        const platform::data::Field* f = orders.FindField(name);
        try {
            // An empty, missing or unreadable number gives 0. An empty STATUS thus reads like that
            // of an order not yet printed.
            return f && !f->IsNull() ? static_cast<long>(f->AsInteger()) : 0;
        } catch (const std::exception&) {
            return 0;
        }
    };
    row.ponum = text("PONUM");
    row.source = number("SOURCE");
    row.type = number("TYPE");
    row.status = number("STATUS");
    if (const platform::data::Field* posted = orders.FindField("POSTED_")) {
        try {
            row.posted = posted->AsBoolean();
        } catch (const std::exception&) {
        }
    }
    row.vendor = text("VENDOR");
    row.employee = text("EMPLOYEE_");
    row.store = text("STORE_");
    return row;
}

// Looks in the loaded pick list and not in the vendor table, so the position of that table is not
// disturbed. An unknown vendor answers false, and so does a flag other than "1".
bool OrderWorkbench::VendorAltCurrency(std::string_view code) const {
    const int at = FindCodeEntry(vendors_, code);
    if (at < 0) return false;
    const auto* vendor = std::get_if<VendorEntry>(&vendors_[static_cast<std::size_t>(at)].object);
    return vendor && vendor->alt_flag == "1";
}

void OrderWorkbench::BindOrderDisplayTexts() {
    if (!TableOpen(WorkbenchTable::Orders)) return;
    const std::pair<const char*, std::string (OrderWorkbench::*)()> handlers[] = {
        {"SOURCE", &OrderWorkbench::TablePOSOURCEGetText},
        {"TYPE", &OrderWorkbench::TablePOTYPEGetText},
        {"STATUS", &OrderWorkbench::TablePOSTATUSGetText},
        {"VENDOR", &OrderWorkbench::TablePOVENDORGetText},
        {"EMPLOYEE_", &OrderWorkbench::TablePOEMPLOYEE_GetText},
        {"STORE_", &OrderWorkbench::TablePOSTORE_GetText}};
    // The handlers read the current order when a text is needed, so in a grid the text belongs to
    // the row being drawn.
    for (const auto& [name, handler] : handlers)
        if (platform::data::Field* f = tables_->orders.FindField(name))
            f->OnGetText = [this, handler = handler](platform::data::Field& field, std::string& text,
                                                     bool display) {
                // For display the stored code is replaced by its text. Without the display flag
                // the stored value itself is given, so that editing does not start from the
                // translated text.
                text = display ? (this->*handler)() : field.AsString();
            };
    if (tables_->vendors.Active()) BindVendorNameText(tables_->vendors);
    // The rules and line events are bound here as well, so this belongs after the tables have been
    // opened.
    FieldRules().BindHeader();
    FieldRules().BindSavedLines();
    BindSavedLineEvents();
}

void OrderWorkbench::BindLineDisplayTexts(std::function<bool()> o_cost_shown) {
    bo::TOrvantaTable& working = tables().working;
    if (!working.Active()) return;
    orderdesk::BindLineDisplayTexts(
        working, [this] { return VendorAltCurrency(CurrentOrder().vendor); }, std::move(o_cost_shown));
}

// Has to follow Load, which sets the product title used here and puts the English window title
// back.
void OrderWorkbench::SetLanguage(const bo::TI_L_PORDERlangtype* lang) {
    lang_ = lang;
    texts_.ApplyLanguage(lang);
    // The English title is set first and stays if the language does not apply or brings no usable
    // title.
    title_ = WorkbenchTitle(product_title_);
    if (!LanguageApplies(lang)) return;
    if (const std::string text = platform::trim(lang->WindowTitleText());
        !text.empty() && text.size() <= 255) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%-45s %s", product_title_.c_str(), text.c_str());
        title_ = buffer;
    }
}

std::string OrderWorkbench::TermsCaption() {
    // The English word is both the text to look up and the fallback when no translation is found.
    const std::string text = texts_.LanguageText("Terms");
    return text.empty() ? "Terms" : text;
}

std::string OrderWorkbench::VendorSelectorText() {
    const int at = FindCodeEntry(vendors_, CurrentOrder().vendor);
    // A vendor that is not in the list gives an empty text and not its bare code.
    return at < 0 ? std::string() : vendors_[static_cast<std::size_t>(at)].text;
}

void OrderWorkbench::TranslatePrintCaptions(platform::report::Report& form, std::string_view) {
    TranslateReportCaptions(form, texts_);
}

namespace {
// One pick list read through the temporary table: opened, read and closed again.
PickList load_through(bo::TOrvantaTable& temp, const std::string& dir, const char* name, const char* index,
                      const std::function<bool(platform::data::Table&)>& open,
                      PickList (*loader)(platform::data::Table&)) {
    // A table that cannot be set up or opened gives PickList(1), so the caller receives a list
    // either way.
    try {
        // The folder, name and index can be changed only on a closed table, and the same object
        // has just served another list.
        if (temp.Active()) temp.Close();
        temp.SetDatabaseName(dir);
        temp.SetTableName(name);
        temp.SetIndexName(index);
    } catch (const std::exception&) {
        return PickList(1);
    }
    if (!open(temp)) return PickList(1);
    PickList list = loader(temp);
    // The list is complete at this point, so an error while closing does not lose it.
    try {
        temp.Close();
    } catch (const std::exception&) {
    }
    return list;
}
} // namespace

// Reads the lists one after the other through a single table object. The settings must have been
// loaded before, as the own store and the vendor order come from them.
void OrderWorkbench::LoadPickLists(const shared::SetupContext& setup, platform::Clock& clock,
                                   const std::function<bool(platform::data::Table&)>& open) {
    bo::TOrvantaTable temp(setup, clock);
    users_ = load_through(temp, dirs_.data_dir, "USER.DBF", "USER", open, &LoadUserList);
    stores_ = load_through(temp, dirs_.data_dir, "STORES.DBF", "STORE#", open, &LoadStoreList);
    autogen_stores_ = load_through(temp, dirs_.data_dir, "STORES.DBF", "STORE#", open, &LoadAutoGenStoreList);
    departments_ = load_through(temp, dirs_.data_dir, "DEPT.DBF", "CODE", open, &LoadDepartmentList);
    units_ = load_through(temp, dirs_.data_dir, "UOM.DBF", "CODE", open, &LoadUnitList);
    // Outside the head office the own store is added from the settings, so it can be chosen even
    // if the store file does not list it.
    if (!dirs_.head_office) AddThisStore(stores_, settings_.store_num, settings_.shipping);
    LoadVendorList(setup, clock, open);
}

// Kept apart from the other lists, so the vendors can be loaded again by themselves. A setting of
// 1 sorts them by name, any other value by code.
void OrderWorkbench::LoadVendorList(const shared::SetupContext& setup, platform::Clock& clock,
                                    const std::function<bool(platform::data::Table&)>& open) {
    const char* index = settings_.VENDOR_SELECTION_BY == 1 ? "NAME" : "CODE";
    bo::TOrvantaTable temp(setup, clock);
    vendors_ = load_through(temp, dirs_.data_dir, "VENDOR.DBF", index, open, &orderdesk::LoadVendorList);
    autogen_vendors_ = vendors_;
    // The open vendor table gets the same index as the list, so both run in the same order.
    if (TableOpen(WorkbenchTable::Vendors)) {
        try {
            tables_->vendors.SetIndexName(index);
        } catch (const std::exception&) {
        }
    }
}

// Puts ready lists in place of reading them from files. The vendors also serve as the reorder
// page's list, while departments and units stay as they are.
void OrderWorkbench::SetPickLists(PickList users, PickList vendors, PickList stores,
                                  PickList autogen_stores) {
    users_ = std::move(users);
    vendors_ = std::move(vendors);
    autogen_vendors_ = vendors_;
    stores_ = std::move(stores);
    autogen_stores_ = std::move(autogen_stores);
}

PickList OrderWorkbench::OrderIndexes() {
    std::vector<std::string> names;
    if (TableOpen(WorkbenchTable::Orders)) {
        // If the names cannot be read, the index list is built from none.
        try {
            names = tables_->orders.IndexNames();
        } catch (const std::exception&) {
        }
    }
    return OrderIndexList(names, lang_ ? platform::trim(lang_->StatusText()) : std::string());
}

// One line with text is enough, and a line of blanks does not count. The fields are looked up by
// name because VendAddr03 is optional.
bool OrderWorkbench::HasVendorAddress() {
    if (!TableOpen(WorkbenchTable::Orders)) return false;
    for (const char* name : {"VendAddr00", "VendAddr01", "VendAddr02", "VendAddr03"})
        if (platform::data::Field* f = tables_->orders.FindField(name);
            f && !platform::trim(f->AsString()).empty())
            return true;
    return false;
}

// Works on the line where the working table stands, as do the two methods below. Without an open
// working table they answer 0 and do not build the costing.
double OrderWorkbench::LineOrderCost() {
    if (!tables_ || !tables_->working.Active()) return 0;
    return Costing().LineOrderCost(tables_->working);
}

double OrderWorkbench::LineQuantity(LineQuantityMode mode) {
    if (!tables_ || !tables_->working.Active()) return 0;
    return Costing().LineQuantity(tables_->working, mode);
}

double OrderWorkbench::LineActualCost() {
    if (!tables_ || !tables_->working.Active()) return 0;
    return Costing().LineActualCost(tables_->working);
}

double OrderWorkbench::OrderDiscount() {
    // Before the first use of the costing there is nothing to discount, so the answer is 0, as it
    // is after an error.
    if (!costing_) return 0;
    try {
        return costing_->OrderDiscount();
    } catch (const std::exception&) {
        return 0;
    }
}

TotalsPanel OrderWorkbench::Totals() {
    // Returns a copy, or an empty panel while no costing exists, so the screen can ask at any
    // time.
    return costing_ ? costing_->View().panel : TotalsPanel{};
}

std::string OrderWorkbench::TaxName(int tax) {
    // The names are stored from index 0, so tax 1 reads the first and tax 2 the second. Other
    // numbers give an empty name and do not reach the array.
    return tax == 1 || tax == 2 ? settings_.tax_name[tax - 1] : std::string();
}

AltCurrencyMarks OrderWorkbench::AltCurrency() {
    // The marks are shown by the order screen; here their caption.
    AltCurrencyMarks marks;
    marks.gross_caption = marks.total_caption = settings_.purch_exchange_desc;
    marks.gross_shown = marks.total_shown = costing_ && costing_->View().converted_shown;
    return marks;
}

// Reads the settings, the local paths, the legend, the client and the starting number. It has to
// run before OpenTables, which creates a client's own order table according to the flag set here.
void OrderWorkbench::Load(const std::string& product_title) {
    settings_ = LoadOrderSettings({dirs_.data_dir, dirs_.system_ini, dirs_.current_dir, dirs_.head_office});

    shared::TmyIniFile local(platform::fs::join(dirs_.current_dir, "orderdesk_local.ini"));
    file_path_ = local.ReadString("orderdesk", "FILE_PATH", "");
    const std::string alt = platform::trim(local.ReadString("orderdesk", "AlternatePluSearchPath", ""));
    // An unusable path becomes empty, which later code can treat as no alternate path at all.
    alt_plu_path_ = UsableAlternateDir(alt) ? alt : std::string();

    const std::string legend_path = platform::fs::join(dirs_.data_dir, "legend_PO.txt");
    legend_ = platform::fs::file_exists(legend_path) ? platform::fs::read_file(legend_path) : std::string();

    pdf_dir_ =
        platform::fs::join(dirs_.base_dir.empty() ? dirs_.current_dir : dirs_.base_dir, "Purchase Orders");
    if (!platform::fs::directory_exists(pdf_dir_)) {
        try {
            platform::fs::make_directory(pdf_dir_, platform::fs::OnFailure::Throw);
        } catch (const std::exception&) {
            pdf_dir_.clear(); // the PDF output then has no folder of its own
        }
    }

    shared::TmyIniFile desk(platform::fs::join(dirs_.program_dir, "storedesk.INI"));
    client_ = platform::trim(desk.ReadString("CLIENT", "NAME", ""));
    // Compared in capitals, so the spelling in the file may mix upper and lower case. The rest of
    // the name must match exactly.
    const std::string upper = platform::upper_cp1252(client_);
    brantel_ = upper == "BRANTEL";
    casavel_ = upper == "CASAVEL";

    product_title_ = product_title;
    title_ = WorkbenchTitle(product_title);

    // Without a stored number start_number_ keeps the value it had.
    if (const auto stored = numbers_.Read()) start_number_ = stored->number;
}

// The head office sees the store in place of the source and gets the type as a ninth column after
// the common eight.
std::vector<std::string> OrderWorkbench::OrderListColumns() const {
    std::vector<std::string> columns = {
        "PONUM",    dirs_.head_office ? "STORE_" : "SOURCE", "STATUS", "VENDOR", "INVOICE_", "DATE", "DDATE",
        "STORENAME"};
    if (dirs_.head_office) columns.push_back("TYPE");
    return columns;
}

// Stores a new last number. An unchanged entry counts as success without a write: "1005 " for
// "1005" answers true. An entry without a numeric part, such as "ABC", is refused with false. If
// the number file is in use it receives the number, otherwise the counter does.
bool OrderWorkbench::StoreLastPoNumber(const std::string& shown, const std::string& entered) {
    if (platform::trim(entered) == platform::trim(shown)) return true;
    if (!PoNumericSuffix(entered)) return false;
    if (numbers_.InUse()) return numbers_.WriteAfter(entered);
    return StoreCounter(platform::trim(entered));
}

// Steps back one page per call. Leaving an order or the reorder page moves page_ to the opening
// page and tells the window where to go. On the opening page nothing changes, and End lets the
// program close.
CloseOutcome OrderWorkbench::Close() {
    switch (page_) {
    case WorkbenchPage::Viewing:
        page_ = WorkbenchPage::Opening;
        return CloseOutcome::ToOpening;
    case WorkbenchPage::AutoGenerate:
        page_ = WorkbenchPage::Opening;
        return CloseOutcome::ToList;
    case WorkbenchPage::Opening:
        break;
    }
    return CloseOutcome::End;
}

} // namespace orderdesk
