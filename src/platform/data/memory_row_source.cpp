// The in-memory row source: a vector of rows and a position in it.
#include "platform/data/memory_row_source.h"

#include "platform/data/data_errors.h"

namespace platform::data {

RowId MemoryRowSource::add_row(std::vector<FieldValue> values) {
    values.resize(defs_.size());
    rows_.push_back(Row{next_id_, std::move(values)});
    return next_id_++;
}

void MemoryRowSource::check_current() const {
    if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) throw DataError("Memory rows: no current row");
}

bool MemoryRowSource::first() {
    pos_ = rows_.empty() ? -1 : 0;
    return pos_ >= 0;
}

bool MemoryRowSource::last() {
    pos_ = static_cast<long>(rows_.size()) - 1;
    return pos_ >= 0;
}

bool MemoryRowSource::next() {
    if (pos_ + 1 >= static_cast<long>(rows_.size())) return false;
    ++pos_;
    return true;
}

bool MemoryRowSource::prior() {
    if (pos_ <= 0) return false;
    --pos_;
    return true;
}

bool MemoryRowSource::go_to(RowId id) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) {
            pos_ = static_cast<long>(i);
            return true;
        }
    return false;
}

RowId MemoryRowSource::current_id() const {
    return pos_ < 0 || pos_ >= static_cast<long>(rows_.size()) ? 0 : rows_[pos_].id;
}

void MemoryRowSource::read(std::vector<FieldValue>& out) {
    check_current();
    out = rows_[pos_].values;
}

FieldValue MemoryRowSource::read_one(int index) {
    check_current();
    return rows_[pos_].values.at(static_cast<std::size_t>(index));
}

void MemoryRowSource::write(const std::vector<FieldValue>& values) {
    check_current();
    rows_[pos_].values = values;
}

RowId MemoryRowSource::insert(const std::vector<FieldValue>& values, bool append) {
    long at = append || pos_ < 0 ? static_cast<long>(rows_.size()) : pos_;
    rows_.insert(rows_.begin() + at, Row{next_id_, values});
    pos_ = at;
    return next_id_++;
}

bool MemoryRowSource::remove() {
    check_current();
    rows_.erase(rows_.begin() + pos_);
    if (pos_ >= static_cast<long>(rows_.size())) pos_ = static_cast<long>(rows_.size()) - 1;
    return pos_ >= 0;
}

} // namespace platform::data
