// The one question the register asks on its prompt line: a prompt field (T_atget_field) put
// into the main form's entry panel (MainFormServices::EntryPanel), borderless, with a caption,
// a maximum length, an input kind (the field's picture), the touch keypad it asks for, and
// extra keys that end it besides Enter and Escape. While it reads, the keyboard types into its
// edit and the screen's touch keys do too (a touch key of a register function ends it with
// end_code::KeypadFunction plus the function's number). With the terminal's
// ad_echo_keyboard_input on, every change of the typed text is echoed on the pole display
// line (ShowLinePrompt), and once more with an empty text when the prompt ends. A prompt that
// takes scanned or swiped input receives the device keys (253 card data, 254 scanner data)
// while it runs.
//
// A form without an entry panel (no main window) gets the field in its own small dialog.
// The register functions (RunFunctionPrompt) and the sale's questions (SaleFeatures::
// ReadPrompt) both ask through RunPromptLine.
#pragma once

#include <string>
#include <vector>

namespace reg {

class RegisterContext;

struct FunctionPrompt {
    std::string caption;
    std::string text; // the starting text in; the typed text out unless Escape ended it
    int maxLength = 20;
    char inputKind = 0;
    std::vector<int> exitKeys;
    bool deviceKeys = false;
    bool hidden = false;   // the typed text is shown as "*"
    bool readOnly = false; // the starting text is shown and nothing can be typed
    // The touch keypad the prompt asks for ("LOGIN", "YES_NO", "FIND_LAYAWAY", ...; empty: the
    // input kind stands for it) and the field's role ("price prompt", "serial number", ...).
    std::string keypad;
    std::string role;
};

// Runs the prompt and answers the key that ended it (13 Enter, 27 Escape, an exit key, or
// end_code::KeypadFunction + n for a touch key of function n). Without the application object
// (no screen to prompt on) the prompt ends as Escape.
int RunPromptLine(RegisterContext& context, FunctionPrompt& prompt);

} // namespace reg
