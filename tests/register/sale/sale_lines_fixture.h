// The sale-line tests' fixture: an allocated transaction buffer, a feature host that records
// what the sale asks of it (the receipt list, printing of a line, displays, quick add), work
// lines built field by field, sales of n lines, and printer slots set to files.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/printer_slots.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace linestest {

// Stands in for the feature host and writes down requests instead of acting on them. The receipt
// list, line and header calls share one list, so their order relative to each other can be
// checked; the pole and line displays have lists of their own.
class RecordingLineFeatures : public testsupport::FakeSaleFeatures {
public:
    std::vector<std::string> calls;
    std::vector<std::string> pole;     // "row:text" of every pole display write
    std::vector<std::string> display;  // "clear", "row:text" and "row:>text" (right-justified)
    std::vector<std::string> quickAdd; // codes given to the quick add
    std::vector<std::string> header;   // lines written as the receipt header of SCREEN.PRN
    // Returned by CheckFunctionLimit whatever amount or function it is asked about; a test changes
    // it to steer the sale.
    int limitAnswer = 1;
    bool printFails = false; // PrintDetailLine raises

    void PrintDetailLine(reg::RegisterContext& context, int line_index, std::string_view,
                         std::string_view) override {
        // Recorded before the exception is raised, so a failed print still shows up in calls with
        // its line and slot.
        calls.push_back("print " + std::to_string(line_index) + " slot " +
                        std::to_string(context.CurrentPrinterSlot));
        if (printFails) throw std::runtime_error("printer jammed");
        // Output goes to whatever stream the sale made current; with none, the call is only
        // recorded.
        if (std::FILE* out = context.CurrentPrinterStream) {
            // as_const picks the read-only access to the line, so printing cannot change the sale.
            const std::string desc = std::as_const(*context.Transaction).line(line_index).text("desc");
            std::fprintf(out, "LINE %s\r\n", desc.c_str());
        }
    }
    bool PrintHeaderReceipt(reg::RegisterContext& context, reg::HeaderPrintTarget target) override {
        calls.push_back(std::string("header ") + reg::to_string(target));
        if (std::FILE* out = context.CurrentPrinterStream)
            for (const std::string& line : header)
                std::fprintf(out, "%s\r\n", line.c_str());
        // Answers true even when there is no stream and nothing was written.
        return true;
    }
    void OpenDetailMenu(reg::RegisterContext&, int row) override {
        calls.push_back("open " + std::to_string(row));
    }
    void CloseDetailMenu(reg::RegisterContext&) override { calls.push_back("close"); }
    int PoleDisplayWrite(reg::RegisterContext&, int row, std::string_view text, bool) override {
        pole.push_back(std::to_string(row) + ":" + std::string(text));
        return 0;
    }
    int PoleDisplayClear(reg::RegisterContext&, int row) override {
        // A clear goes into the same list as the texts, which keeps the order of clearing and
        // writing visible.
        pole.push_back(std::to_string(row) + ":<clear>");
        return 0;
    }
    void LineDisplayClear(reg::RegisterContext&) override { display.push_back("clear"); }
    void LineDisplayText(reg::RegisterContext&, int row, std::string_view text) override {
        display.push_back(std::to_string(row) + ":" + std::string(text));
    }
    void LineDisplayTextRightJustified(reg::RegisterContext&, int row, std::string_view text) override {
        display.push_back(std::to_string(row) + ":>" + std::string(text));
    }
    void QuickAddProduct(reg::RegisterContext&, std::string_view code) override {
        quickAdd.emplace_back(code);
    }
    int CheckFunctionLimit(reg::RegisterContext&, double, int, int) override { return limitAnswer; }
};

// A work line's fields.
struct WorkLine {
    // The defaults describe a plain item with quantity 1 at price 1.0, so a test names only the
    // fields it cares about.
    int kind = 0;
    std::string code = "ITEM";
    std::string desc = "ITEM";
    double amount = 1.0;
    double qty = 1.0;
    double price = 1.0;
    std::string dept = "10";
};

class LinesTest : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // Made anew for each test, so no recorded call carries over. The context and the fixture
        // share the object, which lets a test read the lists while the sale uses it.
        features = std::make_shared<RecordingLineFeatures>();
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // Runs before the base class members are destroyed, so the printer slots and the log are let
    // go while the context and its directories still exist.
    ~LinesTest() override {
        context.PrinterSlots.reset();
        context.CloseDiagnosticLog();
    }

    void set_work(const WorkLine& l) {
        // Cleared first, so a field not set below cannot keep a value from the previous work line.
        context.CurrentLine.clear();
        const shared::SaleFields f = context.CurrentLine.fields();
        f.set_integer("type", l.kind);
        f.set_text("code", l.code);
        f.set_text("desc", l.desc);
        f.set_real("amount", l.amount);
        f.set_real("qty", l.qty);
        f.set_real("price", l.price);
        f.set_text("dept", l.dept);
        f.set_text("tax", "1");
    }
    // Goes through add_detail and returns its answer, unlike open_sale, which stores lines
    // directly.
    int add(const WorkLine& l) {
        set_work(l);
        return reg::add_detail(context);
    }
    // An open sale of `count` lines (kind 0 each, desc "L<i>"), stored directly.
    void open_sale(int count, int kind = 0) {
        // Bypasses add_detail, so the feature host records nothing for these lines. A count of 0
        // gives an open sale with no lines.
        context.Transaction->new_transaction();
        context.Sale.open = true;
        for (int i = 0; i < count; ++i) {
            shared::SaleLine line;
            const shared::SaleFields f = line.fields();
            f.set_integer("type", kind);
            f.set_text("desc", "L" + std::to_string(i));
            f.set_text("code", "C" + std::to_string(i));
            f.set_real("qty", 1.0);
            context.Transaction->add_line(line);
        }
        // The lines went straight into the buffer, so the sale's own count has to be set to match.
        context.Sale.lineCount = count;
    }
    // The buffer is allocated again after the setting changes, so call this before adding lines.
    // The ASSERT leaves only this helper; the calling test goes on after a failure.
    void max_details(int n) {
        terminal(shared::TermTagField::pos_max_details, n);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    int count() const { return context.Transaction->line_count(); }
    shared::ConstSaleFields line(int i) const { return std::as_const(*context.Transaction).line(i); }
    std::string desc(int i) const { return line(i).text("desc"); }
    // The receipt list with row `row` selected.
    void select(int row) { context.ReceiptGrid = reg::ReceiptGridState{true, count() - 1, row}; }

    // printers.dat with these devices for slots 1 to 4; control code n is "<n>".
    void write_printers(const std::vector<std::string>& devices) {
        // Starts as zeros, so slots without a device in the list stay blank; devices after the
        // fourth are ignored.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        for (std::size_t i = 0; i < devices.size() && i < 4; ++i) {
            // A window onto one record inside bytes, so the writes below land in the image
            // directly.
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i,
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            // Starts at 1, which leaves sequence 0 as zeros.
            for (int code = 1; code < reg::kControlSequenceCount; ++code) {
                const std::string text = "<" + std::to_string(code) + ">";
                // Each sequence is stored with its length in the first byte: code 12 becomes a
                // byte of 4 followed by "<12>".
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    std::string slot_file(const std::string& name) {
        if (context.PrinterSlots)
            for (int slot = 0; slot < reg::kPrinterSlotCount; ++slot)
                if (std::FILE* stream = context.PrinterSlots->SlotStream(slot)) std::fflush(stream);
        const std::string path = fx.term + "/" + name;
        // A missing file reads as an empty text, so a test cannot tell it from a file with nothing
        // in it.
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // The terminal's journal directory (terminal 0).
    std::string journal_dir() {
        const std::string dir = fx.root + "/T0";
        // The directory is made before the setting names it, and the settings are then reloaded so
        // that the context sees the new path.
        testsupport::make_dirs(dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, dir);
        context.LoadSettingsRecords();
        return dir;
    }

    std::shared_ptr<RecordingLineFeatures> features;
};

} // namespace linestest
