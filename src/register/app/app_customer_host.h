// The customer host as register/app provides it: the sale's customer host, with the product
// inquiry's Quick Edit opening the item quick edit form through the keys' host.
#pragma once

#include <string_view>

#include "register/sale/sale_customer_host.h"

namespace reg {

class RegisterContext;

class AppCustomerHost : public SaleCustomerHost {
public:
    explicit AppCustomerHost(RegisterContext& context) : SaleCustomerHost(context), context_(context) {}
    // The item quick edit form for the code (KeysHost::QuickEditItem): 1 when it closed with OK.
    int QuickEditItem(std::string_view code) override;

private:
    RegisterContext& context_;
};

// Gives the context an AppCustomerHost when it has no customer host yet.
void InstallAppCustomerHost(RegisterContext& context);

} // namespace reg
