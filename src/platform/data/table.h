// The table data set: one .DBF file with its production index through the xBase engine, with
// the class library's index selection, key look-ups, ranges, exclusive and read-only opens,
// record locks on edit and a lock probe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"

namespace platform {
class Clock;
}
namespace platform::xbase {
class DbfTable;
}

namespace platform::data {

class TableRowSource;

// Keys. The key fields are the fields of the current tag's key expression, in the order its
// terms name them (a tag on CODE+STR(QTY,5) has the key fields CODE and QTY). In key entry
// (SetKey, SetRangeStart, ...) the fields read and write a key buffer; assigning the leading
// key fields and leaving the rest empty (null) makes a partial key that matches every key
// starting with the assigned terms. Text keys compare as stored (cp1252 bytes, blanks padded).
//
// Ranges: start and end follow the tag's order (in a descending tag the start is the higher
// key); each bound compares over its own length, so an end of CODE + the high sort value
// keeps every key of CODE. Selecting another index cancels the range.
//
// Locks: Edit takes the record's lock (RecordLockedError "locked by another user" when another
// program, or another open of the table in this program, holds it) and reads the record
// again; Post, Cancel, Delete and Close release it. An edit set to lock at its post
// (EditLocking::AtPost, for forms) takes no lock until Post, which waits PostLockWaitMs. Writes of a record
// locked elsewhere are refused at once. Engine errors reach callers as this layer's errors (data_errors.h).
//
// Deleted records are hidden, as the class library shows dBASE tables. RecNo in natural
// order is the physical record number.
class Table : public DataSet {
public:
    explicit Table(platform::Clock* clock = nullptr);
    ~Table() override;

    // Directory (a Windows path, through the drive map) and file name; ".dbf" is added when
    // the name has no extension. Both only while closed.
    const std::string& DatabaseName() const { return database_name_; }
    void SetDatabaseName(std::string name);
    const std::string& TableName() const { return table_name_; }
    void SetTableName(std::string name);
    std::string FullPath() const; // the native path of the .DBF
    std::string describe() const override;

    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool on); // only while closed

    // The selected tag; empty for natural order. Names compare without regard to case;
    // an unknown name raises DataError naming index and table. The current record stays.
    std::string IndexName() const;
    void SetIndexName(std::string_view name);
    // The key fields of the selected tag as "A;B"; setting selects the tag with exactly those.
    std::string IndexFieldNames() const;
    void SetIndexFieldNames(std::string_view names);
    std::vector<std::string> IndexNames() const; // usable tags of the production index
    // The key expression of a usable tag (names without regard to case); "" when none.
    std::string IndexExpression(std::string_view name) const;
    int IndexFieldCount() const;
    Field& IndexFields(int index) const;

    void SetKey();
    void EditKey();
    bool GotoKey();     // false leaves the current record as it was
    void GotoNearest(); // the first key at or after the key; past the last key: the last row, Eof
    bool FindKey(const std::vector<FieldValue>& values);
    void FindNearest(const std::vector<FieldValue>& values);

    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<FieldValue>& start, const std::vector<FieldValue>& end);

    // Deletes every record (and index key). Needs an exclusive open: a closed table is opened
    // exclusively for it; an open shared table raises DataError.
    void EmptyTable();

    // Removes the deleted records for good and rebuilds the production index (the memo file
    // keeps every live record's memo); the table then stands on its first row. Needs the
    // table open exclusively (DataError otherwise). An index whose key the engine cannot
    // evaluate any more raises UnsupportedError; a pack that fails leaves the old files.
    void Pack();

    // Who holds the current record's lock ("locked by this program" covers this open too).
    enum class LockState { Free, ByThisProgram, ByAnother };
    LockState RecordLockState();

    // The table's append lock (the header lock that every append takes): while it is held no
    // other program or open adds a record, and the record count and the index are read
    // afresh, so a look-up made under it sees every record appended before. Waits up to
    // timeout_ms on the table's clock for another holder; false when it is still held then.
    // Appends and posts of this open go on while it is held. Close releases it too.
    bool LockAppends(int timeout_ms);
    void UnlockAppends();

    // A text that sorts after every key text of the table's collation (two bytes), for ends
    // of text ranges.
    std::string HighSortValue() const;

    // The engine's table while open (null when closed), for layers that need the file itself.
    xbase::DbfTable* engine() const;

    // Appends kept back, for a pass that appends many records: while on, a posted Append is
    // checked and converted at once (its errors come from Post, as always) but kept in
    // memory, and the records kept are written together, in one locked step, by
    // FlushAppends, by the next move, edit, lock, look-up or other use of the table, by
    // turning it off and by Close (at most 4096 are kept; the oldest are written then). Until
    // written, the posted record reads as posted and its bookmark is the number it will get
    // unless another program appends meanwhile. A table with memo fields appends as always.
    void SetKeepAppends(bool on);
    void FlushAppends();
    // Appends a record given whole as its bytes in the table's layout (as the engine's
    // buffer_image gives them), for a pass that makes its records from another table's bytes:
    // with appends kept back it joins them, in its order among the posted ones, and is
    // written in the same batch as they are; else it is appended at once. Needs the table in
    // Browse state; the current row stays the data set's (after a kept one, move to the
    // record to read it). Returns the record's number (for a kept one: unless another
    // program appends first).
    RowId AppendRecordImage(std::string_view image);

    // Read-ahead for a pass that reads on through the order with Next: the order's entries
    // and their records are read a few hundred at a time (see
    // xbase::CdxCursor::set_read_ahead), so a record another program adds, changes or removes
    // meanwhile is met or missed as it stood when its batch was read. Any other move reads
    // the index and the record afresh.
    void SetReadAhead(bool on);

    // How long the post of an AtPost edit (EditLocking) waits for another holder of the
    // record's lock, on the table's clock, before it raises RecordLockedError.
    int PostLockWaitMs() const { return post_lock_wait_ms_; }
    void SetPostLockWaitMs(int ms) { post_lock_wait_ms_ = ms; }

protected:
    void post_key() override;
    void lock_for_post() override;

private:
    friend class TableRowSource;
    // The row source, with any appends kept back written first.
    TableRowSource& rows() const;
    void require_index(const char* what) const;
    void assign_key(const std::vector<FieldValue>& values);
    // SetKey with the values in the index fields; values that do not fit leave the key state.
    void enter_search_key(const std::vector<FieldValue>& values);

    TableRowSource* rows_;
    std::string database_name_;
    std::string table_name_;
    std::string index_name_;
    bool exclusive_ = false;
    bool keep_appends_ = false;
    bool read_ahead_ = false;
    platform::Clock* clock_;
    int post_lock_wait_ms_ = 5000;
};

} // namespace platform::data
