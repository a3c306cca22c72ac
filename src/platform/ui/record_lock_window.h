// The record-lock window: a small window without buttons that tells the user why the program
// waits (another user holds the record it is about to edit), shown without blocking.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/form.h"

class QFrame;
class QLabel;
class QLineEdit;

namespace platform::ui {

// The window: a bevel, a label and a one-line edit box with the detail.
class TRecLock_MessgDlg : public Form {
    Q_OBJECT
public:
    TRecLock_MessgDlg();
    QFrame* Bevel1;
    QLabel* Label1;
    QLineEdit* Edit1;
};

// Holds the program's one record-lock window (the owner is whoever the program passes this
// object to: the record-lock wait of its table layer).
class RecordLockNotice {
public:
    RecordLockNotice();
    ~RecordLockNotice();
    RecordLockNotice(const RecordLockNotice&) = delete;
    RecordLockNotice& operator=(const RecordLockNotice&) = delete;

    // Creates the window when there is none, sets its caption, label and detail, shows it and
    // paints it at once. A failure forgets the window and answers false.
    bool Show(const std::string& caption, const std::string& label, const std::string& detail);
    // Closes and frees the window when there is one.
    void Close();
    TRecLock_MessgDlg* Window() const { return window_.get(); }

private:
    std::unique_ptr<TRecLock_MessgDlg> window_;
};

} // namespace platform::ui
