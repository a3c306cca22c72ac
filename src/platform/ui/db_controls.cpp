// Data-aware controls: the field link they share and each control's showing and writing.
#include "platform/ui/db_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

#include "platform/data/data_errors.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

using data::DataSetState;
using data::Field;

namespace {

bool is_editing(DataSetState s) {
    return s == DataSetState::Edit || s == DataSetState::Insert;
}

// Keys that change an edit's text: printable characters, Backspace, Delete, paste and cut.
bool changes_text(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut)) return true;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) return true;
    const QString text = event.text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

std::vector<std::string> split_values(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = list.find(';', start);
        out.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

bool same_text(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// After a refused value the control takes the focus back, unless it lost the focus to another
// control taking the focus back in the same way (two refused values would pass it to and fro).
void take_focus_back(QWidget& control) {
    QWidget* window = control.window();
    static const char* const kMarker = "platform_ui_taking_focus_back";
    if (window->property(kMarker).toBool()) return;
    window->setProperty(kMarker, true);
    control.setFocus(Qt::OtherFocusReason);
    window->setProperty(kMarker, false);
}

void name_widget(QWidget* w, const std::string& name) {
    if (!name.empty()) w->setObjectName(QString::fromStdString(name));
}

} // namespace

// --- DataControl ---

DataControl::DataControl(QWidget* self) : self_(*self) {}

DataControl::~DataControl() {
    if (source_) source_->remove_link(this);
}

void DataControl::SetDataSource(data::DataSource* source) {
    if (source_ == source) return;
    if (source_) source_->remove_link(this);
    source_ = source;
    if (source_) source_->add_link(this);
    refresh();
}

void DataControl::SetDataField(const std::string& name) {
    field_name_ = name;
    refresh();
}

Field* DataControl::GetField() const {
    if (!source_ || field_name_.empty() || source_->State() == DataSetState::Inactive) return nullptr;
    data::DataSet* ds = source_->GetDataSet();
    return ds ? ds->FindField(field_name_) : nullptr;
}

void DataControl::SetReadOnly(bool on) {
    read_only_ = on;
    apply_read_only(!CanModify());
}

bool DataControl::CanModify() const {
    Field* f = GetField();
    return f && !read_only_ && !f->ReadOnly() && f->dataset().CanModify();
}

void DataControl::refresh() {
    refreshing_ = true;
    Field* f = GetField();
    try {
        show_value(f);
    } catch (...) {
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
    modified_ = false;
    // Bound to a field the open data set lacks: nothing to show, nothing to edit.
    const bool missing = source_ && !field_name_.empty() && source_->State() != DataSetState::Inactive && !f;
    // Only this link's own disabling is undone, so a form's own Enabled setting stays.
    if (missing != disabled_for_missing_field_) {
        self_.setEnabled(!missing);
        disabled_for_missing_field_ = missing;
    }
    apply_read_only(!CanModify());
}

bool DataControl::begin_change() {
    if (!CanModify()) return false;
    if (!is_editing(source_->State())) {
        try {
            source_->Edit(); // does nothing unless AutoEdit
        } catch (const std::exception& e) {
            report_error(e);
            return false;
        }
    }
    return is_editing(source_->State());
}

void DataControl::UpdateRecord() {
    if (!modified_) return;
    Field* f = GetField();
    if (!f) return;
    store_value(*f); // the field's change event refreshes the control
    modified_ = false;
}

bool DataControl::leave() {
    try {
        UpdateRecord();
        return true;
    } catch (const std::exception& e) {
        report_error(e);
        return false;
    }
}

std::string DataControl::field_text(Field& field, bool display) {
    try {
        return display ? field.DisplayText() : field.Text();
    } catch (const std::exception& e) {
        if (!text_error_reported_) {
            text_error_reported_ = true;
            // Reported after the refresh, not inside it (a box inside a paint would paint again).
            QTimer::singleShot(0, &self_,
                               [message = std::string(e.what())] { report_error(platform::Error(message)); });
        }
        return field.AsString();
    }
}

void DataControl::active_changed(bool active) {
    text_error_reported_ = false;
    refresh();
}

void DataControl::editing_changed(bool) {
    apply_read_only(!CanModify());
}

void DataControl::record_changed(Field* field) {
    // A changed field of the linked data set is this control's when the names match; comparing
    // the name spares a search of every field for every control on every change.
    if (!field || (!field_name_.empty() && platform::same_text(field->FieldName(), field_name_) &&
                   field == GetField())) {
        text_error_reported_ = false;
        refresh();
    }
}

void DataControl::update_data() {
    UpdateRecord();
}

// --- DBEdit ---

DBEdit::DBEdit(QWidget* parent, const std::string& name) : MaskEdit(parent), DataControl(this) {
    name_widget(this, name);
    connect(this, &QLineEdit::textEdited, this, [this] { mark_modified(); });
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && Modified()) {
        refresh(); // Escape drops what was typed since the field was last shown
        return event->accept();
    }
    if (changes_text(*event) && !begin_change()) return event->ignore();
    const QString typed = event->text();
    if (TypedCase != CharCase::Normal && !typed.isEmpty()) {
        const QString cased = TypedCase == CharCase::Upper ? typed.toUpper() : typed.toLower();
        if (cased != typed) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), cased);
            QLineEdit::keyPressEvent(&changed);
            return event->setAccepted(changed.isAccepted());
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The edit text in place of the display text (they differ only through a handler).
    if (!Modified() && GetField() && GetField()->OnGetText) refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!leave()) return take_focus_back(*this);
    if (!Modified() && GetField() && GetField()->OnGetText) refresh(); // the display text again
}

void DBEdit::show_value(Field* field) {
    const std::string mask = field ? field->EditMask() : std::string();
    if (mask != EditMask()) SetEditMask(mask);
    const std::string value = field ? field_text(*field, !hasFocus()) : std::string();
    // The same text keeps the selection and the cursor.
    if (IsMasked()) {
        if (value != MaskEdit::Text()) SetText(value);
    } else if (QString::fromStdString(value) != text()) {
        setText(QString::fromStdString(value));
    }
    if (!IsMasked() && field && field->DataType() == data::FieldType::String && field->Size() > 0 &&
        maxLength() != field->Size())
        setMaxLength(field->Size());
}

void DBEdit::store_value(Field& field) {
    // An emptied masked entry clears the field (a date box left "  /  /    " stores no date).
    if (IsMasked() && IsBlank()) return field.Clear();
    field.SetText(MaskEdit::Text());
}

// --- DBText ---

DBText::DBText(QWidget* parent, const std::string& name) : QLabel(parent), DataControl(this) {
    name_widget(this, name);
}

void DBText::show_value(Field* field) {
    setText(field ? QString::fromStdString(field_text(*field, true)) : QString());
}

// --- DBMemo ---

DBMemo::DBMemo(QWidget* parent, const std::string& name) : QPlainTextEdit(parent), DataControl(this) {
    name_widget(this, name);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing()) mark_modified();
    });
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    if ((changes_text(*event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !begin_change())
        return event->ignore();
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!leave()) take_focus_back(*this);
}

void DBMemo::show_value(Field* field) {
    const QString value = field ? QString::fromStdString(field->AsString()) : QString();
    if (value != toPlainText()) setPlainText(value);
}

void DBMemo::store_value(Field& field) {
    field.SetAsString(toPlainText().toStdString());
}

// --- DBCheckBox ---

DBCheckBox::DBCheckBox(QWidget* parent, const std::string& name, const std::string& caption)
    : QCheckBox(QString::fromStdString(caption), parent), DataControl(this) {
    name_widget(this, name);
}

void DBCheckBox::nextCheckState() {
    if (!begin_change()) return;
    QCheckBox::nextCheckState();
    mark_modified();
    if (!leave()) refresh();
}

void DBCheckBox::show_value(Field* field) {
    bool checked = false;
    if (field && field->DataType() == data::FieldType::Boolean) {
        checked = field->AsBoolean();
    } else if (field) {
        const std::string value = field->AsString();
        for (const std::string& v : split_values(ValueChecked))
            if (same_text(v, value)) checked = true;
    }
    setChecked(checked);
}

void DBCheckBox::store_value(Field& field) {
    if (field.DataType() == data::FieldType::Boolean) return field.SetAsBoolean(isChecked());
    field.SetAsString(split_values(isChecked() ? ValueChecked : ValueUnchecked).front());
}

// --- DBComboBox ---

DBComboBox::DBComboBox(QWidget* parent, const std::string& name) : ComboBox(parent, name), DataControl(this) {
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

void DBComboBox::chosen(int index) {
    if (!begin_change()) return refresh();
    pending_ = index;
    mark_modified();
    if (!leave()) refresh();
}

void DBComboBox::show_value(Field* field) {
    pending_ = -1;
    setCurrentIndex(field ? IndexOf(field_text(*field, false)) : -1);
}

void DBComboBox::store_value(Field& field) {
    const int index = pending_ >= 0 ? pending_ : currentIndex();
    field.SetText(index >= 0 ? Items(index) : std::string());
}

void DBComboBox::apply_read_only(bool read_only) {
    setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
    setFocusPolicy(read_only ? Qt::TabFocus : Qt::StrongFocus);
}

// --- DBLookupComboBox ---

DBLookupComboBox::DBLookupComboBox(QWidget* parent, const std::string& name)
    : QComboBox(parent), DataControl(this) {
    name_widget(this, name);
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

void DBLookupComboBox::RefreshList() {
    list_read_ = true;
    clear();
    data::DataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    Field* key = ds->FindField(KeyField);
    Field* shown = ds->FindField(ListField.empty() ? KeyField : ListField);
    if (!key || !shown) return;
    const data::Bookmark back = ds->GetBookmark();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next())
            addItem(QString::fromStdString(shown->DisplayText()), QString::fromStdString(key->AsString()));
        if (back) ds->GotoBookmark(back);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

std::string DBLookupComboBox::KeyValue() const {
    return currentData().toString().toStdString();
}

void DBLookupComboBox::chosen(int index) {
    if (!begin_change()) return refresh();
    pending_ = index;
    mark_modified();
    if (!leave()) refresh();
}

void DBLookupComboBox::show_value(Field* field) {
    if (!list_read_ && field) RefreshList();
    pending_ = -1;
    setCurrentIndex(field ? findData(QString::fromStdString(field->AsString())) : -1);
}

void DBLookupComboBox::store_value(Field& field) {
    const int index = pending_ >= 0 ? pending_ : currentIndex();
    field.SetAsString(index >= 0 ? itemData(index).toString().toStdString() : std::string());
}

void DBLookupComboBox::apply_read_only(bool read_only) {
    setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
}

// --- DBRadioGroup ---

DBRadioGroup::DBRadioGroup(QWidget* parent, const std::string& name)
    : RadioGroup(parent, name), DataControl(this) {}

std::string DBRadioGroup::Value(int index) const {
    if (index < 0) return {};
    if (index < static_cast<int>(Values.size())) return Values[static_cast<std::size_t>(index)];
    QAbstractButton* b = Button(index);
    return b ? b->text().toStdString() : std::string();
}

bool DBRadioGroup::item_clicked(int index) {
    if (!begin_change()) {
        refresh();
        return false;
    }
    pending_ = index;
    mark_modified();
    if (!leave()) {
        refresh();
        return false;
    }
    return true;
}

void DBRadioGroup::show_value(Field* field) {
    pending_ = -1;
    int found = -1;
    if (field) {
        const std::string value = field->AsString();
        for (int i = 0; i < ItemCount(); ++i)
            if (Value(i) == value) found = i;
    }
    SetItemIndex(found);
}

void DBRadioGroup::store_value(Field& field) {
    field.SetAsString(Value(pending_ >= 0 ? pending_ : ItemIndex()));
}

void DBRadioGroup::apply_read_only(bool read_only) {
    for (int i = 0; i < ItemCount(); ++i)
        Button(i)->setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
}

// --- DBImage ---

DBImage::DBImage(QWidget* parent, const std::string& name) : QLabel(parent), DataControl(this) {
    name_widget(this, name);
}

void DBImage::show_value(Field* field) {
    QPixmap picture;
    if (field) {
        const std::string bytes = field->AsString();
        picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    }
    setPixmap(picture);
}

// --- setting a control up from its field ---

void setup_db_control_field(QWidget& control, QLabel* label, const std::string& caption) {
    const bool kind = qobject_cast<DBEdit*>(&control) || qobject_cast<DBComboBox*>(&control) ||
                      qobject_cast<DBLookupComboBox*>(&control);
    auto* data_control = dynamic_cast<DataControl*>(&control);
    Field* field = kind && data_control ? data_control->GetField() : nullptr;
    if (!field) return;
    if (!caption.empty()) field->SetDisplayLabel(caption);
    if (auto* edit = qobject_cast<DBEdit*>(&control)) edit->setMaxLength(std::max(1, field->DisplayWidth()));
    if (Form* form = Form::of(&control))
        control.resize(form->fontMetrics().horizontalAdvance(QLatin1Char('X')) * field->DisplayWidth() + 10,
                       control.height());
    if (label) {
        std::string text = field->DisplayLabel();
        if (text.empty() || text.back() != ':') text += ':';
        label->setText(QString::fromStdString(text));
    }
}

void DataControl::source_destroyed() {
    source_ = nullptr;
}

void SetReadOnlyLook(QWidget* control, bool read_only) {
    if (auto* data = dynamic_cast<DataControl*>(control))
        data->SetReadOnly(read_only);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(read_only);
    else
        control->setEnabled(!read_only);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, read_only ? QApplication::palette().color(QPalette::Button)
                                               : QApplication::palette().color(QPalette::Base));
    control->setPalette(palette);
}

} // namespace platform::ui
