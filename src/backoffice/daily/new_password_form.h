// The new-password dialog of the back office (TFormNewPasswordEntry, "Enter New Password"):
// a new password typed twice, checked against the password rules and the user's password
// history, with what is wrong shown inside the dialog until the entry is acceptable or the
// user cancels.
//
// The login uses TFormNewPasswordEntry, which stores the accepted password itself (the
// history shifted, the modern stored form and the reset date and time through TTableUser);
// the user maintenance uses TFormNewPasswordEntryUserMaint, which only checks and hands the
// password back for its caller to store.
//
// Closing with OK runs the checks in this order; a failure keeps the dialog open with its
// lines in mmoMessage (Cancel, Esc or the window's close button check nothing):
//  1. both entries, without leading and trailing blanks and control characters, equal
//     (case-sensitive): else "Please reenter password", edReenterPassword selected and focused;
//  2. the re-entered text 7 to 11 characters with a digit 0-9 and a letter A-Z/a-z: else
//     "Must be at least 7 characters maximum 11" and "It must contain alphabet and number";
//  3. the user record: the login variant complains "User not found"; the user-maintenance
//     variant (its user may not be posted yet) accepts without the history check;
//  4. the history: the current password "Reuse the current password is disallowed", one of
//     the four before it "This password has recently been used";
//  5. accepted (the login variant stores first; a failed store is a complaint too).
// Passwords never reach a message or a log: the dialog keeps them in its edits only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "shared/tables/user_table.h"

class QLabel;
class QPlainTextEdit;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaPci;

class TFormNewPasswordEntry : public platform::ui::Form {
    Q_OBJECT
public:
    // The user table is the one of the set-up's data directory; passwords are stored with
    // `passwords` (the main window's settings). The dialog runs through `ui`.
    TFormNewPasswordEntry(const shared::SetupContext& setup, platform::Clock& clock,
                          platform::ui::UiService& ui, PasswordSettings passwords = {},
                          QWidget* parent = nullptr);
    ~TFormNewPasswordEntry() override;

    // The user whose password changes; set before Execute.
    int UserNumber = 0;
    void SetUserNumber(int user) { UserNumber = user; }

    // Creates the user table and the rule object, runs the dialog modally and answers its
    // modal result with the text of edReenterPassword in `password` (whatever the result).
    platform::ui::ModalResult Execute(std::string& password);

    // Gives edReenterPassword the focus now and when the dialog is shown.
    void FocusReenterPassword();

    QLabel* Label1 = nullptr; // "Password:"
    QLabel* Label2 = nullptr; // "Reenter Password:"
    platform::ui::Edit* edPassword = nullptr;
    platform::ui::Edit* edReenterPassword = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // "OK"
    platform::ui::Button* BitBtn2 = nullptr; // "Cancel"
    QPlainTextEdit* mmoMessage = nullptr;
    // How many characters the message box holds (its lines and their line breaks); a line
    // that does not fit pushes the first lines out. 0: no limit.
    int MessageMaxLength = 160;

    void FormCreate();
    void edPasswordEnter();
    void edReenterPasswordEnter();
    void edPasswordKeyPress(platform::ui::Edit& sender, char& key);
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();

    // The complaint: the box cleared, shown, and the lines added.
    void ShowComplaint(const std::vector<std::string>& lines);
    // The lines the box holds now, and whether it is shown.
    std::vector<std::string> MessageLines() const;
    bool MessageShown() const;

protected:
    // Whether an accepted password is stored here (the login) or only handed back.
    virtual bool StoresPassword() const { return true; }

private:
    // The checks of closing with OK: true when the password is accepted (and stored).
    bool accept_entry();
    void add_message_line(const std::string& line);

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    PasswordSettings passwords_;
    std::unique_ptr<TTableUser> users_;
    std::unique_ptr<TOrvantaPci> rules_;
    QWidget* first_focus_ = nullptr;
};

// The user maintenance's variant: checks only; the caller stores the returned password.
class TFormNewPasswordEntryUserMaint : public TFormNewPasswordEntry {
    Q_OBJECT
public:
    using TFormNewPasswordEntry::TFormNewPasswordEntry;

protected:
    bool StoresPassword() const override { return false; }
};

// The texts of the checks.
inline constexpr const char* kNewPasswordMismatchText = "Please reenter password";
inline constexpr const char* kNewPasswordLengthText = "Must be at least 7 characters maximum 11";
inline constexpr const char* kNewPasswordCharactersText = "It must contain alphabet and number";
inline constexpr const char* kNewPasswordNoUserText = "User not found";
inline constexpr const char* kNewPasswordCurrentText = "Reuse the current password is disallowed";
inline constexpr const char* kNewPasswordRecentText = "This password has recently been used";

// Whether a re-entered password meets the rules: 7 to 11 characters (cp1252 characters of
// the typed text), a digit and a letter as the rule object counts them.
bool NewPasswordMeetsRules(const TOrvantaPci& rules, const std::string& password);

} // namespace bo
