// The customer code's host: the installed one or one that does nothing.
#include "register/customers/customer_host.h"

#include "register/core/register_context.h"
#include "register/customers/sale_customer.h"

namespace reg {

CustomerHost& customer_host(RegisterContext& context) {
    static CustomerHost none;
    return context.CustomersHost ? *context.CustomersHost : none;
}

int CustomerPrintHost::_load_customer() {
    return reg::_load_customer(context_);
}

} // namespace reg
