// Item look-up: an entered or scanned code turned into the current record of the register's
// item file (PLU: the code, then the alternate numbers PLU_NUM and PLU_NUM2 to PLU_NUM5 where
// the layout has them, then the 13-digit rule), and for serialized items the serial numbers
// (SNTEMP) or gift-card numbers (the sale's gift-card list) the line will carry.
//
// Prompts go through SaleFeatures::ReadPrompt, the gift-card check through SaleFeatures::CheckCardForSale, the
// entry field and the line-display echo through MainFormServices.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Key codes of the look-up's prompts.
inline constexpr int kPromptEnter = 13;
inline constexpr int kPromptEscape = 27;
inline constexpr int kSwipeKey = 16386;       // the card reader's track (also scanner data)
inline constexpr int kSecondTrackKey = 16385; // the second reader's track
inline constexpr int kGiftPromptExtraKey = 156;
inline constexpr int kSerialPickValue = 1000; // Enter on an empty serial-number field
inline constexpr std::size_t kSerialNumberChars = 15;

// Serial kinds of the item's SERIAL? field.
inline constexpr int kSerialKindPriced = 4;
inline constexpr int kSerialKindGiftCard = 5;

// Looks the code up. code: the entered code, rewritten in place by the 13-digit rule (its
// check digit dropped). With clear_serial_entries SNTEMP is emptied first and, after a hit,
// serial numbers or gift cards are collected (serial_total, when given, receives their money
// total); without it the function returns right after the look-up and leaves serial_total
// alone. forced skips the busy test. quantity's whole part (toward zero) is how many numbers
// are collected. 1 found; 0 refused, cancelled or busy; -1 not found.
int load_product(RegisterContext& context, std::string& code, bool clear_serial_entries, bool forced,
                 double* serial_total, double quantity);

// The warning box "Gift Card: " + number, CR, "Does not exist".
void ShowGiftCardMissing(RegisterContext& context, std::string_view number);

// Gift cards are served by the card network: the store's GC_host 6 with the terminal's
// network_service 96, or GC_host 7 with network_service 98.
bool IsNetworkGiftCard(const RegisterContext& context);

} // namespace reg
