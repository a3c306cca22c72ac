// Checks that the tender step, the key dispatcher and the sale routines run before they go on:
// a customer attached when a pay type or a function needs one, the on-account tender against
// the customer's credit limit, a price-level change refused for a typed customer; the two
// indicators of status panel 5, and a contract picked from the customer's special orders.
//
// Other parts of the register call these by other names: PriceLevelChangeAllowed and
// CheckPriceLevelFree are CheckPriceLevelChange; ShowWicFlag is ShowWicIndicator;
// ChooseCustomerSpecialOrder is SpecialOrdersOfCustomer.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// Mode 0: a customer is attached (loaded); mode 1: the header's custcode or custname is not
// empty; any other mode: true.
bool HasCustomer(const RegisterContext& context, int mode);
// 1 when HasCustomer holds, if need be after the customer entry (the customer files opened
// first, closed again afterwards with support_network_offline; the subtotal and totals
// redrawn); else two beeps and -1.
int RequireCustomer(RegisterContext& context, int mode);
// 1 when the on-account tender fits the customer's LIMIT (BALANCE plus the tender) or a
// manager signed in to allow it; else -1 after two beeps. A refund is never checked.
int CheckCreditLimit(RegisterContext& context);
// -1 after two beeps when an attached customer's TYPE is not empty, else 1.
int CheckPriceLevelChange(RegisterContext& context);
// Status panel 5: state 1 "WIC", state 0 cleared.
void ShowWicIndicator(RegisterContext& context, int state);
// Status panel 5: state 1 the layaway or the special-order search text, state 0 cleared.
void ShowSearchMode(RegisterContext& context, bool layaway_table, int state);
// The contract number (or register number) of the special order chosen among the header
// customer's orders; empty when none was chosen.
std::string SpecialOrdersOfCustomer(RegisterContext& context);

} // namespace reg
