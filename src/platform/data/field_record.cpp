// Fields as an xBase record.
#include "platform/data/field_record.h"

#include "platform/data/dataset.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace platform::data {

FieldRecord::FieldRecord(std::vector<FieldDef> defs) : defs_(std::move(defs)) {
    describe_fields();
}

FieldRecord::FieldRecord(const DataSet& data_set) : data_set_(&data_set) {
    for (int i = 0; i < data_set.FieldCount(); ++i) {
        const Field& f = data_set.Fields(i);
        defs_.push_back(FieldDef{f.FieldName(), f.DataType(), f.Size(), f.Precision(), false});
    }
    describe_fields();
}

void FieldRecord::describe_fields() {
    for (const FieldDef& d : defs_) {
        xbase::FieldInfo info;
        info.name = upper_text(d.name);
        switch (d.type) {
        case FieldType::String:
            info.type = 'C';
            break;
        case FieldType::Memo:
            info.type = 'M';
            break;
        case FieldType::Boolean:
            info.type = 'L';
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            info.type = 'D';
            break;
        default:
            info.type = 'N';
            break;
        }
        info.length = d.size > 0 ? d.size : 10;
        info.decimals = d.precision;
        infos_.push_back(info);
    }
}

int FieldRecord::find_field(std::string_view name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (same_text(defs_[i].name, name)) return static_cast<int>(i);
    return -1;
}

xbase::Value FieldRecord::field_value(int index) const {
    const FieldValue v = data_set_ ? data_set_->Fields(index).Value() : (*values_)[index];
    const FieldDef& d = defs_[index];
    switch (d.type) {
    case FieldType::String:
    case FieldType::Memo: {
        std::string bytes;
        if (auto s = std::get_if<std::string>(&v)) bytes = utf8_to_cp1252(*s);
        if (d.type == FieldType::String && static_cast<int>(bytes.size()) < d.size)
            bytes.resize(d.size, ' ');
        return xbase::Value::of_text(std::move(bytes));
    }
    case FieldType::Boolean:
        return xbase::Value::of_logical(std::holds_alternative<bool>(v) && std::get<bool>(v));
    case FieldType::Date:
    case FieldType::DateTime:
        if (auto d2 = std::get_if<double>(&v)) return xbase::Value::of_date(date_of(*d2));
        return xbase::Value::empty_date_value();
    default:
        if (auto i = std::get_if<std::int64_t>(&v)) return xbase::Value::of_number(static_cast<double>(*i));
        if (auto f = std::get_if<double>(&v)) return xbase::Value::of_number(*f);
        return xbase::Value::of_number(0);
    }
}

} // namespace platform::data
