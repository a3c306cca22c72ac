// The page outputs of a report: printer, printer set-up, PDF and preview. Each lays the
// report out again first; a report without pages produces nothing.
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

#include "platform/report/pdf_output.h"
#include "platform/report/preview.h"
#include "platform/report/print_output.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/ui_service.h"

namespace platform::report {

namespace {

bool has_pages(const std::shared_ptr<const PreparedReport>& pages) {
    return pages && !pages->pages.empty();
}

// Qt's print dialog on `target` (copies and, on the system's printers, the printer), through
// ui; whether the user confirmed.
bool confirm_print_setup(ui::UiService& ui, QPrinter& target) {
    QPrintDialog dialog(&target);
    dialog.setObjectName("PrinterSetupDialog");
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return ui.run_modal(dialog) == ui::ModalResult::OK;
}

// The printer a set-up starts from: `open`'s, else (the chosen printer is gone) the
// system's default with the report's copies.
template <class Open> std::unique_ptr<QPrinter> setup_target(const PrinterChoice& choice, Open open) {
    try {
        return open();
    } catch (const ReportError&) {
        auto target = std::make_unique<QPrinter>(QPrinter::HighResolution);
        target->setCopyCount(std::max(1, choice.copies));
        return target;
    }
}

} // namespace

void Report::print() {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return;
    const std::unique_ptr<QPrinter> target = make_printer(printer);
    print_pages(*pages, *target);
}

void Report::print_on(QPrinter& target) {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return;
    print_pages(*pages, target);
}

bool Report::printer_setup(ui::UiService& ui) {
    // The dialog starts on the printer chosen so far; one no longer installed gives way to
    // the system's default.
    const std::unique_ptr<QPrinter> target = setup_target(printer, [this] { return make_printer(printer); });
    if (!confirm_print_setup(ui, *target)) return false;
    printer.name = target->printerName().toStdString();
    printer.index = -1;
    printer.copies = std::max(1, target->copyCount());
    return true;
}

void Report::print(const TPrinter& printers) {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return;
    const std::unique_ptr<QPrinter> target = printers.open(printer);
    print_pages(*pages, *target);
}

bool Report::printer_setup(ui::UiService& ui, TPrinter& printers) {
    const std::unique_ptr<QPrinter> target =
        setup_target(printer, [this, &printers] { return printers.open(printer); });
    if (!confirm_print_setup(ui, *target)) return false;
    if (printers.choose(target->printerName().toStdString())) {
        printer.name.clear();
        printer.index = -1;
    }
    printer.copies = std::max(1, target->copyCount());
    return true;
}

void Report::export_pdf(const std::string& path) {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return;
    write_pdf(*pages, path);
}

ui::Form* Report::preview() {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return nullptr;
    return preview_interface().Show(pages);
}

ui::ModalResult Report::preview_modal(ui::UiService& ui) {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return ui::ModalResult::None;
    return preview_interface().ShowModal(pages, ui);
}

ui::ModalResult Report::preview_modal(ui::UiService& ui, TPrinter& printers) {
    const std::shared_ptr<const PreparedReport> pages = prepare();
    if (!has_pages(pages)) return ui::ModalResult::None;
    return preview_interface().ShowModalWithPrinter(pages, ui, printers);
}

} // namespace platform::report
