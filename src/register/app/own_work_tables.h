// The work tables that belong to one register alone: kept in its terminal folder, since the
// registers of a store may share one data directory and start at the same time.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// The serial-number temporary table SNTEMP of this register: its full path without the
// extension, in the register's working directory (its layout stays in the data directory).
std::string SerialTempTablePath(const RegisterContext& context);

} // namespace reg
