// The open sale on the screen: the transaction info panel, the status bar's date, terminal and
// item count, the big amount window, the two-line message and the payment-line note. All
// screen writes go through the context's MainFormServices, by these cell names:
//   info panel row r (0..4)   "TransInfoLabel<r>" (label), "TransInfoValue<r>" (value)
//   item-count pair           "ItemCountLabel", "ItemCountValue", inside "Panel_TransInfo"
//   big amount window         "Panel_BigAmount", its prompt "BigAmountPrompt", its amount
//                             "BigAmountValue", the big dollar field "BigDollar"
//   customer-facing total     "CustomerTotal"
//   prompt panel              "Panel_Prompt"
// Status panels: 2 "#<terminal>", 4 the item count, 8 today's date "mmm d/yyyy".
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr int kInfoRows = 5;
inline constexpr int kBigAmountMaxChars = 9;

std::string InfoLabelCell(int row);
std::string InfoValueCell(int row);

// directory entry terminal_num of the store record joined with name; the working folder's
// file when that entry is empty.
std::string TerminalDataPath(const RegisterContext& context, std::string_view name);

// The five rows of the transaction info panel.
void ShowTransactionInfoLine(RegisterContext& context);
// Status panels 8 (today, "mmm d/yyyy") and 2 ("#%i", the terminal number).
void ShowStatusDate(RegisterContext& context);
// With the terminal's item_counter 1 or 3: panel 4 and the info panel's item-count pair show
// the sale's item count, or are cleared when it is 0.
void ShowItemCount(RegisterContext& context);
// The label (":" appended) and the number in the info panel's item-count pair.
void ShowLabelledValue(RegisterContext& context, std::string_view label, int number);
// The amount in the big window ("%.2f"); -1 when that text is longer than 9 characters
// (nothing shown), else 0.
int ShowBigAmount(RegisterContext& context, std::string_view prompt, double amount);
// The big dollar field.
void ShowDollarText(RegisterContext& context, std::string_view text);
// An information box "first\rsecond".
void ShowTwoLineMessage(RegisterContext& context, std::string_view first, std::string_view second);
// Clears the prompt panel and notes whether an open sale has payment lines.
void NotePaymentLines(RegisterContext& context);
// The info panel, the customer panel and, with the receipt list shown, the totals and the list
// on its last line.
void RefreshTransactionDisplay(RegisterContext& context);

// The big window's prompt and amount cleared.
void ClearBigAmount(RegisterContext& context);
// Info rows cleared: panel_set 1 rows 0 to 2, 2 rows 3 and 4, any other value all five.
void ClearInfoRows(RegisterContext& context, int panel_set);

} // namespace reg
