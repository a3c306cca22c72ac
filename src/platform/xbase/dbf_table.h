// A .DBF table: header, field descriptors, fixed-length records, the memo file beside it,
// shared or exclusive opens with real byte-range locks, and the open indexes kept in step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/table_index.h"
#include "platform/xbase/value.h"

namespace platform {
class Clock;
}

namespace platform::xbase {

class MemoFile;

// How a table is shared. The record layer's `multi_user` rule maps onto it directly ("Y":
// Shared, otherwise Exclusive). The class library's share modes map as: exclusive open ->
// Exclusive; shared, deny-none and read-only shared opens -> Shared (with read_only for a
// read-only open). Shared opens exclude an exclusive open and the other way round.
enum class ShareMode { Shared, Exclusive };

struct OpenOptions {
    ShareMode share = ShareMode::Shared;
    bool read_only = false;
    // The clock for the last-update date and for waits on the header lock; the system clock
    // when null.
    platform::Clock* clock = nullptr;
    // How long an append or an indexed write waits for another program's header lock before
    // it gives up with RecordLockedError (the lock is held for one write at a time).
    int header_lock_timeout_ms = 5000;
};

// Problems that did not stop the open (record count larger than the file, memo file missing)
// and memo pointers found damaged while reading, each in words that name the file.
struct OpenReport {
    std::vector<std::string> warnings;
    std::vector<std::string> read_errors; // at most 100 kept
};

// Steps of a pack, for callers that show progress (and tests that stop a pack half-way).
enum class PackStage {
    NewFilesWritten, // the packed copies are complete and synced beside the old files
    Renamed,         // the packed copies have replaced the old files
};

class DbfTable {
public:
    // Creates a new table (and memo file when a field needs one) and opens it; fails with
    // FileError when the file exists, FieldValueError for a bad field list. `clock` (system
    // clock when null) dates the header.
    static std::unique_ptr<DbfTable> create(std::string_view path, const std::vector<FieldSpec>& fields,
                                            const CreateOptions& options = {},
                                            platform::Clock* clock = nullptr);
    // Opens an existing table. FileError when it cannot be opened, CorruptFileError when it
    // fails its checks (nothing is written to it then), RecordLockedError when another
    // program's open excludes this one.
    static std::unique_ptr<DbfTable> open(std::string_view path, const OpenOptions& options = {});
    ~DbfTable(); // writes the last-update date, releases every lock

    const std::string& path() const; // native path of the .DBF
    DbfVersion version() const;
    std::uint8_t version_byte() const;
    std::uint8_t language_driver() const;
    ShareMode share_mode() const;
    bool read_only() const;
    bool has_production_index_flag() const;
    void set_production_index_flag(bool on); // header byte 28, written at once
    const OpenReport& open_report() const;
    // The header as found at open: its record count (which may exceed the records present,
    // see open_report) and its last-update date (nullopt when the bytes are no valid date).
    std::uint32_t header_record_count() const;
    std::optional<double> last_update() const;

    int field_count() const;
    const FieldInfo& field(int index) const;
    int find_field(std::string_view name) const; // case-insensitive; -1 when absent
    int record_length() const;
    int header_length() const;

    // Records on disk as this handle last saw them; re-read when asked or when moving past.
    std::uint32_t record_count();
    void refresh_record_count();

    // The current record buffer: go_to loads record n (1-based) into it; a number beyond the
    // records on disk throws XbaseError.
    void go_to(std::uint32_t recno);
    std::uint32_t recno() const; // 0 before the first go_to
    // Bulk reading for passes over many records: the images of records `recnos` (ascending,
    // each within record_count) back to back in `out`, record_length bytes each, records
    // near one another read together. With `slots` (as many as recnos, a reordering of 0 to
    // their count - 1) record recnos[k] goes to place slots[k] of `out` instead of place k.
    // The current record is left as it was.
    void read_records(std::span<const std::uint32_t> recnos, std::string& out,
                      std::span<const std::uint32_t> slots = {});
    // The file's bytes at `offset` read straight into `target` (fewer at the end of the
    // file): touches only the open file, so another thread may call it while this handle is
    // used, as long as the handle stays open. FileError when the read fails.
    std::size_t read_file_bytes(std::uint64_t offset, char* target, std::size_t length) const;
    // Hands each record `recnos` (ascending, each within record_count) as the file holds it
    // (memo fields read from the memo file) to `visit`, as expressions see a record; the
    // current buffer is left as it is.
    void visit_records(std::span<const std::uint32_t> recnos,
                       const std::function<void(const RecordSource&)>& visit);
    // Makes `image` (record `recno` as read_records gave it) the current record, as go_to
    // would have read it.
    void load_record(std::uint32_t recno, std::string_view image);
    // The current buffer's bytes, and a whole image put into it (record_length bytes; for
    // a table without memo fields, whose images are the records as they are written).
    std::string_view buffer_image() const;
    void set_buffer_image(std::string_view image);
    bool is_deleted() const;
    const RecordSource& record() const; // the current buffer as expressions see it

    // Field values of the current buffer. Conversions that make no sense (a date of a logical
    // field, text that is not a number in a numeric field) throw FieldValueError naming the
    // table and the field.
    bool is_null(int field) const;             // blank numeric, date, logical or character; no memo
    std::string get_text(int field) const;     // UTF-8, trailing blanks removed; memo text for M
    std::int64_t get_integer(int field) const; // null reads 0; decimals rounded
    double get_double(int field) const;        // null reads 0
    std::optional<bool> get_logical(int field) const;
    std::optional<double> get_date(int field) const; // day number; nullopt = empty date
    std::string get_raw(int field) const;            // the stored bytes; for M the memo's bytes
    std::uint32_t get_memo_block(int field) const;   // M: the block the record points to
    // A shared open that stays between uses without its open lock, so that another program
    // may open the table exclusively meanwhile: suspend_open lets the lock go (false, and
    // nothing changed, for an exclusive open); resume_open takes it again (RecordLockedError
    // when the table is now open exclusively elsewhere) and answers false when the name no
    // longer leads to this file (a pack or a new table put another there), when the handle
    // must be opened anew. The record count and the read-ahead are read afresh. No record or
    // header lock may be held across a suspension.
    bool suspend_open();
    bool resume_open();

    // A copy of the current buffer, and the getters above on such a copy (not for M fields,
    // whose text lives in the memo file): a reader can keep a record and convert only the
    // fields it reads.
    std::string record_image() const;
    void record_image(std::string& out) const;
    bool image_is_null(const std::string& image, int field) const;
    std::string image_text(const std::string& image, int field) const;
    std::int64_t image_integer(const std::string& image, int field) const;
    double image_double(const std::string& image, int field) const;
    std::optional<bool> image_logical(const std::string& image, int field) const;
    std::optional<double> image_date(const std::string& image, int field) const;
    // The fields as they lie in a record (with their offsets) and whether the table has the
    // Visual FoxPro forms: what the field codec (dbf_fields.h) needs to read a record copy
    // that outlives the table's handle.
    const std::vector<DbfField>& field_layout() const;
    bool visual_foxpro() const;

    // Edits of the current buffer (written by append/write). Values that do not fit throw
    // FieldValueError naming the field; nothing is changed then. Numbers are never cut;
    // character text is cut to the field's width, as xBase assignment does.
    void blank_buffer();
    void set_text(int field, std::string_view utf8);
    void set_integer(int field, std::int64_t value);
    void set_double(int field, double value);
    void set_logical(int field, std::optional<bool> value);
    void set_date(int field, std::optional<double> day_number);
    void set_null(int field);
    void set_raw(int field, std::string_view bytes); // for M: the memo's bytes

    // Writes: append the buffer as a new record (it becomes current; the record and the
    // header's count are written to the file, not synced, before append returns, in every open
    // mode, so a program killed after it loses nothing appended); overwrite the current
    // record with the buffer; mark deleted / recall (the buffer with its flag changed is
    // written). Each takes the locks it needs and updates every attached index in the same
    // locked step: a KeyViolationError from an index leaves the table unchanged. A record that
    // another program (or another open in this one) has locked is refused at once with
    // RecordLockedError.
    std::uint32_t append();
    // Appends `count` records in one locked step: for record i (from 0) the buffer is blanked
    // and `fill(i)` sets its fields; each record is checked against every attached index as
    // append() checks it (a unique tag also refuses a key an earlier record of the batch
    // gives). Then, under one header lock, the file is first extended to hold the records,
    // the records and the end-of-file mark go to it in one write (in pieces of whole records
    // for a batch over 1 MiB, written as they are filled), the header's count is
    // written once, and then every record's keys go to the indexes. Returns the number of the
    // first record; the last one is current. An exception from `fill` or from a check writes
    // no record of the batch (memos already stored for it stay as unused blocks). A program
    // killed during the batch leaves every earlier record intact and the batch's records
    // either counted or beyond the count as whole records (which the next append overwrites).
    std::uint32_t append_batch(std::size_t count, const std::function<void(std::size_t)>& fill);
    void write();
    void mark_deleted();
    void recall();

    // Locks (real byte-range locks, see dbf_locks.h for the offsets). lock_* try once.
    // Taking a lock makes what it guards be read afresh: after lock_record or lock_header the
    // next read of a record comes from disk, never from a read-ahead block older than the lock,
    // and lock_header re-reads the record count. The current buffer is left as it is (it may
    // hold the caller's edits): move to the record after locking it to read it under the lock.
    bool lock_record(std::uint32_t recno); // false when another holder has it
    void unlock_record(std::uint32_t recno);
    bool lock_header();
    void unlock_header();
    enum class LockState { Free, ByThisProgram, ByAnother };
    LockState record_lock_state(std::uint32_t recno) const;

    // Whole-table operations (exclusive open required, XbaseError otherwise). Pack writes
    // the live records (and their memos) to new files beside the old ones, syncs them and
    // renames them over the old files; a pack that dies before the renames leaves the old
    // table as it was. A live record's memo that cannot be read (a damaged pointer or memo)
    // refuses the whole pack with CorruptFileError naming every such record and field; the
    // table and its memo file are left as they were.
    void pack(const std::function<void(PackStage)>& on_stage = {});
    void zap();
    // Forces everything written to disk; the attached indexes write what they keep back.
    void flush();

    void attach_index(std::shared_ptr<TableIndex> index);
    void detach_index(const TableIndex* index);

    // High sort value for the end of text ranges, following the table's collation
    // (dbf_collation.h).
    std::string high_sort_value() const;

    // The memo file, or null when the table has no memo fields or its memo file is missing.
    MemoFile* memo_file() const;

    struct Impl;

private:
    DbfTable();
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::xbase
