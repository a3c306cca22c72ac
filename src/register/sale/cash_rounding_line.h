// The cash-rounding line: the adjustment of the balance to the coin step booked as a line of the
// store's rounding item (see register/core/cash_rounding.h). The cash tender keys call it
// before they take a cash tender.
#pragma once

namespace reg {

class RegisterContext;

// Books the adjustment of AmountToRound as one unit of the rounding item at that price
// (input_detail, then add_detail). Nothing when the adjustment is 0, the store names no
// rounding item, or the item table does not hold it (the tender then goes on without it).
// True when a line was added.
bool AddCashRoundingLine(RegisterContext& context);

} // namespace reg
