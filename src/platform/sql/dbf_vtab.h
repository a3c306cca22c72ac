// The SQLite virtual-table module "dbf": one engine table (.DBF with its production index)
// seen as an SQL table, read and written through the xBase engine with its locks.
//
// Columns follow the table's field order. Values as SQL sees them:
//   C M      text, trailing blanks removed; blank -> NULL       (declared VARCHAR(n) / CLOB)
//   N F      REAL when the field has decimals, else INTEGER; blank -> NULL
//   I        INTEGER; B REAL; Y REAL (currency)
//   D        'YYYY-MM-DD'; empty date -> NULL                   (declared DATE)
//   T        'YYYY-MM-DD HH:MM:SS'; empty -> NULL               (declared DATETIME)
//   L        1 / 0; blank or '?' -> NULL                        (declared BOOLEAN)
// The rowid is the record number; deleted records are hidden. An equality on a column that
// a usable tag keys by exactly that field walks the tag instead of the table.
//
// Writes are whole steps against other programs: while a statement writes a table (SQLite
// opens the table's transaction for INSERT, UPDATE and DELETE only), its scans of that table
// lock each record before reading it and read it again under the lock. A record SQLite asks
// the record number of (the rows the statement changes or deletes) stays locked until the
// transaction ends, so `SET x = x + 1` computes from the record as it is when written; a
// record passed over is let go as the scan leaves it. A lock another program keeps longer
// than kWriteLockWaitMs fails the statement before it has written anything of that row.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform {
class Clock;
}

namespace platform::xbase {
class DbfTable;
class CdxIndex;
} // namespace platform::xbase

namespace platform::sql {

// How long a writing statement waits for a record another program holds locked, on the
// session's clock, trying again every kWriteLockRetryMs.
inline constexpr int kWriteLockWaitMs = 5000;
inline constexpr int kWriteLockRetryMs = 1;

// The records a scan hands SQLite the record numbers of, kept as the scan met them, for a
// select of whole records (SqlStatement::read_records).
class RecordValues;

// Record images of one length kept in blocks (no copying as they grow), numbered from 0. The
// first block holds kFirstBlock images and each next one twice as many as the one before: a
// few images take little memory, many take few blocks, and the large blocks are laid out in
// large pages.
class RecordImages {
public:
    static constexpr std::size_t kFirstBlock = 64;
    void append(std::string_view image) {
        if (count_ == 0) length_ = image.size();
        if (blocks_.empty() || in_last_ == kFirstBlock << (blocks_.size() - 1)) {
            new_block();
            in_last_ = 0;
        }
        blocks_.back().append(image);
        ++in_last_;
        ++count_;
    }
    std::size_t count() const { return count_; }
    std::size_t length() const { return length_; }
    std::string_view at(std::size_t place) const {
        // Block k starts at image kFirstBlock * (2^k - 1).
        const std::size_t k = static_cast<std::size_t>(std::bit_width(place / kFirstBlock + 1)) - 1;
        const std::size_t first = kFirstBlock * ((std::size_t{1} << k) - 1);
        return std::string_view(blocks_[k]).substr((place - first) * length_, length_);
    }
    void clear() {
        blocks_.clear();
        count_ = 0;
        in_last_ = 0;
    }

private:
    void new_block();
    std::vector<std::string> blocks_;
    std::size_t length_ = 0;
    std::size_t count_ = 0;
    std::size_t in_last_ = 0; // images in the last block
};

struct RecordCapture {
    RecordImages images;                  // the records, as met
    std::vector<std::uint32_t> recnos;    // the record number of each image
    const RecordValues* values = nullptr; // checks each record as it is met
    bool unreadable = false;              // a record met is not readable by `values`
};

// One engine table as the virtual tables of a connection use it. The table is opened
// shared on first use and may be released between statements (and is then opened again).
class DbfLink {
public:
    DbfLink(std::string native_path, platform::Clock* clock);
    ~DbfLink();

    const std::string& path() const { return path_; }
    // Opens on demand; SqlError naming the file when it is missing or cannot be opened.
    xbase::DbfTable& table();
    // The table with its record count as it is on disk now (a resume counts it anew).
    xbase::DbfTable& counted_table();
    // The count a resume took is not to be used by the next scan (it may run much later).
    void forget_count() { just_counted_ = false; }
    // Whether an open since the last call found other fields than before (the file was
    // replaced): the virtual table must then be declared again.
    bool take_fields_changed() { return std::exchange(fields_changed_, false); }
    bool fields_changed() const { return fields_changed_; }
    xbase::CdxIndex* index(); // the production index, or null
    // The usable tag keyed by exactly field `field` (its position in the index), or -1.
    int tag_for_field(int field);
    // Closes the engine's handles when no cursor reads them.
    void release();
    // Between statements: when no cursor reads the table, lets its open lock go but keeps
    // the handles (another program may then open the table exclusively); the next use takes
    // the lock again and reuses them when the name still leads to the same table and index
    // files, else opens anew. An exclusive or failing suspension releases.
    void park();
    bool is_open() const { return table_ != nullptr && !parked_; }

    int cursors = 0;                  // open SQL cursors over this table
    RecordCapture* capture = nullptr; // while set, every record number asked keeps its record

    // While a statement writes this table (its transaction), scans lock the records they read.
    bool lock_reads = false;
    // Takes record n's lock for the statement, once more when it is already held (the holds
    // are counted), waiting for another program up to kWriteLockWaitMs; SqlError naming the
    // table and the record when it stays locked.
    void lock_row(std::uint32_t n);
    // One hold of record n let go; the lock goes with the last.
    void unlock_row(std::uint32_t n);
    // Every record lock of the statement let go (its transaction ended).
    void unlock_rows();
    bool holds_rows() const { return !row_locks_.empty(); }

private:
    void open();
    void close_handles();
    std::string path_;
    platform::Clock* clock_;
    std::unique_ptr<xbase::DbfTable> table_;
    std::shared_ptr<xbase::CdxIndex> index_;
    std::vector<int> field_tags_;
    std::vector<std::string> field_names_; // as first opened, to notice a replaced table
    bool fields_changed_ = false;
    bool parked_ = false;
    std::map<std::uint32_t, int> row_locks_; // record number -> holds
    // The records were counted when the handles were resumed for this statement, and no scan
    // has taken that count yet.
    bool just_counted_ = false;
};

// Where the module finds the link of a virtual table (its one module argument is the id).
class DbfLinkRegistry {
public:
    virtual ~DbfLinkRegistry() = default;
    virtual DbfLink* link(int id) = 0;
};

// Registers the module "dbf" on the connection.
void register_dbf_module(sqlite3* db, DbfLinkRegistry* registry);

// The declared column type of a field (see the table above), without collation.
std::string declared_type(char type, int length, int decimals);

} // namespace platform::sql
