// The item quick add and edit form.
#include "register/quickadd/quick_add_form.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <variant>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/touch_layout.h"
#include "register/customers/code_trimming.h"
#include "register/data/data_context.h"
#include "register/data/detached_record.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/quickadd/quick_add_save.h"
#include "register/sale/quick_add.h"
#include "register/signin/register_services.h"
#include "register/tables/orvanta_table.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::Field;

// The three buttons stand side by side from x = 10: the second starts at 10 + 150 + 8 = 168, the
// third at 168 + 158 = 326. In a row the entry runs from 14 to 42 and the label, 20 high, from 18
// to 38, so both are centred on 28 and must be changed together.
constexpr int kQuickAddButtonGap = 8;
constexpr int kQuickAddButtonWidth = 150;
constexpr int kQuickAddButtonHeight = 24;
constexpr int kQuickAddButtonTop = 2;
constexpr int kQuickAddLabelTop = 18;
constexpr int kQuickAddEntryTop = 14;
constexpr int kQuickAddEntryHeight = 28;
constexpr int kQuickAddBoxRightMargin = 10;

// Without a primary screen the form is laid out for 1024 by 768, so the geometry functions still
// get a usable size.
QSize quick_add_screen_size() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
    return {1024, 768};
}

// Switching to another window or opening a popup also takes the focus, but the person has not left
// the field then, so the exit handler must not run for those two reasons.
bool moved_within_window(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// Runs a key-down handler on a key event: true when it consumed the key.
template <class Handler> bool key_consumed(const Handler& handler, const QKeyEvent& event) {
    // The handler takes the key by reference and reports "used" by setting it to 0. With no
    // handler installed the key stays with the control.
    if (!handler) return false;
    const int vk = ui::vk_of(event);
    int key = vk;
    handler(key, ui::shift_of(event));
    // A key without a virtual code is 0 before the handler runs as well, so a zero afterwards
    // proves nothing for it; such a key is passed on to the control.
    return key == 0 && vk != 0;
}

// The item as the other terminals' feeds get it.
StoreItemRecord relay_record(const QuickAddItemValues& values) {
    // The department is text in the item but a number in the feed. atof reads the leading number,
    // "12" giving 12.0, and text without one gives 0.0 and no error.
    return {values.code, values.pluNum, values.description, std::atof(values.department.c_str()),
            values.price};
}

// The record's texts as the feeds' lines would carry them: a value holding the separator
// byte or a line break stops the post (FeedLineError naming the field).
void check_feed_values(const platform::data::DataSet& table) {
    // Both encodings are run for their exceptions only and the lines are dropped: one is the
    // terminals' relay record, the other the offline item lines. post_and_relay() hangs this on
    // the table's BeforePost, so a bad value is found before the record is written.
    const QuickAddItemValues values = ItemValuesOf(table);
    shared::encode_feed_lines(ItemRelayRecord(relay_record(values)));
    OfflineItemLines(values);
}

} // namespace

// ---- QuickAddEntry ----

QuickAddEntry::QuickAddEntry(QWidget* parent, const std::string& name) : DBEdit(parent, name) {}

// The length is remembered as well as set, because show_value() has to put it back later. Zero or
// less means no limit of its own, and the control's current limit stays.
void QuickAddEntry::SetMaxLength(int length) {
    max_length_ = length;
    if (length > 0) setMaxLength(length);
}

// Sets the text as if the person had typed it: the entry is marked modified and UpdateRecord()
// passes the text to the field at once, without waiting for the focus to leave. Where
// begin_change() says no, the text is only shown and the record is not touched.
void QuickAddEntry::TakeText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (!begin_change()) {
        setText(shown);
        return;
    }
    setText(shown);
    mark_modified();
    UpdateRecord();
}

void QuickAddEntry::keyPressEvent(QKeyEvent* event) {
    if (key_consumed(OnKeyDown, *event)) return event->accept();
    DBEdit::keyPressEvent(event);
}

void QuickAddEntry::focusOutEvent(QFocusEvent* event) {
    // The base class goes first because it handles the pending text; whether the entry is still
    // Modified() afterwards decides if the exit counts.
    DBEdit::focusOutEvent(event);
    // A value the field refused keeps the focus here, and the exit does not happen.
    if (Modified() || !OnExit || !moved_within_window(*event)) return;
    OnExit();
}

// Whatever limit the base leaves after showing a field, the row's configured length is restored
// here, so it holds for every record shown.
void QuickAddEntry::show_value(Field* field) {
    DBEdit::show_value(field);
    if (max_length_ > 0 && maxLength() != max_length_) setMaxLength(max_length_);
}

// ---- QuickAddChoiceBox ----

QuickAddChoiceBox::QuickAddChoiceBox(QWidget* parent, const std::string& name) : DBComboBox(parent, name) {
    // The person may type into the box, but NoInsert keeps typed text from becoming a list item.
    // The list has to stay as filled, since for coded and yes/no rows an item's position is the
    // value.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // textEdited fires for typing only, not for texts set by the program, so setEditText() in
    // show_value() does not mark the record as changed.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (begin_change()) mark_modified();
    });
}

// In an editable box the current index can stay on the old item while other text is typed over it.
// The index therefore counts only when its item matches the shown text; otherwise the list is
// searched for an exact match, and -1 means the text is no item. Checking the index first also
// keeps the picked one of two items with equal texts.
int QuickAddChoiceBox::SelectedPosition() const {
    const int index = currentIndex();
    if (index >= 0 && itemText(index) == currentText()) return index;
    return findText(currentText(), Qt::MatchExactly);
}

void QuickAddChoiceBox::keyPressEvent(QKeyEvent* event) {
    if (key_consumed(OnKeyDown, *event)) return event->accept();
    DBComboBox::keyPressEvent(event);
}

void QuickAddChoiceBox::focusOutEvent(QFocusEvent* event) {
    DBComboBox::focusOutEvent(event);
    if (Modified()) leave();
}

// A null field leaves the box without a selection. For a bound choice field the text passes
// through ChoiceGetText(), which is itself given this box's current text.
void QuickAddChoiceBox::show_value(Field* field) {
    // The field's text comes from the box (ChoiceGetText): the box keeps its item and only
    // takes a text that differs from what it shows.
    if (!field) return setCurrentIndex(-1);
    const QString text = QString::fromStdString(field_text(*field, false));
    if (text != currentText()) setEditText(text);
}

// The text passed here matters little for a choice field: its OnSetText handler, ChoiceSetText(),
// ignores it and reads the selected position and text from the box itself.
void QuickAddChoiceBox::store_value(Field& field) {
    field.SetText(CurrentText());
}

// ---- TFormQuickAdd ----

TFormQuickAdd::TFormQuickAdd(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormQuickAdd"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // TablePLU is the item table and stays open for the life of the form; TempTable is opened for
    // one lookup list at a time. The data source starts on TablePLU, and Prepare() moves it to the
    // detached copy in edit mode.
    TablePLU = std::make_unique<platform::data::Table>(&context_.clock());
    TempTable = std::make_unique<platform::data::Table>(&context_.clock());
    DataSourcePLU = std::make_unique<platform::data::DataSource>(TablePLU.get());
    // Each row gets both a plain entry and a choice box, all hidden; SetUpRows() later shows the
    // one that suits the row's field. The arrays count from 0 and the control names from 1. The
    // widgets belong to their Qt parents, so the arrays' pointers are never deleted here.
    for (int i = 0; i < kQuickAddRows; ++i) {
        const int row = i + 1;
        auto* panel = new ui::Panel(this, RowName("pnlQuickAdd", row));
        panel->resize(300, kQuickAddRowHeight);
        auto* label = new QLabel(panel);
        label->setObjectName(QString::fromStdString(RowName("lblQuickAdd", row)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* entry = new QuickAddEntry(panel, RowName("DBedtQuickAdd", row));
        auto* box = new QuickAddChoiceBox(panel, RowName("DBcbQuickAdd", row));
        // The guard hands an exception to the application's handler, so it does not travel through
        // Qt's event code. The key is captured by reference, which lets a 0 set by the handler
        // reach key_consumed().
        entry->OnKeyDown = [this, entry](int& key, ui::ShiftState shift) {
            app_guarded(context_, entry, [&] { DBedtQuickAdd1KeyDown(*entry, key, shift); });
        };
        box->OnKeyDown = [this, box](int& key, ui::ShiftState shift) {
            app_guarded(context_, box, [&] { DBedtQuickAdd1KeyDown(*box, key, shift); });
        };
        label->hide();
        entry->hide();
        box->hide();
        panel->hide();
        pnlQuickAdd[i] = panel;
        lblQuickAdd[i] = label;
        DBedtQuickAdd[i] = entry;
        DBcbQuickAdd[i] = box;
    }
    // The first entry has a special part: its exit normalizes the code, scans land in it and
    // save_added() reads the new item's code from it. It is bound to CODE before the ini file is
    // read, and a row 1 in the ini file binds it anew.
    QuickAddEntry* code_entry = DBedtQuickAdd[0];
    code_entry->OnExit = [this, code_entry] {
        app_guarded(context_, code_entry, [this] { DBedtQuickAdd1Exit(); });
    };
    connect(code_entry, &QLineEdit::textChanged, this, [this] { DBedtQuickAdd1Change(); });
    code_entry->SetDataSource(DataSourcePLU.get());
    code_entry->SetDataField("CODE");

    btnOk = new ui::Button(this, "btnOk", "Save");
    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    btnSaveAndPrintLabel = new ui::Button(this, "btnSaveAndPrintLabel", "Save && Print Label");
    btnDone = new ui::Button(this, "btnDone", "Done", ui::ModalResult::Cancel);
    // The save runs first; a button that carries a result (edit mode) then closes the form.
    for (ui::Button* button : {btnOk, btnSaveAndPrintLabel})
        QObject::disconnect(button, SIGNAL(clicked(bool)), button, nullptr);
    // SaveRefused holds the form open when merge_edit() could not take the record or a value was
    // refused, so the person's input is not lost. In add mode the button carries no result, and
    // the form stays open for the next item.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        app_guarded(context_, btnOk, [this] { btnOkClick(); });
        if (btnOk->GetModalResult() != ui::ModalResult::None && !SaveRefused)
            SetModalResult(btnOk->GetModalResult());
    });
    connect(btnSaveAndPrintLabel, &QPushButton::clicked, this, [this] {
        app_guarded(context_, btnSaveAndPrintLabel, [this] { btnSaveAndPrintLabelClick(); });
        if (btnSaveAndPrintLabel->GetModalResult() != ui::ModalResult::None && !SaveRefused)
            SetModalResult(btnSaveAndPrintLabel->GetModalResult());
    });
    PanelTouchScr = new ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->hide();
    // Runs last, since it places and fills the controls created above.
    FormCreate();
}

// An unposted edit or insert is cancelled before the table closes, so a half-entered item is not
// kept.
TFormQuickAdd::~TFormQuickAdd() {
    try {
        if (TablePLU->Active()) {
            const DataSetState state = TablePLU->State();
            if (state == DataSetState::Edit || state == DataSetState::Insert) TablePLU->Cancel();
            TablePLU->Close();
        }
    } catch (const std::exception&) {
        // Closing drops what is left; a destructor must not throw.
    }
    // The entries and boxes are Qt children, deleted by the base class destructor after the
    // unique_ptr members are gone. They are cut off from the data source here so that they do not
    // reach for a source or data set that no longer exists.
    for (int i = 0; i < kQuickAddRows; ++i) {
        DBedtQuickAdd[i]->SetDataSource(nullptr);
        DBcbQuickAdd[i]->SetDataSource(nullptr);
    }
    DataSourcePLU->SetDataSet(nullptr);
}

void TFormQuickAdd::FormCreate() {
    // 1: placed on the screen.
    const QSize screen = quick_add_screen_size();
    const QuickAddRect place = QuickAddFormRect(screen.width(), screen.height());
    setGeometry(place.left, place.top, place.width, place.height);
    // 2: the rows; an error ending them goes to the application's handler.
    app_guarded(context_, this, [this] { SetUpRows(); });
    // 3: the rows' places.
    for (int i = 0; i < kQuickAddRows; ++i) {
        const QuickAddRect r = QuickAddRowRect(width(), i + 1);
        pnlQuickAdd[i]->setGeometry(r.left, r.top, r.width, r.height);
        lblQuickAdd[i]->setGeometry(kQuickAddLabelLeft, kQuickAddLabelTop, kQuickAddLabelWidth,
                                    kQuickAddEntryHeight - 8);
        DBedtQuickAdd[i]->move(kQuickAddEntryLeft, kQuickAddEntryTop);
        // Only the height changes: SetUpRows() has already set the width from the field's size,
        // which is why the rows are set up before they are placed.
        DBedtQuickAdd[i]->resize(DBedtQuickAdd[i]->width(), kQuickAddEntryHeight);
        // A box fills what its panel leaves after the entry's left edge and the right margin, but
        // is never narrower than 50.
        DBcbQuickAdd[i]->setGeometry(kQuickAddEntryLeft, kQuickAddEntryTop,
                                     std::max(r.width - kQuickAddEntryLeft - kQuickAddBoxRightMargin, 50),
                                     kQuickAddEntryHeight);
    }
    // The buttons above the rows, the keypad's panel under them.
    int left = 10;
    for (ui::Button* button : {btnOk, btnSaveAndPrintLabel, btnDone}) {
        button->setGeometry(left, kQuickAddButtonTop, kQuickAddButtonWidth, kQuickAddButtonHeight);
        left += kQuickAddButtonWidth + kQuickAddButtonGap;
    }
    // The keypad panel gets its place under the last row but no height. Prepare() stretches it
    // once there are keys to show.
    PanelTouchScr->setGeometry(
        0, kQuickAddFirstRowTop + kQuickAddRowHeight * kQuickAddRowsPerColumn + kQuickAddButtonGap, width(),
        0);
    // 4.
    PrintLabel = false;
    SetActiveControl(DBedtQuickAdd[0]);
}

std::string TFormQuickAdd::data_directory() const {
    return table_directory(context_.settings(), TableDirectory::Data);
}

std::string TFormQuickAdd::ini_path() const {
    return path_join(data_directory(), kQuickAddIniFile);
}

// The count comes straight from the ini file, so it can be negative or larger than the arrays: -1
// becomes 0, and anything above kQuickAddRows becomes kQuickAddRows. Loops that index the row
// arrays should end here, not at QuickAddCount.
int TFormQuickAdd::used_rows() const {
    return std::clamp(QuickAddCount, 0, kQuickAddRows);
}

void TFormQuickAdd::SetUpRows() {
    context_.settings().read_system_tag();
    const platform::IniFile ini(ini_path());
    TablePLU->Close();
    TablePLU->SetDatabaseName(data_directory());
    TablePLU->SetTableName("PLU.DBF");
    TablePLU->Open();
    // Prepare() finds the item to edit with FindKey(), which searches the index chosen here.
    TablePLU->SetIndexName("code");
    // One underscore plus a pixel serves as the width of a character when EntrySize() turns a
    // field's length into an entry width.
    CharWidth = fontMetrics().horizontalAdvance(QStringLiteral("_")) + 1;
    QuickAddCount = static_cast<int>(ini.ReadInteger(kQuickAddSection, kQuickAddCountKey, 0));
    QuickAddRowSpec parsed;
    for (int row = 1; row <= QuickAddCount && row <= kQuickAddRows; ++row) {
        const std::string text = ini.ReadString(kQuickAddSection, kQuickAddRowKey + std::to_string(row), "");
        // A row that is empty or names a field the table lacks is skipped and its panel stays
        // hidden. Later rows do not move up, because each row's place depends on its number.
        if (text.empty()) continue;
        ParseRowSpec(text, parsed);
        Field* field = TablePLU->FindField(parsed.field);
        if (!field) continue;
        const int i = row - 1;
        pnlQuickAdd[i]->show();
        // A caption in the ini file wins; without one the field's own display label is used.
        lblQuickAdd[i]->setText(QString::fromStdString(
            LabelCaption(parsed.caption.empty() ? field->DisplayLabel() : parsed.caption)));
        lblQuickAdd[i]->show();
        if (FillChoiceList(field->FieldName(), *DBcbQuickAdd[i])) {
            DBcbQuickAdd[i]->move(DBedtQuickAdd[i]->x(), DBcbQuickAdd[i]->y());
            DBedtQuickAdd[i]->hide();
            DBcbQuickAdd[i]->show();
            // The handlers sit on the table's fields, not on the box. The edit copy has fields of
            // its own, so bind_choice_handlers() must carry these over to it.
            field->OnGetText = [this](Field& f, std::string& shown, bool) { ChoiceGetText(f, shown); };
            field->OnSetText = [this](Field& f, std::string_view typed) { ChoiceSetText(f, typed); };
        } else {
            QuickAddEntry& entry = *DBedtQuickAdd[i];
            entry.SetDataSource(DataSourcePLU.get());
            entry.SetDataField(field->FieldName());
            // The field's display width, the width given in the ini row and the character width
            // together yield the entry's pixel width and its text limit.
            const QuickAddEntrySize size = EntrySize(field->DisplayWidth(), parsed.width, CharWidth);
            entry.resize(size.width, entry.height());
            entry.SetMaxLength(size.max_length);
            entry.show();
            DBcbQuickAdd[i]->hide();
        }
    }
}

// Returns false for a plain field and leaves the box untouched, which tells SetUpRows() to use the
// entry. For any other kind the box is bound, emptied and filled from a lookup table or from the
// fixed items.
bool TFormQuickAdd::FillChoiceList(const std::string& field_name, QuickAddChoiceBox& box) {
    const int kind = ChoiceKind(field_name);
    if (kind == kPlainField) return false;
    box.SetDataSource(DataSourcePLU.get());
    box.SetDataField(field_name);
    box.Clear();
    if (kind == kLookupField) {
        const LookupSource source = LookupSourceOf(field_name);
        FillLookupList(box, source.table, source.index, source.key_field, source.description_field);
    } else {
        for (const std::string& item : FixedChoiceItems(field_name))
            box.AddItem(item);
    }
    // Filling an empty box selects its first item; the box starts with none.
    box.setCurrentIndex(-1);
    return true;
}

// Fills the box with one item per record of the lookup table, in index order. The index name is
// taken by value because it may be cleared here. An empty table name leaves an empty list, and an
// exception goes on to the guard around SetUpRows(), which ends the setup of the remaining rows.
void TFormQuickAdd::FillLookupList(QuickAddChoiceBox& box, const std::string& table_name,
                                   std::string index_name, const std::string& key_field,
                                   const std::string& description_field) {
    box.Clear();
    if (table_name.empty()) return;
    // The same table object serves every lookup row, so it is closed before it gets a new
    // directory and name.
    TempTable->Close();
    TempTable->SetDatabaseName(data_directory());
    TempTable->SetTableName(table_name);
    TempTable->Open();
    // An index name that none of the table's indexes bears (upper case): natural order.
    const std::vector<std::string> indexes = TempTable->IndexNames();
    const std::string wanted = platform::upper_text(index_name);
    // The name is dropped only when the table reports indexes and this one is not among them. With
    // no indexes reported, the name is kept and SetIndexName() is still tried.
    if (!indexes.empty() && std::find(indexes.begin(), indexes.end(), wanted) == indexes.end())
        index_name.clear();
    if (!index_name.empty()) TempTable->SetIndexName(index_name);
    try {
        // The two references are fetched once and follow the cursor: after each Next() they read
        // the record the table then stands on.
        Field& key = TempTable->FieldByName(key_field);
        Field& description = TempTable->FieldByName(description_field);
        box.Clear();
        for (TempTable->First(); !TempTable->Eof(); TempTable->Next())
            box.AddItem(LookupItemText(key.AsString(), description.AsString()));
    } catch (...) {
        TempTable->Close();
        throw;
    }
    TempTable->Close();
}

// Finds the row whose box is bound to this field by name, not by object, so it works for the
// table's fields and for those of the edit copy alike. Rows count from 1, 0 means no box shows the
// field, and the lowest row wins if two do.
int TFormQuickAdd::ChoiceRowOf(const Field& field) const {
    for (int row = 1; row <= used_rows(); ++row)
        if (DBcbQuickAdd[row - 1]->DataField() == field.FieldName()) return row;
    return 0;
}

// isHidden() asks for the panel's own flag, so the count is right even before the form is shown;
// isVisible() would be false for every panel until then.
int TFormQuickAdd::RowsInUse() const {
    int rows = 0;
    for (int i = 0; i < kQuickAddRows; ++i)
        if (!pnlQuickAdd[i]->isHidden()) ++rows;
    return rows;
}

// Works out what a choice field shows from its kind, its stored value and the box's current text.
// A field without a box keeps the text it came with.
void TFormQuickAdd::ChoiceGetText(Field& field, std::string& text) {
    const int row = ChoiceRowOf(field);
    if (row == 0) return;
    text = ChoiceDisplayText(ChoiceKind(field.FieldName()), ChoiceFieldValue(field),
                             DBcbQuickAdd[row - 1]->CurrentText());
}

// The typed text is ignored because a position is needed too: both are read from the box, and
// StoreChoice() turns them into the field's value according to its kind.
void TFormQuickAdd::ChoiceSetText(Field& field, std::string_view) {
    const int row = ChoiceRowOf(field);
    if (row == 0) return;
    const QuickAddChoiceBox& box = *DBcbQuickAdd[row - 1];
    StoreChoice(field, ChoiceKind(field.FieldName()), box.SelectedPosition(), box.CurrentText());
}

// Puts the record's values into the visible boxes. It starts at row 3 because rows 1 and 2 are
// treated as the code rows. Call it after the record is filled, as Prepare() does after the
// defaults, or the boxes show old values.
void TFormQuickAdd::LoadChoiceRows() {
    for (int row = 3; row <= used_rows(); ++row) {
        QuickAddChoiceBox& box = *DBcbQuickAdd[row - 1];
        if (box.isHidden()) continue;
        Field* field = box.GetField();
        if (!field) continue;
        switch (ChoiceKind(field->FieldName())) {
        case kYesNoField:
            // The yes/no list holds "no" at position 0 and "yes" at position 1.
            box.setCurrentIndex(field->AsBoolean() ? 1 : 0);
            break;
        case kCodedField: {
            const long long value = field->AsInteger();
            // A stored code is the item's position. In a list of four items, 3 selects the last
            // one, while 4 or -1 selects nothing.
            box.setCurrentIndex(value >= 0 && value < box.count() ? static_cast<int>(value) : -1);
            break;
        }
        case kLookupField:
            // A lookup field shows the stored key as it is, even when the list has no item for it.
            box.setEditText(QString::fromStdString(field->AsString()));
            break;
        default:
            break;
        }
    }
}

void TFormQuickAdd::ApplyDefaults() {
    const platform::IniFile ini(ini_path());
    DefaultsCount = static_cast<int>(ini.ReadInteger(kQuickAddDefaultsSection, kQuickAddDefaultsCountKey, 0));
    QuickAddDefaultSpec parsed;
    // This count is not limited to the number of rows: a default may fill a field that has no row
    // on the form. Empty entries and unknown fields are skipped.
    for (int i = 1; i <= DefaultsCount; ++i) {
        const std::string text =
            ini.ReadString(kQuickAddDefaultsSection, kQuickAddDefaultKey + std::to_string(i), "");
        if (text.empty()) continue;
        ParseDefaultSpec(text, parsed);
        if (Field* field = TablePLU->FindField(parsed.field)) StoreDefault(*field, parsed);
    }
}

// Shows the form for one item to edit or for a run of new ones. Returns 1 only when the form
// closes with OK, which the save buttons give in edit mode; a missing item, a failed start or Done
// gives 0. A mode other than EditMode counts as add.
int TFormQuickAdd::Prepare(int mode, const std::string& code) {
    // 1.
    FormMode = mode == EditMode ? EditMode : AddMode;
    Code = code;
    SetCaption(FormMode == EditMode ? kQuickEditCaption : kQuickAddCaption);
    // 2: the touch keypad.
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int tag) { SpeedButton0Click(tag); };
    if (BuildTouchKeypad(context_, *PanelTouchScr, kQuickAddTouchSection, handlers) > 0) {
        // The panel reaches from its top to 10 pixels below the form's edge: with a form 600 high
        // and the panel at 400, it is 210 high and ends at 610.
        PanelTouchScr->setGeometry(0, PanelTouchScr->y(), width(), height() - PanelTouchScr->y() + 10);
        PanelTouchScr->SetCaption("");
        PanelTouchScr->show();
    }
    if (FormMode == EditMode) {
        // 3: the item by its code. A search that fails (no item table) is the application's.
        bool found = false;
        try {
            // A hit leaves the table standing on the item, and merge_edit() later locks that same
            // record.
            found = TablePLU->FindKey({platform::data::FieldValue(code)});
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            AppException(context_, this, e);
            return 0;
        }
        if (!found) {
            context_.ui().message_dlg(std::string(kProductCodeMissing) + "\r" + kUnableToEditPrefix + code,
                                      ui::DialogType::Warning, ui::buttons::OK);
            return 0;
        }
        try {
            // The rows edit a copy of the item as read: no lock while the person types.
            EditCopy = std::make_unique<DetachedRecord>(*TablePLU);
            // The handlers go onto the copy before the controls are switched to it, so what the
            // rows show already passes through the choice texts. The copy is then put in edit
            // state to accept typing.
            bind_choice_handlers(EditCopy->dataset());
            DataSourcePLU->SetDataSet(&EditCopy->dataset());
            EditCopy->dataset().Edit();
            LoadChoiceRows();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.ui().message_dlg(std::string(e.what()) + "\r" + kCantEditPrefix, ui::DialogType::Warning,
                                      ui::buttons::OK);
            return 0;
        }
        // Only edit mode gives the save buttons a result, so an edit form closes after its save,
        // while in add mode they leave it open.
        btnOk->SetModalResult(ui::ModalResult::OK);
        btnSaveAndPrintLabel->SetModalResult(ui::ModalResult::OK);
        btnDone->hide();
    } else {
        // 4: a new record with the defaults and the code.
        try {
            // The order decides which value wins: every field is cleared, then the defaults go in,
            // then the given code overrides a default for CODE or PLU_NUM. The boxes are loaded
            // last so that they show the result.
            TablePLU->Insert();
            for (int i = 0; i < TablePLU->FieldCount(); ++i)
                TablePLU->Fields(i).Clear();
            ApplyDefaults();
            if (!code.empty()) {
                TablePLU->FieldByName("CODE").SetAsString(code);
                TablePLU->FieldByName("PLU_NUM").SetAsString(code);
            }
            LoadChoiceRows();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.ui().message_dlg(std::string(e.what()) + "\r" + kCantInsertPrefix,
                                      ui::DialogType::Warning, ui::buttons::OK);
            return 0;
        }
    }
    // 5.
    SetActiveControl(DBedtQuickAdd[0]);
    return ShowModal(context_.ui()) == ui::ModalResult::OK ? 1 : 0;
}

void TFormQuickAdd::move_focus(QWidget& from, bool forward) {
    SelectNext(from, forward);
}

// Serves the entries and boxes of all rows. Setting the key to 0 marks it as used, and a key with
// no action keeps its value and goes on to the control. KeyAction() is told whether the sender is
// a box, since a key may mean something else there.
void TFormQuickAdd::DBedtQuickAdd1KeyDown(QWidget& sender, int& key, ui::ShiftState) {
    const bool in_box = dynamic_cast<QuickAddChoiceBox*>(&sender) != nullptr;
    switch (KeyAction(key, in_box)) {
    case QuickAddKeyAction::TakeScan:
        key = 0;
        // A scan goes into the first entry whichever row had the focus. The scanner's text is
        // Windows-1252 while the entry takes UTF-8, hence the conversion.
        DBedtQuickAdd[0]->TakeText(platform::cp1252_to_utf8(context_.prompts().devices().scanner_data(true)));
        break;
    case QuickAddKeyAction::FocusNext:
        key = 0;
        move_focus(sender, true);
        break;
    case QuickAddKeyAction::FocusPrevious:
        key = 0;
        move_focus(sender, false);
        break;
    case QuickAddKeyAction::None:
        break;
    }
}

void TFormQuickAdd::DBedtQuickAdd1Exit() {
    // normalize_code() works on Windows-1252 text, so the entry's UTF-8 is converted before it and
    // back after it. The result is stored through TakeText() so that the field, not just the
    // display, gets the trimmed code.
    std::string code = platform::utf8_to_cp1252(DBedtQuickAdd[0]->Text());
    normalize_code(context_, code);
    const std::string text = platform::cp1252_to_utf8(code);
    DBedtQuickAdd[0]->TakeText(text);
    // Row 2 takes the code only when its plain entry is bound to a field.
    QuickAddEntry& second = *DBedtQuickAdd[1];
    if (!second.isHidden() && second.GetField()) second.TakeText(text);
}

void TFormQuickAdd::SpeedButton0Click(int tag) {
    // The key goes to the control that has the focus now, and the latch state lives in the context
    // under this form's own entry.
    ui::send_keypad_key(tag, context_.DialogKeypadLatches.of(kQuickAddLatches), focusWidget());
}

// ---- Saving ----

void TFormQuickAdd::warn(const std::string& text) {
    context_.ui().message_dlg(text, ui::DialogType::Warning, ui::buttons::OK);
}

void TFormQuickAdd::btnSaveAndPrintLabelClick() {
    // Set before the save, because the save looks at the flag at its end to decide whether to
    // print.
    PrintLabel = true;
    btnOkClick();
}

void TFormQuickAdd::btnOkClick() {
    // Cleared on each attempt, or an earlier refusal would hold the form open after a save that
    // worked.
    SaveRefused = false;
    if (FormMode == EditMode) {
        save_edited();
    } else {
        save_added();
    }
}

// Gives the copy's fields the same choice handlers as the table's fields of that name. One handler
// can serve both, because it finds its box by the field's name.
void TFormQuickAdd::bind_choice_handlers(platform::data::DataSet& dataset) {
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        Field& field = dataset.Fields(i);
        const Field* table_field = TablePLU->FindField(field.FieldName());
        if (!table_field || !table_field->OnGetText) continue;
        field.OnGetText = table_field->OnGetText;
        field.OnSetText = table_field->OnSetText;
    }
}

namespace {

// An empty, text or logical value counts as 0, so a quantity that was empty and is now 5 is a
// change of +5.
double number_of(const platform::data::FieldValue& v) {
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return static_cast<double>(*whole);
    if (const auto* number = std::get_if<double>(&v)) return *number;
    return 0.0;
}

// Formats a value for the conflict message: text is trimmed and quoted, and numbers lose their
// trailing zeros, so 2.50 reads as 2.5.
std::string shown_value(const platform::data::FieldValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return "\"" + platform::trim(*text) + "\"";
    if (const auto* logical = std::get_if<bool>(&v)) return *logical ? "yes" : "no";
    if (std::holds_alternative<std::monostate>(v)) return "(empty)";
    return platform::format_c("%.15g", number_of(v));
}

} // namespace

// Carries the person's changes from the copy onto the item's record, read again under its lock.
// True leaves TablePLU in edit state, still to be posted by post_and_relay(); false means the lock
// was not obtained and the person has been told. Each field that both sides changed to different
// effect adds a line to conflicts.
bool TFormQuickAdd::merge_edit(std::vector<std::string>& conflicts) {
    DataSet& copy = EditCopy->dataset();
    // The person's pending text into the copy first (a value its field refuses is told there).
    if (copy.State() == DataSetState::Edit) copy.Post();
    // Only these fields are written, so a change another program made to any other field survives.
    const std::vector<int> changed = EditCopy->changed();
    // The item's lock, waiting as the record layer waits for a record another program holds.
    platform::Clock& clock = context_.clock();
    // The time is checked only after a failed try, so the lock is tried at least once, and the
    // wait can run over the limit by about one retry pause. Only a locked record is retried; other
    // errors go to save_edited().
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        try {
            TablePLU->Edit(); // locks the record and reads it again
            break;
        } catch (const platform::data::RecordLockedError&) {
            if (clock.ticks_ms() - start >= kBpLockWaitMs) {
                context_.LogDiagnostic("quick edit: item " + Code +
                                       " not saved: its record is locked by another user");
                context_.ui().message_dlg(std::string(kItemLockedText) + "\r" + kUnableToModifyPrefix + Code,
                                          ui::DialogType::Warning, ui::buttons::OK);
                // The copy was posted above, so it returns to edit state for the person to go on
                // and save again.
                copy.Edit();
                return false;
            }
            clock.sleep_ms(kQuickEditLockRetryMs);
        }
    }
    // The member outlives a single save, so it must not keep the change from an earlier attempt.
    onHandChange_ = 0.0;
    for (const int i : changed) {
        const Field& mine = copy.Fields(i);
        Field* record = TablePLU->FindField(mine.FieldName());
        if (!record) continue;
        const platform::data::FieldValue& before = EditCopy->original()[static_cast<std::size_t>(i)];
        const platform::data::FieldValue now = record->Value();
        const bool moved_meanwhile = !DetachedRecord::same(now, before);
        if (IsItemMovementField(mine.FieldName())) {
            // The person's change goes on top of what other programs moved meanwhile.
            const double change = number_of(mine.Value()) - number_of(before);
            record->SetAsFloat(number_of(now) + change);
            // Kept for update_register_item(), which adds the same change to the stock in the
            // register's own file.
            if (platform::upper_text(mine.FieldName()) == "OH_QTY") onHandChange_ = change;
            if (moved_meanwhile)
                conflicts.push_back(mine.FieldName() + ": you changed it from " + shown_value(before) +
                                    " to " + shown_value(mine.Value()) + "; another program made it " +
                                    shown_value(now) + " meanwhile; saved " + shown_value(record->Value()));
        } else {
            // Other fields take the person's value. Nothing is reported when the other program had
            // already written that same value.
            if (moved_meanwhile && !DetachedRecord::same(now, mine.Value()))
                conflicts.push_back(mine.FieldName() + ": yours " + shown_value(mine.Value()) +
                                    ", another program's " + shown_value(now) + " (it was " +
                                    shown_value(before) + "); yours was saved");
            record->SetValue(mine.Value());
        }
    }
    return true;
}

void TFormQuickAdd::save_edited() {
    std::vector<std::string> conflicts;
    if (EditCopy) {
        try {
            if (!merge_edit(conflicts)) {
                SaveRefused = true;
                return;
            }
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            // A value the copy's field refused: told, and the person's values stay to be put right.
            if (TablePLU->State() == DataSetState::Edit) TablePLU->Cancel();
            warn(std::string(e.what()) + "\r" + kUnableToModifyPrefix + Code);
            // The copy is in browse state if its own post had already gone through; a refused post
            // leaves it in edit state, and a second Edit() is not needed.
            if (EditCopy->dataset().State() == DataSetState::Browse) EditCopy->dataset().Edit();
            SaveRefused = true;
            return;
        }
    }
    // 1 to 3.
    if (!post_and_relay(kUnableToModifyPrefix, Code)) {
        // The item's lock goes with the refused post.
        if (TablePLU->State() == DataSetState::Edit) TablePLU->Cancel();
        return;
    }
    update_register_item(false);
    // Conflicts are told only once the save has gone through, since the message speaks of values
    // already saved.
    if (!conflicts.empty()) {
        std::string text = "Another program changed this item while you edited it:";
        for (const std::string& conflict : conflicts)
            text += "\r" + conflict;
        context_.LogDiagnostic("quick edit: item " + Code + ": " + text);
        context_.ui().message_dlg(text, ui::DialogType::Information, ui::buttons::OK);
    }
    if (PrintLabel) PrintItemLabel();
}

void TFormQuickAdd::save_added() {
    // The next new record that could not be started after the last save comes first.
    if (NewRecordPending) {
        // With no new record open there is nothing to save, so this click only tries again to
        // start one.
        StartNextItem(DBedtQuickAdd[0]->Text());
        return;
    }
    // 1, 2: the rows kept, the code checked.
    RecordRowValues();
    // The rows' values are noted above, before the post and the next insert replace what the
    // controls show; carry_over_rows() needs them afterwards.
    const std::string code = DBedtQuickAdd[0]->Text();
    if (code.empty()) return warn(std::string(kInvalidProductCode) + "\r" + kUnableToCreatePrefix + code);
    // 3: a code the store's item table holds already (a failing look-up is the application's).
    {
        // The look-up uses a table object of its own, so the unposted new record in TablePLU keeps
        // its place and state.
        TTableNetPlu table(context_.settings());
        if (table.FindCode(code))
            return warn(std::string(kProductCodeExists) + "\r" + kUnableToCreatePrefix + code);
    }
    // 4 to 7.
    if (!post_and_relay(kUnableToCreatePrefix, code)) return;
    update_register_item(true);
    if (PrintLabel) PrintItemLabel();
    StartNextItem(code);
}

// Posts the open record, if there is one, and passes the item to the other terminals. The prefix
// and code serve only the messages. False means an error was shown, and the caller must not go on
// to the register's file or the label.
bool TFormQuickAdd::post_and_relay(const char* prefix, const std::string& code) {
    QuickAddItemValues values;
    try {
        const DataSetState state = TablePLU->State();
        if (state == DataSetState::Edit || state == DataSetState::Insert) {
            // The check is hooked on for this one post and taken off on both ways out, so that no
            // later post of the table runs it.
            TablePLU->BeforePost = [](platform::data::DataSet& table) { check_feed_values(table); };
            try {
                TablePLU->Post();
            } catch (...) {
                TablePLU->BeforePost = nullptr;
                throw;
            }
            TablePLU->BeforePost = nullptr;
        }
        // Read after the post, so the terminals get the item as the table now holds it.
        values = ItemValuesOf(*TablePLU);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const shared::FeedLineError& e) {
        // This error has its own handler ahead of the general one because it can name the field at
        // fault.
        warn(e.field() + ": " + e.what() + "\r" + prefix + code);
        return false;
    } catch (const std::exception& e) {
        warn(std::string(e.what()) + "\r" + prefix + code);
        return false;
    }
    // Each terminal's feed that cannot be written is shown there; the save goes on.
    RelayItemToTerminals(context_, relay_record(values));
    return true;
}

// Brings the register's own item file in line with the table just posted, either by appending a
// record or by changing the one with this code. It does nothing when that file is not open.
void TFormQuickAdd::update_register_item(bool append) {
    RecordHandle& items = context_.Handles.items;
    if (!items.open()) return;
    try {
        BpLayer& layer = context_.layer();
        const QuickAddItemValues values = ItemValuesOf(*TablePLU);
        layer.bp_clear_record(items.handle, items.buffer);
        RecordView item = layer.view(items.handle, items.buffer);
        int written = 0;
        if (append) {
            CopyItemValues(item, values);
            written = layer.bp_append(items.handle, items.buffer);
        } else {
            item.set_text("CODE", values.code);
            // The code is read back from the buffer so that it has the form the field gives it.
            // The record found by the seek is compared with that form, and one with another code
            // is left alone.
            const std::string key = item.text("CODE");
            if (layer.bp_seek(items.handle, items.buffer) != 1 || item.text("CODE") != key) return;
            // Other registers sell the item meanwhile: the values go onto the record as it
            // stands under its lock. When the register's item file is the store's own, the
            // save above put the on-hand there already and the sales since are on top of it.
            if (layer.bp_lock_reread(items.handle, items.buffer, "PLU") != 1) {
                context_.LogDiagnostic("quick edit: item " + platform::trim(key) +
                                       " of the register's item file not changed: its record is locked by another user");
                return;
            }
            // Must be read after the lock, to include the latest sales, and before
            // CopyItemValues(), which overwrites it.
            const double on_hand = item.number("OH_QTY");
            const bool same_file =
                platform::fs::same_location(context_.settings().data_directory(), data_directory());
            CopyItemValues(item, values);
            if (same_file) {
                item.set_number("OH_QTY", on_hand);
            } else if (EditCopy) {
                // The register's own stock, moved by its sales: the person's change goes on top.
                item.set_number("OH_QTY", on_hand + onHandChange_);
            }
            written = layer.bp_write_release(items.handle, items.buffer);
        }
        // The offline lines are added only after a successful write, and only when the store's
        // setting asks for them.
        if (written != 1 || StoreNumber(context_, shared::StoreTagField::support_network_offline) == 0)
            return;
        const std::string path = context_.data().local_file(kOfflineItemFile);
        // The lines are built from the register's record as written, so they carry the on-hand
        // quantity worked out above and not the one from the table.
        for (const std::string& line : shared::encode_feed_lines(OfflineItemRecord(RecordItemValues(item))))
            platform::fs::append_file(path, line + "\r\n");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The register's own record and POS.PLU follow the store's table; a failure there
        // changes nothing more and is not shown.
    }
}

void TFormQuickAdd::PrintItemLabel() {
    const std::string path = context_.data().local_file(kLabelListFile);
    bool listed = false;
    try {
        const std::string code = ItemValuesOf(*TablePLU).code;
        // The list is replaced as a whole, so it names this item only, and it is written in
        // Windows-1252.
        platform::fs::write_file_atomic(path, platform::utf8_to_cp1252(LabelListText(code)));
        listed = true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        warn("The label list " + path + " could not be written: " + e.what());
    }
    // The label program runs only if the list was written; otherwise it would work from an older
    // list. The flag is then cleared in both cases, so the next plain save does not print.
    if (listed) keys_host(context_).RunProgramWait(context_, kLabelProgram, {});
    PrintLabel = false;
}

// Notes what rows 3 and up hold, so the next item can start with the same values. An entry gives
// its text, a box its position in the form that suits the field's type. Rows 1 and 2 are left out
// because each item needs a new code.
void TFormQuickAdd::RecordRowValues() {
    RowValues = {};
    for (int row = 3; row <= used_rows(); ++row) {
        const int i = row - 1;
        if (!DBedtQuickAdd[i]->isHidden()) {
            RowValues[i] = DBedtQuickAdd[i]->Text();
        } else if (!DBcbQuickAdd[i]->isHidden()) {
            const Field* field = DBcbQuickAdd[i]->GetField();
            RowValues[i] =
                field ? ChoiceRowValueText(field->DataType(), DBcbQuickAdd[i]->SelectedPosition()) : "";
        }
    }
}

bool TFormQuickAdd::StartNextItem(const std::string& code) {
    try {
        TablePLU->Insert();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // The item before this is already saved, so the failure is only remembered; the next click
        // on Save tries the insert again.
        NewRecordPending = true;
        warn(std::string(e.what()) + "\r" + kCantInsertPrefix + code);
        return false;
    }
    NewRecordPending = false;
    // Defaults first, then the values kept from the last item, so a kept value wins over a default
    // for the same field.
    ApplyDefaults();
    carry_over_rows();
    SetActiveControl(DBedtQuickAdd[0]);
    return true;
}

// Fills the new record from RowValues: entries in rows 1 and 2 are emptied, and later rows get
// their last value back. Boxes in the first two rows, and rows without a visible, bound control,
// are left as they are.
void TFormQuickAdd::carry_over_rows() {
    for (int row = 1; row <= used_rows(); ++row) {
        const int i = row - 1;
        QuickAddEntry& entry = *DBedtQuickAdd[i];
        QuickAddChoiceBox& box = *DBcbQuickAdd[i];
        if (!entry.isHidden()) {
            entry.TakeText(row <= 2 ? std::string() : RowValues[i]);
            continue;
        }
        if (row <= 2 || box.isHidden() || !box.GetField()) continue;
        Field& field = *box.GetField();
        // For a box the noted text is read back as a number and used as the position in the list.
        const auto n = static_cast<int>(LeadingWholeNumber(RowValues[i]));
        switch (ChoiceKind(field.FieldName())) {
        case kYesNoField:
            box.setCurrentIndex(n);
            field.SetAsBoolean(n != 0);
            break;
        case kCodedField:
            box.setCurrentIndex(n);
            field.SetAsInteger(n);
            break;
        case kLookupField:
            box.setCurrentIndex(n);
            // The field stores the key only, taken from the item's text. Storing it can make the
            // box show the field's text again, so the item is selected a second time afterwards.
            field.SetAsString(LookupKeyText(box.CurrentText()));
            box.setCurrentIndex(n);
            break;
        default:
            break;
        }
    }
}

} // namespace reg
