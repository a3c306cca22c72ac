// The printer set-up dialog of the program's printer (the class library's
// TPrinterSetupDialog): "Print Setup" with the installed printers, the current one selected,
// OK and Cancel, run through the UI service's modal path so a test's dialog script answers it.
#pragma once

#include <QDialog>

#include <string>

class QListWidget;
class QPushButton;

namespace platform::ui {
class UiService;
}

namespace platform::report {

class TPrinter;

class TPrinterSetupDialog : public QDialog {
public:
    explicit TPrinterSetupDialog(TPrinter& printer, QWidget* parent = nullptr);

    // Shows the dialog modally through ui. OK with a printer picked makes it current and
    // answers true; Cancel (or nothing picked) changes nothing and answers false.
    bool Execute(ui::UiService& ui);

    // The printer picked in the list; empty when none is.
    std::string picked() const;

    QListWidget* PrinterList;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    TPrinter& printer_;
};

} // namespace platform::report
