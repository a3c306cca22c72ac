// Rows kept in memory in a list, as a row source: lists that forms show and edit without a
// file, and the simplest source to check data set behaviour against.
#pragma once

#include <vector>

#include "platform/data/row_source.h"

namespace platform::data {

// The rows stay with the source when the data set closes (open does not clear them).
// Row numbers are positions counted from 1; ids are given out in order and never reused.
class MemoryRowSource final : public RowSource {
public:
    explicit MemoryRowSource(std::vector<FieldDef> defs) : defs_(std::move(defs)) {}

    // Setting up rows outside a data set (values one per field, nulls added when short).
    RowId add_row(std::vector<FieldValue> values);
    std::size_t size() const { return rows_.size(); }
    const std::vector<FieldValue>& row(std::size_t position) const { return rows_[position].values; }
    void set_read_only(bool on) { read_only_ = on; }

    void open() override { pos_ = rows_.empty() ? -1 : 0; }
    void close() override { pos_ = -1; }
    std::vector<FieldDef> field_defs() const override { return defs_; }
    bool read_only() const override { return read_only_; }
    bool first() override;
    bool last() override;
    bool next() override;
    bool prior() override;
    bool go_to(RowId id) override;
    RowId current_id() const override;
    void read(std::vector<FieldValue>& out) override;
    FieldValue read_one(int index) override;
    void write(const std::vector<FieldValue>& values) override;
    RowId insert(const std::vector<FieldValue>& values, bool append) override;
    bool remove() override;
    std::optional<std::int64_t> row_count() override { return static_cast<std::int64_t>(rows_.size()); }
    std::int64_t row_number() override { return pos_ < 0 ? 0 : pos_ + 1; }

private:
    struct Row {
        RowId id;
        std::vector<FieldValue> values;
    };
    void check_current() const;

    std::vector<FieldDef> defs_;
    std::vector<Row> rows_;
    long pos_ = -1;
    RowId next_id_ = 1;
    bool read_only_ = false;
};

} // namespace platform::data
