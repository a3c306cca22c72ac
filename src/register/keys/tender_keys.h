// The tender keys TENDER_1 to TENDER_12 (10 to 21) take payment for the open sale in pay
// type n = number - 9, asking first for an authorization number when the pay type needs one;
// the cash keys CASH_5 to CASH_100 (45 to 49, the store's cash_type) and ALT_CASH_5 to
// ALT_CASH_100 (50 to 54, alt_cash_type) run their custom job and tender a fixed bank-note
// amount; AUTHORIZE (55) completes a sale put on hold after a card pre-authorization: it asks
// for the tip, finds the sale's card (in the digest mode, the saved-card list, asking for the
// card again when it is not there), captures the card amount and finishes the sale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
struct FunctionCall;

// The language block's expiry text (position), the caption of AUTHORIZE's expiry prompt.
inline constexpr std::size_t kAuthorizeExpiryText = 2058;

// Texts of AUTHORIZE.
inline constexpr const char* kTipAmountCaption = "Tip Amount:";
inline constexpr const char* kAuthorizeCardCaption = "Card #:";
inline constexpr const char* kCardNoLongerAvailable =
    "This credit card info is no longer available \rRe-enter credit card info?";
inline constexpr const char* kUnableToReadCard = "Unable to read card";

// TENDER_1 to TENDER_12.
void TenderNumberKey(RegisterContext& context, FunctionCall& call);
// CASH_5 to CASH_100 and ALT_CASH_5 to ALT_CASH_100.
void CashAmountKey(RegisterContext& context, FunctionCall& call);
// AUTHORIZE.
void AuthorizeKey(RegisterContext& context, FunctionCall& call);

// TForm1::ParseCardTrack: the card number and expiry (YYMM) of a card track: track 2
// (";" number "=" expiry ...) or track 1 ("%B" number "^" name "^" expiry ...); a plain
// number has no expiry. False when no number is found.
bool ParseCardTrack(std::string_view track, std::string& card, std::string& expiry);

} // namespace reg
