// Record files: files of variable-length records behind a 32-byte header, with a free-block
// list and a header lock between terminals. They hold the register's SALES.DAT and
// KEYDATA.DAT.
//
// Layout (little-endian):
//   header, offset 0, 32 bytes:
//     0  4  int32   record count (live records)
//     4  4  int32   free block count
//     8  4  int32   offset of the first free block (0: none)
//    12 20  zeros
//   blocks, back to back from offset 32:
//     0  2  uint16  block length L = data length + 10
//     2  1  byte    1 when the block is free (deleted), 0 when it holds a record
//     3  1  byte    0
//     4  4  int32   offset of the next free block (0: end of list; only in free blocks)
//     8  L-10       record data
//   L-2  2  uint16  L again (trailer, for walking backwards)
// Free blocks keep their place, length and data; the list links them from the header,
// newest first.
//
// Header lock (files opened `shared`): an exclusive byte-range lock on bytes 0..31, nested per
// slot. A wait tries, sleeps briefly on the context's clock and tries again for at most
// 30000 ms of the clock (no event pumping: a sale must not be re-entered while it posts), then
// shows "HEADER LOCK FAILED..." and gives -1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/fs/files.h"

namespace reg {

class RegisterDataContext;

inline constexpr int kRecordFileSlots = 5;
inline constexpr std::int64_t kRecordFileHeaderSize = 32;
inline constexpr int kRecordBlockOverhead = 10;
inline constexpr int kHeaderLockTimeoutMs = 30000;
// Pause between tries of a lock wait.
inline constexpr int kLockRetryMs = 20;

// Called with 1 when a header lock has to be waited for and with 0 when the wait ends.
using HeaderLockNotify = std::function<void(int waiting)>;

struct RecordFileHeader {
    std::int32_t record_count = 0;
    std::int32_t free_count = 0;
    std::int32_t first_free = 0;
};

// The register's five record-file slots. Results follow the register's convention: 1 done or
// found, 0 nothing there, -1 failure, -2 locked by another process (reads).
class RecordFiles {
public:
    explicit RecordFiles(RegisterDataContext& context);
    ~RecordFiles();
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;

    // mode 0: the file must exist; 1: a missing file is created; 2: an existing file is
    // deleted first. An empty file gets its zero header (under the header lock when shared,
    // so processes creating the file at once keep each other's records). Answers the slot
    // (0..4) or -1.
    int recfile_open(const std::string& path, int mode, bool shared, bool reopen, bool reuse,
                     HeaderLockNotify notify = {});
    // -1 for a slot outside 0..4, else 0.
    int recfile_close(int slot);

    // 0 or -1.
    int recfile_append(int slot, std::span<const std::uint8_t> data);

    // Read a record into `record` (resized to the bytes read).
    int recfile_first(int slot, std::vector<std::uint8_t>& record);
    int recfile_next(int slot, std::vector<std::uint8_t>& record);
    int recfile_prev(int slot, std::vector<std::uint8_t>& record);
    int recfile_last(int slot, std::vector<std::uint8_t>& record);
    int recfile_read_at(int slot, std::vector<std::uint8_t>& record);

    // Writes over the current record (as many bytes as it holds; a shorter `data` writes what
    // it has): 1 all written, 0 fewer, -1 failure, -2 position cannot be set.
    int recfile_rewrite(int slot, std::span<const std::uint8_t> data);
    // Frees the current record's block: 0 or -1.
    int recfile_delete(int slot);
    // Replaces the record recfile_append last wrote through this slot with `data`, when that
    // record is the file's only one, right after the header, and nothing else has written to
    // the file through the slot since: only the bytes of `data` that differ from it are
    // written, with the block's length words and the file's new end. The file then holds,
    // byte for byte, what deleting the record and appending `data` leaves. Answers 1 done, 0
    // when the file is not in that state (nothing is written) and -1 on a failure (the record
    // may then be half replaced: the caller writes it whole).
    int recfile_replace_only_record(int slot, std::span<const std::uint8_t> data);

    std::int64_t recfile_tell(int slot) const;
    // Positions below 32 (or a bad slot) give -1; else 0.
    int recfile_seek(int slot, std::int64_t position);

    int recfile_lock_header(int slot);
    int recfile_unlock_header(int slot);
    int recfile_read_header(int slot, bool lock);
    int recfile_write_header(int slot, bool unlock);
    // The header as last read or written.
    RecordFileHeader header(int slot) const;
    // The path the slot was opened with (empty for a slot not open).
    std::string recfile_path(int slot) const;
    // Header-lock nesting count of the slot.
    int lock_depth(int slot) const;

    // Called after every write and every cut of a file through the slots (tests stop a write
    // sequence there, as a kill would).
    std::function<void()> after_write;

private:
    struct Slot;
    void write_bytes(Slot& s, std::uint64_t offset, const void* data, std::size_t length);
    void truncate_file(Slot& s, std::uint64_t length);
    enum class ReadOutcome { Record, Short, Free, End, Beyond, Locked, Error };

    Slot* slot_at(int slot);
    const Slot* slot_at(int slot) const;
    ReadOutcome read_block(Slot& s, std::vector<std::uint8_t>& record);
    static int result_of(ReadOutcome outcome);
    int step_back(Slot& s, std::vector<std::uint8_t>& record);
    void reopen_after_write(Slot& s);
    bool read_header_bytes(Slot& s);
    bool write_header_bytes(Slot& s);

    RegisterDataContext& context_;
    std::array<std::unique_ptr<Slot>, kRecordFileSlots> slots_;
};

} // namespace reg
