// The customer host's members that the sale answers: the booking entry form that the bookings
// search opens and the sale's member points step that the award of Air Miles runs. register/app's customer
// host derives from this one (or forwards these members to it); until one is installed,
// InstallSaleCustomerHost gives the context this one.
#pragma once

#include "platform/time/datetime.h"
#include "register/customers/customer_host.h"

namespace reg {

class RegisterContext;
class TOrvantaTable;

class SaleCustomerHost : public CustomerHost {
public:
    explicit SaleCustomerHost(RegisterContext& context) : context_(context) {}
    // The booking entry form (TFormBookingEntry), shown modally: its modal result as a number.
    int OpenBookingEntry(int edit_flag, TOrvantaTable& bookings, int associate,
                         platform::TDateTime date) override;
    // The sale's member points step (subtotal_hooks.h).
    void CalcMemberPoints() override;
    // The member price level of the sale's customer (memberships.h).
    int membership_price_type() override;
    // The customer's ship-to addresses in the ship-to form (customer_prompts.h).
    int ChooseShipTo(TTableShipAddr& table, std::string_view customer_code) override;
    // The customer's head-office update record; a record that cannot be written is logged
    // "WriteCustomerReceiptsRecord except: " with its message.
    void WriteCustomerHeadOfficeRecord(std::string_view customer_code) override;
    // The shift-scan level in the status bar (price_levels.h); the flags themselves act on the
    // code entry.
    void ShiftScanPriceLevel() override;

private:
    RegisterContext& context_;
};

// Gives the context a SaleCustomerHost when it has no customer host yet.
void InstallSaleCustomerHost(RegisterContext& context);

} // namespace reg
