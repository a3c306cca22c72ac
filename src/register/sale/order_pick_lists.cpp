// The customer's orders and ship-to address pick lists.
#include "register/sale/order_pick_lists.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "register/core/register_context.h"
#include "register/sale/order_search.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

using platform::data::Field;
namespace vk = platform::ui::vk;

} // namespace

// ---- TFormSpecialOrdersOnCustomer ----

TFormSpecialOrdersOnCustomer::TFormSpecialOrdersOnCustomer(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormSpecialOrdersOnCustomer"), context_(context) {
    SetCaption("Orders");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // With KeyPreview on, FormKeyDown gets Enter and Escape while the grid has the focus, so both
    // keys work from inside the list.
    KeyPreview = true;
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
    auto* layout = new QVBoxLayout(this);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->SetCaption("");
    Panel1->setFixedHeight(8);
    DBGrid = new platform::ui::DBGrid(this, "DBGrid");
    DBGrid->SetReadOnly(true);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->SetDataSource(&DataSource);
    // The cell texts go through FieldText because the Payments and Total Due columns show sums
    // worked out from other columns of the row, not the value stored in their own field.
    DBGrid->OnGetText = [this](const Field& field) { return FieldText(field); };
    auto* buttons = new QWidget(this);
    auto* buttons_layout = new QHBoxLayout(buttons);
    bbtnOk = new platform::ui::Button(buttons, "bbtnOk", "OK", platform::ui::ModalResult::OK);
    bbtnCancel = new platform::ui::Button(buttons, "bbtnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    buttons_layout->addStretch(1);
    buttons_layout->addWidget(bbtnOk);
    buttons_layout->addWidget(bbtnCancel);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(buttons);
    resize(560, 320);
}

// The grid is a child widget, which the base class deletes after this class's members are gone, so
// it is taken off DataSource while that member still exists. The query belongs to the caller and
// outlives the form, so it is let go here too.
TFormSpecialOrdersOnCustomer::~TFormSpecialOrdersOnCustomer() {
    DBGrid->SetDataSource(nullptr);
    DataSource.SetDataSet(nullptr);
}

// This and total_column look at the fields of the open query, so the answer can change once
// SelectContracts has run; Execute asks them after that call. A closed query gives the fallbacks
// posnum and total.
std::string TFormSpecialOrdersOnCustomer::order_number_column() const {
    return Query && Query->Active() && Query->FindField("contractnm") ? "contractnm" : "posnum";
}

std::string TFormSpecialOrdersOnCustomer::total_column() const {
    return Query && Query->Active() && Query->FindField("totalcont") ? "totalcont" : "total";
}

std::string TFormSpecialOrdersOnCustomer::Execute() {
    if (!Query) return {};
    DataSource.SetDataSet(Query);
    // The table name decides the kind of list: a name containing "SPECIAL", in upper or lower
    // case, is searched by POSNUM. The select comes before the field setup below, which works on
    // the fields of the opened result.
    if (platform::upper_text(Query->TableName).find("SPECIAL") != std::string::npos)
        Query->SelectContracts(CustCode, "POSNUM");
    else
        Query->SelectContracts(CustCode, "");
    // Hiding the whole set first leaves just the titled columns below visible, whatever else the
    // query returns.
    for (int i = 0; i < Query->FieldCount(); ++i)
        Query->Fields(i).SetVisible(false);
    const std::pair<std::string, const char*> shown[] = {
        {order_number_column(), "Order #"}, {"date", "Date"},         {"time", "Time"},
        {total_column(), "Total"},          {"payments", "Payments"}, {"balance", "Total Due"},
    };
    std::vector<platform::ui::DBGrid::Column> columns;
    for (const auto& [name, title] : shown) {
        Field* field = Query->FindField(name);
        // A column the query does not have is left out of the list instead of stopping the dialog.
        if (!field) continue;
        field->SetVisible(true);
        field->SetDisplayLabel(title);
        columns.push_back({field->FieldName(), {}, 0, true});
    }
    DBGrid->SetColumns(std::move(columns));
    if (ShowModal(context_.ui()) != platform::ui::ModalResult::OK || !Query->Active() || Query->IsEmpty())
        return {};
    // The number is read from the row the query stands on when the dialog closes, so the query has
    // to stay open until here; SpecialOrdersOnCustomer closes it afterwards.
    return platform::trim(Query->FieldByName(order_number_column()).AsString());
}

// "1430" gives "14:30". "930" has three characters and gives empty text, since its hour and
// minutes cannot be split at fixed places.
std::string TFormSpecialOrdersOnCustomer::FormatTime(std::string_view text) {
    if (text.size() <= 3) return {};
    return std::string(text.substr(0, 2)) + ":" + std::string(text.substr(2, 2));
}

double TFormSpecialOrdersOnCustomer::PaymentsTotal() const {
    double total = 0;
    if (!Query || !Query->Active()) return total;
    for (int n = 0; n < 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "ROAAMT%02d", n);
        // A query with fewer ROAAMT columns ends the sum at the first missing one instead of
        // failing. With ROAAMT00 = 25, ROAAMT01 = 10 and no ROAAMT02 the total is 35.
        try {
            total += Query->FieldByName(name).AsFloat();
        } catch (const std::exception&) {
            break; // the amounts read so far
        }
    }
    return total;
}

// A total of 100.00 with payments of 25.00 and 10.00 leaves 65.00 due. The result is negative when
// more was paid than the total.
double TFormSpecialOrdersOnCustomer::AmountDue() const {
    if (!Query || !Query->Active()) return 0;
    return Query->FieldByName(total_column()).AsFloat() - PaymentsTotal();
}

// The two sums read the query's current row, not the field passed in, so the query must stand on
// the row being drawn. The name is lowered first because the comparisons, including the one with
// total_column, are with lower-case names.
std::string TFormSpecialOrdersOnCustomer::FieldText(const Field& field) const {
    const std::string name = platform::lower_text(field.FieldName());
    if (name == "time") return FormatTime(field.AsString());
    if (name == "payments") return DollarText(PaymentsTotal());
    if (name == "balance") return DollarText(AmountDue());
    if (name == total_column()) return DollarText(field.AsFloat());
    return field.AsString();
}

// The key is set to 0 so that it is not handled a second time after the button has been clicked.
void TFormSpecialOrdersOnCustomer::FormKeyDown(int& key, platform::ui::ShiftState /*shift*/) {
    if (key == vk::Return) {
        key = 0;
        bbtnOk->click();
    } else if (key == vk::Escape) {
        key = 0;
        bbtnCancel->click();
    }
}

// ---- TFormShipAddr ----

TFormShipAddr::TFormShipAddr(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormShipAddr"), context_(context) {
    SetCaption("Ship To Address");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    DbGrid = new platform::ui::DBGrid(this, "DbGrid");
    DbGrid->SetReadOnly(true);
    DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid->SetDataSource(&DataSource);
    auto* buttons = new QWidget(this);
    auto* buttons_layout = new QHBoxLayout(buttons);
    bbtnOk = new platform::ui::Button(buttons, "bbtnOk", "OK", platform::ui::ModalResult::OK);
    bbtnCancel = new platform::ui::Button(buttons, "bbtnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    buttons_layout->addStretch(1);
    buttons_layout->addWidget(bbtnOk);
    buttons_layout->addWidget(bbtnCancel);
    layout->addWidget(DbGrid, 1);
    layout->addWidget(buttons);
    resize(560, 260);
    // This handler copies the choice out of the table; the button's own modal result ends the
    // dialog.
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(DbGrid, &QTableWidget::cellDoubleClicked, this, [this] { DbGridDblClick(); });
    FormCreate();
}

TFormShipAddr::~TFormShipAddr() {
    DbGrid->SetDataSource(nullptr);
    DataSource.SetDataSet(nullptr);
}

// Without a place to write to, or without a current row, ShipTo is left untouched, so
// ChooseShipAddress then answers its starting value 0 even after OK.
void TFormShipAddr::bbtnOkClick() {
    platform::data::DataSet* table = DataSource.GetDataSet();
    if (!ShipTo || !table || !table->Active() || table->IsEmpty()) return;
    *ShipTo = static_cast<int>(table->FieldByName("seq_").AsInteger());
}

// A double click goes through the OK button, so the choice is written and the dialog closed
// exactly as with a click on it.
void TFormShipAddr::DbGridDblClick() {
    bbtnOk->click();
}

// ---- Entry points ----

std::string SpecialOrdersOnCustomer(RegisterContext& context, TQrySpecial& query,
                                    std::string_view customer_code) {
    std::string chosen;
    {
        // The inner block destroys the form, and with it the grid's link to the query, before the
        // query is closed. The chosen number is held in a string of its own and survives both.
        TFormSpecialOrdersOnCustomer form(context);
        form.CustCode = std::string(customer_code);
        form.Query = &query;
        chosen = form.Execute();
    }
    query.Close();
    return chosen;
}

int ChooseShipAddress(RegisterContext& context, TTableShipAddr& table) {
    // The modal result need not be checked, because the 0 is overwritten only by the OK handler.
    // The variable is declared before the form, so the form's pointer to it stays valid for the
    // form's whole life.
    int ship_to = 0;
    TFormShipAddr form(context);
    form.DataSource.SetDataSet(&table);
    form.ShipTo = &ship_to;
    form.ShowModal(context.ui());
    return ship_to;
}

} // namespace reg
