#include "platform/data/field_values.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"

namespace platform::data {

double FieldNumber(const DataSet& set, const char* name) {
    const Field* f = set.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

std::string FieldText(const DataSet& set, const char* name) {
    const Field* f = set.FindField(name);
    return f ? platform::trim(f->AsString()) : std::string();
}

bool FieldFlag(const DataSet& set, const char* name) {
    const Field* f = set.FindField(name);
    if (!f || f->IsNull()) return false;
    try {
        return f->AsBoolean();
    } catch (const std::exception&) {
        return f->AsFloat() != 0;
    }
}

void SetFieldFlag(DataSet& set, const char* name, bool on) {
    Field* f = set.FindField(name);
    if (!f) return;
    try {
        f->SetAsBoolean(on);
    } catch (const platform::Error&) {
        f->SetAsFloat(on ? 1 : 0);
    }
}

bool IsEditing(const DataSet& set) {
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace platform::data
