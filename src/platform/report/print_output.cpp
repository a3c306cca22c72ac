// Printing prepared pages on a QPrinter.
#include "platform/report/print_output.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <algorithm>

#include "platform/report/page_painter.h"
#include "platform/report/report.h"

namespace platform::report {

std::vector<std::string> installed_printer_names() {
    std::vector<std::string> names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        names.push_back(info.printerName().toStdString());
    return names;
}

std::unique_ptr<QPrinter> make_printer(const PrinterChoice& choice) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    QPrinterInfo chosen;
    if (!choice.name.empty()) {
        const QString name = QString::fromStdString(choice.name);
        for (const QPrinterInfo& info : printers)
            if (info.printerName().compare(name, Qt::CaseInsensitive) == 0) {
                chosen = info;
                break;
            }
        if (chosen.isNull()) throw ReportError("Printer '" + choice.name + "' is not installed");
    } else if (choice.index >= 0) {
        if (printers.isEmpty()) throw ReportError("No printer is installed");
        if (choice.index >= printers.size())
            throw ReportError("Printer number " + std::to_string(choice.index) + " is not installed (" +
                              std::to_string(printers.size()) + " printers are installed, numbered from 0)");
        chosen = printers[choice.index];
    } else {
        chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull() && !printers.isEmpty()) chosen = printers.front();
        if (chosen.isNull()) throw ReportError("No printer is installed");
    }
    auto printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
    printer->setCopyCount(std::max(1, choice.copies));
    return printer;
}

namespace {

std::string printer_label(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return "the file '" + printer.outputFileName().toStdString() + "'";
    return "the printer '" + printer.printerName().toStdString() + "'";
}

} // namespace

void print_pages(const PreparedReport& report, QPrinter& printer, int from_page, int to_page) {
    const int count = static_cast<int>(report.pages.size());
    const int first = std::max(1, from_page);
    const int last = (to_page <= 0 || to_page > count) ? count : to_page;
    if (first > last) return;

    printer.setDocName(QString::fromStdString(report.title));
    printer.setPageLayout(qt_page_layout(report.page));
    printer.setFullPage(true);

    // Copies the printer does not make itself are printed here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();

    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError("Cannot print on " + printer_label(printer));
    const double scale = printer.resolution() / kUnitsPerInch;
    bool first_sheet = true;
    auto sheet = [&](int number) {
        if (!first_sheet) printer.newPage();
        first_sheet = false;
        paint_page(painter, report, report.pages[static_cast<std::size_t>(number - 1)], scale);
    };
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int n = first; n <= last; ++n)
                sheet(n);
    } else {
        for (int n = first; n <= last; ++n)
            for (int copy = 0; copy < copies; ++copy)
                sheet(n);
    }
    painter.end();
}

} // namespace platform::report
