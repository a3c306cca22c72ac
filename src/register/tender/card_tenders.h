// The card stages of the tender step: the card check of a pay type, the whole-amount rule of
// food stamps and the card entry (card number, certificate or credit-note number, expiry).
//
// Card fields live in the sale's tender work area (context.Sale.tender): the card number (at
// most 20 characters) and the expiry (4 characters: typed MMYY, held from a swipe as YYMM).
// Every escape clears both, so that the next tender starts with empty card fields. No card
// number is ever logged here.
#pragma once

#include <string>
#include <vector>

namespace reg {

class RegisterContext;

inline constexpr std::size_t kCardNumberChars = 20;
inline constexpr std::size_t kCardExpiryChars = 4;

// Keys that end the card prompts.
inline constexpr int kCardSwipeKey = 16385;
inline constexpr int kCardScanKey = 16386;
inline constexpr int kCardPromptExitKey = 156;

// Language texts of the card prompts.
namespace card_text {
inline constexpr std::size_t Expiry = 2058;
} // namespace card_text

// One prompt on the main form's entry panel: `text` is the starting text in and the typed
// text out (unless Escape ended it), cut to maxLength.
struct CardPrompt {
    std::string caption;
    std::string text;
    std::size_t maxLength = kCardNumberChars;
    char inputKind = 'x';
    std::vector<int> exitKeys;
};
// Runs the prompt and answers the key that ended it (27 Escape, 13 Enter or an exit key).
int RunCardPrompt(RegisterContext& context, CardPrompt& prompt);

// The card number check of a pay type (TForm1::CheckCardForTender): the expiry taken as held
// (swiped) or reordered from MMYY to YYMM (typed), the number accepted by the card range
// table, and its first character the pay type's card character. 1 valid, else -1.
int CheckCardForTender(RegisterContext& context, int pay_type, bool swiped);

// The key of the pay type's register function (pay type + 9); 0 when it has none.
int PayTypeKey(RegisterContext& context, int pay_type);

// The card number of a swipe at a gift-card prompt, cut to 20 characters: the first track
// read. Givex (givex true) reads the swipe through ReadMagCard first and takes track 2 when it
// was read alone, track 1 when it was read alone, else the card number ReadMagCard put.
std::string GiftCardFromSwipe(RegisterContext& context, bool givex);

// Clears the main form's card number and expiry.
void ClearCardFields(RegisterContext& context);

} // namespace reg
