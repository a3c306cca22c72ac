// Park memberships and passes of the Quillan edition: the membership items of the sale, the
// renewal of the customer's membership when the sale is paid, where a membership is valid,
// the member price level, the member discount on park passes, the panel's membership texts
// and the code of a customer created during the sale.
#pragma once

#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace reg {

class RegisterContext;

// The member price level of the sale.
inline constexpr int kMemberPriceLevel = 12;
// The serial-number kinds that are park passes.
inline constexpr int kPassKindDay = 9;
inline constexpr int kPassKindSecond = 10;
inline constexpr int kPassKindSeason = 11;

// Line `index` of the sale is an item line (not a text line) with a code whose item is found
// and sells a membership (its membership above 0); false when the item table has no
// membership field.
bool IsMembershipItemLine(RegisterContext& context, int index);
bool SaleHasMembershipItem(RegisterContext& context);

// Renews the sale customer's membership from each membership line in turn: site and type
// from the item, the expiry extended by the line's whole quantity in years, the record
// posted and its head-office update record written. A line that fails is logged
// "process membership QUILLAN except: " with the message and its edit cancelled.
void ProcessMemberships(RegisterContext& context);

// The sale's customer holds a membership valid at this store: 1 everywhere, 2 where the
// store's compcode is "ELW", 3 where it is "FNWL".
bool IsMembershipValidHere(RegisterContext& context);
// 12 while the customer's expiry is today or later and the membership is valid here; else 0.
int MembershipPriceLevel(RegisterContext& context);

// In the Quillan edition the member pass rule, else the item's discable (false when the item
// is not found).
bool IsItemDiscountable(RegisterContext& context, std::string_view code);
// The member discount of a park pass within the membership type's allowance; other items at
// the member level by their discable.
bool IsMemberPassDiscountable(RegisterContext& context, std::string_view code);
// The whole quantity of the sale's items of the pass kind (voided lines too).
int PassQuantityOnSale(RegisterContext& context, int kind);
// Kind 0: the item is a park pass (serial_ 9, 10 or 11); other kinds: its serial_ is the
// kind; false when the item is not found.
bool IsPassKind(RegisterContext& context, std::string_view code, int kind);

std::string MembershipSiteName(int site);
std::string MembershipTypeName(int type);

// The expiry after renewing `years` whole years: from today when the expiry has passed,
// else from the expiry; 29 February becomes 28 February in a year without it.
platform::TDateTime RenewedExpiry(platform::TDateTime expiry, platform::TDateTime today, int years);

// Moves the customer panel's rows 13 to 15 (caption and value cells) 80 pixels left and
// widens their value cells by 80 pixels.
void WidenCustomerPanelRows(RegisterContext& context);

// The customer created during the current sale (empty: none).
std::string NewCustomerCode(const RegisterContext& context);
void SetNewCustomerCode(RegisterContext& context, std::string_view code);

} // namespace reg
