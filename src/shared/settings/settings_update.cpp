// Locked changes of settings-record files: the update lock, the change applied to the record
// read under it, the editor's field merge and the text of its conflicts (see settings_update.h).
#include "shared/settings/settings_update.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/time/clock.h"

namespace shared {

namespace fs = platform::fs;

namespace {

std::string wait_text(int timeout_ms) {
    if (timeout_ms % 1000 != 0) return std::to_string(timeout_ms) + " milliseconds";
    return std::to_string(timeout_ms / 1000) + " seconds";
}

// One element of a field as an editor would read it.
std::string element_text(std::span<const std::uint8_t> image, const platform::BinaryField& f, std::size_t k) {
    using platform::FieldKind;
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Char:
        return "\"" + platform::read_text(image, f, k) + "\"";
    case FieldKind::Flag:
        return platform::read_flag(image, f, k) ? "yes" : "no";
    case FieldKind::Float:
    case FieldKind::Double: {
        char text[40];
        std::snprintf(text, sizeof text, "%g", platform::read_real(image, f, k));
        return text;
    }
    case FieldKind::Bytes: {
        const std::string raw = platform::read_bytes(image, f, k);
        return "\"" + platform::cp1252_to_utf8(std::string_view(raw).substr(0, raw.find('\0'))) + "\"";
    }
    default:
        return std::to_string(platform::read_int(image, f, k));
    }
}

bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
    return std::memcmp(a.data() + at, b.data() + at, n) == 0;
}

} // namespace

SettingsFileLock::SettingsFileLock(std::string_view path, const SettingsLockWait& wait, unsigned create_mode)
    : path_(path) {
    platform::Clock& clock = wait.clock ? *wait.clock : platform::system_clock();
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        const bool existed = fs::file_exists(path);
        file_.open(path, fs::OpenMode::OpenOrCreate); // FileError naming the file
        if (!existed && create_mode != 0) ::fchmod(file_.fd(), static_cast<mode_t>(create_mode));
        const std::int64_t left = std::max<std::int64_t>(0, wait.timeout_ms - (clock.ticks_ms() - start));
        if (!file_.lock_with_deadline(kSettingsUpdateLockOffset, 1, fs::LockKind::Exclusive, clock,
                                      static_cast<int>(left), wait.retry_ms)) {
            file_.close();
            throw platform::FileError("cannot change settings file '" + path_ +
                                      "': another program has been changing it for more than " +
                                      wait_text(wait.timeout_ms));
        }
        if (file_.still_named()) return;
        file_.close(); // replaced by its last writer meanwhile: the file it names now is locked
    }
}

SettingsFileLock::~SettingsFileLock() {
    file_.close();
}

std::vector<std::uint8_t> SettingsFileLock::read() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file_.size()));
    bytes.resize(file_.read_at(0, bytes.data(), bytes.size()));
    return bytes;
}

void SettingsFileLock::replace(std::span<const std::uint8_t> bytes) {
    fs::write_file_atomic(path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool update_settings_file(std::string_view path, std::size_t min_size,
                          const std::function<bool(std::vector<std::uint8_t>&)>& change,
                          const SettingsLockWait& wait, unsigned create_mode) {
    SettingsFileLock lock(path, wait, create_mode);
    std::vector<std::uint8_t> bytes = lock.read();
    if (bytes.size() < min_size) bytes.resize(min_size, 0);
    if (!change(bytes)) return false;
    lock.replace(bytes);
    return true;
}

SettingsMerge merge_settings_fields(std::string_view path, std::span<const std::uint8_t> as_read,
                                    std::span<const std::uint8_t> edited,
                                    const platform::BinaryLayout& layout, const SettingsLockWait& wait,
                                    unsigned create_mode) {
    SettingsMerge out;
    SettingsFileLock lock(path, wait, create_mode);
    std::vector<std::uint8_t> now = lock.read();
    if (now.size() < layout.record_size()) {
        // No whole record to keep anything of.
        out.record.assign(edited.begin(), edited.end());
        lock.replace(out.record);
        return out;
    }
    std::vector<std::uint8_t> before(std::max(as_read.size(), edited.size()), 0);
    std::copy(as_read.begin(), as_read.end(), before.begin());
    out.record = now;
    if (out.record.size() < edited.size()) out.record.resize(edited.size(), 0);
    for (const platform::BinaryField& f : layout.fields()) {
        for (std::size_t k = 0; k < f.count; ++k) {
            const std::size_t at = f.offset + k * f.width;
            if (at + f.width > edited.size()) break;
            if (same(edited, before, at, f.width)) continue; // the editor left it as it was
            if (!same(now, before, at, f.width) && !same(now, edited, at, f.width)) {
                std::string name(f.name);
                if (f.count > 1) name += "[" + std::to_string(k) + "]";
                out.conflicts.push_back({name, element_text(now, f, k), element_text(edited, f, k)});
            }
            std::copy_n(edited.begin() + static_cast<std::ptrdiff_t>(at), f.width,
                        out.record.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    for (std::size_t at = layout.record_size(); at < edited.size(); ++at)
        if (edited[at] != before[at]) out.record[at] = edited[at];
    lock.replace(out.record);
    return out;
}

std::string settings_conflict_text(const std::vector<SettingsFieldConflict>& conflicts,
                                   std::string_view file_name) {
    if (conflicts.empty()) return {};
    std::string text = "Another program changed " + std::string(file_name) +
                       " while you were editing it. Your values were saved over these of its changes:";
    for (const SettingsFieldConflict& c : conflicts)
        text += "\n" + c.field + ": the other program's " + c.theirs + ", yours " + c.yours;
    return text;
}

} // namespace shared
