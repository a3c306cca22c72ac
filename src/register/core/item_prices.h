// Facts about an item that a sale line alone does not hold, asked while lines are added,
// priced, printed and voided: its price at the sale's price level, its amount with taxes,
// whether it is on sale or in a price event, its regular and pre-event prices, its serial
// kind, and how much of it the sale holds.
//
// Each look-up reads the main form's item table (main_form_tables(context).Items) by code.
// CurrentSalePrice, IsItemInEvent, ItemRegularPrice, ItemPreEventPrice and the two serial-kind
// look-ups put the table back on the record it was on; the price look-ups leave it on the
// item. Database errors reach the caller.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// One unit at the sale's price level: `price`, or with a customer on the sale and a level of
// 1 to 10 that level's field (A_PRICE .. J_PRICE); less `bottle_dep` when the store's prices
// of the item's tax code include the bottle deposit. 0 for an item not found.
double ItemPriceAtLevel(RegisterContext& context, std::string_view code);
// quantity x ItemPriceAtLevel, unrounded when the item's tax code has tax-included prices;
// otherwise rounded to cents plus the four taxes of the code, each rounded to cents. 0 for an
// item not found.
double ItemAmountWithTaxes(RegisterContext& context, double quantity, std::string_view code);
// sale_price is not 0 and today lies within sale_sdate .. sale_edate (both days included);
// false for an item not found or a table without sale_sdate.
bool CurrentSalePrice(RegisterContext& context, std::string_view code);
// The item's event_code is not blank.
bool IsItemInEvent(RegisterContext& context, std::string_view code);
bool IsItemOnSaleOrEvent(RegisterContext& context, std::string_view code);
// `price` and `org_price`; 0 for an item not found.
double ItemRegularPrice(RegisterContext& context, std::string_view code);
double ItemPreEventPrice(RegisterContext& context, std::string_view code);
// A customer is on the sale and the store protects customer prices during sale events.
bool IsCustomerSalePriceOverride(const RegisterContext& context);
// The quantities of the sale's lines of this code (blanks around either code ignored) that
// are neither text lines (kind 5) nor voided.
double QuantityOfItemOnSale(const RegisterContext& context, std::string_view code);
// The serial kind (serial_) of the item of the line selected in the receipt list, its code
// trimmed; kinds 9, 10 and 11 (park passes) count as none. SerialKindOfLine gives 0 for no
// line, no item or a serial_ that is no number; IsSerialItemLine is a kind above 0, or for a
// serial_ that is no number the field read as a boolean (false when that fails too).
bool IsSerialItemLine(RegisterContext& context);
int SerialKindOfLine(RegisterContext& context);

} // namespace reg
