// The sign-in of a program of the register family run on its own (the store summary):
// user_sign_in takes the user of the signed launch record when the "USER" table accepts that
// user at the security position, else asks through the companions' sign-in dialog;
// user_may_exit answers the sign-out check.
#pragma once
#include <functional>
#include <string>

#include "register/data/record_layer.h"
#include "shared/security/password_check.h"
#include "shared/signin/companion_sign_in.h"

namespace reg {

class LaunchParams;
class RegisterSettings;

// The register family's users for the companions' sign-in: the "USER" record file, with the
// security position and the level the program needs.
class RegisterCompanionUsers : public shared::CompanionUsers {
public:
    RegisterCompanionUsers(BpLayer& layer, int user_file, int position, int level,
                           shared::PasswordCheckRules rules);
    shared::CompanionRefusal accepts(int user) override;
    bool check_password(int user, const std::string& typed) override;

private:
    bool find(int user);

    BpLayer& layer_;
    int file_;
    int position_;
    int level_;
    shared::PasswordCheckRules rules_;
    BpRecord record_;
};

// What the dialog needs beyond the users: the launch record and key folder, the program's
// title and whether anyone can answer. Answers the companions' sign-in's result.
using CompanionPrompt = std::function<shared::CompanionSignInResult(shared::CompanionUsers& users)>;

class ProgramSignIn {
public:
    ProgramSignIn(RegisterSettings& settings, BpLayer& layer, LaunchParams& launch,
                  shared::PasswordCheckRules rules, CompanionPrompt prompt);

    // The user number, 0 when the dialog was cancelled (or no user could be asked), -1 when
    // the "USER" table cannot be opened. no_prompt set: never asks (0 instead).
    int user_sign_in(const std::string& program, int position, int level, int no_prompt);
    // -1 before user_sign_in ran; 1 when no user was signed in by the dialog or the launch
    // values name the program; 2 otherwise.
    int user_may_exit(const std::string& program) const;
    // The last sign-in needed the dialog while nobody could answer it.
    bool unattended_refusal() const { return unattended_refusal_; }

private:
    RegisterSettings& settings_;
    BpLayer& layer_;
    LaunchParams& launch_;
    shared::PasswordCheckRules rules_;
    CompanionPrompt prompt_;
    bool ran_ = false;
    bool by_dialog_ = false;
    bool unattended_refusal_ = false;
};

} // namespace reg
