// The sale's small look-ups and its closing notices (see sale_lookups.h).
#include "register/core/sale_lookups.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/layouts/layout_file.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

constexpr int kNoticeRuleCode = 30;
constexpr int kNoticeAmountCode = 14;
constexpr std::size_t kSubtotalLabelText = 109;

// Seeks the file's CODE key; the key goes in as the field's own kind (a number for the
// department file's number-text code).
int seek_code(RegisterContext& context, RecordHandle& file, std::string_view code) {
    if (!file.open() || file.buffer.empty()) return -1;
    BpLayer& layer = context.layer();
    try {
        // The type of CODE decides how codes match. In a numeric field "007" and "7" are the same
        // key, and strtol turns a text without leading digits into 0; in a text field they stay
        // different keys.
        RecordView view = layer.view(file.handle, file.buffer);
        const shared::LayoutField& field = view.field("CODE");
        const std::string key = platform::trim(code);
        if (field.type == shared::kTypeText || field.type == shared::kTypeTextUpper)
            view.set_text("CODE", key);
        else
            view.set_number("CODE", static_cast<double>(std::strtol(key.c_str(), nullptr, 10)));
        // Results other than 1 become -1, so callers have only two outcomes to test.
        return layer.bp_seek(file.handle, file.buffer) == 1 ? 1 : -1;
    } catch (const platform::FatalExitRequested&) {
        // Rethrown ahead of the general handler, which could otherwise swallow a requested exit
        // and report it as a code not found.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("seek code except ") + e.what());
        return -1;
    }
}

void write_text(std::FILE* stream, std::string_view text) {
    if (stream != nullptr && !text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace

int SeekDepartment(RegisterContext& context, std::string_view code) {
    // The key is written into the register's shared record buffer and the seek moves its position.
    // Code that still needs the previous department must copy its fields first, and after a -1 the
    // buffer must not be read as a found record.
    return seek_code(context, context.Handles.dept, code);
}

int SeekLocalItem(RegisterContext& context, std::string_view code) {
    return seek_code(context, context.Handles.items, code);
}

std::string CentredNoticeLine(std::string_view text) {
    const int length = static_cast<int>(text.size());
    if (length > kNoticeColumns) return " " + std::string(text) + " ";
    // An odd remainder goes to the right: a text of 5 characters gets 16 dashes before and 17
    // after. With the two blanks the line is 40 wide, also for a text of exactly 38, which gets no
    // dashes.
    const int left = (kNoticeColumns - length) / 2;
    const int right = kNoticeColumns - length - left;
    return std::string(static_cast<std::size_t>(left), '-') + " " + std::string(text) + " " +
           std::string(static_cast<std::size_t>(right), '-');
}

void print_closing_text(RegisterContext& context, int slot, std::FILE* stream, std::string_view text) {
    // Control codes go out by slot number while texts go straight to the stream, so slot and
    // stream must belong together and the calls must keep their order.
    auto code = [&](int sequence) { send_printer_control(context, slot, sequence); };
    code(kNoticeRuleCode);
    write_text(stream, "----------");
    code(kSequenceCrLf);
    code(kNoticeAmountCode);
    std::string line;
    // The label is padded or cut to 15 characters and the amount takes at least 10, so amounts
    // line up in a 26-column line.
    format_string(line, "%15.15s:%10.2f", context.LanguageTexts.TextAt(kSubtotalLabelText).c_str(),
                  context.Sale.totals.subtotal);
    write_text(stream, line);
    code(kSequenceCrLf);
    code(kSequenceCrLf);
    write_text(stream, CentredNoticeLine(text));
    // A setting of 3 gives 4 line feeds and 0 still gives one; they come before the cut so that
    // the text has moved on by then.
    const std::int64_t feeds = TerminalNumber(context, TermTagField::si_line_feeds) + 1;
    for (std::int64_t i = 0; i < feeds; ++i)
        code(kSequenceCrLf);
    if (TerminalNumber(context, TermTagField::auto_cutter) != 0) code(kSequenceCutter);
    if (stream != nullptr) std::fflush(stream);
}

void PrintSaleEndNotice(RegisterContext& context, std::string_view text) {
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    if (paper != 1 && paper != 2) return;
    if (!context.Sale.receiptOff) {
        const int slot = context.PrinterSlotPrimary;
        std::FILE* stream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
        // A stream the slot already has is reused, and a channel is opened only when there is
        // none. Unlike the journal below, it is not closed here.
        if (stream == nullptr) stream = open_printer_channel(context, slot, false, true);
        print_closing_text(context, slot, stream, text);
    }
    // The journal copy does not depend on receiptOff, so switching receipts off still leaves a
    // record. The file is opened only with the setting on, and closed only after a successful
    // open.
    if (TerminalNumber(context, TermTagField::electronic_journal) != 0 &&
        OpenJournalFile(context, kJournalFile) == 1) {
        print_closing_text(context, 0, context.JournalStream, text);
        CloseJournalFile(context, kJournalFile);
    }
}

} // namespace reg
