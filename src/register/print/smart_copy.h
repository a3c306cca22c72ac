// The smart receipt body: the sale's lines grouped by department and family, repeated items
// merged into one line, each department under a double-width heading. Every line is still
// printed by printer_detail; this only orders, merges and adds the headings. It never
// changes the sale.
#pragma once

#include <string>
#include <vector>

namespace reg {

class RegisterContext;

// Sort rows: one per sale line, "%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%s\t%s\t%s" with the
// department, family, code (right-aligned), line index, line type, quantity, amount and
// discount ("%.03f"; quantity and amount empty on lines that are not items). An item line
// takes department, family and code from the item file when load_product finds it (else
// the line's code and department, no family); its amount is the regular price x quantity
// when the item is on sale by date or event and the terminal's on_sale_discount is on; a
// department with ACCUM_SR set gets "#%.03d" and the line index added to the code, so its
// lines never merge. Other lines take the fields of the item line before them; text lines
// tagged "X" get no row.
std::vector<std::string> BuildSmartCopyRows(RegisterContext& context);
// Sorts the rows as text without regard to case (cp1252 bytes, never the locale), then folds
// every later item row with the same code into the first: quantity, amount and discount
// added, the first row's other fields kept.
void SortAndMergeSmartCopyRows(std::vector<std::string>& rows);

// Prints the sale's body on the current slot and stream. Nothing when the slot is neither 0
// nor the remote slot and the receipt is switched off, nor on an automatic copy
// (PrintHost::AutomaticCopy, with `copy` set) while the terminal's auto_copies_details is
// off. For each item row whose department differs from the previous item row's: a blank
// double-width line and the department's NAME in double width, unless the department is not
// found or is the store's bottle-deposit department. Then the row's line through
// printer_detail: for an item row with the merged quantity ("%g") and an amount text holding
// "%8.2f" of the merged amount in its first 16 characters and "%8.2f" of the merged
// discount from its 17th on.
void print_smart_copy(RegisterContext& context, bool copy);

} // namespace reg
