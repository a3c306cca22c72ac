// The login window (see login_form.h).
#include "backoffice/shell/login_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/language/session.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/single_copy.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/event_pump.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/termtag.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/user_log.h"
#include "shared/tables/user_table.h"

namespace bo {

namespace {

// Signs a user in: ShowLogin hides the main window, loads the user list and runs the window
// modally, Button1Click decides each attempt, and finish stores the result that ShowLogin returns
// when the modal loop ends. The list only tells whether the number exists and supplies name and
// level; the password is checked against the table. A card swipe is gathered from the number box's
// keys and ends in the same Button1Click. main_ and session_ are set by ShowLogin, so an attempt
// before the first showing does nothing.
constexpr int kPlainRetries = 3;
constexpr int kSecureRetries = 6;

// The integer of a text, as the class library reads it; `fallback` for anything else.
long text_to_integer(const std::string& text, long fallback) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : fallback;
}

} // namespace

TForm_Login::TForm_Login(QWidget* owner, std::function<void()> on_restore)
    : platform::ui::Form(owner, "Form_Login") {
    // The owner would otherwise make this a child widget inside the main window; as a window of
    // its own it can show while ShowLogin keeps the main window hidden.
    setWindowFlag(Qt::Window, true);
    // No border icons: the window ends only through its buttons.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Closing it while the main window is hidden must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("User Number:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Password:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(4);
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(11);
    Edit2->setEchoMode(QLineEdit::Password);
    Button2 = new QPushButton(QStringLiteral("Ok"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Cancel"), GroupBox1);
    Button3->setObjectName(QStringLiteral("Button3"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The client area is the group box, centred.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 0, Qt::AlignCenter);

    connect(Button2, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Only the number box is watched, so a card is read only while that box has the focus.
    Edit1->installEventFilter(this);
    OnActivate = [this] {
        Edit1->setFocus(Qt::OtherFocusReason);
        failures_ = 0;
        result_ = false;
    };
    resize(sizeHint());

    answerer_ = new SingleCopyAnswerer(
        [this, on_restore = std::move(on_restore)] {
            // The main window is restored first and the login raised after it; in the other order
            // the main window would cover the login.
            if (on_restore) on_restore();
            if (isVisible()) {
                raise();
                activateWindow();
            }
        },
        [this] { return static_cast<long long>(reinterpret_cast<quintptr>(this)); }, this);
}

TForm_Login::~TForm_Login() = default;

void TForm_Login::SetLoginTitle(const std::string& title) {
    SetCaption(title);
    answerer_->Listen(title);
}

// The descriptor is trimmed and upper-cased because ShowLogin compares it with "FR" exactly: " fr"
// in the settings still gives the French captions.
void TForm_Login::read_terminal_settings(const std::string& current_directory) {
    const shared::TTermTag terminal(current_directory, shared::TerminalSysFile);
    language_ = platform::upper_text(platform::trim(terminal.readlanguage_descriptor()));
    card_.ReadSettings(terminal);
}

// Fills the list afresh at each showing, so users changed since the last log-off are seen. A table
// that does not open is created from its definition and opened once more; only a second failure
// gives false. An empty table is a success with an empty list.
bool TForm_Login::load_users() {
    shared::SetupContext& setup = main_->Setup();
    users_.clear();
    TTableUser users(setup, main_->GetClock(), main_->Passwords);
    try {
        users.EnsureActive();
    } catch (const std::exception&) {
        try {
            TableCreationContext creation{main_->GetClock(), main_->Ui(), setup.current_dir()};
            CreateTableFromDef("User", setup.DataDir, setup.winprog, creation);
            users.EnsureActive();
        } catch (const std::exception&) {
            return false;
        }
    }
    try {
        users.SetIndexName("USER");
        for (users.First(); !users.Eof(); users.Next()) {
            PUserInfo info;
            info.UserNumber = users.FieldByName("USER").AsInteger();
            info.UserName = users.FieldByName("NAME").AsString();
            info.SecurityLevel = users.FieldByName("SECURITY04").AsInteger();
            // The creation stamps are read in secure mode only. The inner try keeps a bad stamp
            // from reaching the outer handler, which would discard the whole list for one user's
            // date.
            if (main_->SecureMode()) {
                try {
                    info.CreateDate = users.FieldByName("DT_CREATE").AsDateTime();
                    info.CreateTime = users.FieldByName("TM_CREATE").AsString();
                } catch (const std::exception&) {
                    // A creation stamp that does not read is left empty.
                }
            }
            users_.push_back(std::move(info));
            platform::ui::pump_events(0);
        }
    } catch (const std::exception&) {
        // A read that breaks off must answer false and not just leave the list empty: ShowLogin
        // takes a table that loads without users for a new installation and opens without a login.
        users_.clear();
        return false;
    }
    return true;
}

// main_ has to be set before load_users, which takes the set-up, clock and password service from
// it. Terminal.sys is read at the first showing only, so later changes to it are not seen by this
// form object.
bool TForm_Login::ShowLogin(TForm1& main, Session& session) {
    main_ = &main;
    session_ = &session;
    if (!created_) {
        read_terminal_settings(main.Setup().current_dir());
        created_ = true;
    }

    // 1. French captions.
    if (language_ == "FR") {
        Label1->setText(QStringLiteral("Usager Numéro:"));
        Label2->setText(QStringLiteral("Mot de Passe:"));
        Button2->setText(QStringLiteral("Entrer"));
        Button3->setText(QStringLiteral("Canceller"));
        // Only the caption changes here. SetLoginTitle is not used, so the answerer goes on
        // listening under the title it was given at start-up.
        SetCaption(main.Setup().SysHeadOffice ? "Marlstone Entrer" : "Orvanta Manager Entrer");
    }

    // 2, 3. The main window steps aside while the users are read.
    main.hide();
    const bool loaded = load_users();
    // The same form object is shown again after each log-off, so the count, the result, both boxes
    // and the card buffer of the last showing are cleared.
    failures_ = 0;
    result_ = false;
    Edit1->clear();
    Edit2->clear();
    card_.Clear();

    bool result = false;
    if (loaded && !users_.empty()) {
        // 4. The window.
        ShowModal(main.Ui());
        result = result_;
        if (result) main.BuildMenusAfterLogin();
    } else if (loaded) {
        // 5. Nobody to sign in: a new installation opens at the level it has, so that its
        // first user can be made.
        main.Services().WriteDiagnosticLog(
            "The user table holds no user: the back office opens without a login");
        users_.clear();
        main.BuildMenusAfterLogin();
        result = true;
    }
    // 6. A table that cannot be opened or read leaves the result false.

    // 7.
    main.show();
    return result;
}

// Compares texts, not numbers: user 7 is found for "7" but not for "07", because the stored number
// is turned into "7". With duplicate numbers the first in the list is taken.
int TForm_Login::position_of(const std::string& number_text) const {
    if (number_text.empty()) return -1;
    for (std::size_t i = 0; i < users_.size(); ++i)
        if (std::to_string(users_[i].UserNumber) == number_text) return static_cast<int>(i);
    return -1;
}

// Reads the user's record anew instead of relying on the loaded list, which holds no passwords. A
// user without a stored password is treated specially in plain mode only; in secure mode the
// decision is left to CheckPassword, where only the answer 1 is a match.
bool TForm_Login::password_matches(int number, const std::string& typed) {
    TTableUser users(main_->Setup(), main_->GetClock(), main_->Passwords);
    if (!main_->SecureMode()) {
        // Plain mode keeps the old rule for a user without a password: only an empty entry.
        if (!users.FindRecordByUser(number)) return false;
        if (shared::password_form(users.FieldByName("PASSWORD").AsString()) == shared::PasswordForm::Empty)
            return typed.empty();
    }
    return users.CheckPassword(number, typed) == 1;
}

// One attempt passes the gates, the list, the password and the failure limit in that order. The
// early returns leave failures_ as it is: the refused number 99, a disabled or locked-out user and
// an abandoned password change do not count as failures.
void TForm_Login::Button1Click() {
    if (!main_ || !session_) return;
    const std::string number_text = platform::trim(Edit1->text().toStdString());
    // 1. The Quillan edition's number 99 is not a login.
    if (main_->Services().isClientQuillan() && text_to_integer(number_text, -1) == 99) return;

    // 2, 3.
    const int number = static_cast<int>(text_to_integer(number_text, -1));
    const int position = position_of(number_text);
    int retries = kPlainRetries;
    const bool secure = main_->SecureMode();
    platform::ui::UiService& ui = main_->Ui();
    shared::SetupContext& setup = main_->Setup();

    try {
        // 4. The secure mode's gates.
        if (secure) {
            // The log table is made at the first secure attempt that finds it missing, before the
            // success and failure records further down need it.
            const std::string log_path = shared::SysAddBackSlash(setup.DataDir) + "userlog.dbf";
            if (!platform::fs::file_exists(log_path)) {
                TableCreationContext creation{main_->GetClock(), ui, setup.current_dir()};
                CreateTableFromDef("UserLog", setup.DataDir, setup.winprog, creation);
                TTableUserLog log(setup, main_->GetClock(), main_->Passwords);
                log.LogCreation(number);
            }
            TTableUser users(setup, main_->GetClock(), main_->Passwords);
            // Done before the expiry test after the password check, so that the test finds a reset
            // date in the record.
            if (users.PasswordResetUnset(number)) users.ResetPasswordDateToCreate(number);
            // This gate and the next stand before the password check, so a disabled or locked-out
            // user is refused even with the right password.
            if (!users.IsEnabled(number)) {
                ui.warning("", "User: " + std::to_string(number) + "\nis disabled by the administrator");
                return;
            }
            if (users.IsLockedOut(number)) {
                ui.warning("", "User: " + std::to_string(number) + "\nis temporary locked out by the system");
                return;
            }
            // Reached only when no lock-out is in force, so this clears what an ended one left
            // behind.
            users.ClearLockout(number);
            retries = kSecureRetries;
        }

        if (position < 0) {
            // 5. Not a user of the list.
            Edit1->setFocus(Qt::OtherFocusReason);
            ui.beep();
            ++failures_;
        } else if (password_matches(number, Edit2->text().toStdString())) {
            // 7. Signed in, after a password change that an old password needs.
            if (secure) {
                // Expiry is tested after the password has matched, so the change dialog opens only
                // for someone who knew the old password. Leaving the dialog without OK keeps the
                // login window open and signs nobody in.
                TTableUser users(setup, main_->GetClock(), main_->Passwords);
                if (users.FindRecordByUser(number) && users.IsPasswordExpired()) {
                    ui.warning("", "Password is older than 90 days\nNew Password must be created");
                    // The dialog stores the accepted password itself.
                    std::string password;
                    if (main_->Hooks().new_password_entry(*main_, number, setup.DataDir, password) !=
                        platform::ui::ModalResult::OK)
                        return;
                }
            }
            // The first branch has taken position -1, so the index is valid. Name and level are
            // those loaded at this showing.
            const PUserInfo& user = users_[static_cast<std::size_t>(position)];
            session_->SignIn(user.UserNumber, user.UserName, user.SecurityLevel);
            if (secure) {
                TTableUserLog log(setup, main_->GetClock(), main_->Passwords);
                log.LogSuccessLogin(number);
            }
            finish(true);
            return;
        } else {
            // 8. A wrong password.
            Edit2->setFocus(Qt::OtherFocusReason);
            ui.beep();
            ++failures_;
        }

        // 9. Too many failures in this showing.
        if (failures_ > retries) {
            if (secure) {
                TTableUser users(setup, main_->GetClock(), main_->Passwords);
                users.SetLockout(number);
                TTableUserLog log(setup, main_->GetClock(), main_->Passwords);
                log.LogFailedLogin(number);
            }
            finish(false);
        }
    } catch (const std::exception& error) {
        // The window stays open.
        platform::ui::report_error(error);
    }
}

void TForm_Login::Button3Click() {
    finish(false);
}

// result_ is set first because ShowLogin reads it as soon as the modal result has ended the loop.
void TForm_Login::finish(bool result) {
    result_ = result;
    SetModalResult(result ? platform::ui::ModalResult::OK : platform::ui::ModalResult::Cancel);
}

// A valid swipe fills the boxes and tries the login at once. A card without a password leaves the
// password box alone, so the attempt uses whatever was typed there. An invalid swipe only empties
// the number box.
void TForm_Login::end_swipe() {
    const UserSwipe swipe = card_.Take();
    if (!swipe.valid) {
        Edit1->clear();
        return;
    }
    Edit1->setText(QString::number(swipe.number));
    if (swipe.has_password) Edit2->setText(QString::fromStdString(swipe.password));
    Button1Click();
}

// The order matters. Control characters such as Backspace pass untouched, and the card reader sees
// each printable key before the digit filter, which would otherwise drop the "%" or ";" that
// starts a track. Digits of a running swipe can land in the box; end_swipe replaces or clears
// them.
void TForm_Login::Edit1KeyPress(char& key) {
    if (key == '\r') {
        key = 0;
        Button1Click();
        return;
    }
    // Where char is signed, a byte such as 0xE9 is negative and would pass as a control character;
    // as unsigned it goes on to the digit filter.
    const auto c = static_cast<unsigned char>(key);
    if (c < ' ') return;
    if (card_.Key(key)) {
        key = 0;
        end_swipe();
        return;
    }
    if (key < '0' || key > '9') key = 0;
}

// Turns the box's key events into the single characters Edit1KeyPress works with. Both Enter keys
// become a carriage return; arrows, function keys and other keys without one ASCII character go to
// the base class. A key set to 0 was consumed, and returning true keeps it from the box.
bool TForm_Login::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        if (event->type() == QEvent::FocusIn) Edit1Enter();
        if (event->type() == QEvent::FocusOut) Edit1Exit();
        if (event->type() == QEvent::KeyPress) {
            auto* key_event = static_cast<QKeyEvent*>(event);
            char key = 0;
            if (key_event->key() == Qt::Key_Return || key_event->key() == Qt::Key_Enter)
                key = '\r';
            else if (key_event->text().size() == 1 && key_event->text()[0].unicode() < 0x80)
                key = static_cast<char>(key_event->text()[0].unicode());
            else
                return Form::eventFilter(watched, event);
            Edit1KeyPress(key);
            if (key == 0) return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace bo
