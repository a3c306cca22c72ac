// The sale's customer host.
#include "register/sale/sale_customer_host.h"

#include <memory>

#include "register/core/register_context.h"
#include "register/sale/booking_entry.h"
#include "register/sale/subtotal_hooks.h"

namespace reg {

int SaleCustomerHost::OpenBookingEntry(int edit_flag, TOrvantaTable& bookings, int associate,
                                       platform::TDateTime date) {
    return static_cast<int>(book_appointment(context_, edit_flag, bookings, associate, date));
}

void SaleCustomerHost::CalcMemberPoints() {
    reg::CalcMemberPoints(context_);
}

void InstallSaleCustomerHost(RegisterContext& context) {
    if (!context.CustomersHost) context.CustomersHost = std::make_shared<SaleCustomerHost>(context);
}

} // namespace reg
