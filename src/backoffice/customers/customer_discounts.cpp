// The customer form's Discount tab and its "Refresh Head Office" button (see customer_form.h).
//
// custdisc (CustDisc.DBF in the data directory, index CUSTCODE on customer code + product code)
// holds one row per customer and product with the percentage off (DISC). The grid shows the
// item's description and price from PLU.DBF and the discounted price beside it; only the
// percentage is typed. Rows are started only by "Add" through the product look-up: the table's
// insert guard cancels an insert begun in the grid.
//
// "Refresh Head Office" sends the whole current customer record to the head office: one
// customer change line "183,41" holding every coded field in table order, appended to
// receipts.dat only (nothing to the terminals' feeds).
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/customers/customer_form.h"
#include "backoffice/items/product_lookup.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Lets the user keep percentage discounts per product for the current customer, and sends that
// customer's record to the head office on request. SetupDiscountTab creates the discount table and
// the item table only when the discount file exists; without it the pointers stay null and the
// methods that can be reached test for that. SelectCustomerDiscounts narrows the table to one
// customer, and the calculated fields then fill in description and prices from the item table.
// Adding a row has to go through the Add button, which lifts CustDiscInsertGuard for the length of
// the insert. RefreshHeadOffice is independent of all this and reads the customer table alone.
constexpr const char* kCustDiscFile = "CustDisc.DBF";
// Upper end of the product code in SelectCustomerDiscounts' range; the lower end is an empty text,
// so both ends share the customer code and differ in the product.
constexpr const char* kHighProductCode = "zzzzzzzzzzzzzzz"; // fifteen z

// The display labels of custdisc's fields (also the grid's titles).
constexpr std::pair<const char*, const char*> kCustDiscLabels[] = {
    {"CUSTCODE", "Customer"}, {"CODE", "Product Code"}, {"DISC", "Discount%"},
    {"PriceOrig", "Price"},   {"PriceNew", "Price"},    {"desc", "Description"}};

// A null price gives an empty cell instead of "0.00", so a row whose item was not found does not
// look like a free item.
std::string two_decimals(const pd::Field& field) {
    return field.IsNull() ? std::string() : platform::format_c("%.2f", field.AsFloat());
}

} // namespace

// Creates the widgets and their click handlers but no tables; those wait for SetupDiscountTab,
// which knows whether the file is there.
void TFrmCustman::BuildDiscountTab() {
    tsDiscount = new QWidget;
    tsDiscount->setObjectName("tsDiscount");
    auto* layout = new QVBoxLayout(tsDiscount);
    dbgCustDisc = new pu::DBGrid(tsDiscount, "dbgCustDisc");
    layout->addWidget(dbgCustDisc, 1);
    auto* buttons = new QHBoxLayout;
    bbtntsDiscountAdd = new pu::Button(tsDiscount, "bbtntsDiscountAdd", "Add");
    bbtntsDiscountRemove = new pu::Button(tsDiscount, "bbtntsDiscountRemove", "Remove ");
    buttons->addWidget(bbtntsDiscountAdd);
    buttons->addWidget(bbtntsDiscountRemove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    PageControl1->addTab(tsDiscount, "Discount");
    // Hidden until SetupDiscountTab has looked for the discount file.
    PageControl1->setTabVisible(PageControl1->indexOf(tsDiscount), false);
    connect(bbtntsDiscountAdd, &QPushButton::clicked, this, [this] { bbtntsDiscountAddClick(); });
    connect(bbtntsDiscountRemove, &QPushButton::clicked, this, [this] { bbtntsDiscountRemoveClick(); });

    bbtnRefresHeadOffice = new pu::Button(PanelHeader, "bbtnRefresHeadOffice", "Refresh Head Office");
    // Cell 4, 5 is the control place of the third label and control pair in the header's fifth
    // row. The header's own rows use just the first two pairs there, so the button covers nothing.
    if (auto* header = qobject_cast<QGridLayout*>(PanelHeader->layout())) header->addWidget(bbtnRefresHeadOffice, 4, 5);
    connect(bbtnRefresHeadOffice, &QPushButton::clicked, this, [this] { bbtnRefresHeadOfficeClick(); });
}

// The head office button is settled before the early return, because it does not depend on the
// discount file.
void TFrmCustman::SetupDiscountTab() {
    bbtnRefresHeadOffice->setVisible(!env_.setup->SysHeadOffice);
    const bool present = platform::fs::file_exists(platform::fs::join(env_.setup->DataDir, kCustDiscFile));
    show_tab(tsDiscount, present);
    if (!present) return;
    TablePlu = std::make_unique<TTablePlu>(*env_.setup, *env_.clock);
    TableCustDisc = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    LockAtPost(*TableCustDisc); // rows the person types into: locked only at the save
    TableCustDisc->SetDatabaseName(env_.setup->DataDir);
    TableCustDisc->SetTableName(kCustDiscFile);
    // The three calculated fields are declared before the table is first opened in
    // SelectCustomerDiscounts. Their values come from TableCustDiscCalcFields and are not stored
    // in the file.
    TableCustDisc->AddCalculatedField({"desc", pd::FieldType::String, 30});
    TableCustDisc->AddCalculatedField({"PriceOrig", pd::FieldType::Float});
    TableCustDisc->AddCalculatedField({"PriceNew", pd::FieldType::Float});
    TableCustDisc->OnCalcFields = [this](pd::DataSet&) { TableCustDiscCalcFields(); };
    TableCustDisc->AfterInsert = [this](pd::DataSet&) { TableCustDiscAfterInsert(); };
    // Labels, widths and text handlers are set on the field objects at each open. Every lookup is
    // tested, so a file that lacks a column still opens.
    TableCustDisc->AfterOpen = [this](pd::DataSet& set) {
        for (const auto& [name, label] : kCustDiscLabels)
            if (pd::Field* f = set.FindField(name)) f->SetDisplayLabel(label);
        if (pd::Field* f = set.FindField("desc")) f->SetDisplayWidth(30);
        if (pd::Field* f = set.FindField("PriceOrig"))
            f->OnGetText = [](pd::Field& field, std::string& text, bool) { text = two_decimals(field); };
        if (pd::Field* f = set.FindField("PriceNew"))
            f->OnGetText = [](pd::Field& field, std::string& text, bool) { text = two_decimals(field); };
        if (pd::Field* f = set.FindField("DISC"))
            f->OnGetText = [](pd::Field& field, std::string& text, bool) {
                // A null percentage leaves the text as it was handed in; other values show three
                // decimals, so 12.5 reads "12.500".
                if (!field.IsNull()) text = platform::format_c("%.3f", field.AsFloat());
            };
    };
    DataSourceCustDisc = std::make_unique<pd::DataSource>();
    DataSourceCustDisc->SetDataSet(TableCustDisc.get());
    // The columns are laid out before the grid gets its data source.
    SetupDiscountGrid();
    dbgCustDisc->SetDataSource(DataSourceCustDisc.get());
    // A pending edit of a discount row is stored before the customer moves.
    Table1->BeforeScroll = [this](pd::DataSet&) { PostPendingDiscount(); };
}

void TFrmCustman::AddDiscountGridColumn(std::vector<pu::DBGrid::Column>& grid, const std::string& field_name,
                                        bool read_only) {
    pu::DBGrid::Column column;
    column.field_name = field_name;
    column.read_only = read_only;
    column.color = QColor(255, 255, 255);
    for (const auto& [name, label] : kCustDiscLabels)
        if (platform::same_text(name, field_name)) column.title = label;
    grid.push_back(column);
}

void TFrmCustman::SetupDiscountGrid() {
    std::vector<pu::DBGrid::Column> columns;
    AddDiscountGridColumn(columns, "code", true);
    AddDiscountGridColumn(columns, "desc", true);
    AddDiscountGridColumn(columns, "PriceOrig", true);
    // The percentage is the one column that can be typed into.
    AddDiscountGridColumn(columns, "disc", false);
    AddDiscountGridColumn(columns, "PriceNew", true);
    dbgCustDisc->SetColumns(std::move(columns));
}

// Opens the table on first use and limits it to one customer. Gives 0 when there is no discount
// file; otherwise the record count is read after the range is set.
int TFrmCustman::SelectCustomerDiscounts(const std::string& customer_code) {
    if (!TableCustDisc) return 0;
    if (!TableCustDisc->Active()) TableCustDisc->Open();
    TableCustDisc->SetIndexName("CUSTCODE");
    // The range has two key parts, customer and product, so the two-part index must be chosen
    // before it.
    TableCustDisc->SetRange({customer_code, std::string()}, {customer_code, std::string(kHighProductCode)});
    return static_cast<int>(TableCustDisc->RecordCount());
}

bool TFrmCustman::CustDiscExists(const std::string& customer_code, const std::string& product_code) {
    // A closed table answers false, which looks the same as "no such row". AddCustomerDiscount
    // therefore opens the table before it asks.
    if (!TableCustDisc || !TableCustDisc->Active()) return false;
    return TableCustDisc->Locate("CUSTCODE;CODE", {customer_code, product_code});
}

// Runs for each row whose calculated fields are needed and moves TablePlu to that row's item, so
// other code must not count on TablePlu's position.
void TFrmCustman::TableCustDiscCalcFields() {
    pd::Field& code = TableCustDisc->FieldByName("CODE");
    if (platform::trim(code.AsString()).empty() || !TablePlu) return;
    try {
        if (!TablePlu->FindRecordByCode(code.AsString())) return;
        TableCustDisc->FieldByName("desc").SetAsString(TablePlu->FieldByName("DESC").AsString());
        TableCustDisc->FieldByName("PriceOrig").SetAsFloat(TablePlu->FieldByName("PRICE").AsFloat());
        // CalcDiscountPrice reads PriceOrig back from the row, so PriceOrig has to be set before
        // this line.
        TableCustDisc->FieldByName("PriceNew").SetAsFloat(CalcDiscountPrice());
    } catch (const std::exception&) {
        // A row whose item cannot be read keeps empty calculated fields.
    }
}

double TFrmCustman::CalcDiscountPrice() {
    const double p = TableCustDisc->FieldByName("PriceOrig").AsFloat();
    try {
        const double d = TableCustDisc->FieldByName("DISC").AsFloat();
        // Without a price or a percentage the price goes back as it is, not rounded.
        if (p == 0 || d == 0) return p;
        // A price of 20.00 with 15 percent off gives 20 - 20 * 15 / 100 = 17.00.
        return RoundToCents(p - p * d / 100);
    } catch (const std::exception&) {
        // If the percentage cannot be read, the undiscounted price is shown.
        return p;
    }
}

void TFrmCustman::TableCustDiscAfterInsert() {
    // With the guard on, an insert begun in the grid is cancelled as soon as it starts.
    // AddCustomerDiscount's Append comes through here too and survives because the Add button has
    // switched the guard off.
    if (CustDiscInsertGuard) TableCustDisc->Cancel();
}

// Picks a product and stores a row for it. It must be called with the insert guard off;
// bbtntsDiscountAddClick takes care of that.
void TFrmCustman::AddCustomerDiscount() {
    std::string code;
    {
        // The inner block ends the look-up form before any table is touched.
        TFormProductList lookup(ProductLookupEnv{env_.setup, env_.clock, &ui(), nullptr});
        code = lookup.SelectProduct();
    }
    // A cancelled look-up gives an empty code. A code the item table does not know is dropped too,
    // since the row could show neither description nor price.
    if (code.empty() || !TablePlu || !TablePlu->FindRecordByCode(code)) return;
    const std::string customer = Table1->FieldByName("CODE").AsString();
    if (!TableCustDisc->Active()) SelectCustomerDiscounts(customer);
    // One row per customer and product: choosing a product already listed changes nothing.
    if (CustDiscExists(customer, code)) return;
    TableCustDisc->Append();
    TableCustDisc->FieldByName("CUSTCODE").SetAsString(customer);
    TableCustDisc->FieldByName("CODE").SetAsString(code);
    // The row is stored with customer and product; the percentage is left for the user to type in
    // the grid.
    TableCustDisc->Post();
}

void TFrmCustman::bbtntsDiscountAddClick() {
    if (!TableCustDisc || !Table1->Active() || Table1->IsEmpty()) return;
    CustDiscInsertGuard = false;
    try {
        AddCustomerDiscount();
    } catch (...) {
        // The guard goes back on before the exception travels further. Otherwise one failed Add
        // would leave the grid open to inserts from then on.
        CustDiscInsertGuard = true;
        throw;
    }
    CustDiscInsertGuard = true;
}

void TFrmCustman::bbtntsDiscountRemoveClick() {
    if (!TableCustDisc || !TableCustDisc->Active() || TableCustDisc->IsEmpty()) return;
    const std::string code = TableCustDisc->FieldByName("CODE").AsString();
    std::string description;
    try {
        // The description only makes the question clearer, so a failed item lookup leaves it empty
        // and the question is still asked.
        if (TablePlu && TablePlu->FindRecordByCode(code)) description = TablePlu->FieldByName("DESC").AsString();
    } catch (const std::exception&) {
    }
    const std::string text = TextDeleteRecord + "\r" + code + ": " + description + "\r" + "for customer " +
                             Table1->FieldByName("CODE").AsString() + ":  " +
                             Table1->FieldByName("LASTNAME").AsString() + ", " +
                             Table1->FieldByName("FIRSTNAME").AsString();
    // The second button is the default, so pressing Enter at once does not confirm the deletion.
    const int answer = ui().message_box(text, "Confirm", pu::box_flags::YesNo | pu::box_flags::IconQuestion |
                                                              pu::box_flags::DefaultButton2);
    // Any answer but 6 keeps the row.
    if (answer != 6) return;
    try {
        TableCustDisc->Delete();
    } catch (const std::exception&) {
        // A failed delete leaves the row.
    }
}

// Called before the customer table scrolls and when the form closes. A failing Post throws to the
// caller; FormClose catches it and shows the message.
void TFrmCustman::PostPendingDiscount() {
    if (!TableCustDisc || !TableCustDisc->Active() || !TabShown(tsDiscount)) return;
    const pd::DataSetState state = TableCustDisc->State();
    // Post makes sense only with an edit or insert open; in browse state nothing is pending.
    if (state == pd::DataSetState::Edit || state == pd::DataSetState::Insert) TableCustDisc->Post();
}

void TFrmCustman::bbtnRefresHeadOfficeClick() {
    RefreshHeadOffice();
}

// Builds one change record from the current customer and writes it once. Nothing is sent when the
// table is closed or empty, or when there is no writer.
void TFrmCustman::RefreshHeadOffice() {
    if (!Table1->Active() || Table1->IsEmpty() || !updates_) return;
    const std::string code = Table1->FieldByName("CODE").AsString();
    // The customer code is the record's key, so a customer without one cannot be sent.
    if (platform::trim(code).empty()) return;
    shared::FeedRecord line(shared::kTaggedRecordCode, 41);
    line.add_key("CODE", code);
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        pd::Field& field = Table1->Fields(i);
        const std::string field_code = CustomerFieldCode(field.FieldName());
        // An empty field code means the field has no place in the change line; such fields are
        // passed over without stopping the rest.
        if (field_code.empty()) continue;
        const std::optional<std::string> value = CustomerChangeValue(field);
        // No value means there is nothing to send for this field, which is different from sending
        // an empty one.
        if (!value) continue;
        line.add(field.FieldName(), field_code + *value);
    }
    // Encoding comes after the last field is added and before the record is written.
    shared::encode_feed_lines(line);
    updates_->WriteReceiptsRecord(line);
}

} // namespace bo
