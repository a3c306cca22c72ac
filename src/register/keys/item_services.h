// Register services around the items of the open sale: the item notes of the selected line
// (register function NOTES, 207), repeating a customer's earlier order (asked for by the
// purchase-history check through window message 1133) and the transaction validation dialog
// (register function 100).
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// TForm1::ShowItemNotes: for the receipt list's selected line, when it is an item line, the
// item notes form on that item of the store's shared plu.dbf, shown modally; nothing when no
// item line is selected or the item is not in the table.
void ShowItemNotes(RegisterContext& context);

// TForm1::RepeatLastOrder: the profile.dbf rows of the request's register number and customer,
// in the query's order, entered again: a reward gift-card or cash-rounding row is skipped; a
// department row (no code, department above 0) is entered when the department exists, an item
// row at the item's price when the item exists; each row's line is added only when its own
// entry succeeded (above 0). A sale is started first when none is open. The request is left
// as it was (RepeatOrderMessage empties it).
void RepeatLastOrder(RegisterContext& context);

// TForm1::RepeatOrderMessage, the handler of message 1133: a complete request is rung up
// (RepeatLastOrder) and then emptied, so a later message never rings the same order up
// twice; an empty or half-filled request does nothing. An error is logged as
// "repeat order except: " with its message.
void RepeatOrderMessage(RegisterContext& context);

// Register function NOTES (207): ShowItemNotes when the item table has notes fields; an error
// (no item table, for one) is logged as "item notes except: " with its message.
void ItemNotesKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
