// The register functions of the cash office: float in and out (58, 59), comment lines printed
// without an amount (NON_ADD_PRINT 61), the terminal summary on screen and on paper (63, 64),
// the clerk and cashier reports (90 to 93), the time clock (158, 159), the canned message
// prints (174 to 178), the paid outs 2 to 5 (191 to 194) and the Z report (219), which starts
// the store-close program and closes the register.
#pragma once

#include <string>

namespace reg {

class RegisterContext;
struct FunctionCall;

// Transaction types of the information transactions and their captions in the register
// language block (the titles of those types).
inline constexpr int kTypeSummaryPrinted = 20;
inline constexpr int kTypeClerkReport = 21;
inline constexpr int kTypeCashierReport = 22;
inline constexpr int kSummaryCaptionPosition = 4034;
inline constexpr int kClerkReportCaptionPosition = 4045;
inline constexpr int kCashierReportCaptionPosition = 4056;

// The store-close program the Z report starts from the program directory, and its argument.
inline constexpr const char* kStoreCloseProgram = "dayseal.exe";
inline constexpr const char* kStoreCloseArgument = "/Q";
// The status-bar panel and text of the comment entry.
inline constexpr int kCommentPanel = 5;
inline constexpr const char* kCommentPanelText = "Comments";
inline constexpr int kCommentChars = 36;

void FloatInKey(RegisterContext& context, FunctionCall& call);
void FloatOutKey(RegisterContext& context, FunctionCall& call);
// NON_ADD_PRINT: the memo form when touch.ini's [cross_ref_table] has "memo"; otherwise
// comment lines ("MMO") until an empty line or Escape, each raising the non-add count of the
// terminal totals (not for cashier 99); ends with key 27 and job 61.
void NonAddPrintKey(RegisterContext& context, FunctionCall& call);
// DISPLAY_SUMMARY and PRINT_SUMMARY (63, 64).
void SummaryKey(RegisterContext& context, FunctionCall& call);
// DISPLAY_CLERK, PRINT_CLERK, DISPLAY_CASHIER and PRINT_CASHIER (90 to 93).
void OperatorReportKey(RegisterContext& context, FunctionCall& call);
// TIME_IN and TIME_OUT (158, 159): jobs 95 and 96.
void TimeClockKey(RegisterContext& context, FunctionCall& call);
// MESSAGE_PRESETS_1 to MESSAGE_PRESETS_5 (174 to 178).
void MessagePresetKey(RegisterContext& context, FunctionCall& call);
// PAID_OUT_2 to PAID_OUT_5 (191 to 194): types 32 to 35, no job.
void NumberedPaidOutKey(RegisterContext& context, FunctionCall& call);
// Z-REPORT (219).
void ZReportKey(RegisterContext& context, FunctionCall& call);

// The canned message file of MESSAGE_PRESETS_n: "MESSAGE<n>.PRN".
std::string MessagePresetFile(int function);
// The store-close check before the summaries: with the store's offline support on, the
// register online and QVMCLOSE.DAT in this terminal's data directory, the sales are posted to
// the store first (a synchronisation in mode 0, waited for).
void StoreCloseCheck(RegisterContext& context);

} // namespace reg
