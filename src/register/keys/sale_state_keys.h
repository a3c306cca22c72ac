// Small operations of the main form that the register functions call again and again: the
// entry prompt cleared, the transaction header brought up to date before a function, a sale
// started and cleared, the closed-sale test, the manager check of an item, the approval of a
// negative tender, and the two tender keys (a pay-type key and a fixed-amount cash key) with
// their checks before the tender step takes over.
//
// Transaction status (header `status`): 0 a sale recalled from hold, 3 a sale being rung up,
// 1 and 2 finished or tendered, 6 and 7 closed. Here a header `type` of 2, 3, 15, 16 or 19
// counts as status 1.
#pragma once

namespace reg {

class RegisterContext;

// TForm1::ClearEntryField: the idle entry prompt's caption and text emptied, its panel hidden.
void ClearEntryField(RegisterContext& context);

// TForm1::RefreshSaleHeader: with a sale open, status 0 becomes 3 (the info line redrawn, the
// recalled sale dropped from the held list), 2 and 3 stay, anything else clears the sale.
// With no sale open afterwards: the header's date today and time now, the sale's card list
// emptied, the price type that of the time of day. Answers 0.
int RefreshSaleHeader(RegisterContext& context);

// TForm1::EnsureSaleStarted: RefreshSaleHeader; with still no sale open a new transaction
// (add_filesys_rec), the receipt list on its first row, the header marked printed and printed
// into the screen copy.
void EnsureSaleStarted(RegisterContext& context);

// TForm1::IsSaleClosed: no sale open, or the open sale's status is 1, 2, 6 or 7.
bool IsSaleClosed(const RegisterContext& context);

// TForm1::ClearSale: the pole display's line, the open and customer flags, the price type back
// to the terminal's default (when one was set), the line count, the sale amounts, the whole
// transaction buffer, the preset prompt values and the remaining per-sale state. Answers 0.
int ClearSale(RegisterContext& context);

// TForm1::CheckItemNeedsManager: 1 allowed, -1 refused. An item whose MANAGER? flag is set
// needs a signed-in user at level 1 or more in security slot `slot`, else a forced supervisor
// sign-in for the slot at level 1.
int CheckItemNeedsManager(RegisterContext& context, int slot);

// TForm1::ApproveNegativeTender: in the "casavel" edition a negative amount of any pay type
// but the credit-note type needs a supervisor (slot 2, level 1); otherwise approved.
bool ApproveNegativeTender(RegisterContext& context, int pay_type, double amount);

// TForm1::TenderKey: the pay-type key (TENDER_1 to TENDER_12) with the food-stamp limit, the
// postal-code entry, cash rounding, the negative-tender approval, the header refresh and the
// ITC and hosted gift-card rules, then the tender step with the sale total.
void TenderKey(RegisterContext& context, int pay_type, int function, int authorization_asked, int key_code,
               double sale_total);

// TForm1::CashKey: a fixed-amount cash key (denomination 5, 10, 20, 50 or 100). 1 when handed
// to the tender step or when a payment is already running, -1 when refused.
int CashKey(RegisterContext& context, int pay_type, int denomination);

} // namespace reg
