// What the register does with its Moneris POSPAD pinpad outside a sale: the pinpad
// initialisation (asked by the clerk, or by the card host during a payment) and the batch
// close with its printed report, reached through the pinpad action dialog on the sale grid
// or the register functions PINPAD_INIT and PINPAD_BATCH_CLOSE. Both show their progress
// and outcome in the text window; neither fails as such: a pinpad that does not answer
// leaves its reply fields as they were and the window shows them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace reg {

class RegisterContext;
class TMonerisPospad;

inline constexpr int kPospadInitMemoPercent = 40;
inline constexpr int kBatchCloseMemoPercent = 60;

// The sale grid's double-click: only with Shift held, the pinpad action dialog; OK with
// "Initialize Pinpad" runs InitializePospad(1) and with "Batch Close" MonerisBatchClose(1),
// each only on a Moneris POSPAD terminal.
void DrawGrid_RCPTDblClick(RegisterContext& context, bool shift_held);

// The pinpad's initialisation in the text window (40 % of the screen's height): mode 2 (the
// host asked) logs "Host requested POSPAD init" and opens with the host's lines; then
// "Initializing POSPAD, please wait...", the five reply lines and "Initialization Completed"
// for the condition code "099", else "Initialization Failure". Mode 2 closes the window at
// once; mode 1 shows it modally for the clerk to close.
void InitializePospad(RegisterContext& context, int mode);
// After a payment: on a Moneris POSPAD terminal whose pinpad has the host's initialisation
// request set, clears it and runs InitializePospad(2).
void InitPospadIfRequested(RegisterContext& context);

// The batch close report's lines from the pinpad's batch close reply and, on success, the
// totals of the four card plans (the pinpad asked for each in turn), followed by
// si_line_feeds empty lines. Without a pinpad the replies are empty (a failure). Each line is
// also handed to `shown` as soon as it is known (the text window shows the progress).
std::vector<std::string> MonerisBatchCloseLines(RegisterContext& context, TMonerisPospad* pinpad,
                                                const std::function<void(const std::string&)>& shown = {});
// The batch close in the text window (60 % of the screen's height; shown in mode 1 only):
// the report's lines, printed on the receipt printer (flushed when NeedsReceiptFlush) and
// appended to journal.dat between empty lines, in every case; then, in mode 1, the window
// is shown modally for the clerk to close.
void MonerisBatchClose(RegisterContext& context, int mode);

} // namespace reg
