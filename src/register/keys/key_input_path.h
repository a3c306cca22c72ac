// The key input path: every key typed at the idle prompt, every touch key's function number,
// every device key (16385 card data, 16386 scanned text, 252) and every key chosen in the
// transaction-type menu ends here.
//
//   FormBufferedKeyPress  swallows the printable characters that reach the main form while a
//                         key is taken (the input gate is Buffering).
//   Handle_KeyPress       the guarded entry: closes the gate, pauses the scale timer, shows the
//                         key-buffer window over the prompt, waits for the synchronisation
//                         dialog, runs RunKeyPath, then puts the prompt, the gate and the timer
//                         back, whatever happened (except while the register closes).
//   RunKeyPath            (_Handle_KeyPress) the stages: close, escape, browse, preset keys,
//                         card swipe, function mapping, barcode, security check, the dispatcher
//                         and the return-key operation, the shift-scan reset and the next prompt.
//
// No exception leaves the path: each stage runs in its own guard and logs its own text in the
// diagnostic log ("_Handle_KeyPress Except a: " for the close, "_Handle_Key_Press Except b: "
// to "o: " and "m-1: " for the others). The browse stage has no guard of its own; a failure
// there is caught by the caller (Handle_KeyPress logs it). A swiped card's number is never
// logged.
//
// The input gate (RegisterContext::InputGate) is what the main form's event filter honours:
// KillTermKey closes it, RestoreTermKey opens it again. Nested event pumps inside a key (the
// synchronisation wait, prompts) therefore never start a second key.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// The fixed key codes of the path.
namespace key_code {
inline constexpr int Close = -2;
inline constexpr int None = 0;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int BrowseBack = 328;
inline constexpr int BrowseForward = 336;
inline constexpr int CardData = 16385;
inline constexpr int ScannedText = 16386;
} // namespace key_code

// The warning of Escape while the sale holds reserved serial numbers.
inline constexpr const char* kSerialItemsWarning =
    "Before Exit...\r\rPlease void all serialized items or void transaction";
// The store-close marker in this terminal's directory: a browse key first posts the sales.
inline constexpr const char* kStoreCloseMarker = "QVMCLOSE.DAT";
// The longest scanned text taken as the entry.
inline constexpr std::size_t kScannedEntryLength = 16;

// FormBufferedKeyPress: a character from 32 to 122 is added to the type-ahead text and
// swallowed (set to 0); any other is left alone.
void FormBufferedKeyPress(RegisterContext& context, char& key);

// Handle_KeyPress: the key (the prompt's text already copied into the entry line).
void Handle_KeyPress(RegisterContext& context, int key);

// _Handle_KeyPress: the key with a function number (0 except for a touch key's function,
// passed with key 0, and the touch department 181).
void RunKeyPath(RegisterContext& context, int key, int function);

// KillTermKey: the idle prompt hidden (caption and text emptied) and the input gate closed.
void KillTermKey(RegisterContext& context);
// RestoreTermKey: the idle prompt shown again with the focus, the input gate opened, the form
// repainted.
void RestoreTermKey(RegisterContext& context);

// TForm1::MatchCardToTender: the swiped card of the card reader's buffers.
//   track 2 of kind 0 or 3: its text without ";" and "?" (the part after "=" when the part
//     before it is "901"), -2;
//   track 2 of kind 1 (a customer card): the same text with every "0" removed unless the
//     store's customer_lead_zeros is on, -2;
//   track 2 of kind 2: its account text and expiry are matched with the tenders; another kind
//     gives 0; no track 2 gives 0 when the terminal's MagStripeRejectTrack1 is on;
//   track 1 of kind 3: its text after the first character and its expiry are matched instead.
// The match compares the account's first character with the card character of tender 1 to
// the tender count (only `tender_position` when it is not 0): on a match the account's digits
// (up to its first "=") become Sale.tender.cardNumber, the expiry's first 4 characters (or
// the 4 after "=" when the track gave none) Sale.tender.expiry, and the answer is the tender
// position; otherwise both are emptied and the answer is 0. `card_text` receives the number
// of a -2 answer, `track_flags` (when given) the tracks read (1 track 1, 2 track 2).
int MatchCardToTender(RegisterContext& context, int tender_position, std::string& card_text,
                      int* track_flags = nullptr);

// TForm1::ResetShiftScanFlags: each of the flags of shift-scan keys 1 to 6 is cleared unless
// `function` is that key (77, 78, 79, 95, 96, 97) or the loaded customer's shift-scan setting
// names it; then the shift-scan price level is applied.
void ResetShiftScanFlags(RegisterContext& context, int function);
// TForm1::ClearShiftScanFlags: all nine flags cleared.
void ClearShiftScanFlags(RegisterContext& context);

// The member allowance of the Quillan edition's membership rule by the customer's member type
// (2: 4, 1: 1, else 0), and the number of single lines of quantity 1 a request is split into
// before the rest (the whole request less that count) is entered as one line; -1 when the
// return-key operation runs once with the quantity as it is (a negative request, a quantity
// of exactly 1, or members already at the allowance).
int MembershipAllowance(int member_type);
int MembershipSingleLines(double quantity, int allowance, double members);

} // namespace reg
