// Look-ups over the open sale's lines: the line selected in the receipt list, the tags of text
// lines (kind 5, whose 4-byte tag field says what they are: "MOD" modifiers, "MMO" memos,
// "PTL", "K", "R", "GC"/"GR" gift cards), the item line a text line belongs to, and the two
// actions of a voided line: cancelling the gift-card line of a gift-card item ("GX") and
// releasing the ESN chosen for a serialized item.
//
// Lines are counted from 0; an index outside the sale's lines (or no open sale) answers false
// or -1. Tags compare exactly ("MODX" is not "MOD"); "GC" and "GR" compare trimmed.
#pragma once

#include <string>
#include <string_view>

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RegisterContext;
class TTablePlu;
struct ReceiptGridState;

// -1 when the list has no grid or shows no lines (its last shown line is negative); else the
// grid's current row.
int ReceiptGridCurrentRow(const ReceiptGridState& grid);
// The receipt list's current row (context.ReceiptGrid).
int SelectedLineIndex(const RegisterContext& context);

// A text line (kind 5) whose tag is exactly "MOD", "MMO", "PTL", "K" or "R".
bool IsModifierLine(const RegisterContext& context, int index);
bool IsMemoLine(const RegisterContext& context, int index);
bool IsPtlLine(const RegisterContext& context, int index);
bool IsKLine(const RegisterContext& context, int index);
bool IsRLine(const RegisterContext& context, int index);
// The line's kind is not 5.
bool IsItemLine(const RegisterContext& context, int index);
// The gift-card host accepted the line's card operation (its host-done byte is set).
bool GiftCardLineDone(const RegisterContext& context, int index);

// Going down from index to 0, the first line that is not a text line; -1 when none.
int ParentItemLine(const shared::TransactionBuffer& lines, int index);
// The same, for an item line whose code the item table finds; -1 when none.
int FindItemLineBackward(RegisterContext& context, TTablePlu& items, int index);
// The line is an item line and its item's serial_ is 4; false when serial_ cannot be read.
bool ItemLineIsSerialType4(RegisterContext& context, int index);
bool PrevItemLineIsSerialType4(RegisterContext& context, int index);

// Among the text lines that follow index, a "GC" or "GR" line that the host accepted.
bool HasDoneGiftCardLineAfter(const RegisterContext& context, int index);
bool SelectedHasDoneGiftCardLine(const RegisterContext& context);
// The first "GC" or "GR" line among the text lines after the selected line gets the tag "GX"
// (its first two characters overwritten).
void MarkGiftCardLineCancelled(RegisterContext& context);

// The text after the first ":" up to the first "(" (or the end), untrimmed; empty when there
// is no ":" or the "(" comes first.
std::string EsnFromLineText(std::string_view text);
// With serialized inventory on: the first ESN found in the descriptions of the text lines
// after the selected line is deleted, with the selected line's code, from the ESNs chosen in
// the sale. Database errors reach the caller.
void ReleaseSelectedSerial(RegisterContext& context);

} // namespace reg
