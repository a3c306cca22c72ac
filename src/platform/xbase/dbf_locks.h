// Where the table locks live and which of them this program holds. Every lock is a real
// byte-range lock (platform/fs, open-file-description locks) on the .DBF file itself, at fixed
// offsets far beyond the end of any real table, so every process of the suite, on this machine
// or another one sharing the data directory, sees every other's locks without touching data.
#pragma once

#include "platform/fs/files.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform::xbase {

// Lock offsets in the .DBF file (each lock is 1 byte long):
//
//   0x7FFFFFFE00000000           open lock: shared by every shared open, exclusive for an
//                                exclusive open, so the two kinds of open exclude each other
//   0x7FFFFFFE00000001           header lock: held while the record count changes (append,
//                                pack, zap) and while a write updates the table's indexes
//   0x7FFFFFFE00000100 + n       record lock of record n (1-based, n < 2^32)
//
// A .DBF file can hold at most 2^32 records of at most 65535 bytes, so it never reaches
// 0x7FFFFFFE00000000 (about 9.2e18); the locks never cover a byte of data.
//
// A write that changes an index takes, after the header lock, the index's own lock (a byte of
// the .CDX, cdx_file.h) and holds it from before the record is written until the index is done;
// readers of the index take that byte shared, so none of them sees a change half made. The
// order is always header lock, then index lock.
namespace dbf_lock_offsets {
constexpr std::uint64_t kOpenLock = 0x7FFFFFFE00000000ULL;
constexpr std::uint64_t kHeaderLock = 0x7FFFFFFE00000001ULL;
constexpr std::uint64_t kRecordLockBase = 0x7FFFFFFE00000100ULL;
constexpr std::uint64_t record_lock(std::uint32_t recno) {
    return kRecordLockBase + recno;
}
} // namespace dbf_lock_offsets

using platform::fs::FileIdentity;

// The locks this program holds, across all of its open tables. A byte-range lock cannot tell
// the program that holds it, so the lock probe ("locked by this program or by another?") asks
// this registry first. It is the one process-wide object of the engine: it describes the
// process's own kernel locks, which are process-wide too. Thread-safe.
class LockRegistry {
public:
    // `holder` is the open table that took the lock (one table may hold a lock another open
    // of the same file in this program asks about).
    void add(const FileIdentity& file, std::uint64_t offset, const void* holder);
    void remove(const FileIdentity& file, std::uint64_t offset, const void* holder);
    void remove_all(const void* holder);
    bool held_by_program(const FileIdentity& file, std::uint64_t offset) const;
    bool held_by(const FileIdentity& file, std::uint64_t offset, const void* holder) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<FileIdentity, std::uint64_t>, std::set<const void*>> locks_;
};

// The registry of this process.
LockRegistry& process_lock_registry();

} // namespace platform::xbase
