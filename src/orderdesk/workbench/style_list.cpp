/*
 * Shows STYLE.DBF in a grid for picking a style, with an index list that sets the sort order and a
 * search box that jumps to the nearest key. A pick applies an optional vendor filter, runs the
 * form modally and returns the CODE of the first selected row, else of the current row, or an
 * empty string on cancel. Grid, list and box share one table cursor: guard_ keeps the code's own
 * changes from being taken for the user's, and searching_ keeps a search from rewriting its own
 * text. BuildColumns relies on the index list that OpenList fills.
 */
#include "orderdesk/workbench/style_list.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/prod_list_form.h"
#include "backoffice/language/language_code.h"
#include "backoffice/language/scanner_input.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/group_fields.h"

namespace orderdesk {

namespace pd = platform::data;
namespace pui = platform::ui;

namespace {

bool same_name(const std::string& a, const std::string& b) {
    return platform::same_text(a, b);
}

// An index list entry: the field it sorts by.
class StyleIndexEntry : public pui::ItemObject {
public:
    // The field belongs to the table and the entry only points at it. The label is read on each
    // call, so it follows a later change of the field's title.
    explicit StyleIndexEntry(pd::Field* field) : field(field) {}
    std::string shown_text() const override { return field ? field->DisplayLabel() : std::string(); }
    pd::Field* field;
};

// The style fields titled by the style language texts, with their text numbers.
struct StyleLabel {
    // These numbers count from 1 while the text lookup counts from 0, so OpenList subtracts one:
    // CODE has number 2 and takes text(1).
    const char* field;
    std::size_t text;
};
constexpr StyleLabel kStyleLabels[] = {
    {"CODE", 2},      {"DESC", 3},       {"MATRX_CODE", 6}, {"TAX_CODE", 7},   {"DEPT", 8},
    {"CATEGORY", 9},  {"SUB_DEPT", 10},  {"FAMILY", 11},    {"TAGALONG", 12},  {"BIN_", 13},
    {"PRICE", 14},    {"COST", 15},      {"ITEM_PTS", 16},  {"DISCABLE", 21},  {"NON_DISC", 22},
    {"NOREMOTE", 23}, {"VENDOR", 24},    {"VENDCODE1", 25}, {"REORD_LVL", 26}, {"REORD_QTY", 27},
    {"FREIGHT", 30},  {"LANDEDCOST", 31}, {"A_PRICE", 32},  {"B_PRICE", 33},   {"C_PRICE", 34},
    {"D_PRICE", 35},  {"E_PRICE", 36},   {"F_PRICE", 37},   {"G_PRICE", 38},   {"H_PRICE", 39},
    {"I_PRICE", 40},  {"J_PRICE", 41}};

// Decides the alignment of a column that has no explicit one: numbers and logicals go right,
// everything else left.
bool numeric_or_logical(const pd::Field& f) {
    switch (f.DataType()) {
    case pd::FieldType::Integer:
    case pd::FieldType::Float:
    case pd::FieldType::Boolean:
        return true;
    default:
        return false;
    }
}

} // namespace

// The list is opened here so that the columns can be built from real fields. If that fails the
// form still exists with an inactive table, which both pick methods detect and try to open again.
// The setup, clock and UI service in env are used for the form's whole life and must outlive it.
TFormStyleList::TFormStyleList(StyleListEnv env, QWidget* parent)
    : Form(parent, "FormStyleList"), env_(env) {
    SetCaption("Style List");
    KeyPreview = true;
    resize(720, 460);
    auto* top = new QHBoxLayout;
    auto* search = new QVBoxLayout;
    Label1 = new QLabel("Active Search", this);
    Label1->setObjectName("Label1");
    Edit2 = new pui::Edit(this, "Edit2");
    search->addWidget(Label1);
    search->addWidget(Edit2);
    auto* index = new QVBoxLayout;
    Label2 = new QLabel("Active index", this);
    Label2->setObjectName("Label2");
    ComboBox2 = new pui::ComboBox(this, "ComboBox2");
    ComboBox2->setMinimumWidth(140);
    index->addWidget(Label2);
    index->addWidget(ComboBox2);
    LabelTitle = new QLabel("Style List", this);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->setAlignment(Qt::AlignCenter);
    QFont title_font = LabelTitle->font();
    title_font.setBold(true);
    title_font.setPointSize(16);
    LabelTitle->setFont(title_font);
    btnOk = new pui::Button(this, "btnOk", "Ok");
    btnOk->setDefault(true);
    btnCancel = new pui::Button(this, "btnCancel", "Cancel");
    top->addLayout(search);
    top->addLayout(index);
    top->addWidget(LabelTitle, 1);
    top->addWidget(btnOk);
    top->addWidget(btnCancel);
    // table_ owns the table; TableStyle is a plain pointer to the same object and must not be
    // deleted.
    table_ = std::make_unique<pd::Table>(&env_.clock);
    TableStyle = table_.get();
    TableStyle->SetName("TableStyle");
    TableStyle->SetDatabaseName(env_.setup.DataDir);
    TableStyle->SetTableName("STYLE.DBF");
    TableStyle->SetIndexName("CODE");
    TableStyle->SetReadOnly(true);
    source_ = std::make_unique<pd::DataSource>(TableStyle);
    DBGrid1 = new pui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(source_.get());
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addWidget(DBGrid1, 1);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnOkClick(); });
    // Qt emits activated only when the user chooses an entry, but textChanged also when code sets
    // the text. That is why programmatic writes to Edit2 raise guard_ first, unless a search is
    // wanted.
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboBox2Change(true); });
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString&) { Edit2Change(); });
    ComboBox2->OnDrawItem = nullptr;
    // Keeps the search box in step with the current row. Only Browse counts, since during a key
    // search the fields hold the key being built and not a record.
    source_->OnDataChange = [this](pd::DataSource&, pd::Field*) {
        if (source_->State() == pd::DataSetState::Browse && !searching_) refresh_search();
    };
    OnKeyDown = [this](int& key, pui::ShiftState) {
        if (key == pui::vk::Escape) {
            key = 0;
            btnCancelClick();
        }
    };
    OnClose = [this](pui::CloseAction&) { FormClose(); };

    apply_language();
    fields_ = std::make_unique<bo::TStyle_Tablefields>(TableStyle, TableStyle);
    try {
        OpenList();
    } catch (const std::exception&) {
        // A styles table that cannot be opened shows an empty list; the pick opens it again.
    }
    // The scanner is optional, so env may leave it null.
    if (env_.scanner && env_.scanner->Enabled()) env_.scanner->AttachEdit(Edit2);
    BuildColumns();
}

// The handlers are cut first, because closing the table or the form could otherwise call back into
// members that are already gone. The grid lets go of its source before the source is destroyed,
// and exceptions stop here because one leaving a destructor would end the program.
TFormStyleList::~TFormStyleList() {
    source_->OnDataChange = nullptr;
    OnClose = nullptr;
    try {
        clear_filter();
        ComboBox2->Clear();
        DBGrid1->SetDataSource(nullptr);
        fields_.reset();
        if (TableStyle->Active()) TableStyle->Close();
    } catch (const std::exception&) {
    }
}

// Without a valid text record the English captions stay, and a blank text likewise leaves its own
// caption alone.
void TFormStyleList::apply_language() {
    const bo::TI_STYMANlangtype texts(env_.setup, env_.setup.DataDir,
                                      bo::lang_file_name("L_STYMAN", env_.setup.Lang_Ext));
    if (!texts.Valid()) return;
    if (const std::string title = platform::trim(texts.text(0)); !title.empty()) {
        SetCaption(title);
        LabelTitle->setText(QString::fromStdString(title));
    }
    if (const std::string t = platform::trim(texts.active_search()); !t.empty()) Label1->setText(QString::fromStdString(t));
    if (const std::string t = platform::trim(texts.active_index()); !t.empty()) Label2->setText(QString::fromStdString(t));
}

// Opens the table if needed, drops any filter, titles the fields and lines the index list up with
// the table's current index. Repainting is off meanwhile, and the previous setting is put back at
// the end, so a caller that had already turned it off keeps it off.
void TFormStyleList::OpenList() {
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    clear_filter();
    if (!TableStyle->Active()) TableStyle->Open();
    rebuild_index_list();
    // The language texts title the fields.
    const bo::TI_STYMANlangtype texts(env_.setup, env_.setup.DataDir,
                                      bo::lang_file_name("L_STYMAN", env_.setup.Lang_Ext));
    if (texts.Valid())
        for (const StyleLabel& label : kStyleLabels)
            if (pd::Field* f = TableStyle->FindField(label.field))
                if (const std::string t = platform::trim(texts.text(label.text - 1)); !t.empty())
                    f->SetDisplayLabel(t);
    // Built again after the fields were retitled, so that the entries are made with the new
    // titles.
    rebuild_index_list();
    // BuildColumns passes over hidden fields in the saved layout, so a field that an index sorts
    // by is made visible here.
    for (int i = 0; i < ComboBox2->ItemCount(); ++i)
        if (pd::Field* f = static_cast<StyleIndexEntry*>(ComboBox2->Objects(i))->field; f && !f->Visible())
            f->SetVisible(true);
    guard_ = true;
    // The first entry is chosen as a fallback, then replaced by the table's own index if the list
    // holds it.
    if (ComboBox2->ItemCount() > 0) ComboBox2->SetItemIndex(0);
    select_entry(TableStyle->IndexName());
    guard_ = false;
    searching_ = false;
    refresh_search();
    DBGrid1->setUpdatesEnabled(updates);
}

// An index whose expression does not lead to a field of the table is left out. Positions in the
// list can therefore differ from those in IndexNames, and entries must be matched by name.
void TFormStyleList::rebuild_index_list() {
    ComboBox2->Clear();
    for (const std::string& name : TableStyle->IndexNames()) {
        std::string expression = TableStyle->IndexExpression(name);
        const std::string field = bo::index_expression_field(expression);
        if (pd::Field* f = TableStyle->FindField(field))
            ComboBox2->AddItem(name, std::make_unique<StyleIndexEntry>(f));
    }
}

std::string TFormStyleList::IndexEntryText(int index) const {
    return ComboBox2->ShownText(index);
}

// Null when nothing is selected, so callers have to test it. The cast holds because
// rebuild_index_list is the only place that adds entries, and it adds only StyleIndexEntry
// objects.
pd::Field* TFormStyleList::ActiveIndexField() const {
    const int i = ComboBox2->ItemIndex();
    if (i < 0) return nullptr;
    return static_cast<StyleIndexEntry*>(ComboBox2->Objects(i))->field;
}

void TFormStyleList::select_entry(const std::string& index_name) {
    for (int i = 0; i < ComboBox2->ItemCount(); ++i)
        if (same_name(ComboBox2->Items(i), index_name)) return ComboBox2->SetItemIndex(i);
    // An index the list does not hold keeps the entry selected so far (the first).
    if (ComboBox2->ItemCount() > 0 && ComboBox2->ItemIndex() < 0) ComboBox2->SetItemIndex(0);
}

// Reads the saved column layout and index name from the settings file, falls back to default
// columns, then applies the remembered index and empties the search box.
void TFormStyleList::BuildColumns() {
    using Column = pui::DBGrid::Column;
    std::vector<Column> columns;
    const auto add = [&](pd::Field& f, int width, std::optional<bool> left) {
        Column c{f.FieldName()};
        // The column is at least one character wider than its title: a width of 10 with an
        // 11-character title gives 12. The sign is dropped because it only carries the alignment.
        c.width = std::max(std::abs(width), static_cast<int>(f.DisplayLabel().size()) + 1);
        c.read_only = true;
        c.color = palette().color(QPalette::Window);
        const bool is_left = left ? *left : !numeric_or_logical(f);
        c.alignment = is_left ? pd::Alignment::Left : pd::Alignment::Right;
        columns.push_back(std::move(c));
    };
    // The first index is the fallback and is set before the file is touched, so it also holds when
    // the settings cannot be read.
    remembered_index_ = ComboBox2->ItemCount() > 0 ? ComboBox2->Items(0) : std::string();
    try {
        shared::TSysFile settings(kStyleListSettingsFile, env_.setup.DataDir);
        settings.SStrSect = kStyleListSettingsSection;
        settings.SIntSect = kStyleListSettingsSection;
        const std::string saved = platform::upper_text(platform::trim(settings.RString("STYLEINDEXNAME")));
        if (!saved.empty()) remembered_index_ = saved;
        const long count = settings.RInteger("ProdListCount");
        // Entries are numbered from 1, as ProdList1, ProdList2 and so on, each with a field name
        // and a width. Blank entries and unknown or hidden fields are passed over.
        for (long n = 1; n <= count; ++n) {
            const std::string entry = settings.RString("ProdList" + std::to_string(n));
            if (entry.empty()) continue;
            pd::Field* f = TableStyle->Active() ? TableStyle->FindField(platform::trim(shared::GetField(1, entry)))
                                                : nullptr;
            if (!f || !f->Visible()) continue;
            long width = 10;
            // A width that is not a whole number falls back to 10.
            if (!shared::ini_text_to_integer(platform::trim(shared::GetField(2, entry)), width)) width = 10;
            // The sign of the width is the alignment: -15 gives a left-aligned column and 15 a
            // right-aligned one, both 15 wide if the title fits.
            add(*f, static_cast<int>(width), width < 0 ? std::optional<bool>(true) : std::optional<bool>(false));
        }
    } catch (const std::exception&) {
        // A file that cannot be read counts as empty.
        columns.clear();
    }
    // Fewer than two usable saved columns count as no real layout, so the defaults are added. DEPT
    // is forced left; the other three take the alignment of their field type.
    if (columns.size() < 2 && TableStyle->Active()) {
        const struct {
            const char* field;
            int width;
            bool left;
        } defaults[] = {{"CODE", 15, false}, {"DEPT", 29, true}, {"VENDOR", 29, false}, {"DESC", 29, false}};
        for (const auto& d : defaults)
            if (pd::Field* f = TableStyle->FindField(d.field))
                add(*f, d.width, d.left ? std::optional<bool>(true) : std::nullopt);
    }
    // Kept without the index column, so that show_index_column starts from the same set each time
    // and columns of earlier indexes do not pile up.
    base_columns_ = columns;
    columns.push_back(Column{});
    DBGrid1->SetColumns(std::move(columns));
    guard_ = true;
    select_entry(remembered_index_);
    // The guard has to come down before the next call, because ComboBox2Change returns at once
    // while it is up and the remembered index would not reach the table.
    guard_ = false;
    ComboBox2Change(true);
    guard_ = true;
    Edit2->clear();
    guard_ = false;
}

void TFormStyleList::show_index_column() {
    DBGrid1->SetColumns(bo::columns_with_index_field(base_columns_, ActiveIndexField()));
}

// Works in two directions. With by_user true the table takes the index chosen in the box; with
// false the box is only moved to the table's index and nothing else changes.
void TFormStyleList::ComboBox2Change(bool by_user) {
    if (!by_user) {
        guard_ = true;
        select_entry(TableStyle->IndexName());
        guard_ = false;
        return;
    }
    if (guard_ || !TableStyle->Active()) return;
    const int i = ComboBox2->ItemIndex();
    if (i < 0) return;
    const std::string name = ComboBox2->Items(i);
    // The index is set only when it differs, so choosing the current entry again does not touch
    // the table's order.
    if (!same_name(name, TableStyle->IndexName())) TableStyle->SetIndexName(name);
    show_index_column();
}

// Searches as the user types: each change builds a key from the text and moves to the nearest
// record in the active index.
void TFormStyleList::Edit2Change() {
    if (guard_ || !TableStyle->Active()) return;
    // Moving the cursor fires OnDataChange. Without this flag, refresh_search could put the found
    // row's value over what is being typed.
    searching_ = true;
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    pd::Field* field = ActiveIndexField();
    const std::string text = Edit2->Text();
    try {
        if (field) {
            // On a date index a half-typed date does not parse, so the cursor stays where it is
            // until the text is a complete date.
            const bool is_date =
                field->DataType() == pd::FieldType::Date || field->DataType() == pd::FieldType::DateTime;
            platform::TDateTime date = 0;
            const bool valid = !is_date || platform::read_short_date(text, pd::field_date_format(),
                                                                     env_.clock, date);
            if (valid) {
                TableStyle->SetKey();
                pd::Field& key = TableStyle->FieldByName(field->FieldName());
                if (is_date)
                    key.SetAsDate(date);
                else
                    key.SetAsString(text);
                TableStyle->GotoNearest();
            }
        }
    } catch (const std::exception& e) {
        // A failure after SetKey leaves the table in key entry. Cancel brings it back to browsing,
        // which the data change handler needs before it refreshes again.
        if (TableStyle->State() == pd::DataSetState::SetKey) TableStyle->Cancel();
        pui::report_error(e);
    }
    DBGrid1->setUpdatesEnabled(updates);
    searching_ = false;
}

// Writes the current row's index value into the search box, or nothing for an empty table. It
// stays out while the box has the focus, so typed text is not replaced when the cursor moves.
void TFormStyleList::refresh_search() {
    if (!TableStyle->Active() || !isVisible() || Edit2->hasFocus()) return;
    pd::Field* field = ActiveIndexField();
    if (!field) return;
    guard_ = true;
    Edit2->SetText(TableStyle->IsEmpty() ? std::string() : field->AsString());
    guard_ = false;
}

// The filter is switched off before its handler is removed, so the table does not filter without
// one.
void TFormStyleList::clear_filter() {
    vendor_filter_.clear();
    if (TableStyle->Filtered()) TableStyle->SetFiltered(false);
    TableStyle->OnFilterRecord = nullptr;
}

// An empty vendor means no filter, and all styles show. Otherwise the trimmed VENDOR must equal
// the trimmed argument exactly, and a table without that field accepts no row.
void TFormStyleList::set_filter(const std::string& vendor) {
    clear_filter();
    vendor_filter_ = platform::trim(vendor);
    if (vendor_filter_.empty()) return;
    pd::Field* field = TableStyle->FindField("VENDOR");
    const std::string v = vendor_filter_;
    TableStyle->OnFilterRecord = [field, v](pd::DataSet&, bool& accept) {
        accept = field && platform::trim(field->AsString()) == v;
    };
    TableStyle->SetFiltered(true);
    // The row current until now may be filtered out, so the cursor moves to the first accepted
    // one.
    TableStyle->First();
}

// Clears what an earlier pick left behind before showing the form. btnOkClick sets ok_ and chosen_
// while the modal run lasts, and they are read once it returns.
std::string TFormStyleList::run_pick() {
    guard_ = true;
    Edit2->clear();
    guard_ = false;
    refresh_search();
    chosen_.clear();
    ok_ = false;
    ShowModal(env_.ui);
    if (!ok_) return {};
    // Several rows can be selected, but only the first of them is returned. With none selected,
    // the current row counts as the choice.
    if (!chosen_.empty()) return chosen_.front();
    return TableStyle->Active() && !TableStyle->IsEmpty() ? TableStyle->FieldByName("CODE").AsString()
                                                          : std::string();
}

std::string TFormStyleList::PickByVendor(const std::string& vendor) {
    // Remembers who opened the table: one opened here is closed at the end, one that was already
    // open stays open. The filter is removed in both cases.
    const bool opened_here = !TableStyle->Active();
    std::string result;
    try {
        if (opened_here) OpenList();
        set_filter(vendor);
        result = run_pick();
    } catch (const std::exception& e) {
        result.clear();
        pui::report_error(e);
    }
    clear_filter();
    if (opened_here && TableStyle->Active()) TableStyle->Close();
    return result;
}

// Differs from PickByVendor in that it can switch the index and start with a search text. The
// vendor filter is set first, so the search lands only on that vendor's styles.
std::string TFormStyleList::PickWithSearch(const std::string& search, const std::string& vendor,
                                           const std::string& index) {
    const bool opened_here = !TableStyle->Active();
    std::string result;
    env_.ui.pump_events(0);
    try {
        if (opened_here) {
            OpenList();
            clear_filter();
        }
        set_filter(vendor);
        // An index name the table does not know leaves the current index in place.
        for (const std::string& name : TableStyle->IndexNames())
            if (same_name(name, index)) {
                TableStyle->SetIndexName(name);
                ComboBox2Change(false);
                // ComboBox2Change(false) only moves the box and returns, so the index column has
                // to be shown separately.
                show_index_column();
                break;
            }
        chosen_.clear();
        ok_ = false;
        const std::string upper = platform::upper_text(index);
        const bool searchable = upper == "CODE" || upper == "PLU_NUM" || upper == "DESC" || upper == "DEPT" ||
                                upper == "VENDCODE" || upper == "VENDOR";
        // guard_ is not raised here, so a changed text fires Edit2Change and the cursor is already
        // at the nearest match when the form appears. For an index outside the list above, the box
        // is emptied and the search text is not used.
        Edit2->SetText(searchable ? search : std::string());
        ShowModal(env_.ui);
        if (ok_)
            result = !chosen_.empty() ? chosen_.front()
                                      : (!TableStyle->IsEmpty() ? TableStyle->FieldByName("CODE").AsString()
                                                                : std::string());
    } catch (const std::exception& e) {
        result.clear();
        pui::report_error(e);
    }
    env_.ui.pump_events(0);
    clear_filter();
    if (opened_here && TableStyle->Active()) TableStyle->Close();
    return result;
}

// Collects the CODE of each selected row by jumping to its bookmark. The controls are disabled so
// that the grid does not follow the jumps, and the cursor returns to where it was.
void TFormStyleList::btnOkClick() {
    chosen_.clear();
    const auto rows = DBGrid1->SelectedRows();
    if (!rows.empty() && TableStyle->Active()) {
        const pd::Bookmark here = TableStyle->GetBookmark();
        TableStyle->DisableControls();
        for (const pd::Bookmark& row : rows) {
            TableStyle->GotoBookmark(row);
            chosen_.push_back(TableStyle->FieldByName("CODE").AsString());
        }
        TableStyle->GotoBookmark(here);
        TableStyle->EnableControls();
    }
    // Cleared after reading, so the next pick does not start with this one's rows selected.
    DBGrid1->ClearSelectedRows();
    ok_ = true;
    if (Modal())
        SetModalResult(pui::ModalResult::OK);
    else
        Close();
}

// ok_ alone makes the pick return an empty string; the cursor may have moved, but its row is
// ignored.
void TFormStyleList::btnCancelClick() {
    ok_ = false;
    if (Modal())
        SetModalResult(pui::ModalResult::Cancel);
    else
        Close();
}

// Saves the index in use, in upper case, for BuildColumns to restore the next time a form is made.
// Nothing is written when the index is still the remembered one, and one set by PickWithSearch
// counts as much as one the user chose.
void TFormStyleList::FormClose() {
    if (!TableStyle->Active()) return;
    const std::string current = platform::upper_text(TableStyle->IndexName());
    if (current == platform::upper_text(remembered_index_)) return;
    try {
        shared::TSysFile settings(kStyleListSettingsFile, env_.setup.DataDir);
        settings.SStrSect = kStyleListSettingsSection;
        settings.WString("STYLEINDEXNAME", current);
        // Updated only after the write succeeded, so a failed write is tried again at the next
        // close.
        remembered_index_ = current;
    } catch (const std::exception& e) {
        pui::report_error(e);
    }
}

bool TFormStyleList::event(QEvent* e) {
    const bool handled = Form::event(e);
    // The edit hook follows the focus into and out of the window.
    if (env_.scanner && focusWidget() == Edit2) {
        if (e->type() == QEvent::WindowActivate) env_.scanner->EditEnter(Edit2);
        if (e->type() == QEvent::WindowDeactivate) env_.scanner->EditExit();
    }
    return handled;
}

} // namespace orderdesk
