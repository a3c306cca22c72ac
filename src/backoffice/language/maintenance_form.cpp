// The maintenance window pattern (see maintenance_form.h).
#include "backoffice/language/maintenance_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/language/main_services.h"
#include "backoffice/language/prod_list_form.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/record_lock_window.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/standard_language.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

// Builds the list from the indexes the table has now, in the order IndexNames() gives them; a
// window can return it from its IndexEntries() override.
std::vector<MaintenanceIndexEntry> IndexEntriesFromDefinitions(const pd::Table& table) {
    std::vector<MaintenanceIndexEntry> entries;
    for (const std::string& name : table.IndexNames()) {
        const std::string field = index_expression_field(table.IndexExpression(name));
        // The field name is taken from the field that was found, not from the expression text, so
        // AddIndex can look it up again under the table's own name.
        if (pd::Field* f = table.FindField(field)) entries.push_back({name, name, f->FieldName()});
    }
    return entries;
}

MaintenanceForm::MaintenanceForm(const MaintenanceEnv& env, const std::string& name,
                                 const std::string& caption, QWidget* parent)
    : Form(parent, name), env_(env) {
    KeyPreview = true;
    setWindowState(Qt::WindowMaximized);
    auto_edit_ = env_.setup && env_.setup->SysAutoEdit;

    // Without a clock or a UI service there is no wait object; LockAtPost then hands the table a
    // null pointer.
    if (env_.clock && env_.ui) {
        // Created first because the constructor of the wait object takes the notice.
        lock_notice_ = std::make_unique<pu::RecordLockNotice>();
        lock_wait_ = std::make_unique<RecordLockWait>(
            *env_.clock, [this](int max_ms) { ui().pump_events(max_ms); }, *lock_notice_);
        lock_wait_->SetWindow(this);
    }

    auto* layout = new QVBoxLayout(this);
    Panel1 = new pu::Panel(this, "Panel1");
    QFont bold = Panel1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Panel1->setFont(bold);
    LabelHdrDate = new QLabel(Panel1);
    LabelHdrDate->setObjectName("LabelHdrDate");
    LabelHdrDate->setVisible(false);
    if (env_.clock)
        LabelHdrDate->setText(
            QString::fromStdString(platform::format_date_time(kMaintenanceDatePattern, env_.clock->now())));
    LabelHdrName = new QLabel(kMaintenanceHeaderName, Panel1);
    LabelHdrName->setObjectName("LabelHdrName");
    LabelHdrName->setVisible(false);
    layout->addWidget(Panel1);

    Panel3 = new pu::Panel(this, "Panel3");
    // The cast is unchecked: it relies on pu::Panel having set up a QHBoxLayout of its own. The
    // same holds for Panel2 below.
    auto* search = static_cast<QHBoxLayout*>(Panel3->layout());
    Label9 = new QLabel("Active index", Panel3);
    Label9->setObjectName("Label9");
    ComboBox2 = new pu::ComboBox(Panel3, "ComboBox2");
    UseOwnerDraw(*ComboBox2);
    Label10 = new QLabel("Active Search", Panel3);
    Label10->setObjectName("Label10");
    Edit2 = new pu::Edit(Panel3, "Edit2");
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, ComboBox2, Label10, Edit2})
        search->addWidget(w);
    layout->addWidget(Panel3);

    FieldsPanel = new QWidget(this);
    FieldsPanel->setObjectName("FieldsPanel");
    // The stretch factor of 1 gives the member's controls all the height the three bars leave
    // over.
    layout->addWidget(FieldsPanel, 1);

    Panel2 = new pu::Panel(this, "Panel2");
    auto* bottom = static_cast<QHBoxLayout*>(Panel2->layout());
    DBNavigator1 = new pu::DBNavigator(Panel2, "DBNavigator1");
    DBNavigator1->SetHints(MaintenanceNavigatorHints());
    // AskDelete puts the question itself; with the navigator's own confirmation on, the person
    // could be asked twice.
    DBNavigator1->ConfirmDelete = false;
    MainServices::SetNavigatorCaptions(*DBNavigator1);
    BitBtn1 = new pu::Button(Panel2, "BitBtn1", "Close");
    bottom->addWidget(DBNavigator1, 1);
    bottom->addWidget(BitBtn1);
    layout->addWidget(Panel2);

    SetWindowCaption(caption);

    // The navigator's delete goes through the same question and level rule as F4.
    if (QPushButton* remove = DBNavigator1->Button(pu::NavigateButton::Delete)) {
        // Drops every receiver of the button's click, the navigator's own included, so it has to
        // come before the connect below. Otherwise one click would also run the navigator's plain
        // delete.
        QObject::disconnect(remove, &QPushButton::clicked, nullptr, nullptr);
        connect(remove, &QPushButton::clicked, this, [this] { AskDelete(); });
    }
    DataSource1.OnStateChange = [this](pd::DataSource&) { DataSource1StateChange(); };
    DataSource1.OnDataChange = [this](pd::DataSource&, pd::Field*) { DataSource1DataChange(); };
    DataSource1.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
    DataSource1.AutoEdit = true;
    OnKeyDown = [this](int& key, pu::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };
    // Qt sends activated only when the person picks an entry. Code that calls SetItemIndex must
    // therefore call ComboBox2Change itself, as FormCreate, SelectFirstIndex and NextIndex do.
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    // textEdited stays silent when code sets the text, so follow_record can fill the box without
    // starting a search.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Close(); });
}

MaintenanceForm::~MaintenanceForm() {
    FormDestroy();
}

void MaintenanceForm::FormDestroy() {
    // The controls let go of their data before any table is closed below, so none of them is left
    // reading a closed table.
    pu::unbind_data_controls(*this);
    // Only tables the window owns are still alive here; a window that owns its own closes them.
    if (!owned_tables_.empty()) {
        // The data source is detached before the tables close, which keeps the closing from
        // reaching this window's data source handlers.
        DataSource1.SetDataSet(nullptr);
        for (auto& table : owned_tables_)
            if (table) table->Close();
    }
    // Items of the index list point at fields of the table, so the lists are emptied together with
    // the bindings.
    for (pu::ComboBox* combo : findChildren<pu::ComboBox*>())
        combo->Clear();
}

void MaintenanceForm::SetWindowCaption(const std::string& caption) {
    SetCaption(caption);
    Panel1->SetCaption(caption);
}

pd::Table* MaintenanceForm::MainTable() const {
    return Table1;
}

// Connects one table to everything in the window. The handlers capture this window, so they must
// not fire after it is gone.
void MaintenanceForm::BindTable(TOrvantaTable& table) {
    Table1 = &table;
    DataSource1.SetDataSet(&table);
    DBNavigator1->SetDataSource(&DataSource1);
    // A person types for as long as they like: the record is locked only by the save.
    LockAtPost(table);
    // Noted before the insert starts, because the new record would blur the answer afterwards;
    // TableWasEmpty reads it while inserting.
    table.BeforeInsert = [this](pd::DataSet& set) { empty_before_insert_ = set.IsEmpty(); };
    table.AfterInsert = [this](pd::DataSet&) { Table1AfterInsert(); };
    table.BeforePost = [this](pd::DataSet&) { Table1BeforePost(); };
    table.AfterPost = [this](pd::DataSet&) { Table1AfterPost(); };
    table.BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    table.AfterDelete = [this](pd::DataSet&) { Table1AfterDelete(); };
    // A change noted by Table1BeforePost describes a write that will not happen once the record is
    // cancelled.
    table.AfterCancel = [this](pd::DataSet&) { DropChangeRecord(); };
}

void MaintenanceForm::LockAtPost(TOrvantaTable& table) {
    table.LockAtPost(lock_wait_.get());
}

void MaintenanceForm::AdoptTables(std::unique_ptr<TOrvantaTable> table, std::unique_ptr<TOrvantaTable> temp,
                                  std::unique_ptr<TOrvantaTable> updates) {
    // The raw pointers are taken before the moves below, which leave the parameters null. The
    // first table must exist; the other two may be null, and the code using them tests for that.
    BindTable(*table);
    TempTable = temp.get();
    UpdatesTable = updates.get();
    owned_tables_.push_back(std::move(table));
    owned_tables_.push_back(std::move(temp));
    owned_tables_.push_back(std::move(updates));
}

// Call it once the controls, the tables and the code field are set: the steps build on each other.
// Texts come before the opening, the data folder before any Open, and the index list after it,
// because its entries hold fields of the open table.
void MaintenanceForm::FormCreate(bool called_from_menu) {
    // 1 (navigator captions) and 3 (header) are done by the constructor.
    CreateFieldAccessors();
    FillValueLists();
    if (!called_from_menu && env_.setup) shared::TestSetup(*env_.setup, ui());
    // Read again after TestSetup, since the constructor's value dates from before that call.
    auto_edit_ = env_.setup && env_.setup->SysAutoEdit;
    BeforeLanguageTexts();
    LoadLanguageTexts();
    if (env_.setup)
        for (TOrvantaTable* t : {TempTable, UpdatesTable, Table1})
            if (t) t->SetDatabaseName(env_.setup->DataDir);
    // With RebuildsMasterTable() true, a failed second opening throws out of here and the
    // remaining steps do not run; otherwise the window goes on with a closed table.
    open_master_table();
    AfterTableOpened();
    open_updates_table();
    SetupOptionalFields();
    ComboBox2->Clear();
    for (const MaintenanceIndexEntry& entry : IndexEntries())
        AddIndex(entry.index_name, entry.caption, entry.field);
    // While this is set Edit2Change does nothing, so choosing the first index cannot start a
    // search.
    internal_update_ = true;
    if (ComboBox2->ItemCount() > 0) {
        ComboBox2->SetItemIndex(0);
        ComboBox2Change();
    }
    internal_update_ = false;
    searching_ = false;
    if (Table1 && Table1->Active()) Table1->First();
    // Called directly so that the locks and the search box match the first record even if no data
    // event came.
    DataSource1DataChange();
    FormCreated();
}

// Cuts at the last dot only: "STYLE.DBF" gives "STYLE", "A.B.DBF" gives "A.B", and a name without
// a dot stays whole.
std::string MaintenanceForm::MasterTableDefName() const {
    if (!Table1) return {};
    std::string name = Table1->TableName();
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

void MaintenanceForm::open_master_table() {
    if (!Table1) return;
    if (!RebuildsMasterTable()) {
        TableCreationContext context{*env_.clock, ui(), {}};
        try {
            // A false answer and an exception end the same way: the table stays closed, and later
            // steps test Active() before they use it.
            if (CheckTableAvailable(Table1, false, env_.setup->winprog, context)) Table1->Open();
        } catch (const std::exception&) {
        }
        return;
    }
    try {
        Table1->Open();
    } catch (const std::exception&) {
        // Rebuilt once from its layout; a second failure ends the creation.
        TableCreationContext context{*env_.clock, ui(), {}};
        CreateTableFromDef(MasterTableDefName(), env_.setup->DataDir, env_.setup->winprog, context);
        Table1->Open();
    }
}

void MaintenanceForm::open_updates_table() {
    // Change rows are only kept for a head office; elsewhere the table is left closed.
    if (!UpdatesTable || !env_.setup || !env_.setup->SysHeadOffice) return;
    TableCreationContext context{*env_.clock, ui(), {}};
    try {
        if (CheckTableAvailable(UpdatesTable, false, env_.setup->winprog, context)) UpdatesTable->Open();
    } catch (const std::exception&) {
        // The window works on without change rows when the update table stays closed.
        try {
            // This second try, with the flag set to true, follows an exception only; a plain false
            // from the first check is not retried.
            if (CheckTableAvailable(UpdatesTable, true, env_.setup->winprog, context)) UpdatesTable->Open();
        } catch (const std::exception&) {
        }
    }
}

// One code field name serves as index name, caption and key field, so the default suits a table
// whose index is named like its field. With "CODE" the single entry is CODE, CODE, CODE; with no
// code field the list stays empty.
std::vector<MaintenanceIndexEntry> MaintenanceForm::IndexEntries() const {
    if (code_field_.empty()) return {};
    return {{code_field_, code_field_, code_field_}};
}

void MaintenanceForm::AddIndex(const std::string& index_name, const std::string& caption,
                               const std::string& field) {
    // A closed table gives an entry with a null field. The entry can still be chosen, but
    // Edit2Change will not search on it.
    pd::Field* f = Table1 && Table1->Active() ? Table1->FindField(field) : nullptr;
    ComboBox2->AddItem(index_name, std::make_unique<ActiveIndexItem>(caption, index_name, f));
}

void MaintenanceForm::SelectFirstIndex() {
    if (ComboBox2->ItemCount() > 0) {
        ComboBox2->SetItemIndex(0);
        ComboBox2Change();
    }
    if (Table1 && Table1->Active()) Table1->First();
    DataSource1DataChange();
}

void MaintenanceForm::AddEditControl(QWidget* control) {
    edit_controls_.push_back(control);
    if (auto* combo = dynamic_cast<pu::ComboBox*>(control)) UseOwnerDraw(*combo);
}

pu::DBEdit* MaintenanceForm::AddFieldEdit(QWidget* parent, const char* name, const char* field) {
    auto* e = new pu::DBEdit(parent, name);
    e->SetDataSource(&DataSource1);
    e->SetDataField(field);
    AddEditControl(e);
    return e;
}

// The field name drives the code checks, CodeExists, the copy rule and the default index list, and
// an empty one switches them off. Set it before FormCreate, which asks for the index entries.
void MaintenanceForm::SetCodeControl(QWidget* control, std::string field_name) {
    code_control_ = control;
    code_field_ = std::move(field_name);
}

void MaintenanceForm::UseOwnerDraw(pu::ComboBox& combo) {
    // Capturing the combo by reference holds because the handler is stored in that same combo and
    // goes with it.
    combo.OnDrawItem = [this, &combo](QPainter& painter, int index, const QRect& rect, bool selected) {
        DBComboBox1DrawItem(combo, painter, index, rect, selected);
    };
}

void MaintenanceForm::DBComboBox1DrawItem(pu::ComboBox& combo, QPainter& painter, int index,
                                          const QRect& rect, bool selected) {
    const QPalette& colours = combo.palette();
    painter.fillRect(rect, colours.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(combo.ShownText(index)));
}

void MaintenanceForm::FillValueList(pu::ComboBox& combo,
                                    const std::vector<std::pair<std::string, std::string>>& values) {
    combo.Clear();
    for (const auto& [stored, shown] : values)
        combo.AddItem(stored, std::make_unique<ValueListItem>(shown));
}

void MaintenanceForm::SetValueListText(pu::ComboBox& combo, const std::string& value,
                                       const std::string& text) {
    const int i = combo.IndexOf(value);
    // A value that is not in the list, or an empty text, leaves the entry as it was.
    if (i < 0 || text.empty()) return;
    // The text exists twice, in the attached item that answers shown_text() and in the Qt item, so
    // both are changed.
    if (auto* item = dynamic_cast<ValueListItem*>(combo.Objects(i))) item->Text.SetValue(text);
    combo.setItemText(i, QString::fromStdString(text));
}

void MaintenanceForm::RefusePost(const std::string& message) {
    // The focus moves first, because the throw ends the function. The exception is also what stops
    // the post, as it leaves the table's event handler.
    if (QWidget* focus = CheckFocusControl()) focus->setFocus();
    throw pd::DataError(message);
}

bool MaintenanceForm::TableWasEmpty() const {
    if (!Table1 || !Table1->Active()) return true;
    // The first record of an empty table may be saved without a code: CheckCode then only moves
    // the focus. Without the noted flag, the question would be put to a table already in insert
    // state.
    return Inserting() ? empty_before_insert_ : Table1->IsEmpty();
}

bool MaintenanceForm::Inserting() const {
    return DataSource1.State() == pd::DataSetState::Insert;
}

bool MaintenanceForm::Editing() const {
    return DataSource1.State() == pd::DataSetState::Edit;
}

bool MaintenanceForm::Browsing() const {
    return DataSource1.State() == pd::DataSetState::Browse;
}

namespace {

void set_read_only(QWidget* control, bool read_only) {
    if (qobject_cast<QCheckBox*>(control)) {
        // A plain check box is disabled instead of coloured.
        control->setEnabled(!read_only);
        return;
    }
    pu::SetReadOnlyLook(control, read_only);
}

} // namespace

void MaintenanceForm::LockControls() {
    const bool browsing = !(Inserting() || Editing());
    // With automatic editing on, the loop is skipped and the controls keep the look they were
    // created with.
    if (!auto_edit_)
        for (QWidget* control : edit_controls_)
            if (control != code_control_) set_read_only(control, browsing);
    if (!code_control_) return;
    bool code_empty = false;
    if (Table1 && Table1->Active() && !code_field_.empty())
        if (pd::Field* f = Table1->FindField(code_field_)) code_empty = f->AsString().empty();
    // Example: with automatic editing on, a record coded "10" keeps its code read-only while
    // browsing, and one with an empty code can be given one. With it off, the empty code opens
    // only in edit state.
    set_read_only(code_control_, !(Inserting() || (code_empty && (auto_edit_ || Editing()))));
}

void MaintenanceForm::DataSource1StateChange() {
    // Tested on the state change rather than in the key handler, so it also covers an edit begun
    // from the navigator or by typing in a control.
    if ((Inserting() || Editing()) && !MayEdit()) {
        Table1->Cancel();
        return;
    }
    LockControls();
}

void MaintenanceForm::DataSource1DataChange() {
    // The old value is restored instead of false, because this can run inside FormCreate, which
    // has set the flag for its own steps.
    const bool saved = internal_update_;
    internal_update_ = true;
    LockControls();
    if (Browsing()) SyncSearchPanel();
    internal_update_ = saved;
}

void MaintenanceForm::SyncSearchPanel() {
    // During a search the box holds what the person is typing, and the record found must not write
    // over it.
    if (searching_) return;
    follow_record();
    RecordShown();
}

void MaintenanceForm::DataSource1UpdateData() {
    // ChecksBeforePost() picks exactly one of two places, here or Table1BeforePost, so a save
    // checks the record once.
    if (!ChecksBeforePost()) CheckRecord();
}

void MaintenanceForm::CheckRecord() {
    if (code_field_.empty() || !Table1) return;
    CheckCode(Table1->FieldByName(code_field_).AsString(), TextCodeInvalid, TextAlreadyExists,
              [this](const std::string& code) { return CodeExists(code); });
}

bool MaintenanceForm::CodeExists(const std::string& code) {
    if (!TempTable || code_field_.empty()) return false;
    // A table found open is left open; one opened for this look-up is closed again on both ways
    // out, the exception included.
    const bool was_open = TempTable->Active();
    if (!was_open) TempTable->Open();
    bool found = false;
    try {
        // The key search uses the current index of TempTable, which therefore has to be the one on
        // the code field. GotoKey wants an exact match, unlike the nearest match of the search
        // box.
        TempTable->SetKey();
        TempTable->FieldByName(code_field_).SetAsString(code);
        found = TempTable->GotoKey();
    } catch (...) {
        if (!was_open) TempTable->Close();
        throw;
    }
    if (!was_open) TempTable->Close();
    return found;
}

void MaintenanceForm::Table1BeforePost() {
    // The check comes first: a refusal throws, and no change is noted for a post that does not
    // take place.
    if (ChecksBeforePost()) CheckRecord();
    NoteChangeRecord(false);
}

void MaintenanceForm::Table1AfterPost() {
    WriteChangeRecord();
}

void MaintenanceForm::Table1BeforeDelete() {
    NoteChangeRecord(true);
}

void MaintenanceForm::Table1AfterDelete() {
    WriteChangeRecord();
}

ActiveIndexItem* MaintenanceForm::selected_index() const {
    const int i = ComboBox2->ItemIndex();
    // The unchecked cast relies on AddIndex being the only way entries get into this list.
    return i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
}

void MaintenanceForm::follow_record() {
    if (!Table1 || !Table1->Active()) return;
    const int shown = ComboBox2->IndexOf(Table1->IndexName());
    // The table may have changed index without the combo; the list is brought in line with it, and
    // only if the index is listed.
    if (shown >= 0 && shown != ComboBox2->ItemIndex()) ComboBox2->SetItemIndex(shown);
    ActiveIndexItem* entry = selected_index();
    // With the focus in the search box, the text belongs to the person and is not replaced.
    if (!entry || QApplication::focusWidget() == Edit2) return;
    pd::Field* f =
        entry->Index.Field ? entry->Index.Field : Table1->FindField(ComboBox2->Items(ComboBox2->ItemIndex()));
    if (f) Edit2->SetText(f->AsString());
}

void MaintenanceForm::ComboBox2Change() {
    ActiveIndexItem* entry = selected_index();
    if (!entry || !Table1) return;
    // Choosing the index already in use costs nothing and leaves the table alone.
    if (entry->Index.IndexName == Table1->IndexName()) return;
    // The controls are off while the order changes and are switched on again on the error path
    // too, or the window would stop showing records.
    Table1->DisableControls();
    try {
        Table1->SetIndexName(entry->Index.IndexName);
    } catch (...) {
        Table1->EnableControls();
        throw;
    }
    Table1->EnableControls();
}

void GotoNearestKey(platform::data::Table& table, platform::data::Field& key, const std::string& text,
                    bool& searching) {
    // Saved rather than assumed false, so a call within another search does not end the outer
    // one's mark.
    const bool saved = searching;
    searching = true;
    table.DisableControls();
    try {
        table.SetKey();
        key.SetAsString(text);
        table.GotoNearest();
    } catch (...) {
        table.EnableControls();
        searching = saved;
        throw;
    }
    // Switched on while `searching` is still true: a data change raised by this call then skips
    // SyncSearchPanel.
    table.EnableControls();
    searching = saved;
}

void MaintenanceForm::Edit2Change() {
    ActiveIndexItem* entry = selected_index();
    if (!entry || !entry->Index.Field || internal_update_ || !Table1 || !Table1->Active()) return;
    if (SearchInCapitals()) {
        const QString upper = Edit2->text().toUpper();
        if (upper != Edit2->text()) {
            // Qt's setText moves the cursor to the end, so its place is kept; typing "b" inside
            // "AC" gives "ABC" with the cursor still after the B.
            const int cursor = Edit2->cursorPosition();
            Edit2->setText(upper);
            Edit2->setCursorPosition(cursor);
        }
    }
    try {
        GotoNearestKey(*Table1, *entry->Index.Field, Edit2->Text(), searching_);
    } catch (...) {
        // By default the error goes on to the caller; a member can choose to drop the pending
        // change instead.
        if (!CancelOnSearchError()) throw;
        Table1->Cancel();
    }
}

void MaintenanceForm::MoveInsertToEnd() {
    // Append below fires the after-insert event again, and in that inner call Eof() is what ends
    // the recursion. Values a hook set before calling this are lost with the cancelled insert.
    if (!Table1 || !Inserting() || Table1->Eof()) return; // appended
    Table1->Cancel();
    Table1->Last();
    Table1->Append();
}

// Leaves the copy in insert state, unposted, so the person can enter a code and save or cancel.
void MaintenanceForm::CopyCurrentRecord() {
    if (!Table1 || !Table1->Active()) return;
    try {
        // Any open edit is finished first; if that fails it is cancelled, and the copy is made
        // from the record as it then stands.
        Table1->CheckBrowseMode();
    } catch (const std::exception&) {
        Table1->Cancel();
    }
    // Null is kept apart from the text, because a null field also has to be null in the copy and
    // not an empty string or zero.
    std::vector<std::pair<bool, std::string>> buffer;
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        const pd::Field& f = Table1->Fields(i);
        buffer.emplace_back(f.IsNull(), f.AsString());
    }
    Table1->DisableControls();
    try {
        // The values had to be read before this line, since from here on the fields belong to the
        // new record.
        Table1->Insert();
        // The copy keeps the code its insert proposed (BrowseCopyElsePost) or starts without one.
        pd::Field* code = code_field_.empty() ? nullptr : Table1->FindField(code_field_);
        const bool keep_code = CopyKey() == CopyKeyRule::BrowseCopyElsePost;
        const bool proposed_null = code && code->IsNull();
        // Read after Insert, where an after-insert step may have proposed a code, and before the
        // loop, which overwrites it. Copying "12" with "45" proposed ends with "45" under
        // BrowseCopyElsePost and with no code under Copy.
        const std::string proposed = code ? code->AsString() : std::string();
        for (int i = 0; i < Table1->FieldCount() && i < static_cast<int>(buffer.size()); ++i) {
            pd::Field& f = Table1->Fields(i);
            if (buffer[i].first)
                f.Clear();
            else
                f.SetAsString(buffer[i].second);
        }
        if (code) {
            if (keep_code && !proposed_null)
                code->SetAsString(proposed);
            else
                code->Clear();
        }
    } catch (...) {
        Table1->EnableControls();
        throw;
    }
    Table1->EnableControls();
}

// Shared by F4 and the navigator's button. MayAskDelete() can stop it before the question,
// MayDelete() after a Yes.
void MaintenanceForm::AskDelete() {
    if (!Table1 || !Browsing() || Table1->IsEmpty()) return;
    if (!MayAskDelete()) return;
    if (ui().confirm("Confirm", DeleteQuestion(), pu::buttons::YesNo) != pu::ModalResult::Yes) return;
    if (!MayDelete()) return;
    Table1->Delete();
}

void MaintenanceForm::NextIndex() {
    const int count = ComboBox2->ItemCount();
    if (count < 2) return;
    // With three entries, 2 goes to 0; with nothing selected, -1 also goes to 0.
    ComboBox2->SetItemIndex((ComboBox2->ItemIndex() + 1) % count);
    ComboBox2Change();
}

// With a closed table no key is handled here, Esc included.
void MaintenanceForm::FormKeyDown(int& key, pu::ShiftState shift) {
    if (!Table1 || !Table1->Active()) return;
    // Taken once before the switch, so each case decides on the state in which the key was
    // pressed.
    const bool browsing = Browsing();
    switch (key) {
    case pu::vk::Escape:
        if (browsing)
            Close();
        else
            Table1->Cancel();
        break;
    case pu::vk::Prior:
        Table1->Prior();
        break;
    case pu::vk::Next:
        Table1->Next();
        break;
    case pu::vk::Home:
        Table1->First();
        break;
    case pu::vk::End:
        Table1->Last();
        break;
    case pu::vk::F2:
        if (shift == pu::shift::Alt) {
            switch (CopyKey()) {
            case CopyKeyRule::None:
                // Returning instead of breaking leaves the key unhandled, so it goes on to the
                // focused control.
                return;
            case CopyKeyRule::Copy:
                CopyCurrentRecord();
                break;
            case CopyKeyRule::BrowseCopyElsePost:
                if (browsing) {
                    CopyCurrentRecord();
                } else {
                    Table1->Post();
                }
                break;
            }
        } else if (browsing) {
            Table1->Insert();
        } else {
            Table1->Post();
        }
        break;
    case pu::vk::F3:
        if (browsing)
            Table1->Edit();
        else
            Table1->Post();
        break;
    case pu::vk::F4:
        // With a modifier held no question comes, but the key still counts as used.
        if (!DeleteNeedsNoModifier() || shift == pu::shift::None) AskDelete();
        break;
    case pu::vk::F6:
        NextIndex();
        break;
    default:
        return;
    }
    // Zero marks the key as handled. Without it, Home or End would also act in the focused edit.
    key = 0;
}

namespace {

void set_if_not_empty(QLabel& label, const std::string& text) {
    if (!text.empty()) label.setText(QString::fromStdString(text));
}

void set_if_not_empty(std::string& target, const std::string& text) {
    target = ConcatIfNotEmpty(text, target, "");
}

} // namespace

void MaintenanceForm::ApplyStandardTexts(const shared::TI_Standardlangtype& texts) {
    set_if_not_empty(*Label9, texts.active_index());
    set_if_not_empty(*Label10, texts.active_search());
    std::vector<std::string>& hints = hints_;
    // The order must match the first eight navigator hints: add, delete, change and save replace
    // "F2 Add", "F4 Delete", "F3 Change" and "F2 Save". "Cancel" and "Refresh" keep their text.
    const std::vector<std::string> given{texts.first(), texts.prev(),    texts.next(),   texts.last(),
                                         texts.add(),   texts.delete_(), texts.change(), texts.save()};
    for (std::size_t i = 0; i < given.size(); ++i)
        set_if_not_empty(hints[i], given[i]);
    DBNavigator1->SetHints(hints);
    if (const std::string close = texts.close(); !close.empty())
        BitBtn1->setText(QString::fromStdString(close));
    set_if_not_empty(TextAlreadyExists, texts.already_exists());
    set_if_not_empty(TextCodeInvalid, texts.code_invalid());
    set_if_not_empty(TextDeleteRecord, texts.delete_record());
}

bool MaintenanceForm::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    // LanguageTitle() is empty by default, so a member that supplies texts must override it too,
    // or its window stays in English.
    return texts.Valid() && !LanguageTitle(texts).empty();
}

std::string MaintenanceForm::LanguageTitle(const shared::TI_Standardlangtype&) const {
    return {};
}

void MaintenanceForm::LoadLanguageTexts() {
    // Messages and value lists return to English before the record is read, so a missing or
    // unusable one leaves no texts of an earlier language in them.
    TextAlreadyExists = kTextAlreadyExists;
    TextCodeInvalid = kTextCodeInvalid;
    TextDeleteRecord = kTextDeleteRecord;
    FillValueLists();
    std::unique_ptr<shared::TI_Standardlangtype> texts = OpenLanguageTexts();
    if (!texts || !LanguageTextsUsable(*texts)) return;
    SetWindowCaption(LanguageTitle(*texts));
    ApplyStandardTexts(*texts);
    ApplyMemberTexts(*texts);
}

void MaintenanceForm::WriteDiagnosticLog(std::string_view line) {
    if (env_.services) env_.services->WriteDiagnosticLog(line);
}

void MaintenanceForm::WriteForRegisters(std::string_view done, const std::function<void()>& write) {
    try {
        // Call it after the save: a failure is reported here and not passed on, so the caller
        // carries on as if `write` had succeeded. Only std::exception is caught.
        write();
    } catch (const std::exception& e) {
        // What the form saved stays saved; the terminals that missed their lines are named.
        const std::string message = std::string(done) + " did not reach every register:\n" + e.what();
        WriteDiagnosticLog(message);
        ui().warning("Warning", message);
    }
}

void MaintenanceForm::FormClose(pu::CloseAction& action) {
    if (Table1 && Table1->Active()) {
        // This looks at the first column, whatever the code field is; FinishEditAtClose goes by
        // the code field instead.
        if ((Inserting() || Editing()) && Table1->FieldCount() > 0 && Table1->Fields(0).AsString().empty())
            Table1->Cancel();
        else
            Table1->CheckBrowseMode();
    } else {
        QApplication::processEvents();
    }
    // Reached only if the pending edit was finished: an error from CheckBrowseMode leaves earlier,
    // with the action unchanged.
    action = pu::CloseAction::Free;
}

// A refused post throws out of here to the caller, with the record still open. Without a code
// field the edit is always posted.
void MaintenanceForm::FinishEditAtClose() {
    if (!Table1 || !(Inserting() || Editing())) return;
    pd::Field* code = code_field_.empty() ? nullptr : Table1->FindField(code_field_);
    if (code && code->AsString().empty())
        Table1->Cancel();
    else
        Table1->Post();
}

} // namespace bo
