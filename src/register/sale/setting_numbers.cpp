// Whole-number settings (see setting_numbers.h).
#include "register/sale/setting_numbers.h"

#include "register/core/register_context.h"
#include "register/data/settings_files.h"

namespace reg {

// Both readers turn a field name into its settings field and read it as a number on every call,
// StoreNumber from the store block and TerminalNumber from the terminal block, keeping no copy.
std::int64_t StoreNumber(const RegisterContext& context, shared::StoreTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(), shared::storetag_field(field));
}

std::int64_t TerminalNumber(const RegisterContext& context, shared::TermTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.terminal_block(), shared::termtag_field(field));
}

} // namespace reg
