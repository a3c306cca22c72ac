// The report forms' page printer.
#include "register/print/page_printing.h"

#include "platform/text/strings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"

namespace reg {

PageReportPrinter& page_report_printer(RegisterContext& context) {
    if (!context.PageReports) context.PageReports = make_page_report_printer();
    return *context.PageReports;
}

std::string SlotPrinterName(RegisterContext& context, int slot) {
    if (create_printer_slot_table(context) != 0 || !context.PrinterSlots) return {};
    return platform::trim(context.PrinterSlots->FileDevice(slot));
}

bool IsInstalledPrinter(PageReportPrinter& printer, std::string_view name) {
    for (const std::string& installed : printer.InstalledPrinters())
        if (installed == name) return true;
    return false;
}

PrinterSelectionKeeper::PrinterSelectionKeeper(PageReportPrinter& printer)
    : printer_(printer), saved_(printer.SelectedPrinter()) {}

PrinterSelectionKeeper::~PrinterSelectionKeeper() {
    try {
        if (saved_.empty())
            printer_.SelectDefaultPrinter();
        else
            printer_.SelectPrinter(saved_);
    } catch (...) {
        // The selection stays as the print left it.
    }
}

} // namespace reg
