// The always-null field: what a named-field accessor answers for a field the table on disk
// lacks, so the same form code runs against tables whose layout is older.
#pragma once

#include <memory>

#include "platform/data/field.h"

namespace platform::data {
class DataSet;
}

namespace bo {

namespace detail {
// Holds the closed-off record the null field reads: a one-field data set of its own that no
// form sees (base-from-member, so it exists before the field is built on it).
struct NullFieldRecord {
    NullFieldRecord();
    ~NullFieldRecord();
    std::unique_ptr<platform::data::DataSet> record;
};
} // namespace detail

// Reads as null, "", 0, false and day 0 whatever kind is asked for; IsNull is always true.
// It belongs to no form's data set: every write (SetAsString, Clear, ...) is refused with the
// data layer's DataError, which names it as a field without a data set.
class TNullfield : private detail::NullFieldRecord, public platform::data::Field {
public:
    TNullfield();
    TNullfield(const TNullfield&) = delete;
    TNullfield& operator=(const TNullfield&) = delete;
};

} // namespace bo
