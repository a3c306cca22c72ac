// Code trimming of the register's look-ups.
#include "register/customers/code_trimming.h"

#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"

namespace reg {

int normalize_code(RegisterContext& context, std::string& code) {
    RegisterSettings& settings = context.settings();
    settings.read_appl_tag();
    return trim_scanned_code(code, keep_leading_zeros(&settings));
}

} // namespace reg
