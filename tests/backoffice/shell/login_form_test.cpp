// The login window: plain and secure sign-in over a real user table, the lock-out and the
// user log, password expiry, the user card, the Quillan number and the French captions.
#include "backoffice/shell/login_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "backoffice/daily/new_password_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/storedesk_entry.h"
#include "platform/data/table.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// One row for add_user, filled by position. `enabled` may be left out, as most tests do, and the
// row is then an enabled user; just the disabled-user case passes false.
struct User {
    int number;
    const char* name;
    std::string stored; // the PASSWORD field as stored
    int level;
    bool enabled = true;
};

// Fixture that runs the real login window against a USER table on disk. A test first shapes and
// fills the table (use_plain_table, add_user), then calls start(), then show() once per showing.
// show() needs the form that start() creates, and use_plain_table() rebuilds the table, so rows
// added before it would be lost.
class LoginTest : public Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        setup.current_directory = run();
        setup.program_file = prog() + "/storedesk";
    }

    // The user table without the field `enabled`: the plain mode.
    void use_plain_table() {
        // The table, its index and its definition go together, so that build_table below makes the
        // table from the shortened definition and not from what the installation already holds.
        for (const char* name : {"/USER.DBF", "/USER.CDX", "/USER.DEF"})
            platform::fs::remove_file(data() + name);
        std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/USER.DEF");
        const auto at = def.find("ENABLED");
        // Cuts the whole ENABLED line including its line end: with the name at 100 and the line
        // end at 120, 21 characters go. If the schema no longer names the field, `at` is npos and
        // erase throws std::out_of_range.
        def.erase(at, def.find('\n', at) + 1 - at);
        // One field fewer.
        def.replace(def.find("#18"), 3, "#17");
        testsupport::write_text_file(data() + "/USER.DEF", def);
        shared::TablesmithOptions options;
        options.marker_directory = data();
        options.clock = &clock;
        ASSERT_EQ(shared::build_table("USER", data(), options).status, shared::BuildStatus::Built);
    }

    // Writes the row straight through the table layer, so the password lands exactly as given,
    // whichever stored form it has.
    void add_user(const User& u) {
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        t.Append();
        t.FieldByName("USER").SetAsInteger(u.number);
        t.FieldByName("NAME").SetAsString(u.name);
        t.FieldByName("PASSWORD").SetAsString(u.stored);
        t.FieldByName("SECURITY04").SetAsInteger(u.level);
        // The plain table has no such field, so the lookup decides whether to write it and one
        // helper serves both modes.
        if (t.FindField("ENABLED")) t.FieldByName("ENABLED").SetAsBoolean(u.enabled);
        t.FieldByName("DT_CREATE").SetAsDate(created());
        t.FieldByName("TM_CREATE").SetAsString("081500");
        t.Post();
    }
    // The creation date and the time 081500 written by add_user are relied on elsewhere: the
    // digest test salts with both, and the expiry test counts its days from this date. Change them
    // together.
    static platform::TDateTime created() { return platform::encode_date(2026, 2, 1); }
    // Hashes at the same limits that start() gives the form's own password checker.
    static std::string modern(const char* password) {
        return shared::make_modern_password(password, shared::PasswordHashLimits::minimum());
    }
    // Opens the table afresh for each call, so the answer is what the login has stored, not what a
    // test last wrote.
    std::string field_of(int user, const char* field) {
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("USER").AsInteger() == user) return t.FieldByName(field).AsString();
        // No such user. The mark differs from an empty field, so a missing row can't pass a check
        // for "".
        return "?";
    }
    // Rows of userlog.dbf as "user type name".
    std::vector<std::string> user_log() {
        std::vector<std::string> rows;
        // A missing log file and a log without rows both give an empty list.
        if (!platform::fs::file_exists(data() + "/userlog.dbf")) return rows;
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USERLOG");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("USER").AsString() + " " + t.FieldByName("LOGTYPE").AsString() +
                           " " + t.FieldByName("NAME").AsString());
        return rows;
    }

    // The main window started with a login that passes, ready for the real login's showings.
    bo::TForm1& start(bo::ShellHooks h = {}) {
        build("USERLOG");
        // Replaces just the login hook; other hooks the caller set, such as new_password_entry,
        // stay. FormCreate signs in through this stub, so start() needs no scripted dialog.
        h.login = [](bo::TForm1&, bo::TForm_Login&, bo::Session& s) {
            s.SignIn(1, "Start", 9);
            return true;
        };
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, h);
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
        EXPECT_TRUE(form->FormCreate()) << ui.transcript();
        // Drops the stub's user 1 at level 9, so that whatever a test finds in the session
        // afterwards comes from the real login.
        session = bo::Session{};
        return *form;
    }

    // One showing of the login; `script` types and clicks, the answer is ShowLogin's.
    bool show(const std::function<void(bo::TForm_Login&)>& script) {
        // Queues the answer before ShowLogin opens the window. The handler runs while ShowLogin is
        // waiting, so the references it captures are still alive. A script may queue a further
        // dialog from inside, as the expiry test does.
        ui.expect_dialog([&](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            script(login);
            // The result is whatever the script's last click left. A script whose last attempt was
            // refused has to press Button3 to end the showing.
            return login.GetModalResult();
        });
        return form->Login()->ShowLogin(*form, session);
    }
    // Fills both boxes and calls the OK handler directly. It doesn't close anything itself: after
    // a refused entry the same showing can take another attempt.
    static void attempt(bo::TForm_Login& login, const char* number, const char* password) {
        login.Edit1->setText(QString::fromLatin1(number));
        login.Edit2->setText(QString::fromLatin1(password));
        login.Button1Click();
    }
    // Collects the warnings of the whole test, not of the latest showing, so a check after a
    // second showing also sees those of the first.
    std::vector<std::string> warnings() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(CallKind::Warning))
            texts.push_back(call.text);
        return texts;
    }

    shared::SetupContext setup;
    bo::Session session;
    // Declared last, so the form is destroyed before the session and setup that its constructor
    // was given.
    std::unique_ptr<bo::TForm1> form;
};

TEST_F(LoginTest, PlainModeTakesThreeWrongPasswordsAndClosesAtTheFourth) {
    use_plain_table();
    add_user({5, "Mary", modern("secret1"), 3});
    start();
    ASSERT_FALSE(form->SecureMode());

    EXPECT_TRUE(show([](bo::TForm_Login& login) {
        for (int i = 0; i < 3; ++i)
            attempt(login, "5", "wrong");
        EXPECT_EQ(login.Failures(), 3);
        attempt(login, "5", "SECRET1"); // the modern form compares without regard to case
    }));
    EXPECT_EQ(session.UserNumber, 5);
    EXPECT_EQ(session.UserName, "Mary");
    EXPECT_EQ(session.SecurityLevel, 3);
    EXPECT_TRUE(session.LoggedIn);
    // One beep for each of the three wrong entries and none for the accepted one. Checked before
    // the second showing, which would add its own.
    EXPECT_EQ(ui.calls_of(CallKind::Beep).size(), 3u);

    // Without this the sign-in above would leave LoggedIn true and the check after the second
    // showing would fail.
    session = bo::Session{};
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        for (int i = 0; i < 4; ++i)
            attempt(login, i == 0 ? "77" : "5", "wrong"); // an unknown number counts as well
        EXPECT_EQ(login.GetModalResult(), ModalResult::Cancel);
    }));
    EXPECT_FALSE(session.LoggedIn);
    EXPECT_TRUE(user_log().empty()); // the plain mode keeps no user log
}

TEST_F(LoginTest, PlainModeEmptyStoredPasswordTakesOnlyAnEmptyEntryAndLegacyFormsAreStoredAgain) {
    use_plain_table();
    add_user({6, "Open", "", 1});
    // The scrambled form is made of cp1252 bytes, so it is turned into UTF-8 before it goes into
    // the text field. PASS7 is stored while pass7 is typed, so case is ignored for this form too.
    const shared::TOrvantaEncryption scrambler(shared::kDefaultScramblerBase);
    add_user({7, "Old", platform::cp1252_to_utf8(scrambler.Encrypt("PASS7")), 2});
    start();

    EXPECT_TRUE(show([](bo::TForm_Login& login) {
        attempt(login, "6", "x");
        EXPECT_FALSE(login.Result());
        attempt(login, "6", "");
    }));
    EXPECT_EQ(session.UserNumber, 6);

    EXPECT_TRUE(show([](bo::TForm_Login& login) { attempt(login, "7", "pass7"); }));
    EXPECT_EQ(session.UserNumber, 7);
    // Read back from the table: the sign-in itself replaced the scrambled password.
    EXPECT_EQ(shared::password_form(field_of(7, "PASSWORD")), shared::PasswordForm::Modern);
}

TEST_F(LoginTest, SecureModeLocksTheLastNumberAfterSevenFailuresForThirtyMinutes) {
    add_user({5, "Mary", modern("secret1"), 3});
    add_user({8, "Ann", modern("other88"), 2});
    start();
    ASSERT_TRUE(form->SecureMode());

    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        // The count runs across user numbers. Six failures for 8 leave the window open, and the
        // seventh, for 5, closes it and locks 5 alone.
        for (int i = 0; i < 6; ++i)
            attempt(login, "8", "wrong");
        EXPECT_EQ(login.GetModalResult(), ModalResult::None);
        attempt(login, "5", "wrong");
    }));
    // The six failures for 8 leave no row; the failed login is logged just for the number that
    // gets locked.
    EXPECT_EQ(user_log(), (std::vector<std::string>{"5 Log Creation Mary", "5 Failed Login Mary"}));
    EXPECT_EQ(field_of(5, "TM_LOCKOUT"), "090000");
    EXPECT_EQ(field_of(8, "TM_LOCKOUT"), "");

    // At once: locked out, nothing checked.
    clock.advance_ms(60 * 1000);
    // The password is right this time, so the refusal can come from the lock alone.
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        attempt(login, "5", "secret1");
        EXPECT_FALSE(login.Result());
        login.Button3Click();
    }));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"User: 5\nis temporary locked out by the system"}));

    // 31 minutes after the lock-out.
    clock.advance_ms(30 * 60 * 1000);
    EXPECT_TRUE(show([](bo::TForm_Login& login) { attempt(login, "5", "secret1"); }));
    EXPECT_EQ(session.UserNumber, 5);
    EXPECT_EQ(user_log().back(), "5 Success Login Mary");
    // A successful sign-in also clears the lock-out time.
    EXPECT_EQ(field_of(5, "TM_LOCKOUT"), "");
}

TEST_F(LoginTest, SecureModeWarnsOfDisabledAndUnknownNumbersWithoutCountingThem) {
    add_user({5, "Mary", modern("secret1"), 3});
    add_user({9, "Gone", modern("secret9"), 3, false});
    start();
    EXPECT_TRUE(show([](bo::TForm_Login& login) {
        attempt(login, "9", "secret9");
        attempt(login, "42", "x");
        // An empty number box is looked up as -1, as the third warning shows. Unlike in the plain
        // mode, unknown numbers don't raise the failure count here.
        attempt(login, "", "x");
        EXPECT_EQ(login.Failures(), 0);
        attempt(login, "5", "secret1");
    }));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"User: 9\nis disabled by the administrator",
                                                    "User: 42\nis disabled by the administrator",
                                                    "User: -1\nis disabled by the administrator"}));
    EXPECT_EQ(user_log(), (std::vector<std::string>{"5 Log Creation Mary", "5 Success Login Mary"}));
}

TEST_F(LoginTest, AnExpiredPasswordNeedsTheNewPasswordDialogWhichStoresTheNewOne) {
    add_user({5, "Mary", modern("secret1"), 3});
    int asked = 0;
    bo::ShellHooks h;
    const bo::ShellHooks program = bo::StoreDeskHooks();
    // Counts the calls and checks the arguments, then hands over to the program's own hook, so the
    // real dialog still opens.
    h.new_password_entry = [&](bo::TForm1& main, int user, const std::string& data_dir, std::string& password) {
        ++asked;
        EXPECT_EQ(user, 5);
        EXPECT_EQ(data_dir, setup.DataDir);
        return program.new_password_entry(main, user, data_dir, password);
    };
    // The program's dialog answered by typing both entries and pressing OK or Cancel.
    const auto answer_dialog = [this](const char* entry, bool ok) {
        // Copies `entry` and `ok`, because the handler runs after answer_dialog has returned. It
        // is queued from within the login script, just before the attempt that opens the second
        // dialog.
        ui.expect_dialog([entry, ok](QDialog& d) {
            auto& dialog = dynamic_cast<bo::TFormNewPasswordEntry&>(d);
            EXPECT_EQ(dialog.Caption(), "Enter New Password");
            dialog.edPassword->SetText(entry);
            dialog.edReenterPassword->SetText(entry);
            (ok ? dialog.BitBtn1 : dialog.BitBtn2)->click();
            EXPECT_FALSE(dialog.MessageShown()) << dialog.MessageLines().front();
            return dialog.GetModalResult();
        });
    };
    // Reset date empty: the creation date stands in, 91 days back.
    clock.set(created() + 91 + platform::encode_time(9, 0, 0));
    // 1 February plus 91 days is 3 May, one day past the 90-day limit.
    start(h);

    EXPECT_FALSE(show([&](bo::TForm_Login& login) {
        answer_dialog("fresh22", false);
        attempt(login, "5", "secret1");
        EXPECT_EQ(login.GetModalResult(), ModalResult::None); // still open
        login.Button3Click();
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"Password is older than 90 days\nNew Password must be created"}));
    // A right password followed by a cancelled dialog counts as neither a success nor a failed
    // login in the log.
    EXPECT_TRUE(user_log().empty());
    EXPECT_FALSE(session.LoggedIn);
    EXPECT_EQ(field_of(5, "TM_PWRESET"), "081500") << "the creation time stands in";

    EXPECT_TRUE(show([&](bo::TForm_Login& login) {
        answer_dialog("fresh22", true);
        attempt(login, "5", "secret1");
    }));
    EXPECT_EQ(asked, 2);
    // The reset time is now the clock's 09:00, no longer the creation time.
    EXPECT_EQ(field_of(5, "TM_PWRESET"), "090000");
    EXPECT_EQ(user_log().back(), "5 Success Login Mary");
    bo::TTableUser users(setup, clock, form->Passwords);
    EXPECT_EQ(users.CheckPassword(5, "secret1"), 2) << "the former password is the newest of the history";
    EXPECT_EQ(shared::password_form(field_of(5, "PASSWORD")), shared::PasswordForm::Modern);
    // The new password is the one from now on, and no dialog is asked for.
    EXPECT_TRUE(show([](bo::TForm_Login& login) { attempt(login, "5", "fresh22"); }));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        attempt(login, "5", "secret1");
        EXPECT_FALSE(login.Result());
        login.Button3Click();
    }));
}

// Hooks that nobody filled in answer Cancel without opening a dialog, so an expired password can't
// be renewed through them.
TEST_F(LoginTest, TheDefaultNewPasswordHookCancels) {
    start();
    std::string password;
    EXPECT_EQ(bo::ShellHooks{}.new_password_entry(*form, 5, "x", password), ModalResult::Cancel);
    EXPECT_EQ(bo::ShellHooks{}.new_password_entry_user_maint(*form, 5, "x", password), ModalResult::Cancel);
}

TEST_F(LoginTest, ADigestPasswordAcceptedAtLoginIsStoredInTheModernForm) {
    // The salt has to equal the creation date and time that add_user writes into the row.
    add_user({5, "Mary", shared::salted_password_digest("secret1", created(), "081500"), 3});
    ASSERT_EQ(shared::password_form(field_of(5, "PASSWORD")), shared::PasswordForm::Digest);
    start();
    EXPECT_TRUE(show([](bo::TForm_Login& login) { attempt(login, "5", "secret1"); }));
    EXPECT_EQ(shared::password_form(field_of(5, "PASSWORD")), shared::PasswordForm::Modern);
}

TEST_F(LoginTest, SecureModeEmptyStoredPasswordNeverSignsIn) {
    // The same row signs in with an empty entry in the plain mode; here it is refused.
    add_user({6, "Open", "", 1});
    start();
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        attempt(login, "6", "");
        EXPECT_FALSE(login.Result());
        login.Button3Click();
    }));
}

TEST_F(LoginTest, AnEmptyUserTableOpensWithoutTheWindowAtTheLevelItHas) {
    start();
    session.SecurityLevel = 9;
    // Calls ShowLogin directly, since show() would queue a dialog that never opens.
    EXPECT_TRUE(form->Login()->ShowLogin(*form, session));
    EXPECT_EQ(session.SecurityLevel, 9);
    EXPECT_TRUE(ui.calls_of(CallKind::Dialog).empty()) << ui.transcript();
}

TEST_F(LoginTest, QuillanNumber99DoesNothing) {
    testsupport::write_text_file(prog() + "/storedesk.INI", "[CLIENT]\r\nNAME=Quillan\r\n");
    use_plain_table();
    // An empty password with an empty entry is accepted for other numbers in the plain mode, so
    // the refusal below is due to the number 99. It isn't counted as a failure either.
    add_user({99, "Q", "", 1});
    start();
    ASSERT_TRUE(form->Services().isClientQuillan());
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        attempt(login, "99", "");
        EXPECT_FALSE(login.Result());
        EXPECT_EQ(login.Failures(), 0);
        login.Button3Click();
    }));
}

// The station's card settings in Terminal.sys of the current directory.
class CardTest : public LoginTest {
protected:
    // Writes to the directory that setup names as current, so call it before start(). Starts and
    // lengths are cut to one byte, which limits them to 0 to 255.
    void write_card_settings(int track, const char* sentinel, int id_start, int id_length, int pw_start = 0,
                             int pw_length = 0, const char* language = "ENG") {
        shared::TTermTag tag(run(), "Terminal.sys");
        tag.writemsr_User_Track(static_cast<std::uint8_t>(track));
        tag.writemsr_User_Sentinel(sentinel);
        tag.writemsr_User_ID_Start(static_cast<std::uint8_t>(id_start));
        tag.writemsr_User_ID_Length(static_cast<std::uint8_t>(id_length));
        tag.writemsr_User_PWRD_Start(static_cast<std::uint8_t>(pw_start));
        tag.writemsr_User_PWRD_Length(static_cast<std::uint8_t>(pw_length));
        tag.writelanguage_descriptor(language);
        ASSERT_TRUE(tag.Post());
    }
    // Types the characters into the number box as the keyboard would; the characters that
    // reach the box are appended to it.
    static void type(bo::TForm_Login& login, const std::string& keys) {
        // The handler takes the key by reference and sets it to 0 when it keeps it from the box.
        // The box text is read again for each key, because a swipe may have cleared or filled it
        // meanwhile.
        for (char k : keys) {
            char key = k;
            login.Edit1KeyPress(key);
            if (key != 0) login.Edit1->setText(login.Edit1->text() + QChar::fromLatin1(key));
        }
    }
};

TEST_F(CardTest, ATrackOneSwipeFillsTheNumberAndClicksOk) {
    write_card_settings(1, "B", 2, 4);
    use_plain_table();
    add_user({42, "Card", "", 4});
    start();
    // Positions count from 1 after the "%": in B0042XYZ the sentinel B is position 1, and four
    // characters from position 2 give 0042, shown as 42. The closing "?" submits the login with no
    // click in the script.
    EXPECT_TRUE(show([](bo::TForm_Login& login) { type(login, "%B0042XYZ?"); }));
    EXPECT_EQ(session.UserNumber, 42);
    EXPECT_EQ(form->Login()->Edit1->text().toStdString(), "42");
    EXPECT_TRUE(form->Login()->CardBuffer().empty());
}

TEST_F(CardTest, SwipeCases) {
    // Number at position 1, length 2, and password at position 3, length 4, so 12abcd splits into
    // 12 and abcd.
    write_card_settings(1, "", 1, 2, 3, 4);
    use_plain_table();
    add_user({12, "Card", modern("abcd"), 4});
    start();
    EXPECT_FALSE(show([](bo::TForm_Login& login) {
        // A track-2 card while track 1 is read: the number is cleared.
        login.Edit1->setText(QStringLiteral("77"));
        type(login, ";1234?");
        EXPECT_EQ(login.Edit1->text().toStdString(), "");
        EXPECT_TRUE(login.CardBuffer().empty());
        // "?" without a start sentinel: the buffer stays.
        type(login, "9A?");
        EXPECT_EQ(login.CardBuffer(), "9A");
        EXPECT_EQ(login.Edit1->text().toStdString(), "9"); // letters never reach the box
        // Focus leaving or entering empties it.
        login.Edit1Exit();
        EXPECT_TRUE(login.CardBuffer().empty());
        login.Button3Click();
    }));
    // Number and password from the card.
    EXPECT_TRUE(show([](bo::TForm_Login& login) { type(login, "%12abcd?"); }));
    EXPECT_EQ(session.UserNumber, 12);
}

TEST_F(CardTest, WithoutATrackTheCardIsNotReadAndEnterClicksOk) {
    write_card_settings(0, "", 1, 2);
    use_plain_table();
    add_user({3, "Key", "", 1});
    start();
    EXPECT_TRUE(show([](bo::TForm_Login& login) {
        // With track 0 the number positions set above play no part: "%" and "?" are dropped and
        // the digit is handled as typed.
        type(login, "%3?");
        EXPECT_TRUE(login.CardBuffer().empty());
        EXPECT_EQ(login.Edit1->text().toStdString(), "3");
        char enter = '\r';
        login.Edit1KeyPress(enter);
        EXPECT_EQ(enter, 0);
    }));
    EXPECT_EQ(session.UserNumber, 3);
}

TEST_F(CardTest, FrenchCaptions) {
    write_card_settings(0, "", 0, 0, 0, 0, "FR");
    use_plain_table();
    add_user({3, "Key", "", 1});
    start();
    EXPECT_TRUE(show([](bo::TForm_Login& login) { attempt(login, "3", ""); }));
    // The login object outlives its showing, so its captions can be read after the sign-in.
    bo::TForm_Login& login = *form->Login();
    EXPECT_EQ(login.Label1->text().toStdString(), "Usager Numéro:");
    EXPECT_EQ(login.Label2->text().toStdString(), "Mot de Passe:");
    EXPECT_EQ(login.Button2->text().toStdString(), "Entrer");
    EXPECT_EQ(login.Button3->text().toStdString(), "Canceller");
    EXPECT_EQ(login.Caption(), "Orvanta Manager Entrer");
}

} // namespace
} // namespace shell_test
