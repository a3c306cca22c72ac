// The texts a card slip prints about a Moneris purchase reply (outcome, card entry, cardholder
// verification) in English or French, and the pay type of an approved credit card.
//
// Two languages: the slip language (a flag the card-slip printing sets for each copy) and the
// reply language (the reply's language code, else the terminal's language descriptor).
// Captions keep their leading and trailing blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "register/devices/moneris_messages.h"

namespace reg {

// The reply language is French: the reply says French, or it says neither and the terminal's
// language descriptor is "FR" in any case.
bool IsReplyLanguageFrench(const TMonPurchaseResponse& reply, std::string_view language_descriptor);

// The result line: the first matching row of approved, card removed, declined by card, user
// cancelled, timed out, condition not completed, response not completed, credit card not
// approved, ISO not approved, debit card not approved; some rows put the ISO code before and
// the response code after the caption. Empty when none matches. Slip language.
std::string GetResultCaption(const TMonPurchaseResponse& reply, bool slip_french);
std::string GetDeclinedByCardCaption(bool slip_french);
std::string GetCardRemovedCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor);
std::string GetCvmCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor);
std::string GetPinVerifiedCaption();
std::string GetPinVerifiedCaptionFrench();
// The Vx810 entry mode as a line.
std::string GetEntryModeCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor);
std::string GetChipSwipedCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor);
std::string GetChipMalfunctionCaption(const TMonPurchaseResponse& reply, std::string_view language_descriptor);
// iPP320: slip detail 1, detail 2 and the entry indicator with a blank between each; Vx810:
// slip detail 1, detail 2 and the entry mode run together.
std::string GetCardSlipDetail(const TMonPurchaseResponse& reply);

// The pay type index (0..11) of a credit card over the store settings record, or -1.
// iPP320: the card type code ("M" 1, "V" 2, "AX" 3, "NO" 4, "C1" 5, other 2) against each
// network_pay_code read as a number; Vx810 "diners": network code 6; other Vx810 cards: the
// pay_cc_code that is exactly the card number's first character.
std::int32_t CardPayTypeIndex(const TMonPurchaseResponse& reply, std::span<const std::uint8_t> store_block);

} // namespace reg
