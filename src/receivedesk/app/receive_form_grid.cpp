// TForm1: the line grid of the receipt page: which lines the grid edits in place and which
// need a dialog (the style matrix, the serial-number entry), the serial numbers written back
// as stored lines, the quick item form from the code column, and the product list of the code
// box's item search.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include "orderdesk/helpers/data/serial_master_fields.h"
#include "orderdesk/helpers/forms/serial_entry_form.h"
#include "orderdesk/helpers/forms/style_matrix_form.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/receipt_fields.h"
#include "receivedesk/data/receipt_style_binding.h"
#include "receivedesk/forms/prod_list_form.h"
#include "receivedesk/forms/quick_plu_form.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/text_dataset.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

constexpr const char* kSerialPlaceholder = "XXXXXX";

// A quantity field that holds nothing: missing, null or 0.
bool quantity_empty(const data::DataSet& table, const char* name) {
    data::Field* field = FindLayoutField(table, name);
    return !field || field->IsNull() || field->AsFloat() == 0;
}

bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

int integer_of(const data::Field* field) {
    if (!field || field->IsNull()) return 0;
    if (field->DataType() == data::FieldType::Boolean) return field->AsBoolean() ? 1 : 0;
    try {
        return static_cast<int>(field->AsFloat());
    } catch (const std::exception&) {
        return 0;
    }
}

// to.<name> := from.<name> when both have it (texts trimmed).
void copy_value(data::DataSet& to, const data::DataSet& from, const char* name) {
    data::Field* target = FindLayoutField(to, name);
    data::Field* source = FindLayoutField(from, name);
    if (!target || !source) return;
    if (source->IsNull())
        target->Clear();
    else if (target->DataType() == data::FieldType::String)
        target->SetAsString(platform::trim(source->AsString()));
    else if (target->DataType() == data::FieldType::Boolean)
        target->SetAsBoolean(source->AsFloat() != 0);
    else
        target->SetAsFloat(source->AsFloat());
}

bool quantity_column(const std::string& column) {
    return platform::same_text(column, "UNP_RCPT") || platform::same_text(column, "XFER_QTY") ||
           platform::same_text(column, "RECEIVED");
}

// The hourglass while it lives (restored early by restore()).
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~Hourglass() { restore(); }
    void restore() {
        if (on_) QApplication::restoreOverrideCursor();
        on_ = false;
    }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    bool on_ = true;
};

// A double-click on the line grid's cells runs the form's double-click first; the grid edits
// the cell only when the form lets it.
class GridDoubleClickFilter final : public QObject {
public:
    GridDoubleClickFilter(QObject* parent, std::function<bool()> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        return !handler_(); // consumed unless the grid may edit
    }

private:
    std::function<bool()> handler_;
};

} // namespace

// ---- wiring ----

void TForm1::wire_grid_commands() {
    DBGrid2->viewport()->installEventFilter(new GridDoubleClickFilter(DBGrid2, [this] {
        try {
            return grid_double_click();
        } catch (const std::exception& error) {
            WriteLog(std::string("except: ") + error.what());
            return false;
        }
    }));
    DBGrid2->OnKeyPress = [this](char& key) { DBGrid2KeyPress(key); };
    DBGrid2PopupMenuEdit = new QAction("Create/Edit PLU Master Record", DBGrid2);
    DBGrid2PopupMenuEdit->setObjectName("DBGrid2PopupMenuEdit");
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid2->addAction(DBGrid2PopupMenuEdit);
    connect(DBGrid2PopupMenuEdit, &QAction::triggered, this, [this] { DBGrid2PopupMenuEditClick(); });
    EditCode->OnDblClick = [this] { Edit1DblClick(); };
}

std::string TForm1::grid_column_name() const {
    const int column = DBGrid2->SelectedIndex();
    const auto& columns = DBGrid2->Columns();
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return {};
    return columns[static_cast<std::size_t>(column)].field_name;
}

// ---- the line kinds and the check ----

bool TForm1::serialized_line() {
    if (!settings_.serialized_inventory || !TableDetail) return false;
    if (!LayoutText(*TableDetail, "ESN").empty()) return true;
    const std::string code = LayoutText(*TableDetail, "CODE");
    return item_code_exists(code) && serial_numbered_item();
}

bool TForm1::CheckLineEdit(int request) {
    if (!TableDetail || !TableDetail->Active() || TableDetail->IsEmpty()) return true;
    const std::string code = LayoutText(*TableDetail, "CODE");
    const std::string style = LayoutText(*TableDetail, "STYLE_");
    // A style row carries its code as its style and has no serial number; a serial-numbered
    // item's row carries its code as its style too, with its serial number or the placeholder.
    if (!style.empty() && style == code && LayoutText(*TableDetail, "ESN").empty()) {
        OpenStyleMatrix(request == 2 ? 2 : 1);
        return false;
    }
    if (!serialized_line()) return true;
    const bool may_edit = header_status() <= 0;
    if (request < 2) {
        serial_control_qty_ = 0;
        EnterSerialNumbers(code);
    }
    return may_edit;
}

// ---- the style matrix ----

void TForm1::OpenStyleMatrix(int mode) {
    if (!TableDetail || !TableDetail->Active() || TableDetail->IsEmpty()) return;
    const std::string style = LayoutText(*TableDetail, "STYLE_");
    if (style.empty()) return;
    {
        Hourglass hourglass;
        try {
            TableDetail->CheckBrowseMode();
            if (TableDetail_org && TableDetail_org->Active()) {
                TREC_DetTablefields working(TableDetail.get(), TableDetailSearch.get());
                TREC_DetTablefields saved(TableDetail_org.get(), TableDetail_org.get());
                ReceiptStyleBinding binding(working, saved);
                orderdesk::StyleMemberContext context{services_.setup, services_.clock, services_.ui};
                // The program's set-up is current since its start: the matrix does not load
                // it again.
                orderdesk::TFrmSTYLEmatrix matrix(context, this);
                matrix.FormCreate(false);
                hourglass.restore();
                matrix.Execute(binding, style, mode);
            }
        } catch (const std::exception& error) {
            // the matrix's failure leaves the lines as they were written so far
            WriteLog(std::string("except: ") + error.what());
        }
    }
    // The style entered with no member given a quantity: its placeholder row goes.
    try {
        bool carried = false;
        if (TableDetail_org && TableDetail_org->Active())
            for (TableDetail_org->First(); !TableDetail_org->Eof() && !carried; TableDetail_org->Next())
                carried = LayoutText(*TableDetail_org, "STYLE_") == style;
        if (!carried && locate_grid_row(style) && LayoutText(*TableDetail, "STYLE_") == style &&
            LayoutText(*TableDetail, "CODE") == style)
            TableDetail->Delete();
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
    DBGrid2->RefreshRows();
}

// ---- the serial-number entry ----

bool TForm1::open_serial_master() {
    if (serial_master_tried_) return serial_master_ != nullptr;
    serial_master_tried_ = true;
    try {
        serial_master_table_ = std::make_unique<bo::TOrvantaTable>(services_.setup, services_.clock);
        serial_master_table_->SetTableName("SNMASTER.DBF");
        serial_master_table_->SetIndexName("CODE");
        serial_master_table_->SetReadOnly(true); // posting writes it, never the entry
        serial_master_table_->Open();
        serial_master_ = std::make_unique<orderdesk::TSNMaster_Tablefields>(serial_master_table_.get(),
                                                                           serial_master_table_.get());
    } catch (const std::exception& error) {
        // no serial master: the entry checks the list and the receipt only
        WriteLog(std::string("except: ") + error.what());
        if (serial_master_table_ && serial_master_table_->Active()) serial_master_table_->Close();
        serial_master_.reset();
    }
    return serial_master_ != nullptr;
}

bool TForm1::IsNewSerialForReceipt(const std::string& code, const std::string& serial) {
    if (!TableDetail_org || !TableDetail_org->Active()) return true;
    TREC_DetTablefields stored(TableDetail_org.get(), TableDetail_org.get());
    return !stored.Line_Exists(ReceiptNumber(), code, serial);
}

bool TForm1::NextReceiptSerial(bo::TTextDataSet& list, const std::string& code, bool first) {
    if (!TableDetail_org || !TableDetail_org->Active()) return false;
    bo::TOrvantaTable& stored = *TableDetail_org;
    const std::string idnum = ReceiptNumber();
    if (first || !next_serial_) {
        stored.First();
    } else {
        stored.GotoBookmark(next_serial_);
        stored.Next();
    }
    for (; !stored.Eof(); stored.Next()) {
        const std::string esn = LayoutText(stored, "ESN");
        if (LayoutText(stored, "IDNUM") != idnum || LayoutText(stored, "CODE") != code) continue;
        if (esn.empty() || esn == kSerialPlaceholder || quantity_empty(stored, "UNP_RCPT")) continue;
        next_serial_ = stored.GetBookmark();
        // The list's single empty row takes the first number.
        list.First();
        const bool reuse = list.RecordCount() == 1 && platform::trim(list.FieldByName("ESN").AsString()).empty();
        if (reuse)
            list.Edit();
        else
            list.Append();
        list.FieldByName("ESN").SetAsString(esn);
        list.Post();
        return true;
    }
    next_serial_.reset();
    return false;
}

void TForm1::EnterSerialNumbers(const std::string& code) {
    if (code.empty() || !TableDetail_org || !TableDetail_org->Active()) return;
    try {
        if (!open_item_search()) throw platform::Error("PLU.DBF is not open");
        open_serial_master();
        orderdesk::ReceivingSerialRequest request;
        request.code = code;
        request.control_qty = serial_control_qty_;
        request.tran_type = TableMaster && TableMaster->Active() ? integer_of(TableMaster->FindField("TYPE")) : 0;
        request.master = serial_master_.get();
        // The entry finds the item and reads its description through one handle, so what it
        // shows is the line's own item, not wherever the form's item record last stood.
        bo::TPLU_Tablefields items(plu_search_.get(), plu_search_.get());
        request.items = &items;
        request.serial_width = serial_width();
        const char* texts[] = {"Product Code:", "Quantity:", "Control Qty:", "S/N",      "&Add",
                               "D&el",          "&Done",     "&Cancel",      "Add Range"};
        for (std::size_t i = 0; i < request.texts.size(); ++i)
            request.texts[i] = Translate(texts[i]);
        request.allowed = [this](const std::string& c, const std::string& s) { return IsNewSerialForReceipt(c, s); };
        request.fill = [this](bo::TTextDataSet& list, const std::string& c, bool first) {
            return NextReceiptSerial(list, c, first);
        };
        next_serial_.reset();
        const auto serials = orderdesk::ShowReceivingSerialEntry(request, services_.ui, services_.setup, this);
        if (!serials) return;
        store_serials(code, *serials);
    } catch (const std::exception& error) {
        if (TableDetail_org && editing(*TableDetail_org)) TableDetail_org->Cancel();
        if (TableDetail && editing(*TableDetail)) TableDetail->Cancel();
        WriteLog(std::string("except: ") + error.what());
    }
    DBGrid2->RefreshRows();
}

std::size_t TForm1::serial_width() const {
    std::size_t width = 0;
    const auto narrow_to = [&width](const bo::TOrvantaTable* table) {
        if (!table || !table->Active()) return;
        const data::Field* esn = table->FindField("ESN");
        if (!esn || esn->Size() <= 0) return;
        const auto size = static_cast<std::size_t>(esn->Size());
        if (width == 0 || size < width) width = size;
    };
    narrow_to(TableDetail_org.get());
    narrow_to(TableDetail.get());
    narrow_to(serial_master_table_.get());
    // The stock history is open only while a receipt posts: its file is looked at otherwise.
    if (TableTranHist && TableTranHist->Active()) {
        narrow_to(TableTranHist.get());
    } else {
        try {
            bo::TOrvantaTable history(services_.setup, services_.clock);
            history.SetTableName("TRANHIST.DBF");
            history.SetReadOnly(true);
            history.Open();
            narrow_to(&history);
        } catch (const std::exception&) {
            // A history that cannot be opened leaves the width to the other tables.
        }
    }
    return width;
}

void TForm1::store_serials(const std::string& code, const std::vector<std::string>& entered) {
    bo::TOrvantaTable& stored = *TableDetail_org;
    const std::string idnum = ReceiptNumber();
    // A number the tables would cut short stores nothing (the entry refuses it already).
    const std::size_t width = serial_width();
    for (const std::string& each : entered)
        if (width != 0 && platform::trim(each).size() > width)
            throw platform::Error("The serial number " + platform::trim(each) + " is longer than " +
                                  std::to_string(width) + " characters");
    const bool grid_on_code = TableDetail && TableDetail->Active() && LayoutText(*TableDetail, "CODE") == code;
    if (TableDetail) TableDetail->CheckBrowseMode();
    const auto lines_of_code = [&] {
        std::vector<data::Bookmark> lines;
        for (stored.First(); !stored.Eof(); stored.Next())
            if (LayoutText(stored, "IDNUM") == idnum && LayoutText(stored, "CODE") == code)
                lines.push_back(stored.GetBookmark());
        return lines;
    };
    // 1. No line of the code keeps its quantity to receive.
    for (const data::Bookmark& line : lines_of_code()) {
        stored.GotoBookmark(line);
        stored.Edit(); // the line's lock, the line read again
        stored.FieldByName("UNP_RCPT").Clear();
        stored.Post();
    }
    // 2. One line per serial number.
    std::vector<std::string> serials;
    for (const std::string& each : entered) {
        const std::string serial = platform::trim(each);
        if (!serial.empty()) serials.push_back(serial);
    }
    TREC_DetTablefields lines(&stored, &stored);
    for (const std::string& serial : serials) {
        if (lines.Line_Exists(idnum, code, serial)) {
            stored.Edit();
        } else {
            stored.Append();
            stored.FieldByName("IDNUM").SetAsString(idnum);
            stored.FieldByName("CODE").SetAsString(code);
        }
        stored.FieldByName("UNP_RCPT").SetAsFloat(1);
        stored.FieldByName("ESN").SetAsString(serial);
        if (data::Field* style = FindLayoutField(stored, "STYLE_")) style->SetAsString(code);
        stored.Post();
    }
    // 3. The lines left with no quantity at all (the placeholder among them) go.
    for (const data::Bookmark& line : lines_of_code()) {
        stored.GotoBookmark(line);
        if (quantity_empty(stored, "UNP_RCPT") && quantity_empty(stored, "XFER_QTY") &&
            quantity_empty(stored, "RECEIVED"))
            stored.Delete();
    }
    // 4. The grid's line shows the count.
    if (grid_on_code && locate_grid_row(code)) {
        TableDetail->Edit();
        TableDetail->FieldByName("UNP_RCPT").SetAsFloat(static_cast<double>(serials.size()));
        TableDetail->Post();
    }
    // 5. The boxes emptied.
    EditCode->clear();
    EditQty->clear();
}

// ---- the grid's handlers ----

bool TForm1::quantity_column_check(const std::string& column, bool& checked) {
    checked = true;
    const int status = header_status();
    if (platform::same_text(column, "UNP_RCPT")) return CheckLineEdit(status);
    if (platform::same_text(column, "XFER_QTY")) return CheckLineEdit(status < 1 ? 0 : 9);
    if (platform::same_text(column, "RECEIVED")) return CheckLineEdit(2);
    checked = false;
    return true;
}

bool TForm1::grid_double_click() {
    if (!TableDetail || !TableDetail->Active() || TableDetail->IsEmpty()) return true;
    const std::string column = grid_column_name();
    bool checked = false;
    const bool may_edit = quantity_column_check(column, checked);
    if (checked && !may_edit) {
        DBGrid2->RefreshRows();
        return false;
    }
    if (platform::same_text(column, "CODE")) {
        quick_item_for_line(true, true);
        DBGrid2->RefreshRows();
        return false; // the code is not typed over
    }
    DBGrid2->RefreshRows();
    return may_edit;
}

void TForm1::DBGrid2DblClick() {
    try {
        grid_double_click();
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
}

void TForm1::post_working_line() {
    if (TableDetail && TableDetail->Active() && editing(*TableDetail)) TableDetail->Post();
}

void TForm1::DBGrid2KeyPress(char& key) {
    if (!TableDetail || !TableDetail->Active()) return;
    if (key == 27) {
        post_working_line();
        return;
    }
    // A cell being typed into was let through when its first key came.
    QWidget* focus = QApplication::focusWidget();
    const bool cell_editor = focus && focus != DBGrid2 && DBGrid2->isAncestorOf(focus);
    if (key != '\r' && key != '\t' && !cell_editor && !TableDetail->IsEmpty()) {
        const std::string column = grid_column_name();
        if (quantity_column(column)) {
            bool checked = false;
            if (!quantity_column_check(column, checked)) {
                key = 0;
                return;
            }
        }
    }
    if (key == '\r') {
        if (cell_editor)
            // the cell's text is written when the editor takes the Enter: post after it
            QTimer::singleShot(0, this, [this] { post_working_line(); });
        else
            post_working_line();
    }
}

void TForm1::quick_item_for_line(bool copy_costs, bool post) {
    if (!TableDetail || !TableDetail->Active() || TableDetail->IsEmpty()) return;
    const std::string code = LayoutText(*TableDetail, "CODE");
    if (code.empty()) return;
    QuickPluContext context{services_.setup, services_.clock, services_.ui};
    if (!receivedesk::ShowQuickPluEdit(context, this, code)) return;
    data::DataSet& line = *TableDetail;
    if (!editing(line)) line.Edit();
    if (item_code_exists(code)) {
        FillLineFromItem(line, *plu_search_);
        if (copy_costs && find_stored_line(LayoutText(line, "IDNUM"), code)) {
            bo::TOrvantaTable& stored = *TableDetail_org;
            try {
                stored.Edit();
                for (const char* name : {"UNIT_COST", "DISC_PERC", "ACTUALCOST"})
                    copy_value(stored, line, name);
                stored.Post();
            } catch (const std::exception&) {
                if (editing(stored)) stored.Cancel();
                throw;
            }
        }
    }
    if (post) line.Post();
}

void TForm1::DBGrid2PopupMenuEditClick() {
    if (!platform::same_text(grid_column_name(), "CODE")) return;
    try {
        quick_item_for_line(false, false);
    } catch (const std::exception& error) {
        report_failure(error);
    }
    DBGrid2->RefreshRows();
}

// ---- the item search ----

void TForm1::OpenItemSearch() {
    Edit1DblClick();
}

void TForm1::Edit1DblClick() {
    try {
        if (!prod_list_) {
            bo::ProdListEnv env;
            env.setup = &services_.setup;
            env.ui = &services_.ui;
            env.scanner = comm_obj_.get();
            prod_list_ = std::make_unique<TFormProdList>(env, this);
            prod_list_->DeptTable = dept_lookup_ && dept_lookup_->Active() ? dept_lookup_.get() : nullptr;
            prod_list_->VendTable = vendor_lookup_ && vendor_lookup_->Active() ? vendor_lookup_.get() : nullptr;
        }
        prod_list_->ResultList = &item_list_;
        item_list_.clear();
        std::string code;
        if (platform::trim(EditCode->Text()).empty()) {
            code = platform::trim(prod_list_->SelectProduct(""));
            LayoutDetailGrid();
        }
        if (!code.empty() && item_list_.size() == 2) {
            // One item: as if it were typed into the code box and Enter pressed.
            EditCode->SetText(code);
            EditCode->selectAll();
            char key = '\r';
            Edit1KeyPress(key);
        } else if (item_list_.size() > 1) {
            ProcessItemList();
            DBGrid2->RefreshRows();
        }
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
    }
}

} // namespace receivedesk
