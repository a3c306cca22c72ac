// Line building of item input (item_input.h): the work line filled from the found item (kit
// scan check, good-read alerts, the item's fields, membership, kind bits, tax code, the price
// rules and the regular prices, the department's part, the tax flags and WIC shifts) or from
// a department, and the line's amount. Called by input_detail only.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// The line being built: the request's values, the look-up's, and what the rules leave for the
// amount.
struct ItemLineState {
    bool refund = false;
    bool returnSale = false;
    double price = 0.0; // the given price, then the line's unit price
    double forQty = 0.0;
    double quantity = 1.0; // changed by the random-weight and fuel rules
    double serialTotal = 0.0;
    std::string code;       // the resolved code
    std::string department; // a department sale's department
    bool randomWeight = false;
    // Set by the builders.
    bool priced = false; // the total is the line's amount (before discounts)
    double total = 0.0;
    double unitDiscount = 0.0;
    bool price100 = false; // a found PRICE100 item
    int minimumAge = 0;    // MIN_AGE of the line's department
};

// The item line of the item that load_product left in the item file's record buffer: 1 built,
// 0 refused or cancelled (an open kit scan check, a refused membership, a cancelled price).
int BuildItemLine(RegisterContext& context, ItemLineState& state);

// The department line of state.department: 1 built, -1 after a beep when the department does
// not exist.
int BuildDepartmentLine(RegisterContext& context, ItemLineState& state);

// The line's amount (price for a quantity, per-100 prices, negative departments, per-unit
// discounts) and orig_amt.
void ComputeLineAmount(RegisterContext& context, const ItemLineState& state);

} // namespace reg
