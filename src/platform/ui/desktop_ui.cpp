// The desktop UI service (see desktop_ui.h) on QMessageBox, QInputDialog and QDialog::exec.
#include "platform/ui/desktop_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace platform::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QMessageBox::Icon icon_of(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return QMessageBox::Warning;
    case DialogType::Error:
        return QMessageBox::Critical;
    case DialogType::Information:
        return QMessageBox::Information;
    case DialogType::Confirmation:
        return QMessageBox::Question;
    case DialogType::Custom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Adds the button that closes the box with result; Qt's standard buttons where one exists.
QAbstractButton* add_button(QMessageBox& box, ModalResult result) {
    switch (result) {
    case ModalResult::OK:
        return box.addButton(QMessageBox::Ok);
    case ModalResult::Cancel:
        return box.addButton(QMessageBox::Cancel);
    case ModalResult::Abort:
        return box.addButton(QMessageBox::Abort);
    case ModalResult::Retry:
        return box.addButton(QMessageBox::Retry);
    case ModalResult::Ignore:
        return box.addButton(QMessageBox::Ignore);
    case ModalResult::Yes:
        return box.addButton(QMessageBox::Yes);
    case ModalResult::No:
        return box.addButton(QMessageBox::No);
    case ModalResult::YesToAll:
        return box.addButton(QMessageBox::YesToAll);
    case ModalResult::NoToAll:
        return box.addButton(QMessageBox::NoToAll);
    case ModalResult::All:
        return box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
    case ModalResult::None:
        break;
    }
    return nullptr;
}

} // namespace

QWidget* DesktopUi::parent() const {
    return parent_ ? parent_ : QApplication::activeWindow();
}

ModalResult DesktopUi::show_box(const MessageBoxRequest& request) {
    QMessageBox box(parent());
    box.setIcon(icon_of(request.type));
    box.setWindowTitle(request.caption.empty() ? QApplication::applicationName() : qs(request.caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(request.text));

    std::map<QAbstractButton*, ModalResult> results;
    const Buttons offered = request.buttons.empty() ? buttons::OK : request.buttons;
    for (ModalResult b : offered.list()) {
        QAbstractButton* button = add_button(box, b);
        results[button] = b;
        if (b == request.default_button)
            if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
        if (b == request.escape_button) box.setEscapeButton(button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (auto it = results.find(clicked); clicked && it != results.end()) return it->second;
    return request.escape_button;
}

bool DesktopUi::input_query(const std::string& caption, const std::string& prompt, std::string& value) {
    QInputDialog dialog(parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(qs(caption));
    dialog.setLabelText(qs(prompt));
    dialog.setTextValue(qs(value));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue().toStdString();
    return true;
}

void DesktopUi::beep() {
    QApplication::beep();
}

ModalResult DesktopUi::result_of_exec(int code) {
    if (code == QDialog::Rejected) return ModalResult::Cancel;
    if (code >= static_cast<int>(ModalResult::OK) && code <= static_cast<int>(ModalResult::YesToAll))
        return static_cast<ModalResult>(code);
    return ModalResult::None;
}

ModalResult DesktopUi::run_modal(QDialog& dialog) {
    return result_of_exec(dialog.exec());
}

} // namespace platform::ui
