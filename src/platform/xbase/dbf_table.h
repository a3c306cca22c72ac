// A .DBF table: header, field descriptors, fixed-length records, the memo file beside it,
// shared or exclusive opens with real byte-range locks, and the open indexes kept in step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/table_index.h"
#include "platform/xbase/value.h"

namespace platform {
class Clock;
}

namespace platform::xbase {

class MemoFile;

// Table file versions (first header byte).
enum class DbfVersion : std::uint8_t {
    DBase3 = 0x03,
    DBase3Memo = 0x83,
    DBase4 = 0x04,
    DBase4Memo = 0x8B,
    FoxPro2Memo = 0xF5,
    FoxBase = 0xFB,
    VisualFoxPro = 0x30,
};

// A field as the caller asks for it when creating a table.
struct FieldSpec {
    std::string name;   // at most 10 characters; stored upper case
    char type = 'C';    // C N F D L M, and I B Y T where the version has them
    int length = 0;     // ignored for D L M I B Y T (fixed by the type)
    int decimals = 0;
};

struct CreateOptions {
    DbfVersion version = DbfVersion::FoxPro2Memo; // memo flag follows the fields
    std::uint8_t language_driver = 0x03;          // cp1252
    int memo_block_size = 64;                     // .FPT block size
};

// How a table is shared. The class library's share modes map onto these: an exclusive
// open is Exclusive; every other mode (shared, deny none, read-only shared) is Shared, with
// read_only when the caller opens read-only.
enum class ShareMode { Shared, Exclusive };

struct OpenOptions {
    ShareMode share = ShareMode::Shared;
    bool read_only = false;
};

// Result of opening: problems found that did not stop the open (record count larger than
// the file, for instance), in words that name the file.
struct OpenReport {
    std::vector<std::string> warnings;
};

class DbfTable {
public:
    // Creates a new table (and memo file when a field needs one); fails when it exists.
    static std::unique_ptr<DbfTable> create(std::string_view path, const std::vector<FieldSpec>& fields,
                                            const CreateOptions& options = {});
    static std::unique_ptr<DbfTable> open(std::string_view path, const OpenOptions& options = {});
    ~DbfTable();

    const std::string& path() const;          // native path of the .DBF
    DbfVersion version() const;
    std::uint8_t language_driver() const;
    bool has_production_index_flag() const;
    void set_production_index_flag(bool on);  // header byte 28
    const OpenReport& open_report() const;

    int field_count() const;
    const FieldInfo& field(int index) const;
    int find_field(std::string_view name) const;  // case-insensitive; -1 when absent
    int record_length() const;
    int header_length() const;

    // Records on disk as this handle last saw them; re-read when asked or when moving past.
    std::uint32_t record_count();
    void refresh_record_count();

    // The current record buffer: go_to loads record n (1-based) into it.
    void go_to(std::uint32_t recno);
    std::uint32_t recno() const;           // 0 before the first go_to
    bool is_deleted() const;
    const RecordSource& record() const;    // the current buffer as expressions see it

    // Field values of the current buffer.
    bool is_null(int field) const;         // blank numeric, date, logical or character
    std::string get_text(int field) const; // UTF-8, trailing blanks removed; memo text for M
    std::int64_t get_integer(int field) const;
    double get_double(int field) const;
    std::optional<bool> get_logical(int field) const;
    std::optional<double> get_date(int field) const; // day number; nullopt = empty date
    std::string get_raw(int field) const;            // the stored bytes

    // Edits of the current buffer (written by append/write). Values that do not fit throw
    // FieldValueError naming the field; nothing is changed then.
    void blank_buffer();
    void set_text(int field, std::string_view utf8);
    void set_integer(int field, std::int64_t value);
    void set_double(int field, double value);
    void set_logical(int field, std::optional<bool> value);
    void set_date(int field, std::optional<double> day_number);
    void set_null(int field);
    void set_raw(int field, std::string_view bytes);

    // Writes: append the buffer as a new record (it becomes current); overwrite the current
    // record with the buffer; mark deleted / recall. Each takes the locks it needs and
    // updates every attached index in the same locked step.
    std::uint32_t append();
    void write();
    void mark_deleted();
    void recall();

    // Locks (real byte-range locks, see dbf_locks.h for the offsets).
    bool lock_record(std::uint32_t recno);     // false when another holder has it
    void unlock_record(std::uint32_t recno);
    bool lock_header();
    void unlock_header();
    enum class LockState { Free, ByThisProgram, ByAnother };
    LockState record_lock_state(std::uint32_t recno) const;

    // Whole-table operations (exclusive use required).
    void pack();
    void zap();
    void flush();

    void attach_index(std::shared_ptr<TableIndex> index);
    void detach_index(const TableIndex* index);

    // High sort value for the end of text ranges, following the table's collation.
    std::string high_sort_value() const;

private:
    DbfTable();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::xbase
