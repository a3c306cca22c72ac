// File helpers and open files with byte-range locks. Every path is resolved through
// paths.h; every descriptor is opened close-on-exec.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Clock;
}

namespace platform::fs {

// Whether a helper throws FileError or answers false on failure.
enum class OnFailure { Throw, Report };

// Questions never throw: a path on an unmapped drive (or a drive mapped to a missing folder)
// simply does not exist. file_exists is false for folders, as on Windows.
bool file_exists(std::string_view path);
bool directory_exists(std::string_view path);
// Whether two paths name one existing file or folder (the same device and inode: another
// spelling, a link or a mapped drive of it); false when either does not exist.
bool same_location(std::string_view a, std::string_view b);
// Size in bytes, or -1 when the file does not exist (or is a folder).
std::int64_t file_size(std::string_view path);
// Last-write time of a file as a local date-time (a day number, see platform/time);
// nullopt when it does not exist.
std::optional<double> file_modified_time(std::string_view path);
bool remove_file(std::string_view path, OnFailure on_failure = OnFailure::Report);
// Fails when `to` exists (as on Windows), except a change of case only of the same file.
bool rename_file(std::string_view from, std::string_view to, OnFailure on_failure = OnFailure::Report);
// Renames `from` over `to` in one atomic step, replacing `to` when it exists (same file
// system), and makes the rename durable. rename_file keeps the Windows rule instead.
bool replace_file(std::string_view from, std::string_view to, OnFailure on_failure = OnFailure::Report);
// Copies whole; replaces `to` when replace is true, else fails when it exists. Copying a
// file onto itself fails.
bool copy_file(std::string_view from, std::string_view to, bool replace,
               OnFailure on_failure = OnFailure::Report);
// Creates the folder and any missing parents.
bool make_directory(std::string_view path, OnFailure on_failure = OnFailure::Report);
// Names (not paths) of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> list_directory(std::string_view path);

// Whole-file read and write. write_file_atomic writes a temporary file beside the target,
// syncs it and renames it over the target, keeping the permissions of the file it replaces.
std::string read_file(std::string_view path);                   // throws FileError
void write_file(std::string_view path, std::string_view bytes); // throws FileError
void write_file_atomic(std::string_view path, std::string_view bytes);
void append_file(std::string_view path, std::string_view bytes); // creates when missing

// Writes to disk everything written so far to the file system that holds `path` (a file or a
// folder): the data of every file and the folder entries. Throws FileError when `path` cannot
// be opened or the file system refuses.
void sync_file_system(std::string_view path);

// Makes the entries of a folder (files created, renamed or removed in it) durable. Best effort:
// a file system that refuses a folder sync is left as it is.
void sync_folder(std::string_view path);

// How many times this process has asked for writes to be made durable through these helpers
// (each fsync, fdatasync or syncfs counts one), for benchmarks and tests of what a step costs.
std::uint64_t sync_calls();

// The identity of this run of the machine (the kernel's boot id); empty when it cannot be read.
// While it stays the same, every write any process of this machine made is still seen by every
// reader, flushed or not: only a restart of the machine (a power cut) loses writes that were not
// flushed, and those in any order.
std::string machine_boot_id();

enum class OpenMode {
    Read,         // existing file, read only
    ReadWrite,    // existing file
    Create,       // create or truncate, read and write
    CreateNew,    // create; fails when it exists
    OpenOrCreate, // open existing or create empty, read and write
};

enum class LockKind { Shared, Exclusive };

// Identity of a file (device and inode): the same for every open and every name of one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file a path names now; nullopt when nothing is there.
std::optional<FileIdentity> identity_of(std::string_view path);

// An open file. Locks are open-file-description locks (F_OFD_SETLK): seen by every other
// process (and by other opens in this process), released when this File closes or its
// process dies.
class File {
public:
    File() = default;
    File(std::string_view path, OpenMode mode); // throws FileError naming the path
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void open(std::string_view path, OpenMode mode);
    // Opens a native path exactly as spelled, without mapping it or matching it without regard
    // to case: for a side file this program names itself beside a file it opened (its name is
    // that file's native path with something added), which then costs no search of the folder
    // when it is not there. False when nothing is there (Read and ReadWrite); FileError for any
    // other failure.
    bool open_exact(const std::string& native_path, OpenMode mode);
    void close();
    // Takes over an open descriptor (opened close-on-exec) and the native path it names;
    // release gives the descriptor up to the caller, who closes it, and leaves the File closed.
    void adopt(int fd, std::string native_path);
    int release();
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The resolved native path (kept after close, for messages).
    const std::string& path() const { return path_; }

    // Positional I/O; a short read at end of file returns the bytes that exist.
    std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t length) const;
    void write_at(std::uint64_t offset, const void* buffer, std::size_t length);
    std::uint64_t size() const;
    // The identity of the open file (throws FileError when not open). An open file keeps its
    // identity while it stays open: it is taken once.
    FileIdentity identity() const;
    // True when the path this File was opened with still names the open file (it may have
    // been deleted or had another file renamed over it since).
    bool still_named() const;
    void truncate(std::uint64_t length);
    // Whether WrittenFiles records this file's writes (on by default). A side file whose loss at a
    // machine stop costs nothing once the files it serves are flushed (an index's rollback file)
    // turns it off, so that a step that flushes what it wrote does not flush it too.
    void set_recorded(bool on) { recorded_ = on; }
    void sync();
    // Puts the file's data (and the size it needs to be read) on the disk: fdatasync.
    void sync_data();

    // Byte-range locks (length 0 means "to the end of the file and beyond"). A lock call, like
    // any other operation, on a closed File throws FileError ("file not open").
    bool try_lock(std::uint64_t offset, std::uint64_t length, LockKind kind = LockKind::Exclusive);
    void unlock(std::uint64_t offset, std::uint64_t length);
    // Waits as long as it takes for the lock (for locks that holders keep only for one short
    // step; a holder that dies frees it).
    void lock(std::uint64_t offset, std::uint64_t length, LockKind kind = LockKind::Exclusive);
    // Tries, then sleeps `retry_ms` on the clock between tries, until the lock is taken
    // (true) or timeout_ms of the clock's ticks have passed (false). `between_tries`, when
    // given, runs instead of the clock's sleep (an event pump; it must let the clock's ticks
    // advance). A retry_ms below 1 counts as 1; timeout_ms 0 tries once.
    bool lock_with_deadline(std::uint64_t offset, std::uint64_t length, LockKind kind, Clock& clock,
                            int timeout_ms, int retry_ms = 50,
                            const std::function<void(int ms)>& between_tries = {});
    // True when another open file description holds a conflicting lock on the range.
    bool is_locked_by_other(std::uint64_t offset, std::uint64_t length,
                            LockKind kind = LockKind::Exclusive) const;

private:
    int fd_ = -1;
    std::string path_;
    mutable FileIdentity identity_{}; // of fd_, once identified_
    mutable bool identified_ = false;
    bool recorded_ = true;
};

// Records the files this thread writes through File (write_at, truncate) while it lives, so
// that a step that must reach the disk flushes exactly the files it wrote, never a whole file
// system (on a shared data directory that would wait for every other program's writes too).
// Recorders nest: a file written while several live is recorded by each.
class WrittenFiles {
public:
    WrittenFiles();
    ~WrittenFiles();
    WrittenFiles(const WrittenFiles&) = delete;
    WrittenFiles& operator=(const WrittenFiles&) = delete;

    // The native paths written, each once, in the order first written.
    const std::vector<std::string>& paths() const { return paths_; }
    // Flushes the data of every file recorded (fdatasync, one each) and forgets them. A file
    // no longer there is skipped: nothing of it is left to flush. Any other failure throws
    // FileError naming the file, once the other files have been flushed.
    void sync();

private:
    friend class File;
    static void note(const std::string& native_path);

    WrittenFiles* outer_ = nullptr;
    std::vector<std::string> paths_;
};

// C streams over files, close-on-exec like every descriptor here. open_stream takes fopen's
// modes ("rb", "r+b", "wb", "ab", ...); nullptr when the file cannot be opened or the path
// not mapped. stream_from makes a stream over an open File's descriptor (fdopen's modes; "a"
// also sets appending); the File gives its descriptor up on success and keeps it on failure
// (nullptr).
std::FILE* open_stream(std::string_view path, std::string_view mode);
std::FILE* stream_from(File& file, const char* mode);

} // namespace platform::fs
