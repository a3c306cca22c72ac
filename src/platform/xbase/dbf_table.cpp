// The .DBF table: opening with checks, the record buffer, appends and writes with their locks
// and index maintenance, pack and zap. Header layout: dbf_header.cpp; field forms:
// dbf_fields.cpp; lock offsets: dbf_locks.h.
//
// Write order. An append writes, in this order and each straight to the file before it returns,
// in every open mode (nothing is kept back in this process, so a program that is killed loses
// no append it was told had been made): the record bytes followed by the 0x1A end-of-file
// marker, then the header's last-update date and record count, then the record's keys in the
// attached indexes. A process that dies between the first two leaves a record beyond the count,
// never a count beyond the records, and a reader always takes the smaller of the header count
// and the records the file size holds (the next append overwrites that record). Writes are not
// synced: flush() does that. An index holds its lock from before the record is written until
// its keys are (the change is bracketed by begin_change and end_change), and keeps in its
// rollback file what puts it right (cdx_rollback.cpp): a process that dies anywhere in between
// leaves the index whole, and the next program that takes the lock gives the record its keys.
//
// Batches. append_batch keeps the same order for many records under one header lock: the file
// is first extended to hold them (so a write the kernel cuts short at a page still leaves whole
// records), then every record and the end mark go in one write (pieces of 1 MiB for a larger
// batch), then the count once, then the keys. A process killed before the count leaves whole
// records beyond it, which the next append overwrites; killed during the keys, the next program
// that takes the index's lock gives the batch's counted records their keys.
//
// Shared readers. A handle keeps the record count it last saw; moving past it re-reads the
// count (and the file size) from disk, so records appended by other programs appear. Reads of
// consecutive records are served from a read-ahead block; every other move reads the record
// from disk. Taking a record or header lock drops the read-ahead block, so a read under a lock
// always sees the last write; the header lock also re-reads the count.
//
// Pack. The live records go to "<table>.packing" and their memos to "<memo>.packing" beside
// the old files; both are synced, then the memo copy and the table copy are renamed over the
// old files, one right after the other. A process that dies before the first rename leaves the
// old table and memo untouched (the next pack replaces the leftover copies). One that dies
// between the two renames leaves the table copy beside the packed memo file: the next exclusive
// open finishes the pack by renaming it into place (no single rename can replace two files).
// A pack never turns a damaged memo into an empty one: when any live record's memo cannot be
// read, the copies are removed and the pack is refused with the list of those memos.
#include "platform/xbase/dbf_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_collation.h"
#include "platform/xbase/dbf_fields.h"
#include "platform/xbase/dbf_locks.h"
#include "platform/xbase/memo_file.h"

namespace platform::xbase {

namespace lk = dbf_lock_offsets;
using platform::fs::File;
using platform::fs::LockKind;
using platform::fs::OpenMode;

namespace {

constexpr std::size_t kReadAheadBytes = 64 * 1024;
constexpr std::int64_t kReadAheadFreshMs = 100;
constexpr std::size_t kMaxReadErrors = 100;
constexpr std::size_t kBatchPieceBytes = 1 << 20;
// The unit in which the kernel copies a write into the file (a killed process's write stops
// at such a boundary); larger pages are multiples of it.
constexpr std::uint64_t kPageBytes = 4096;

// Every handle of one file in this process shares one count of the records rewritten
// through any of them, so a read-ahead block read before another handle's write is read
// afresh at once, whatever its age.
using WriteCount = std::atomic<std::uint64_t>;

std::shared_ptr<WriteCount> write_count_of(const FileIdentity& identity) {
    static std::mutex guard;
    static std::map<FileIdentity, std::weak_ptr<WriteCount>> counts;
    std::lock_guard lock(guard);
    std::weak_ptr<WriteCount>& slot = counts[identity];
    std::shared_ptr<WriteCount> count = slot.lock();
    if (!count) {
        // Slots of files no handle holds any more go as new ones come.
        for (auto it = counts.begin(); it != counts.end();)
            it = it->second.expired() && &it->second != &slot ? counts.erase(it) : std::next(it);
        count = std::make_shared<WriteCount>(0);
        slot = count;
    }
    return count;
}

// The memo file's path: the table's with .FPT or .DBT, in the case of the table's extension.
std::string memo_path_for(const std::string& table_path, bool fpt) {
    std::string ext = fpt ? ".FPT" : ".DBT";
    auto slash = table_path.find_last_of('/');
    auto dot = table_path.find_last_of('.');
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? table_path.substr(0, dot)
                           : table_path;
    bool lower = dot != std::string::npos && dot + 1 < table_path.size() && table_path[dot + 1] >= 'a' &&
                 table_path[dot + 1] <= 'z';
    if (lower) ext = platform::lower_cp1252(ext);
    return base + ext;
}

MemoKind memo_kind_for(std::uint8_t version) {
    if (uses_fpt_memo(version)) return MemoKind::FPT;
    if (is_dbase4(version)) return MemoKind::DBT4;
    return MemoKind::DBT3;
}

} // namespace

// A record image as expressions and indexes see it: the current buffer or a copy of a record
// as it is on disk.
class DbfRecordView final : public RecordSource {
public:
    DbfRecordView(const DbfTable::Impl& table, const std::string& bytes, const std::uint32_t& recno,
                  const std::vector<std::optional<std::string>>* pending)
        : table_(table), bytes_(bytes), recno_(recno), pending_(pending) {}
    int find_field(std::string_view name) const override;
    const FieldInfo& field_info(int index) const override;
    Value field_value(int index) const override;
    bool is_deleted() const override { return !bytes_.empty() && bytes_[0] == '*'; }
    std::uint32_t record_number() const override { return recno_; }

private:
    const DbfTable::Impl& table_;
    const std::string& bytes_;
    const std::uint32_t& recno_;
    const std::vector<std::optional<std::string>>* pending_;
};

struct DbfTable::Impl {
    std::string path;
    DbfHeader header;
    OpenOptions options;
    platform::Clock* clock = nullptr;
    File file;
    FileIdentity identity;
    std::unique_ptr<MemoFile> memo;
    std::string memo_path;
    mutable OpenReport report;
    std::unordered_map<std::string, int> field_by_name;
    bool vfp = false;

    std::uint32_t known_count = 0;      // records this handle knows of
    std::uint32_t verified_present = 0; // records known to be in the file
    std::uint32_t opened_count = 0;     // the header's count when opened

    std::string buf; // current record image (record_length bytes)
    // The empty record, made from the fields by the first blank_image and copied after.
    mutable std::string blank_record;
    std::uint32_t recno = 0;
    std::vector<std::optional<std::string>> pending_memo; // cp1252 bytes to store per M field
    bool memo_edits = false;                              // some pending_memo entry is set
    DbfRecordView current{*this, buf, recno, &pending_memo};

    // Read-ahead of consecutive records; in a shared open it serves reads for a short while
    // only, so a record another program changed meanwhile is read afresh.
    std::string cache;
    std::uint32_t cache_first = 0;
    std::uint32_t cache_count = 0;
    std::int64_t cache_ticks = 0;
    std::shared_ptr<WriteCount> writes = std::make_shared<WriteCount>(0); // the file's, once open
    std::uint64_t cache_writes = 0; // the file's count when the block was read

    // Records of the append in progress (they follow `batch_first - 1`), written by flush_batch
    // before the append returns.
    std::string batch;
    std::uint32_t batch_first = 0;
    std::uint32_t batch_count = 0;

    bool header_locked_explicitly = false;
    std::vector<std::shared_ptr<TableIndex>> indexes;
    bool dirty = false;

    // ---- helpers ----
    FieldRef ref(int i) const { return FieldRef{header.fields[static_cast<std::size_t>(i)], path, vfp}; }
    const DbfField& fld(int i) const { return header.fields[static_cast<std::size_t>(i)]; }
    char* at(std::string& image, int i) { return image.data() + fld(i).offset; }
    const char* at(const std::string& image, int i) const { return image.data() + fld(i).offset; }
    std::uint64_t record_offset(std::uint32_t n) const {
        return static_cast<std::uint64_t>(header.header_length) +
               static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(header.record_length);
    }
    bool exclusive() const { return options.share == ShareMode::Exclusive; }

    void check_field(int i) const {
        if (i < 0 || i >= static_cast<int>(header.fields.size()))
            throw XbaseError("table " + path + ": there is no field number " + std::to_string(i));
    }
    void check_writable(const char* what) const {
        if (options.read_only)
            throw XbaseError("table " + path + " is open read-only: cannot " + std::string(what));
    }
    // Records may change only while the production index is open beside the table, so its
    // tags never fall out of step (a table without the header flag has none to keep).
    void check_records_writable(const char* what) const {
        check_writable(what);
        if ((header.table_flags & kProductionIndexFlag) != 0 && indexes.empty())
            throw XbaseError("table " + path + ": cannot " + std::string(what) +
                             " while its production index is not open (open the index with the table, "
                             "or rebuild it if it is damaged)");
    }
    void note_read_error(const std::string& message) const {
        if (report.read_errors.size() < kMaxReadErrors) report.read_errors.push_back(message);
    }

    std::string memo_bytes(const std::string& image, const std::vector<std::optional<std::string>>* pending,
                           std::uint32_t n, int i) const;
    void blank_image(std::string& image) const;
    void set_pending_memo(int i, std::string bytes) {
        pending_memo[static_cast<std::size_t>(i)] = std::move(bytes);
        memo_edits = true;
    }
    void drop_pending_memos() {
        if (!memo_edits) return;
        std::fill(pending_memo.begin(), pending_memo.end(), std::nullopt);
        memo_edits = false;
    }

    // Record count as on disk: the smaller of the header's count and the records the file holds.
    std::uint32_t count_on_disk();
    void read_record(std::uint32_t n, std::string& out);
    void flush_batch();
    void write_header_count(std::uint32_t count);
    std::string today_update_bytes(std::uint32_t count) const;

    // Locks taken for the length of one write; released by the destructor.
    struct HeldLock {
        Impl* impl = nullptr;
        std::uint64_t offset = 0;
        ~HeldLock() {
            if (impl) impl->release(offset);
        }
    };
    bool take(std::uint64_t offset);
    void release(std::uint64_t offset);
    bool holds(std::uint64_t offset) const { return process_lock_registry().held_by(identity, offset, this); }
    void take_header_for_write(HeldLock& guard);
    void write_pending_memos(const std::string* old_image);
};

namespace {

// Brackets one record write for every attached index (TableIndex::begin_change); a write that
// does not reach end() tells the indexes it failed.
class IndexChange {
public:
    explicit IndexChange(std::vector<std::shared_ptr<TableIndex>>& indexes) : indexes_(indexes) {
        for (auto& index : indexes_) {
            index->begin_change();
            ++begun_;
        }
    }
    void end() {
        ended_ = true;
        for (auto& index : indexes_)
            index->end_change(true);
    }
    ~IndexChange() {
        if (ended_) return;
        // Only on the way out of a failed write: the error that ended it is the one the caller
        // must see.
        for (std::size_t i = 0; i < begun_; ++i) {
            try {
                indexes_[i]->end_change(false);
            } catch (const std::exception&) {
            }
        }
    }
    IndexChange(const IndexChange&) = delete;
    IndexChange& operator=(const IndexChange&) = delete;

private:
    std::vector<std::shared_ptr<TableIndex>>& indexes_;
    std::size_t begun_ = 0;
    bool ended_ = false;
};

} // namespace

int DbfRecordView::find_field(std::string_view name) const {
    auto it = table_.field_by_name.find(platform::upper_cp1252(name));
    return it == table_.field_by_name.end() ? -1 : it->second;
}

const FieldInfo& DbfRecordView::field_info(int index) const {
    table_.check_field(index);
    return table_.fld(index).info;
}

Value DbfRecordView::field_value(int index) const {
    table_.check_field(index);
    const auto& f = table_.fld(index);
    if (f.info.type == 'M') return Value::of_text(table_.memo_bytes(bytes_, pending_, recno_, index));
    return read_value(table_.ref(index), table_.at(bytes_, index));
}

std::string DbfTable::Impl::memo_bytes(const std::string& image,
                                       const std::vector<std::optional<std::string>>* pending,
                                       std::uint32_t n, int i) const {
    if (pending && (*pending)[static_cast<std::size_t>(i)]) return *(*pending)[static_cast<std::size_t>(i)];
    std::uint32_t block = read_memo_block(ref(i), at(image, i));
    if (block == 0) return {};
    if (!memo) {
        note_read_error("table " + path + ", record " + std::to_string(n) + ", field " + fld(i).info.name +
                        ": memo file " + memo_path + " is missing; the memo reads as empty");
        return {};
    }
    try {
        return memo->read(block);
    } catch (const CorruptFileError& e) {
        note_read_error("table " + path + ", record " + std::to_string(n) + ", field " + fld(i).info.name +
                        ": " + e.what() + "; the memo reads as empty");
        return {};
    }
}

void DbfTable::Impl::blank_image(std::string& image) const {
    if (blank_record.size() != static_cast<std::size_t>(header.record_length)) {
        blank_record.assign(static_cast<std::size_t>(header.record_length), ' ');
        for (int i = 0; i < static_cast<int>(header.fields.size()); ++i)
            blank_field(ref(i), blank_record.data() + fld(i).offset);
    }
    image.assign(blank_record);
}

std::uint32_t DbfTable::Impl::count_on_disk() {
    // Bytes 4..7 hold the count, byte 28 the table flags: another program may have given the
    // table a production index since this handle opened it.
    char b[29];
    if (file.read_at(0, b, sizeof b) != sizeof b)
        throw CorruptFileError("table " + path + " is damaged: the header is truncated");
    header.table_flags = static_cast<std::uint8_t>(b[28]);
    const std::uint32_t count = read_u32le(b + 4);
    // Records up to verified_present are known to be on disk (writers add records before they
    // count them and only an exclusive pack or zap removes any); the file size is asked only
    // for a count beyond them.
    if (count <= verified_present) return count;
    const std::uint64_t size = file.size();
    const std::uint64_t hl = static_cast<std::uint64_t>(header.header_length);
    const std::uint64_t present =
        size > hl ? (size - hl) / static_cast<std::uint64_t>(header.record_length) : 0;
    verified_present = static_cast<std::uint32_t>(std::min<std::uint64_t>(present, 0xFFFFFFFFu));
    return std::min(count, verified_present);
}

void DbfTable::Impl::read_record(std::uint32_t n, std::string& out) {
    const auto rl = static_cast<std::size_t>(header.record_length);
    out.resize(rl);
    if (file.read_at(record_offset(n), out.data(), rl) != rl)
        throw CorruptFileError("table " + path + " is damaged: record " + std::to_string(n) +
                               " is cut short by the end of the file");
}

std::string DbfTable::Impl::today_update_bytes(std::uint32_t count) const {
    int y = 0, m = 0, d = 0;
    try {
        auto parts = platform::decode_date(clock->now());
        y = parts.year;
        m = parts.month;
        d = parts.day;
    } catch (const platform::Error&) {
    }
    return encode_update_and_count(y, m, d, count);
}

void DbfTable::Impl::write_header_count(std::uint32_t count) {
    std::string b = today_update_bytes(count);
    file.write_at(1, b.data(), b.size());
    header.record_count = count;
}

void DbfTable::Impl::flush_batch() {
    if (!batch_count) return;
    // The batch is taken first, so that a write that fails leaves nothing to be written later
    // (a count written without its records).
    std::string out = std::move(batch);
    const std::uint32_t first = batch_first;
    const std::uint32_t last = batch_first + batch_count - 1;
    batch.clear();
    batch_count = 0;
    batch_first = 0;
    out.push_back(kEndOfFile);
    // The bytes written end where the count written next says the table ends.
    XBASE_ASSERT(record_offset(first) + out.size() ==
                     static_cast<std::uint64_t>(header.header_length) +
                         static_cast<std::uint64_t>(last) * static_cast<std::uint64_t>(header.record_length) +
                         1,
                 "table " + path + ": the records appended do not fill the record count written");
    // A write that crosses a page boundary can be cut short there when the process is killed.
    // The file then first grows to hold the whole records, as a batch's does, so such a cut
    // leaves a whole record beyond the count and never a piece of one.
    const std::uint64_t at = record_offset(first);
    const std::uint64_t records_end = at + out.size() - 1;
    if (at / kPageBytes != (records_end - 1) / kPageBytes && file.size() < records_end)
        file.truncate(records_end);
    file.write_at(at, out.data(), out.size());
    verified_present = std::max(verified_present, last);
    write_header_count(last);
}

bool DbfTable::Impl::take(std::uint64_t offset) {
    if (holds(offset)) return true;
    if (!file.try_lock(offset, 1, LockKind::Exclusive)) return false;
    process_lock_registry().add(identity, offset, this);
    return true;
}

void DbfTable::Impl::release(std::uint64_t offset) {
    if (!holds(offset)) return;
    file.unlock(offset, 1);
    process_lock_registry().remove(identity, offset, this);
}

void DbfTable::Impl::take_header_for_write(HeldLock& guard) {
    if (exclusive() || holds(lk::kHeaderLock)) return;
    if (!file.lock_with_deadline(lk::kHeaderLock, 1, LockKind::Exclusive, *clock,
                                 options.header_lock_timeout_ms, 1))
        throw RecordLockedError("table " + path + ": the header is locked by another program (waited " +
                                std::to_string(options.header_lock_timeout_ms) + " ms)");
    process_lock_registry().add(identity, lk::kHeaderLock, this);
    guard.impl = this;
    guard.offset = lk::kHeaderLock;
}

void DbfTable::Impl::write_pending_memos(const std::string* old_image) {
    for (int i = 0; i < static_cast<int>(header.fields.size()); ++i) {
        auto& p = pending_memo[static_cast<std::size_t>(i)];
        if (!p) continue;
        std::uint32_t block = 0;
        if (!p->empty()) {
            std::uint32_t old = old_image ? read_memo_block(ref(i), at(*old_image, i)) : 0;
            block = old ? memo->replace(old, *p) : memo->write(*p);
        }
        write_memo_block(ref(i), at(buf, i), block);
    }
}

// ---------------------------------------------------------------------------------------------

DbfTable::DbfTable() : impl_(std::make_unique<Impl>()) {}

DbfTable::~DbfTable() {
    try {
        if (impl_->file.is_open() && !impl_->options.read_only) {
            impl_->flush_batch();
            if (impl_->dirty) {
                std::string b = impl_->today_update_bytes(0);
                impl_->file.write_at(1, b.data(), 3); // the date only: the count is the disk's
            }
        }
    } catch (const std::exception&) {
        // Closing cannot report; the record bytes were written before the count.
    }
    process_lock_registry().remove_all(impl_.get());
}

std::unique_ptr<DbfTable> DbfTable::create(std::string_view path, const std::vector<FieldSpec>& fields,
                                           const CreateOptions& options, platform::Clock* clock) {
    const std::string native = platform::fs::resolve(path);
    DbfHeader h = make_dbf_header(fields, options, native);
    platform::Clock& c = clock ? *clock : platform::system_clock();
    try {
        auto parts = platform::decode_date(c.now());
        h.update_year = parts.year;
        h.update_month = parts.month;
        h.update_day = parts.day;
    } catch (const platform::Error&) {
    }
    bool has_memo =
        std::any_of(h.fields.begin(), h.fields.end(), [](const DbfField& f) { return f.info.type == 'M'; });
    std::string bytes = build_dbf_header(h);
    bytes.push_back(kEndOfFile);
    {
        File f(native, OpenMode::CreateNew);
        try {
            f.write_at(0, bytes.data(), bytes.size());
            if (has_memo) {
                const MemoKind kind = memo_kind_for(h.version);
                // dBASE IV counts memo blocks in units of 512 bytes; dBASE III always uses 512.
                const int block = kind == MemoKind::FPT
                                      ? options.memo_block_size
                                      : std::max(512, (options.memo_block_size + 511) / 512 * 512);
                MemoFile::create(memo_path_for(native, uses_fpt_memo(h.version)), kind, block);
            }
        } catch (...) {
            f.close();
            platform::fs::remove_file(native);
            throw;
        }
    }
    OpenOptions open_options;
    open_options.share = options.exclusive ? ShareMode::Exclusive : ShareMode::Shared;
    open_options.clock = clock;
    return open(native, open_options);
}

std::unique_ptr<DbfTable> DbfTable::open(std::string_view path, const OpenOptions& options) {
    std::unique_ptr<DbfTable> table(new DbfTable());
    Impl& t = *table->impl_;
    t.options = options;
    t.clock = options.clock ? options.clock : &platform::system_clock();
    t.path = platform::fs::resolve(path);
    const bool exclusive = options.share == ShareMode::Exclusive;
    const OpenMode mode = (options.read_only && !exclusive) ? OpenMode::Read : OpenMode::ReadWrite;

    // Take the open lock, then make sure the name still leads to the file locked (a pack by
    // another program may have renamed a new file over it meanwhile).
    for (int attempt = 0;; ++attempt) {
        t.file.open(t.path, mode);
        if (!t.file.try_lock(lk::kOpenLock, 1, exclusive ? LockKind::Exclusive : LockKind::Shared))
            throw RecordLockedError("table " + t.path +
                                    (exclusive
                                         ? " is in use by another program: it cannot be opened exclusively"
                                         : " is open exclusively by another program"));
        t.identity = t.file.identity();
        if (t.file.still_named() || attempt >= 3) break;
    }
    t.writes = write_count_of(t.identity);

    // Checks first; nothing is written to a file before it has passed them.
    std::string head(kFileHeaderSize, '\0');
    head.resize(t.file.read_at(0, head.data(), head.size()));
    DbfHeader first = parse_file_header(head, t.path);
    std::string all(static_cast<std::size_t>(first.header_length), '\0');
    all.resize(t.file.read_at(0, all.data(), all.size()));
    t.header = parse_dbf_header(all, t.path);
    t.vfp = is_visual_foxpro(t.header.version);
    for (int i = 0; i < static_cast<int>(t.header.fields.size()); ++i)
        t.field_by_name.emplace(t.fld(i).info.name, i);

    const std::uint64_t size = t.file.size();
    const std::uint64_t hl = static_cast<std::uint64_t>(t.header.header_length);
    const std::uint64_t present =
        size > hl ? (size - hl) / static_cast<std::uint64_t>(t.header.record_length) : 0;
    t.known_count = t.header.record_count;
    t.opened_count = t.header.record_count;
    t.verified_present = static_cast<std::uint32_t>(std::min<std::uint64_t>(present, 0xFFFFFFFFu));
    if (t.header.record_count > present) {
        t.report.warnings.push_back("table " + t.path + ": the header counts " +
                                    std::to_string(t.header.record_count) + " records but the file holds " +
                                    std::to_string(present) + "; opened with the " + std::to_string(present) +
                                    " records present");
        t.known_count = static_cast<std::uint32_t>(present);
    }

    bool has_memo = std::any_of(t.header.fields.begin(), t.header.fields.end(),
                                [](const DbfField& f) { return f.info.type == 'M'; });
    if (has_memo) {
        const bool fpt = uses_fpt_memo(t.header.version) ||
                         (t.header.version == 0x03 && platform::fs::file_exists(memo_path_for(t.path, true)));
        t.memo_path = platform::fs::resolve(memo_path_for(t.path, fpt));
        if (platform::fs::file_exists(t.memo_path)) {
            t.memo = MemoFile::open(t.memo_path, fpt ? MemoKind::FPT : memo_kind_for(t.header.version),
                                    options.read_only);
        } else {
            t.report.warnings.push_back("table " + t.path + ": memo file " + t.memo_path +
                                        " is missing; memo fields read as empty and cannot be written");
        }
        // A pack that died between its two renames left the packed table copy beside a memo
        // file that is already the packed one: an exclusive open puts the copy in place.
        const std::string copy = t.path + ".packing";
        if (platform::fs::file_exists(copy) && !platform::fs::file_exists(t.memo_path + ".packing")) {
            if (exclusive && !options.read_only) {
                t.memo.reset();
                t.file.close();
                platform::fs::replace_file(copy, t.path, platform::fs::OnFailure::Throw);
                auto finished = open(path, options);
                auto& w = finished->impl_->report.warnings;
                w.insert(w.begin(),
                         "table " + t.path +
                             ": finished a pack that was interrupted before the table copy replaced "
                             "the table (its memo file was already the packed one)");
                return finished;
            }
            t.report.warnings.push_back(
                "table " + t.path + ": a pack was interrupted after replacing the memo file " + t.memo_path +
                "; memos may read wrong until the table is opened "
                "exclusively, which finishes the pack");
        }
    }
    t.pending_memo.assign(t.header.fields.size(), std::nullopt);
    t.blank_image(t.buf);
    return table;
}

const std::string& DbfTable::path() const {
    return impl_->path;
}
DbfVersion DbfTable::version() const {
    return static_cast<DbfVersion>(impl_->header.version);
}
std::uint8_t DbfTable::version_byte() const {
    return impl_->header.version;
}
std::uint8_t DbfTable::language_driver() const {
    return impl_->header.language_driver;
}
ShareMode DbfTable::share_mode() const {
    return impl_->options.share;
}
bool DbfTable::read_only() const {
    return impl_->options.read_only;
}
const OpenReport& DbfTable::open_report() const {
    return impl_->report;
}
std::uint32_t DbfTable::header_record_count() const {
    return impl_->opened_count;
}

std::optional<double> DbfTable::last_update() const {
    const DbfHeader& h = impl_->header;
    double day = 0;
    if (!platform::try_encode_date(h.update_year, h.update_month, h.update_day, day)) return std::nullopt;
    return day;
}

int DbfTable::field_count() const {
    return static_cast<int>(impl_->header.fields.size());
}
int DbfTable::record_length() const {
    return impl_->header.record_length;
}
int DbfTable::header_length() const {
    return impl_->header.header_length;
}
MemoFile* DbfTable::memo_file() const {
    return impl_->memo.get();
}
std::string DbfTable::high_sort_value() const {
    return high_sort_value_for(impl_->header.language_driver);
}

bool DbfTable::has_production_index_flag() const {
    return (impl_->header.table_flags & kProductionIndexFlag) != 0;
}

void DbfTable::set_production_index_flag(bool on) {
    Impl& t = *impl_;
    t.check_writable("change the production index flag");
    std::uint8_t flags = t.header.table_flags;
    flags = on ? (flags | kProductionIndexFlag) : (flags & ~kProductionIndexFlag);
    char b = static_cast<char>(flags);
    t.file.write_at(28, &b, 1);
    t.header.table_flags = flags;
}

const FieldInfo& DbfTable::field(int index) const {
    impl_->check_field(index);
    return impl_->fld(index).info;
}

int DbfTable::find_field(std::string_view name) const {
    return impl_->current.find_field(name);
}

std::uint32_t DbfTable::record_count() {
    return impl_->known_count;
}

void DbfTable::refresh_record_count() {
    Impl& t = *impl_;
    t.cache_count = 0;
    t.known_count = t.count_on_disk();
}

void DbfTable::go_to(std::uint32_t n) {
    Impl& t = *impl_;
    if (n == 0 || n > t.known_count) {
        if (n != 0) refresh_record_count();
        if (n == 0 || n > t.known_count)
            throw XbaseError("table " + t.path + ": there is no record " + std::to_string(n) +
                             " (the table has " + std::to_string(t.known_count) + ")");
    }
    const auto rl = static_cast<std::size_t>(t.header.record_length);
    const bool sequential = n == t.recno + 1;
    // The block's age is judged on the coarse clock (a few nanoseconds a record), and only
    // for a record the block holds.
    if (sequential && n >= t.cache_first && n < t.cache_first + t.cache_count &&
        t.writes->load(std::memory_order_relaxed) == t.cache_writes &&
        (t.exclusive() || t.clock->coarse_ticks_ms() - t.cache_ticks <= kReadAheadFreshMs)) {
        std::memcpy(t.buf.data(), t.cache.data() + (n - t.cache_first) * rl, rl);
    } else if (sequential) {
        std::uint32_t want = static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / rl));
        want = std::min(want, t.known_count - n + 1);
        t.cache.resize(want * rl);
        std::size_t got = t.file.read_at(t.record_offset(n), t.cache.data(), want * rl);
        t.cache_first = n;
        t.cache_count = static_cast<std::uint32_t>(got / rl);
        t.cache_writes = t.writes->load(std::memory_order_relaxed);
        t.cache_ticks = t.exclusive() ? 0 : t.clock->coarse_ticks_ms();
        if (t.cache_count == 0)
            throw CorruptFileError("table " + t.path + " is damaged: record " + std::to_string(n) +
                                   " is cut short by the end of the file");
        std::memcpy(t.buf.data(), t.cache.data(), rl);
    } else {
        t.read_record(n, t.buf);
    }
    t.recno = n;
    t.drop_pending_memos();
}

void DbfTable::read_records(std::span<const std::uint32_t> recnos, std::string& out,
                            std::span<const std::uint32_t> slots) {
    Impl& t = *impl_;
    const auto rl = static_cast<std::size_t>(t.header.record_length);
    out.resize(recnos.size() * rl);
    // Records at most this many apart are read in one piece with those between them.
    const std::uint32_t gap = static_cast<std::uint32_t>(std::max<std::size_t>(1, 4096 / rl));
    const std::size_t max_run = std::max<std::size_t>(1, kReadAheadBytes * 4 / rl);
    if (!slots.empty() && slots.size() != recnos.size())
        throw XbaseError("table " + t.path + ": " + std::to_string(slots.size()) + " places for " +
                         std::to_string(recnos.size()) + " records");
    const auto slot = [&](std::size_t k) -> std::size_t {
        if (slots.empty()) return k;
        if (slots[k] >= recnos.size())
            throw XbaseError("table " + t.path + ": place " + std::to_string(slots[k]) + " for " +
                             std::to_string(recnos.size()) + " records");
        return slots[k];
    };
    std::string piece;
    std::size_t i = 0;
    while (i < recnos.size()) {
        const std::uint32_t first = recnos[i];
        if (first == 0 || first > t.known_count) {
            if (first != 0) refresh_record_count();
            if (first == 0 || first > t.known_count)
                throw XbaseError("table " + t.path + ": there is no record " + std::to_string(first) +
                                 " (the table has " + std::to_string(t.known_count) + ")");
        }
        std::size_t j = i + 1;
        while (j < recnos.size() && recnos[j] >= recnos[j - 1] && recnos[j] - recnos[j - 1] <= gap &&
               recnos[j] - first < max_run && recnos[j] <= t.known_count)
            ++j;
        const std::uint32_t last = recnos[j - 1];
        const std::size_t span = static_cast<std::size_t>(last - first + 1) * rl;
        char* target = nullptr;
        if (slots.empty() && last - first + 1 == j - i) {
            target = out.data() + i * rl; // a run without holes goes straight to its place
        } else {
            piece.resize(span);
            target = piece.data();
        }
        if (t.file.read_at(t.record_offset(first), target, span) != span)
            throw CorruptFileError("table " + t.path + " is damaged: record " + std::to_string(last) +
                                   " is cut short by the end of the file");
        if (target == piece.data())
            for (std::size_t k = i; k < j; ++k)
                std::memcpy(out.data() + slot(k) * rl, piece.data() + (recnos[k] - first) * rl, rl);
        i = j;
    }
}

void DbfTable::visit_records(std::span<const std::uint32_t> recnos,
                             const std::function<void(const RecordSource&)>& visit) {
    Impl& t = *impl_;
    const auto rl = static_cast<std::size_t>(t.header.record_length);
    std::string images, image;
    std::uint32_t recno = 0;
    DbfRecordView view(t, image, recno, nullptr);
    // A piece at a time, so that a long list needs no room for all of its records at once.
    const std::size_t piece = std::max<std::size_t>(1, (1u << 20) / rl);
    for (std::size_t done = 0; done < recnos.size(); done += piece) {
        const auto part = recnos.subspan(done, std::min(piece, recnos.size() - done));
        read_records(part, images);
        for (std::size_t k = 0; k < part.size(); ++k) {
            image.assign(images, k * rl, rl);
            recno = part[k];
            visit(view);
        }
    }
}

std::size_t DbfTable::read_file_bytes(std::uint64_t offset, char* target, std::size_t length) const {
    return impl_->file.read_at(offset, target, length);
}

void DbfTable::load_record(std::uint32_t n, std::string_view image) {
    Impl& t = *impl_;
    const auto rl = static_cast<std::size_t>(t.header.record_length);
    if (image.size() != rl)
        throw XbaseError("table " + t.path + ": a record image of " + std::to_string(image.size()) +
                         " bytes for records of " + std::to_string(rl));
    std::memcpy(t.buf.data(), image.data(), rl);
    t.recno = n;
    t.drop_pending_memos();
}

std::string_view DbfTable::buffer_image() const {
    return impl_->buf;
}

void DbfTable::set_buffer_image(std::string_view image) {
    Impl& t = *impl_;
    if (image.size() != t.buf.size())
        throw XbaseError("table " + t.path + ": a record image of " + std::to_string(image.size()) +
                         " bytes for records of " + std::to_string(t.buf.size()));
    std::memcpy(t.buf.data(), image.data(), image.size());
}

std::uint32_t DbfTable::recno() const {
    return impl_->recno;
}
bool DbfTable::is_deleted() const {
    return impl_->buf[0] == '*';
}
const RecordSource& DbfTable::record() const {
    return impl_->current;
}

bool DbfTable::is_null(int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M' && t.pending_memo[static_cast<std::size_t>(i)])
        return t.pending_memo[static_cast<std::size_t>(i)]->empty();
    return field_is_null(t.ref(i), t.at(t.buf, i));
}

std::string DbfTable::get_text(int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M')
        return platform::cp1252_to_utf8(t.memo_bytes(t.buf, &t.pending_memo, t.recno, i));
    return read_text(t.ref(i), t.at(t.buf, i));
}

std::int64_t DbfTable::get_integer(int i) const {
    impl_->check_field(i);
    return read_integer(impl_->ref(i), impl_->at(impl_->buf, i)).value_or(0);
}

double DbfTable::get_double(int i) const {
    impl_->check_field(i);
    return read_number(impl_->ref(i), impl_->at(impl_->buf, i)).value_or(0.0);
}

std::optional<bool> DbfTable::get_logical(int i) const {
    impl_->check_field(i);
    return read_logical(impl_->ref(i), impl_->at(impl_->buf, i));
}

std::optional<double> DbfTable::get_date(int i) const {
    impl_->check_field(i);
    return read_date(impl_->ref(i), impl_->at(impl_->buf, i));
}

std::string DbfTable::get_raw(int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M') return t.memo_bytes(t.buf, &t.pending_memo, t.recno, i);
    return std::string(t.at(t.buf, i), static_cast<std::size_t>(t.fld(i).info.length));
}

bool DbfTable::suspend_open() {
    Impl& t = *impl_;
    if (t.exclusive()) return false;
    t.file.unlock(lk::kOpenLock, 1);
    t.cache_count = 0;
    return true;
}

bool DbfTable::resume_open() {
    Impl& t = *impl_;
    if (t.exclusive()) return true;
    if (!t.file.try_lock(lk::kOpenLock, 1, LockKind::Shared))
        throw RecordLockedError("table " + t.path + " is open exclusively by another program");
    // The open file is the one of t.identity: one look at what the name leads to now.
    if (platform::fs::identity_of(t.file.path()) != t.identity) {
        t.file.unlock(lk::kOpenLock, 1);
        return false;
    }
    refresh_record_count();
    return true;
}

std::string DbfTable::record_image() const {
    return impl_->buf;
}

void DbfTable::record_image(std::string& out) const {
    out.assign(impl_->buf);
}

namespace {

void check_image(const std::string& image, const std::string& buf, int i, const std::string& path) {
    if (image.size() != buf.size())
        throw XbaseError("table " + path + ": a record copy of another length, field " + std::to_string(i));
}

} // namespace

bool DbfTable::image_is_null(const std::string& image, int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    check_image(image, t.buf, i, t.path);
    return field_is_null(t.ref(i), t.at(image, i));
}

std::string DbfTable::image_text(const std::string& image, int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    check_image(image, t.buf, i, t.path);
    if (t.fld(i).info.type == 'M') throw XbaseError("table " + t.path + ": memo text is not in a record copy");
    return read_text(t.ref(i), t.at(image, i));
}

std::int64_t DbfTable::image_integer(const std::string& image, int i) const {
    impl_->check_field(i);
    check_image(image, impl_->buf, i, impl_->path);
    return read_integer(impl_->ref(i), impl_->at(image, i)).value_or(0);
}

double DbfTable::image_double(const std::string& image, int i) const {
    impl_->check_field(i);
    check_image(image, impl_->buf, i, impl_->path);
    return read_number(impl_->ref(i), impl_->at(image, i)).value_or(0.0);
}

std::optional<bool> DbfTable::image_logical(const std::string& image, int i) const {
    impl_->check_field(i);
    check_image(image, impl_->buf, i, impl_->path);
    return read_logical(impl_->ref(i), impl_->at(image, i));
}

std::optional<double> DbfTable::image_date(const std::string& image, int i) const {
    impl_->check_field(i);
    check_image(image, impl_->buf, i, impl_->path);
    return read_date(impl_->ref(i), impl_->at(image, i));
}

const std::vector<DbfField>& DbfTable::field_layout() const {
    return impl_->header.fields;
}

bool DbfTable::visual_foxpro() const {
    return impl_->vfp;
}

std::uint32_t DbfTable::get_memo_block(int i) const {
    const Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type != 'M') return 0;
    return read_memo_block(t.ref(i), t.at(t.buf, i));
}

void DbfTable::blank_buffer() {
    Impl& t = *impl_;
    t.blank_image(t.buf);
    t.drop_pending_memos();
}

void DbfTable::set_text(int i, std::string_view utf8) {
    Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M') {
        t.set_pending_memo(i, platform::utf8_to_cp1252(utf8));
        return;
    }
    write_text(t.ref(i), t.at(t.buf, i), utf8);
}

void DbfTable::set_integer(int i, std::int64_t value) {
    impl_->check_field(i);
    write_integer(impl_->ref(i), impl_->at(impl_->buf, i), value);
}

void DbfTable::set_double(int i, double value) {
    impl_->check_field(i);
    write_double(impl_->ref(i), impl_->at(impl_->buf, i), value);
}

void DbfTable::set_logical(int i, std::optional<bool> value) {
    impl_->check_field(i);
    write_logical(impl_->ref(i), impl_->at(impl_->buf, i), value);
}

void DbfTable::set_date(int i, std::optional<double> day_number) {
    impl_->check_field(i);
    write_date(impl_->ref(i), impl_->at(impl_->buf, i), day_number);
}

void DbfTable::set_null(int i) {
    Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M') {
        t.set_pending_memo(i, std::string());
        return;
    }
    blank_field(t.ref(i), t.at(t.buf, i));
}

void DbfTable::set_raw(int i, std::string_view bytes) {
    Impl& t = *impl_;
    t.check_field(i);
    if (t.fld(i).info.type == 'M') {
        t.set_pending_memo(i, std::string(bytes));
        return;
    }
    write_raw(t.ref(i), t.at(t.buf, i), bytes);
}

std::uint32_t DbfTable::append() {
    Impl& t = *impl_;
    t.check_records_writable("append a record");
    // A memo pointer copied from another record gets its own copy of the memo: two records
    // never share blocks (a later replace in place would change both).
    for (int i = 0; i < field_count(); ++i) {
        auto& p = t.pending_memo[static_cast<std::size_t>(i)];
        if (t.fld(i).info.type == 'M' && !p && read_memo_block(t.ref(i), t.at(t.buf, i)) != 0)
            t.set_pending_memo(i, t.memo_bytes(t.buf, nullptr, t.recno, i));
    }
    const bool memo_pending = std::any_of(t.pending_memo.begin(), t.pending_memo.end(),
                                          [](const auto& p) { return p && !p->empty(); });
    if (memo_pending && !t.memo)
        throw XbaseError("table " + t.path + ": cannot store a memo, the memo file " + t.memo_path +
                         " is missing");
    if (t.known_count == 0xFFFFFFFEu) throw XbaseError("table " + t.path + " is full");

    Impl::HeldLock header_lock;
    t.take_header_for_write(header_lock);
    if (!t.exclusive()) {
        t.known_count = t.count_on_disk();
        t.check_records_writable("append a record"); // with the header's flags as now on disk
    }
    const std::uint32_t n = t.known_count + 1;

    IndexChange change(t.indexes);
    std::uint32_t view_recno = n;
    DbfRecordView view(t, t.buf, view_recno, &t.pending_memo);
    for (auto& index : t.indexes)
        index->check_write(n, nullptr, view);

    // Memos are written only once the record has passed every check.
    t.write_pending_memos(nullptr);

    t.batch_first = n;
    t.batch = t.buf;
    t.batch_count = 1;
    t.flush_batch();
    t.known_count = n;
    t.recno = n;
    t.dirty = true;
    DbfRecordView written(t, t.buf, t.recno, nullptr);
    t.drop_pending_memos();
    for (auto& index : t.indexes)
        index->apply_write(n, nullptr, written);
    change.end();
    return n;
}

std::uint32_t DbfTable::append_batch(std::size_t count, const std::function<void(std::size_t)>& fill) {
    Impl& t = *impl_;
    t.check_records_writable("append records");
    Impl::HeldLock header_lock;
    t.take_header_for_write(header_lock);
    if (!t.exclusive()) {
        t.known_count = t.count_on_disk();
        t.check_records_writable("append records"); // with the header's flags as now on disk
    }
    if (count == 0) return t.known_count + 1;
    if (count > 0xFFFFFFFEu - t.known_count) throw XbaseError("table " + t.path + " is full");
    const std::uint32_t first = t.known_count + 1;
    const std::uint32_t last = first + static_cast<std::uint32_t>(count - 1);

    // Every index sees the whole batch between begin_batch and end_batch.
    struct IndexBatch {
        std::vector<std::shared_ptr<TableIndex>>& indexes;
        bool ended = false;
        explicit IndexBatch(std::vector<std::shared_ptr<TableIndex>>& v) : indexes(v) {
            for (auto& index : indexes)
                index->begin_batch();
        }
        void end() {
            ended = true;
            for (auto& index : indexes)
                index->end_batch(true);
        }
        ~IndexBatch() {
            if (ended) return;
            // Only on the way out of a failed batch: the error that ended it is the one the
            // caller must see, so a second one from closing the index step is dropped.
            for (auto& index : indexes) {
                try {
                    index->end_batch(false);
                } catch (const std::exception&) {
                }
            }
        }
    } index_batch(t.indexes);

    // The records go to the file in one write, or for a batch larger than kBatchPieceBytes in
    // pieces of whole records as they are filled. Before the first write the file grows to hold
    // them all: a write the kernel cuts short (at any page) when the process is killed still
    // leaves whole records beyond the count, never a piece of one. When a later record of the
    // batch is refused, what was written of it is cut off again.
    const auto rl = static_cast<std::size_t>(t.header.record_length);
    const std::uint64_t at = t.record_offset(first);
    const std::size_t piece_records = std::max<std::size_t>(1, kBatchPieceBytes / rl);
    std::string piece;
    piece.reserve(std::min(count, piece_records) * rl + 1);
    std::uint64_t written_to = at;
    bool extended = false;
    auto write_piece = [&](bool last_piece) {
        if (!extended) {
            t.file.truncate(at + count * rl);
            extended = true;
        }
        if (last_piece) piece.push_back(kEndOfFile);
        t.file.write_at(written_to, piece.data(), piece.size());
        written_to += piece.size();
        piece.clear();
    };
    try {
        for (std::size_t i = 0; i < count; ++i) {
            blank_buffer();
            fill(i);
            const auto n = static_cast<std::uint32_t>(first + i);
            if (t.memo_edits) {
                const bool memo_pending = std::any_of(t.pending_memo.begin(), t.pending_memo.end(),
                                                      [](const auto& p) { return p && !p->empty(); });
                if (memo_pending && !t.memo)
                    throw XbaseError("table " + t.path + ": cannot store a memo, the memo file " +
                                     t.memo_path + " is missing");
            }
            std::uint32_t view_recno = n;
            DbfRecordView view(t, t.buf, view_recno, &t.pending_memo);
            for (auto& index : t.indexes)
                index->check_write(n, nullptr, view);
            if (t.memo_edits) t.write_pending_memos(nullptr);
            t.drop_pending_memos();
            piece += t.buf;
            if (piece.size() >= piece_records * rl && i + 1 < count) write_piece(false);
        }
        write_piece(true);
    } catch (...) {
        if (extended) {
            // Best effort: records beyond the count are not in the table either way.
            try {
                t.file.truncate(at);
                const char eof = kEndOfFile;
                t.file.write_at(at, &eof, 1);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    t.verified_present = std::max(t.verified_present, last);
    t.write_header_count(last);
    t.known_count = last;
    t.recno = last;
    t.dirty = true;
    t.cache_count = 0;

    if (!t.indexes.empty()) {
        // Each record as written, read back a piece at a time, goes to the indexes in order.
        std::string record;
        std::uint32_t record_number = first;
        DbfRecordView written(t, record, record_number, nullptr);
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(piece_records, count - done);
            piece.resize(n * rl);
            if (t.file.read_at(t.record_offset(static_cast<std::uint32_t>(first + done)), piece.data(),
                               piece.size()) != piece.size())
                throw CorruptFileError("table " + t.path +
                                       " is damaged: the records just appended end early");
            for (std::size_t k = 0; k < n; ++k) {
                record.assign(piece, k * rl, rl);
                record_number = static_cast<std::uint32_t>(first + done + k);
                for (auto& index : t.indexes)
                    index->apply_write(record_number, nullptr, written);
            }
            done += n;
        }
    }
    index_batch.end();
    return first;
}

void DbfTable::write() {
    Impl& t = *impl_;
    t.check_records_writable("write a record");
    if (t.recno == 0) throw XbaseError("table " + t.path + ": no current record to write");
    const std::uint32_t n = t.recno;
    const bool memo_pending = std::any_of(t.pending_memo.begin(), t.pending_memo.end(),
                                          [](const auto& p) { return p.has_value(); });
    if (memo_pending && !t.memo &&
        std::any_of(t.pending_memo.begin(), t.pending_memo.end(),
                    [](const auto& p) { return p && !p->empty(); }))
        throw XbaseError("table " + t.path + ": cannot store a memo, the memo file " + t.memo_path +
                         " is missing");

    Impl::HeldLock record_lock;
    const std::uint64_t offset = lk::record_lock(n);
    if (!t.exclusive() && !t.holds(offset)) {
        if (!t.take(offset))
            throw RecordLockedError("table " + t.path + ": record " + std::to_string(n) +
                                    " is locked by another user; it was not written");
        record_lock.impl = &t;
        record_lock.offset = offset;
    }
    Impl::HeldLock header_lock;
    if (!t.indexes.empty() || memo_pending) t.take_header_for_write(header_lock);
    IndexChange change(t.indexes);

    std::string old;
    std::uint32_t old_recno = n;
    const bool need_old = !t.indexes.empty() || memo_pending;
    if (need_old) t.read_record(n, old);
    DbfRecordView old_view(t, old, old_recno, nullptr);
    DbfRecordView new_view(t, t.buf, t.recno, &t.pending_memo);
    for (auto& index : t.indexes)
        index->check_write(n, &old_view, new_view);

    if (memo_pending) t.write_pending_memos(&old);
    t.file.write_at(t.record_offset(n), t.buf.data(), t.buf.size());
    t.writes->fetch_add(1, std::memory_order_relaxed);
    t.cache_count = 0;
    t.dirty = true;
    t.drop_pending_memos();
    DbfRecordView written(t, t.buf, t.recno, nullptr);
    for (auto& index : t.indexes)
        index->apply_write(n, &old_view, written);
    change.end();
}

void DbfTable::mark_deleted() {
    Impl& t = *impl_;
    const char before = t.buf[0];
    t.buf[0] = '*';
    try {
        write();
    } catch (...) {
        t.buf[0] = before;
        throw;
    }
}

void DbfTable::recall() {
    Impl& t = *impl_;
    const char before = t.buf[0];
    t.buf[0] = ' ';
    try {
        write();
    } catch (...) {
        t.buf[0] = before;
        throw;
    }
}

bool DbfTable::lock_record(std::uint32_t n) {
    Impl& t = *impl_;
    t.check_writable("lock a record");
    if (n == 0) throw XbaseError("table " + t.path + ": there is no record 0 to lock");
    if (!t.take(lk::record_lock(n))) return false;
    // The read-ahead block may be older than the lock: drop it, so that the next read of the
    // record comes from disk and a read under the lock always sees the last write.
    t.cache_count = 0;
    return true;
}

void DbfTable::unlock_record(std::uint32_t n) {
    impl_->release(lk::record_lock(n));
}

bool DbfTable::lock_header() {
    Impl& t = *impl_;
    t.check_writable("lock the header");
    if (!t.take(lk::kHeaderLock)) return false;
    // What the lock guards is read afresh: the record count (and the header's flags), and no
    // record is served from a read-ahead block older than the lock.
    t.cache_count = 0;
    if (!t.exclusive()) {
        try {
            t.known_count = t.count_on_disk();
        } catch (...) {
            t.release(lk::kHeaderLock);
            throw;
        }
    }
    t.header_locked_explicitly = true;
    return true;
}

void DbfTable::unlock_header() {
    impl_->release(lk::kHeaderLock);
    impl_->header_locked_explicitly = false;
}

DbfTable::LockState DbfTable::record_lock_state(std::uint32_t n) const {
    const Impl& t = *impl_;
    const std::uint64_t offset = lk::record_lock(n);
    if (process_lock_registry().held_by_program(t.identity, offset)) return LockState::ByThisProgram;
    if (t.file.is_locked_by_other(offset, 1, LockKind::Exclusive)) return LockState::ByAnother;
    return LockState::Free;
}

void DbfTable::flush() {
    Impl& t = *impl_;
    if (t.options.read_only) return;
    t.flush_batch();
    t.file.sync();
    if (t.memo) t.memo->flush();
    for (auto& index : t.indexes)
        index->flush();
}

void DbfTable::attach_index(std::shared_ptr<TableIndex> index) {
    if (index) impl_->indexes.push_back(std::move(index));
}

void DbfTable::detach_index(const TableIndex* index) {
    auto& v = impl_->indexes;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == index; }), v.end());
}

void DbfTable::zap() {
    Impl& t = *impl_;
    t.check_records_writable("zap");
    if (!t.exclusive()) throw XbaseError("table " + t.path + ": zap needs the table open exclusively");
    t.batch.clear();
    t.batch_count = 0;
    for (auto& index : t.indexes)
        index->before_rewrite();
    // The count goes first, so a crash half-way leaves an empty table, never a count of
    // records that are gone.
    t.write_header_count(0);
    t.file.truncate(static_cast<std::uint64_t>(t.header.header_length));
    const char eof = kEndOfFile;
    t.file.write_at(static_cast<std::uint64_t>(t.header.header_length), &eof, 1);
    if (t.memo) {
        const MemoKind kind = t.memo->kind();
        const int block = t.memo->block_size();
        t.memo.reset();
        t.memo = MemoFile::create(t.memo_path, kind, block);
    }
    t.known_count = 0;
    t.verified_present = 0;
    t.recno = 0;
    t.cache_count = 0;
    t.dirty = true;
    blank_buffer();
    for (auto& index : t.indexes)
        index->table_rewritten();
}

namespace {

// The bytes of a live record's memo for the packed copy. Unlike a read through the record
// buffer (which reads damage as an empty value and notes it), every memo that cannot be read
// throws CorruptFileError: the packed copy would otherwise hold an empty memo in its place.
std::string read_memo_for_pack(const DbfTable::Impl& t, const std::string& rec, int i) {
    const char* p = t.at(rec, i);
    if (!holds_memo_pointer(t.ref(i), p)) {
        std::string shown(p, static_cast<std::size_t>(t.fld(i).info.length));
        for (char& c : shown)
            if (c < 0x20 || c > 0x7E) c = '?';
        throw CorruptFileError("the field holds '" + shown + "', not a memo block number");
    }
    return t.memo->read(read_memo_block(t.ref(i), p));
}

} // namespace

// Copies the live records, in order, to "<table>.packing" (memos to a new memo file, each
// pointer set to its copy), then renames the copies over the old files. Kept true throughout:
// the old table and memo file stay whole until the renames, so any failure before them leaves
// the table as it was; the copy's header counts exactly the records it holds, followed by the
// end-of-file mark; no live record loses its memo (an unreadable one refuses the pack). Once
// renamed, this handle moves to the new file and every attached index is rebuilt.
void DbfTable::pack(const std::function<void(PackStage)>& on_stage) {
    Impl& t = *impl_;
    t.check_records_writable("pack");
    if (!t.exclusive()) throw XbaseError("table " + t.path + ": pack needs the table open exclusively");
    t.flush_batch();
    const std::uint32_t total = t.count_on_disk();
    const std::string tmp_path = t.path + ".packing";
    const std::string tmp_memo_path = t.memo ? t.memo_path + ".packing" : std::string();
    platform::fs::remove_file(tmp_path);
    if (t.memo) platform::fs::remove_file(tmp_memo_path);

    std::unique_ptr<MemoFile> new_memo;
    File out;
    try {
        out.open(tmp_path, OpenMode::CreateNew);
        if (t.memo) new_memo = MemoFile::create(tmp_memo_path, t.memo->kind(), t.memo->block_size());

        // Keep the original header bytes the layout does not describe (reserved areas, backlink).
        std::string original(static_cast<std::size_t>(t.header.header_length), '\0');
        t.file.read_at(0, original.data(), original.size());
        out.write_at(0, original.data(), original.size());

        const auto rl = static_cast<std::size_t>(t.header.record_length);
        const std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, (1 << 20) / rl));
        std::string in, pending;
        std::vector<std::string> unreadable; // memos of live records that cannot be copied
        std::uint32_t kept = 0;
        std::uint64_t write_at = static_cast<std::uint64_t>(t.header.header_length);
        for (std::uint32_t first = 1; first <= total; first += chunk) {
            const std::uint32_t n = std::min(chunk, total - first + 1);
            in.resize(n * rl);
            if (t.file.read_at(t.record_offset(first), in.data(), n * rl) != n * rl)
                throw CorruptFileError("table " + t.path + " is damaged: the records end early");
            for (std::uint32_t k = 0; k < n; ++k) {
                std::string rec = in.substr(k * rl, rl);
                if (rec[0] == '*') continue;
                if (new_memo) {
                    for (int i = 0; i < field_count(); ++i) {
                        if (t.fld(i).info.type != 'M') continue;
                        std::uint32_t copy = 0;
                        try {
                            const std::string bytes = read_memo_for_pack(t, rec, i);
                            // Once a memo is found unreadable the pack will be refused; the
                            // rest of the walk only looks for more of them.
                            if (!bytes.empty() && unreadable.empty()) copy = new_memo->write(bytes);
                        } catch (const CorruptFileError& e) {
                            unreadable.push_back("record " + std::to_string(first + k) + " field " +
                                                 t.fld(i).info.name + ": " + e.what());
                        }
                        write_memo_block(t.ref(i), t.at(rec, i), copy);
                    }
                }
                pending += rec;
                ++kept;
            }
            if (pending.size() >= (1u << 20)) {
                out.write_at(write_at, pending.data(), pending.size());
                write_at += pending.size();
                pending.clear();
            }
        }
        if (!unreadable.empty()) {
            std::string message =
                "table " + t.path + " was not packed: " + std::to_string(unreadable.size()) +
                (unreadable.size() == 1 ? " memo" : " memos") +
                " cannot be read, and a pack would lose them (the table and its memo "
                "file are unchanged; restore them from a backup or clear them, then pack again):";
            for (const auto& u : unreadable)
                message += "\n  " + u;
            throw CorruptFileError(message);
        }
        XBASE_ASSERT(write_at + pending.size() ==
                         static_cast<std::uint64_t>(t.header.header_length) + std::uint64_t{kept} * rl,
                     "table " + t.path + ": the packed copy does not hold the records it counts");
        pending.push_back(kEndOfFile);
        out.write_at(write_at, pending.data(), pending.size());
        std::string uc = t.today_update_bytes(kept);
        out.write_at(1, uc.data(), uc.size());
        out.sync();
        if (new_memo) new_memo->flush();
        if (!out.try_lock(lk::kOpenLock, 1, LockKind::Exclusive))
            throw XbaseError("table " + t.path + ": the packed copy " + tmp_path +
                             " is in use by another program");
        if (on_stage) on_stage(PackStage::NewFilesWritten);

        for (auto& index : t.indexes)
            index->before_rewrite();
        if (new_memo) platform::fs::replace_file(tmp_memo_path, t.memo_path, platform::fs::OnFailure::Throw);
        platform::fs::replace_file(tmp_path, t.path, platform::fs::OnFailure::Throw);
        new_memo.reset();
        process_lock_registry().remove_all(&t);
        t.file = std::move(out);
        t.identity = t.file.identity();
        t.writes = write_count_of(t.identity);
        if (t.memo) {
            const MemoKind kind = t.memo->kind();
            t.memo.reset();
            t.memo = MemoFile::open(t.memo_path, kind, false);
        }
        t.header.record_count = kept;
        t.known_count = kept;
        t.verified_present = kept;
    } catch (...) {
        new_memo.reset();
        out.close();
        platform::fs::remove_file(tmp_path);
        if (!tmp_memo_path.empty()) platform::fs::remove_file(tmp_memo_path);
        throw;
    }
    t.recno = 0;
    t.cache_count = 0;
    t.header_locked_explicitly = false;
    blank_buffer();
    for (auto& index : t.indexes)
        index->table_rewritten();
    if (on_stage) on_stage(PackStage::Renamed);
}

} // namespace platform::xbase
