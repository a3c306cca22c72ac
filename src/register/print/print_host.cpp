#include "register/print/print_host.h"

#include "register/core/register_context.h"

namespace reg {

PrintHost& print_host(RegisterContext& context) {
    static PrintHost none;
    return context.PrintingHost ? *context.PrintingHost : none;
}

} // namespace reg
