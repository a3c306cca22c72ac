#include "register/sale/register_number.h"

#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_path.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace fs = platform::fs;

// A place to take the number from.
struct NumberPlace {
    std::string path;
    int tries = kPosnumOpenTries;
    bool locked = false;
};

std::string shared_data_folder(const RegisterContext& context) {
    return context.settings().text(context.settings().system_block(),
                                   shared::systag_field(shared::SysTagField::data_directory));
}

// The places in the order they are tried.
std::vector<NumberPlace> number_places(const RegisterContext& context) {
    const std::int64_t location = StoreNumber(context, shared::StoreTagField::trans_num_location);
    const bool shared_file = location != 1;
    const std::string name = PosnumFileName(context);
    std::vector<NumberPlace> places;
    if (StoreNumber(context, shared::StoreTagField::support_network_offline) != 0) {
        if (context.OfflineFlag == 0 && shared_file)
            places.push_back({path_join(shared_data_folder(context), name), kPosnumOpenTries, true});
        places.push_back({context.data().local_file(name), kPosnumOfflineOpenTries, false});
    } else if (shared_file) {
        places.push_back({path_join(shared_data_folder(context), name), kPosnumOpenTries, true});
    } else {
        const std::int64_t terminal = context.settings().number(
            context.settings().terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
        const std::string folder = context.settings().terminal_directory(static_cast<int>(terminal));
        // A terminal without a directory entry keeps its number in its working folder, never
        // at the filesystem root.
        places.push_back({folder.empty() ? context.data().local_file(name) : path_join(folder, name),
                          kPosnumOpenTries, false});
    }
    return places;
}

bool open_with_tries(RegisterContext& context, const NumberPlace& place, fs::File& file,
                     std::string& reason) {
    return OpenFileRetried(context.clock(), file, true, true, place.path, place.tries, &reason) > 0;
}

// Reads the number, writes the next one; the caller holds the lock where there is one.
std::int32_t take_number(fs::File& file) {
    std::array<std::uint8_t, 4> bytes{};
    const std::size_t got = file.read_at(0, bytes.data(), bytes.size());
    std::int32_t current = 0;
    if (got > 0) {
        const std::uint32_t raw =
            static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        current = static_cast<std::int32_t>(raw);
    }
    if (current == 0) current = 1;
    std::int32_t next = current >= kPosnumLast ? kPosnumFallback : current + 1;
    const auto out = static_cast<std::uint32_t>(next);
    const std::array<std::uint8_t, 4> written{
        static_cast<std::uint8_t>(out), static_cast<std::uint8_t>(out >> 8),
        static_cast<std::uint8_t>(out >> 16), static_cast<std::uint8_t>(out >> 24)};
    file.write_at(0, written.data(), written.size());
    return current;
}

// One pass over the places: the number, or 0 with the file and reason of the last failure.
std::int32_t try_places(RegisterContext& context, std::string& failed_path, std::string& reason) {
    for (const NumberPlace& place : number_places(context)) {
        fs::File file;
        failed_path = place.path;
        if (!open_with_tries(context, place, file, reason)) continue;
        try {
            if (place.locked && !file.lock_with_deadline(0, 4, fs::LockKind::Exclusive, context.clock(),
                                                         kPosnumLockWaitMs, kPosnumLockRetryMs)) {
                reason = "another register has held its lock for 30 seconds";
                return 0;
            }
            const std::int32_t number = take_number(file);
            if (place.locked) file.unlock(0, 4);
            file.close();
            return number;
        } catch (const std::exception& e) {
            reason = e.what();
            return 0;
        }
    }
    return 0;
}

} // namespace

std::string PosnumFileName(const RegisterContext& context) {
    if (StoreNumber(context, shared::StoreTagField::trans_num_location) == 2) {
        std::string name;
        format_string(name, "POS%04i.DAT", static_cast<int>(context.Cashier));
        return name;
    }
    return "POSNUM.DAT";
}

std::int32_t GetNextPosnum(RegisterContext& context) {
    for (;;) {
        std::string path;
        std::string reason;
        const std::int32_t number = try_places(context, path, reason);
        if (number != 0) {
            context.LogDiagnostic("Get Posnum: " + std::to_string(number));
            return number;
        }
        platform::ui::MessageBoxRequest box;
        box.type = platform::ui::DialogType::Error;
        box.text = "The register number file " + path + " cannot be used: " + reason +
                   "\nRetry tries again; Cancel gives this sale the number " +
                   std::to_string(kPosnumFallback) + ", which other sales may also have.";
        box.buttons = platform::ui::buttons::RetryCancel;
        box.default_button = platform::ui::ModalResult::Retry;
        box.escape_button = platform::ui::ModalResult::Cancel;
        if (context.ui().show_box(box) == platform::ui::ModalResult::Retry) continue;
        context.LogDiagnostic("Get Posnum: " + path + " not used (" + reason + "), the sale gets " +
                              std::to_string(kPosnumFallback));
        return kPosnumFallback;
    }
}

} // namespace reg
