// The register hook of an added sale line runs the label printing of the line: a cloth-label
// line reaches the label printer's checks.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "item_input_fixture.h"
#include "platform/binary/record_image.h"
#include "register/core/diagnostic_log.h"
#include "register/core/printer_slots.h"
#include "register/customers/cloth_labels.h"
#include "register/sale/sale_lines.h"

namespace {

class clothhook_Test : public input_Test {
protected:
    // printers.dat with slot 3 (the cloth labels' printer) named `device`.
    void label_printer(const std::string& device) {
        context.PrinterSlots.reset();
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * 2, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    ~clothhook_Test() override { context.PrinterSlots.reset(); }
};

TEST_F(clothhook_Test, AnAddedClothLabelLineGoesToTheLabelPrinting) {
    reg::SetDiagnosticLog(context, true);
    label_printer("CLOTH.PRN");
    add_item(reg::kClothLabelCode, 0.0);
    ASSERT_GT(input(reg::kClothLabelCode), 0);
    reg::add_detail(context);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    // A printer name with a period is refused by the label printing itself.
    EXPECT_TRUE(logged("xx printer name has period, return  CLOTH.PRN"));
    EXPECT_FALSE(logged("print cloth labels not available"));
}

} // namespace
