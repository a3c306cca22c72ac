// The hook through which a table keeps its open indexes in step with every record write.
// The table calls both steps while it holds its header lock: check_write first (which may
// refuse with KeyViolationError, and then nothing is written), then the record is written,
// then apply_write. `old_record` is null for an append. check_write is the last call before
// the record is written: an index that must note anything before that (a record's old keys,
// for its rollback file) does it there, once the checks have passed.
#pragma once

#include <cstdint>

#include "platform/xbase/value.h"

namespace platform::xbase {

class TableIndex {
public:
    virtual ~TableIndex() = default;
    virtual void check_write(std::uint32_t recno, const RecordSource* old_record,
                             const RecordSource& new_record) = 0;
    virtual void apply_write(std::uint32_t recno, const RecordSource* old_record,
                             const RecordSource& new_record) = 0;
    // The table's file set changed wholesale (zap, pack): rebuild from the table or drop.
    virtual void table_rewritten() = 0;
    // Called before a pack or zap starts to change the table's files: from here until
    // table_rewritten the index no longer matches the table (a program killed in between must
    // rebuild it).
    virtual void before_rewrite() {}
    // A single record write (append or write) is bracketed by these, the first before its
    // check_write and the second after its apply_write, also when the write failed (`done`
    // false): an index may hold what the change needs (its lock) for the whole of it.
    virtual void begin_change() {}
    virtual void end_change(bool done) { (void)done; }
    // An append of several records in one step (DbfTable::append_batch) is bracketed by these:
    // every record of the batch is checked before any is written, so check_write must also
    // refuse a key that an earlier record of the batch gives; then apply_write follows for each
    // record in order. end_batch is called whether the batch was written or not (`done`).
    virtual void begin_batch() {}
    virtual void end_batch(bool done) { (void)done; }
    // The table is flushed (DbfTable::flush): what the index keeps back goes to its file.
    virtual void flush() {}
};

} // namespace platform::xbase
