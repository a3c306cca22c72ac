// The one-line prompt through which a register function asks the clerk for a value: the
// register's prompt line (register/core/prompt_line.h), which the sale's questions use too.
#pragma once

#include "register/core/prompt_line.h"

namespace reg {

class RegisterContext;

// Runs the prompt on the prompt line (RunPromptLine) and answers the key that ended it (13
// Enter, 27 Escape, an exit key or end_code::KeypadFunction + a touch key's function).
int RunFunctionPrompt(RegisterContext& context, FunctionPrompt& prompt);

} // namespace reg
