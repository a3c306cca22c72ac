// The register's order searches and menus: the search and payment menus of special orders and
// layaways, the order functions by number (searches 38 to 40 and 65 to 67, the create
// functions 68 and 72), and the browse through the orders of a kind with one order loaded in
// the sale at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reg {

class CustomerTableSet;
class RegisterContext;

// Search keys of BrowseOrders.
inline constexpr int kBrowseByPosnum = 0;
inline constexpr int kBrowseByCustomerCode = 1;
inline constexpr int kBrowseByCustomerName = 2;
// Page Up and Page Down at the browse's prompt, as the prompt field's key table codes them
// (256 plus the PC's extended key code): the previous and the next order.
inline constexpr int kBrowsePageUpKey = 256 + 73;
inline constexpr int kBrowsePageDownKey = 256 + 81;

// The longest search texts by search key.
inline constexpr std::size_t kBrowseTextLimits[] = {6, 15, 35};

// TForm1::OrderSearchMenu: the touch layout "SEARCH_SPECIAL_ORDER" / "SEARCH_LAYAWAY" as a
// popup, else a pick list of the kind's four entries (the three searches and the create
// function). A chosen function refused by its security check shows the menu again; an
// allowed one runs OrderOperation. -1 on Escape, else 0.
int OrderSearchMenu(RegisterContext& context, int kind, CustomerTableSet& tables, std::string& number);

// TForm1::OrderPaymentMenu: "PAY_SPECIAL_ORDER" / "PAY_LAYAWAY", else the pick list of
// payment, activation (special orders) and cancellation. -1 on Escape; else 0, or what the
// cancellation answered (the payment key, with the amount paid in `amount_text`).
int OrderPaymentMenu(RegisterContext& context, int kind, CustomerTableSet& tables, std::string& amount_text);

// TForm1::OrderOperation for register functions 38, 39, 40, 65, 66, 67, 68 and 72 (`number`
// gets the order number that was found or created).
void OrderOperation(RegisterContext& context, int function, CustomerTableSet& tables, std::string& number);

// TForm1::BrowseOrders: the orders of `kind` by the search key, starting at `search_text`.
void BrowseOrders(RegisterContext& context, int kind, CustomerTableSet& tables, int search_key,
                  std::string search_text);

} // namespace reg
