// The sale's customer host.
#include "register/sale/sale_customer_host.h"

#include <exception>
#include <memory>
#include <string>

#include "register/core/customer_receipts_record.h"
#include "register/core/memberships.h"
#include "register/core/register_context.h"
#include "register/sale/booking_entry.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/price_levels.h"
#include "register/sale/subtotal_hooks.h"

namespace reg {

int SaleCustomerHost::OpenBookingEntry(int edit_flag, TOrvantaTable& bookings, int associate,
                                       platform::TDateTime date) {
    return static_cast<int>(book_appointment(context_, edit_flag, bookings, associate, date));
}

void SaleCustomerHost::CalcMemberPoints() {
    reg::CalcMemberPoints(context_);
}

int SaleCustomerHost::membership_price_type() {
    return MembershipPriceLevel(context_);
}

int SaleCustomerHost::ChooseShipTo(TTableShipAddr& table, std::string_view customer_code) {
    return ChooseShipAddressOf(context_, table, customer_code);
}

void SaleCustomerHost::WriteCustomerHeadOfficeRecord(std::string_view customer_code) {
    try {
        WriteCustomerReceiptsRecord(context_, customer_code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("WriteCustomerReceiptsRecord except: ") + e.what());
    }
}

void SaleCustomerHost::ShiftScanPriceLevel() {
    ShowShiftScan(context_);
}

void InstallSaleCustomerHost(RegisterContext& context) {
    if (!context.CustomersHost) context.CustomersHost = std::make_shared<SaleCustomerHost>(context);
}

} // namespace reg
