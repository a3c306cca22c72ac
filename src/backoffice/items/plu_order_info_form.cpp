// The order information dialog of the item window.
#include "backoffice/items/plu_order_info_form.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

#include "backoffice/language/language_code.h"
#include "backoffice/language/porder_lang.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// The dialog's built-in English texts; the purchase-order language texts replace them.
struct OrderInfoTexts {
    std::string Title = "Order Information";
    std::string Close = "Close";
    std::string PoNumber = "PO #";
    std::string Ordered = "Ordered";
    std::string Received = "Received";
    std::string Date = "Date";
    std::string LineType = "Status";
    std::string Open = "Open";
    std::string Posted = "Posted";
    std::string Closed = "Closed";
    std::string Other = "Other";
};

// Starts from the built-in English and replaces it in two steps, so a null lang gives all English,
// and a record whose texts are not valid still goes through the replacement of Close and Date.
OrderInfoTexts texts_of(const TI_L_PORDERlangtype* lang) {
    OrderInfoTexts t;
    if (!lang) return t;
    // SetCaption gets the current text as well as the new one, and its result becomes the caption.
    auto take = [](std::string& target, const std::string& text) {
        target = TOrvantaUtils::SetCaption(target, text);
    };
    // The standard texts (their built-in English without a language file).
    take(t.Close, lang->close());
    take(t.Date, lang->date());
    if (!lang->TextsValid()) return t;
    take(t.Title, lang->PurchaseOrderText());
    take(t.PoNumber, lang->PONumberText());
    take(t.Ordered, lang->OrderQtyText());
    take(t.Received, lang->RecdQtyText());
    take(t.LineType, lang->StatusText());
    take(t.Open, lang->OpenText());
    take(t.Posted, lang->OrderPostedText());
    take(t.Closed, lang->ClosedText());
    take(t.Other, lang->OrderTypeOtherText());
    return t;
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor does
// it on every way out of the scope, and copying is deleted because a copy would restore twice.
class HourglassCursor {
public:
    HourglassCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QGuiApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace

TI_PluLK2Form::TI_PluLK2Form(shared::SetupContext& setup, platform::Clock& clock, pu::UiService& ui,
                             QWidget* parent)
    : Form(parent, "I_PluLK2Form"), setup_(setup), clock_(clock), ui_(ui) {
    setWindowTitle("Order Information");
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    layout->addWidget(Panel1);
    DBGrid1 = new pu::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    // The grid is tied to DataSource1 while that has no table yet; FormCreate attaches the line
    // table.
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* bottom = new QHBoxLayout(Panel2);
    BitBtn1 = new pu::Button(Panel2, "BitBtn1", "Close", pu::ModalResult::Cancel);
    BitBtn1->Cancel = true;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    layout->addWidget(Panel2);
    // Must come last: FormCreate sets the caption of BitBtn1, which has to exist by then.
    FormCreate();
}

TI_PluLK2Form::~TI_PluLK2Form() {
    FormDestroy();
}

void TI_PluLK2Form::FormCreate() {
    lines_ = std::make_unique<TOrvantaTable>(setup_, clock_);
    lines_->SetDatabaseName(setup_.DataDir);
    lines_->SetTableName("Pdetails.DBF");
    lines_->SetIndexName("PONUM");
    // The filter reads code_ and moves the order table, so ShowItemOrders switches it on only
    // after setting the one and trying to open the other.
    lines_->OnFilterRecord = [this](pd::DataSet& set, bool& accept) { accept = TablePDetFilterRecord(set); };
    orders_ = std::make_unique<TTablePOrders>(setup_, clock_);
    orders_->SetDatabaseName(setup_.DataDir);
    orders_->SetTableName("POrders.DBF");
    orders_->SetIndexName("PONUM");
    DataSource1.SetDataSet(lines_.get());
    lang_ = std::make_unique<TI_L_PORDERlangtype>(setup_, setup_.DataDir,
                                                  lang_file_name(PorderFileBase, setup_.Lang_Ext));
    const OrderInfoTexts texts = texts_of(lang_.get());
    setWindowTitle(QString::fromStdString(texts.Title));
    BitBtn1->setText(QString::fromStdString(texts.Close));
}

// Leaves orders_ on the order of the current line, and callers read its fields straight
// afterwards. Consecutive lines with the same PONUM cost one search: for 1001, 1001, 1002 the
// second line reuses the record found for the first.
bool TI_PluLK2Form::find_order() {
    TTablePOrders& orders = *orders_;
    const std::string ponum = lines_->FieldByName("PONUM").AsString();
    if (orders.Active() && !orders.IsEmpty() && orders.FieldByName("PONUM").AsString() == ponum) return true;
    return orders.FindRecordByPONum(ponum);
}

bool TI_PluLK2Form::TablePDetFilterRecord(pd::DataSet& lines) {
    // Compared first, so lines of other items cost no order search.
    if (lines.FieldByName("CODE").AsString() != code_) return false;
    try {
        // A line without an order is rejected, just like one whose order has another STATUS.
        return find_order() && orders_->FieldByName("STATUS").AsInteger() == 1;
    } catch (const std::exception&) {
        // An order that cannot be read hides its line instead of letting the exception escape into
        // the table's record scan.
        return false;
    }
}

// Gives what is still to come, not the quantity ordered: 12 ordered with 5 received shows 7, while
// 12 with 12 or 15 received shows nothing.
std::string TI_PluLK2Form::OrderedText(const pd::Field& ordered) {
    if (ordered.IsNull()) return {};
    const double expected = ordered.AsFloat() - lines_->FieldByName("RECEIVED").AsFloat();
    return expected > 0 ? platform::format_bo("%g", {expected}) : std::string();
}

std::string TI_PluLK2Form::DueDateText() {
    if (!find_order() || orders_->FieldByName("STATUS").AsInteger() != 1) return {};
    const pd::Field& due = orders_->FieldByName("DDATE");
    // A zero date counts as no date, like null, and leaves the cell blank.
    if (due.IsNull() || due.AsDateTime() == 0) return {};
    return platform::format_date_time("mmm dd/yyyy", due.AsDateTime());
}

std::string TI_PluLK2Form::LineStateText() {
    // A line without an order stays blank; Other is for an order that was found but is in a state
    // not listed below.
    if (!find_order()) return {};
    const OrderInfoTexts texts = texts_of(lang_.get());
    switch (orders_->GetOrderState()) {
    case 2:
        return texts.Open;
    case 4:
        return texts.Posted;
    case 3:
        return texts.Closed;
    default:
        return texts.Other;
    }
}

void TI_PluLK2Form::ShowItemOrders(const std::string& code) {
    code_ = code;
    TOrvantaTable& lines = *lines_;
    // The form can be shown again for another item, and a filter left on from the last time would
    // run while lines_ opens, before orders_ is open.
    lines.SetFiltered(false);
    {
        HourglassCursor busy;
        for (TOrvantaTable* table : {lines_.get(), static_cast<TOrvantaTable*>(orders_.get())}) {
            // The try is inside the loop so that a failure on the first table does not keep the
            // second from being opened.
            try {
                table->Open();
            } catch (const std::exception&) {
                // A missing table leaves the dialog empty.
            }
        }
    }
    if (!lines.Active()) return;
    const OrderInfoTexts texts = texts_of(lang_.get());
    auto col = [](const char* name, const std::string& title, int width = 0) {
        pu::DBGrid::Column c;
        c.field_name = name;
        c.title = title;
        c.width = width;
        c.read_only = true;
        return c;
    };
    pu::DBGrid::Column state = col("LINETYPE_", texts.LineType);
    state.alignment = pd::Alignment::Center;
    // COMMENTS and LINETYPE_ only lend their columns: the handlers below replace their text with
    // the order's due date and state.
    DBGrid1->SetColumns({col("PONUM", texts.PoNumber), col("ORDERED", texts.Ordered),
                         col("RECEIVED", texts.Received), col("COMMENTS", texts.Date, 15), state});
    // The handler is set only when the table has the field, as FindField can return null.
    if (pd::Field* f = lines.FindField("ORDERED"))
        f->OnGetText = [this](pd::Field& field, std::string& text, bool) { text = OrderedText(field); };
    if (pd::Field* f = lines.FindField("COMMENTS"))
        f->OnGetText = [this](pd::Field&, std::string& text, bool) { text = DueDateText(); };
    if (pd::Field* f = lines.FindField("LINETYPE_"))
        f->OnGetText = [this](pd::Field&, std::string& text, bool) { text = LineStateText(); };
    // Switched on last, when code_, the tables and the handlers are ready; First then moves to the
    // first line that passes.
    lines.SetFiltered(true);
    lines.First();
    ShowModal(ui_);
    // The grid fetches its texts through both tables while the dialog is up, so they close only
    // after ShowModal returns.
    lines.Close();
    orders_->Close();
}

void TI_PluLK2Form::FormDestroy() {
    // The destructor calls this too, so a second call must do nothing.
    if (destroyed_) return;
    destroyed_ = true;
    // Detached before the tables are freed, so DataSource1 and the grid never point at a deleted
    // table.
    DataSource1.SetDataSet(nullptr);
    if (lines_) lines_->Close();
    if (orders_) orders_->Close();
    lines_.reset();
    orders_.reset();
    lang_.reset();
}

} // namespace bo
