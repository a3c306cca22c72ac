// The item quick add and edit form.
#include "register/quickadd/quick_add_form.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/customers/code_trimming.h"
#include "register/data/settings_files.h"
#include "register/signin/register_services.h"
#include "register/tables/orvanta_table.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using platform::data::DataSetState;
using platform::data::Field;

constexpr int kQuickAddButtonGap = 8;
constexpr int kQuickAddButtonWidth = 150;
constexpr int kQuickAddButtonHeight = 24;
constexpr int kQuickAddButtonTop = 2;
constexpr int kQuickAddLabelTop = 18;
constexpr int kQuickAddEntryTop = 14;
constexpr int kQuickAddEntryHeight = 28;
constexpr int kQuickAddBoxRightMargin = 10;

QSize quick_add_screen_size() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
    return {1024, 768};
}

bool moved_within_window(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// Runs a handler's work; its exception goes to the register's application error handler.
template <class Work> void to_app_handler(RegisterContext& context, const QObject* sender, Work&& work) {
    try {
        work();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        AppException(context, sender, e);
    }
}

// Runs a key-down handler on a key event: true when it consumed the key.
template <class Handler> bool key_consumed(const Handler& handler, const QKeyEvent& event) {
    if (!handler) return false;
    const int vk = ui::vk_of(event);
    int key = vk;
    handler(key, ui::shift_of(event));
    return key == 0 && vk != 0;
}

} // namespace

// ---- QuickAddEntry ----

QuickAddEntry::QuickAddEntry(QWidget* parent, const std::string& name) : DBEdit(parent, name) {}

void QuickAddEntry::SetMaxLength(int length) {
    max_length_ = length;
    if (length > 0) setMaxLength(length);
}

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
    DBEdit::focusOutEvent(event);
    // A value the field refused keeps the focus here, and the exit does not happen.
    if (Modified() || !OnExit || !moved_within_window(*event)) return;
    OnExit();
}

void QuickAddEntry::show_value(Field* field) {
    DBEdit::show_value(field);
    if (max_length_ > 0 && maxLength() != max_length_) setMaxLength(max_length_);
}

// ---- QuickAddChoiceBox ----

QuickAddChoiceBox::QuickAddChoiceBox(QWidget* parent, const std::string& name) : DBComboBox(parent, name) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (begin_change()) mark_modified();
    });
}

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

void QuickAddChoiceBox::show_value(Field* field) {
    // The field's text comes from the box (ChoiceGetText): the box keeps its item and only
    // takes a text that differs from what it shows.
    if (!field) return setCurrentIndex(-1);
    const QString text = QString::fromStdString(field_text(*field, false));
    if (text != currentText()) setEditText(text);
}

void QuickAddChoiceBox::store_value(Field& field) {
    field.SetText(CurrentText());
}

// ---- TFormQuickAdd ----

TFormQuickAdd::TFormQuickAdd(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormQuickAdd"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TablePLU = std::make_unique<platform::data::Table>(&context_.clock());
    TempTable = std::make_unique<platform::data::Table>(&context_.clock());
    DataSourcePLU = std::make_unique<platform::data::DataSource>(TablePLU.get());
    for (int i = 0; i < kQuickAddRows; ++i) {
        const int row = i + 1;
        auto* panel = new ui::Panel(this, RowName("pnlQuickAdd", row));
        panel->resize(300, kQuickAddRowHeight);
        auto* label = new QLabel(panel);
        label->setObjectName(QString::fromStdString(RowName("lblQuickAdd", row)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* entry = new QuickAddEntry(panel, RowName("DBedtQuickAdd", row));
        auto* box = new QuickAddChoiceBox(panel, RowName("DBcbQuickAdd", row));
        entry->OnKeyDown = [this, entry](int& key, ui::ShiftState shift) {
            to_app_handler(context_, entry, [&] { DBedtQuickAdd1KeyDown(*entry, key, shift); });
        };
        box->OnKeyDown = [this, box](int& key, ui::ShiftState shift) {
            to_app_handler(context_, box, [&] { DBedtQuickAdd1KeyDown(*box, key, shift); });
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
    QuickAddEntry* code_entry = DBedtQuickAdd[0];
    code_entry->OnExit = [this, code_entry] {
        to_app_handler(context_, code_entry, [this] { DBedtQuickAdd1Exit(); });
    };
    connect(code_entry, &QLineEdit::textChanged, this, [this] { DBedtQuickAdd1Change(); });
    code_entry->SetDataSource(DataSourcePLU.get());
    code_entry->SetDataField("CODE");

    btnOk = new ui::Button(this, "btnOk", "Save");
    btnSaveAndPrintLabel = new ui::Button(this, "btnSaveAndPrintLabel", "Save && Print Label");
    btnDone = new ui::Button(this, "btnDone", "Done", ui::ModalResult::Cancel);
    PanelTouchScr = new ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->hide();
    FormCreate();
}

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
    for (int i = 0; i < kQuickAddRows; ++i) {
        DBedtQuickAdd[i]->SetDataSource(nullptr);
        DBcbQuickAdd[i]->SetDataSource(nullptr);
    }
}

void TFormQuickAdd::FormCreate() {
    // 1: placed on the screen.
    const QSize screen = quick_add_screen_size();
    const QuickAddRect place = QuickAddFormRect(screen.width(), screen.height());
    setGeometry(place.left, place.top, place.width, place.height);
    // 2: the rows; an error ending them goes to the application's handler.
    to_app_handler(context_, this, [this] { SetUpRows(); });
    // 3: the rows' places.
    for (int i = 0; i < kQuickAddRows; ++i) {
        const QuickAddRect r = QuickAddRowRect(width(), i + 1);
        pnlQuickAdd[i]->setGeometry(r.left, r.top, r.width, r.height);
        lblQuickAdd[i]->setGeometry(kQuickAddLabelLeft, kQuickAddLabelTop, kQuickAddLabelWidth,
                                    kQuickAddEntryHeight - 8);
        DBedtQuickAdd[i]->move(kQuickAddEntryLeft, kQuickAddEntryTop);
        DBedtQuickAdd[i]->resize(DBedtQuickAdd[i]->width(), kQuickAddEntryHeight);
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
    TablePLU->SetIndexName("code");
    CharWidth = fontMetrics().horizontalAdvance(QStringLiteral("_")) + 1;
    QuickAddCount = static_cast<int>(ini.ReadInteger(kQuickAddSection, kQuickAddCountKey, 0));
    QuickAddRowSpec spec;
    for (int row = 1; row <= QuickAddCount && row <= kQuickAddRows; ++row) {
        const std::string text = ini.ReadString(kQuickAddSection, kQuickAddRowKey + std::to_string(row), "");
        if (text.empty()) continue;
        ParseRowSpec(text, spec);
        Field* field = TablePLU->FindField(spec.field);
        if (!field) continue;
        const int i = row - 1;
        pnlQuickAdd[i]->show();
        lblQuickAdd[i]->setText(QString::fromStdString(
            LabelCaption(spec.caption.empty() ? field->DisplayLabel() : spec.caption)));
        lblQuickAdd[i]->show();
        if (FillChoiceList(field->FieldName(), *DBcbQuickAdd[i])) {
            DBcbQuickAdd[i]->move(DBedtQuickAdd[i]->x(), DBcbQuickAdd[i]->y());
            DBedtQuickAdd[i]->hide();
            DBcbQuickAdd[i]->show();
            field->OnGetText = [this](Field& f, std::string& shown, bool) { ChoiceGetText(f, shown); };
            field->OnSetText = [this](Field& f, std::string_view typed) { ChoiceSetText(f, typed); };
        } else {
            QuickAddEntry& entry = *DBedtQuickAdd[i];
            entry.SetDataSource(DataSourcePLU.get());
            entry.SetDataField(field->FieldName());
            const QuickAddEntrySize size = EntrySize(field->DisplayWidth(), spec.width, CharWidth);
            entry.resize(size.width, entry.height());
            entry.SetMaxLength(size.max_length);
            entry.show();
            DBcbQuickAdd[i]->hide();
        }
    }
}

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

void TFormQuickAdd::FillLookupList(QuickAddChoiceBox& box, const std::string& table_name,
                                   std::string index_name, const std::string& key_field,
                                   const std::string& description_field) {
    box.Clear();
    if (table_name.empty()) return;
    TempTable->Close();
    TempTable->SetDatabaseName(data_directory());
    TempTable->SetTableName(table_name);
    TempTable->Open();
    // An index name that none of the table's indexes bears (upper case): natural order.
    const std::vector<std::string> indexes = TempTable->IndexNames();
    const std::string wanted = platform::upper_text(index_name);
    if (!indexes.empty() && std::find(indexes.begin(), indexes.end(), wanted) == indexes.end())
        index_name.clear();
    if (!index_name.empty()) TempTable->SetIndexName(index_name);
    try {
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

int TFormQuickAdd::ChoiceRowOf(const Field& field) const {
    for (int row = 1; row <= used_rows(); ++row)
        if (DBcbQuickAdd[row - 1]->DataField() == field.FieldName()) return row;
    return 0;
}

void TFormQuickAdd::ChoiceGetText(Field& field, std::string& text) {
    const int row = ChoiceRowOf(field);
    if (row == 0) return;
    text = ChoiceDisplayText(ChoiceKind(field.FieldName()), ChoiceFieldValue(field),
                             DBcbQuickAdd[row - 1]->CurrentText());
}

void TFormQuickAdd::ChoiceSetText(Field& field, std::string_view) {
    const int row = ChoiceRowOf(field);
    if (row == 0) return;
    const QuickAddChoiceBox& box = *DBcbQuickAdd[row - 1];
    StoreChoice(field, ChoiceKind(field.FieldName()), box.SelectedPosition(), box.CurrentText());
}

void TFormQuickAdd::LoadChoiceRows() {
    for (int row = 3; row <= used_rows(); ++row) {
        QuickAddChoiceBox& box = *DBcbQuickAdd[row - 1];
        if (box.isHidden()) continue;
        Field* field = box.GetField();
        if (!field) continue;
        switch (ChoiceKind(field->FieldName())) {
        case kYesNoField:
            box.setCurrentIndex(field->AsBoolean() ? 1 : 0);
            break;
        case kCodedField: {
            const long long value = field->AsInteger();
            box.setCurrentIndex(value >= 0 && value < box.count() ? static_cast<int>(value) : -1);
            break;
        }
        case kLookupField:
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
    QuickAddDefaultSpec spec;
    for (int i = 1; i <= DefaultsCount; ++i) {
        const std::string text =
            ini.ReadString(kQuickAddDefaultsSection, kQuickAddDefaultKey + std::to_string(i), "");
        if (text.empty()) continue;
        ParseDefaultSpec(text, spec);
        if (Field* field = TablePLU->FindField(spec.field)) StoreDefault(*field, spec);
    }
}

int TFormQuickAdd::Prepare(int mode, const std::string& code) {
    // 1.
    FormMode = mode == EditMode ? EditMode : AddMode;
    Code = code;
    SetCaption(FormMode == EditMode ? kQuickEditCaption : kQuickAddCaption);
    // 2: the touch keypad.
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int tag) { SpeedButton0Click(tag); };
    if (BuildTouchKeypad(context_, *PanelTouchScr, kQuickAddTouchSection, handlers) > 0) {
        PanelTouchScr->setGeometry(0, PanelTouchScr->y(), width(), height() - PanelTouchScr->y() + 10);
        PanelTouchScr->SetCaption("");
        PanelTouchScr->show();
    }
    if (FormMode == EditMode) {
        // 3: the item by its code. A search that fails (no item table) is the application's.
        bool found = false;
        try {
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
            TablePLU->Edit();
            LoadChoiceRows();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.ui().message_dlg(std::string(e.what()) + "\r" + kCantEditPrefix, ui::DialogType::Warning,
                                      ui::buttons::OK);
            return 0;
        }
        btnOk->SetModalResult(ui::ModalResult::OK);
        btnSaveAndPrintLabel->SetModalResult(ui::ModalResult::OK);
        btnDone->hide();
    } else {
        // 4: a new record with the defaults and the code.
        try {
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
    QWidget* next = forward ? from.nextInFocusChain() : from.previousInFocusChain();
    while (next && next != &from) {
        if (isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(this) &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy())
            break;
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    }
    if (next && next != &from) next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TFormQuickAdd::DBedtQuickAdd1KeyDown(QWidget& sender, int& key, ui::ShiftState) {
    const bool in_box = dynamic_cast<QuickAddChoiceBox*>(&sender) != nullptr;
    switch (KeyAction(key, in_box)) {
    case QuickAddKeyAction::TakeScan:
        key = 0;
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
    std::string code = platform::utf8_to_cp1252(DBedtQuickAdd[0]->Text());
    normalize_code(context_, code);
    const std::string text = platform::cp1252_to_utf8(code);
    DBedtQuickAdd[0]->TakeText(text);
    // Row 2 takes the code only when its plain entry is bound to a field.
    QuickAddEntry& second = *DBedtQuickAdd[1];
    if (!second.isHidden() && second.GetField()) second.TakeText(text);
}

void TFormQuickAdd::SpeedButton0Click(int tag) {
    ui::send_keypad_key(tag, context_.DialogKeypadLatches.of(kQuickAddLatches), focusWidget());
}

} // namespace reg
