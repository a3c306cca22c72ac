// TFrmPLUman: the item's price-change, sales and transaction grids, the on-order and
// back-order quantities, and the "Order Info" button. The grids are read-only.
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <string>

#include "backoffice/items/plu_history.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/plu_order_info_form.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/text_dataset.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

// --- Display texts ---

std::string TransactionTypeText(long long type) {
    switch (type) {
    case 0:
        return "P/O RECEIPT";
    case 1:
        return "RECEIPT";
    case 2:
        return "TRANSFER";
    case 3:
        return "SALE";
    case 4:
        return "PHYSICAL ADJ.";
    case 15:
        return "STOCK ADJ.";
    default:
        return std::to_string(type);
    }
}

std::string PriceChangeSourceText(long long source) {
    switch (source) {
    case 1:
        return "PLU";
    case 2:
        return "P.0.";
    case 3:
        return "Catalogue";
    case 101:
        return "PLU Create";
    default:
        return {};
    }
}

std::string TransactionTimeText(const std::string& stored) {
    if (stored.empty()) return "00:00";
    // The length alone decides. "14:05:33" has 8 characters and becomes "14:05"; "9:05:33" has 7
    // and is shown whole.
    if (stored.size() == 8) return stored.substr(0, 5);
    return stored;
}

namespace {

// The text rules below ask this before they read a field, because a grid can ask for a cell's text
// while its set is closed or holds no row. IsEmpty is asked of an open set only.
bool has_rows(const pd::DataSet& set) {
    return set.Active() && !set.IsEmpty();
}

// Returning early leaves the text as the caller passed it in. A stored date of 0 counts as no
// date, so it is not shown as the calendar's day zero. The unnamed last parameter means that
// display and edit get the same text.
void date_text(pd::Field& f, std::string& text, bool) {
    if (!has_rows(f.dataset()) || f.IsNull() || f.AsDateTime() == 0) return;
    text = platform::format_date_time("mmm dd yyyy", f.AsDateTime());
}

// A null amount in an existing row reads "0.00", while a set without rows leaves the text alone. A
// stored 12.5 is shown as "12.50".
void amount_text(pd::Field& f, std::string& text, bool) {
    if (!has_rows(f.dataset())) return;
    text = platform::format_bo("%.2f", {f.IsNull() ? 0.0 : f.AsFloat()});
}

// Puts a display rule on one field and replaces the one it had, so the Set...Texts methods can run
// again after each select. A field the layout lacks is passed over, which lets one list of names
// serve tables of different layouts.
void attach(pd::DataSet& set, const char* name, const pd::Field::GetTextEvent& rule) {
    if (pd::Field* f = set.FindField(name)) f->OnGetText = rule;
}

void attach_amounts(pd::DataSet& set, std::initializer_list<const char*> names) {
    for (const char* name : names)
        attach(set, name, amount_text);
}

// Gives the holder a vertical layout when it has none, so several controls can be stacked in one
// holder. The holder is the parent of the grid and of the layout and deletes both.
pu::DBGrid* grid_in(QWidget* holder, const char* name) {
    if (!holder->layout()) new QVBoxLayout(holder);
    auto* grid = new pu::DBGrid(holder, name);
    grid->SetReadOnly(true);
    holder->layout()->addWidget(grid);
    return grid;
}

// Unlike grid_in this makes no layout: in a holder without one the label is created but not
// placed. On the monthly and weekly sheets grid_in therefore has to run first, which also puts the
// grid above the labels.
QLabel* label_in(QWidget* holder, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), holder);
    label->setObjectName(name);
    if (holder->layout()) holder->layout()->addWidget(label);
    return label;
}

pu::DBGrid::Column column(const char* field, const char* title, int pixels, bool centred = true) {
    pu::DBGrid::Column c;
    c.field_name = field;
    c.title = title;
    c.pixel_width = pixels;
    c.read_only = true;
    (void)centred; // titles and cells share one alignment in this grid: the field's
    return c;
}

} // namespace

// Builds the history controls once and ties each grid to its data source; the rows come later with
// the Refresh methods. The four sheets looked up here must already stand in SummarySheet under
// these object names, because grid_in uses the pointer without a test. Panel2 needs its layout by
// then too.
void TFrmPLUman::build_history_controls() {
    QWidget* monthly = SummarySheet->findChild<QWidget*>("SheetVerdellMonthly");
    QWidget* weekly = SummarySheet->findChild<QWidget*>("SheetVerdellWeekly");
    QWidget* prices = SummarySheet->findChild<QWidget*>("dbgPriceChg");
    QWidget* sales = SummarySheet->findChild<QWidget*>("SheetVerdellSalesHistory");
    dbgMonthly = grid_in(monthly, "dbgMonthly");
    DataSourceMonthly.SetDataSet(TextDataSetMonthly);
    dbgMonthly->SetDataSource(&DataSourceMonthly);
    LabelThisYtd = label_in(monthly, "LabelThisYtd", "This YTD:");
    LabelThisYtdAmount = label_in(monthly, "LabelThisYtdAmount", "0.00");
    LabelThisYtdQty = label_in(monthly, "LabelThisYtdQty", "0");
    LabelLastYear = label_in(monthly, "LabelLastYear", "Last Year:");
    LabelLastYearAmount = label_in(monthly, "LabelLastYearAmount", "0.00");
    LabelLastYearQty = label_in(monthly, "LabelLastYearQty", "0");
    dbgWeekly = grid_in(weekly, "dbgWeekly");
    DataSourceWeekly.SetDataSet(TextDataSetWeekly);
    dbgWeekly->SetDataSource(&DataSourceWeekly);
    // The object names count from 1 and the arrays from 0: index 0 holds "LabelWeekLastYear1" with
    // its amount and quantity labels.
    for (std::size_t i = 0; i < LabelWeekLastYear.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        LabelWeekLastYear[i] = label_in(weekly, ("LabelWeekLastYear" + n).c_str(), "Last Year:");
        LabelWeekLastYearAmount[i] = label_in(weekly, ("LabelWeekLastYearAmount" + n).c_str(), "0.00");
        LabelWeekLastYearQty[i] = label_in(weekly, ("LabelWeekLastYearQty" + n).c_str(), "0");
    }
    // The weekly page shows the same weeks as the Summary sheet.
    pu::DBGrid* weekly_page = grid_in(TabSheet(7), "dbgWeeklyPage");
    weekly_page->SetDataSource(&DataSourceWeekly);
    // StartDate stays hidden.
    for (pu::DBGrid* grid : {dbgMonthly, dbgWeekly, weekly_page})
        grid->SetColumns({column("MONTH", grid == dbgMonthly ? "Month" : "Date", 0), column("Year", "", 0),
                          column("Qty Sold", "", 0), column("Net $ Sold", "$ Sold", 0),
                          column("Avg Cost Sold", "", 0)});
    // This grid gets no columns here. SetPriceChangeColumns gives them on the first refresh,
    // because they depend on the clerk option and on the fields the opened table really has.
    dbgPriceChgGrid = grid_in(prices, "dbgPriceChgGrid");
    dbgPriceChgGrid->SetDataSource(&DatasourcePriceChg);
    SalesHistoryGrid = grid_in(sales, "SalesHistoryGrid");
    SalesHistoryGrid->SetDataSource(&DataSourceSales);
    SalesHistoryGrid->SetColumns(
        {column("jdate", "Date", 56), column("qty", "Qty", 58), column("value", "Value", 58)});
    InventoryHistoryGrid = grid_in(SheetVerdellInventoryHistory, "InventoryHistoryGrid");
    InventoryHistoryGrid->SetDataSource(&DataSourceTranHist);
    InventoryHistoryGrid->SetColumns({column("transdate", "Date", 56), column("transtime", "Time", 35, false),
                                      column("type", "Type", 80), column("reference", "Reference", 80),
                                      column("qty", "Qty", 60), column("oh_before", "OH Before", 60),
                                      column("oh_after", "OH After", 60)});
    QWidget* p1 = TabSheet(1);
    lblQtyOnOrder = label_in(p1, "lblQtyOnOrder", "On Order:");
    EditQtyOnOrder = label_in(p1, "EditQtyOnOrder", "0");
    lblQtyBackOrder = label_in(p1, "lblQtyBackOrder", "Back Order:");
    EditQtyBackOrder = label_in(p1, "EditQtyBackOrder", "0");
    ButtonPO = new pu::Button(Panel2, "ButtonPO", "Order Info");
    Panel2->layout()->addWidget(ButtonPO);
    connect(ButtonPO, &QPushButton::clicked, this, [this] { ButtonPOClick(); });
}

// The key of the history and order lookups in this file. It is empty when the table is missing or
// closed, when it has no CODE field, and during an insert, where a half-typed code must not select
// another item's history. In edit state the field's present value is used.
std::string TFrmPLUman::CurrentItemCode() const {
    if (!Table1 || !Table1->Active() || Table1->State() == pd::DataSetState::Insert) return {};
    const pd::Field* code = Table1->FindField("CODE");
    return code ? code->AsString() : std::string();
}

// --- Price changes ---

void TFrmPLUman::SelectPriceChanges() {
    // Narrows the price-change table to the current item and stands on its newest row. The table
    // stays open between items, so a later call has just the range to move. A failure is logged
    // and not passed on, so the rest of the window still refreshes.
    TTablePriceChg& table = *price_chg_;
    const std::string code = CurrentItemCode();
    try {
        if (!table.Active()) {
            table.SetDatabaseName(setup().DataDir);
            table.Open();
        }
        // The range below gives its values in the order code, date, time, so this index must be
        // active first. The name is compared in upper case, and an index already set is left
        // alone.
        if (platform::upper_text(table.IndexName()) != "CODEDT") table.SetIndexName("CODEDT");
        // The last date the field holds, so no later change is left out.
        const double last_day = platform::encode_date(9999, 12, 31);
        // The lower bound names the code alone and so starts at the item's first row. In the upper
        // bound "99:99:99" sorts as text after any real time: for item "A1" the range ends behind
        // a change made at "23:59:59" on the last day.
        table.SetRange({code}, {code, last_day, std::string("99:99:99")});
        // Within one code the rows run by date and then time, so the last row is the latest
        // change.
        table.Last();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("PriceChg set range except: ") + e.what());
        // Closing makes the next call start again with the directory and Open. Until then
        // SetPriceChangeTexts sees a closed table and does nothing.
        table.Close();
    }
}

void TFrmPLUman::AddGridColumn(pu::DBGrid* grid, const std::string& field_name, bool read_only) {
    if (!grid || field_name.empty()) return;
    // SetColumns takes a whole list, so the present columns are copied, extended by one and handed
    // back. Passing the new column alone would drop the others.
    std::vector<pu::DBGrid::Column> columns = grid->Columns();
    pu::DBGrid::Column c;
    c.field_name = field_name;
    c.read_only = read_only;
    c.color = QColor(Qt::white);
    columns.push_back(c);
    grid->SetColumns(std::move(columns));
}

// Builds the price-change columns from the fields the table has, so it must open the table first.
// RefreshPriceAndSales calls it until price_columns_set_ is true; from then on a changed clerk
// option does not reach the grid through that path.
void TFrmPLUman::SetPriceChangeColumns() {
    TTablePriceChg& table = *price_chg_;
    pu::DBGrid* grid = dbgPriceChgGrid;
    grid->SetColumns({});
    const bool clerk = ShowClerkNumberOption();
    try {
        if (!table.Active()) {
            table.SetDatabaseName(setup().DataDir);
            table.Open();
        }
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("PriceChg open except: ") + e.what());
        table.Close();
        // The grid is left without columns and price_columns_set_ stays as it was, so after a
        // failed first attempt the next refresh tries again.
        return;
    }
    struct Title {
        const char* field;
        std::string title;
        int width;
    };
    // The date heading goes through SetCaption with the language record's word, or with an empty
    // text when no language is loaded. The other headings are fixed.
    const std::string date_title = TOrvantaUtils::SetCaption("Date", lang_ ? lang_->date() : std::string());
    const std::vector<Title> titles{
        {"JDATE", date_title, 0},   {"TIME", "Time", 0},          {"OLDCOST", "Old Cost", 8},
        {"NEWCOST", "New Cost", 8}, {"OLDPRICE", "Old Price", 8}, {"NEWPRICE", "New Price", 8},
        {"CLERK_", "Clerk", 6},     {"NAME", "Name", 16},         {"SOURCE", "Source", 10}};
    std::vector<pu::DBGrid::Column> columns;
    for (const Title& t : titles) {
        // CLERK_ is the one column that depends on an option; when it is off, NAME follows
        // NEWPRICE directly.
        if (std::string(t.field) == "CLERK_" && !clerk) continue;
        pd::Field* field = table.FindField(t.field);
        if (!field) continue; // a layout without the field: no column
        pu::DBGrid::Column c;
        c.field_name = t.field;
        c.title = t.title;
        c.width = t.width;
        c.read_only = true;
        c.color = QColor(Qt::white);
        if (std::string(t.field) == "SOURCE") c.alignment = pd::Alignment::Left;
        columns.push_back(c);
        field->SetDisplayLabel(t.title);
        // A width of 0, as for JDATE and TIME, leaves the field's own display width in force.
        if (t.width > 0) field->SetDisplayWidth(t.width);
    }
    grid->SetColumns(std::move(columns));
    price_columns_set_ = true;
}

// Works on an open table, so SelectPriceChanges has to come before it. After a failed select the
// table is closed and this returns at once.
void TFrmPLUman::SetPriceChangeTexts() {
    TTablePriceChg& table = *price_chg_;
    if (!table.Active()) return;
    attach(table, "JDATE", date_text);
    attach_amounts(table, {"OLDPRICE", "NEWPRICE", "OLDCOST", "NEWCOST"});
    attach(table, "SOURCE", [](pd::Field& f, std::string& text, bool) {
        text = f.IsNull() ? std::string() : PriceChangeSourceText(f.AsInteger());
    });
    // SOURCE is stored as a number but shown as a word such as "Catalogue", so it is aligned like
    // text.
    if (pd::Field* source = table.FindField("SOURCE")) source->SetAlignment(pd::Alignment::Left);
}

// Runs after SelectByCode, when the query is open and its fields can be found. Quantities get two
// decimals like the values: 3 is shown as "3.00".
void TFrmPLUman::SetSalesTexts() {
    TQrySalesLite& query = *sales_query_;
    if (!query.Active()) return;
    attach(query, "jdate", date_text);
    attach_amounts(query, {"qty", "value"});
}

void TFrmPLUman::SetTransactionTexts() {
    TQryTranHist& query = *tran_hist_query_;
    if (!query.Active()) return;
    attach(query, "transdate", date_text);
    attach_amounts(query, {"qty", "oh_before", "oh_after"});
    // Time and type are turned into words at display time; the query keeps the stored text and
    // number, so sorting or searching it still works on those.
    attach(query, "transtime", [](pd::Field& f, std::string& text, bool) {
        if (has_rows(f.dataset())) text = TransactionTimeText(f.AsString());
    });
    attach(query, "type", [](pd::Field& f, std::string& text, bool) {
        if (has_rows(f.dataset())) text = TransactionTypeText(f.AsInteger());
    });
}

// Selects the stock movements when the item changes. A call for the code already held ends at
// once, so moving between pages on one item does not run the query again.
void TFrmPLUman::RefreshTransactions() {
    const std::string code = CurrentItemCode();
    if (code == transactions_code_) return;
    transactions_code_ = code;
    // With the inventory history switched off no query is run, but the code has been noted, so
    // later calls for this item end even sooner.
    if (!services().Options().ShowInventoryHistory) return;
    try {
        tran_hist_query_->SelectByCode(code);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("TranHist select except: ") + e.what());
        return;
    }
    SetTransactionTexts();
    if (pd::Field* type = tran_hist_query_->FindField("type")) type->SetAlignment(pd::Alignment::Left);
    // The rows are read again after the text rules are in place, so the first drawing already
    // shows words and two decimals.
    InventoryHistoryGrid->RefreshRows();
}

// Brings the price-change and sales grids to the current item. The order matters: columns first,
// as that opens the table, then the range, then the display texts. Price changes are selected on
// each call, so one just written for the same item appears; sales are selected when the code
// differs from the last one.
void TFrmPLUman::RefreshPriceAndSales() {
    if (Table1 && Table1->Active()) {
        // Price and cost are noted as the record holds them at this refresh. A table without one
        // of the fields leaves the earlier value standing.
        if (const pd::Field* price = Table1->FindField("PRICE")) remembered_price_ = price->AsFloat();
        if (const pd::Field* cost = Table1->FindField("COST")) remembered_cost_ = cost->AsFloat();
    }
    if (!price_columns_set_) SetPriceChangeColumns();
    SelectPriceChanges();
    SetPriceChangeTexts();
    const std::string code = CurrentItemCode();
    if (code == sales_code_) return;
    sales_code_ = code;
    if (PageControl1->currentWidget() == SummarySheet) SelectPriceChanges();
    try {
        sales_query_->SelectByCode(code);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Sales select except: ") + e.what());
        return;
    }
    SetSalesTexts();
    SalesHistoryGrid->RefreshRows();
}

// --- Order quantities ---

double TFrmPLUman::OnOrderQuantity(int store) {
    // Adds up what is ordered of the item by walking its order lines and finding the order of
    // each. A store of 0 means all stores, any other number just that one.
    const std::string code = CurrentItemCode();
    // An item without its code yet (a new one) has nothing ordered: the range of an empty
    // code would take in every item's lines.
    if (platform::trim(code).empty()) return 0;
    double sum = 0;
    try {
        TTablePDetails& lines = *pdetails_;
        TTablePOrders& orders = *porders_;
        if (!lines.Active()) lines.SetDatabaseName(setup().DataDir);
        if (!orders.Active()) orders.SetDatabaseName(setup().DataDir);
        lines.SetRangeByCode(code);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // A line whose order cannot be found adds nothing.
            if (!orders.FindRecordByPONum(lines.FieldByName("PONUM").AsString())) continue;
            if (orders.GetOrderState() != 2) continue;
            if (store != 0 && orders.FieldByName("store_").AsInteger() != store) continue;
            // Take lines of 5 and 4 on orders in state 2 for stores 1 and 2, and one of 3 on an
            // order in state 1. Store 0 gives 5 + 4 = 9, store 1 gives 5.
            sum += lines.FieldByName("ORDERED").AsFloat();
        }
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("On order except: ") + e.what());
    }
    // After an exception this is the part added before it, and 0 when it came before the first
    // line.
    return sum;
}

double TFrmPLUman::BackOrderQuantity(int store) {
    // The same walk as in OnOrderQuantity, over the special order lines, with the same meaning of
    // store 0. The "Back Order" figure on page 1 does not come from here but from
    // AllocationShortfall.
    const std::string code = CurrentItemCode();
    // An item without its code yet (a new one) has nothing ordered: the range of an empty
    // code would take in every item's lines.
    if (platform::trim(code).empty()) return 0;
    double sum = 0;
    try {
        TTableSpecDets& lines = *spec_dets_;
        TTableSpecial& orders = *special_;
        if (!lines.Active()) lines.SetDatabaseName(setup().DataDir);
        if (!orders.Active()) orders.SetDatabaseName(setup().DataDir);
        lines.SetRangeByCode(code);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (!orders.FindRecordByPOSNum(lines.FieldByName("posnum").AsString())) continue;
            // A line counts when its order has the invoiced field set; the others are passed over.
            if (!orders.FieldByName("invoiced").AsBoolean()) continue;
            if (store != 0 && orders.FieldByName("store").AsInteger() != store) continue;
            sum += lines.FieldByName("qty").AsFloat();
        }
    } catch (const std::exception& e) {
        // The sum ends with what was added so far.
        WriteDiagnosticLog(std::string("Back order except: ") + e.what());
    }
    return sum;
}

// How far the allocated quantity exceeds the stock, as a positive number. On hand 3 and allocated
// 5 leave -2 and give 2; on hand 5 and allocated 3 give 0. A missing field counts as 0, so without
// OH_QTY the whole allocation is the shortfall.
double TFrmPLUman::AllocationShortfall() {
    if (!Table1 || !Table1->Active()) return 0;
    const pd::Field* on_hand = Table1->FindField("OH_QTY");
    const pd::Field* allocated = Table1->FindField("ALLOC_QTY");
    const double left = (on_hand ? on_hand->AsFloat() : 0) - (allocated ? allocated->AsFloat() : 0);
    return left >= 0 ? 0 : -left;
}

void TFrmPLUman::ShowOrderQuantities() {
    // Store 0 asks for all stores. The text has no decimals, so 2.4 on order reads "2" while the
    // sum itself is not changed.
    EditQtyOnOrder->setText(QString::fromStdString(platform::format_bo("%.0f", {OnOrderQuantity(0)})));
    EditQtyBackOrder->setText(QString::fromStdString(platform::format_bo("%.0f", {AllocationShortfall()})));
}

// Does nothing for a new item, which has no code to look up. The dialog is a local object of this
// window and is gone once ShowItemOrders returns.
void TFrmPLUman::ButtonPOClick() {
    const std::string code = CurrentItemCode();
    if (code.empty()) return;
    TI_PluLK2Form dialog(*env_.setup, *env_.clock, ui(), this);
    dialog.ShowItemOrders(code);
}

// --- The page refreshes of the shown record ---

void TFrmPLUman::RefreshOrderFigures() {
    ShowOrderQuantities();
}

void TFrmPLUman::RefreshSummaryGrids() {
    RefreshPriceAndSales();
}

void TFrmPLUman::RefreshInventoryGrid() {
    RefreshTransactions();
}

// Leaves the sales grid and the columns alone, which makes it the lighter refresh after a price
// change. The select comes first because it opens the table the texts need.
void TFrmPLUman::RefreshPriceChangeGrid() {
    SelectPriceChanges();
    SetPriceChangeTexts();
}

} // namespace bo
