// The customer host of the register's program.
#include "register/app/app_customer_host.h"

#include <memory>

#include "register/core/register_context.h"
#include "register/keys/keys_host.h"

namespace reg {

int AppCustomerHost::QuickEditItem(std::string_view code) {
    return keys_host(context_).QuickEditItem(context_, code);
}

// A host already in place is kept, so a second call changes nothing. The new host stores a
// reference to context, which must outlive it.
void InstallAppCustomerHost(RegisterContext& context) {
    if (!context.CustomersHost) context.CustomersHost = std::make_shared<AppCustomerHost>(context);
}

} // namespace reg
