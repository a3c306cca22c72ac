/*
 * Turns typing and list choices in an editable combo box into pending changes of its field. A key
 * press that may alter the text first asks begin_change, and the edit that follows marks the
 * change; a list choice does both in chosen. show_value and store_value carry the text from and to
 * the field, and losing the focus calls leave.
 */
#include "backoffice/customers/custom_data_combo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace bo {

CustomDataCombo::CustomDataCombo(QWidget* parent, const std::string& name)
    : platform::ui::ComboBox(parent, name), DataControl(this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { mark_modified(); });
}

std::string CustomDataCombo::Text() const {
    return currentText().toStdString();
}

void CustomDataCombo::ShowField() {
    if (!Modified()) refresh();
}

void CustomDataCombo::chosen(int) {
    if (refreshing()) return;
    // By the time activated arrives the box already shows the chosen text, so a refused change has
    // to be undone by showing the field again.
    if (!begin_change()) return refresh();
    mark_modified();
}

void CustomDataCombo::keyPressEvent(QKeyEvent* event) {
    const bool typing = !event->text().isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (typing && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Escape drops a pending change and is accepted here, so it does not go on to the parent
        // widget; with nothing pending it takes the base class's normal path.
        if (event->key() == Qt::Key_Escape && Modified()) {
            refresh();
            return event->accept();
        }
        if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
            event->key() != Qt::Key_Tab && !begin_change())
            return event->ignore();
    }
    platform::ui::ComboBox::keyPressEvent(event);
}

void CustomDataCombo::focusOutEvent(QFocusEvent* event) {
    platform::ui::ComboBox::focusOutEvent(event);
    leave();
}

void CustomDataCombo::show_value(platform::data::Field* field) {
    const QString text = field ? QString::fromStdString(field_text(*field, true)) : QString();
    if (text != currentText()) setEditText(text);
}

void CustomDataCombo::store_value(platform::data::Field& field) {
    field.SetText(Text());
}

void CustomDataCombo::apply_read_only(bool read_only) {
    if (QLineEdit* edit = lineEdit()) edit->setReadOnly(read_only);
    setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
}

} // namespace bo
