// A copy of a data set's current record in memory, so that a person (a quick edit window) or a
// computation (a change that waits for a busy record) edits it without holding the record's
// lock, and the fields it changed are put onto the record as it stands once the lock is had.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace reg {

class DetachedRecord {
public:
    // A one-row data set with the source's fields (names, kinds, widths) holding the values of
    // its current record, opened and in browse state. The source is not touched.
    explicit DetachedRecord(const platform::data::DataSet& source);
    ~DetachedRecord();
    DetachedRecord(const DetachedRecord&) = delete;
    DetachedRecord& operator=(const DetachedRecord&) = delete;

    platform::data::DataSet& dataset() { return *copy_; }
    // The values as they were copied, one per field in the source's order.
    const std::vector<platform::data::FieldValue>& original() const { return original_; }
    // The fields (their indexes) whose value in the copy differs from the copied one.
    std::vector<int> changed() const;

    // Whether two values of a field are the same: texts without their trailing blanks, numbers
    // of any kind by value, an empty value as an empty text, 0 or false.
    static bool same(const platform::data::FieldValue& a, const platform::data::FieldValue& b);

private:
    std::vector<platform::data::FieldValue> original_;
    std::unique_ptr<platform::data::DataSet> copy_;
};

} // namespace reg
