/*
 * Names the register's own SNTEMP table by asking the data context for a local path.
 */
#include "register/app/own_work_tables.h"

#include "register/core/register_context.h"
#include "register/data/data_context.h"

namespace reg {

std::string SerialTempTablePath(const RegisterContext& context) {
    return context.data().local_file("SNTEMP");
}

} // namespace reg
