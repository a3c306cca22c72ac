// The register functions' one-line prompt.
#include "register/keys/function_prompt.h"

namespace reg {

int RunFunctionPrompt(RegisterContext& context, FunctionPrompt& prompt) {
    return RunPromptLine(context, prompt);
}

} // namespace reg
