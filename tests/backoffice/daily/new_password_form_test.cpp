// The new-password dialog over a real USER.DBF built by the table tool (a child process): the
// entry match, the length and character rules, the user's password history, what the login
// variant stores and the user-maintenance variant leaves alone, and the complaint box.
#include "backoffice/daily/new_password_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/password_rules.h"
#include "shared/tables/table_creation.h"
#include "temp_dir.h"

namespace {

namespace pu = platform::ui;
using pu::ModalResult;

// SetUp appends this user's row, the only one it adds. The tests take 77 and 0 as numbers that
// have no row.
constexpr int kNpUser = 5;
// The user's current password and the four before it, newest first; the fifth previous one
// is no longer kept.
constexpr const char* kNpCurrent = "cur1234";
// Entry i is stored in field PWD(i+1), so "prev111" goes to PWD1 and "prev444", the oldest one
// kept, to PWD4.
constexpr const char* kNpHistory[] = {"prev111", "prev222", "prev333", "prev444"};
// Not stored in any field of the row, so the dialog has to accept it as a new password.
constexpr const char* kNpFifth = "prev555";
// Accented letters are not A-Z or a-z; they count as one character each.
constexpr const char* kNpNoPlainLetter = "\u00e9\u00e9\u00e91234";
constexpr const char* kNpSevenAccented = "ab\u00e91234"; // seven characters, eight bytes

// What one showing of the dialog did: the result of the OK click (None: kept open), the box's
// lines and whether it was shown, whether edReenterPassword was wholly selected, and what
// Execute answered (Cancel pressed when OK kept the dialog open).
struct NpShowing {
    ModalResult ok_click = ModalResult::None;
    std::vector<std::string> lines;
    bool shown = false;
    bool reenter_selected = false;
    ModalResult executed = ModalResult::None;
    // The text Execute hands back through its reference argument. It is filled on Cancel too, so
    // it says nothing about acceptance.
    std::string returned;
};

class NewPasswordDialogTest : public testsupport::DataDirTest {
protected:
    // The steps depend on each other: the directories, the tool and USER.DEF must be in place
    // before the table is created, and the table must exist before the row is appended. The
    // ASSERTs stop at the first missing piece.
    void SetUp() override {
        testsupport::make_dirs(data());
        testsupport::make_dirs(prog());
        // The program directory handed to CreateTableFromDef is prog(), so the table tool has to
        // be found there under this name.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), prog() + "/tablesmith");
        ASSERT_TRUE(
            platform::fs::copy_file(build_paths::schema_dir() + "/USER.DEF", data() + "/USER.DEF", true));
        setup.DataDir = data();
        setup.winprog = prog();
        // Set before the row is filled, because modern() reads these limits to make the stored
        // passwords and the dialogs receive the same settings object.
        passwords.limits = shared::PasswordHashLimits::minimum();
        bo::TableCreationContext creation{clock, ui, dir.path()};
        bo::CreateTableFromDef("USER", data(), prog(), creation);
        ASSERT_TRUE(platform::fs::file_exists(data() + "/USER.DBF")) << ui.transcript();

        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        t.Append();
        t.FieldByName("USER").SetAsInteger(kNpUser);
        t.FieldByName("NAME").SetAsString("MARY");
        t.FieldByName("PASSWORD").SetAsString(modern(kNpCurrent));
        for (int i = 0; i < 4; ++i)
            t.FieldByName("PWD" + std::to_string(i + 1)).SetAsString(modern(kNpHistory[i]));
        // 99 days before the test clock's 10 March 2026, and at another time of day, so a reset
        // stamp written by the dialog can't be mistaken for this one.
        t.FieldByName("DT_PWRESET").SetAsDate(platform::encode_date(2025, 12, 1));
        t.FieldByName("TM_PWRESET").SetAsString("120000");
        t.Post();
        // Drops what creating the table recorded. The rules test requires each recorded call to be
        // a dialog, so leftovers would fail it.
        ui.clear();
        // The table tool's waits ran on the clock.
        clock.set(platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0));
    }

    std::string data() const { return dir.file("data"); }
    std::string prog() const { return dir.file("prog"); }
    std::string modern(const char* password) const {
        return shared::make_modern_password(password, passwords.limits);
    }
    // Every field of the user's row as stored.
    std::map<std::string, std::string> row(int user) {
        // Opens the table anew on each call, so the values come from the stored file and not from
        // a dialog's own buffers. An unknown user gives an empty map.
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        std::map<std::string, std::string> fields;
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName("USER").AsInteger() != user) continue;
            for (const char* name :
                 {"PASSWORD", "PWD1", "PWD2", "PWD3", "PWD4", "DT_PWRESET", "TM_PWRESET", "NAME"})
                fields[name] = t.FieldByName(name).AsString();
        }
        return fields;
    }

    // Shows a dialog of class D for `user`, types both entries and presses OK (then Cancel when
    // OK kept it open).
    template <class D>
    NpShowing show(int user, const std::string& first, const std::string& second,
                   const std::function<void(D&)>& before = {}) {
        NpShowing seen;
        // Only queues the script; it runs inside Execute below, so it must be registered first.
        // Capturing locals by reference works because Execute returns before this function does.
        ui.expect_dialog([&](QDialog& d) {
            // A cast to a reference throws when the dialog is of another class, so a wrong variant
            // can't pass unnoticed.
            auto& dialog = dynamic_cast<D&>(d);
            EXPECT_EQ(dialog.Caption(), "Enter New Password");
            EXPECT_FALSE(dialog.MessageShown());
            if (before) before(dialog);
            dialog.edPassword->SetText(first);
            dialog.edReenterPassword->SetText(second);
            dialog.BitBtn1->click();
            // Read before Cancel is pressed below, which would replace the None of a refused OK
            // with Cancel.
            seen.ok_click = dialog.GetModalResult();
            seen.lines = dialog.MessageLines();
            seen.shown = dialog.MessageShown();
            // The first condition matters for an empty entry: its selected text and its text are
            // both "", and the comparison alone would call that a full selection.
            seen.reenter_selected =
                dialog.edReenterPassword->hasSelectedText() &&
                dialog.edReenterPassword->selectedText() == dialog.edReenterPassword->text();
            // A refused OK leaves the dialog open, and the script has to end it. That is why a
            // refusal shows as None in ok_click but as Cancel in executed.
            if (seen.ok_click == ModalResult::None) dialog.BitBtn2->click();
            return dialog.GetModalResult();
        });
        D dialog(setup, clock, ui, passwords);
        dialog.SetUserNumber(user);
        seen.executed = dialog.Execute(seen.returned);
        return seen;
    }

    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    // Declared after ui because it refers to it: members are destroyed in reverse order, so this
    // one goes first.
    pu::ScopedUi scoped{ui};
    bo::PasswordSettings passwords;
};

using Lines = std::vector<std::string>;
// The two lines come as a pair even when one rule alone is broken: "ab12" has letters and digits
// but is too short, "abcdefg" is long enough but has no digit, and both get both lines.
const Lines kNpRuleLines = {bo::kNewPasswordLengthText, bo::kNewPasswordCharactersText};

struct NpEntryCase {
    const char* first;
    const char* second;
    Lines lines; // empty: accepted
};

// Uses the variant that stores nothing, so the cases stay independent. With the login variant the
// first accepted "abc1234" would become the current password, and the later cases with the same
// text would be refused.
TEST_F(NewPasswordDialogTest, EntriesAreMatchedCheckedByTheRulesAndByTheHistory) {
    // The cases pin the length to 7 through 11 characters: "abc123" (6) is refused, "abc1234" (7)
    // and "abcdefgh123" (11) pass, "abcdefgh1234" (12) is refused. A space or tab at either end
    // doesn't spoil the match, but a difference between capital and small letters does.
    const std::vector<NpEntryCase> cases = {
        {"abc1234", "abc1234", {}},
        {"abcdefg", "abcdefg", kNpRuleLines},
        {"1234567", "1234567", kNpRuleLines},
        {"ab12", "ab12", kNpRuleLines},
        {"abc123", "abc123", kNpRuleLines},
        {"abcdefgh1234", "abcdefgh1234", kNpRuleLines},
        {"abcdefgh123", "abcdefgh123", {}},
        {kNpNoPlainLetter, kNpNoPlainLetter, kNpRuleLines},
        {kNpSevenAccented, kNpSevenAccented, {}},
        {"abc1234 ", "abc1234", {}},
        {"abc1234", "abc1234 ", {}},
        {"\tabc1234", "abc1234", {}},
        {"ABC1234", "abc1234", {bo::kNewPasswordMismatchText}},
        {"abc1234", "abc12345", {bo::kNewPasswordMismatchText}},
        {"", "abc1234", {bo::kNewPasswordMismatchText}},
        {kNpCurrent, kNpCurrent, {bo::kNewPasswordCurrentText}},
        {kNpHistory[0], kNpHistory[0], {bo::kNewPasswordRecentText}},
        {kNpHistory[3], kNpHistory[3], {bo::kNewPasswordRecentText}},
        {kNpFifth, kNpFifth, {}},
    };
    const auto before = row(kNpUser);
    for (const NpEntryCase& c : cases) {
        // The pointer difference is the index in the table, so "abc123" reports as case 4. It
        // needs c to be a reference to the element; a copy would have an unrelated address.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        const NpShowing seen = show<bo::TFormNewPasswordEntryUserMaint>(kNpUser, c.first, c.second);
        EXPECT_EQ(seen.lines, c.lines);
        EXPECT_EQ(seen.shown, !c.lines.empty());
        EXPECT_EQ(seen.ok_click, c.lines.empty() ? ModalResult::OK : ModalResult::None);
        EXPECT_EQ(seen.executed, c.lines.empty() ? ModalResult::OK : ModalResult::Cancel);
        // For the case with "abc1234 " as second entry the trailing space must come back too: it
        // is ignored for the match but not cut from the result. Written as EXPECT_TRUE, a failure
        // prints the expression and not the two texts.
        EXPECT_TRUE(seen.returned == c.second) << "the re-entered text is handed back as typed";
        // Only a mismatch is expected to select the second entry, and an empty entry has nothing
        // to select.
        if (!c.lines.empty() && c.lines.front() == bo::kNewPasswordMismatchText && *c.second) {
            EXPECT_TRUE(seen.reenter_selected);
        }
    }
    // One comparison after the loop covers the accepted cases as well as the refused ones,
    // including the reset date and time.
    EXPECT_EQ(row(kNpUser), before) << "the user-maintenance variant stores nothing";
    // Only the dialogs were shown: no box, so no password in any message.
    for (const auto& call : ui.calls())
        EXPECT_EQ(call.kind, pu::CallKind::Dialog);
}

// One accepted change moves cur1234 to PWD1, prev111 to PWD2, prev222 to PWD3 and prev333 to PWD4;
// prev444 drops out.
TEST_F(NewPasswordDialogTest, TheLoginVariantShiftsTheHistoryAndStoresTheNewPasswordWithTheResetTime) {
    const auto before = row(kNpUser);
    const NpShowing seen = show<bo::TFormNewPasswordEntry>(kNpUser, "new4567", "new4567");
    EXPECT_EQ(seen.executed, ModalResult::OK);
    EXPECT_TRUE(seen.returned == "new4567");
    const auto after = row(kNpUser);
    // The stored text itself has to move unchanged. Comparing with the earlier row would fail if
    // the old password were hashed again into a different text.
    EXPECT_EQ(after.at("PWD1"), before.at("PASSWORD"));
    EXPECT_EQ(after.at("PWD2"), before.at("PWD1"));
    EXPECT_EQ(after.at("PWD3"), before.at("PWD2"));
    EXPECT_EQ(after.at("PWD4"), before.at("PWD3"));
    // Only the form of the new value is checked here; that it belongs to "new4567" is shown by
    // CheckPassword below.
    EXPECT_EQ(shared::password_form(after.at("PASSWORD")), shared::PasswordForm::Modern);
    // The fixed clock's 9:00:00 written as six digits, in place of the "120000" from SetUp.
    EXPECT_EQ(after.at("TM_PWRESET"), "090000");
    EXPECT_EQ(after.at("NAME"), "MARY");

    // A separate table object looks the user up again, so the answers below rest on what the
    // dialog stored.
    bo::TTableUser users(setup, clock, passwords);
    ASSERT_TRUE(users.FindRecordByUser(kNpUser));
    EXPECT_EQ(users.FieldByName("DT_PWRESET").AsDate(), platform::encode_date(2026, 3, 10));
    EXPECT_FALSE(users.IsPasswordExpired());
    // The three answers seen here: 1 for the current password, 2 for one still in the history, 0
    // for one that is neither.
    EXPECT_EQ(users.CheckPassword(kNpUser, "new4567"), 1) << "the user signs in with it";
    EXPECT_EQ(users.CheckPassword(kNpUser, kNpCurrent), 2);
    EXPECT_EQ(users.CheckPassword(kNpUser, kNpHistory[3]), 0) << "the oldest one left the history";

    // A refused entry stores nothing.
    const auto stored = row(kNpUser);
    // The password accepted a moment ago is now the current one, so the same entry is refused.
    // "short1" then fails on length with its six characters.
    EXPECT_EQ(show<bo::TFormNewPasswordEntry>(kNpUser, "new4567", "new4567").lines,
              Lines{bo::kNewPasswordCurrentText});
    EXPECT_EQ(show<bo::TFormNewPasswordEntry>(kNpUser, "short1", "short1").lines, kNpRuleLines);
    EXPECT_EQ(row(kNpUser), stored);
}

// The login variant needs a row to store the password in, so a missing user is a refusal there.
// The user-maintenance variant stores nothing and hands the entry back.
TEST_F(NewPasswordDialogTest, AnUnknownUserKeepsTheLoginVariantOpenAndLetsTheUserMaintenanceOneThrough) {
    const auto before = row(kNpUser);
    for (int user : {77, 0}) {
        SCOPED_TRACE(user);
        const NpShowing login = show<bo::TFormNewPasswordEntry>(user, "new4567", "new4567");
        EXPECT_EQ(login.ok_click, ModalResult::None);
        EXPECT_EQ(login.lines, Lines{bo::kNewPasswordNoUserText});
        EXPECT_EQ(login.executed, ModalResult::Cancel);

        // Even an entry that is the known user's current password: no history to check.
        const NpShowing maint = show<bo::TFormNewPasswordEntryUserMaint>(user, kNpCurrent, kNpCurrent);
        EXPECT_EQ(maint.executed, ModalResult::OK);
        EXPECT_TRUE(maint.lines.empty());
        EXPECT_TRUE(maint.returned == kNpCurrent);
    }
    EXPECT_EQ(row(kNpUser), before);
}

// Both ways out are tried with entries that would give themselves away: differing ones would raise
// the mismatch complaint if Cancel checked them, and valid ones would change the row if closing
// the window accepted them.
TEST_F(NewPasswordDialogTest, CancelChecksNothingAndTheCloseButtonCountsAsCancel) {
    const auto before = row(kNpUser);
    ui.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<bo::TFormNewPasswordEntry&>(d);
        dialog.edPassword->SetText("one1234");
        dialog.edReenterPassword->SetText("two1234");
        dialog.BitBtn2->click();
        EXPECT_FALSE(dialog.MessageShown());
        return dialog.GetModalResult();
    });
    bo::TFormNewPasswordEntry first(setup, clock, ui, passwords);
    first.SetUserNumber(kNpUser);
    std::string returned;
    EXPECT_EQ(first.Execute(returned), ModalResult::Cancel);
    // The second entry is handed back even on Cancel, so a caller has to look at the result before
    // using the text.
    EXPECT_TRUE(returned == "two1234");

    ui.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<bo::TFormNewPasswordEntry&>(d);
        dialog.edPassword->SetText("new4567");
        dialog.edReenterPassword->SetText("new4567");
        // These entries match and pass the rules, so the row comparison at the end is what shows
        // that closing stored nothing.
        dialog.close();
        EXPECT_FALSE(dialog.MessageShown());
        return dialog.GetModalResult();
    });
    bo::TFormNewPasswordEntry second(setup, clock, ui, passwords);
    second.SetUserNumber(kNpUser);
    EXPECT_EQ(second.Execute(returned), ModalResult::Cancel);
    EXPECT_EQ(row(kNpUser), before);
}

// Calls FormClose and ShowComplaint directly, without running the dialog, so no script is queued.
TEST_F(NewPasswordDialogTest, AComplaintReplacesTheLastAndAFullBoxLosesItsFirstLines) {
    bo::TFormNewPasswordEntry dialog(setup, clock, ui, passwords);
    EXPECT_FALSE(dialog.MessageShown()) << "hidden from the start";
    dialog.SetUserNumber(kNpUser);
    // Forty refusals in a row, of alternating kinds: the box shows the newest only.
    for (int i = 0; i < 40; ++i) {
        // Odd rounds differ in the two entries; even rounds match but break the rules. The last
        // round is 39, an odd one, so the mismatch line is the one that must remain.
        dialog.edPassword->SetText(i % 2 ? "abc1234" : "abc");
        dialog.edReenterPassword->SetText(i % 2 ? "xyz1234" : "abc");
        // Stands for the OK click. It is set again each round because a refusal takes the result
        // back to None.
        dialog.SetModalResult(ModalResult::OK);
        pu::CloseAction action = pu::CloseAction::Hide;
        // The action goes in as Hide and must come out as None, which is how FormClose keeps the
        // dialog open.
        dialog.FormClose(action);
        EXPECT_EQ(action, pu::CloseAction::None);
    }
    EXPECT_TRUE(dialog.MessageShown());
    EXPECT_EQ(dialog.MessageLines(), Lines{bo::kNewPasswordMismatchText});

    // A small box: the second line pushes the first one out; a line alone always shows.
    dialog.MessageMaxLength = 40;
    // The two lines don't fit in 40 together, so the first is dropped. The last line is kept
    // whatever its length.
    dialog.ShowComplaint(kNpRuleLines);
    EXPECT_EQ(dialog.MessageLines(), Lines{bo::kNewPasswordCharactersText});
    dialog.MessageMaxLength = 59; // "two", "three" and the long line take 60
    // Line breaks count: 3 + 5 + 50 and two breaks make 60, one over the limit, so "two" goes as
    // well as "one". "three" and the long line take 56 and stay.
    dialog.ShowComplaint({"one", "two", "three", std::string(50, 'x')});
    EXPECT_EQ(dialog.MessageLines(), (Lines{"three", std::string(50, 'x')}));
    dialog.MessageMaxLength = 0;
    // A limit of 0 means no limit, so both lines stay.
    dialog.ShowComplaint(kNpRuleLines);
    EXPECT_EQ(dialog.MessageLines(), kNpRuleLines);
    EXPECT_EQ(dialog.mmoMessage->toPlainText().toStdString(),
              std::string(bo::kNewPasswordLengthText) + "\n" + bo::kNewPasswordCharactersText);
}

TEST_F(NewPasswordDialogTest, EnterMovesOnAndAnEditTakingTheFocusHidesTheComplaint) {
    bo::TFormNewPasswordEntryUserMaint dialog(setup, clock, ui, passwords);
    EXPECT_TRUE(dialog.edPassword->echoMode() == QLineEdit::Password);
    EXPECT_TRUE(dialog.edReenterPassword->echoMode() == QLineEdit::Password);
    EXPECT_EQ(dialog.BitBtn1->text().toStdString(), "OK");
    EXPECT_EQ(dialog.BitBtn2->text().toStdString(), "Cancel");
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 768);
    for (QWidget* control :
         {static_cast<QWidget*>(dialog.edPassword), static_cast<QWidget*>(dialog.edReenterPassword),
          static_cast<QWidget*>(dialog.BitBtn1), static_cast<QWidget*>(dialog.BitBtn2)})
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << control->objectName().toStdString();
    EXPECT_LT(dialog.Label1->geometry().right(), dialog.edPassword->geometry().left());
    EXPECT_EQ(dialog.Label1->geometry().center().y(), dialog.edPassword->geometry().center().y());
    EXPECT_EQ(dialog.Label2->geometry().center().y(), dialog.edReenterPassword->geometry().center().y());

    // The user maintenance starts on the second entry. The run is scripted: the script shows
    // the window and types into it.
    dialog.SetUserNumber(kNpUser);
    // Called before the window is shown; the script checks that the choice survives showing it.
    dialog.FocusReenterPassword();
    ui.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<bo::TFormNewPasswordEntryUserMaint&>(d);
        dialog.show();
        // Focus events reach only the active window, and hiding the complaint hangs on them. Each
        // processEvents below lets pending events arrive before the next check.
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        EXPECT_EQ(dialog.focusWidget(), dialog.edReenterPassword);
        dialog.edPassword->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(dialog.focusWidget(), dialog.edPassword);
        dialog.edPassword->SetText("abc1234");
        // sendEvent delivers at once and doesn't take ownership, so this one event on the stack
        // serves for all the key presses below. It carries "\r" as text, which must not end up in
        // the entry.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(dialog.edPassword, &enter);
        QApplication::processEvents();
        EXPECT_EQ(dialog.focusWidget(), dialog.edReenterPassword);
        EXPECT_EQ(dialog.edPassword->Text(), "abc1234") << "Enter types nothing";

        // Enter again, now on the OK button: the checks run (the entries differ).
        dialog.edReenterPassword->SetText("abc9999");
        QApplication::sendEvent(dialog.edReenterPassword, &enter);
        QApplication::processEvents();
        EXPECT_EQ(dialog.focusWidget(), dialog.BitBtn1);
        QApplication::sendEvent(dialog.BitBtn1, &enter);
        QApplication::processEvents();
        EXPECT_EQ(dialog.GetModalResult(), ModalResult::None);
        EXPECT_EQ(dialog.MessageLines(), Lines{bo::kNewPasswordMismatchText});
        EXPECT_TRUE(dialog.MessageShown());
        // The refusal itself moves the focus to the second entry, yet the complaint must still be
        // visible; only a later focus change hides it.
        EXPECT_EQ(dialog.focusWidget(), dialog.edReenterPassword);
        EXPECT_EQ(dialog.edReenterPassword->selectedText().toStdString(), "abc9999");

        // An edit taking the focus hides the complaint.
        dialog.edPassword->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.MessageShown());
        // Shown again by hand, since the first entry has just hidden it, to try the second entry
        // as well.
        dialog.ShowComplaint({bo::kNewPasswordMismatchText});
        dialog.edReenterPassword->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(dialog.MessageShown());

        // Enter on OK with matching entries closes the dialog.
        dialog.edReenterPassword->SetText("abc1234");
        dialog.BitBtn1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QApplication::sendEvent(dialog.BitBtn1, &enter);
        QApplication::processEvents();
        return dialog.GetModalResult();
    });
    std::string returned;
    EXPECT_EQ(dialog.Execute(returned), ModalResult::OK);
    EXPECT_TRUE(returned == "abc1234");
}

} // namespace
