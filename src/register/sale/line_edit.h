// Changing the lines already in the sale: the line editor (tax shifts, quantity adjustment,
// price override) for the line selected in the receipt list, the void of a line (a reversing
// line, or with buffered printing the line taken out with its modifier, serial and tag-along
// lines), the plain removal of lines, and the receipt list's selection (OpenDetailMenu,
// CloseDetailMenu) through which the clerk picks the line.
//
// Every change ends with the subtotal recomputed and the list reloaded. The quantity adjustment
// is quantity_adjust.h's; the gift-card host and the coupon entry are reached through SaleFeatures (sale_hosts.h); the
// item points and the pending mix-and-match line of the key handler through MainFormServices.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// edit_detail's operations.
inline constexpr int kEditTax1Shift = 3;
inline constexpr int kEditTax2Shift = 4;
inline constexpr int kEditPriceOverride = 5;
inline constexpr int kEditTax3Shift = 6;
inline constexpr int kEditTax4Shift = 7;
inline constexpr int kEditQuantityAdjust = 9;
inline constexpr int kEditPriceAdjust = 10;
// The coupon entry's functions that add the opposite coupon line of kinds 6 and 8.
inline constexpr int kCouponFunctionFirst = 27;
inline constexpr int kCouponFunctionSecond = 28;

// Runs an operation on the selected line: -1 when refused (no lines, no line selected, a
// subtotal-discount or text line; for 5, 9 and 10 with a beep also a later subtotal discount,
// and for 5 and 10 a void line), else the operation's result (1 for the tax toggles, 0 for an
// operation not handled). Then the subtotal, totals, list (on the line, or the last line after
// 5, 9 and 10), discount lines and total panel are redrawn.
int edit_detail(RegisterContext& context, int operation, std::string_view text);

// Voids the selected line: 1 done, -1 refused (nothing changed). correction marks the lines
// priceover instead of void (the caller adds the corrected line). A voided line is counted in
// the terminal totals unless the cashier is 99; when the totals lock cannot be had the void
// goes on without counting (logged).
int VoidLine(RegisterContext& context, bool correction);

// Takes line `index` (-1: the selected line) out of the sale; later lines move down. Nothing
// for an index outside the lines. With redraw: the selection ends, the subtotal and totals are
// redrawn and the list reopens on index.
void RemoveLine(RegisterContext& context, int index, bool redraw);
// Removes the text lines right after line index, pumping the interface's events between
// removals.
void RemoveTrailingTextLines(RegisterContext& context, int index);

// Reloads the receipt list (the item record is loaded again when the reload changed it) and
// selects a row: the last row for a completed or saved sale, then row `first` when the list
// has it; the selection is marked open and counted.
void OpenDetailMenu(RegisterContext& context, int first);
// Ends the selection (counted) when it is open.
void CloseDetailMenu(RegisterContext& context);

// Keeps the selection on a line the cashier sees. A selected row that the receipt list does
// not show (a text line that prints nothing, such as the customer's information lines) hands
// the selection to the nearest item line above it, as the Up key would. True when the
// selection is now on a shown line (or no line is selected); false when the hidden row has no
// item line above it.
bool SelectShownLine(RegisterContext& context);

} // namespace reg
