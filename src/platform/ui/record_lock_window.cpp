// The record-lock window and the holder of the program's one instance of it.
#include "platform/ui/record_lock_window.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace platform::ui {

TRecLock_MessgDlg::TRecLock_MessgDlg() : Form(nullptr, "RecLock_MessgDlg") {
    auto* outer = new QVBoxLayout(this);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    outer->addWidget(Bevel1);
    auto* inner = new QVBoxLayout(Bevel1);
    Label1 = new QLabel(Bevel1);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(Bevel1);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    inner->addWidget(Label1);
    inner->addWidget(Edit1);
    setModal(false);
}

RecordLockNotice::RecordLockNotice() = default;
RecordLockNotice::~RecordLockNotice() = default;

bool RecordLockNotice::Show(const std::string& caption, const std::string& label, const std::string& detail) {
    try {
        if (!window_) window_ = std::make_unique<TRecLock_MessgDlg>();
        window_->SetCaption(caption);
        window_->Label1->setText(QString::fromStdString(label));
        // The detail names the table and the record: the box is wide enough to show it whole,
        // from its start.
        const QString text = QString::fromStdString(detail);
        window_->Edit1->setText(text);
        window_->Edit1->setMinimumWidth(window_->Edit1->fontMetrics().horizontalAdvance(text) + 16);
        window_->Edit1->setCursorPosition(0);
        window_->adjustSize();
        window_->show();
        window_->repaint();
        return true;
    } catch (const std::exception&) {
        window_.reset();
        return false;
    }
}

void RecordLockNotice::Close() {
    if (!window_) return;
    window_->hide();
    window_.reset();
}

} // namespace platform::ui
