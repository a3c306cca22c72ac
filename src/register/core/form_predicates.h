// The main form's small questions about store features, transaction types and the sale's
// customer; the input-busy guard of item look-up; the paid-out names and record.
//
// Transaction types: 7 is paid-out 1, 32 to 35 are paid-outs 2 to 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

bool IsPaidOutType(std::uint8_t transaction_type);
// The transaction types that take tenders (sales, returns and exchanges, received on account,
// paid outs, gift certificates and the like): the finishing of a paid sale authorizes and posts
// them, and the terminal summary counts their tenders.
bool IsTenderedType(int transaction_type);
bool SupportsKitHandling(const RegisterContext& context);
bool PrintsSecondDescription(const RegisterContext& context);
bool SupportsLayaways(const RegisterContext& context);
bool SupportsSpecialOrders(const RegisterContext& context);
// context.RentalsEnabled and the store's support_rentals.
bool RentalsInUse(const RegisterContext& context);
// The terminal's kitchen video: kitchen_video is not 0 and kitchen_system is 1 (the eNet
// kitchen display link) or 0 (the other kitchen video system).
bool KitchenVideoSystem1(const RegisterContext& context);
bool KitchenVideoSystem0(const RegisterContext& context);
// The terminal's si_paper_type is 0, 3, 4 or 5.
bool IsNonReceiptPaperType(const RegisterContext& context);
// The store's capture-taxes flag of paid-out 1 to 5; false for any other number.
bool PaidOutCapturesTaxes(const RegisterContext& context, int paid_out);
// The item table finds the code (and stays on it), the item's bottle_dep is not 0 and the
// terminal's show_bottle_deposit_details is on.
bool ShowsBottleDeposit(RegisterContext& context, std::string_view item_code);
// The sale has a customer code, the customer table finds it and its type is 0 or 23. No
// customer: false without a look-up.
bool SaleCustomerTypeAccepted(RegisterContext& context);
// The sale's customer code is not blank.
bool SaleHasCustomer(const RegisterContext& context);
bool StatusIsSet(std::uint8_t status);
// The terminal summary counts the type: none of 2, 3, 7, 8, 9, 15, 16, 19, 32 to 35.
bool SummaryTypeAccepted(std::uint8_t transaction_type);

// InputBusy is set or a card-authorization form is open.
bool InputBusy(const RegisterContext& context);
void SetInputBusy(RegisterContext& context, bool busy);
// The card-authorization form counts itself in and out (out also when its destruction fails).
void CardAuthorizationFormOpened(RegisterContext& context);
void CardAuthorizationFormClosed(RegisterContext& context);

// A sale status that closes the sale: 1, 2, 6 or 7.
bool SaleStatusClosed(std::int64_t status);
// No sale is open, or the open sale's status is 1, 2, 6 or 7.
bool ReadyForNewSale(const RegisterContext& context);
// Item look-up's guard, skipped with `bypass`: with mandatory_clerk_login off and the register
// ready for a new sale it first clears InputBusy; then, while InputBusy holds, it logs
// "load_product YIELD" and answers true (the look-up returns 0 and adds nothing).
bool item_lookup_must_yield(RegisterContext& context, bool bypass = false);

// The warning box "Customer must be entered first" with one button, Yes.
void WarnCustomerFirst(RegisterContext& context);

// The language text of paid-out 1 to 5; empty for another number.
std::string PaidOutName(const RegisterContext& context, int paid_out);

// The paid-out record: amount and four taxes.
struct TPaidOut {
    double Amount = 0.0;
    double Tax1 = 0.0;
    double Tax2 = 0.0;
    double Tax3 = 0.0;
    double Tax4 = 0.0;
    // Amount + tax 1 + tax 2 + tax 3 + tax 4, added in that order.
    double Total() const { return Amount + Tax1 + Tax2 + Tax3 + Tax4; }
};

} // namespace reg
