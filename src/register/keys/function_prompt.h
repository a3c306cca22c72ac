// The one-line prompt through which a register function asks the clerk for a value: a prompt
// field (T_atget_field) on the main form's entry panel, borderless, with a caption, a maximum
// length, an input kind (the field's picture) and extra keys that end it besides Enter and
// Escape. With the terminal's ad_echo_keyboard_input on, every change of the typed text is
// echoed on the pole display line (ShowLinePrompt), and once more with an empty text when the
// prompt ends. A prompt that takes scanned or swiped input receives the device keys (253 card
// data, 254 scanner data) while it runs.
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
    bool hidden = false; // the typed text is shown as "*"
};

// Runs the prompt and answers the key that ended it (13 Enter, 27 Escape or an exit key).
int RunFunctionPrompt(RegisterContext& context, FunctionPrompt& prompt);

} // namespace reg
