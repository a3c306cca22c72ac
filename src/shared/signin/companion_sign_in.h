// The sign-in every companion program runs at start: the user named in a valid, fresh,
// signed launch record (LRUN.SYS with LRUN.SIG) when the program's users accept that user;
// otherwise one small dialog that asks for a user number and a password until a user is
// accepted or Cancel. A run nobody watches never waits on that dialog.
#pragma once
#include <QDialog>
#include <functional>
#include <string>

#include "shared/security/launch_signature.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}

namespace shared {

// Why a user was not signed in.
enum class CompanionRefusal { None, Unknown, Disabled, LockedOut, LevelTooLow, WrongPassword };
// The reason as the dialog shows it ("" for None).
const char* refusal_text(CompanionRefusal refusal);

// How a program's user table answers for its users.
class CompanionUsers {
public:
    virtual ~CompanionUsers() = default;
    // Whether the user may run the program: known, enabled, not locked out, level enough.
    virtual CompanionRefusal accepts(int user) = 0;
    // The typed password against the user's stored one, by shared/security's check; a
    // legacy form that matched is stored again in the modern form.
    virtual bool check_password(int user, const std::string& typed) = 0;
};

// The dialog: "User #:", "Password:" (shown as "*"), OK and Cancel.
class TFormCompanionSignIn : public QDialog {
public:
    explicit TFormCompanionSignIn(const std::string& title, QWidget* parent = nullptr);
    QLabel* LabelUser;
    QLabel* LabelPassword;
    QLabel* LabelReason;
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

struct CompanionSignInRequest {
    std::string record_path;       // LRUN.SYS
    std::string program_directory; // folder of the launch key
    const platform::Clock* clock = nullptr;
    CompanionUsers* users = nullptr;
    platform::ui::UiService* ui = nullptr;
    std::string title; // the program's title: the dialog's caption
    // No one can answer a dialog (the offscreen platform, a scheduled run).
    bool unattended = false;
    // Standard error and the program's dated log.
    std::function<void(const std::string&)> report;
};

struct CompanionSignInResult {
    int user = 0;                    // the accepted user, 0 when none
    bool from_launch_record = false; // accepted without the dialog
    bool cancelled = false;          // Cancel in the dialog
    bool unattended_refusal = false; // the dialog was needed but nobody can answer it
};

// What a companion program's start makes of its sign-in.
struct SignInAnswer {
    enum class Kind { SignedIn, Cancelled, Refused };
    Kind kind = Kind::SignedIn;
    int user = 0;
};
// Refused when nobody could answer the dialog, Cancelled after Cancel or without a user,
// else SignedIn; the user as the result has it.
SignInAnswer SignInAnswerOf(const CompanionSignInResult& result);

// The user number a launch record names ("LUSER"), 0 when it names none; the signature is
// not checked here.
int launch_record_user(const std::string& record_path);

// Why the launch record signed nobody in, for the report of a run nobody watches: the
// record's check when it was not accepted, else that it names no user, else why the
// program's users refuse the one it names ("" when they accept that user).
std::string launch_record_refusal(LaunchCheck check, int user, CompanionUsers& users);

CompanionSignInResult companion_sign_in(const CompanionSignInRequest& request);
// The dialog part alone, for a caller that has checked the launch record itself; why is
// the reason a dialog is needed (reported when nobody can answer).
CompanionSignInResult ask_companion_user(const CompanionSignInRequest& request, const std::string& why);

// True when the process runs on Qt's offscreen platform, where no one sees a dialog.
bool running_unattended();

} // namespace shared
