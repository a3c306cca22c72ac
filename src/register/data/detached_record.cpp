// The detached copy of a data set's record (see detached_record.h).
#include "register/data/detached_record.h"

#include <cmath>
#include <optional>
#include <variant>

#include "platform/data/memory_row_source.h"
#include "platform/text/strings.h"

namespace reg {

namespace {

using platform::data::FieldValue;

std::optional<double> number_of(const FieldValue& v) {
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return static_cast<double>(*whole);
    if (const auto* number = std::get_if<double>(&v)) return *number;
    if (const auto* logical = std::get_if<bool>(&v)) return *logical ? 1.0 : 0.0;
    return std::nullopt;
}

} // namespace

DetachedRecord::DetachedRecord(const platform::data::DataSet& source) {
    std::vector<platform::data::FieldDef> defs;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const platform::data::Field& f = source.Fields(i);
        if (f.Calculated()) continue;
        defs.push_back({f.FieldName(), f.DataType(), f.Size(), f.Precision(), false});
        original_.push_back(f.Value());
    }
    auto rows = std::make_unique<platform::data::MemoryRowSource>(std::move(defs));
    rows->add_row(original_);
    copy_ = std::make_unique<platform::data::DataSet>(std::move(rows));
    copy_->SetName(source.Name());
    copy_->Open();
}

DetachedRecord::~DetachedRecord() = default;

std::vector<int> DetachedRecord::changed() const {
    std::vector<int> fields;
    for (int i = 0; i < copy_->FieldCount() && i < static_cast<int>(original_.size()); ++i)
        if (!same(copy_->Fields(i).Value(), original_[static_cast<std::size_t>(i)])) fields.push_back(i);
    return fields;
}

bool DetachedRecord::same(const FieldValue& a, const FieldValue& b) {
    const bool a_empty = std::holds_alternative<std::monostate>(a);
    const bool b_empty = std::holds_alternative<std::monostate>(b);
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta || tb) {
        if ((!ta && !a_empty) || (!tb && !b_empty)) return false;
        return platform::trim_right(ta ? *ta : std::string()) ==
               platform::trim_right(tb ? *tb : std::string());
    }
    if (a_empty && b_empty) return true;
    const std::optional<double> na = a_empty ? 0.0 : number_of(a);
    const std::optional<double> nb = b_empty ? 0.0 : number_of(b);
    return na && nb && *na == *nb;
}

} // namespace reg
