// Tests of the slot table's Windows printer output over the spool printer, on a recording
// canvas: binding at load, the spool printed by a cut and by closing, fonts and lines
// forwarded, and the abort of the next job.
#include "register/core/spool_printer_output.h"

#include <gtest/gtest.h>

#include "platform/binary/record_image.h"
#include "platform/report/printer_canvas.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

class spoolout_Test : public testsupport::RegisterContextTest {
protected:
    spoolout_Test() {
        canvas.installed = {"EPSON TM-T88V", "HP LaserJet 4"};
        context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        context.PrinterSlots->SetWindowsOutput(output);
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        const char* devices[4] = {"out1.prn", "hp", "CANON", "out4.prn"};
        for (std::size_t i = 0; i < 4; ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i,
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            platform::write_int(record, reg::printer_field("lines_per_page"), 12);
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    ~spoolout_Test() override { context.PrinterSlots.reset(); }
    std::vector<std::string> drawn() const {
        std::vector<std::string> texts;
        for (const auto& step : canvas.steps_of("text"))
            texts.push_back(step.text);
        return texts;
    }

    platform::report::RecordingPrinterCanvas canvas;
    reg::SpoolPrinterOutput output{context, canvas};
};

TEST_F(spoolout_Test, LoadBindsTheMatchingSlotsOnly) {
    reg::PrinterSlotTable& table = *context.PrinterSlots;
    ASSERT_EQ(table.LoadPrinterRecords(), 1876);
    EXPECT_FALSE(table.IsWindowsPrinter(1));
    EXPECT_TRUE(table.IsWindowsPrinter(2));
    EXPECT_FALSE(table.IsWindowsPrinter(3));
    EXPECT_EQ(table.Device(2), "PRINTER2.TXT");
    EXPECT_EQ(output.printers().slot(2).printer_number, 2);
    EXPECT_EQ(output.printers().slot(2).lines_per_page, 12);
    table.SetWindowsValue(2, 40);
    EXPECT_EQ(output.printers().slot(2).lines_per_page, 40);
    table.SetWindowsFont(2, reg::FontSpec{"Lucida Console", 11});
    EXPECT_EQ(output.printers().slot(2).font_name, "Lucida Console");
    EXPECT_EQ(canvas.font_name(), "Lucida Console");
}

TEST_F(spoolout_Test, CutAndCloseEachPrintTheSpoolSoFar) {
    std::FILE* spool = reg::open_printer(context, 2, true);
    ASSERT_NE(spool, nullptr);
    std::fputs("FIRST\r\nRECEIPT\r\n", spool);
    reg::send_printer_control(context, 2, 15);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"FIRST", "RECEIPT"}));
    std::fputs("SECOND\r\n", spool);
    reg::send_printer_control(context, 2, 5); // double width on: an escape pair in the spool
    std::fputs("BIG\r\n", spool);
    reg::close_printer(context, 2);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"FIRST", "RECEIPT", "SECOND", "BIG"}));
    EXPECT_EQ(canvas.steps_of("text").back().size, 2 * canvas.steps_of("text").front().size);
    EXPECT_EQ(canvas.steps_of("end").size(), 2u);
}

TEST_F(spoolout_Test, AbortDiscardsTheNextJob) {
    std::FILE* spool = reg::open_printer(context, 2, true);
    ASSERT_NE(spool, nullptr);
    std::fputs("A\r\nB\r\n", spool);
    EXPECT_EQ(reg::abort_windows_job(context, 2), 1);
    reg::close_printer(context, 2);
    EXPECT_EQ(canvas.steps.back().kind, "abort");
    EXPECT_FALSE(output.printers().abort_requested());
}

TEST_F(spoolout_Test, TheTablesDefaultOutputIsTheSpoolPrinter) {
    reg::PrinterSlotTable table(context);
    EXPECT_NE(dynamic_cast<reg::SpoolPrinterOutput*>(&table.WindowsOutput()), nullptr);
}

} // namespace
