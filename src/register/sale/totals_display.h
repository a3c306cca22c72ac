// The totals rows of the sale screen and the summary lines they are written in.
//
// Summary lines 0-4: labels "scr_pos_18_40".."scr_pos_22_40", values "scr_pos_18_50".."scr_pos_22_50";
// lines 5-9: "scr_pos_18_60".."scr_pos_22_60" and "scr_pos_18_70".."scr_pos_22_70"; lines
// 10-12: "scr_pos_23_60".."scr_pos_25_60" and "scr_pos_23_70".."scr_pos_25_70". The totals
// rows start at line 5.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr int kFirstTotalsLine = 5;
inline constexpr int kLastSummaryLine = 12;

std::string SummaryLabelCell(int line);
std::string SummaryValueCell(int line);

// Clears the label and value texts: which 1 lines 0-4, 2 lines 5-12, any other value both.
void ClearSummaryLines(RegisterContext& context, int which);
// Writes one line (label, ":" appended when asked, and value); a line 10, 11 or 12 whose label
// is hidden goes to the line before it. Then the cash-rounding pair is refreshed.
void SetSummaryLine(RegisterContext& context, int line, std::string_view label, bool colon,
                    std::string_view value);

// The on-hold notice of a parked sale in the first message area: ShowOnHoldNotice shows the
// area's caption (without an earlier notice), " / " and `text`, with an empty value;
// ClearOnHoldNotice puts the caption back when a notice is shown, and does nothing otherwise.
void ShowOnHoldNotice(RegisterContext& context, std::string_view text);
void ClearOnHoldNotice(RegisterContext& context);

// Draws the working totals: the big amount window, the big dollar text of the balance due,
// the totals rows (subtotal, taxes 1 and 2, taxes 3 and 4 when in use, total, then either
// prior payments and balance or, one line lower, the food-stamp due), the tendered total and
// payment summary, the customer panel, the item count and the second monitor. Returns 0.
int ShowTotals(RegisterContext& context);

// The totals of a sale just loaded into the buffer (the open sale resumed at start-up, a held
// sale recalled, a sale browsed): recomputed from its lines and drawn. An open sale (status 0
// or 3) that holds tenders shows its payment summary, what it was paid and what is still due;
// any other sale shows the totals rows, so the summary of the sale shown before does not stay.
// An on-hold notice still shown is cleared: the sale on the screen is no longer the parked one.
void ShowLoadedSaleTotals(RegisterContext& context);

} // namespace reg
