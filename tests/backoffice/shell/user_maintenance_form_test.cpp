// User maintenance opened through the main window's menu code 38 over real tables: the level
// rules, the role texts, the code checks, the user log and lock-out of the secure mode, the
// head-office history and the plain mode's password storing.
#include "backoffice/shell/user_maintenance_form.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/inventory_sync.h"
#include "backoffice/config/inventory_sync_form.h"
#include "backoffice/config/store_maintenance_form.h"
#include "backoffice/config/territory_maintenance_form.h"
#include "backoffice/daily/key_data_jobs_form.h"
#include "backoffice/daily/new_password_form.h"
#include "backoffice/daily/small_table_forms.h"
#include "backoffice/groups/airmiles_maintenance_form.h"
#include "backoffice/groups/category_maintenance_form.h"
#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/discount_maintenance_form.h"
#include "backoffice/groups/subdept_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "shared/security/launch_signature.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "shared/tables/user_table.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::CallKind;
using pu::ModalResult;

// Drives the real forms over tables built for each test, with key presses in place of a user and
// scripted answers in place of dialogs. A test first prepares table files, settings and users,
// then calls open(), which signs in a user of the wanted level through a hook and keeps the main
// form and the dispatched window in the fixture. Whatever is read while the forms open must
// therefore be in place before open(). Key presses and record moves act on that window, while the
// reading helpers open tables of their own and so see only what was posted.
class UserMaintenanceTest : public Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        // The current directory belongs to the whole process, so it is kept here and put back in
        // TearDown; otherwise a change made during one test would carry over to the next.
        previous_dir_ = QDir::currentPath();
        setup.current_directory = run();
        setup.program_file = prog() + "/storedesk";
        shared::ensure_launch_key(prog());
        // The change log and the head-office history are read back by several tests through
        // rows(), so both tables have to exist before a window posts anything.
        build("USERLOG");
        build("TERMHIST");
    }
    void TearDown() override {
        // The window pointer doesn't own its form, so it is cleared before the main form goes away
        // and can't be left dangling.
        window = nullptr;
        form.reset();
        QDir::setCurrent(previous_dir_);
    }

    // The user table without the field `enabled`: the plain mode.
    void use_plain_table() {
        // The data, index and definition files all go, so that the table is built anew from the
        // changed definition and no old index stays beside it.
        for (const char* name : {"/USER.DBF", "/USER.CDX", "/USER.DEF"})
            platform::fs::remove_file(data() + name);
        std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/USER.DEF");
        const auto at = def.find("ENABLED");
        // Removes the text from the field's name up to and including the line break, so no blank
        // line is left among the field definitions.
        def.erase(at, def.find('\n', at) + 1 - at);
        // The number after # goes down by one together with the field line, from 18 to 17, so that
        // the definition stays consistent.
        def.replace(def.find("#18"), 3, "#17");
        testsupport::write_text_file(data() + "/USER.DEF", def);
        shared::TablesmithOptions options;
        options.marker_directory = data();
        options.clock = &clock;
        ASSERT_EQ(shared::build_table("USER", data(), options).status, shared::BuildStatus::Built);
    }

    // Writes the row directly, past the window's checks and its log. The password is stored
    // exactly as given, so a test that needs a hashed one must hash it first. ENABLED is set only
    // where the table has it, which lets the same helper serve the secure and the plain table.
    void add_user(int number, const char* name, int level, const std::string& password = {}) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        t.Append();
        t.FieldByName("USER").SetAsInteger(number);
        t.FieldByName("NAME").SetAsString(name);
        t.FieldByName("PASSWORD").SetAsString(password);
        t.FieldByName("SECURITY04").SetAsInteger(level);
        if (t.FindField("ENABLED")) t.FieldByName("ENABLED").SetAsBoolean(true);
        t.Post();
    }
    // Scans the table from the top and returns "?" when no row has that number. This keeps a
    // deleted user apart from a user whose field is empty, which gives an empty string.
    std::string field_of(int user, const char* field) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("USER").AsInteger() == user) return t.FieldByName(field).AsString();
        return "?";
    }
    // Gives one text per record in table order, with the fields joined by a bar, such as
    // "1|4|ORIG|ANNA". The bar is added only once the row holds some text, so an empty first field
    // leaves no leading bar, while an empty last field leaves a trailing one.
    std::vector<std::string> rows(const char* table, const std::vector<const char*>& fields) {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (const char* f : fields)
                row += (row.empty() ? "" : "|") + t.FieldByName(f).AsString();
            out.push_back(row);
        }
        return out;
    }

    // The main window with a user of that level signed in, and the window of menu code 38.
    bo::TFrmUserman& open(int level) {
        // The hooks start as the program's own, so that menu codes are wired as in the real back
        // office; only the login, the main menu and, unless a test asks otherwise, the password
        // dialog are replaced.
        bo::ShellHooks hooks = bo::StoreDeskHooks();
        // Signs in user 1 without a dialog. That number is the LOGUSER the log tests expect, and
        // the level is the one the window's rules compare against.
        hooks.login = [level](bo::TForm1&, bo::TForm_Login&, bo::Session& s) {
            s.SignIn(1, "Boss", level);
            return true;
        };
        hooks.create_main_menu = [](bo::TForm1&) {};
        if (!use_program_dialog) {
            hooks.new_password_entry_user_maint = [this](bo::TForm1&, int user, const std::string& typed,
                                                         std::string& password) {
                // Notes the user number and the typed text, for example "4 new5678", hands the
                // typed text back as the password and answers with dialog_answer as it stands at
                // that moment, so a test may change the answer between two posts.
                dialog_calls.push_back(std::to_string(user) + " " + typed);
                password = typed;
                return dialog_answer;
            };
        }
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
        // Set before FormCreate, and the same limits the tests use when they hash a password
        // themselves.
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
        EXPECT_TRUE(form->FormCreate()) << ui.transcript();
        bo::TMenuInfo entry;
        entry.Kind = bo::kMenuCodeUserMaintenance;
        pu::Form* created = form->Dispatch(entry);
        window = dynamic_cast<bo::TFrmUserman*>(created);
        EXPECT_NE(window, nullptr) << ui.transcript();
        // Lets events that were queued while the window opened run before the test looks at it.
        QCoreApplication::processEvents();
        return *window;
    }
    void go_to(int user) {
        // The record is found through the table itself, so the window's data-change handler is
        // then called by hand to bring the controls in line with the new record.
        ASSERT_TRUE(window->Table1().FindRecordByUser(user));
        window->DataSource1DataChange();
    }
    void key(int vk) { pu::press_key(*window, vk); }
    pd::DataSetState state() const { return window->Table1().State(); }
    // Gathers all error messages since the start of the test, not just the newest, so a test with
    // several failures looks at the last element.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    shared::SetupContext setup;
    bo::Session session;
    std::unique_ptr<bo::TForm1> form;
    bo::TFrmUserman* window = nullptr;
    std::vector<std::string> dialog_calls;
    // Cancel by default: a password change is refused unless the test sets OK.
    ModalResult dialog_answer = ModalResult::Cancel;
    bool use_program_dialog = false; // the program's own new-password dialog, scripted
    QString previous_dir_;
};

TEST_F(UserMaintenanceTest, MenuCodeOpensTheWindowOnThePattern) {
    add_user(3, "CLERK", 3);
    bo::TFrmUserman& w = open(9);
    EXPECT_EQ(w.Caption(), "User Maintenance");
    EXPECT_EQ(w.Panel1->Caption(), "User Maintenance");
    EXPECT_TRUE(w.KeyPreview);
    EXPECT_FALSE(w.LabelHdrDate->isVisible());
    // The label is hidden but its text is still filled in, with the weekday before the date.
    EXPECT_EQ(w.LabelHdrDate->text().toStdString(), "Tue 03/10/26");
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::Insert), "F2 Add");
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::Refresh), "Refresh");
    EXPECT_EQ(w.ComboBox2->ShownText(0), "User ID");
    EXPECT_TRUE(w.DBEdit2->isReadOnly());
    // Only a second one opens; a third brings the second forward.
    bo::TMenuInfo entry;
    entry.Kind = bo::kMenuCodeUserMaintenance;
    pu::Form* second = form->Dispatch(entry);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, &w);
    // With two windows open, the request has to yield the second one and not the first.
    EXPECT_EQ(form->BringOpenFormToFront(bo::kMenuCodeUserMaintenance), second);
}

TEST_F(UserMaintenanceTest, TheLanguageFileRelabelsTheWindow) {
    // The language file is a block of fixed text slots. The last one used here starts at 265 and
    // its five letters end before 270, inside the 273 bytes.
    std::vector<std::uint8_t> image(273, 0);
    const auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, "Usagers");
    put(31, "Numero:");
    put(265, "Aucun");
    // Written before open(), because the window takes its texts while it opens.
    testsupport::write_binary_file(data() + "/L_USRMAN.ENG", image);
    bo::TFrmUserman& w = open(9);
    EXPECT_EQ(w.Caption(), "Usagers");
    EXPECT_EQ(w.FieldLabels[0]->text().toStdString(), "Numero:");
    // This label's slot was left without text, so the built-in English wording stays.
    EXPECT_EQ(w.FieldLabels[1]->text().toStdString(), "User Name:");
    EXPECT_EQ(w.NoneText(), "Aucun");
    EXPECT_EQ(w.DBComboBox2->ShownText(0), "Aucun");
}

TEST_F(UserMaintenanceTest, LevelsCapEditsRaisesAndDeletes) {
    add_user(3, "CLERK", 3);
    add_user(7, "OWNER", 7);
    open(5);
    go_to(7);
    // The signed-in level is 5 and the owner's is 7, so the edit key has no effect and the table
    // stays in Browse.
    key(pu::vk::F3);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    // A Yes is made ready so that a confirmation, if one came up, could not be what saves the
    // record; the row surviving shows that the level stops the delete.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_EQ(field_of(7, "NAME"), "OWNER");

    go_to(3);
    key(pu::vk::F3);
    ASSERT_EQ(state(), pd::DataSetState::Edit);
    // A clerk of level 3 may be edited at level 5, but not raised above it: the 8 entered here is
    // stored as 5, and no error is shown.
    window->Table1().FieldByName("SECURITY04").SetText("8");
    // F2 has two meanings: it posts while a record is being edited or inserted, and it starts a
    // new record while browsing.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(field_of(3, "SECURITY04"), "5");
    EXPECT_TRUE(errors().empty()) << ui.transcript();
}

TEST_F(UserMaintenanceTest, RoleTextsAndTheCodeChecks) {
    add_user(3, "CLERK", 3);
    bo::TFrmUserman& w = open(9);
    EXPECT_EQ(w.DBComboBox3->Items(1), "Yes");
    EXPECT_EQ(w.DBComboBox2->ShownText(0), "None");
    key(pu::vk::F3);
    // SetText goes through the field's conversion from shown text, which SetAsString in other
    // tests doesn't aim at. Case doesn't matter: "yes" is stored as 1 and "No" as 0.
    w.Table1().FieldByName("SECURITY00").SetText("yes");
    w.Table1().FieldByName("SECURITY01").SetText("No");
    key(pu::vk::F2);
    EXPECT_EQ(field_of(3, "SECURITY00"), "1");
    EXPECT_EQ(field_of(3, "SECURITY01"), "0");

    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_FALSE(w.DBEdit1->isReadOnly());
    // User 3 exists already, so the post is refused. The table stays in Insert with the entry
    // still open, and the focus goes to the number to be corrected.
    w.Table1().FieldByName("USER").SetAsInteger(3);
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    ASSERT_EQ(errors(), std::vector<std::string>{"Already Exists"});
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    // The same unfinished record is used again, now without a number. This is a different
    // complaint from the duplicate, and the record again stays in Insert.
    w.Table1().FieldByName("USER").Clear();
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors().back(), "Code Invalid");
}

TEST_F(UserMaintenanceTest, AnEmptyNumberIsAcceptedInAnEmptyTable) {
    bo::TFrmUserman& w = open(9);
    // With no other user in the table, the check that refuses an empty number elsewhere lets this
    // first record through.
    key(pu::vk::F2);
    w.Table1().FieldByName("NAME").SetAsString("FIRST");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_EQ(rows("USER", {"NAME"}), std::vector<std::string>{"FIRST"});
}

TEST_F(UserMaintenanceTest, SecureModeLogsChangesWithoutPasswordsAndKeepsThePasswordOnCancel) {
    const std::string stored = shared::make_modern_password("old1234", shared::PasswordHashLimits::minimum());
    add_user(4, "ANNA", 2, stored);
    bo::TFrmUserman& w = open(9);
    ASSERT_TRUE(w.SecureMode());
    // isVisibleTo asks whether the box would show if the window did, so the answer doesn't depend
    // on the window being on screen.
    EXPECT_TRUE(w.gbxEnabled->isVisibleTo(&w));
    // A password is stored for this user, yet the edit shows nothing, not even the hashed text.
    EXPECT_EQ(pu::shown_text(*w.DBEdit3), "");
    key(pu::vk::F3);
    w.Table1().FieldByName("NAME").SetAsString("ANNE");
    w.Table1().FieldByName("PASSWORD").SetText("new5678");
    key(pu::vk::F2);
    EXPECT_EQ(dialog_calls, std::vector<std::string>{"4 new5678"});
    // Cancel drops only the new password. The name changed in the same edit is still posted, as
    // the CHANGED row below shows.
    EXPECT_EQ(field_of(4, "PASSWORD"), stored);
    // One edit writes two rows: ORIG with the values before it and CHANGED with those after it.
    // The 1 is the signed-in user and the 4 the edited one.
    EXPECT_EQ(rows("USERLOG", {"LOGUSER", "USER", "LOGTYPE", "NAME"}),
              (std::vector<std::string>{"1|4|ORIG|ANNA", "1|4|CHANGED|ANNE"}));

    // OK from the dialog stores the new password and keeps the old one in the history.
    dialog_answer = ModalResult::OK;
    key(pu::vk::F3);
    w.Table1().FieldByName("PASSWORD").SetText("new5678");
    key(pu::vk::F2);
    bo::TTableUser users(setup, clock, form->Passwords);
    // A result of 1 stands for the current password and 2 for an earlier one, so the two checks
    // together show that the old password moved into the history.
    EXPECT_EQ(users.CheckPassword(4, "new5678"), 1);
    EXPECT_EQ(users.CheckPassword(4, "old1234"), 2);
}

TEST_F(UserMaintenanceTest, SecureModeTheProgramsDialogChecksTheTypedPasswordAndTheWindowStoresIt) {
    const std::string stored = shared::make_modern_password("old1234", shared::PasswordHashLimits::minimum());
    add_user(4, "ANNA", 2, stored);
    // Has to be set before open(), which reads it once while it puts the hooks together.
    use_program_dialog = true;
    bo::TFrmUserman& w = open(9);
    ASSERT_TRUE(w.SecureMode());
    // The dialog starts with the typed text as its first entry; the re-entered one is checked.
    const auto answer = [this](const char* reentered, std::vector<std::string>& complaint) {
        // The function runs only later, when F2 brings up the dialog. It writes the messages
        // through a reference, so the caller's vector has to live until then.
        ui.expect_dialog([reentered, &complaint](QDialog& d) {
            auto& dialog = dynamic_cast<bo::TFormNewPasswordEntryUserMaint&>(d);
            EXPECT_EQ(dialog.Caption(), "Enter New Password");
            EXPECT_TRUE(dialog.edPassword->Text() == std::string(reentered));
            dialog.edReenterPassword->SetText(reentered);
            dialog.BitBtn1->click();
            complaint = dialog.MessageLines();
            // A refused entry leaves the result at None and the dialog open, so it is cancelled
            // here; an accepted one has already set its result and is left alone.
            if (dialog.GetModalResult() == ModalResult::None) dialog.BitBtn2->click();
            return dialog.GetModalResult();
        });
    };
    std::vector<std::string> complaint;
    // First round: the typed text is the password already in use. The dialog complains, is
    // cancelled, and the stored value stays unchanged to the byte.
    answer("old1234", complaint);
    key(pu::vk::F3);
    w.Table1().FieldByName("PASSWORD").SetText("old1234");
    key(pu::vk::F2);
    EXPECT_EQ(complaint, std::vector<std::string>{bo::kNewPasswordCurrentText});
    EXPECT_EQ(field_of(4, "PASSWORD"), stored) << "Cancel keeps the stored password";

    answer("new5678", complaint);
    key(pu::vk::F3);
    w.Table1().FieldByName("PASSWORD").SetText("new5678");
    key(pu::vk::F2);
    EXPECT_TRUE(complaint.empty());
    EXPECT_EQ(pd::DataSetState::Browse, state());
    bo::TTableUser users(setup, clock, form->Passwords);
    EXPECT_EQ(users.CheckPassword(4, "new5678"), 1);
    EXPECT_EQ(users.CheckPassword(4, "old1234"), 2);
    // Both queued dialogs were used, so each of the two posts really opened one.
    EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
}

TEST_F(UserMaintenanceTest, TheLogCopiesNoPasswordField) {
    // A user log that carries a PASSWORD field of its own.
    for (const char* name : {"/USERLOG.DBF", "/USERLOG.CDX", "/USERLOG.DEF"})
        platform::fs::remove_file(data() + name);
    std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/USERLOG.DEF");
    const auto at = def.find("NAME        user name");
    // Goes in right after the line break that ends the NAME line, so the new field becomes a line
    // of its own.
    def.insert(def.find('\n', at) + 1, "PASSWORD    copied password                   10        33   32\n");
    // One field line more, so the number after # rises from 6 to 7.
    def.replace(def.find("#6"), 2, "#7");
    testsupport::write_text_file(data() + "/USERLOG.DEF", def);
    shared::TablesmithOptions options;
    options.marker_directory = data();
    options.clock = &clock;
    ASSERT_EQ(shared::build_table("USERLOG", data(), options).status, shared::BuildStatus::Built);

    // The user has a stored password, so a log that copied every field of the same name would show
    // it in the rows below.
    add_user(4, "ANNA", 2, shared::make_modern_password("old1234", shared::PasswordHashLimits::minimum()));
    bo::TFrmUserman& w = open(9);
    key(pu::vk::F3);
    w.Table1().FieldByName("NAME").SetAsString("ANNE");
    key(pu::vk::F2);
    // The bar at the end of each row is followed by nothing: the PASSWORD field exists in the log
    // but stays empty.
    EXPECT_EQ(rows("USERLOG", {"LOGTYPE", "NAME", "PASSWORD"}),
              (std::vector<std::string>{"ORIG|ANNA|", "CHANGED|ANNE|"}));
}

TEST_F(UserMaintenanceTest, ALockedOutUserShowsTheBoxAndReleaseClearsIt) {
    add_user(4, "ANNA", 2);
    add_user(5, "BEN", 2);
    bo::TFrmUserman& w = open(9);
    EXPECT_FALSE(w.gbxLockout->isVisibleTo(&w));
    // The lock is set through a separate table object, so the window learns of it only when
    // go_to() moves to the record and refreshes the controls.
    bo::TTableUser(setup, clock).SetLockout(4);
    go_to(4);
    EXPECT_TRUE(w.gbxLockout->isVisibleTo(&w));
    w.BitBtn2Click(); // browsing: nothing
    EXPECT_TRUE(w.gbxLockout->isVisibleTo(&w));
    key(pu::vk::F3);
    // The release works only in an edit, and F2 then posts it. Date and time of the lock are both
    // cleared in the stored row.
    w.BitBtn2Click();
    EXPECT_FALSE(w.gbxLockout->isVisibleTo(&w));
    key(pu::vk::F2);
    EXPECT_EQ(field_of(4, "DT_LOCKOUT"), "");
    EXPECT_EQ(field_of(4, "TM_LOCKOUT"), "");
}

TEST_F(UserMaintenanceTest, HeadOfficeDeleteMarksTheHistoryRow) {
    // The setting is written before open(), so that the forms start up as a head office.
    write_system_ini("LoginName=" + unique_title() + "\r\nHeadOffice=1\r\n", "2=Main Menu\r\n");
    add_user(12, "GONE", 2);
    add_user(13, "KEPT", 2);
    open(9);
    go_to(13);
    key(pu::vk::F3);
    window->Table1().FieldByName("NAME").SetAsString("KEPT2");
    key(pu::vk::F2);
    go_to(12);
    // This time the signed-in level is high enough, so the question is asked and its Yes has to be
    // waiting before F4.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_EQ(field_of(12, "NAME"), "?");
    // Both actions leave a history row, in the order they were made: the edit of 13 has DELETE off
    // and a mark in CHANGES, the delete of 12 has DELETE on and CHANGES empty.
    EXPECT_EQ(rows("TERMHIST", {"CODE", "REC_ID", "DELETE", "CHANGES"}),
              (std::vector<std::string>{"13|108,1|False|*", "12|108,1|True|"}));
}

TEST_F(UserMaintenanceTest, PlainModeStoresATypedPasswordInTheModernForm) {
    // Comes before add_user(), because the old table is removed together with its rows, and before
    // open(), because the window picks its mode from the table.
    use_plain_table();
    add_user(3, "CLERK", 3);
    bo::TFrmUserman& w = open(9);
    ASSERT_FALSE(w.SecureMode());
    EXPECT_FALSE(w.gbxEnabled->isVisibleTo(&w));
    key(pu::vk::F2);
    w.Table1().FieldByName("USER").SetAsInteger(8);
    w.Table1().FieldByName("NAME").SetAsString("NEWBIE");
    // The blanks at the end are dropped and case is ignored: "Secret9  " typed here is accepted
    // below as "secret9".
    w.Table1().FieldByName("PASSWORD").SetText("Secret9  ");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    const std::string stored = field_of(8, "PASSWORD");
    EXPECT_EQ(shared::password_form(stored), shared::PasswordForm::Modern);
    EXPECT_EQ(pu::shown_text(*w.DBEdit3), "");
    bo::TTableUser users(setup, clock, form->Passwords);
    EXPECT_EQ(users.CheckPassword(8, "secret9"), 1);

    // An empty entry clears the field.
    key(pu::vk::F3);
    // An entry of blanks alone counts as empty. It removes the password and isn't hashed as if it
    // were one.
    w.Table1().FieldByName("PASSWORD").SetText("   ");
    key(pu::vk::F2);
    EXPECT_EQ(field_of(8, "PASSWORD"), "");
}

TEST_F(UserMaintenanceTest, APasswordTypedHereSignsInAtTheBackOfficeAndTheRegisterCheck) {
    use_plain_table();
    add_user(3, "CLERK", 3);
    bo::TFrmUserman& w = open(9);
    key(pu::vk::F2);
    w.Table1().FieldByName("USER").SetAsInteger(8);
    w.Table1().FieldByName("NAME").SetAsString("NEWBIE");
    w.Table1().FieldByName("PASSWORD").SetText("Secret9");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();

    // The register family's check of the stored value (the one every program calls).
    shared::StoredPassword stored;
    stored.password = field_of(8, "PASSWORD");
    // The rules take the scrambler base and the limits from the main form, so the value is checked
    // with the same settings it was stored with.
    const shared::PasswordCheckRules rules(form->Passwords.scrambler_base, form->Passwords.limits,
                                           shared::EmptyPassword::AcceptsAny);
    EXPECT_EQ(shared::check_password(stored, "Secret9", rules).match, shared::PasswordMatch::Current);
    // One character differs, which shows that the match above depends on the password and isn't
    // given to just any entry.
    EXPECT_EQ(shared::check_password(stored, "Secret8", rules).match, shared::PasswordMatch::None);

    // The back office's login.
    ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText("8");
        login.Edit2->setText("Secret9");
        login.Button1Click();
        return login.GetModalResult();
    });
    // A new session, because the fixture's own already holds the user signed in by the hook.
    // ShowLogin is called directly, since that hook passed over the login dialog.
    bo::Session signed_in;
    EXPECT_TRUE(form->Login()->ShowLogin(*form, signed_in)) << ui.transcript();
    EXPECT_EQ(signed_in.UserNumber, 8);
    EXPECT_EQ(signed_in.UserName, "NEWBIE");
}

TEST_F(UserMaintenanceTest, CardSwipesFillTheNumberThePasswordAndTheSearch) {
    use_plain_table();
    add_user(3, "CLERK", 3);
    {
        shared::TTermTag tag(run(), "Terminal.sys");
        tag.writemsr_User_Track(1);
        tag.writemsr_User_Sentinel("");
        // Positions count from 1 within the card data. Of "0042abc123", the number is characters 1
        // to 4, "0042", and the password characters 5 to 10, "abc123".
        tag.writemsr_User_ID_Start(1);
        tag.writemsr_User_ID_Length(4);
        tag.writemsr_User_PWRD_Start(5);
        tag.writemsr_User_PWRD_Length(6);
        ASSERT_TRUE(tag.Post());
    }
    bo::TFrmUserman& w = open(9);
    // Shown here because a widget can take the keyboard focus only in a visible window.
    w.Show();
    key(pu::vk::F2);
    pu::set_focus(*w.DBEdit1);
    pu::type_text(*w.DBEdit1, "%0042abc123?");
    // The leading zeros go when the four digits become a number, so "0042" gives user 42.
    EXPECT_EQ(w.Table1().FieldByName("USER").AsString(), "42");
    // The swipe ends with the focus off the number field, so what is typed next doesn't land in
    // it.
    EXPECT_NE(w.focusWidget(), w.DBEdit1);
    w.Table1().FieldByName("NAME").SetAsString("CARD");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    bo::TTableUser users(setup, clock, form->Passwords);
    // The password part of the swipe was never typed into its own field, yet it was stored with
    // the record and is accepted.
    EXPECT_EQ(users.CheckPassword(42, "abc123"), 1);

    pu::set_focus(*w.Edit2);
    w.Edit2->clear();
    // In the search box only the number counts: "0003" finds user 3, and the password part is
    // ignored.
    pu::type_text(*w.Edit2, "%0003zzzzzz?");
    EXPECT_EQ(pu::shown_text(*w.Edit2), "3");
    EXPECT_EQ(w.Table1().FieldByName("USER").AsString(), "3");
    pu::type_text(*w.Edit2, ";0042?"); // track 2 data where track 1 is read: invalid
    EXPECT_EQ(pu::shown_text(*w.Edit2), "");
}

TEST_F(UserMaintenanceTest, MenuCodesOpenTheStoresTerritoryAndGroupWindows) {
    build("STORES");
    build("TERRITRY");
    build("SUBDEPT"); // DEPT is built by the installation
    for (const char* table : {"TARE", "NEGATIVE", "KEYDATA", "UOM", "CLRKCOMM"})
        build(table);
    open(9);
    for (int code : {bo::kMenuCodeStoresList, bo::kMenuCodeTerritoryMaintenance, bo::kMenuCodeDepartments,
                     bo::kMenuCodeSubDepartments, bo::kMenuCodeTareTable, bo::kMenuCodeNegativeCheckFile,
                     bo::kMenuCodeKeyDataJobs, bo::kMenuCodeUnitsOfMeasure, bo::kMenuCodeClerkCommissions}) {
        bo::TMenuInfo entry;
        // The dispatcher chooses the window by the code alone; the rest of the entry keeps its
        // defaults. Windows opened in earlier rounds stay open.
        entry.Kind = code;
        pu::Form* created = form->Dispatch(entry);
        ASSERT_NE(created, nullptr) << ui.transcript();
        if (code == bo::kMenuCodeStoresList)
            EXPECT_NE(dynamic_cast<bo::TFrmStoreman*>(created), nullptr);
        else if (code == bo::kMenuCodeTerritoryMaintenance)
            EXPECT_NE(dynamic_cast<bo::TFrmTerritoryman*>(created), nullptr);
        else if (code == bo::kMenuCodeDepartments)
            EXPECT_NE(dynamic_cast<bo::TFrmDeptman*>(created), nullptr);
        else if (code == bo::kMenuCodeSubDepartments)
            EXPECT_NE(dynamic_cast<bo::TFrmSUBDman*>(created), nullptr);
        else if (code == bo::kMenuCodeTareTable)
            EXPECT_NE(dynamic_cast<bo::TFrmtareman*>(created), nullptr);
        else if (code == bo::kMenuCodeNegativeCheckFile)
            EXPECT_NE(dynamic_cast<bo::TFrmnegaman*>(created), nullptr);
        else if (code == bo::kMenuCodeUnitsOfMeasure)
            EXPECT_NE(dynamic_cast<bo::TFrmUOMman*>(created), nullptr);
        else if (code == bo::kMenuCodeClerkCommissions)
            EXPECT_NE(dynamic_cast<bo::TFrmCCOMMman*>(created), nullptr);
        else
            EXPECT_NE(dynamic_cast<bo::TFrm_KeyData*>(created), nullptr);
        // Two department or tare windows may be open at once, one of each other class.
        if (code == bo::kMenuCodeDepartments || code == bo::kMenuCodeTareTable) {
            pu::Form* second = form->Dispatch(entry);
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, created);
            // With two windows of the class open, any of them will do here; the stricter check
            // after this block applies to the classes limited to one window.
            EXPECT_NE(form->BringOpenFormToFront(code), nullptr);
            continue;
        }
        EXPECT_EQ(form->BringOpenFormToFront(code), created);
    }
    EXPECT_TRUE(bo::TFrmDeptman::CalledFromMenu());
    EXPECT_TRUE(platform::fs::directory_exists(dir.file("IMAGES")));
}

// Through storedesk's wiring: menu code 32 opens the category window, at most two at once.
TEST_F(UserMaintenanceTest, MenuCode32OpensTheCategoryWindow) {
    // Built only where the file is missing, since the fixture may already have made some of these
    // tables.
    for (const char* table : {"CATEGORY", "TERMHIST"})
        if (!platform::fs::file_exists(data() + "/" + table + ".DBF")) build(table);
    open(9);
    bo::TMenuInfo entry;
    entry.Kind = bo::kMenuCodeCategories;
    pu::Form* first = form->Dispatch(entry);
    ASSERT_NE(dynamic_cast<bo::TFrmCateman*>(first), nullptr) << ui.transcript();
    EXPECT_TRUE(first->findChild<QGroupBox*>("GroupBoxColours")->isVisibleTo(first));
    pu::Form* second = form->Dispatch(entry);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

// Menu code 57 opens the air-miles window; a second request brings the same one forward.
TEST_F(UserMaintenanceTest, MenuCode57OpensTheAirMilesWindow) {
    for (const char* table : {"BONUSAIR", "TERMHIST"})
        if (!platform::fs::file_exists(data() + "/" + table + ".DBF")) build(table);
    open(9);
    bo::TMenuInfo entry;
    entry.Kind = bo::kMenuCodeAirMiles;
    pu::Form* created = form->Dispatch(entry);
    ASSERT_NE(dynamic_cast<bo::TFrmAirMilesman*>(created), nullptr) << ui.transcript();
    EXPECT_EQ(form->BringOpenFormToFront(bo::kMenuCodeAirMiles), created);
}

// Menu code 46 opens the discount table window, one at a time; dates of the data windows
// follow the set-up's short-date order.
TEST_F(UserMaintenanceTest, MenuCode46OpensTheDiscountTableWindow) {
    if (!platform::fs::file_exists(data() + "/DISCTABL.DBF")) build("DISCTABL");
    // Set before open(), because the main form passes the date order on to the data fields. The
    // order is kept and the year is widened to four digits: "d/m/yy" becomes "d/m/yyyy".
    setup.ShortDateFormat = "d/m/yy";
    open(9);
    EXPECT_EQ(platform::data::field_date_format(), "d/m/yyyy");
    // The field format is shared by the whole process, so it is reset at once and can't affect
    // later tests.
    platform::data::set_field_date_format({});
    bo::TMenuInfo entry;
    entry.Kind = bo::kMenuCodeDiscountTable;
    pu::Form* created = form->Dispatch(entry);
    ASSERT_NE(dynamic_cast<bo::TFrmDiscman*>(created), nullptr) << ui.transcript();
    EXPECT_EQ(form->BringOpenFormToFront(bo::kMenuCodeDiscountTable), created);
}

// Through storedesk's wiring: closing the stores window after a store was added runs the
// inventory synchronisation window modally, and the new store gets its item rows.
TEST_F(UserMaintenanceTest, ClosingTheStoresWindowAfterAnAdditionSynchronisesInventory) {
    for (const char* table : {"STORES", "TERRITRY", "TERMHIST", "PLU", "PLUSTORE", "PLUZONE"})
        if (!platform::fs::file_exists(data() + "/" + table + ".DBF")) build(table);
    {
        pd::Table plu;
        plu.SetDatabaseName(data());
        plu.SetTableName("PLU.DBF");
        plu.Open();
        // One item, without any store rows, is enough: a PLUSTORE row for it can then come only
        // from the synchronisation.
        plu.Append();
        plu.FieldByName("CODE").SetAsString("A");
        plu.Post();
    }
    open(9);
    bo::TMenuInfo entry;
    entry.Kind = bo::kMenuCodeStoresList;
    auto* stores = dynamic_cast<bo::TFrmStoreman*>(form->Dispatch(entry));
    ASSERT_NE(stores, nullptr) << ui.transcript();
    pu::press_key(*stores, pu::vk::F2);
    stores->Table1().FieldByName("STORE_").SetAsInteger(3);
    pu::press_key(*stores, pu::vk::F2);
    ASSERT_EQ(stores->Table1().State(), pd::DataSetState::Browse) << ui.transcript();
    std::string caption;
    QObject* owner = nullptr;
    // Queued before Close(), which opens this dialog and returns only after it has ended.
    ui.expect_dialog([&](QDialog& d) {
        auto& sync = dynamic_cast<bo::TFormInvFix&>(d);
        caption = sync.Caption();
        owner = sync.parent();
        sync.FormActivate();
        // The timer is ticked by hand, so the test doesn't wait for real time. The limit of 100
        // ticks turns a run that doesn't finish into a failed check, not an endless loop.
        for (int ticks = 0; sync.Run().InProgress() && ticks < 100; ++ticks)
            sync.Timer1Timer();
        return sync.GetModalResult();
    });
    stores->Close();
    // Nothing left in the queue means that closing the window really brought up the
    // synchronisation.
    EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
    EXPECT_EQ(caption, "Force Inventory Syncronization");
    EXPECT_EQ(owner, stores);
    const auto store_rows = rows("PLUSTORE.DBF", {"CODE", "STORE_"});
    // "A|3" is the item A in the new store 3, the row the synchronisation had to add.
    EXPECT_NE(std::find(store_rows.begin(), store_rows.end(), "A|3"), store_rows.end()) << ui.transcript();
}

} // namespace
} // namespace shell_test
