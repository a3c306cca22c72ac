// The register function dispatcher and what every function shares.
#include "register/keys/function_dispatch.h"

#include <string>

#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/keys/keys_host.h"

namespace reg {

bool IsDoNothingFunction(int f) {
    if (f == 0) return true;
    if (f >= 104 && f <= 154) return true;
    switch (f) {
    case 69:
    case 70:
    case 73:
    case 74:
    case 75:
    case 82:
    case 94:
    case 179:
    case 181:
    case 201:
    case 214:
    case 230:
        return true;
    default:
        return false;
    }
}

int FunctionHandlerSlot(int f) {
    if (f < 1 || f > 255 || IsDoNothingFunction(f)) return 0;
    switch (f) {
    case 199:
        return 6;
    case 71:
    case 161:
    case 169:
        return 22;
    case 234:
    case 235:
        return 101;
    case 167:
        return 166;
    case 227:
    case 228:
        return 226;
    default:
        break;
    }
    if (f >= 237 && f <= 253) return 226;
    return f;
}

void FunctionNotBuilt(RegisterContext& context, FunctionCall& call) {
    context.LogDiagnostic("function " + std::to_string(call.function) + " not built");
}

int Reg_Function_operation(RegisterContext& context, int& function, int& tender_flags,
                           int& authorization_asked, int& key_code, int& card_tender_position) {
    context.EntryCopy.clear();
    const int slot = FunctionHandlerSlot(function);
    if (slot == 0) return 0;
    FunctionCall call{function, tender_flags, authorization_asked, key_code, card_tender_position};
    FunctionHandlerOf(slot)(context, call);
    return 0;
}

void RefuseFunction(RegisterContext& context) {
    beep(context.data());
}

void RunFunctionJob(RegisterContext& context, int f) {
    keys_host(context).RunKeyCustomJob(context, f);
}

void RunDiscountOrFunctionJob(RegisterContext& context, int f) {
    if (context.DiscountKeyJob != 0)
        keys_host(context).RunCustomJob(context, context.DiscountKeyJob);
    else
        RunFunctionJob(context, f);
}

bool RunStep(RegisterContext& context, std::string_view step_text, std::string_view error_name,
             const std::function<void()>& step) {
    context.LogDiagnostic(step_text);
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(error_name) + " except: " + e.what());
        return false;
    }
}

} // namespace reg
