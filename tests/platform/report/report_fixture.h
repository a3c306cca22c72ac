// Small reports over in-memory rows for the report kit's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"

namespace reporttest {

// Rows of STORE_, CLERK_ and AMOUNT: row i (0-based) is store i/50+1, clerk (i/10)%5+1,
// amount i+1; so each store has 5 clerks of 10 rows.
inline std::unique_ptr<platform::data::DataSet> sales_rows(int count) {
    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto source = std::make_unique<platform::data::MemoryRowSource>(std::vector<FieldDef>{
        {"STORE_", FieldType::Integer, 4}, {"CLERK_", FieldType::Integer, 4}, {"AMOUNT", FieldType::Integer, 8}});
    for (int i = 0; i < count; ++i)
        source->add_row({std::int64_t{i / 50 + 1}, std::int64_t{(i / 10) % 5 + 1}, std::int64_t{i + 1}});
    auto ds = std::make_unique<platform::data::DataSet>(std::move(source));
    ds->SetName("Sales");
    return ds;
}

// Rows of NAME and AMOUNT (a float).
inline std::unique_ptr<platform::data::DataSet> named_rows(const std::vector<std::pair<std::string, double>>& rows) {
    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto source = std::make_unique<platform::data::MemoryRowSource>(
        std::vector<FieldDef>{{"NAME", FieldType::String, 20}, {"AMOUNT", FieldType::Float, 10, 2}});
    for (const auto& [name, amount] : rows)
        source->add_row({name, amount});
    auto ds = std::make_unique<platform::data::DataSet>(std::move(source));
    ds->SetName("Names");
    return ds;
}

// Every text printed, page by page in drawing order.
inline std::vector<std::string> texts_of(const platform::report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& op : page.ops)
        if (auto* t = std::get_if<platform::report::TextOp>(&op))
            if (!t->text.empty()) out.push_back(t->text);
    return out;
}

inline std::vector<std::string> texts_of(const platform::report::PreparedReport& report) {
    std::vector<std::string> out;
    for (const auto& page : report.pages)
        for (auto& t : texts_of(page))
            out.push_back(std::move(t));
    return out;
}

// Names of the bands placed on a page, in order.
inline std::vector<std::string> band_names(const platform::report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& b : page.bands)
        out.push_back(b.name);
    return out;
}

} // namespace reporttest
