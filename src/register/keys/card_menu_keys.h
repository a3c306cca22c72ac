// The tender, card and loyalty functions: CREDIT_CARD, PINPAD_DEBIT_CASHBACK and
// PINPAD_CREDIT_MANUAL (101, 234, 235), TENDER_MENU (155), GIFTCARD_BALANCE (170),
// MERCURY_LOYALTY_BALANCE and MERCURY_LOYALTY_ENTRY (209, 210), PINPAD_INIT and
// PINPAD_BATCH_CLOSE (211, 212), ROA_NEGATIVE (231), PINPAD_CONFIGURE (236), QUICK_POINTS
// (254) and PONTEL_AWARD_POINTS (255). A tender they choose goes through the tender key
// operation (TForm1::TenderKey) with the pay type and its function (9 + pay type).
//
// Card numbers and expiry dates typed at the card prompts stay in the sale's tender work area
// (context.Sale.tender) for the tender step; they are never logged. Escape empties both.
#pragma once

#include <string>

namespace reg {

class RegisterContext;
struct FunctionCall;

// The card prompt's caption and length, and the expiry prompt's length.
inline constexpr const char* kCardTenderCaption = "Card # :";
inline constexpr int kCardPromptChars = 16;
inline constexpr int kExpiryPromptChars = 4;
// The touch layout section of the tender menu and its popup's window hints.
inline constexpr const char* kTenderMenuSection = "TENDER_MENU";
// The network_pay_code that marks the credit-card pay type.
inline constexpr int kCreditCardNetworkCode = 2;
// The pinpad transaction kinds of the iPP320.
inline constexpr const char* kCashbackKind = "B";
inline constexpr const char* kManualCreditKind = "M";
// The line code of a loyalty number's text line.
inline constexpr const char* kLoyaltyLineCode = "MLP";

// The first pay type (1..12) whose network_pay_code reads as 2; 0 when none does.
int CreditCardPayType(RegisterContext& context);
// The last pay type in use (1..count) whose card letter is `first`; 0 when none is.
int PayTypeOfCardLetter(const RegisterContext& context, char first);
// The gift-card balance prompt: its caption (the gift-card tender's first five characters and
// " # " or " " and ":", or "Card# : ") and its lengths by gift-card host.
std::string GiftCardPromptCaption(RegisterContext& context);
void GiftCardPromptLengths(int host, int& length, int& swipe_length);

void CardTenderKey(RegisterContext& context, FunctionCall& call);       // 101, 234, 235
void TenderMenuKey(RegisterContext& context, FunctionCall& call);       // 155
void GiftCardBalanceKey(RegisterContext& context, FunctionCall& call);  // 170
void LoyaltyBalanceKey(RegisterContext& context, FunctionCall& call);   // 209
void LoyaltyEntryKey(RegisterContext& context, FunctionCall& call);     // 210
void PinpadInitKey(RegisterContext& context, FunctionCall& call);       // 211
void PinpadBatchCloseKey(RegisterContext& context, FunctionCall& call); // 212
void NegativeAccountKey(RegisterContext& context, FunctionCall& call);  // 231
void PinpadConfigureKey(RegisterContext& context, FunctionCall& call);  // 236
void QuickPointsKey(RegisterContext& context, FunctionCall& call);      // 254
void AwardPointsKey(RegisterContext& context, FunctionCall& call);      // 255

} // namespace reg
