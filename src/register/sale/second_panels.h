// The second receipt and total windows: made from their tillpoint.INI sections by the screen
// layout, the receipt window redrawn from the transaction buffer after every change to the
// sale's lines, and the total window's one caption-and-amount line. Every operation does
// nothing while its window was not made.
//
// Keys of [PANEL_RECEIPT_2] and [PANEL_TOTAL_2] read here (integers never below their default):
//   HEIGHT 50, LEFT 0, TOP 0, WIDTH 50   the window's place and size in screen pixels
//   COLOR      background of the memo or label (default: the caller's, the receipt area's)
//   FONT       "NAME,SIZE,STYLE..." (empty: the font as it is)
//   FONTCOLOR  text colour (default: the current one)
// Enabled and the column widths are read by the screen layout itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QColor;

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RegisterContext;
class RegisterOptionReader;

// The line texts, built with C printf formats from widths that may be 0 (a width of -1 then
// prints the whole text, as C does).
// "%.3f" cut at its first ".00" (15 gives "15", 12.5 "12.500"); 0 gives the empty text.
std::string PanelPercentText(double percent);
// The receipt window's lines for the sale: per item line (kinds 0 to 3) the quantity line when
// the quantity is not 1, the item line with the amount before its discount, and the discount's
// caption and value; per subtotal-discount line (kind 4) its caption and amount; nothing for
// text lines. `left` and `right` are the window's column widths.
std::vector<std::string> ReceiptPanel2Lines(RegisterContext& context, const shared::TransactionBuffer& sale,
                                            int left, int right);
// " %-*.*s %*.*s" of (left - 1, caption " :") and (right, "$%.2f" of the amount).
std::string TotalPanel2Line(int left, int right, std::string_view caption, double amount);

// The windows made from their section of the open tillpoint.INI, placed, coloured, shown and
// brought to the front; the total window's label starts empty. `default_color` is the
// background when COLOR names no colour.
void CreateReceiptPanel2(RegisterContext& context, const RegisterOptionReader& ini, std::string_view section,
                         const QColor& default_color);
void CreateTotalPanel2(RegisterContext& context, const RegisterOptionReader& ini, std::string_view section,
                       const QColor& default_color);

void ClearReceiptPanel2(RegisterContext& context);
// One line appended; the window drops its oldest lines when it is full.
void AddReceiptPanel2Line(RegisterContext& context, std::string_view text);
// The receipt window redrawn from the open sale.
void DrawDiscountLines(RegisterContext& context);

void SetTotalPanel2Text(RegisterContext& context, std::string_view text);
void ClearTotalPanel2(RegisterContext& context);
// The sale total's line written, the window shown and brought to the front.
void ShowTotalPanel2(RegisterContext& context);

} // namespace reg
