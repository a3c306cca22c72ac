// Numbers of the store and terminal settings records in memory, read by field name.
//
// A field outside the record (not loaded, or index past the field's count) or one that does
// not hold a number reads 0; a real field read as a whole number is truncated.
#pragma once

#include <cstdint>

#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

class RegisterContext;

std::int64_t StoreNumber(const RegisterContext& context, shared::StoreTagField field, int index = 0);
std::int64_t TerminalNumber(const RegisterContext& context, shared::TermTagField field, int index = 0);

// Reals read 0 also when the record holds no finite number there.
double StoreReal(const RegisterContext& context, shared::StoreTagField field, int index = 0);
double TerminalReal(const RegisterContext& context, shared::TermTagField field, int index = 0);

} // namespace reg
