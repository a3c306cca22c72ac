// One card authorization of the card authorization form and its journal record, written as
// functions over the form's state so that the form only calls them.
//
// A request goes through the context's CardAuthBlock (register/core/card_auth_blocks.h),
// zeroed and filled here and answered by the bank driver layer (bank_driver_request) or by the
// semi-integrated terminal of the authorization type (the SoftPay and Telium terminals, the
// Moneris pinpad). The answer comes back as the result and as the sale's working card fields
// (context.Sale.tender: card number, expiry, authorization number, authed). Amounts go to the
// driver and the terminals in whole cents (AmountToCents).
//
// CCAUTH.DAT, the card authorization journal: 256-byte records appended, no header; integers
// little-endian, texts NUL-terminated and NUL-padded, unused bytes 0.
//
//   0   4  transaction number   int32, the sale's number
//   4   4  amount               int32 cents; negative for a refund (sign rule below)
//   8   1  pay type index       0..11
//   9   2  clerk number         int16
//   11  1  minutes              12 hours, 13 hundredths of a second, 14 seconds
//   15  21 card number          masked (first six and last four of 15 or more characters)
//   36  5  expiry
//   41  11 authorization number
//   52  1  always 1
//   53  1  authed               2 entered by hand, 3 approved online, 5 pre-auth completed
//   54  2  cashier number       int16
//   56  2  always 0
//   58  2  date                 (year mod 100) x 512 + month x 32 + day
//   60  1  swiped               1 when the card was swiped
//   61  51 card track           always 0: no track is ever written
//   112 41 response text        of the driver
//   153 17 first journal text
//   170 11 second journal text
//   181 1  debit account kind
//   182 1  French               the customer chose French
//   183 17 driver text 1        (the terminal number the driver returns)
//   200 17 driver text 2
//   217 39 driver text 3
//
// Card numbers and tracks are never logged; the journal holds the masked number only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "register/tender/cheque_authorization.h"

namespace reg {

class RegisterContext;

// Request kinds.
inline constexpr int kAuthTerminal = 0;
inline constexpr int kAuthChequeDriver = 1;
inline constexpr int kAuthCredit = 2;
inline constexpr int kAuthDebit = 3;
inline constexpr int kAuthForcePost = 254;
// Entry flags: the card was swiped (its track is in the sale's track text).
inline constexpr int kEntrySwiped = 0x2;

inline constexpr std::size_t kAuthJournalRecordBytes = 256;
inline constexpr const char* kAuthJournalFileName = "CCAUTH.DAT";

inline constexpr std::string_view kDebitNotSupported = "DEBIT NOT SUPPORTED";
inline constexpr std::string_view kSoftPayNotReady = "SoftPay Terminal Not Ready";
inline constexpr std::string_view kRestartPinpad = "Please Restart Pinpad";

// What the card authorization form keeps while it runs a request: its status line (the
// driver's texts arrive there through the form's status routine), its pay type, its busy flag
// (set around every driver or terminal call) and the pinpad flag of the last answer.
//
// The form also carries the main form's working values of an authorization that the sale's
// card fields do not hold: the reference number of an earlier authorization (handed in), the
// pay type the card tender went to, the forced-tender amount in cents and the Mercury host's
// last response text (handed back), and where the journal lies.
struct CreditAuthForm : ChequeAuthorizationForm {
    int PayType = 0;
    bool Busy = false;
    bool PinpadInitRequested = false;
    std::string AuthReference; // 11 characters
    int NetworkedPayType = 0;  // 1..12, 0 none
    double ForcedTenderCents = 0.0;
    std::string LastHostResponse; // Mercury
    std::string JournalPath;      // empty: CCAUTH.DAT of the working directory
};

// TCredit_auth_form::RequestAuthorization: one request of the kind (0 semi-integrated
// terminal, 1 cheque through the driver, 2 credit, 3 debit, 254 force-post of a stored voice
// authorization) for the amount; entry_flags bit kEntrySwiped says the card was swiped.
// Answers 1 approved, 0 declined or not ready, -1 no terminal or debit not supported (and
// the driver's own result codes otherwise). See the source for each kind.
int RequestAuthorization(RegisterContext& context, CreditAuthForm& form, int kind, int entry_flags,
                         double amount);

// TForm1::AddTipLine, AddCashbackLine, AddSurchargeLine: when the amount is positive and the
// store's tips, cashback or surcharge item is in the item table, one unit of it at the amount
// enters the sale (input_detail, add_detail). True when a line was added.
bool AddTipLine(RegisterContext& context, double amount);
bool AddCashbackLine(RegisterContext& context, double amount);
bool AddSurchargeLine(RegisterContext& context, double amount);

// The journal record's field table.
const platform::BinaryLayout& AuthJournalLayout();

// TCredit_auth_form::WriteAuthJournal: -1 when the pay type (1..12) has no network pay code;
// otherwise 1, with nothing written when the driver's capability flags carry
// kDriverWritesNoJournal. The record is appended, the file closed and opened again.
int WriteAuthJournal(RegisterContext& context, CreditAuthForm& form, int pay_type, int entry_flags,
                     double amount);
// TCredit_auth_form::JournalAuthorization: WriteAuthJournal unless the authorization type is
// Mercury; a Mercury authorization is journalled only when it was entered by hand (authed 2)
// without real-time voice authorization; a completed pre-authorization (authed 5) never.
// Answers 0.
int JournalAuthorization(RegisterContext& context, CreditAuthForm& form, int pay_type, int entry_flags,
                         double amount);

// The journal file at path (empty: CCAUTH.DAT of the working directory), opened for appending
// (created when missing) into the context's handle; -1 (logged with the file name and the
// error) when it cannot be opened. Closing sets the handle to -1.
int OpenAuthJournal(RegisterContext& context, const std::string& path = {});
void CloseAuthJournal(RegisterContext& context);
// The journal's path: the given one, or CCAUTH.DAT of the working directory.
std::string AuthJournalPath(const RegisterContext& context, const std::string& path = {});

} // namespace reg
