// The volume-discount line that item pricing leaves pending after an item (Sale.volume): the
// discount entered as a line of its own, an information line with its description, the lines
// it covers marked not discountable, and the free units a "buy n, get m free" break still owes
// entered as well.
#pragma once

namespace reg {

class RegisterContext;

// With the pending flag set: the pending item (a group's: its department, no code) entered as a
// refund of one unit at the pending amount (void_mode: the sale's void mode), its price and
// quantity then 0 and its no-discount mark set, and added (the item's pricing slots count no
// unit for it); the pending state cleared; the
// information line of the pending description (no tag); every item line (kind below 4) of the
// pending item, or of an item of the group (its VD_GROUP), marked not discountable. When the
// pricing left a free-units count, the pending item is entered once more for that many units
// and, when added, the step runs again for what that line left pending.
void AddPendingLine(RegisterContext& context, bool void_mode);

} // namespace reg
