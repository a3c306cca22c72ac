// The summary page report over the report-line table, and the summary's page print step.
#include "register/print/summary_page_report.h"

#include <exception>

#include "platform/fs/files.h"
#include "platform/report/page_setup.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/print/graphics_invoice.h"
#include "register/print/page_printing.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace report = platform::report;

namespace {

constexpr double kBandHeightMm = 4.5;
constexpr double kLabelLeftMm = 2.1;
constexpr double kLabelWidthMm = 105.8;

// A holder of the program's printer object: its choice is the selection.
class ProgramPageReportPrinter final : public PageReportPrinter {
public:
    explicit ProgramPageReportPrinter(std::shared_ptr<report::TPrinter> printer)
        : printer_(std::move(printer)) {}
    std::vector<std::string> InstalledPrinters() override { return printer_->Printers(); }
    void SelectPrinter(std::string_view name) override { printer_->choose(name); }
    std::string SelectedPrinter() const override {
        return printer_->PrinterIndex() < 0 ? std::string() : printer_->PrinterName();
    }
    void Print(report::Report& r) override {
        const int copies = r.printer.copies;
        r.printer = report::PrinterChoice{};
        r.printer.copies = copies;
        r.print(*printer_);
    }
    // The preview's print starts from the current printer, and one picked there becomes it.
    void Preview(report::Report& r, platform::ui::UiService& ui) override {
        r.printer.name = SelectedPrinter();
        r.printer.index = -1;
        r.preview_modal(ui, *printer_);
    }
    void SelectDefaultPrinter() override { printer_->SetPrinterIndex(-1); }
    std::shared_ptr<report::TPrinter> ProgramPrinter() const override { return printer_; }

private:
    std::shared_ptr<report::TPrinter> printer_;
};

} // namespace

TFormQrGraphicsVuvoDeza::TFormQrGraphicsVuvoDeza(RegisterContext& context, TTableTempVuvoDeza& lines)
    : context_(context), lines_(lines) {
    SetLetterPageReport(QuickRep);
    QuickRep.print_if_empty = true;
    QuickRep.font = report::FontSpec{.family = "Courier New", .size = 10};
    QuickRep.before_print = [this](report::Report& r, bool& print) { QuickRepBeforePrint(r, print); };

    qrDetailBand = &QuickRep.add_band(report::BandKind::Detail, "qrDetailBand");
    qrDetailBand->height = report::mm_to_units(kBandHeightMm);
    qrDetailBand->before_print = [this](report::Band& band, bool& print) {
        qrDetailBandBeforePrint(band, print);
    };

    qrlblColumn1 = &qrDetailBand->add<report::Label>("qrlblColumn1");
    qrlblColumn1->left = report::mm_to_units(kLabelLeftMm);
    qrlblColumn1->top = 0;
    qrlblColumn1->width = report::mm_to_units(kLabelWidthMm);
    qrlblColumn1->height = report::mm_to_units(kBandHeightMm);
    qrlblColumn1->alignment = report::HAlign::Left;
    qrlblColumn1->auto_size = false; // no growth: a longer line is cut at the right edge
    qrlblColumn1->font = QuickRep.font;
}

void TFormQrGraphicsVuvoDeza::QuickRepBeforePrint(report::Report& r, bool& /*print*/) {
    lines_.EnsureActive();
    r.set_data_set(&lines_);
}

void TFormQrGraphicsVuvoDeza::qrDetailBandBeforePrint(report::Band& /*band*/, bool& /*print*/) {
    qrlblColumn1->caption = lines_.FieldByName("line").AsString();
}

std::string TFormQrGraphicsVuvoDeza::ExportToFile(const std::string& file_name) {
    platform::fs::remove_file(file_name, platform::fs::OnFailure::Report);
    try {
        QuickRep.export_text(file_name);
    } catch (...) {
        QuickRep.clear_prepared();
        throw;
    }
    QuickRep.clear_prepared();
    return file_name;
}

void PageReportPrinter::Preview(report::Report& r, platform::ui::UiService& ui) {
    r.printer.name = SelectedPrinter();
    r.printer.index = -1;
    r.preview_modal(ui);
}

std::unique_ptr<PageReportPrinter> make_page_report_printer(std::shared_ptr<report::TPrinter> printer) {
    return std::make_unique<ProgramPageReportPrinter>(std::move(printer));
}

std::string PrinterExportFileName(std::string_view printer) {
    std::string out;
    for (std::size_t i = 0; i < printer.size(); ++i) {
        const char c = printer[i];
        if (c == '/' || c == '\\' || c == ':') {
            out += '_';
        } else if (c == '.' && i + 1 < printer.size() && printer[i + 1] == '.') {
            out += '_';
            ++i;
        } else {
            out += c;
        }
    }
    // Nothing left, or a name that is only the directory itself.
    if (out.empty() || out == ".") return std::string(1, '_');
    return out;
}

void PrintSummaryPages(RegisterContext& context, TTableTempVuvoDeza& lines, PageReportPrinter& printer) {
    PrintGraphicsSummary(context, lines, context.PrinterSlotPrimary, "", printer);
}

} // namespace reg
