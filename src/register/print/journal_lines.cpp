// Sign lines of the electronic journal and appends to journal.dat.
#include "register/print/journal_lines.h"

#include <cstdio>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

bool absolute_name(std::string_view name) {
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
}

std::string working_file(RegisterContext& context, std::string_view name) {
    return absolute_name(name) ? std::string(name) : context.data().local_file(name);
}

void append_lines(RegisterContext& context, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::FILE* journal = platform::fs::open_stream(working_file(context, kJournalAppendFile), "ab");
    if (journal == nullptr) {
        std::string message(kJournalAppendFile);
        message += " cannot be opened";
        context.LogDiagnostic(message);
        return;
    }
    const std::string text = platform::join_text_lines(lines);
    std::fwrite(text.data(), 1, text.size(), journal);
    std::fclose(journal);
}

} // namespace

void JournalSignLine(RegisterContext& context, bool sign_out) {
    RegisterSettings& settings = context.settings();
    if (settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::electronic_journal)) == 0)
        return;
    std::string line;
    format_string(line, sign_out ? "LOGOUT: %s User ID: %d ( %s )" : "LOGIN: %s User ID: %d ( %s )",
                  platform::format_date_time("mmm dd/yyyy hh:nn:ss", context.clock().now()).c_str(),
                  static_cast<int>(context.Cashier), context.CashierName.c_str());
    if (OpenJournalFile(context, kJournalFile) == 0) return;
    const int slot = context.CurrentPrinterSlot;
    std::FILE* stream = context.CurrentPrinterStream;
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = context.JournalStream;
    reg_printer_control(context, 0, print_code::CrLf);
    print_text(context, line);
    reg_printer_control_repeat(context, 0, print_code::CrLf, 2);
    CloseJournalFile(context, kJournalFile);
    context.CurrentPrinterSlot = slot;
    context.CurrentPrinterStream = stream;
}

void PrintLinesOnPrimary(RegisterContext& context, const std::vector<std::string>& lines) {
    std::FILE* primary =
        context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
    for (const std::string& line : lines) {
        if (primary != nullptr) {
            std::fwrite(line.data(), 1, line.size(), primary);
            std::fputs("\r\n", primary);
        }
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
    }
}

void AppendLinesToJournal(RegisterContext& context, const std::vector<std::string>& lines) {
    append_lines(context, lines);
}

void AppendFileToJournal(RegisterContext& context, std::string_view file_name) {
    std::string text;
    try {
        text = platform::fs::read_file(working_file(context, file_name));
    } catch (const std::exception& e) {
        context.LogDiagnostic("AppendFileToJournal except: " + std::string(e.what()));
        return;
    }
    append_lines(context, platform::split_text_lines(text));
}

void AppendLineToJournal(RegisterContext& context, std::string_view text) {
    append_lines(context, {std::string(text)});
}

} // namespace reg
