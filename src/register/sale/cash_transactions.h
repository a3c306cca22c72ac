// The cash side transactions of the register: float in and out, the employee time clock, and
// the paid outs, payments received on account and gift certificates. Each makes the open
// transaction a small one of its own type (a text line with the amount, or the punch's two
// lines); the floats and punches are printed and posted at once, the paid outs are tendered
// like a sale. Also the cash-in-drawer limit test of the idle prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Register functions.
inline constexpr int kFunctionReceivedOnAccount = 29;
inline constexpr int kFunctionPaidOut = 30;
inline constexpr int kFunctionFloatIn = 58;
inline constexpr int kFunctionFloatOut = 59;
inline constexpr int kFunctionGiftCertificate = 102;

// The largest amount a side transaction takes.
inline constexpr double kMaxSideAmount = 9999999.99;

// Transaction types.
inline constexpr std::uint8_t kTypeReceivedOnAccount = 6;
inline constexpr std::uint8_t kTypePaidOut1 = 7;
inline constexpr std::uint8_t kTypeFloatIn = 8;
inline constexpr std::uint8_t kTypeFloatOut = 9;
inline constexpr std::uint8_t kTypeGiftCertificate = 23;
inline constexpr std::uint8_t kTypeTimeIn = 30;
inline constexpr std::uint8_t kTypeTimeOut = 31;

// Register language texts.
namespace cash_text {
inline constexpr std::size_t FloatInLine = 2563;
inline constexpr std::size_t FloatInPrompt = 2589;
inline constexpr std::size_t FloatOutLine = 2615;
inline constexpr std::size_t FloatOutPrompt = 2641;
} // namespace cash_text

// The screen cell that shows the last punch.
inline constexpr const char* kTimeClockCell = "scr_pos_19_40";

// The cash in drawer of the terminal totals in memory (0 before they are loaded).
double CashInDrawer(const RegisterContext& context);

// TForm1::FloatInOut: kind 0 float in, 1 float out. Opens the drawer; with no amount text or
// `prompt` set, asks for the amount (the calculator first for a float in when [FLOAT_IN]
// CASH_CALCULATOR is on, for a float out with [FLOAT_OUT] CASH_CALCULATOR; the "%s :" prompt,
// read-only when the count goes on the receipt; a float out above the cash in drawer is asked
// again); else reads the text. The amount is read with ParseAmountText (no decimal point:
// cents) and rounded to cents. 0 or less, or above 9,999,999.99: beep, -1. Otherwise the kind-5
// line, the header (type 8 or 9, status 1), the video recorder text, the count lines, the
// subtotal, the copies of the receipt (FloatSlipCopies, every copy after the first a reprint),
// the info line and LogSale with the key data: 0. Escape at the prompt, or a register that is
// closing (RegisterContext::Closing) when the question would be asked: 0, nothing recorded.
int FloatInOut(RegisterContext& context, std::string_view amount_text, int kind, bool prompt);
// The float's text for the video recorder: "%26.26s:%10.2f".
std::string FloatDvrText(std::string_view description, double amount);

// TForm1::TimeInOut: kind 0 time in, 1 time out; the signed-in clerk punches. A clerk without a
// record in the users file: beep, nothing recorded. With mandatory_clerk_login off the punch is
// confirmed first (anything but Yes records nothing). Two text lines, the header (type 30 or
// 31, status 1, the employee number as authorization number), the receipt with
// receipt_time_in_out, LogSale without key data and the caption in the screen cell. Returns 0.
int TimeInOut(RegisterContext& context, int kind);

// What a type of TForm1::PaidOutOrAccountPayment uses.
struct SideTransactionKind {
    std::uint8_t type = 0;
    int function = 0;          // its register function (and its key ends the prompt)
    std::size_t lineText = 0;  // the line's description (language text)
    std::size_t promptText = 0;
    int paidOut = 0;           // 1..5 for the paid outs, else 0
};
// The kind of a transaction type 6, 7, 23 or 32..35; null for another.
const SideTransactionKind* FindSideTransactionKind(int type);

// TForm1::PaidOutOrAccountPayment: type 6 received on account, 7 and 32..35 paid outs 1..5, 23
// gift certificate. -1 when refused (the sale already has a total; an amount of 0 or above
// 9,999,999.99, with a beep; a limit); 0 when set up or escaped.
int PaidOutOrAccountPayment(RegisterContext& context, std::string_view amount_text, int type, bool reverse);

// The idle prompt's cash-in-drawer test, on the totals as last loaded: the transaction has no
// lines or its status is neither 0 nor 3, and the terminal's cash_in_drawer_limit is above 0
// and below the cash in drawer.
bool CashInDrawerOverLimit(const RegisterContext& context);

} // namespace reg
