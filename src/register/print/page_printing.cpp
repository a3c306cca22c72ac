// The report forms' page printer.
#include "register/print/page_printing.h"

#include <QLabel>

#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"

namespace reg {

// The holder is created on first use and kept in PageReports, so later calls reach the same
// printer and its selection; one that is already set is used unchanged.
PageReportPrinter& page_report_printer(RegisterContext& context) {
    if (!context.PageReports)
        context.PageReports = make_page_report_printer(std::make_shared<platform::report::TPrinter>());
    return *context.PageReports;
}

std::shared_ptr<platform::report::TPrinter> program_printer(RegisterContext& context) {
    std::shared_ptr<platform::report::TPrinter> printer = page_report_printer(context).ProgramPrinter();
    // This fallback is a new object on each call and is not stored, so a printer chosen on it does
    // not carry over to the next call.
    return printer ? printer : std::make_shared<platform::report::TPrinter>();
}

std::string SlotPrinterName(RegisterContext& context, int slot) {
    if (create_printer_slot_table(context) != 0 || !context.PrinterSlots) return {};
    return platform::report::page_printer_name(context.PrinterSlots->FileDevice(slot));
}

bool IsInstalledPrinter(PageReportPrinter& printer, std::string_view name) {
    for (const std::string& installed : printer.InstalledPrinters())
        if (installed == name) return true;
    return false;
}

// Only one of scope_ and saved_ is used. scope_ refers to the object program_ holds and is
// declared after it, so it is destroyed first, while that object still exists.
PrinterSelectionKeeper::PrinterSelectionKeeper(PageReportPrinter& printer)
    : printer_(printer), program_(printer.ProgramPrinter()) {
    if (program_)
        scope_ = std::make_unique<platform::report::PrinterChoiceScope>(*program_);
    else
        saved_ = printer.SelectedPrinter();
}

PrinterSelectionKeeper::~PrinterSelectionKeeper() {
    if (scope_) return; // the scope puts the program's choice back
    // An exception leaving a destructor would end the program, so it is caught here.
    try {
        if (saved_.empty())
            printer_.SelectDefaultPrinter();
        else
            printer_.SelectPrinter(saved_);
    } catch (...) {
        // The selection stays as the print left it.
    }
}

void SetLetterPageReport(platform::report::Report& quick_report) {
    namespace report = platform::report;
    report::PageSetup& page = quick_report.page;
    page.paper = report::PaperSize::Letter;
    page.orientation = report::Orientation::Portrait;
    page.top_mm = page.bottom_mm = page.left_mm = page.right_mm = 12.7;
    quick_report.first_page_header = true;
    quick_report.last_page_footer = true;
}

platform::report::Band& AddFormImagePage(platform::report::Report& page, const QWidget& form) {
    namespace report = platform::report;
    page.page.set_custom_size(form.width() / report::kUnitsPerInch, form.height() / report::kUnitsPerInch);
    page.page.top_mm = page.page.bottom_mm = page.page.left_mm = page.page.right_mm = 0;
    report::Band& band = page.add_band(report::BandKind::Detail, "ClientArea");
    // The height stays in form units, unlike the page size in inches, so labels can copy their
    // form coordinates unconverted.
    band.height = form.height();
    band.color = report::kWhite;
    return band;
}

platform::report::Label& AddFormLabel(platform::report::Band& band, const QLabel& label, bool auto_size) {
    namespace report = platform::report;
    report::Label& item = band.add<report::Label>(label.objectName().toStdString());
    // Qt gives x() and y() relative to the parent widget, so they fit the band for labels placed
    // directly on the form.
    item.left = label.x();
    item.top = label.y();
    item.width = label.width();
    item.height = label.height();
    item.alignment = report::HAlign::Left;
    item.auto_size = auto_size;
    const QFont font = label.font();
    item.font.family = font.family().toStdString();
    // Qt answers -1 for pixelSize() when the font was set in points. A pixel size is converted at
    // 72 points per inch: one sixth of kUnitsPerInch gives 12 points.
    item.font.size =
        font.pixelSize() > 0 ? font.pixelSize() * 72.0 / report::kUnitsPerInch : font.pointSizeF();
    item.font.bold = font.bold();
    item.font.italic = font.italic();
    item.font.underline = font.underline();
    item.caption = label.text().toStdString();
    return item;
}

} // namespace reg
