// The hook through which a table keeps its open indexes in step with every record write.
// The table calls both steps while it holds its header lock: check_write first (which may
// refuse with KeyViolationError, and then nothing is written), then the record is written,
// then apply_write. `old_record` is null for an append.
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
    // An append of several records in one step (DbfTable::append_batch) is bracketed by these:
    // every record of the batch is checked before any is written, so check_write must also
    // refuse a key that an earlier record of the batch gives; then apply_write follows for each
    // record in order. end_batch is called whether the batch was written or not.
    virtual void begin_batch() {}
    virtual void end_batch() {}
};

} // namespace platform::xbase
