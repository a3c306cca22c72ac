// Tare and negative check maintenance (see small_table_forms.h).
#include "backoffice/daily/small_table_forms.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "backoffice/language/lang_records.h"
#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "platform/text/format.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// Builds four small maintenance windows, for tares, negative checks, units of measure and clerk
// commissions, on the shared MaintenanceForm pattern. Each constructor creates its controls, hands
// over two tables with AdoptTables and then runs FormCreate through run_creation, with the flag
// that SetCalledFromMenu last stored. The overridden hooks (record check, texts, steps after an
// insert) supply what differs between the windows. The tare window also prepares a line for the
// registers from the current record and writes it in a separate step.
bool tare_from_menu = false;
// One flag for each window class, shared by all its instances. The constructor reads it, so
// SetCalledFromMenu has to be called before the window is made; the value then stays until the
// next call.
bool negative_from_menu = false;
bool uom_from_menu = false;
bool commission_from_menu = false;

// The caller owns the returned table. An empty index name is passed for NEGATIVE.DBF, which is
// shown in file order.
std::unique_ptr<TOrvantaTable> make_table(const MaintenanceEnv& env, const char* name, const char* index) {
    return MakeOrvantaTable(*env.setup, *env.clock, name, index);
}

// The two labelled edits of both windows.
void add_fields(QWidget* panel, QLabel*& label1, QLabel*& label2, pu::DBEdit*& edit1, pu::DBEdit*& edit2,
                platform::data::DataSource& source, const char* field1, const char* field2, const char* text1,
                const char* text2) {
    // The panel owns the layout, the labels and the edits; the reference parameters only hand out
    // pointers, which the form must not delete.
    auto* form = new QFormLayout(panel);
    label1 = new QLabel(text1, panel);
    label1->setObjectName("Label1");
    label2 = new QLabel(text2, panel);
    label2->setObjectName("Label2");
    edit1 = new pu::DBEdit(panel, "DBEdit1");
    edit2 = new pu::DBEdit(panel, "DBEdit2");
    edit1->SetDataSource(&source);
    edit1->SetDataField(field1);
    edit2->SetDataSource(&source);
    edit2->SetDataField(field2);
    form->addRow(label1, edit1);
    form->addRow(label2, edit2);
}

// An empty text means the language record has nothing for this slot, so the label keeps what it
// already shows.
void set_text(QLabel& label, const std::string& text) {
    if (!text.empty()) label.setText(QString::fromStdString(text));
}

// Texts of a language record from slot `first`: the two labels, navigator hints 0 to 7, the
// index and search labels and the close button.
template <class Record>
void apply_record_texts(MaintenanceForm& form, const Record& texts, std::size_t first, QLabel& label1,
                        QLabel& label2) {
    // With `first` = 1, as the tare window calls it, the labels take slots 1 and 2, the hints 3 to
    // 10, Label9 and Label10 slots 11 and 12, and the close button slot 13. The negative check
    // window passes 2, because its slot 1 holds the header name.
    set_text(label1, texts.text(first));
    set_text(label2, texts.text(first + 1));
    // Starting from the standard hints lets an empty slot keep its standard text. The list must
    // hold at least eight entries, as indexes 0 to 7 are written.
    std::vector<std::string> hints = MaintenanceNavigatorHints();
    for (std::size_t i = 0; i < 8; ++i)
        if (std::string hint = texts.text(first + 2 + i); !hint.empty()) hints[i] = hint;
    form.DBNavigator1->SetHints(hints);
    set_text(*form.Label9, texts.text(first + 10));
    set_text(*form.Label10, texts.text(first + 11));
    if (std::string close = texts.text(first + 12); !close.empty())
        form.BitBtn1->setText(QString::fromStdString(close));
}

// Runs the creation; a table that cannot be opened even after its rebuild leaves the window
// open with the table closed, after the error.
template <class Form> void run_creation(Form& form, pu::UiService& ui, bool from_menu) {
    // Called from the body of each window's own constructor, so a virtual call made by FormCreate
    // reaches that window's overrides; from the base constructor it would not. An exception
    // leaving here would abort the construction of the window.
    try {
        form.FormCreate(from_menu);
    } catch (const std::exception& e) {
        ui.error("Error", e.what());
    }
}

} // namespace

// The sign is removed before the point is looked for, so the point's position is that of the final
// text. "-12.345" becomes "12.345", with the point at 2 and 6 characters, more than 5, and is cut
// to "12.34" without rounding. "12.3" and a text without a point keep their length.
std::string TareWeightText(const std::string& typed) {
    std::string text = typed;
    if (const auto minus = text.find('-'); minus != std::string::npos) text.erase(minus, 1);
    if (const auto dot = text.find('.'); dot != std::string::npos && text.size() > dot + 3)
        text.resize(dot + 3);
    return text;
}

void TFrmtareman::SetCalledFromMenu(bool on) {
    tare_from_menu = on;
}

TFrmtareman::TFrmtareman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "Frmtareman", "Tare Table Maintenance", parent) {
    add_fields(FieldsPanel, Label1, Label2, DBEdit1, DBEdit2, DataSource1, "TARE_NUM", "WEIGHT", "tare num",
               "weight");
    AddEditControl(DBEdit1);
    AddEditControl(DBEdit2);
    SetCodeControl(DBEdit1, "TARE_NUM");
    DBNavigator1->SetCaption(pu::NavigateButton::Insert, "Add");
    DBNavigator1->SetCaption(pu::NavigateButton::Delete, "Del");
    DBNavigator1->SetCaption(pu::NavigateButton::Edit, "Edit");
    DBNavigator1->SetCaption(pu::NavigateButton::Post, "Sav");
    // textEdited is sent for the user's typing only, not for setText, so the correction in
    // DBEdit2Change does not call itself again and loading a record does not trigger it.
    connect(DBEdit2, &QLineEdit::textEdited, this, [this] { DBEdit2Change(); });
    // Two separate table objects on the same file: one carries the record being edited, the other
    // can search without moving it. Both must be in place before run_creation.
    AdoptTables(make_table(env, "TARE.DBF", "TARE_NUM"), make_table(env, "TARE.DBF", "TARE_NUM"), nullptr);
    run_creation(*this, ui(), tare_from_menu);
}

TFrmtareman::~TFrmtareman() {
    // The edits are child widgets and are deleted later than the members of this class, so they
    // let go of their data source first.
    pu::unbind_data_controls(*this);
}

// The key fields are added first, then the weight. Tare 5 with weight 1.50 gives 107, 30, "1",
// "5", "1.5"; the same tare deleted gives "X" in the last place. A null number or weight is sent
// as "0", but the deleted mark wins over a null weight.
shared::FeedRecord TareFeedRecord(const platform::data::DataSet& tare, bool deleted) {
    shared::FeedRecord record(107, 30);
    record.add_key("KEY", "1");
    const platform::data::Field& number = tare.FieldByName("TARE_NUM");
    record.add_key("TARE_NUM", number.IsNull() ? std::string("0") : std::to_string(number.AsInteger()));
    const platform::data::Field& weight = tare.FieldByName("WEIGHT");
    record.add("WEIGHT", deleted           ? std::string("X")
                         : weight.IsNull() ? std::string("0")
                                           : platform::format_bo("%g", {weight.AsFloat()}));
    return record;
}

// The terminal directories are read from StoreTag.Dat here and kept by the writer, so the later
// writes of this window use the list as it was at this moment.
void TFrmtareman::CreateFieldAccessors() {
    updates_ = std::make_unique<TUpdatesTablefields>(nullptr, nullptr, *env_.setup, *env_.clock, ui());
    updates_->SetUpdateFileExt("PLU");
    const shared::TStoreTag store(env_.setup->DataDir, "StoreTag.Dat");
    updates_->SetDirectories(StoreTerminalDirectories(store));
}

// Takes a copy of the record's values, because after a delete the current record is a different
// one. The old line is dropped first, so a line left from an earlier change cannot go out with
// this one; in head-office mode or with a null number none is kept.
void TFrmtareman::NoteChangeRecord(bool deleting) {
    register_line_.reset();
    if (env_.setup->SysHeadOffice || Table1->FieldByName("TARE_NUM").IsNull()) return;
    register_line_ = std::make_unique<shared::FeedRecord>(TareFeedRecord(*Table1, deleting));
}

// Moving the line out empties register_line_ before the write starts, so one change is written at
// most once, even if the write fails. Without a noted line, or before CreateFieldAccessors has
// run, nothing happens.
void TFrmtareman::WriteChangeRecord() {
    const std::unique_ptr<shared::FeedRecord> line = std::move(register_line_);
    if (!line || !updates_) return;
    WriteForRegisters("The tare was saved but its change", [&] { updates_->WriteUpdateLine(*line); });
}

// Forgets the noted line, so that a following WriteChangeRecord has nothing to send.
void TFrmtareman::DropChangeRecord() {
    register_line_.reset();
}

void TFrmtareman::LoadLanguageTexts() {
    MaintenanceForm::LoadLanguageTexts();
    // Read after the base class has set its texts, so the record's texts win over them. A record
    // that is not valid leaves everything as the base and the constructor set it.
    const TI_TARETAGtype texts(env_.setup->DataDir, "I_TARMAN." + env_.setup->Lang_Ext);
    if (!texts.Valid()) return;
    if (std::string title = texts.text(0); !title.empty()) SetWindowCaption(title);
    apply_record_texts(*this, texts, 1, *Label1, *Label2);
}

std::vector<MaintenanceIndexEntry> TFrmtareman::IndexEntries() const {
    return {{"TARE_NUM", "TARE_NUM", "TARE_NUM"}};
}

// CheckCode gets the two messages and a test for an existing code; the test is passed as a
// function, so CheckCode decides if and when the table is searched.
void TFrmtareman::CheckRecord() {
    CheckCode(Table1->FieldByName("TARE_NUM").AsString(), kTextCodeNumberInvalid, kTextCodeNumberExists,
              [this](const std::string& code) { return CodeExists(code); });
}

void TFrmtareman::Table1AfterInsert() {
    DBEdit1->setFocus();
}

void TFrmtareman::DBEdit2Change() {
    const std::string typed = DBEdit2->text().toStdString();
    const std::string text = TareWeightText(typed);
    // Leaving an already correct text alone keeps the cursor and selection untouched during normal
    // typing.
    if (text == typed) return;
    const int cursor = DBEdit2->cursorPosition();
    DBEdit2->setText(QString::fromStdString(text));
    // setText moves the cursor to the end, so the old position is put back, limited to the new
    // length: after "12.345" is cut to "12.34", position 6 becomes 5.
    DBEdit2->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

void TFrmnegaman::SetCalledFromMenu(bool on) {
    negative_from_menu = on;
}

TFrmnegaman::TFrmnegaman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "Frmnegaman", "Negative Check File Maintenance", parent) {
    add_fields(FieldsPanel, Label1, Label2, DBEdit1, DBEdit2, DataSource1, "CODE", "NAME", "Code:", "Name:");
    AddEditControl(DBEdit1);
    AddEditControl(DBEdit2);
    SetCodeControl(DBEdit1, "CODE");
    Panel3->hide();
    // The first table has no index and keeps the file order for display; the second needs the CODE
    // index for the duplicate search.
    AdoptTables(make_table(env, "NEGATIVE.DBF", ""), make_table(env, "NEGATIVE.DBF", "CODE"), nullptr);
    run_creation(*this, ui(), negative_from_menu);
}

TFrmnegaman::~TFrmnegaman() {
    pu::unbind_data_controls(*this);
}

void TFrmnegaman::LoadLanguageTexts() {
    MaintenanceForm::LoadLanguageTexts();
    const TI_NEGMANlangtype texts(env_.setup->DataDir, "I_NEGMAN." + env_.setup->Lang_Ext);
    if (!texts.Valid()) return;
    if (std::string title = texts.text(0); !title.empty()) SetWindowCaption(title);
    set_text(*LabelHdrName, texts.text(1));
    apply_record_texts(*this, texts, 2, *Label1, *Label2);
}

void TFrmnegaman::CheckRecord() {
    CheckCode(Table1->FieldByName("CODE").AsString(), kTextCodeNumberInvalid, kTextCodeNumberExists,
              [this](const std::string& code) { return CodeExists(code); });
}

void TFrmnegaman::Table1AfterInsert() {
    DBEdit1->setFocus();
}

void TFrmUOMman::SetCalledFromMenu(bool on) {
    uom_from_menu = on;
}

TFrmUOMman::TFrmUOMman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmUOMman", "Unit of Measure Table Maintenance", parent) {
    auto* layout = new QVBoxLayout(FieldsPanel);
    DBGrid1 = new pu::DBGrid(FieldsPanel, "DBGrid1");
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->SetColumns({{"CODE", "Code"}, {"DESC", "Description"}, {"BASE_FIELD"}, {"PLUSMINUS"}});
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { DBGrid1DblClick(column); });
    AdoptTables(make_table(env, "UOM.DBF", "CODE"), make_table(env, "UOM.DBF", "CODE"), nullptr);
    // CODE follows the state after the pattern's own handling.
    DataSource1.OnStateChange = [this](platform::data::DataSource&) {
        // The assigned handler takes the place of an earlier one, so the pattern's own state
        // handling has to be called here by name.
        DataSource1StateChange();
        code_writable();
    };
    run_creation(*this, ui(), uom_from_menu);
    // Sets the lock for the state the creation ended in; if the table could not be opened,
    // code_writable returns at once.
    code_writable();
}

TFrmUOMman::~TFrmUOMman() {
    pu::unbind_data_controls(*this);
}

// Locks CODE in every state but adding, so the key of a stored record cannot be typed over. It has
// to run again after each change of state.
void TFrmUOMman::code_writable() {
    if (!Table1 || !Table1->Active()) return;
    if (platform::data::Field* code = Table1->FindField("CODE")) code->SetReadOnly(!Inserting());
}

void TFrmUOMman::Table1AfterInsert() {
    // CODE is unlocked before the cursor is put on its cell, so the user can type the new code at
    // once. A grid without a current row reports -1, which becomes row 0.
    code_writable();
    DBGrid1->setFocus();
    DBGrid1->setCurrentCell(DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow(), 0);
}

void TFrmUOMman::DBGrid1DblClick(int column) {
    // Columns count from 0, so 2 is BASE_FIELD and 3 is PLUSMINUS; a double click elsewhere, or
    // without a record, does nothing.
    if (!Table1 || !Table1->Active() || Table1->IsEmpty() || (column != 2 && column != 3)) return;
    // A field can be set only in edit or insert state. A change already under way is continued,
    // and the new value stays pending, as nothing is posted here.
    if (Browsing()) Table1->Edit();
    if (column == 2) {
        platform::data::Field& base = Table1->FieldByName("BASE_FIELD");
        const int next = base.AsInteger() + 1;
        // 3 becomes 4, 4 becomes 5 and so 0; a stored value out of range, such as 9 or -5, also
        // returns to 0.
        base.SetAsInteger(next > 4 || next < 0 ? 0 : next);
    } else {
        platform::data::Field& sign = Table1->FieldByName("PLUSMINUS");
        sign.SetAsInteger(sign.AsInteger() == 0 ? 1 : 0);
    }
}

void TFrmUOMman::CheckRecord() {
    CheckCode(Table1->FieldByName("CODE").AsString(), kTextCodeNumberInvalid, kTextCodeNumberExists,
              [this](const std::string& code) {
                  // The search runs on TempTable, so Table1 keeps its position and its pending
                  // insert. The table is left open or closed as it was found.
                  const bool was_open = TempTable->Active();
                  if (!was_open) TempTable->Open();
                  TempTable->SetKey();
                  TempTable->FieldByName("CODE").SetAsString(code);
                  const bool found = TempTable->GotoKey();
                  if (!was_open) TempTable->Close();
                  return found;
              });
}

void TFrmCCOMMman::SetCalledFromMenu(bool on) {
    commission_from_menu = on;
}

TFrmCCOMMman::TFrmCCOMMman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmCCOMMman", "Clerk Commision Table Maintenance", parent) {
    auto* layout = new QVBoxLayout(FieldsPanel);
    DBGrid1 = new pu::DBGrid(FieldsPanel, "DBGrid1");
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->SetColumns(
        {{"CLERK_", "Clerk"}, {"DEPT", "Department"}, {"PERCENT", "Percent"}, {"FILLER", "Name", 25, true}});
    // FILLER only lends the grid a column: its text is replaced by the clerk's name, and the other
    // columns show their own field.
    DBGrid1->OnGetText = [this](const platform::data::Field& field) {
        return field.FieldName() == "FILLER" ? ClerkName() : field.AsString();
    };
    DBGrid1->OnKeyPress = [this](char& key) { DBGrid1KeyPress(key); };
    layout->addWidget(DBGrid1);
    user_table_ = make_table(env, "USER.DBF", "USER");
    user_table_->SetDatabaseName(env.setup->DataDir);
    // Has to be set before run_creation opens the tables, because filling the name column calls
    // ClerkName, which uses UserTable without testing it for null.
    UserTable = user_table_.get();
    AdoptTables(make_table(env, "CLRKCOMM.DBF", "CLERK#"), make_table(env, "CLRKCOMM.DBF", "CLERK#"),
                nullptr);
    run_creation(*this, ui(), commission_from_menu);
}

TFrmCCOMMman::~TFrmCCOMMman() {
    pu::unbind_data_controls(*this);
    if (user_table_) user_table_->Close();
}

// Runs whenever the grid needs the text of a name cell, so a failure to read USER.DBF gives an
// empty cell instead of an exception. The user table is opened at the first clerk looked up and
// stays open until the window is destroyed.
std::string TFrmCCOMMman::ClerkName() {
    try {
        const std::string clerk = Table1->FieldByName("CLERK_").AsString();
        if (clerk.empty())
            return Inserting() && Table1->FieldByName("DEPT").AsString().empty() ? std::string() : "Default";
        if (!UserTable->Active()) UserTable->Open();
        UserTable->SetKey();
        UserTable->FieldByName("USER").SetAsString(clerk);
        return UserTable->GotoKey() ? UserTable->FieldByName("NAME").AsString() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void TFrmCCOMMman::Table1AfterInsert() {
    MoveInsertToEnd();
}

// Setting `key` to 0 swallows it. In the first two columns "7" (55) passes while "A" (65) and "."
// (46) are dropped; control keys such as Backspace (8) pass. The percent column takes the point
// too.
void TFrmCCOMMman::DBGrid1KeyPress(char& key) {
    const int column = DBGrid1->SelectedIndex();
    if (column == 0 && !Inserting()) {
        key = 0;
        return;
    }
    const auto c = static_cast<unsigned char>(key);
    const bool printable_not_digit = (c >= 32 && c <= 47) || (c >= 58 && c <= 126);
    if ((column == 0 || column == 1) && printable_not_digit) key = 0;
}

void TFrmCCOMMman::CheckRecord() {
    if (Table1->FieldByName("PERCENT").AsString().empty()) {
        if (!TableWasEmpty()) RefusePost("Employee Commission is Invalid ");
        return;
    }
    // An edited record would meet its own stored copy in the search, so the pair is tested only
    // while adding.
    if (!Inserting()) return;
    const std::string clerk = Table1->FieldByName("CLERK_").AsString();
    const std::string dept = Table1->FieldByName("DEPT").AsString();
    const bool was_open = TempTable->Active();
    if (!was_open) TempTable->Open();
    // Reads the table record by record, since both fields have to match; clerk 12 in department 3
    // may stand beside clerk 12 in department 4. Two empty clerks count as equal, so each
    // department has at most one added default record.
    bool found = false;
    for (TempTable->First(); !TempTable->Eof() && !found; TempTable->Next())
        found = TempTable->FieldByName("CLERK_").AsString() == clerk &&
                TempTable->FieldByName("DEPT").AsString() == dept;
    if (!was_open) TempTable->Close();
    if (found) RefusePost(" Employee Commission Already Exists ");
}

} // namespace bo
