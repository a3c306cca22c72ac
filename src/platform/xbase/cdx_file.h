// The compound index file as a store of 512-byte pages: its header at offset 0 (root of the
// tag directory, free page list, change counter), page allocation, the lock and change counter
// through which several processes share it, and the rollback file that keeps it whole when a
// writer is killed (cdx_rollback.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fs/files.h"
#include "platform/xbase/cdx_page.h"
#include "platform/xbase/cdx_rollback.h"

namespace platform::xbase::cdx {

// Every read of index pages happens inside a read scope and every change inside a write
// scope. In a shared file a read scope holds a shared lock and a write scope an exclusive
// lock on one byte of the .CDX at kLockOffset (past the end of any real index file, whose
// page pointers are 32-bit), so a reader never sees a tree half changed. Entering the
// outermost scope re-reads the change counter; when another process moved it, every page
// this process has cached is dropped (generation() moves). The pages a write scope changes
// are kept in memory (reads see them) and go to the file when the outermost write scope
// ends, after their old contents went to the rollback file; the counter moves first.
//
// A program killed inside a write scope leaves its rollback file behind. Whoever takes the
// lock next and finds it (an opener, a writer, a reader that sees the counter moved) restores
// the pages under the exclusive lock before anything reads them, and the recovery handler
// (the index) then brings the keys of the records the writer may have changed up to the table.
constexpr std::uint64_t kLockOffset = 0x100000000ULL;
// The byte after it is held shared by every open handle of the file: one that closes and can
// take it exclusively is the last, and removes the rollback file when nothing is left in it.
constexpr std::uint64_t kOpenLockOffset = kLockOffset + 1;

class CdxFile;

// Called under the exclusive lock, inside a write scope, after a killed writer's pages were
// put back (or, for a rebuild, the file emptied): brings the keys of the records the rollback
// file names up to the table.
class RecoveryHandler {
public:
    virtual void finish_recovery(const RollbackContents& left) = 0;

protected:
    ~RecoveryHandler() = default;
};

// A holder of page contents not yet given to write() (a tree that encodes its changed pages
// once at the end of a write-back change): asked for them before the kept pages go to the file.
class PageHolder {
public:
    virtual void hand_over_pages() = 0;

protected:
    ~PageHolder() = default;
};

class CdxFile {
public:
    // Creates a new index file holding an empty tag directory; fails when it exists.
    static std::unique_ptr<CdxFile> create(std::string_view path, bool shared);
    // Opens an existing file and checks its header; throws CorruptFileError naming the file
    // and the fault, FileError when it cannot be opened. With a recovery handler the header is
    // checked (and a killed writer's change put right) by the caller's first scope instead.
    static std::unique_ptr<CdxFile> open(std::string_view path, bool read_only, bool shared,
                                         RecoveryHandler* handler = nullptr);
    ~CdxFile();

    const std::string& path() const { return file_.path(); }
    void set_recovery_handler(RecoveryHandler* handler) { handler_ = handler; }
    bool read_only() const { return read_only_; }
    bool shared() const { return shared_; }
    // Whether the path still leads to the file this handle has open.
    bool still_named() const { return file_.still_named(); }

    void begin_read();
    void end_read();
    // `repair`: a change that puts the index right (the keys a killed writer left out), which a
    // read-only handle may make too (it opens the file for writing for it).
    void begin_write(bool repair = false);
    void end_write();
    // Ends the outermost write scope of a change that failed part-way: nothing it kept is
    // written, and its rollback entries are left for the next scope to restore.
    void abandon_write();

    // Moves whenever cached pages of this file must be dropped.
    std::uint64_t generation() const { return generation_; }
    std::uint32_t counter() const { return header_.counter; }

    void read(std::uint32_t offset, unsigned char* out, std::size_t length);
    void write(std::uint32_t offset, const unsigned char* data, std::size_t length);

    // While on, the trees keep the pages they change decoded and give them to the file once,
    // when it asks (before it writes what it keeps): a change of many keys (an append batch)
    // then encodes each page it touches once. Turning it off asks for them.
    void set_write_back(bool on);
    bool write_back() const { return write_back_; }
    // Registers a holder (once) until its pages are asked for; release forgets it.
    void hold_pages(PageHolder* holder);
    void release_pages(PageHolder* holder);

    // A page for new content: the head of the free list, else a new page at the end.
    std::uint32_t allocate_page();
    // Two pages at the end of the file, for a tag header.
    std::uint32_t allocate_header();
    // Puts a page on the free list. Call only after every pointer to it is rewritten.
    void free_page(std::uint32_t page);

    const TagHeader& directory_header() const { return header_; }
    void set_directory_root(std::uint32_t root);

    // Empties the file to a header and an empty directory (reindex of every tag); a rebuild
    // entry (log_rebuild) must be in the rollback file first.
    void reset();

    // The rollback file's record of a change (inside a write scope, before the table's record
    // is written): a record's old keys (encode_record_change), records appended (`last`
    // kToTheEnd: every record from `first` on), or the tags of a rebuild.
    static constexpr std::uint32_t kToTheEnd = 0xFFFFFFFFu;
    void log_record_change(std::string_view payload);
    void log_appended(std::uint32_t first, std::uint32_t last);
    void log_rebuild(std::string_view tags);
    // For a file no other program can open meanwhile (the index of a table open exclusively):
    // the pages of a change stay in memory after it ends, and go to the file (through the
    // rollback file) only once many are kept, when asked (write_deferred) or when the handle closes. The
    // table holds every record those changes were made for: a program killed meanwhile leaves the file as it
    // was when the pages last went out, and a rollback file naming the records changed since, from which the
    // next opener puts the keys right. The first append since the pages went out logs every record from it to
    // the end of the table (log_appended); only a change of a record from before it logs its old keys
    // (logs_record).
    void set_deferred(bool on) { deferred_ = on && !shared_; }
    bool logs_record(std::uint32_t recno) const;
    // Writes the changes kept back (the table is flushed, or the handle closes).
    void write_deferred();

    // "file: offset n" for messages.
    std::string where(std::uint32_t offset) const;

private:
    CdxFile();
    void lock(platform::fs::LockKind kind);
    void unlock();
    // Reads the header when it changed (or was never read); with `look_for_rollback` a change
    // found first asks whether a killed writer left a rollback file (needs_recovery_).
    void refresh(bool look_for_rollback = true);
    void load_header();
    void write_header();
    void open_read_write();
    void write_empty_file(std::uint32_t counter);
    void hand_over_held();
    void start_epoch_state();
    void recover();
    void restore_from(const RollbackContents& left);
    void forget_change();
    void ensure_rollback_header();
    void reset_rollback();

    // Writes the kept pages through the rollback file; `end_of_change` also starts a new epoch.
    void write_kept_pages(bool end_of_change = false);

    platform::fs::File file_;
    RollbackFile rollback_;
    RecoveryHandler* handler_ = nullptr;
    bool needs_recovery_ = false;
    // The rollback file's epoch as this scope found it, and what the scope added to it.
    RollbackHeader epoch_;
    bool epoch_on_disk_ = false; // the rollback file's header is epoch_
    bool epoch_entries_ = false; // entries of epoch_ were written
    bool rollback_read_ = false; // epoch_ is read for this scope (every scope of a shared file)
    bool rebuilding_ = false;    // a rebuild entry is in the epoch: the pages need no images
    bool rebuild_done_ = false;  // ... and the file was emptied for it
    std::uint64_t rollback_end_ = RollbackFile::kEntriesOffset;
    std::vector<std::uint32_t> imaged_; // sorted: pages whose image the epoch holds
    std::uint32_t appended_from_ = 0;   // deferred: the epoch's append entry runs from here (0: none)
    std::uint32_t disk_end_ = 0;        // the file's length on disk
    bool header_dirty_ = false;         // header_ differs from the file's
    bool counter_moved_ = false;        // the counter moved in this write scope
    bool opened_for_repair_ = false;    // a read-only handle that had to open the file for writing
    bool deferred_ = false;
    bool force_recovery_ = false; // a change kept back failed: the next scope puts the keys right
    // Kept pages a change leaves in memory in a deferred file (32 MiB) before they go out.
    static constexpr std::size_t kDeferredPages = 65536;
    TagHeader header_;
    // Pages kept by write-back, by offset (sorted when written, so adjacent pages go together).
    std::unordered_map<std::uint32_t, std::array<unsigned char, kPageSize>> kept_;
    bool write_back_ = false;
    std::vector<PageHolder*> holders_;
    bool handing_over_ = false;
    static constexpr std::size_t kMaxKeptPages = 131072; // 64 MiB: written early beyond this
    std::string images_;                                 // room for a page entry, kept between changes
    std::uint32_t end_ = 0;
    std::uint64_t generation_ = 1;
    bool read_only_ = false;
    bool shared_ = false;
    bool loaded_ = false;
    int depth_ = 0;
    bool writing_ = false;
    bool dirty_ = false;
};

// Scope guards.
class ReadScope {
public:
    explicit ReadScope(CdxFile& file) : file_(file) { file_.begin_read(); }
    ~ReadScope() { file_.end_read(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    CdxFile& file_;
};

class WriteScope {
public:
    explicit WriteScope(CdxFile& file, bool repair = false) : file_(file) { file_.begin_write(repair); }
    ~WriteScope() { file_.end_write(); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    CdxFile& file_;
};

} // namespace platform::xbase::cdx
