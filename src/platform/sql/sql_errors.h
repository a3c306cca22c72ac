// Errors of the local SQL layer: statements that do not parse, missing tables, columns or
// parameters, and engine refusals met while a statement ran, each naming what failed.
#pragma once

#include "platform/core/error.h"

namespace platform::sql {

class SqlError : public platform::Error {
public:
    using platform::Error::Error;
};

} // namespace platform::sql
