// The printer set-up dialog of the program's printer (see printer_setup_dialog.h).
#include "platform/report/printer_setup_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/printer.h"
#include "platform/ui/ui_service.h"

namespace platform::report {

// Lets the user pick one of the installed printers and makes it the current one. The constructor
// fills the list and connects the buttons, and Execute runs the dialog, reads the picked name and
// hands it to the printer. The printer is held by reference, so it must outlive the dialog, and it
// is changed only after OK.
TPrinterSetupDialog::TPrinterSetupDialog(TPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setObjectName("PrinterSetupDialog");
    setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(this);
    PrinterList = new QListWidget(this);
    PrinterList->setObjectName("PrinterList");
    layout->addWidget(PrinterList);
    const std::string current = printer.PrinterName();
    for (const std::string& name : printer.Printers()) {
        PrinterList->addItem(QString::fromStdString(name));
        // Without a match for the current printer's name this loop selects no row.
        if (name == current) PrinterList->setCurrentRow(PrinterList->count() - 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row counts as picking it and pressing OK.
    connect(PrinterList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string TPrinterSetupDialog::picked() const {
    const QListWidgetItem* item = PrinterList->currentItem();
    return item ? item->text().toStdString() : std::string();
}

bool TPrinterSetupDialog::Execute(ui::UiService& ui) {
    if (ui.run_modal(*this) != ui::ModalResult::OK) return false;
    const std::string name = picked();
    // The printer is chosen by name, not by row. A true answer needs choose() to succeed too, not
    // just OK.
    return !name.empty() && printer_.choose(name);
}

} // namespace platform::report
