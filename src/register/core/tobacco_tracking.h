// Tobacco purchase tracking: the store's monthly limit in grams (monthly_tobacco_limit, 0 =
// none), the grams per unit of an item (item field tobacco_wt) and a customer's running total
// (customer field tobacco). The item input refuses an item that would take the customer over
// the limit, the tender adds the sale's grams to the customer, and the customer panel shows
// the total with the open sale.
//
// The tables are the main form's: its item table and the customer table that the customer
// loader leaves on the sale's customer. A missing field switches the feature off; database
// errors of the look-ups reach the caller.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The cell of the main form that shows the customer's tobacco total.
inline constexpr const char* kTobaccoCell = "scr_pos_16_40";

// A customer is loaded and the sale's customer code is not empty: the sale has its customer
// (form_predicates.h's SaleHasCustomer asks only for the code).
bool SaleHasLoadedCustomer(const RegisterContext& context);
// There is a customer (loaded, or a non-blank customer code on the sale), the store has a
// limit, the customer table has "tobacco" and the item table "tobacco_wt". The customer
// table is left open or closed as it was found.
bool TobaccoTrackingActive(RegisterContext& context);
// The grams of the sale's item lines: tobacco_wt x quantity of each line whose item is found
// (0 when the item table has no tobacco_wt).
double SaleTobaccoWeight(RegisterContext& context);
// With tracking active and a customer on the sale: the customer's total plus the sale's grams
// plus this item's would be above the limit (equal is allowed). False when the customer is
// not found.
bool TobaccoLimitExceeded(RegisterContext& context, std::string_view code, double quantity);
// With a customer loaded and a "tobacco" field: adds the sale's grams to the customer record
// the customer table stands on and posts it (with the table's retries).
void PostTobaccoPurchases(RegisterContext& context);
// "Tobacco Purchases : " + the customer's total with the sale's grams ("0.00") + "g".
std::string TobaccoPurchasesText(double grams);
// With tracking active: the text for the sale's customer (a total of 0 when the customer is
// not found) in the cell kTobaccoCell.
void ShowTobaccoPurchases(RegisterContext& context);

} // namespace reg
