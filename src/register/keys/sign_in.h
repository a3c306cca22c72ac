// Cashier and clerk sign-in, and the register's own sign-in screen.
//
// SignInPerson asks for the cashier or the clerk through the sign-in prompt of the user file
// (Jenter::prompt_user_login), keeps the person's number and name, shows them in the
// information cells, applies the store's rule that one sign-in fills both roles, sends the
// video-recorder log-in line and binds or releases the gift-card host library. It asks again
// after a cancelled prompt until a person signs in or the application closes.
//
// UserSignInScreen is the sign-in screen that SetSignInPrompts installs as the user file's
// sign-in hook: it takes a user number (typed, picked from the list, read from an employee
// card or handed over by the soft-lock screen), checks the user's level in the security slot
// and then the password with the shared check, which reads every stored form (modern, digest,
// scrambled, empty) and ignores case. A password accepted in a legacy form is stored again in
// the modern form. Track data of a card is never logged.
//
// Secure mode (context.SecurePasswordMode) is on exactly when the user file has the field
// ENABLED, as the back office's secure mode is. In it a disabled user, and a user locked out
// less than 30 minutes ago, is refused like an unknown one, and an empty stored password is
// asked for (and then never matches). Outside it an empty stored password (or any password of
// a clerk when skip_clerk_password is set) signs the user in without the password prompt. The
// register sets no lock-out and keeps no attempt limit.
#pragma once

#include <string>
#include <string_view>

#include "register/data/record_layer.h"

namespace reg {

class RegisterContext;

inline constexpr int kSignInCashier = 0;
inline constexpr int kSignInClerk = 1;

// The section and key of tillpoint.INI naming the three-digit marker of login cards whose
// track 2 is only the marker (empty: no such cards).
inline constexpr const char* kLoginCardSection = "SIGN_IN";
inline constexpr const char* kLoginCardKey = "LOGIN_CARD_MARKER";

// TForm1::SignInPerson: role kSignInCashier or kSignInClerk; prompt kind 1 or 3 (the
// prompt's mode, see sign_in.cpp); no_float false lets a cashier sign-in take the drawer's
// cash out as a float out first; preset_user (clerk only): signed in without a prompt.
// Answers 0.
int SignInPerson(RegisterContext& context, int role, int prompt_kind, bool no_float, int preset_user = 0);
// TForm1::SignInPersonPrompt: SignInPerson without a preset user.
int SignInPersonPrompt(RegisterContext& context, int role, int prompt_kind, bool no_float);

// The sign-in screen (file: the user file's handle; work: its record, left on the user who
// signed in): 0 when a user whose SECURITY byte of `slot` is at least `level` signed in, -1
// when Escape ended the user-number prompt.
int UserSignInScreen(RegisterContext& context, int file, BpRecord& work, int slot, int level);

// TForm1::SetSignInPrompts (start-up phase 15): reads the secure mode from the user file and
// installs UserSignInScreen as the sign-in hook of the user file's prompt.
void SetSignInPrompts(RegisterContext& context);

// Whether the user file's layout has the field ENABLED (false when it cannot be opened).
bool UserFileHasEnabledField(RegisterContext& context);

// The caption of a sign-in prompt: the text, " # " when it holds no "#", and ":".
std::string SignInCaption(std::string_view text);

// The user number that an employee card gives (0: none) and its password (empty: none), by
// the terminal's msr_User_* settings; mark is the card's track bits (1 track 1, 2 track 2).
struct EmployeeCard {
    int number = 0;
    std::string password;
    bool passwordRead = false;
};
EmployeeCard ReadEmployeeCard(RegisterContext& context, int mark, std::string_view track1, std::string_view track2,
                              std::string_view next_part);

} // namespace reg
