// What the register's report forms share for printing on page printers: the context's page
// printer, a printer slot's printer name, the exact look-up of an installed printer, and
// keeping the printer selection across one print.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "register/print/summary_page_report.h"

class QLabel;
class QWidget;

namespace platform::report {
class Band;
class PrinterChoiceScope;
class Report;
class TPrinter;
} // namespace platform::report

namespace reg {

class RegisterContext;

// The context's page printer (PageReports): when none is set yet, a holder of a new printer
// object over the system's printers, the one current printer of the program.
PageReportPrinter& page_report_printer(RegisterContext& context);
// The program's printer object, held by the context's page printer; for a page printer that
// holds none (a test's recording one), a printer object of its own over the system's
// printers, as a form that prints on the system's printers needs.
std::shared_ptr<platform::report::TPrinter> program_printer(RegisterContext& context);

// The printer name of a slot as printers.dat gives it, trimmed ("cups:QUEUE" gives QUEUE);
// empty when printers.dat cannot be read.
std::string SlotPrinterName(RegisterContext& context, int slot);

// The name is, exactly, one of the installed printers.
bool IsInstalledPrinter(PageReportPrinter& printer, std::string_view name);

// A label of a form printed as its image: added to `band` at the label's place and size,
// left-aligned, with its font and text; `auto_size` as the form's label sizes itself.
platform::report::Label& AddFormLabel(platform::report::Band& band, const QLabel& label, bool auto_size);

// The page of a form printed as its image: the form's size in inches with no margins, and
// the form's client area, white and of its height, added as the detail band "ClientArea"
// (answered, for the form's labels and shapes).
platform::report::Band& AddFormImagePage(platform::report::Report& page, const QWidget& form);

// The register's letter page reports: Letter, portrait, half-inch margins all round, the page
// header printed on the first page too and the footer on the last.
void SetLetterPageReport(platform::report::Report& quick_report);

// Keeps the printer's selection and selects it again when it ends; a failure then is ignored.
// On a holder of the program's printer object it is that object's choice scope.
class PrinterSelectionKeeper {
public:
    explicit PrinterSelectionKeeper(PageReportPrinter& printer);
    ~PrinterSelectionKeeper();
    PrinterSelectionKeeper(const PrinterSelectionKeeper&) = delete;
    PrinterSelectionKeeper& operator=(const PrinterSelectionKeeper&) = delete;

private:
    PageReportPrinter& printer_;
    std::string saved_;
    std::shared_ptr<platform::report::TPrinter> program_;
    std::unique_ptr<platform::report::PrinterChoiceScope> scope_;
};

} // namespace reg
