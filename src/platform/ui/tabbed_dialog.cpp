/*
 * Lays out a caller's dialog and returns plain pointers to widgets that the dialog owns as their
 * parent, so they must not be used after it is destroyed.
 */
#include "platform/ui/tabbed_dialog.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/controls.h"

namespace platform::ui {

TabbedDialogFrame MakeTabbedDialogFrame(QWidget& dialog) {
    TabbedDialogFrame frame;
    auto* layout = new QHBoxLayout(&dialog);
    frame.tabs = new QTabWidget(&dialog);
    frame.tabs->setObjectName("PageControl1");
    layout->addWidget(frame.tabs);
    auto* right = new QVBoxLayout;
    frame.ok = new Button(&dialog, "OKBtn", "OK", ModalResult::OK);
    frame.ok->setDefault(true);
    frame.cancel = new Button(&dialog, "CancelBtn", "Cancel", ModalResult::Cancel);
    frame.cancel->Cancel = true;
    right->addWidget(frame.ok);
    right->addWidget(frame.cancel);
    // The stretch takes the spare height, keeping both buttons at the top.
    right->addStretch();
    layout->addLayout(right);
    return frame;
}

} // namespace platform::ui
