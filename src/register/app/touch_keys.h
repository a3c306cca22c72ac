// The headless rules behind the main form's touch keys and key events: how a typed key is
// translated (scanner data, the keyboard layout's four shift levels), how a scanned text is
// cut, which keypad a prompt gets on the touch menu, how a touch key's shortcut is found, the
// pending factor an item key takes from the number typed before it, and the deferred run of a
// touch key's register function. The window (main_form.h) calls them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/keys.h"

namespace reg {

class RegisterContext;

// Key codes of the entry key-down handler.
namespace entry_key {
inline constexpr int Device = 252;       // message 1276
inline constexpr int CardData = 253;     // message 1277 (cheque and card readers)
inline constexpr int ScannerData = 254;  // message 1278 (scanner)
inline constexpr int CardCode = 16385;   // what the key path takes for card data
inline constexpr int ScanCode = 16386;   // what the key path takes for a scanned text
inline constexpr int LevelStep = 512;    // added per shift level
} // namespace entry_key

// The scan buffer keeps at most this many characters (with its closing zero: 30 bytes).
inline constexpr std::size_t kScanTextMax = 29;

// The section of the main menu and the log lines of the touch function run.
inline constexpr const char* kTouchRunBegin = "timer Touch ScrTimer _Handle_KeyPress begin";
inline constexpr const char* kTouchRunDone = "timer Touch ScrTimer _Handle_KeyPress done";
inline constexpr const char* kTouchRunError = "_Handle_KeyPress Except: ";
inline constexpr const char* kRestoreMenuError = "Restore main manu Except: ";

// Shift levels (step 2 of the key translation). The keyboard layout's level keys (level 0..3)
// select a level and are swallowed (0): the key of the level already active locks it, another
// level key makes its level one-shot, level 0's key unlocks and returns to level 0. Codes
// above 16384 pass unchanged; any other key gets + 512 x level, after which a one-shot level
// falls back to 0. A level key of code 0 is no level key.
int ApplyShiftLevel(RegisterContext& context, int code);

// The scan buffer filled from the scanner's text (cut to kScanTextMax characters, the rest of
// the 30 bytes zero) and read back.
void FillScanBuffer(RegisterContext& context, std::string_view text);
std::string ScanBufferText(const RegisterContext& context);

// The scanned text without its first `lead` and last `trail` characters; empty when they
// exceed its length.
std::string StripScanText(std::string_view text, int lead, int trail);

// The key translation (step 6 of the entry key-down): 254 fills the scan buffer from
// `scanner_text` and becomes 16386; then the shift levels; a 16386 fills the device buffer
// with the scan text (through the scanner-type conversion when the terminal has a scanner
// port) cut by bc_strip_lead and bc_strip_trail.
int TranslateEntryKey(RegisterContext& context, int code, std::string_view scanner_text);

// The keypad a prompt gets on the touch menu: the one-byte kind code stored for the key
// handlers and the touch layout section built. `kind` is the field's kind name or its
// one-character code; `cross_ref` answers the section [CROSS_REF_TABLE] names for a name
// (the name itself when it has none).
struct PromptKeypadChoice {
    char code = 0;
    std::string section;
};
PromptKeypadChoice ChoosePromptKeypad(std::string_view kind,
                                      const std::function<std::string(std::string_view)>& cross_ref);

// A touch shortcut's number: virtual key + 8192 with shift + 16384 with control + 32768 with alt.
int TouchShortcutCode(int vk, platform::ui::ShiftState shift);
// The index in touchShortcutList of the first text "MENU:sckeyNNNN" whose menu (before the
// first ":", trimmed) is currentMenuName and whose number (after "sckey", trimmed) is `code`;
// -1 when none.
int FindTouchShortcut(const RegisterContext& context, int code);

// The number typed before an item touch key as a pending factor (as if MULTIPLY had been
// pressed): the typed number, or round(number x 100) when it was typed with "."; stored as
// the quantity when no multiply is pending, else as the second factor (MultiplyQuantity); the
// pending flags (MultiplyPending and its companion) set. A text that is not a number, or 0, changes nothing. Answers true when a factor was set.
bool SetPendingFactor(RegisterContext& context, std::string_view typed);

// Every visible menu panel of touchMenuList except PANEL_MAINMENU's is hidden, currentMenuName
// becomes PANEL_MAINMENU and restoreMainMenu is cleared.
void RestoreMainMenu(RegisterContext& context);

// Timer_Touch_ScrTimer's work: the key handler runs with key 0 and `function` between the two
// log lines (an error is logged with its text), then the main menu is restored when
// restoreMainMenu is set. While a payment is being taken nothing runs and false is returned:
// the caller keeps the key for when the payment is over.
bool RunTouchFunction(RegisterContext& context, int function,
                      const std::function<void(int key, int function)>& key_path);

} // namespace reg
