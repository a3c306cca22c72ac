// Values of a record read for display and arithmetic: a missing field, an empty value or a
// closed data set gives an empty text or 0.
#pragma once

#include <exception>
#include <string>

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace bo::record_values {

inline std::string text_of(const platform::data::DataSet& set, const char* name) {
    const platform::data::Field* f = set.Active() ? set.FindField(name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : std::string();
}

inline double number_of(const platform::data::DataSet& set, const char* name) {
    const platform::data::Field* f = set.Active() ? set.FindField(name) : nullptr;
    if (!f || f->IsNull()) return 0;
    try {
        return f->AsFloat();
    } catch (const std::exception&) {
        return 0; // a text that is no number
    }
}

} // namespace bo::record_values
