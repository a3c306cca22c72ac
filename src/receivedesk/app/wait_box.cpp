/*
 * Shows a small waiting window over its owner while a record walk runs, driven by the walk's start
 * and end calls.
 */
#include "receivedesk/app/wait_box.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace receivedesk {

ReceiveWaitBox::ReceiveWaitBox(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("PleaseWaitBox");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kPleaseWait, this);
    label->setObjectName("LabelPleaseWait");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(220, 70);
}

void ReceiveWaitBox::started() {
    ++shown_;
    if (parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        // Centres the box on its owner at each start, as the owner may have moved.
        move(owner.center() - rect().center());
    }
    show();
    raise();
    // Paints the box now, before the walk occupies the thread. User input is held back, so no
    // click can start another action.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReceiveWaitBox::record_done(int) {}

void ReceiveWaitBox::ended(bool) {
    ++closed_;
    hide();
}

} // namespace receivedesk
