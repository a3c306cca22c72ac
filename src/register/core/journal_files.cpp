// Journal, screen and receipt-copy files: their names, the exclusive open with its wait, and
// slot 0's record and stream.
#include "register/core/journal_files.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/share_lock.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

std::FILE** stream_of(RegisterContext& context, int kind) {
    switch (kind) {
    case kJournalFile:
        return &context.JournalStream;
    case kScreenFile:
        return &context.ScreenStream;
    case kReceiptCopyFile:
        return &context.ReceiptCopyStream;
    default:
        return nullptr;
    }
}

// The receipt copy's name from the open sale's header: its POS number as stored and its day
// number (1 = 1 January 1980) as year, month and day.
std::string receipt_copy_name(const RegisterContext& context) {
    std::string pos_number;
    std::int64_t day_number = 0;
    if (context.Transaction) {
        const auto header = std::as_const(*context.Transaction).header();
        pos_number = header.text("posnum");
        day_number = header.integer("date");
    }
    const platform::DateParts date =
        platform::decode_date(platform::encode_date(1980, 1, 1) - 1 + static_cast<double>(day_number));
    char text[64];
    std::snprintf(text, sizeof text, "%d%02d%02d", date.year, date.month, date.day);
    return "T-" + pos_number + "-" + text + ".TXT";
}

} // namespace

std::string JournalFileName(const RegisterContext& context, int kind) {
    switch (kind) {
    case kJournalFile: {
        const RegisterSettings& settings = context.settings();
        const auto offline = settings.number(
            settings.store_block(), shared::storetag_field(shared::StoreTagField::support_network_offline));
        if (offline != 0) return "JOURNAL.TMP";
        const auto terminal = settings.number(settings.terminal_block(),
                                              shared::termtag_field(shared::TermTagField::terminal_num));
        // A terminal without a directory entry has no journal (never one at the filesystem root).
        const std::string directory = settings.terminal_directory(static_cast<int>(terminal));
        if (platform::trim(directory).empty()) return {};
        return path_join(directory, "JOURNAL.DAT");
    }
    case kScreenFile:
        return "SCREEN.PRN";
    case kReceiptCopyFile:
        return receipt_copy_name(context);
    default:
        return {};
    }
}

int OpenJournalFile(RegisterContext& context, int kind, const std::function<void(int ms)>& between_tries) {
    std::FILE** kept = stream_of(context, kind);
    if (kept == nullptr) return 0;
    const std::string name = JournalFileName(context, kind);
    if (name.empty()) {
        context.LogDiagnostic("journal: the terminal has no directory entry");
        return 0;
    }

    if (!context.PrinterSlots) context.PrinterSlots = std::make_unique<PrinterSlotTable>(context);
    PrinterSlotTable& table = *context.PrinterSlots;
    const auto record = table.Record(0);
    table.SetDevice(0, name);
    platform::write_int(record, printer_field("lines_per_page"), 66);
    platform::write_int(record, printer_field("chars_per_line"), 80);
    platform::write_int(record, printer_field("text_lines_per_page"), 60);
    platform::write_int(record, printer_field("page_breaks"), 0);

    const bool absolute =
        !name.empty() && (name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'));
    const std::string path = absolute ? name : context.data().local_file(name);
    const platform::fs::ShareOpen how{platform::fs::ShareAccess::Write, true, false, true};
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    platform::fs::File file;
    for (;;) {
        try {
            file = platform::fs::open_with_share(path, how, platform::fs::ShareMode::Exclusive);
            break;
        } catch (const platform::Error&) {
            // held by another program, or not there (yet): tried again until the time-out
        }
        if (clock.ticks_ms() - start >= kJournalOpenTimeoutMs) return 0;
        if (between_tries)
            between_tries(kJournalRetryMs);
        else
            clock.sleep_ms(kJournalRetryMs);
    }
    std::FILE* stream = platform::fs::stream_from(file, "ab");
    if (stream == nullptr) return 0; // the File closes the descriptor
    *kept = stream;
    table.SetSlotStream(0, stream);
    return 1;
}

int CloseJournalFile(RegisterContext& context, int kind) {
    std::FILE** kept = stream_of(context, kind);
    if (kept == nullptr || *kept == nullptr) return 0;
    if (context.PrinterSlots && context.PrinterSlots->SlotStream(0) == *kept)
        context.PrinterSlots->SetSlotStream(0, nullptr);
    std::fclose(*kept);
    *kept = nullptr;
    return 0;
}

} // namespace reg
