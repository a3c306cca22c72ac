// The rollback file beside a compound index: what a change keeps before it writes index pages,
// so that the next program puts the index back whole when the writer was killed half-way
// (layout and the whole protocol in cdx_rollback.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/files.h"

namespace platform::xbase::cdx {

// "<index file>-rollback": PLU.CDX keeps its rollback file in PLU.CDX-rollback.
std::string rollback_path(std::string_view index_path);

// The rollback file's header: the state of the index when the current epoch began.
struct RollbackHeader {
    std::uint32_t epoch = 1;
    std::uint32_t index_length = 0; // bytes of the index file
    std::uint32_t counter = 0;      // the index header's change counter
    bool operator==(const RollbackHeader&) const = default;
};

// The old keys of one record that a change rewrites, by tag name.
struct OldKey {
    std::string tag;
    bool present = false; // the record was in the tag (passed its filter)
    std::string key;
};
struct RecordChange {
    std::uint32_t recno = 0;
    std::vector<OldKey> old_keys;
};

struct PageImage {
    std::uint32_t offset = 0;
    std::string bytes; // one page as the index file held it when the epoch began
};

// Everything a rollback file holds for its current epoch.
struct RollbackContents {
    bool header_valid = false;
    RollbackHeader header;
    std::vector<RecordChange> records;
    // Records appended (first, last; last 0xFFFFFFFF: to the end of the table).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> appended;
    std::vector<PageImage> pages;        // in the order they were written
    std::vector<std::uint32_t> counters; // the change counter each page entry's change gave the index
    bool rebuild = false;                // the index is being rebuilt from the table
    std::string rebuild_tags;            // the tags to rebuild (the index's own encoding)
    std::uint64_t end = 0;               // where the next entry of the epoch goes
    bool pending() const { return !records.empty() || !appended.empty() || !pages.empty() || rebuild; }
};

// Payloads of the entries (the page entry is built in place, see RollbackFile::append_pages).
std::string encode_record_change(const RecordChange& change);
RecordChange decode_record_change(std::string_view payload); // throws CorruptFileError

class RollbackFile {
public:
    static constexpr std::uint64_t kEntriesOffset = 512;
    // A rollback file grown past this by a large change is cut back when its epoch ends.
    static constexpr std::uint64_t kKeptRoom = 1u << 20;
    enum Kind : std::uint32_t {
        kRecordEntry = 'C', // a record change: its old keys
        kAppendEntry = 'A', // records appended
        kPageEntry = 'P',   // page images
        kRebuildEntry = 'B' // a rebuild of every tag
    };

    explicit RollbackFile(std::string index_path);
    const std::string& path() const { return path_; }

    // Opens the file when it exists (read-write when asked); false when it does not.
    bool open_existing(bool writable);
    // Opens it read-write, creating it when missing.
    void open_for_writing();
    bool is_open() const { return file_.is_open(); }
    bool writable() const { return writable_ && file_.is_open(); }
    void close();

    // A look at the header and the first entry: false when there is no usable header; else
    // `header` is set and `pending` tells whether an entry of its epoch follows.
    bool peek(RollbackHeader& header, bool& pending);
    // The header and every whole entry of its epoch, up to the first torn or foreign one.
    RollbackContents read_all();

    // Writes the header; `discard_entries` also cuts the file back to it (entries of older
    // epochs are never read, so this only gives the room back).
    void write_header(const RollbackHeader& header, bool discard_entries);
    // Appends an entry at `at`; answers where the next one goes.
    std::uint64_t append(std::uint64_t at, Kind kind, std::uint32_t epoch, std::string_view payload);
    // A page entry: `images` holds `count` records of offset (4 bytes) and page (512 bytes)
    // after room for the entry's head and payload head (kPageEntryHead bytes), which this fills.
    static constexpr std::size_t kPageEntryHead = 16 + 8;
    std::uint64_t append_pages(std::uint64_t at, std::uint32_t epoch, std::uint32_t counter,
                               std::uint32_t count, std::string& images);
    static void remove(std::string_view index_path);

private:
    std::string path_;
    platform::fs::File file_;
    bool writable_ = false;
};

} // namespace platform::xbase::cdx
