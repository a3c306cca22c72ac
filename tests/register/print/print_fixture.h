// The printing tests' fixture: a register over a temporary directory with a printers.dat
// whose control code n of every printer is the text "<n>" (slot 0 keeps CR LF as code 8),
// file slots in the working directory, the diagnostic log on, and a recording print host.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/print_host.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

// Records the detail lines handed to it, so a test can compare them with expected lines; members
// it does not override keep the behaviour of FakePrintHost.
class print_RecordingHost : public testsupport::FakePrintHost {
public:
    struct Line {
        std::string text;
        double amount = 0;
        std::string tag;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    // The views are copied into strings because the caller's text need not outlive the call.
    void BuildDetailLine(std::string_view text, double amount, std::string_view tag) override {
        lines.push_back({std::string(text), amount, std::string(tag)});
    }
};

class print_SlotTest : public testsupport::RegisterContextTest {
protected:
    // The host member has its initializer at the declaration, so it already exists when this body
    // shares it with the context.
    print_SlotTest() {
        context.Options.DiagnosticLog = true;
        context.PrintingHost = host;
    }
    // This body runs before the base destructor, so the slots and the log are released while the
    // context still exists.
    ~print_SlotTest() override {
        context.PrinterSlots.reset();
        context.CloseDiagnosticLog();
    }

    // printers.dat with these devices for slots 1 to 4.
    void write_printers(const std::vector<std::string>& devices) {
        // The whole file image starts as zeros, so a slot without a device keeps an all-zero
        // record. Device i goes into record i and serves slot i + 1; entries after the fourth are
        // ignored.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        for (std::size_t i = 0; i < devices.size() && i < 4; ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i,
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            for (int code = 1; code <= 17; ++code) {
                const std::string text = "<" + std::to_string(code) + ">";
                // Each sequence is stored as a raw length byte followed by its text: code 8
                // becomes byte 3 and "<8>", code 12 becomes byte 4 and "<12>".
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    // Opens the slot (without the initialise code) and makes it current.
    void open_slot(int slot) {
        context.CurrentPrinterStream = reg::open_printer(context, slot, false);
        // A failed assertion leaves only this helper, not the calling test, and the current slot
        // number then keeps its earlier value.
        ASSERT_NE(context.CurrentPrinterStream, nullptr) << slot;
        context.CurrentPrinterSlot = slot;
    }
    void print(std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), context.CurrentPrinterStream);
    }
    // Printed text may still sit in stdio buffers, so each open slot is flushed before the file is
    // read; with no slots yet, the file is read as it is.
    std::string slot_file(const std::string& name) {
        if (context.PrinterSlots)
            for (int slot = 0; slot < reg::kPrinterSlotCount; ++slot)
                if (std::FILE* stream = context.PrinterSlots->SlotStream(slot)) std::fflush(stream);
        return testsupport::read_whole_file(fx.term + "/" + name);
    }
    // The reload is what carries the newly stored setting into the context's records.
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    void spooled(bool on) { terminal(shared::TermTagField::spooled_printer, on ? 1 : 0); }
    std::string diagnostic_log() {
        // Closing first brings buffered log text into the file before it is read.
        context.CloseDiagnosticLog();
        return testsupport::read_whole_file(fx.term + "/ZuzLog20260615.txt");
    }
    std::vector<std::string> error_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    std::shared_ptr<print_RecordingHost> host = std::make_shared<print_RecordingHost>();
};

} // namespace
