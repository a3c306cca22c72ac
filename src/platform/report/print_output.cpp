// Printing prepared pages on a QPrinter.
#include "platform/report/print_output.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <algorithm>

#include "platform/report/page_painter.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"

namespace platform::report {

std::vector<std::string> installed_printer_names() {
    return make_system_printers()->names();
}

std::unique_ptr<QPrinter> make_printer(const PrinterChoice& choice) {
    return TPrinter(make_system_printers()).open(choice);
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
