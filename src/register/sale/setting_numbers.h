// Whole-number store and terminal settings of the records in memory, read by name.
#pragma once

#include <cstdint>

#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

class RegisterContext;

std::int64_t StoreNumber(const RegisterContext& context, shared::StoreTagField field);
std::int64_t TerminalNumber(const RegisterContext& context, shared::TermTagField field);

} // namespace reg
