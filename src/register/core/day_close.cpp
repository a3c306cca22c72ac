// The day-close flag and the loading of the totals records (see day_close.h).
#include "register/core/day_close.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace fs = platform::fs;

constexpr std::string_view kClosedText = "CLOSED";
constexpr std::array<char, 6> kOpenText = {'O', 'P', 'E', 'N', '\r', '\n'};
// The first line is read up to this many characters.
constexpr std::size_t kFlagLineChars = 79;

bool day_close_applies(const RegisterContext& context) {
    const RegisterSettings& settings = context.settings();
    const std::int64_t offline_support = settings.number(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::support_network_offline));
    return offline_support != 0 && context.OfflineFlag == 0;
}

// Whether the open flag file's first line begins with "CLOSED".
bool reads_closed(const fs::File& file) {
    std::array<char, kFlagLineChars> line{};
    const std::size_t got = file.read_at(0, line.data(), line.size());
    std::string_view text(line.data(), got);
    text = text.substr(0, text.find_first_of("\r\n"));
    return text.substr(0, kClosedText.size()) == kClosedText;
}

// Zeroes the terminal totals (the grand totals read afresh) and writes both back; the caller
// holds the lock. False when the records could not be read or written.
bool reset_totals(RegisterContext& context) {
    TotalsFiles& totals = context.totals();
    if (totals.read_totals(false) < 0) return false;
    std::fill(totals.totals_block().begin(), totals.totals_block().end(), std::uint8_t{0});
    return totals.write_grand_totals(false) != kTotalsWriteFailed;
}

// Applies the flag; `locked` tells whether the caller already holds the lock.
void apply_day_close(RegisterContext& context, bool locked) {
    fs::File flag;
    try {
        const std::string path = DayCloseFilePath(context);
        if (!fs::file_exists(path)) return;
        flag.open(path, fs::OpenMode::ReadWrite);
        if (!reads_closed(flag)) return;
    } catch (const platform::Error& e) {
        context.LogDiagnostic(std::string("QVMCLOSE.DAT not read: ") + e.what());
        return;
    }
    TotalsFiles& totals = context.totals();
    if (!locked && totals.lock_totals() != 0) {
        context.LogDiagnostic("QVMCLOSE.DAT reads CLOSED; totals lock not had, reset left for later");
        return;
    }
    try {
        flag.write_at(0, kOpenText.data(), kOpenText.size());
        if (!reset_totals(context))
            context.LogDiagnostic("day close: the zeroed totals could not be written");
    } catch (const platform::Error& e) {
        context.LogDiagnostic(std::string("QVMCLOSE.DAT not rewritten: ") + e.what());
    }
    if (!locked) totals.unlock_totals();
}

} // namespace

std::string DayCloseFilePath(const RegisterContext& context) {
    const RegisterSettings& settings = context.settings();
    const std::int64_t terminal =
        settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    const std::string folder = settings.terminal_directory(static_cast<int>(terminal));
    return folder.empty() ? context.data().local_file(kDayCloseFileName)
                          : path_join(folder, kDayCloseFileName);
}

void ApplyDayCloseFlag(RegisterContext& context) {
    apply_day_close(context, false);
}

int LoadTotalsAfterDayClose(RegisterContext& context, bool lock) {
    TotalsFiles& totals = context.totals();
    if (lock && totals.lock_totals() != 0) return -1;
    if (day_close_applies(context)) apply_day_close(context, lock);
    if (totals.read_totals(false) < 0) {
        if (lock) totals.unlock_totals();
        return -1;
    }
    return 0;
}

} // namespace reg
