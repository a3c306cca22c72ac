// The Windows printer output of the printer slots over the spool printer of platform/report
// (QPrinter through CUPS): the slot table's default one, so the slot layer binds, prints and
// aborts through it without anything wired above.
#pragma once

#include <memory>

#include "platform/report/spool_printers.h"
#include "register/core/printer_slots.h"

namespace platform::report {
class PrinterCanvas;
}

namespace reg {

class SpoolPrinterOutput final : public WindowsPrinterOutput {
public:
    // Over the system's printers (the Qt canvas).
    explicit SpoolPrinterOutput(RegisterContext& context);
    // Over another canvas (not owned), e.g. a recording one.
    SpoolPrinterOutput(RegisterContext& context, platform::report::PrinterCanvas& canvas);
    ~SpoolPrinterOutput() override;

    // Binds the slot (see SpoolPrinters::bind_windows_printer). When the machine lists no
    // printers at all, a non-empty device is logged as used as a file or port.
    int windows_printer_setup(int slot, std::string_view device, std::int16_t value) override;
    void windows_print_spool(int slot, std::FILE* stream) override;
    void windows_abort_job(int slot) override;
    void SetPrinterSlotFont(int slot, const FontSpec& font) override;
    void windows_set_value(int slot, std::int16_t value) override;
    std::vector<std::string> installed_printers() override;

    platform::report::SpoolPrinters& printers() { return *printers_; }

private:
    RegisterContext& context_;
    std::unique_ptr<platform::report::PrinterCanvas> ownCanvas_;
    std::unique_ptr<platform::report::SpoolPrinters> printers_;
};

} // namespace reg
