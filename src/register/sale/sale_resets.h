// What a cleared sale leaves behind besides its buffer and totals: the per-sale lists, marks and
// pending entries of the main form, emptied when the sale is cleared so that the next sale
// starts without them.
#pragma once

namespace reg {

class RegisterContext;

// Empties the sale's mix-and-match and volume-discount slots and the pending volume line, the
// gift cards accepted for the sale and the card numbers collected for a line, the voided-lines
// list, the pending promotion, the tender notes and member points, the per-sale marks of the
// item input (age verified, membership checked, table service and its first kitchen line) and
// the age and gender answers, and clears the customer-facing receipt panel.
void ResetSaleState(RegisterContext& context);

} // namespace reg
