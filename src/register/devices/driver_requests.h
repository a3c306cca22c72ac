// The card-authorization driver's requests: the one entry tsrrtf_call that the payment code
// reaches through the context's driver_request_hook (bank_driver_request of
// register/core/card_auth_blocks.h is the payment code's name for it). It reads the request
// type at offset 0 of the block, picks the driver entry (card_driver_link.h), builds its
// arguments from the block, calls it and copies the driver's answer back:
//
//   type  function          action                                        result afterwards
//   1     17                tsrrtf_unload                                 1
//   1     other (16 open)   none                                          1
//   3     128               entry 36 with 0                               1
//   3     129               entry 37 with 0 (marked done)                 1
//   3     other             none                                          0
//   4     153               tsrrtf_totals                                 entry 38's
//   4     159               tsrrtf_totals_direct                          entry 45's or 40's
//   4     other             none                                          1
//   5     154, 155          tsrrtf_card_query with flag 0, 1              entry 39's
//   5     other             none                                          0
//   6     49                tsrrtf_authorize for a card                   entry 13's
//   6     other (50)        tsrrtf_authorize for a cheque                 entry 13's
//   7     2                 the identification text and version word      version word
//   7     4                 entry 34 with 0, 0, 0                         1
//   7     5                 entry 35 (marked done), then tsrrtf_unload    1
//   7     other             none                                          1
//   18    1                 tsrrtf_setup                                  see there
//   18    other             none                                          1
//   22    33                Mercury terminal: the host's credit route;    set by the flow
//                           otherwise tsrrtf_debit
//   22    35                tsrrtf_debit_extended                         set by the flow
//   22    37                Mercury terminal: the host's debit route;     set by the flow
//                           otherwise tsrrtf_debit_pinpad
//   22    other             none                                          1
//   other                   none                                          unchanged
//
// The blocks are the register's own (card_auth_blocks.h and tsrrtf_buffers.h), one per
// request kind, told apart by type and size (a block of the wrong size is left unchanged):
//   types 1, 3, 7  BankDriverRequest: result = answer value, identification = answer text
//                  (the driver's 140-byte identification is cut to the 47 characters there)
//   type 4         DriverTotalsRequest          type 5  CardPlanQuery
//   type 6         ChequeAuthRequest            type 18 BankDriverSetup (result = set-up answer)
//   type 22        CardAuthBlock, the driver's names for its fields:
//     sequence number   transaction number   | sign text        first journal text
//     amount            amount               | date text        second journal text
//     card-data flag    swiped               | status digit 1   card type code
//     account number    card number          | status digit 2   account kind
//     expiry            expiry               | status digit 3   French
//     card text         track                | response text A  driver text 1
//     reference         approval             | response text B  driver text 2
//     result            result               | response text C  date text
//     response text     response text        | response text D  time text
//     indicator         pinpad flag          | response text E  driver text 3 (38 characters)
//   type 6 (ChequeAuthRequest): sequence number = transaction number, track flag = swiped,
//     account = card number, track text = identification, cheque texts 1, 2, 3 = MICR text,
//     cheque code, short code, approval reference = approval, result = result code, response
//     text = message.
//
// A driver that is not loaded, or a request whose main entry is missing, gets result 0 and
// nothing is called. Card numbers, tracks and PIN data go to the driver in its arguments and
// come back in the response buffer; none is logged.
//
// Threads: the GUI thread only. The one-second waits between card-read tries sleep on the
// context's clock.
#pragma once

#include <cstdint>
#include <span>

#include "register/core/card_auth_blocks.h"
#include "register/devices/tsrrtf_buffers.h"

namespace reg {

class RegisterContext;

// Request type 3: entries 36 and 37 of the driver.
inline constexpr std::int32_t kDriverControlRequestType = 3;

// The text shown between card-read tries, and the wait after each try that found no card.
inline constexpr const char* kTsrrtfSwipeCardText = "SWIPE CARD";
inline constexpr int kTsrrtfCardReadTries = 3;
inline constexpr int kTsrrtfCardReadWaitMs = 1000;

// Dispatches one request block as the table above; answers the block's result afterwards
// (0 for a block it does not know).
std::int32_t tsrrtf_call(RegisterContext& context, std::span<std::uint8_t> block);

// Points the context's driver_request_hook at tsrrtf_call. The binding of the driver link
// does so when it is made on a context without a hook (tsrrtf_binding, card_driver_link.h),
// which every path to the driver does first; register/app may call it at start-up.
void wire_driver_requests(RegisterContext& context);

// Register card plan 1..12 to the driver's card index; plan 0 (a card-plan query for every
// plan) to 10; -1 for any other plan.
int tsrrtf_driver_card_index(int plan);

// A debit is a purchase when the amount is 0 or more outside a refund transaction, or below 0
// inside one (IsRefundTransaction); otherwise a refund.
bool tsrrtf_debit_is_purchase(const RegisterContext& context, std::int32_t cents);

// The status character of a response against the result the entry returned: the map of
// function 33 (debit with card data) and of function 35 (extended debit).
std::int32_t tsrrtf_debit_status_result(char status, std::int32_t returned);
std::int32_t tsrrtf_extended_status_result(char status, std::int32_t returned);

// ---- The requests, each on its own block ----

// Identification beginning "NTN": set-up answer = entry 42 (27, the auxiliary lines, 0), 0
// when the entry is missing; otherwise 1.
void tsrrtf_setup(RegisterContext& context, BankDriverSetup& setup);
// Entry 13 for a card (card number; track when swiped, else expiry; ""; amount; sequence
// text; 49) or a cheque (MICR text, short code, cheque code, amount, sequence text, 48).
void tsrrtf_authorize(RegisterContext& context, ChequeAuthRequest& request, bool card);
// Entry 3 (purchase) or 5 (refund), up to three tries while the card cannot be read, status
// map of function 33; the approval is copied only when the result is not 0.
void tsrrtf_debit(RegisterContext& context, CardAuthBlock& block, bool card_data);
// Entry 4 (purchase) or 6 (refund) with the card text read at the pinpad, up to three tries,
// no status map, every answer field copied.
void tsrrtf_debit_pinpad(RegisterContext& context, CardAuthBlock& block);
// Entry 12, 82, 65, 60 or 31 by bank type, amount and what the driver exports; status map of
// function 35. network_service 0 leaves the block unchanged.
void tsrrtf_debit_extended(RegisterContext& context, CardAuthBlock& block, bool card_data);
// Entry 38; the driver's counts and amounts land in the register's card plans.
void tsrrtf_totals(RegisterContext& context, DriverTotalsRequest& request);
// Entry 45 when bound, else 40; counts and amounts copied position for position.
void tsrrtf_totals_direct(RegisterContext& context, DriverTotalsRequest& request);
// Entry 39 (driver card index, query text 2, query text 3, query text 1, flag).
void tsrrtf_card_query(RegisterContext& context, CardPlanQuery& query, std::int32_t flag);

} // namespace reg
