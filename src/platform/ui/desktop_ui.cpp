// The desktop UI service (see desktop_ui.h) on QMessageBox, QInputDialog and QDialog::exec.
#include "platform/ui/desktop_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <map>

namespace platform::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Maps the request's type to the box's icon, which also sets the severity style. The return after
// the switch covers a value outside the enumerators, so such a request shows a box without an
// icon.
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
        // QMessageBox has no standard button for this answer, so a text button stands in. It has
        // no StandardButton code of its own, which is why show_box identifies answers by button
        // pointer and not by the number exec() returns.
        return box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole);
    case ModalResult::None:
        break;
    }
    // Only None, or a value outside the enumerators, gets here: no button is added and the caller
    // receives null.
    return nullptr;
}

// Around a dialog: when it has closed, the window it was opened over is in front again (an
// MDI child, else the activation Qt gives back on closing can leave another child of the
// main window in front of it), with the focus where it was.
class ReturnAfterDialog {
public:
    // The focus has to be read before the dialog opens, because the dialog takes it. Construct
    // this object directly before exec(), and let it go out of scope directly after.
    ReturnAfterDialog() : focus_(QApplication::focusWidget()) {
        // The walk starts at the focused widget itself and stops at the nearest MDI child around
        // it. Without a focused widget both pointers stay null and the destructor does nothing.
        for (QWidget* w = focus_; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                sub_ = sub;
                break;
            }
    }
    // The order matters: first the top-level window, then the MDI child, and the focus last, since
    // activating a child can itself move the focus to another control.
    ~ReturnAfterDialog() {
        // The main window takes the keys again (without a window manager nobody gives them
        // back when the dialog's own window goes).
        if (focus_ && focus_->window()->isVisible() && !focus_->window()->isActiveWindow())
            focus_->window()->activateWindow();
        // A child that was hidden, or taken out of its area while the dialog ran, is left alone.
        // The comparison avoids activating the child that is already in front.
        if (sub_ && sub_->isVisible() && sub_->mdiArea() && sub_->mdiArea()->activeSubWindow() != sub_)
            sub_->mdiArea()->setActiveSubWindow(sub_);
        if (focus_ && focus_->isVisible() && focus_->isEnabled())
            focus_->setFocus(Qt::OtherFocusReason);
    }
    ReturnAfterDialog(const ReturnAfterDialog&) = delete;
    ReturnAfterDialog& operator=(const ReturnAfterDialog&) = delete;

private:
    // exec() runs a nested event loop in which these widgets may be deleted. QPointer then turns
    // null, where a raw pointer would dangle in the destructor.
    QPointer<QWidget> focus_;
    QPointer<QMdiSubWindow> sub_;
};

} // namespace

// A given parent is held as a raw pointer and must outlive its use here. When no window is active
// either, the result is null and the dialog opens without a parent.
QWidget* DesktopUi::parent() const {
    return parent_ ? parent_ : QApplication::activeWindow();
}

ModalResult DesktopUi::show_box(const MessageBoxRequest& request) {
    QMessageBox box(parent());
    box.setIcon(icon_of(request.type));
    box.setWindowTitle(request.caption.empty() ? QApplication::applicationName() : qs(request.caption));
    // Qt's default format guesses whether a text is markup, so a message containing "<b>" could
    // lose those characters.
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(request.text));

    // Links each button added to the answer it stands for, to be looked up after the box closes.
    // An empty request gets a single OK button, so the box can be answered.
    std::map<QAbstractButton*, ModalResult> results;
    const Buttons offered = request.buttons.empty() ? buttons::OK : request.buttons;
    for (ModalResult b : offered.list()) {
        QAbstractButton* button = add_button(box, b);
        results[button] = b;
        if (b == request.default_button)
            if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
        if (b == request.escape_button) box.setEscapeButton(button);
    }
    {
        // The inner block ends the guard as soon as exec() returns, while the box still exists for
        // the clickedButton() query below.
        const ReturnAfterDialog back;
        box.exec();
    }
    QAbstractButton* clicked = box.clickedButton();
    // The null test comes with the lookup because add_button can have put a null key in the map.
    // With no known button clicked, the answer is the request's escape button.
    if (auto it = results.find(clicked); clicked && it != results.end()) return it->second;
    return request.escape_button;
}

// Shows the current value for editing and writes it back only on acceptance; after a cancel it is
// unchanged. An accepted empty text still answers true.
bool DesktopUi::input_query(const std::string& caption, const std::string& prompt, std::string& value) {
    QInputDialog dialog(parent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(qs(caption));
    dialog.setLabelText(qs(prompt));
    dialog.setTextValue(qs(value));
    int code = QDialog::Rejected;
    {
        const ReturnAfterDialog back;
        code = dialog.exec();
    }
    if (code != QDialog::Accepted) return false;
    value = dialog.textValue().toStdString();
    return true;
}

void DesktopUi::beep() {
    QApplication::beep();
}

ModalResult DesktopUi::result_of_exec(int code) {
    if (code == QDialog::Rejected) return ModalResult::Cancel;
    // The cast relies on the enumerators from OK to YesToAll being consecutive. QDialog::Accepted
    // is 1 and so becomes OK, while a code of 11 falls through to None.
    if (code >= static_cast<int>(ModalResult::OK) && code <= static_cast<int>(ModalResult::YesToAll))
        return static_cast<ModalResult>(code);
    return ModalResult::None;
}

// Form::ShowModal comes through here: the number that Form passes to done() returns from exec()
// and is turned back into a ModalResult. If exec() throws, the guard still restores the focus.
ModalResult DesktopUi::run_modal(QDialog& dialog) {
    int code = QDialog::Rejected;
    {
        const ReturnAfterDialog back;
        code = dialog.exec();
    }
    return result_of_exec(code);
}

// Qt's own (not the platform's) file dialog, so it behaves the same on every desktop and
// offscreen.
std::optional<std::string> DesktopUi::file_dialog(const FileDialogRequest& request) {
    QFileDialog dialog(parent(), qs(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString folder = qs(request.initial_dir);
    // An empty or vanished start folder falls back to the process's current directory.
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath());
    switch (request.mode) {
    case FileDialogMode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        break;
    case FileDialogMode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's option is the negative one, hence the inversion: ask_overwrite true leaves the
        // confirmation on.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ask_overwrite);
        break;
    case FileDialogMode::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.mode != FileDialogMode::Folder) {
        QStringList filters;
        for (const std::string& f : qt_name_filters(request.filter))
            filters << qs(f);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filter_index counts from 1. With three filters, 2 selects filters[1], while 0 or 4
            // falls back to the first, which exists because the list is not empty.
            const int index = request.filter_index >= 1 && request.filter_index <= filters.size()
                                  ? request.filter_index - 1
                                  : 0;
            dialog.selectNameFilter(filters[index]);
        }
        dialog.setDefaultSuffix(qs(request.default_ext));
        if (!request.file_name.empty()) dialog.selectFile(qs(request.file_name));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    const std::string path = chosen.front().toStdString();
    // A folder path goes back as chosen; the default extension is meant for file names only.
    if (request.mode == FileDialogMode::Folder) return path;
    return with_default_extension(path, request.default_ext);
}

} // namespace platform::ui
