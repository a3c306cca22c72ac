// The handler of each register function's slot (function_dispatch.h). A slot whose function is
// not built yet has FunctionNotBuilt; each topic's handlers take their slots here as they land.
#include "register/keys/function_dispatch.h"

namespace reg {

FunctionHandler FunctionHandlerOf(int slot) {
    switch (slot) {
    default:
        return FunctionNotBuilt;
    }
}

} // namespace reg
