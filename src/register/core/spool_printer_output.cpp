// The slot layer's Windows printer output over the spool printer.
#include "register/core/spool_printer_output.h"

#include "platform/report/printer_canvas.h"
#include "register/core/register_context.h"

namespace reg {

SpoolPrinterOutput::SpoolPrinterOutput(RegisterContext& context)
    : context_(context), ownCanvas_(platform::report::make_qt_printer_canvas()),
      printers_(std::make_unique<platform::report::SpoolPrinters>(*ownCanvas_)) {}

SpoolPrinterOutput::SpoolPrinterOutput(RegisterContext& context, platform::report::PrinterCanvas& canvas)
    : context_(context), printers_(std::make_unique<platform::report::SpoolPrinters>(canvas)) {}

SpoolPrinterOutput::~SpoolPrinterOutput() = default;

int SpoolPrinterOutput::windows_printer_setup(int slot, std::string_view device, std::int16_t value) {
    const int number = printers_->bind_windows_printer(slot, device, value);
    if (number == 0 && !device.empty() && printers_->canvas().printers().empty())
        context_.LogDiagnostic("Windows printer output not available: printer " + std::to_string(slot) +
                               " (" + std::string(device) + ") is used as a file or port");
    return number;
}

void SpoolPrinterOutput::windows_print_spool(int slot, std::FILE* stream) {
    printers_->print_spool_file(slot, stream);
}

void SpoolPrinterOutput::windows_abort_job(int slot) {
    printers_->abort_windows_printer(slot);
}

void SpoolPrinterOutput::SetPrinterSlotFont(int slot, const FontSpec& font) {
    printers_->set_windows_printer_font(slot, font.name, font.size);
}

void SpoolPrinterOutput::windows_set_value(int slot, std::int16_t value) {
    printers_->set_windows_printer_lines(slot, value);
}

std::vector<std::string> SpoolPrinterOutput::installed_printers() {
    return printers_->canvas().printers();
}

} // namespace reg
