// The back office's login window TForm_Login: the user number and password, checked against
// the user table in the plain or the secure mode, the user card read through a keyboard-wedge
// reader, and the answer to a second copy of the program.
//
// Secure mode (the user table has the field `enabled`): disabled users are refused, the number
// last tried is locked out for 30 minutes after the seventh failure of one showing, a password
// older than 90 days must be changed, and each attempt is recorded in userlog.dbf. Plain mode:
// the fourth failure closes the window. In both modes the typed password is checked by the
// user table's one check (every stored form); the window never holds a stored password.
//
// User card (settings of Terminal.sys in the current directory): track 1 data follows "%",
// track 2 data ";", both end with "?". The number is msr_User_ID_Length characters from
// msr_User_ID_Start (1-based) of the data, the password msr_User_PWRD_Length characters from
// msr_User_PWRD_Start; a non-empty msr_User_Sentinel must equal the data's first character.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backoffice/shell/user_card.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bo {

class SingleCopyAnswerer;
class TForm1;
struct Session;

// One user of the list the window checks numbers against (filed under the number's text).
struct PUserInfo {
    int UserNumber = 0;
    std::string UserName;
    int SecurityLevel = 0; // SECURITY04
    platform::TDateTime CreateDate = 0;
    std::string CreateTime;
};

class TForm_Login : public platform::ui::Form {
    Q_OBJECT
public:
    // on_restore: what a second copy's request does to the running program (restore and
    // raise it).
    TForm_Login(QWidget* owner, std::function<void()> on_restore);
    ~TForm_Login() override;

    // The caption; the single-copy socket follows it.
    void SetLoginTitle(const std::string& title);

    // Loads the users and shows the window modally; true when a user signed in (the session
    // then holds the user) or the user table holds nobody. Builds the main window's menus on
    // success.
    bool ShowLogin(TForm1& main, Session& session);

    // Ok, Cancel and the user number box's keys (Enter clicks Ok; key 0 afterwards: consumed).
    void Button1Click();
    void Button3Click();
    void Edit1KeyPress(char& key);
    void Edit1Enter() { card_.Clear(); }
    void Edit1Exit() { card_.Clear(); }

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button3 = nullptr; // "Cancel", "Close" once a user has signed in
    SingleCopyAnswerer& Answerer() { return *answerer_; }

    bool Result() const { return result_; }
    int Failures() const { return failures_; }
    const std::vector<PUserInfo>& Users() const { return users_; }
    const std::string& CardBuffer() const { return card_.Buffer(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FormCreate's reading of Terminal.sys (once, at the first showing).
    void read_terminal_settings(const std::string& current_directory);
    // Loads the user list; false when the table cannot be opened or read.
    bool load_users();
    // The position of a number's text in the list; -1 for none.
    int position_of(const std::string& number_text) const;
    bool password_matches(int number, const std::string& typed);
    // Ends the showing with the result.
    void finish(bool result);
    void end_swipe();

    SingleCopyAnswerer* answerer_ = nullptr;
    TForm1* main_ = nullptr;
    Session* session_ = nullptr;
    std::vector<PUserInfo> users_;
    int failures_ = 0;
    bool result_ = false;
    bool created_ = false;
    UserCardReader card_;
    std::string language_;
};

} // namespace bo
