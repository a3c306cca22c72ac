// The terminal summary's page report (TFormQrGraphicsVuvoDeza) for terminals of paper type 4
// and 5: the report-line table tempvuvodeza.dbf (field "line", one record per report line in
// the order emitted) printed as a plain monospaced listing on Letter paper, or exported as
// text; and the page print step the summary runs for the primary printer slot.
//
// Layout: Letter portrait, 12.7 mm margins on all sides (a 190.5 mm wide band), one detail
// band 4.5 mm high per record holding one left-aligned label in Courier New 10 point, 105.8 mm
// wide and 2.1 mm from the band's left edge, that neither grows nor wraps: a longer line is
// cut at the label's right edge.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class UiService;
}

namespace reg {

class RegisterContext;
class TTableTempVuvoDeza;

// The text export of every page report, in the register's working directory.
inline constexpr const char* kPageReportExportFile = "TempInvoiceExport.txt";

class TFormQrGraphicsVuvoDeza {
public:
    // Over the summary's report-line table (not owned).
    TFormQrGraphicsVuvoDeza(RegisterContext& context, TTableTempVuvoDeza& lines);
    TFormQrGraphicsVuvoDeza(const TFormQrGraphicsVuvoDeza&) = delete;
    TFormQrGraphicsVuvoDeza& operator=(const TFormQrGraphicsVuvoDeza&) = delete;

    platform::report::Report QuickRep{"QuickRep"};
    platform::report::Band* qrDetailBand = nullptr;
    platform::report::Label* qrlblColumn1 = nullptr;
    // The target the caller names (the printer).
    std::string TargetName;

    // Opens the report-line table when it is closed (retried) and makes it the report's rows.
    void QuickRepBeforePrint(platform::report::Report& report, bool& print);
    // The label shows the field "line" of the current record.
    void qrDetailBandBeforePrint(platform::report::Band& band, bool& print);
    // Deletes the file, writes the report's text export into it and drops the prepared
    // pages again; answers the file name.
    std::string ExportToFile(const std::string& file_name);

private:
    RegisterContext& context_;
    TTableTempVuvoDeza& lines_;
};

// The application's printer as page reports use it: the installed printers, the printer
// selected for the next print (empty: the default printer), printing a report on it, and
// going back to the default printer. The register's own is a holder of the program's printer
// object (make_page_report_printer), so every holder shares one current printer.
class PageReportPrinter {
public:
    virtual ~PageReportPrinter() = default;
    virtual std::vector<std::string> InstalledPrinters() = 0;
    virtual void SelectPrinter(std::string_view name) = 0;
    virtual std::string SelectedPrinter() const = 0;
    // Prepares the report and prints it on the selected printer.
    virtual void Print(platform::report::Report& report) = 0;
    // Shows the report in the preview, modally through ui, for the selected printer (the
    // report's copies kept); by default the report kit's registered preview.
    virtual void Preview(platform::report::Report& report, platform::ui::UiService& ui);
    virtual void SelectDefaultPrinter() = 0;
    // The program's printer object this holds; none for a printer that holds none (a test's
    // recording printer).
    virtual std::shared_ptr<platform::report::TPrinter> ProgramPrinter() const { return nullptr; }
};

// A holder of the program's printer object: selecting a printer chooses it there by name
// (exact, any case, before " on "; a name not installed leaves the choice), the selection is
// its current printer when one was chosen (empty: the desktop's default), and a report
// prints on its current printer.
std::unique_ptr<PageReportPrinter>
make_page_report_printer(std::shared_ptr<platform::report::TPrinter> printer);

// A printer name as one plain file name of the working directory: path separators, drive
// colons and ".." become "_", so no printer name can write outside that directory.
std::string PrinterExportFileName(std::string_view printer);

// The page print step of the summary, for the primary printer slot: logs "Printer Name: "
// with the slot's printer (the device printers.dat gives it); with none nothing is printed.
// Otherwise exports the report to TempInvoiceExport.txt, then prints it on that printer when
// it is installed ("found printer: "), else exports it to the file the printer's name gives.
// The default printer is selected again in every case; a failure is logged.
void PrintSummaryPages(RegisterContext& context, TTableTempVuvoDeza& lines, PageReportPrinter& printer);

} // namespace reg
