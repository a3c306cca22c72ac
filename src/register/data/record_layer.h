// The register's record layer: fixed-layout records in memory, described by a layout file
// (<name>.def), stored as indexed xBase tables (<name>.DBF with <name>.CDX and an optional
// <name>.CD0). Callers hold a handle (0 to 39) and exchange whole records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/layouts/layout_file.h"

namespace platform::xbase {
class CdxCursor;
class CdxIndex;
class DbfTable;
} // namespace platform::xbase

namespace reg {

class RegisterDataContext;
class RegisterSettings;
class RecordView;

inline constexpr int kBpMaxFiles = 40;
inline constexpr int kBpMaxTags = 10;
inline constexpr int kMaxStores = 400;
// The layer's bounded wait for a record lock another program holds: tried every
// kBpLockRetryMs on the clock until kBpLockWaitMs have passed. Another register holds an item's
// lock only while it writes it; a back-office window editing the record holds it longer.
inline constexpr int kBpLockWaitMs = 2000;
inline constexpr int kBpLockRetryMs = 1;

// Values of bp_last_status.
inline constexpr int kBpMoved = -3;   // the last move did not reach an end
inline constexpr int kBpAtEnd = -1;   // bp_next ran into the end of the order
inline constexpr int kBpAtBegin = -2; // bp_prev ran into the beginning

// A record buffer: record_size bytes laid out as the layout says.
using BpRecord = std::vector<std::uint8_t>;

// One field line as the layer describes it to callers (the layout's field with its place).
using BP_FIELDtype = shared::LayoutField;

// The open-file table and the operations on it. Results: 1 done or found, 0 nothing found or
// nothing to do, -1 failure. Failures are shown as message boxes while the message switch is
// on. The fatal cases (a bad layout type, an unknown field name, an unusable STORES file)
// show their message and end the program through platform::fatal_exit with code 1.
//
// Record locks are real byte-range locks. A lock taken by bp_lock_record is released by
// bp_unlock_record, by the next write of that record, by a move to another record and by
// bp_close.
class BpLayer {
public:
    // `settings` gives data_path and the system record (its multi_user flag decides, at the
    // first open, whether tables are shared or exclusive).
    explicit BpLayer(RegisterSettings& settings);
    ~BpLayer();
    BpLayer(const BpLayer&) = delete;
    BpLayer& operator=(const BpLayer&) = delete;

    RegisterDataContext& context() const;

    // Opening and closing.
    int bp_open(std::string_view name);
    int bp_open_as(std::string_view table_name, std::string_view layout_name);
    // The table at `table_path` (its full path without the extension, e.g. one register's own
    // work table in its terminal folder), laid out by `layout_name` of the data directory.
    int bp_open_path(std::string_view table_path, std::string_view layout_name);
    int bp_close(int handle);
    int bp_set_messages(bool on);
    bool messages_on() const { return messages_; }

    // Records and fields.
    int bp_record_size(int handle) const;
    BpRecord bp_alloc_record(int handle) const;
    void bp_clear_record(int handle, std::span<std::uint8_t> rec) const;
    void bp_copy_record(int handle, std::span<std::uint8_t> dst, std::span<const std::uint8_t> src) const;
    int bp_field_index(int handle, std::string_view name) const; // unknown: fatal
    int bp_find_field(int handle, std::string_view name) const;  // unknown: -1
    std::uint8_t* bp_field_ptr(int handle, std::span<std::uint8_t> rec, int index, int element) const;
    std::uint8_t* bp_field_ptr_named(int handle, std::span<std::uint8_t> rec, std::string_view name,
                                     int element) const;
    std::uint8_t* bp_field_ptr_find(int handle, std::span<std::uint8_t> rec, std::string_view name,
                                    int element) const;
    const std::vector<BP_FIELDtype>& bp_field_table(int handle, int& count_out) const;
    const std::string& bp_file_name(int handle) const;
    // Whether the open file's table has a column of that name (case ignored): a table made
    // by an older layout may lack a column its layout names.
    bool bp_table_has_column(int handle, std::string_view column) const;
    // The parsed layout of an open file (for typed views and data sets).
    const shared::Layout& layout(int handle) const;
    // A typed view over a record buffer of the file.
    RecordView view(int handle, std::span<std::uint8_t> rec) const;

    // Tags.
    int bp_select_tag(int handle, std::string_view tag_name);
    int bp_select_tag_name(int handle, std::string_view tag_name) { return bp_select_tag(handle, tag_name); }
    int bp_tag_index(int handle, std::string_view tag_name) const;
    int bp_select_index(int handle, int n);
    int bp_current_tag(int handle) const;

    // Moving and reading.
    int bp_first(int handle, std::span<std::uint8_t> rec);
    int bp_last(int handle, std::span<std::uint8_t> rec);
    int bp_next(int handle, std::span<std::uint8_t> rec);
    int bp_prev(int handle, std::span<std::uint8_t> rec);
    // A pass over many records: from the record after the current one (the first when none
    // is current) on in the selected order, each read into rec and handed to visit until
    // visit answers false or the order ends. Only the layout fields named in `fields` are
    // read into rec (every field when it is empty); the others keep what rec held. The
    // records come in batches, each batch's index entries read under one look at the index
    // and its records read together. 1 when visit stopped the pass (its last record is then
    // current), 0 at the end of the order (bp_last_status kBpAtEnd), -1 when the engine
    // fails. An unknown field name is fatal.
    int bp_scan(int handle, std::span<std::uint8_t> rec, std::span<const std::string_view> fields,
                const std::function<bool()>& visit);
    int bp_go(int handle, std::uint32_t recno);
    // Current record number (0 when none); unpacks it into rec when rec is not empty.
    std::uint32_t bp_recno(int handle, std::span<std::uint8_t> rec = {});
    std::uint32_t bp_reccount(int handle);
    int bp_read_record(int handle, std::uint32_t recno, std::span<std::uint8_t> rec);
    int bp_seek(int handle, std::span<std::uint8_t> rec) { return bp_seek_mode(handle, rec, true); }
    int bp_seek_near(int handle, std::span<std::uint8_t> rec) { return bp_seek_mode(handle, rec, false); }
    int bp_seek_mode(int handle, std::span<std::uint8_t> rec, bool exact);
    int bp_last_status() const { return last_status_; }
    int bp_deleted(int handle) const;

    // Updating.
    int bp_append(int handle, std::span<const std::uint8_t> rec);
    // Appends `count` records in one locked step (DbfTable::append_batch): `fill(i, rec)` sets
    // record i in a buffer cleared for it. 1 when every record was written (the last becomes
    // current), 0 when a unique tag refused one (none is written; the position is kept), -1
    // on another failure.
    int bp_append_batch(int handle, std::size_t count,
                        const std::function<void(std::size_t, std::span<std::uint8_t>)>& fill);
    int bp_write(int handle, std::span<const std::uint8_t> rec);
    int bp_delete(int handle);
    int bp_lock_record(int handle);
    int bp_unlock_record(int handle);
    int bp_lock_check(int handle, std::span<std::uint8_t> rec, std::string_view title);
    // The first step of every change computed from a record's own values: bp_lock_check, waiting
    // for a lock held elsewhere up to kBpLockWaitMs. 1 with the lock held and the record read
    // again into rec (compute the change from that, then bp_write, which releases the lock); 0
    // when the lock could not be had in time or the record was deleted meanwhile
    // (bp_lock_check's message shown, nothing read); -1 when no record is current.
    int bp_lock_reread(int handle, std::span<std::uint8_t> rec, std::string_view title);
    // The same without a message, for a change that can wait when the record is busy: waits
    // up to `wait_ms` on the clock (0: one try) for the lock. 1 with the lock held and the
    // record read again into rec; 0 when another program holds the lock after the wait; -2
    // when the record was deleted meanwhile (the lock let go); -1 when no record is current.
    int bp_try_lock_reread(int handle, std::span<std::uint8_t> rec, int wait_ms);
    // The end of such a change: bp_write, and the record's lock let go whatever the write
    // answered, so that a refused or failed write leaves nothing locked.
    int bp_write_release(int handle, std::span<const std::uint8_t> rec);

    // Store count: the stores of the STORES file with a store number above 0, at most 400.
    int count_stores();
    void reset_store_count() { store_count_ = -1; }
    int store_count();

private:
    struct Entry;
    Entry& entry(int handle) const; // platform::Error for a handle that is not open
    void init();
    void message_box(const std::string& text) const;   // OK-and-Cancel error box
    void error_message(const std::string& text) const; // plain error message
    [[noreturn]] void fatal(const std::string& text) const;
    void pack(Entry& e, std::span<const std::uint8_t> rec);
    void unpack(Entry& e, std::span<std::uint8_t> rec);
    void unpack_field(Entry& e, const shared::LayoutField& f, std::span<std::uint8_t> rec);
    void after_move(Entry& e);
    void release_lock(Entry& e);
    void restore_position(Entry& e, std::uint32_t recno);
    // restore_position, and the table's record buffer read again from that record.
    void restore_record(Entry& e, std::uint32_t recno);
    int append_or_stay(Entry& e, const std::function<void()>& append);
    void clear_position(Entry& e);
    int read_current(Entry& e, std::span<std::uint8_t> rec);
    int move_to_end(int handle, std::span<std::uint8_t> rec, bool first);
    int step(int handle, std::span<std::uint8_t> rec, bool forward);

    RegisterSettings& settings_;
    std::array<std::unique_ptr<Entry>, kBpMaxFiles> entries_;
    bool initialised_ = false;
    bool shared_ = false;
    bool messages_ = true;
    int last_status_ = kBpMoved;
    int store_count_ = -1;
};

} // namespace reg
