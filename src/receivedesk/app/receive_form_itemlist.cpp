// TForm1: the item list, receipts exchanged as tab-separated text of codes and quantities:
// the list built from a receipt's stored lines, a list read line by line into the item list
// record, each record turned into a line of the open receipt, and "Copy Items to Clipboard".
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <cmath>
#include <exception>
#include <string_view>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/item_list_text.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/text_dataset.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// A line of the list has at most this many columns; what follows the last one's start up
// to the next tab is its text, and anything after that tab is ignored.
constexpr std::size_t kMaxColumns = 33;

// The fields of the item list record: name, kind, size, header token and the column read
// when the list has no header (0: none).
struct ItemListField {
    const char* name;
    data::FieldType type;
    int size;
    const char* token;
    int default_column;
};

constexpr ItemListField kItemListFields[] = {
    {"CODE", data::FieldType::String, 16, "{CODE}", 1},
    {"QTY", data::FieldType::Float, 0, "{QTY}", 0},
    {"DESC", data::FieldType::String, 30, "{DESC}", 2},
    {"O_UNITS", data::FieldType::Float, 0, "{UNITS}", 0},
    {"VENDOR", data::FieldType::String, 10, "{VENDOR}", 0},
    {"PRICE", data::FieldType::Float, 0, "{PRICE}", 0},
};
constexpr std::size_t kItemListFieldCount = std::size(kItemListFields);

bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

// The columns of one line of the list (a CR left at the line's end by a split at LF is
// dropped): column 1 starts at the first character, each tab starts the next; at most
// kMaxColumns, and nothing is read past the line's end.
std::vector<std::string_view> split_columns(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (columns.size() < kMaxColumns) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            columns.push_back(line.substr(start));
            break;
        }
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return columns;
}

// The text of column n (from 1) of the split line; empty when the line has no such column.
std::string_view column_text(const std::vector<std::string_view>& columns, int n) {
    return n >= 1 && static_cast<std::size_t>(n) <= columns.size() ? columns[static_cast<std::size_t>(n) - 1]
                                                                   : std::string_view();
}

// The stored lines restricted to one receipt: index "CODE", from the number to the number
// followed by the high sort value.
void restrict_to_receipt(bo::TOrvantaTable& stored, const std::string& idnum) {
    if (!platform::same_text(stored.IndexName(), "CODE")) stored.SetIndexName("CODE");
    std::string high;
    bo::CollationMemory collation;
    bo::GetHighSortValue(&stored, high, collation);
    stored.SetRange({data::FieldValue(idnum)}, {data::FieldValue(idnum), data::FieldValue(high)});
}

// Restores the cursor and gives the focus back when it goes out of scope.
class ItemListRun {
public:
    explicit ItemListRun(QWidget* form) {
        focused_ = form->focusWidget();
        if (focused_) focused_->clearFocus();
    }
    void busy() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }
    ~ItemListRun() {
        if (busy_) QApplication::restoreOverrideCursor();
        if (focused_) focused_->setFocus();
    }
    ItemListRun(const ItemListRun&) = delete;
    ItemListRun& operator=(const ItemListRun&) = delete;

private:
    QPointer<QWidget> focused_;
    bool busy_ = false;
};

} // namespace

std::string JoinItemList(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string ColumnSafe(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// ---- the commands ----

void TForm1::wire_item_list_commands() {
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1PopupMenuCopytoClbrd = new QAction("Copy Items to Clipboard", DBGrid1);
    DBGrid1PopupMenuCopytoClbrd->setObjectName("DBGrid1PopupMenuCopytoClbrd");
    DBGrid1->addAction(DBGrid1PopupMenuCopytoClbrd);
    CopytoClbrd1 = new QAction("Copy Items to Clipboard", MenuFile);
    CopytoClbrd1->setObjectName("CopytoClbrd1");
    MenuFile->insertAction(ImportFile1, CopytoClbrd1);
    for (QAction* action : {DBGrid1PopupMenuCopytoClbrd, CopytoClbrd1})
        connect(action, &QAction::triggered, this, [this] { DBGrid1PopupMenuCopytoClbrdClick(); });
}

void TForm1::DBGrid1PopupMenuCopytoClbrdClick() {
    // A pending header edit is posted first; when it cannot be, nothing is copied.
    try {
        if (TableMaster && TableMaster->Active()) TableMaster->CheckBrowseMode();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    if (ReceiptNumber().empty()) return;
    try {
        BuildItemList(-1);
        Clipboard().SetText(JoinItemList(item_list_));
    } catch (const std::exception& error) {
        report_failure(error); // the clipboard keeps what it held
    }
    item_list_.clear();
}

// ---- building the list ----

std::string TForm1::ItemListHeader() {
    return platform::format_bo("{CODE}%s{QTY}%s{DESC}", {std::string("\t"), std::string("\t")});
}

std::string TForm1::item_description(const std::string& code) {
    if (code.empty()) return {};
    if (item_on(code)) return LayoutText(*plu_lookup_, "DESC");
    if (item_code_exists(code)) return LayoutText(*plu_search_, "DESC");
    return {};
}

std::string TForm1::item_list_line(data::DataSet& stored) {
    const std::string code = LayoutText(stored, "CODE");
    // The quantity still to receive; a posted line's is what it received.
    double quantity = LayoutNumber(stored, "UNP_RCPT");
    if (quantity == 0) quantity = LayoutNumber(stored, "RECEIVED");
    quantity = std::round(quantity * 1000.0) / 1000.0;
    if (quantity == 0) quantity = 0; // no "-0"
    return platform::format_bo("%s%s%g%s%s", {ColumnSafe(code), std::string("\t"), quantity,
                                              std::string("\t"), ColumnSafe(item_description(code))});
}

void TForm1::BuildItemList(int mode) {
    bo::TOrvantaTable* stored =
        TableDetail_org && TableDetail_org->Active() ? TableDetail_org.get() : nullptr;
    if (mode == 1) {
        if (stored && !stored->IsEmpty()) item_list_.push_back(item_list_line(*stored));
        return;
    }
    // From the list page the stored lines are restricted only while the list is built: the
    // list page works on every receipt's lines.
    const bool restrict = mode == -1 && stored;
    const bool unrestrict_after = restrict && !ReceiptPageShown();
    if (restrict) {
        stored->CheckBrowseMode();
        restrict_to_receipt(*stored, ReceiptNumber());
    }
    item_list_.clear();
    item_list_.push_back(ItemListHeader());
    if (!stored) return;
    const data::Bookmark at = stored->IsEmpty() ? data::Bookmark() : stored->GetBookmark();
    try {
        for (stored->First(); !stored->Eof(); stored->Next())
            item_list_.push_back(item_list_line(*stored));
    } catch (...) {
        if (unrestrict_after) stored->CancelRange();
        throw;
    }
    try {
        if (unrestrict_after)
            stored->CancelRange();
        else if (at)
            stored->GotoBookmark(at);
    } catch (const std::exception&) {
        // the line went meanwhile: the stored lines stay at their end
    }
}

// ---- reading the list ----

void TForm1::ProcessItemList(const std::function<void(data::DataSet& record)>& handler) {
    if (item_list_.empty()) return;
    // The list is read from a copy: a handler may change the form's list.
    const std::vector<std::string> lines = item_list_;
    ItemListRun run(this);
    // The columns: a header names them by its tokens (a field whose token it lacks has none);
    // without one the default columns apply.
    int columns[kItemListFieldCount];
    for (std::size_t f = 0; f < kItemListFieldCount; ++f)
        columns[f] = kItemListFields[f].default_column;
    std::size_t first_data = 0;
    if (!lines.front().empty() && lines.front().front() == '{') {
        const auto tokens = split_columns(lines.front());
        for (std::size_t f = 0; f < kItemListFieldCount; ++f) {
            columns[f] = 0;
            for (std::size_t c = 0; c < tokens.size(); ++c)
                if (tokens[c] == kItemListFields[f].token) {
                    columns[f] = static_cast<int>(c) + 1;
                    break;
                }
        }
        first_data = 1;
    }
    if (first_data >= lines.size()) return;

    // The item list record: one record, reused for every line.
    bo::TTextDataSet record;
    record.SetName("ItemListRecord");
    std::vector<data::FieldDef> defs;
    for (const ItemListField& f : kItemListFields)
        defs.push_back({f.name, f.type, f.size});
    record.SetFieldDefs(std::move(defs));
    record.Open();
    record.Clear();

    const std::function<void(data::DataSet&)> add =
        handler ? handler
                : std::function<void(data::DataSet&)>([this](data::DataSet& r) { AddItemListLine(r); });
    processing_item_list_ = !handler;
    item_line_edited_ = false;
    struct EndOfRun {
        bool& processing;
        ~EndOfRun() { processing = false; }
    } end_of_run{processing_item_list_};
    run.busy();
    for (std::size_t i = first_data; i < lines.size(); ++i) {
        const auto texts = split_columns(lines[i]);
        // A blank line carries no item.
        if (texts.size() == 1 && platform::trim(texts[0]).empty()) continue;
        try {
            if (record.IsEmpty())
                record.Append();
            else
                record.Edit();
            for (std::size_t f = 0; f < kItemListFieldCount; ++f) {
                if (columns[f] == 0) continue;
                const std::string_view text = column_text(texts, columns[f]);
                data::Field& field = record.FieldByName(kItemListFields[f].name);
                if (kItemListFields[f].type == data::FieldType::String)
                    field.SetAsString(text); // cut to the field's size
                else
                    field.SetAsFloat(shared::StrToFloatDef(text, 0));
            }
            record.Post();
            add(record);
        } catch (const std::exception& error) {
            // one bad line does not stop the list
            if (editing(record)) record.Cancel();
            report_failure(error);
        }
    }
    processing_item_list_ = false;
    record.Close();
    // Quantities added to existing lines show once the working lines are read again (new
    // lines reached them as they were posted).
    if (item_line_edited_ && TableDetail && TableDetail->Active()) LoadWorkingLines();
    item_line_edited_ = false;
}

void TForm1::AddItemListLine(data::DataSet& record) {
    if (!TableDetail_org || !TableDetail_org->Active()) return;
    const std::string idnum = ReceiptNumber();
    const std::string typed = LayoutText(record, "CODE");
    if (idnum.empty() || typed.empty()) return;
    // 1. and 2. The look-up; a code that is no item is kept only when the user says so.
    std::string code = Validate_TablePWdetCODE(typed);
    const bool is_item = !code.empty();
    if (!is_item) {
        const std::string question = platform::format_bo("Process Invalid Code: %s", {typed});
        if (AskWithDefaultButton(question, ui::DialogType::Confirmation, ui::buttons::YesNo,
                                 ui::ModalResult::Yes) != ui::ModalResult::Yes)
            return;
        code = typed;
    }
    data::Field* qty = FindLayoutField(record, "QTY");
    // A record without a quantity column carries no quantity (its QTY stays empty).
    const bool has_quantity = qty && !qty->IsNull();
    const double quantity = has_quantity ? qty->AsFloat() : 0;
    bo::TOrvantaTable& stored = *TableDetail_org;
    bool existing = false;
    try {
        if (TableDetail && TableDetail->Active()) TableDetail->CheckBrowseMode();
        stored.CheckBrowseMode();
        // 3. The receipt's line of the code without a serial number, else a new line. Edit
        // takes the line's lock and reads it again, so another workstation's change of it is
        // added to, not overwritten; a line locked elsewhere is refused and reported.
        restrict_to_receipt(stored, idnum);
        existing = find_stored_line(idnum, code);
        if (existing) {
            stored.Edit();
        } else {
            stored.Append();
            stored.FieldByName("IDNUM").SetAsString(idnum);
            stored.FieldByName("CODE").SetAsString(code);
        }
        // 4. The quantity, added whatever ACCUMULATE_DETAILS says.
        if (has_quantity) {
            data::Field& unp = stored.FieldByName("UNP_RCPT");
            unp.SetAsFloat((unp.IsNull() ? 0 : unp.AsFloat()) + quantity);
        }
        // 5. The item's costs; either may fail on its own.
        if (is_item) {
            const auto copy = [&](const char* to, const char* from) {
                try {
                    data::Field* target = FindLayoutField(stored, to);
                    data::Field* source = FindLayoutField(*plu_search_, from);
                    if (!target || !source) return;
                    if (source->IsNull())
                        target->Clear();
                    else
                        target->SetAsFloat(source->AsFloat());
                } catch (const std::exception&) {
                }
            };
            copy("UNIT_COST", "COST");
            copy("ACTUALCOST", "ACTUALCOST");
        }
        // 6. Posted: a new line reaches the working lines as it is posted.
        stored.Post();
        if (!ReceiptPageShown()) stored.CancelRange();
    } catch (const std::exception& error) {
        if (editing(stored)) stored.Cancel();
        report_failure(error);
        try {
            if (!ReceiptPageShown()) stored.CancelRange();
        } catch (const std::exception&) {
        }
        return;
    }
    if (existing) {
        if (processing_item_list_)
            item_line_edited_ = true;
        else if (TableDetail && TableDetail->Active())
            LoadWorkingLines();
    }
    services_.ui.pump_events(0);
}

ReceiveClipboard& TForm1::Clipboard() {
    return services_.clipboard ? *services_.clipboard : static_cast<ReceiveClipboard&>(system_clipboard_);
}

} // namespace receivedesk
