// The compound index file as a store of 512-byte pages: its header at offset 0 (root of the
// tag directory, free page list, change counter), page allocation, and the lock and change
// counter through which several processes share it.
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

namespace platform::xbase::cdx {

// Every read of index pages happens inside a read scope and every change inside a write
// scope. In a shared file a read scope holds a shared lock and a write scope an exclusive
// lock on one byte of the .CDX at kLockOffset (past the end of any real index file, whose
// page pointers are 32-bit), so a reader never sees a tree half changed. Entering the
// outermost scope re-reads the change counter; when another process moved it, every page
// this process has cached is dropped (generation() moves). Leaving the outermost write
// scope bumps the counter when anything was written.
constexpr std::uint64_t kLockOffset = 0x100000000ULL;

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
    // and the fault, FileError when it cannot be opened.
    static std::unique_ptr<CdxFile> open(std::string_view path, bool read_only, bool shared);
    ~CdxFile();

    const std::string& path() const { return file_.path(); }
    bool read_only() const { return read_only_; }
    bool shared() const { return shared_; }
    // Whether the path still leads to the file this handle has open.
    bool still_named() const { return file_.still_named(); }

    void begin_read();
    void end_read();
    void begin_write();
    void end_write();

    // Moves whenever cached pages of this file must be dropped.
    std::uint64_t generation() const { return generation_; }
    std::uint32_t counter() const { return header_.counter; }

    void read(std::uint32_t offset, unsigned char* out, std::size_t length);
    void write(std::uint32_t offset, const unsigned char* data, std::size_t length);

    // While on, page writes of a change are kept in memory (reads see them) and go to the
    // file when the outermost write scope ends, from the file's end backwards (new pages
    // before the pages that point at them), adjacent pages in one write, before the header's
    // change counter; a change of many keys (an append batch) then writes each page
    // it touches once. A process killed during those writes may leave a tree damaged, as one
    // killed between the page writes of a single insert may (the check reports it, reindex
    // repairs it). Turning it off writes what is kept.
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

    // Empties the file to a header and an empty directory (reindex of every tag).
    void reset();

    // "file: offset n" for messages.
    std::string where(std::uint32_t offset) const;

private:
    CdxFile() = default;
    void lock(platform::fs::LockKind kind);
    void unlock();
    void refresh();
    void write_header();

    void write_kept_pages();

    platform::fs::File file_;
    TagHeader header_;
    // Pages kept by write-back, by offset (sorted when written, so adjacent pages go together).
    std::unordered_map<std::uint32_t, std::array<unsigned char, kPageSize>> kept_;
    bool write_back_ = false;
    std::vector<PageHolder*> holders_;
    bool handing_over_ = false;
    static constexpr std::size_t kMaxKeptPages = 131072; // 64 MiB: written early beyond this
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
    explicit WriteScope(CdxFile& file) : file_(file) { file_.begin_write(); }
    ~WriteScope() { file_.end_write(); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    CdxFile& file_;
};

} // namespace platform::xbase::cdx
