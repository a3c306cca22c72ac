// The size, colour and width list window (see matrix_list_form.h).
#include "backoffice/groups/matrix_list_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

// Looks at the first three letters, in any case: "COLOUR" gives "COL" and the colour kind.
// "SEARCH03" gives "SEA" and no kind, so that window gets no recorder. A name shorter than three
// letters is compared whole and matches nothing.
std::optional<MasterChangeKind> MatrixListChangeKind(std::string_view table_name) {
    const std::string start = platform::upper_text(table_name.substr(0, 3));
    if (start == "COL") return master_change::kColourList;
    if (start == "SIZ") return master_change::kSizeList;
    if (start == "WID") return master_change::kWidthList;
    return std::nullopt;
}

// Counts bytes, not characters: with the default limit of 21, a text of 25 bytes loses its last 4.
std::string HoldShortText(std::string text, std::size_t bytes) {
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

namespace {

void default_if_empty(std::string& target, const char* text) {
    if (target.empty()) target = text;
}

// Sets the names only; the table is not opened here. An empty index name leaves the table without
// an index setting.
std::unique_ptr<TOrvantaTable> make_table(const MaintenanceEnv& env, const std::string& name,
                                          const std::string& index) {
    auto table = std::make_unique<TOrvantaTable>(*env.setup, *env.clock);
    table->SetTableName(name);
    if (!index.empty()) table->SetIndexName(index);
    return table;
}

} // namespace

std::string TFrmMatrix_Listman::LoadLanguageTexts(MatrixListTexts& texts, shared::SetupContext& setup,
                                                  std::string_view kind) {
    std::string title = kGeneralListTitle;
    // Slot 0 stands for "no title of its own" here. That works because the three list titles have
    // slots 13 to 15.
    std::size_t title_slot = 0;
    if (kind == "C") {
        title = kColourListTitle;
        title_slot = stxman::kColourListTitle;
    } else if (kind == "S") {
        title = kSizeListTitle;
        title_slot = stxman::kSizeListTitle;
    } else if (kind == "W") {
        title = kWidthListTitle;
        title_slot = stxman::kWidthListTitle;
    }
    // The English texts go in first, so the early return below leaves usable messages and column
    // titles.
    texts.AlreadyExists = kTextAlreadyExists;
    texts.CodeInvalid = kTextCodeInvalid;
    texts.DeleteRecord = kTextDeleteRecord;
    texts.CodeTitle = kListCodeTitle;
    texts.DescriptionTitle = kListDescriptionTitle;

    const TI_STXMANlangtype language(setup, setup.DataDir, lang_file_name("L_STXMAN", setup.Lang_Ext));
    // A language file counts only if it is valid and has a matrix code text; otherwise the English
    // title and texts stay.
    if (!language.Valid() || language.text(stxman::kMatrixCode).empty()) return title;
    // Taken as they stand: an empty text stays empty here and gets its default at creation.
    texts.CodeTitle = HoldShortText(language.text(stxman::kCode));
    texts.DescriptionTitle = HoldShortText(language.text(stxman::kDescription));
    // The order matters: LoadLanguageTexts of the window matches these to the navigator's hints by
    // position, from first to save.
    texts.NavigatorHints = {language.first(), language.prev(),    language.next(),   language.last(),
                            language.add(),   language.delete_(), language.change(), language.save()};
    texts.ActiveIndex = language.active_index();
    texts.ActiveSearch = language.active_search();
    if (title_slot != 0) title = language.text(title_slot);
    texts.AlreadyExists = language.already_exists();
    texts.CodeInvalid = language.code_invalid();
    texts.DeleteRecord = language.delete_record();
    return title;
}

// The table and index names are copied because the opener may change the shared texts for its next
// window while this one is still open. The texts themselves are kept by reference and must outlive
// the window.
TFrmMatrix_Listman::TFrmMatrix_Listman(const MaintenanceEnv& env, MatrixListTexts& texts, QWidget* parent)
    : MaintenanceForm(env, "FrmMatrix_Listman", texts.TableName, parent), texts_(texts),
      table_name_(texts.TableName), index_name_(texts.IndexName) {
    // A plain window of its own, not a maximised MDI child.
    setWindowFlag(Qt::Window, true);
    setWindowState(Qt::WindowNoState);
    resize(560, 420);

    auto* layout = new QVBoxLayout(FieldsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new pu::DBGrid(FieldsPanel, "DBGrid1");
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });

    const std::string file = table_name_ + ".dbf";
    // Two separate table objects are opened on the same file and index, and a third on
    // TERMHIST.DBF in REC_ID order.
    AdoptTables(make_table(env, file, index_name_), make_table(env, file, index_name_),
                make_table(env, "TERMHIST.DBF", "REC_ID"));
    // This handler calls the base class's version itself, so hooking it here keeps the base
    // behaviour and adds the CODE lock.
    DataSource1.OnStateChange = [this](pd::DataSource&) { DataSource1StateChange(); };
    Edit2->OnKeyPress = [this](char& key) { Edit2KeyPress(key); };
    // There is no separate edit box for the code; it is typed in the grid, so no control is named.
    SetCodeControl(nullptr, "CODE");
    // This window has no menu flag: the set-up loader runs every time.
    FormCreate(false);
    DBGrid1->SetDataSource(&DataSource1);
}

TFrmMatrix_Listman::~TFrmMatrix_Listman() {
    // Qt deletes child widgets in the QWidget destructor, after the form's own members are gone.
    // The grid and the other bound controls must therefore let go of the data source and tables
    // here.
    DBGrid1->SetDataSource(nullptr);
    pu::unbind_data_controls(*this);
}

// The recorder keeps a reference to `updates_`, so `updates_` is made first. The store setting
// starts as false; LoadLanguageTexts passes the real one and reaches the recorder only if it
// already exists.
void TFrmMatrix_Listman::CreateFieldAccessors() {
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    if (const std::optional<MasterChangeKind> kind = MatrixListChangeKind(table_name_))
        recorder_ = std::make_unique<MasterChangeRecorder>(
            *updates_, *env_.setup, ui(), *kind, false,
            [this](std::string_view line) { WriteDiagnosticLog(line); });
}

void TFrmMatrix_Listman::LoadLanguageTexts() {
    const shared::TStoreTag store(env_.setup->DataDir, "STORETAG.DAT");
    updateho_matrix_ = store.readupdateho_matrix();
    if (recorder_) recorder_->SetStoreSetting(updateho_matrix_);
    if (const std::string close = env_.setup->Message_Lang[2]; !close.empty())
        BitBtn1->setText(QString::fromStdString(close));
    // The defaults are written into the shared texts, so windows opened later with the same texts
    // find them filled in.
    default_if_empty(texts_.CodeTitle, kListCodeTitle);
    default_if_empty(texts_.DescriptionTitle, kListDescriptionTitle);
    default_if_empty(texts_.AlreadyExists, kTextAlreadyExists);
    default_if_empty(texts_.CodeInvalid, kTextCodeInvalid);
    default_if_empty(texts_.DeleteRecord, kTextDeleteRecord);
    default_if_empty(texts_.ActiveIndex, "Active index");
    default_if_empty(texts_.ActiveSearch, "Active Search");
    TextAlreadyExists = texts_.AlreadyExists;
    TextCodeInvalid = texts_.CodeInvalid;
    TextDeleteRecord = texts_.DeleteRecord;
    std::vector<std::string> hints = MaintenanceNavigatorHints();
    // Replaces hints one by one: an empty or missing text keeps the standard hint at its position.
    // With three texts given, only positions 0 to 2 can change.
    for (std::size_t i = 0; i < texts_.NavigatorHints.size() && i < 8; ++i)
        if (!texts_.NavigatorHints[i].empty()) hints[i] = texts_.NavigatorHints[i];
    DBNavigator1->SetHints(hints);
    Label9->setText(QString::fromStdString(texts_.ActiveIndex));
    Label10->setText(QString::fromStdString(texts_.ActiveSearch));
}

// Sets the titles on the fields, which exist only while the table has them; a missing CODE or DESC
// is passed over.
void TFrmMatrix_Listman::AfterTableOpened() {
    if (pd::Field* code = Table1->FindField("CODE")) code->SetDisplayLabel(texts_.CodeTitle);
    if (pd::Field* desc = Table1->FindField("DESC")) desc->SetDisplayLabel(texts_.DescriptionTitle);
}

std::vector<MaintenanceIndexEntry> TFrmMatrix_Listman::IndexEntries() const {
    return {{index_name_, "Code", "CODE"}};
}

void TFrmMatrix_Listman::DataSource1StateChange() {
    MaintenanceForm::DataSource1StateChange();
    // State changes can also arrive while the table is closed, when there is no field to lock.
    // Otherwise CODE is writable only during an insert, so the code of an existing record cannot
    // be edited.
    if (Table1 && Table1->Active())
        if (pd::Field* code = Table1->FindField("CODE")) code->SetReadOnly(!Inserting());
}

void TFrmMatrix_Listman::Table1AfterInsert() {
    // Unlocks CODE here as well, so that the new row's code can be typed at once.
    if (pd::Field* code = Table1->FindField("CODE")) code->SetReadOnly(false);
    DBGrid1->setFocus();
    // Finds the CODE column by its field name, not by a fixed position. In a grid without a
    // current row, currentRow() is -1 and row 0 is used.
    for (int col = 0; col < DBGrid1->columnCount(); ++col)
        if (pd::Field* f = DBGrid1->ColumnField(col); f && f->FieldName() == "CODE")
            DBGrid1->setCurrentCell(DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow(), col);
}

// Changes the key in place before the box takes it. Only a to z are raised; digits and accented
// bytes pass as they are.
void TFrmMatrix_Listman::Edit2KeyPress(char& key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
}

void TFrmMatrix_Listman::DBGrid1DblClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    // Steps a numeric field: above `top` goes back to 0.
    auto step = [this](const char* name, int top) {
        pd::Field* f = Table1->FindField(name);
        // Text and memo fields are left alone, so a double click does nothing in a table whose
        // columns do not hold these numeric fields.
        if (!f || f->DataType() == pd::FieldType::String || f->DataType() == pd::FieldType::Memo) return;
        // The record must be in edit state before the field is set. The new value is not posted
        // here.
        Table1->Edit();
        const auto value = f->AsInteger();
        f->SetAsInteger(value > top ? 0 : value + 1);
    };
    // Columns count from 0, so 2 is the third. With a top of 3, BASE_FIELD goes 0, 1, 2, 3, 4 and
    // back to 0, since 3 is not above 3 but 4 is. With a top of 0, PLUSMINUS switches between 0
    // and 1.
    const int col = DBGrid1->currentColumn();
    if (col == 2)
        step("BASE_FIELD", 3);
    else if (col == 3)
        step("PLUSMINUS", 0);
}

// Notes the change before the write; WriteChangeRecord or DropChangeRecord settles it afterwards.
// The lambda may hold `desc` by reference because NotePost calls it before returning and keeps the
// finished line, not the function.
void TFrmMatrix_Listman::NoteChangeRecord(bool deleting) {
    if (!recorder_) return;
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (deleting) return recorder_->NoteDelete(code);
    const std::string desc = Table1->FieldByName("DESC").AsString();
    // DESC follows the code as it stands, without a field code, even when empty.
    recorder_->NotePost(code, [&desc](shared::FeedRecord& record) { record.add("DESC", desc); });
}

void TFrmMatrix_Listman::WriteChangeRecord() {
    if (recorder_) recorder_->Write();
}

void TFrmMatrix_Listman::DropChangeRecord() {
    if (recorder_) recorder_->Drop();
}

// The returned pointer owns the form, but `owner` is also its Qt parent and would delete it too.
// Release the form before the owner is destroyed.
std::unique_ptr<TFrmMatrix_Listman> CreateCustomerSearchList(const MaintenanceEnv& env,
                                                             MatrixListTexts& texts, int list,
                                                             std::string entry_caption, QWidget* owner) {
    // Only one digit fits the name: 3 gives "SEARCH03". Any other number returns null and leaves
    // the shared texts unchanged.
    if (list < 0 || list > 9) return nullptr;
    // Both names must be set before the form is made, because its constructor copies them.
    texts.TableName = "SEARCH0" + std::to_string(list);
    texts.IndexName = "CODE";
    auto form = std::make_unique<TFrmMatrix_Listman>(env, texts, owner);
    // Takes off one colon only: "Region:" gives the header "Region" and the caption "Region
    // Maintenance".
    if (!entry_caption.empty() && entry_caption.back() == ':') entry_caption.pop_back();
    form->Panel1->SetCaption(entry_caption);
    form->SetCaption(entry_caption + " Maintenance");
    return form;
}

} // namespace bo
