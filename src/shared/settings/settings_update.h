// Changes of a settings-record file that several programs write at once (the store record that
// the registers' change feed and the back office's store set-up both change): the file's update
// lock, the record read again under it, only the changes applied to what was read, and the
// file replaced whole, so that two programs' changes both survive and a crash leaves the old
// record or the new one, never a mix.
//
// The update lock is an open-file-description lock on one byte of the record file at
// kSettingsUpdateLockOffset, far past any record and apart from the share-mode byte, so it
// never meets another lock. Readers take no lock: the file is replaced by a side file renamed
// over it (fs::write_file_atomic, which syncs it and keeps the file's permissions), so a reader
// sees the old record or the new one. Because a replaced file is another file, a writer that
// has locked the file checks that its name still names the locked file, and otherwise locks
// the one it names now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/share_lock.h"

namespace platform {
class Clock;
}

namespace shared {

inline constexpr std::uint64_t kSettingsUpdateLockOffset = platform::fs::kShareLockOffset + 1;

// How long a writer waits for another program's update lock (held for one read-change-write,
// a few milliseconds), trying again every retry_ms on the clock (the system clock when null).
struct SettingsLockWait {
    platform::Clock* clock = nullptr;
    int timeout_ms = 5000;
    int retry_ms = 5;
};

// The update lock of one settings file, held while the object lives. The file is opened (a
// missing one is created empty, with `create_mode` when it is not 0) and its lock byte locked.
// platform::FileError naming the file when the folder is missing or the lock is not had in
// time.
class SettingsFileLock {
public:
    SettingsFileLock(std::string_view path, const SettingsLockWait& wait = {}, unsigned create_mode = 0);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    // The bytes the file holds now.
    std::vector<std::uint8_t> read() const;
    // Replaces the file with `bytes` (side file, sync, rename). The lock stays with the
    // replaced file until the object ends; the next writer locks the new one.
    void replace(std::span<const std::uint8_t> bytes);

private:
    platform::fs::File file_;
    std::string path_;
};

// Locks the file, reads it (padded with zero bytes to `min_size`), lets `change` change the
// bytes and, when it answers true, replaces the file with them. Whether the file was written.
// FileError when it cannot be locked, read or written (nothing is written then).
bool update_settings_file(std::string_view path, std::size_t min_size,
                          const std::function<bool(std::vector<std::uint8_t>&)>& change,
                          const SettingsLockWait& wait = {}, unsigned create_mode = 0);

// A field element an editor changed that another program had changed too since the editor
// read the record: the other program's value and the editor's (which is written), as text.
struct SettingsFieldConflict {
    std::string field; // the layout's name, with "[n]" for an element of an array
    std::string theirs;
    std::string yours;
};

struct SettingsMerge {
    std::vector<std::uint8_t> record; // what the file holds now
    std::vector<SettingsFieldConflict> conflicts;
};

// An editor's save: under the update lock, every element of `layout`'s fields that `edited`
// holds differently from `as_read` (the record as the editor read it; shorter: zero bytes
// follow) is written onto the record as the file holds it now, and the bytes past the layout
// likewise byte by byte; the other fields keep what the file holds. A file that holds no whole
// record (missing, or shorter than the layout) gets `edited` whole. FileError as above.
SettingsMerge merge_settings_fields(std::string_view path, std::span<const std::uint8_t> as_read,
                                    std::span<const std::uint8_t> edited,
                                    const platform::BinaryLayout& layout, const SettingsLockWait& wait = {},
                                    unsigned create_mode = 0);

// The message that tells an editor of the conflicts of a save of `file_name`: each field with
// the other program's value and the one saved. Empty when there are none.
std::string settings_conflict_text(const std::vector<SettingsFieldConflict>& conflicts,
                                   std::string_view file_name);

} // namespace shared
