// The fields of a data set as xBase expressions see a record: field names, dBASE types and
// values, read from a row of values (the filter's record) or from a data set's current record.
#pragma once

#include <string_view>
#include <vector>

#include "platform/data/field.h"
#include "platform/xbase/value.h"

namespace platform::data {

class DataSet;

class FieldRecord final : public xbase::RecordSource {
public:
    explicit FieldRecord(std::vector<FieldDef> defs);
    // The fields of an open data set, read from its current record.
    explicit FieldRecord(const DataSet& data_set);

    // Reads values from this row (one per field) until told otherwise.
    void bind(const std::vector<FieldValue>* values) { values_ = values; }

    int find_field(std::string_view name) const override;
    const xbase::FieldInfo& field_info(int index) const override { return infos_[index]; }
    xbase::Value field_value(int index) const override;
    bool is_deleted() const override { return false; }
    std::uint32_t record_number() const override { return 0; }

private:
    void describe_fields();

    std::vector<FieldDef> defs_;
    std::vector<xbase::FieldInfo> infos_;
    const std::vector<FieldValue>* values_ = nullptr;
    const DataSet* data_set_ = nullptr;
};

} // namespace platform::data
