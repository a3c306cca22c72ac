// The printing routines on the context's current printer slot and stream.
#include "register/print/printer_output.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "register/core/customer_files.h"
#include "register/core/printer_slots.h"
#include "register/core/receipt_flush.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Sends text and control codes to the register's printers and builds the common line shapes from
// them. Text ends in a plain write that drops it when the stream is null, while codes go through
// reg_printer_control, which may re-open the primary printer after each one. Routines without a
// slot argument mostly use the context's current slot and stream, which have to belong together.
// Routines that name a slot look up that slot's own stream, so they leave the current printer
// alone.
void write_to(std::FILE* stream, std::string_view text) {
    if (stream != nullptr && !text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

std::FILE* slot_stream(RegisterContext& context, int slot) {
    return context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
}

// The text left-aligned in exactly `width` columns.
std::string fitted(std::string_view text, int width) {
    // A negative width counts as 0 here. Cast directly to an unsigned size it would become a huge
    // length.
    std::string line(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
    line.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return line;
}

} // namespace

void print_text(RegisterContext& context, std::string_view text) {
    write_to(context.CurrentPrinterStream, text);
}

// The code goes out first and the spooled-printer handling follows, so without that option the
// answer is 0 whatever the slot did. The secondary check looks at the current slot and not at the
// one passed in.
int reg_printer_control(RegisterContext& context, int slot, int code) {
    send_printer_control(context, slot, code);
    if (TerminalNumber(context, shared::TermTagField::spooled_printer) == 0) return 0;
    if (slot == context.PrinterSlotPrimary) return reopen_primary_printer(context);
    if (context.CurrentPrinterSlot == context.PrinterSlotSecondary &&
        slot_stream(context, context.PrinterSlotSecondary) == nullptr) {
        ReportFileError(context, "PRINTER 1");
        return -1;
    }
    return 0;
}

// The results of the single calls are dropped, and a count of 0 or less sends nothing.
int reg_printer_control_repeat(RegisterContext& context, int slot, int code, int count) {
    for (int i = 0; i < count; ++i)
        reg_printer_control(context, slot, code);
    return 0;
}

void print_double_centred(RegisterContext& context, std::string& buffer, std::string_view text) {
    try {
        const std::string_view cut = text.substr(0, std::min<std::size_t>(text.size(), 20));
        // "TOTAL" gets (20 - 5) / 2 = 7 blanks in front. The blanks on the right are left to
        // print_double_width_line. The new string is complete before it is assigned, so the text
        // may be a view of the buffer itself.
        buffer = std::string((20 - cut.size()) / 2, ' ') + std::string(cut);
    } catch (const std::exception&) {
        return;
    }
    try {
        print_double_width_line(context, buffer);
    } catch (const std::exception&) {
        // Printing never stops a sale.
    }
}

void print_double_width_line(RegisterContext& context, std::string_view text) {
    try {
        const int slot = context.CurrentPrinterSlot;
        // Slot 0 gets plain text at full paper width, with no pitch or double-width codes around
        // it.
        if (slot == 0) {
            print_text(context, fitted(text, kPaperColumns));
            reg_printer_control(context, slot, print_code::CrLf);
            return;
        }
        reg_printer_control(context, slot, print_code::Pitch10);
        reg_printer_control(context, slot, print_code::DoubleWidthOn);
        const auto width =
            static_cast<int>(TerminalNumber(context, shared::TermTagField::double_width_line_width));
        print_text(context, fitted(text, width));
        // Double width ends before the line end, so the next line starts in normal width.
        reg_printer_control(context, slot, print_code::DoubleWidthOff);
        reg_printer_control(context, slot, print_code::CrLf);
        // The line was set in 10 pitch above, so this brings back the pitch and line spacing of
        // the terminal's settings.
        if (context.Options.ReceiptPrinter.CasualInit) send_pitch_setup(context);
    } catch (const std::exception&) {
        // Printing never stops a sale.
    }
}

void send_pitch_setup(RegisterContext& context) {
    const int slot = context.CurrentPrinterSlot;
    if (slot != context.PrinterSlotPrimary && slot != context.PrinterSlotRemote) return;
    reg_printer_control(context, slot, print_code::Initialize);
    const auto pitch = TerminalNumber(context, shared::TermTagField::si_cpi);
    // Any setting other than 12 or 17, including 0, falls back to 10 pitch.
    reg_printer_control(context, slot,
                        pitch == 12   ? print_code::Pitch12
                        : pitch == 17 ? print_code::Pitch17
                                      : print_code::Pitch10);
    reg_printer_control(context, slot,
                        TerminalNumber(context, shared::TermTagField::si_lpi) == 8
                            ? print_code::Lines8PerInch
                            : print_code::Lines6PerInch);
}

void feed_and_cut(RegisterContext& context, int slot) {
    const auto feeds = TerminalNumber(context, shared::TermTagField::si_line_feeds);
    // A setting of 5 sends 4 line ends, 1 sends none and 0 sends one.
    reg_printer_control_repeat(context, slot, print_code::CrLf, feeds == 0 ? 1 : static_cast<int>(feeds - 1));
    if (TerminalNumber(context, shared::TermTagField::auto_cutter) != 0)
        reg_printer_control(context, slot, print_code::Cutter);
}

void feed_and_cut_remote(RegisterContext& context) {
    feed_and_cut(context, context.PrinterSlotRemote);
}

void print_rule_line(RegisterContext& context, int slot) {
    // The stream is that of the named slot and not the current one, so the stars and the line end
    // reach the same printer.
    write_to(slot_stream(context, slot), std::string(kPaperColumns, '*'));
    reg_printer_control(context, slot, print_code::CrLf);
}

void print_rule_line_remote(RegisterContext& context) {
    print_rule_line(context, context.PrinterSlotRemote);
}

int print_centred_line(RegisterContext& context, std::string_view text, bool keep_empty, int width) {
    if (text.empty()) {
        if (!keep_empty) return -1;
    } else {
        // An 11-character text in 40 columns gets (40 - 11) / 2 = 14 blanks. A text wider than the
        // width gives a negative count, which prints no blanks, and the text goes out uncut.
        print_spaces(context, (width - static_cast<int>(text.size())) / 2);
        print_text(context, text);
    }
    reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
    return 1;
}

void print_spaces(RegisterContext& context, int count) {
    // The test also guards the cast, since a negative count would turn into a huge string length.
    if (count > 0) print_text(context, std::string(static_cast<std::size_t>(count), ' '));
}

void print_primary_line(RegisterContext& context, std::string_view text) {
    if (TerminalNumber(context, shared::TermTagField::MachineType) != 0) return;
    write_to(slot_stream(context, context.PrinterSlotPrimary), text);
    reg_printer_control(context, context.PrinterSlotPrimary, print_code::CrLf);
}

void reopen_primary_direct(RegisterContext& context) {
    FlushReceiptPrinter(context);
}

} // namespace reg
