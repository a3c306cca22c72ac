// Item input: the register's gate between an entered code (or a department number) and a sale
// line. input_detail resolves the code to the item's primary code, refuses what may not be
// sold (membership customer, tobacco limit, stock, rentals, the item checks, the minimum age),
// looks the item up (load_product), asks for what the item needs (price, weight, tare, kit
// components) and fills the work line (context.CurrentLine) with the item's data, price and
// amount (item_line.h). It adds nothing itself: on 1 the caller appends the work line with
// add_detail.
//
// What the key path tells it beside the arguments is in context.Sale.itemInput (a quantity
// keyed in, a quantity from a numeric touch key, lines imported from a file); the customer
// entry is InputCustomer; the sounds, the prescription and lottery decoders, the department's
// automatic price and the scanner go through SaleFeatures (sale_hosts.h); the customer's rental
// notice is RentalNotice's (register/core/rental_notice.h) over what CustomerHost::LoadRentals
// holds.
#pragma once

#include <string>
#include <string_view>

#include "register/sale/item_weighing.h"

namespace reg {

class RegisterContext;

// Results of input_detail.
inline constexpr int kItemInputReady = 1;     // the work line is ready for add_detail
inline constexpr int kItemInputRefused = 0;   // refused or cancelled (shown or beeped)
inline constexpr int kItemInputNotFound = -1; // not found, or a department sale's department missing

// The longest entry of the prompts item input asks (the entry buffer).
inline constexpr int kItemInputEntryChars = 15;
// Security slot and level of a negative quantity (block_negative_qty) and of a clerk split.
inline constexpr int kNegativeQtySlot = 2;
inline constexpr int kNegativeQtyLevel = 1;
inline constexpr int kClerkSplitSlot = 0;
inline constexpr int kClerkSplitLevel = 1;

// The sounds item input plays.
inline constexpr const char* kTobaccoLimitSound = "TobaccoLimitExceeded.wav";
inline constexpr const char* kInsufficientQtySound = "InsufficientQty.wav";

// What input_detail is given beside the code and the department.
struct ItemInputRequest {
    bool forced = false;          // load_product skips its busy test
    bool returnSale = false;      // the open sale is a return sale (weights and amounts negative)
    bool reentry = false;         // an existing line added again: no serials, weighing, tare or
                                  // zero-price prompt, no prescription barcode
    int weightMode = kWeightNone; // 0 none, 1 read by the scale key, 15 keyed in
    bool refund = false;          // the register's refund mode
    double price = 0.0;           // 0: none given
    double forQty = 0.0;          // the quantity the price is for; 0: per unit
    double quantity = 1.0;
};

// Runs item input for `code` (rewritten to the item's primary code or by the random-weight
// decoder; empty for a department sale) or `department` (empty for an item). 1 ready, 0
// refused or cancelled, -1 not found (a department sale whose department is missing, or the
// look-up's own -1 for a code not found).
int input_detail(RegisterContext& context, std::string& code, std::string_view department,
                 const ItemInputRequest& request);

// The same with the arguments in the register's order.
inline int input_detail(RegisterContext& context, std::string& code, std::string_view department, bool forced,
                        bool returnSale, bool reentry, int weightMode, bool refund, double price,
                        double forQty, double quantity) {
    return input_detail(
        context, code, department,
        ItemInputRequest{forced, returnSale, reentry, weightMode, refund, price, forQty, quantity});
}

// The minimum-age check: accepted at once for an age of 0 or less; otherwise TFormMin_Age in
// the main form's colour and font, with the cut-off of today's day and month `minimum_age`
// years back and, on a touch screen, the "DATE_ENTRY" keys; accepted when it closes with OK.
bool CheckMinimumAge(RegisterContext& context, int minimum_age);

// The refund table's price of the item (REFTABLE: CODE and DAYS = today's day of the month,
// REFUND): without reftable.dbf 0; otherwise 1, with price replaced when a row matched; 0
// when the look-up failed (the price stays).
int LookUpRefundPrice(RegisterContext& context, double& price, std::string_view code);

// The quantity of the code on the open sale's lines: the sum of qty over lines of that code,
// text lines (kind 5) and voided lines left out.
double SaleQuantityOfCode(const RegisterContext& context, std::string_view code);

} // namespace reg
