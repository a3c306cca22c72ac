// The frame of a tabbed options dialog: its pages on the left, OK and Cancel on the right.
#pragma once

class QTabWidget;
class QWidget;

namespace platform::ui {

class Button;

struct TabbedDialogFrame {
    QTabWidget* tabs = nullptr; // "PageControl1"
    Button* ok = nullptr;       // "OKBtn": the default button, answers OK
    Button* cancel = nullptr;   // "CancelBtn": Esc presses it, answers Cancel
};
// Lays the dialog out as a row: the tab pages, then a column of OK and Cancel at the top.
TabbedDialogFrame MakeTabbedDialogFrame(QWidget& dialog);

} // namespace platform::ui
