#include "register/sale/register_number.h"

#include <algorithm>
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
    // The shared file of a linked register: a take with an empty reserve fills it.
    bool fills_reserve = false;
    // The working folder's file of a linked register's shared series: the reserve comes first.
    bool reserve_first = false;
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
            places.push_back({path_join(shared_data_folder(context), name), kPosnumOpenTries, true, true, false});
        places.push_back({context.data().local_file(name), kPosnumOfflineOpenTries, false, false, shared_file});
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

std::int32_t read_int32(const std::uint8_t* bytes) {
    const std::uint32_t raw = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 |
                              static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(raw);
}

void put_int32(std::uint8_t* bytes, std::int32_t value) {
    const auto out = static_cast<std::uint32_t>(value);
    bytes[0] = static_cast<std::uint8_t>(out);
    bytes[1] = static_cast<std::uint8_t>(out >> 8);
    bytes[2] = static_cast<std::uint8_t>(out >> 16);
    bytes[3] = static_cast<std::uint8_t>(out >> 24);
}

// The number a number file holds: 0 (or nothing) reads as 1.
std::int32_t read_current(const fs::File& file) {
    std::array<std::uint8_t, 4> bytes{};
    const std::size_t got = file.read_at(0, bytes.data(), bytes.size());
    const std::int32_t current = got == bytes.size() ? read_int32(bytes.data()) : 0;
    return current == 0 ? 1 : current;
}

std::int32_t following(std::int32_t number) {
    return number >= kPosnumLast ? kPosnumFallback : number + 1;
}

void write_next(fs::File& file, std::int32_t next) {
    std::array<std::uint8_t, 4> bytes{};
    put_int32(bytes.data(), next);
    file.write_at(0, bytes.data(), bytes.size());
}

// Reads the number, writes the next one; the caller holds the lock where there is one.
std::int32_t take_number(fs::File& file) {
    const std::int32_t current = read_current(file);
    write_next(file, following(current));
    return current;
}

// --- the offline reserve ---

struct Reserve {
    std::int32_t next = 0;
    std::int32_t last = -1;
    bool empty() const { return next < 1 || next > last || last > kPosnumLast; }
};

Reserve read_reserve(const fs::File& file) {
    std::array<std::uint8_t, kOfflineReserveSize> bytes{};
    if (file.read_at(0, bytes.data(), bytes.size()) != bytes.size()) return {};
    return {read_int32(bytes.data()), read_int32(bytes.data() + 4)};
}

// One write of the 8 bytes, put on the disk: a kill or a machine stop leaves the old pair or
// the new one.
void write_reserve(fs::File& file, const Reserve& reserve) {
    std::array<std::uint8_t, kOfflineReserveSize> bytes{};
    put_int32(bytes.data(), reserve.next);
    put_int32(bytes.data() + 4, reserve.last);
    file.write_at(0, bytes.data(), bytes.size());
    file.sync_data();
}

// Opens the reserve file and takes its lock (only this register uses it: the lock guards
// against a second copy of the register in the same folder). False when it cannot be used;
// a missing file is made only when `create`.
bool open_reserve(RegisterContext& context, const std::string& path, bool create, fs::File& file,
                  std::string& reason) {
    try {
        if (!create && !fs::file_exists(path)) {
            reason = "there is none";
            return false;
        }
        file.open(path, create ? fs::OpenMode::OpenOrCreate : fs::OpenMode::ReadWrite);
        if (!file.lock_with_deadline(0, kOfflineReserveSize, fs::LockKind::Exclusive, context.clock(),
                                     kPosnumLockWaitMs, kPosnumLockRetryMs)) {
            reason = "its lock is held";
            file.close();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
        if (file.is_open()) file.close();
        return false;
    }
}

// An online take from the shared file of a linked register, under the shared file's lock.
// With the reserve empty the K numbers after the one taken become the reserve: the shared
// file is advanced past them first, and the reserve written after, so a stop between the two
// only leaves a gap.
std::int32_t take_number_filling_reserve(RegisterContext& context, fs::File& shared_file, bool take = true) {
    const std::int32_t current = read_current(shared_file);
    // Without a sale to number, the reserve begins with the number the file holds.
    const std::int32_t taken = take ? current : current - 1;
    const std::string path = OfflineReservePath(context);
    fs::File file;
    std::string reason;
    const auto take_alone = [&] {
        if (take) write_next(shared_file, following(current));
        return take ? current : 0;
    };
    if (!open_reserve(context, path, true, file, reason)) {
        context.LogDiagnostic("Get Posnum: offline reserve " + path + " not used (" + reason + ")");
        return take_alone();
    }
    bool advanced = false;
    try {
        const Reserve held = read_reserve(file);
        const std::int64_t last =
            std::min<std::int64_t>(static_cast<std::int64_t>(taken) + kOfflineReserveCount, kPosnumLast);
        // A reserve still holding numbers is kept; the series' last number wraps the file and
        // reserves nothing.
        if (!held.empty() || last <= taken) return take_alone();
        const Reserve reserve{taken + 1, static_cast<std::int32_t>(last)};
        write_next(shared_file, following(reserve.last));
        advanced = true;
        shared_file.sync_data();
        write_reserve(file, reserve);
        context.LogDiagnostic("Get Posnum: offline reserve " + std::to_string(reserve.next) + "-" +
                              std::to_string(reserve.last));
    } catch (const std::exception& e) {
        // The number taken stays this sale's; without the shared advance it is taken alone.
        context.LogDiagnostic("Get Posnum: offline reserve " + path + " not written (" + e.what() + ")");
        if (!advanced) return take_alone();
    }
    return take ? current : 0;
}

// The next number of the reserve, or 0 when there is none left.
std::int32_t take_from_reserve(RegisterContext& context) {
    const std::string path = OfflineReservePath(context);
    fs::File file;
    std::string reason;
    std::int32_t number = 0;
    if (open_reserve(context, path, false, file, reason)) {
        try {
            Reserve reserve = read_reserve(file);
            if (!reserve.empty()) {
                number = reserve.next;
                ++reserve.next;
                write_reserve(file, reserve);
            } else {
                reason = "it is used up";
            }
        } catch (const std::exception& e) {
            reason = e.what();
            number = 0;
        }
    }
    if (number == 0)
        context.LogDiagnostic("Get Posnum: offline reserve " + path + " used up (" + reason +
                              "), numbering from the working folder's file");
    return number;
}

// One pass over the places: the number, or 0 with the file and reason of the last failure.
std::int32_t try_places(RegisterContext& context, std::string& failed_path, std::string& reason) {
    for (const NumberPlace& place : number_places(context)) {
        if (place.reserve_first) {
            const std::int32_t reserved = take_from_reserve(context);
            if (reserved != 0) return reserved;
        }
        fs::File file;
        failed_path = place.path;
        if (!open_with_tries(context, place, file, reason)) continue;
        try {
            if (place.locked && !file.lock_with_deadline(0, 4, fs::LockKind::Exclusive, context.clock(),
                                                         kPosnumLockWaitMs, kPosnumLockRetryMs)) {
                reason = "another register has held its lock for 30 seconds";
                return 0;
            }
            const std::int32_t number =
                place.fills_reserve ? take_number_filling_reserve(context, file) : take_number(file);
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

std::string OfflineReservePath(const RegisterContext& context) {
    std::string name = PosnumFileName(context);
    name.replace(name.rfind('.'), std::string::npos, ".RSV");
    return context.data().local_file(name);
}

bool FillOfflineReserve(RegisterContext& context) {
    if (StoreNumber(context, shared::StoreTagField::support_network_offline) == 0 || context.OfflineFlag != 0 ||
        StoreNumber(context, shared::StoreTagField::trans_num_location) != 0)
        return false;
    {
        fs::File held;
        std::string reason;
        if (open_reserve(context, OfflineReservePath(context), false, held, reason) && !read_reserve(held).empty())
            return true;
    }
    const NumberPlace place{path_join(shared_data_folder(context), PosnumFileName(context)),
                            kPosnumOfflineOpenTries, true, true, false};
    fs::File file;
    std::string reason;
    if (!open_with_tries(context, place, file, reason)) return false;
    try {
        if (!file.lock_with_deadline(0, 4, fs::LockKind::Exclusive, context.clock(), kReserveAtStartLockWaitMs,
                                     kPosnumLockRetryMs))
            return false;
        take_number_filling_reserve(context, file, false);
        file.unlock(0, 4);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Get Posnum: offline reserve not filled at start-up (") + e.what() + ")");
        return false;
    }
    fs::File held;
    return open_reserve(context, OfflineReservePath(context), false, held, reason) && !read_reserve(held).empty();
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
