// Tests of the clerk sign-in over a real USER record file: the current clerk accepted or
// asked again, the sign-in dialog's checks, the hook and user 99, the user carried through
// signed launch records, the legacy password stored again in the modern form, the captions
// file and the pick list.
#include "register/signin/jenter.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/signin/enter_exit_dlg.h"
#include "register/signin/jinput.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
using ui::ModalResult;

// One row for add_users. The level goes into element 4 of SECURITY, the index the tests pass as
// the first argument of prompt_user_login, so a login asked with (4, 5) compares this number with
// 5.
struct User {
    int number;
    const char* name;
    std::string password; // stored form
    int level;            // SECURITY[4]
};

// Stands in for the register around the sign-in. It keeps the diagnostic texts in the order they
// arrive, and a test may flip allow_99 between two logins because AllowUser99 reads the field at
// each call.
class Host : public reg::RegisterHost {
public:
    bool allow_99 = false;
    std::vector<std::string> log;
    bool AllowUser99() const override { return allow_99; }
    void LogDiagnostic(const std::string& text) override { log.push_back(text); }
};

// The order of the members matters: C++ builds them from top to bottom and destroys them in
// reverse, and context, settings, layer and launch are each constructed from members above them.
// The unit is left empty until SetUp has read the system tag and stored the users.
class SignInTest : public testsupport::DataDirTest {
protected:
    // The launch signature test signs with this clock and then advances it, so the age of a
    // signature is an exact number and no test has to wait.
    platform::FixedClock clock{platform::encode_date(2025, 5, 2) + platform::encode_time(9, 30, 0)};
    ui::ScriptedUi scripted;
    reg::RegisterDataContext context{clock, scripted, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};
    reg::LaunchParams launch{settings};
    reg::PromptContext prompts{scripted, clock};
    Host host;
    std::string keys = dir.file("programs");
    std::unique_ptr<reg::Jenter> unit;
    // The same limits go into the stored password of user 3, the check rules of the unit and the
    // direct calls of store_modern_password, so passwords are made and checked under one setting.
    const shared::PasswordHashLimits limits = shared::PasswordHashLimits::minimum();

    // The steps build on each other: the system tag names the data directory and is read before a
    // table is opened, the launch key exists before the context is pointed at its directory, and
    // USER.DEF is copied in before add_users opens USER by name.
    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
        testsupport::make_dirs(keys);
        shared::ensure_launch_key(keys);
        context.set_launch_key_directory(keys);
        testsupport::write_text_file(dir.file("USER.DEF"),
                                     testsupport::read_whole_file(build_paths::schema_dir() + "/USER.DEF"));
        prompts.set_host(&host);
        // The rows are appended out of number order, 5 before 1, so a list that follows the USER
        // index can be told from one that follows the order of appending. User 7 has no name.
        // Users with an empty password sign in with whatever is typed, because the rules given to
        // the unit below say AcceptsAny.
        add_users({
            {5, "Zed", "", 9},
            {1, "Ann", "", 5},
            {2, "Bob", reg::sign_in_digest("secret", 0, "000000"), 2},
            {3, "Cy", shared::make_modern_password("pw3", limits), 1},
            {7, "", "", 9},
            {99, "Sub", "", 9},
        });
        unit = std::make_unique<reg::Jenter>(settings, layer, launch, prompts,
                                             shared::PasswordCheckRules(shared::kDefaultScramblerBase, limits,
                                                                        shared::EmptyPassword::AcceptsAny));
    }

    // Appends the rows through a handle of its own and closes it again, so it can run before the
    // unit opens the file. The function returns void because a failed ASSERT leaves by a plain
    // return; that ends this helper, not the test that called it.
    void add_users(const std::vector<User>& users) {
        const int h = layer.bp_open("USER");
        ASSERT_GE(h, 0) << scripted.transcript();
        reg::BpRecord rec = layer.bp_alloc_record(h);
        for (const User& u : users) {
            // One record buffer serves for the whole loop, so it is cleared before each row;
            // otherwise fields of the user before would be carried into the next one.
            layer.bp_clear_record(h, rec);
            reg::RecordView v = layer.view(h, rec);
            v.set_number("USER", u.number);
            v.set_text("NAME", u.name);
            v.set_text("PASSWORD", u.password);
            v.set_number("SECURITY", u.level, 4);
            // This is the same text that is passed as the last argument to sign_in_digest for user
            // 2's stored password; change the two together.
            v.set_text("TM_CREATE", "000000");
            ASSERT_EQ(layer.bp_append(h, rec), 1);
        }
        layer.bp_close(h);
    }

    // A dialog answer: types the number and password and presses OK.
    static ui::ScriptedUi::DialogScript sign_in(std::string number, std::string password) {
        // The number and password are captured by value because the script runs later, when the
        // login opens its dialog, long after the arguments of sign_in are gone.
        return [number, password](QDialog& d) {
            // The cast is to a reference, so a dialog of another class throws std::bad_cast here
            // instead of being filled in wrongly.
            auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
            // The edits may already hold the entries of a refused round, so they are emptied
            // before typing.
            dlg.Edit1->clear();
            dlg.Edit2->clear();
            ui::type_text(*dlg.Edit1, number);
            ui::type_text(*dlg.Edit2, password);
            dlg.Button2->click();
            // The dialog's own check decides the result: after a refused entry it is still None,
            // which the caller can tell from OK.
            return dlg.GetModalResult();
        };
    }
    static ui::ScriptedUi::DialogScript cancel() {
        return [](QDialog& d) {
            dynamic_cast<reg::TEnterExitDlg&>(d).Button3->click();
            return ModalResult::Cancel;
        };
    }
    // Reads the clerk number as the launch parameters hold it. The tests see the user's number
    // after a remembered sign-in and "0" once nobody is signed in.
    std::string luser() {
        std::string out;
        launch.lrun_param_get("LUSER", out);
        return out;
    }
    // Counts the dialogs since the script was last cleared, so a test that loops over cases has to
    // clear it to count per case.
    int dialogs() const { return static_cast<int>(scripted.calls_of(ui::CallKind::Dialog).size()); }
    // Looks the user up through the unit's own file handle and work record, so it overwrites what
    // the work record held. The clear comes first so that the user number is the sole key value in
    // the buffer. Returns the password in its stored form.
    std::string stored_password(int number) {
        reg::BpRecord& rec = unit->work_record();
        layer.bp_clear_record(unit->user_file(), rec);
        layer.view(unit->user_file(), rec).set_number("USER", number);
        EXPECT_EQ(layer.bp_seek(unit->user_file(), rec), 1);
        return layer.view(unit->user_file(), rec).text("PASSWORD");
    }
};

// User 1 has level 5. The first login asks, as nobody is signed in, and Remember keeps the answer.
// The second wants level 5 and takes the remembered clerk (5 is enough), so the count stays at 1.
// The third wants 6, so user 5 with level 9 has to sign in through a second dialog.
TEST_F(SignInTest, CurrentClerkOfTheLevelIsAcceptedWithoutADialog) {
    ASSERT_GE(unit->user_file_open(), 0);
    scripted.expect_dialog(sign_in("1", ""));
    EXPECT_EQ(unit->prompt_user_login(4, 5, reg::login_flags::Remember), 1);
    EXPECT_EQ(luser(), "1");
    // One sign-in leaves two diagnostic texts, the name step before the password step.
    EXPECT_EQ(host.log, (std::vector<std::string>{"prompt user name", "prompt pwd"}));
    // Level 5 equals the required level: no dialog.
    reg::BpRecord out;
    EXPECT_EQ(unit->prompt_user_login(4, 5, 0, &out), 1);
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(unit->user_number(out), 1);
    // Level 6 is above it: asked.
    scripted.expect_dialog(sign_in("5", "anything"));
    EXPECT_EQ(unit->prompt_user_login(4, 6, 0), 5);
    EXPECT_EQ(dialogs(), 2);
}

// Three tries happen inside one dialog: a wrong password for user 3, a number that is not in the
// file, and then the right password. A result of None after the click means the dialog was not
// closed.
TEST_F(SignInTest, WrongPasswordKeepsTheDialogOpen) {
    ASSERT_GE(unit->user_file_open(), 0);
    bool stayed = false;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        ui::type_text(*dlg.Edit1, "3");
        ui::type_text(*dlg.Edit2, "wrong");
        dlg.Button2->click();
        stayed = dlg.GetModalResult() == ModalResult::None;
        dlg.Edit1->setText("8");
        dlg.Button2->click(); // unknown user: stays too
        // Combined with the earlier value, so stayed is true at the end just when both refusals
        // left the dialog open.
        stayed = stayed && dlg.GetModalResult() == ModalResult::None;
        dlg.Edit1->setText("3");
        // The stored password was made from lower-case letters; the capitals typed here are
        // accepted, so the check does not tell the cases apart.
        dlg.Edit2->setText("PW3");
        dlg.Button2->click();
        return dlg.GetModalResult();
    });
    EXPECT_EQ(unit->prompt_user_login(4, 1, 0), 3);
    EXPECT_TRUE(stayed);
}

// From the keys 1a2b345 the letters are dropped, 1, 2, 3 and 4 are taken, and the 5 is refused as
// a fifth digit. The keys are typed one at a time because the filter works on key presses. The
// cancelled login answers 0.
TEST_F(SignInTest, NumberEditTakesFourDigitsOnly) {
    ASSERT_GE(unit->user_file_open(), 0);
    std::string shown;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        ui::type_text(*dlg.Edit1, "1a2b345");
        shown = dlg.Edit1->Text();
        return ModalResult::Cancel;
    });
    EXPECT_EQ(unit->prompt_user_login(4, 1, 0), 0);
    EXPECT_EQ(shown, "1234");
}

// User 3 gives the right password but has level 1, and 5 is wanted. The login beeps and opens a
// second dialog that still holds both entries. Cancelling it gives 0, and although Remember was
// passed, neither LUSER nor the current record keeps user 3.
TEST_F(SignInTest, BelowTheLevelBeepsAndAsksAgainWithThePreviousEntries) {
    ASSERT_GE(unit->user_file_open(), 0);
    scripted.expect_dialog(sign_in("3", "pw3"));
    std::string again;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        again = dlg.Edit1->Text() + "/" + dlg.Edit2->Text();
        return ModalResult::Cancel;
    });
    EXPECT_EQ(unit->prompt_user_login(4, 5, reg::login_flags::Remember), 0);
    EXPECT_EQ(again, "3/pw3");
    EXPECT_FALSE(scripted.calls_of(ui::CallKind::Beep).empty());
    EXPECT_EQ(luser(), "0");
    EXPECT_EQ(unit->user_number(unit->current_user_record()), 0);
}

TEST_F(SignInTest, TenAccentedLettersFitThePasswordField) {
    ASSERT_GE(unit->user_file_open(), 0);
    // Ten characters but 21 bytes in UTF-8: nine letters of two bytes and the euro sign of three.
    // A limit that counted bytes would cut the text short, so this shows that the edit counts
    // characters.
    const std::string password = "\u00E7\u00E0\u00E9\u00E8\u00EA\u00EB\u00EE\u00EF\u00F4\u20AC";
    std::string typed;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        ui::type_text(*dlg.Edit1, "1");
        ui::type_text(*dlg.Edit2, password + "\u00FB"); // an eleventh is one too many
        typed = dlg.Edit2->Text();
        dlg.Button2->click();
        return dlg.GetModalResult();
    });
    std::string again;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        again = dlg.Edit2->Text();
        return ModalResult::Cancel;
    });
    // Ann (level 5, no password) is below level 6: the second round shows the entries again.
    EXPECT_EQ(unit->prompt_user_login(4, 6, 0), 0);
    EXPECT_EQ(typed, password);
    EXPECT_EQ(again, password);
}

// User 1 is remembered with level 5 and just level 1 is wanted, so flags 0 would ask nothing; with
// 3 the dialog opens all the same. The answer replaces the remembered clerk (LUSER becomes 5), and
// a cancel signs the clerk out (LUSER becomes 0).
TEST_F(SignInTest, FlagsThreeAlwaysAsk) {
    ASSERT_GE(unit->user_file_open(), 0);
    scripted.expect_dialog(sign_in("1", ""));
    ASSERT_EQ(unit->prompt_user_login(4, 1, reg::login_flags::Remember), 1);
    scripted.expect_dialog(sign_in("5", ""));
    EXPECT_EQ(unit->prompt_user_login(4, 1, 3), 5);
    EXPECT_EQ(luser(), "5");
    scripted.expect_dialog(cancel());
    EXPECT_EQ(unit->prompt_user_login(4, 1, 3), 0);
    EXPECT_EQ(luser(), "0");
    EXPECT_EQ(dialogs(), 3);
}

// User 2 starts with a password made by sign_in_digest. The first sign-in, typed in capitals,
// succeeds and rewrites the stored text to one that starts with $A. The second sign-in is checked
// against that new text and must leave it exactly as it was.
TEST_F(SignInTest, LegacyPasswordIsStoredAgainInTheModernForm) {
    ASSERT_GE(unit->user_file_open(), 0);
    scripted.expect_dialog(sign_in("2", "SECRET"));
    EXPECT_EQ(unit->prompt_user_login(4, 1, 0), 2);
    const std::string stored = stored_password(2);
    EXPECT_EQ(stored.substr(0, 2), "$A");
    scripted.expect_dialog(sign_in("2", "secret"));
    EXPECT_EQ(unit->prompt_user_login(4, 1, 0), 2) << "the modern form signs in too";
    EXPECT_EQ(stored_password(2), stored);
}

// The office renames user 2 after the sign-in read the record: the password stored again in
// the modern form goes onto the record as it stands, the new name kept; a record another
// program holds is left in the legacy form.
TEST_F(SignInTest, TheModernPasswordGoesOntoTheUserRecordAsItStandsUnderItsLock) {
    // The store's programs share the user file: this register's and the office's opens of it.
    const std::string image = testsupport::read_whole_file(dir.file("systag.dat"));
    // The flag is set in a copy of the image already on disk, so the data directory that SetUp
    // wrote there is kept. The tag is read again before the two layers are created, so that they
    // work with the multi-user setting.
    std::vector<std::uint8_t> sys(image.begin(), image.end());
    platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "Y");
    testsupport::write_binary_file(dir.file("systag.dat"), sys);
    settings.read_system_tag();
    reg::BpLayer till(settings);
    reg::BpLayer office(settings);
    const int file = till.bp_open("USER");
    const int office_file = office.bp_open("USER");
    ASSERT_GE(file, 0);
    ASSERT_GE(office_file, 0);
    reg::BpRecord read = till.bp_alloc_record(file);
    reg::BpRecord theirs = office.bp_alloc_record(office_file);
    // Places the handle on user 2 and loads the record. The tag is selected first so that the seek
    // goes by user number, and the buffer is cleared so that no other field of an earlier read is
    // left in it.
    const auto seek_bob = [](reg::BpLayer& on, int handle, reg::BpRecord& rec) {
        on.bp_select_tag(handle, "USER");
        on.bp_clear_record(handle, rec);
        on.view(handle, rec).set_number("USER", 2);
        EXPECT_EQ(on.bp_seek(handle, rec), 1);
    };
    // Reads into a record of its own. The record named read must keep the copy taken at the
    // sign-in, or the test could not show what happens when that copy is out of date.
    const auto on_file = [&](const char* field) {
        reg::BpRecord now = till.bp_alloc_record(file);
        seek_bob(till, file, now);
        return platform::trim(till.view(file, now).text(field));
    };
    const std::string legacy = reg::sign_in_digest("secret", 0, "000000");

    seek_bob(till, file, read);
    seek_bob(office, office_file, theirs);
    // While the office holds the lock, the store must give up without harm: the file and the
    // caller's copy both keep the legacy text.
    ASSERT_EQ(office.bp_lock_record(office_file), 0);
    reg::store_modern_password(till, file, read, "secret", limits);
    EXPECT_EQ(on_file("PASSWORD"), legacy) << "held by another program: stored at the next sign-in";
    EXPECT_EQ(platform::trim(till.view(file, read).text("PASSWORD")), legacy);

    // The order makes the copy stale: this layer reads the record first, then the office writes
    // the new name. Writing the stale copy back whole would bring the old name back, so finding
    // both the $A password and the new name proves that the current record was used.
    seek_bob(till, file, read);
    office.view(office_file, theirs).set_text("NAME", "Robert");
    ASSERT_EQ(office.bp_write(office_file, theirs), 1);
    reg::store_modern_password(till, file, read, "secret", limits);
    EXPECT_EQ(on_file("PASSWORD").substr(0, 2), "$A");
    EXPECT_EQ(on_file("NAME"), "Robert");
    office.bp_close(office_file);
    till.bp_close(file);
}

TEST_F(SignInTest, HookAndUser99) {
    ASSERT_GE(unit->user_file_open(), 0);
    scripted.expect_dialog(sign_in("1", ""));
    ASSERT_EQ(unit->prompt_user_login(4, 1, reg::login_flags::Remember), 1);
    int answer = 0;
    int chosen = 99;
    // The hook takes the place of the dialog: it puts the chosen user into the work record and
    // answers 0, or -1 for giving up. It captures chosen and answer by reference, so each case
    // below steers it by assigning to them.
    unit->set_sign_in_hook([&](int file, reg::BpRecord& work, int, int) {
        layer.bp_clear_record(file, work);
        layer.view(file, work).set_number("USER", chosen);
        layer.bp_seek(file, work);
        return answer;
    });
    struct Case {
        const char* what;
        bool allow_99;
        int chosen;
        int answer;
        int result;
    };
    // Clerk 1 is signed in before the loop. These logins pass Force without Remember, so neither
    // user 99, user 5 nor the refusal replaces clerk 1, who is still the current clerk in the
    // check after the loop.
    const Case cases[] = {
        {"99 stands for the clerk", false, 99, 0, 1},
        {"99 allowed", true, 99, 0, 99},
        {"another user", false, 5, 0, 5},
        {"gave up", false, 5, -1, 0},
    };
    for (const Case& c : cases) {
        host.allow_99 = c.allow_99;
        chosen = c.chosen;
        answer = c.answer;
        EXPECT_EQ(unit->prompt_user_login(4, 1, reg::login_flags::Force), c.result) << c.what;
    }
    // Clerk 1 (level 5) asked for level 6 signs in as 99: clerk 1 stays, record and number.
    host.allow_99 = false;
    chosen = 99;
    answer = 0;
    reg::BpRecord out;
    EXPECT_EQ(unit->prompt_user_login(4, 6, reg::login_flags::Remember, &out), 1);
    EXPECT_EQ(unit->user_number(out), 1);
    EXPECT_EQ(unit->user_number(unit->current_user_record()), 1);
    EXPECT_EQ(luser(), "1");
    // With flags 3 there is no clerk left for 99 to stand for: the login gives 0 and LUSER goes to
    // 0, where the same choice under Force gave clerk 1.
    EXPECT_EQ(unit->prompt_user_login(4, 1, 3), 0);
    EXPECT_EQ(luser(), "0");
    // The one dialog is the first sign-in; the later logins went through the hook.
    EXPECT_EQ(dialogs(), 1);
}

TEST_F(SignInTest, LaunchRecordCarriesTheUserOnlyWithAFreshSignature) {
    struct Case {
        const char* what;
        bool sign;
        int age_ms;
        int dialogs;
        int result;
    };
    const Case cases[] = {
        {"valid signature", true, 0, 0, 1},
        {"stale signature", true, 3 * 60 * 1000, 1, 0},
        {"no signature", false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Builds a launch record by hand: the second name, LUSER, starts at byte 22 and its value
        // at byte 122. The first value would start at byte 42, where the test of user_exit reads
        // the launcher's name.
        std::string image(274, '\0');
        image[0] = 26;
        image.replace(2, 4, "LRUN");
        image.replace(22, 5, "LUSER");
        image.replace(122, 1, "1");
        const std::vector<std::uint8_t> bytes(image.begin(), image.end());
        const std::string path = dir.file("LRUN.SYS");
        testsupport::write_binary_file(path, bytes);
        // The path is the same in each case, so a signature left by the case before is removed;
        // without this the unsigned case could find one.
        shared::remove_launch_signature(path);
        if (c.sign) {
            ASSERT_TRUE(shared::sign_launch_record(bytes, path, keys, clock));
        }
        // The clock moves after the signing. In the stale case it moves by 3 * 60 * 1000 = 180000
        // ms, three minutes, and the record's user is no longer taken over.
        clock.advance_ms(c.age_ms);
        // New launch parameters, layer and unit for each case, so that no clerk or loaded record
        // is carried over and the user can come from nowhere but the file just written.
        reg::LaunchParams fresh_launch(settings);
        reg::BpLayer fresh_layer(settings);
        reg::Jenter fresh(settings, fresh_layer, fresh_launch, prompts,
                          shared::PasswordCheckRules(shared::kDefaultScramblerBase, limits,
                                                     shared::EmptyPassword::AcceptsAny));
        // Resets the recorded calls, so dialogs() below counts this case alone.
        scripted.clear();
        if (c.dialogs) scripted.expect_dialog(cancel());
        EXPECT_EQ(fresh.user_enter("I_REG", 4, 1), c.result) << c.what;
        EXPECT_EQ(dialogs(), c.dialogs) << c.what;
        // The unit was not opened beforehand, so the one opening counted here was done by
        // user_enter.
        EXPECT_EQ(fresh.open_count(), 1) << c.what;
    }
}

TEST_F(SignInTest, CaptionsComeFromTheSecureFile) {
    ASSERT_GE(unit->user_file_open(), 0);
    std::string captions;
    const auto read_captions = [&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        captions = dlg.Label1->text().toStdString() + "|" + dlg.Label2->text().toStdString();
        return ModalResult::Cancel;
    };
    scripted.expect_dialog(read_captions);
    unit->prompt_user_login(4, 1, 0);
    EXPECT_EQ(captions, "|") << "missing file";

    // Two caption slots of 11 bytes, at 0 and at 11, filled up with zeros. The file is written
    // between two logins of the same unit, so the second result also shows that the captions are
    // read afresh for a new dialog.
    std::string block(22, '\0');
    block.replace(0, 7, "Caisse:");
    block.replace(11, 8, "Mot pas:");
    testsupport::write_binary_file(dir.file("SECURE.ENG"),
                                   std::vector<std::uint8_t>(block.begin(), block.end()));
    scripted.expect_dialog(read_captions);
    unit->prompt_user_login(4, 1, 0);
    EXPECT_EQ(captions, "Caisse:|Mot pas:");
}

// The pick list over the user file with lower-case and accented names added: which lines each
// style shows, in which order, and which user the chosen line gives back.
TEST_F(SignInTest, PickListOrdersLinesByStyle) {
    add_users({{8, "amy", "", 4}, {9, "bea", "", 3}, {4, "\u00C9mile", "", 2}});
    ASSERT_GE(unit->user_file_open(), 0);
    reg::BpRecord rec = layer.bp_alloc_record(unit->user_file());
    // The caller's record is set to user 3, who is not in the list, so finding that name again
    // after the call shows that the record was put back and not left on a listed user.
    layer.view(unit->user_file(), rec).set_number("USER", 3);
    ASSERT_EQ(layer.bp_seek(unit->user_file(), rec), 1);
    struct Case {
        int style;
        std::vector<std::string> lines;
        const char* second; // the user number of the second line
    };
    // File order is the USER index's; Cy (#3) is below the level; user 7 has no name.
    const Case cases[] = {
        {reg::pick_style::NumberAndName, {"Ann", "Bob", "\u00C9mile", "Zed", "7", "amy", "bea", "Sub"}, "2"},
        {reg::pick_style::SortedNames,
         {"7", "amy (#8)", "Ann (#1)", "bea (#9)", "Bob (#2)", "\u00C9mile (#4)", "Sub (#99)", "Zed (#5)"},
         "8"},
        {reg::pick_style::NamesOnly, {"Ann", "Bob", "\u00C9mile", "Zed", "7", "amy", "bea", "Sub"}, "2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        scripted.expect_dialog([&](QDialog& d) {
            auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
            for (int i = 0; i < dlg.ListBox1->count(); ++i)
                lines.push_back(dlg.ListBox1->item(i)->text().toStdString());
            dlg.ListBox1->setCurrentRow(1);
            return ModalResult::OK;
        });
        std::string chosen;
        EXPECT_EQ(unit->pick_user(unit->user_file(), rec, 4, 2, chosen, "Users", c.style), 0);
        EXPECT_EQ(lines, c.lines) << "style " << c.style;
        EXPECT_EQ(chosen, c.second) << "style " << c.style;
        EXPECT_EQ(layer.view(unit->user_file(), rec).text("NAME"), "Cy") << "the caller's record is back";
    }
}

// Paints one line of the pick list through the list's own item drawing.
QImage paint_pick_line(reg::TEnterExitDlg& dlg, int row, bool selected) {
    QImage image(240, QFontMetrics(dlg.ListBox1->font()).height() + 2, QImage::Format_RGB32);
    // A colour that the list is not expected to use: a pixel the delegate leaves unpainted stays
    // magenta and fails the comparison with the palette colours.
    image.fill(Qt::magenta);
    QStyleOptionViewItem option;
    option.initFrom(dlg.ListBox1->viewport());
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    QPainter painter(&image);
    dlg.ListBox1->itemDelegate()->paint(&painter, option, dlg.ListBox1->model()->index(row, 0));
    return image;
}

// The pixel columns of the image that hold something other than the background colour.
std::vector<int> ink_columns(const QImage& image, QRgb background) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(SignInTest, PickListStyleZeroDrawsTheNumberAndTheNameInTwoColumns) {
    ASSERT_GE(unit->user_file_open(), 0);
    reg::BpRecord rec = layer.bp_alloc_record(unit->user_file());
    // Measurements are stored here while the dialog exists; the checks run after pick_user has
    // returned.
    struct Drawn {
        std::vector<int> ink;
        QRgb background = 0;
        QRgb selected_background = 0;
        int column = 0;
    } drawn;
    QRgb base = 0, highlight = 0;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        EXPECT_TRUE(dlg.ListBox1DrawsNumbers);
        EXPECT_EQ(dlg.ListBox1->item(0)->text().toStdString(), "Ann");
        base = dlg.ListBox1->palette().base().color().rgb();
        highlight = dlg.ListBox1->palette().highlight().color().rgb();
        const QImage plain = paint_pick_line(dlg, 0, false);
        const QImage focused = paint_pick_line(dlg, 0, true);
        drawn.background = plain.pixel(plain.width() - 1, 0);
        drawn.selected_background = focused.pixel(focused.width() - 1, 0);
        drawn.ink = ink_columns(plain, drawn.background);
        drawn.column = QFontMetrics(dlg.ListBox1->font()).horizontalAdvance(QStringLiteral("____"));
        return ModalResult::Cancel;
    });
    std::string chosen = "none";
    unit->pick_user(unit->user_file(), rec, 4, 2, chosen, "", reg::pick_style::NumberAndName);
    EXPECT_EQ(chosen, "none") << "cancelled";
    EXPECT_EQ(drawn.background, base);
    EXPECT_EQ(drawn.selected_background, highlight);
    ASSERT_FALSE(drawn.ink.empty()) << "nothing drawn";
    // "1" at the left edge, then a gap, then "Ann" from the width of "____" on.
    EXPECT_LE(drawn.ink.front(), 2);
    // Allows the name to start one pixel before the column. The ink just before it is the end of
    // the number; there is one, since the first ink was found within two pixels of the left edge.
    const auto name_start =
        std::find_if(drawn.ink.begin(), drawn.ink.end(), [&](int x) { return x >= drawn.column - 1; });
    ASSERT_NE(name_start, drawn.ink.end());
    EXPECT_LE(*name_start, drawn.column + 2);
    const int number_end = *std::prev(name_start);
    EXPECT_LT(number_end, drawn.column / 2) << "the number stays in its own column";
}

TEST_F(SignInTest, UserExitHandsBackOrEndsTheProgram) {
    // Started by another program: LRUN names it.
    launch.lrun_load(0);
    // user_enter moves the launcher's name from LRUN to the parameter named after the program, and
    // user_exit later writes it back into LRUN.SYS. The cancelled sign-in does not stop that
    // hand-over.
    launch.lrun_param_set("LRUN", "menu.hlp");
    scripted.expect_dialog(cancel());
    EXPECT_EQ(unit->user_enter("I_REG", 4, 1), 0);
    std::string launcher;
    EXPECT_EQ(launch.lrun_param_get("I_REG", launcher), -1);
    EXPECT_EQ(launcher, "menu.hlp");
    EXPECT_EQ(unit->user_exit("I_REG"), -1);
    const std::string record = testsupport::read_whole_file(dir.file("LRUN.SYS"));
    EXPECT_EQ(std::string(record.c_str() + 42), "menu.hlp");

    // Nobody started it: the program ends with exit code 0.
    const platform::FatalHandler saved = platform::set_fatal_handler(
        [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
    try {
        // The first exit has used up the launcher's name, so this second call takes the other path
        // and ends the program.
        unit->user_exit("I_REG");
        ADD_FAILURE() << "user_exit returned";
    } catch (const platform::FatalExitRequested& e) {
        EXPECT_EQ(e.code(), 0);
    }
    platform::set_fatal_handler(saved);
}

} // namespace
