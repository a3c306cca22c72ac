// Tests of the sign-in screen and of the cashier and clerk sign-in over a real USER table: the
// number range and levels, every stored password form, the secure mode's empty passwords and
// disabled users, employee cards, CLEAR, and the sign-in's store rules and gift-card host.
#include <gtest/gtest.h>

#include <QDialog>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/io/scripted_tcp_server.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/window_messages.h"
#include "register/core/dvr_link.h"
#include "register/core/keyboard_record.h"
#include "register/data/dates.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/keys/sign_in.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/totals_records.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "sign_in_fixture.h"

namespace {

namespace ui = platform::ui;
using signin_Test = signintest::SignInTest;

// Answers are queued first and used up by the later call to screen, one per dialog. A refused
// number brings the number prompt back, so the Escape at the end is what finally makes screen
// return -1.
TEST_F(signin_Test, NumbersOutsideTheRangeOrUnknownAreRefused) {
    // 9999 and 0 have rows, so a missing user cannot be the reason for their refusal; 12 has no
    // row and covers the failed lookup.
    make_users(false, {{9999, "Nine", ""}, {0, "Zero", ""}, {5, "Five", ""}});
    type("9999");
    type("0");
    type("12");
    escape();
    EXPECT_EQ(screen(0, 1), -1) << fx.ui.transcript();
    EXPECT_EQ(refusals(), 3);
    // An empty queue shows that each of the three numbers cost a single dialog and that none of
    // them got as far as a password prompt.
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

// The row's last value, 3, is the level held in slot 1. Asking for level 3 in that slot succeeds
// and asking for 4 fails, so the comparison is "at least" and not "more than".
TEST_F(signin_Test, TheSlotLevelDecides) {
    make_users(false, {{7, "Seven", "", 0, 3}});
    type("7");
    EXPECT_EQ(screen(1, 3), 0) << "an empty stored password: no password prompt";
    EXPECT_EQ(signed_user(), 7);
    EXPECT_EQ(keys->count("in 7"), 1);

    type("7");
    // A level that is too low counts as a refusal and leads back to the number prompt, so this
    // Escape is needed to end the call.
    escape();
    EXPECT_EQ(screen(1, 4), -1);
    EXPECT_EQ(refusals(), 1);
}

// Four answers serve one call to screen: number and wrong password, then number and right
// password. The number must be typed again because a wrong password discards it.
TEST_F(signin_Test, ScrambledPasswordTypedInLowerCaseSignsInAndIsStoredModern) {
    make_users(false, {{5, "Five", scrambled("SECRET")}});
    // Checks the starting point. Without it, the later check for the modern form could pass
    // although no conversion had taken place.
    ASSERT_EQ(shared::password_form(stored_password(5)), shared::PasswordForm::Scrambled);
    type("5");
    type("wrong");
    type("5");
    type("secret");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(refusals(), 1) << "the wrong password restarted the sign-in";
    // The successful sign-in itself rewrites the password in the USER row, so the next sign-in
    // runs against a different stored form than the first.
    EXPECT_EQ(shared::password_form(stored_password(5)), shared::PasswordForm::Modern);

    // The modern form signs in the same way afterwards.
    type("5");
    type("SECRET");
    EXPECT_EQ(screen(0, 1), 0);
}

// The digest is made from "secret" while "Secret" is typed, so letter case does not matter for
// this form either. As with the scrambled form, success replaces the stored value.
TEST_F(signin_Test, DigestPasswordInSecureModeIsStoredModern) {
    make_users(true, {{6, "Six", reg::sign_in_digest("secret", 0, "101500")}});
    type("6");
    type("Secret");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(shared::password_form(stored_password(6)), shared::PasswordForm::Modern);
    // Escape at the password prompt starts again at the number.
    type("6");
    escape();
    // This second Escape meets the number prompt and ends the screen with -1.
    escape();
    EXPECT_EQ(screen(0, 1), -1);
}

TEST_F(signin_Test, EmptyStoredPasswordAsksOnlyInSecureMode) {
    make_users(false, {{3, "Three", ""}});
    type("3");
    EXPECT_EQ(screen(0, 1), 0);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 1u) << "no password prompt";
}

// The three dialogs are the number, the password prompt and the prompt that follows the empty
// entry. If an empty entry were accepted against the empty stored password, screen would return 0
// after the second dialog and the Escape would stay unused.
TEST_F(signin_Test, EmptyStoredPasswordInSecureModeIsAskedFor) {
    make_users(true, {{3, "Three", ""}});
    type("3");
    type("");
    escape();
    EXPECT_EQ(screen(0, 1), -1);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 3u) << "the password prompt was shown";
}

// User 8 is disabled by the final 0 of its row. User 9 has 1 there and is refused because of the
// lockout written below, so the two refusals have separate causes.
TEST_F(signin_Test, DisabledOrLockedOutUsersAreRefusedInSecureMode) {
    make_users(true, {{8, "Eight", "", 1, 1, 0}, {9, "Nine", "", 1, 1, 1}});
    // User 9 was locked out ten minutes ago.
    const int file = fx.jenter.user_file();
    reg::BpRecord record = fx.layer.bp_alloc_record(file);
    reg::RecordView v = fx.layer.view(file, record);
    // The user number is the search key, so it has to be in the record before bp_seek. The lockout
    // fields are set after the seek has found row 9, and bp_write then stores them there.
    v.set_number("USER", 9);
    ASSERT_EQ(fx.layer.bp_seek(file, record), 1);
    v.set_date("DT_LOCKOUT", reg::pack_date(2026, 6, 15));
    // Ten minutes after 13:53:09 is 14:03:09, which is the present time this test counts on. If
    // the test's clock moves, this date and time must move with it, or the age of the lockout
    // changes.
    v.set_text("TM_LOCKOUT", "135309");
    ASSERT_EQ(fx.layer.bp_write(file, record), 1);
    type("8");
    type("9");
    escape();
    EXPECT_EQ(screen(0, 1), -1);
    // Neither user reaches a password prompt; otherwise the "9" would have been taken as the
    // password of user 8 and the count would differ.
    EXPECT_EQ(refusals(), 2);
}

// One swipe supplies both number and password, so no typed answer is queued. The positions work on
// the whole track: in ";12SECRET?" the sentinel is at 0, the two characters from 1 are "12" and
// the six from 3 are "SECRET".
TEST_F(signin_Test, CardsWithTheWrongSentinelGiveANewAttempt) {
    using T = shared::TermTagField;
    fx.set_terminal_number(T::msr_User_Track, 2);
    fx.set_terminal_number(T::msr_User_Sentinel, ';');
    fx.set_terminal_number(T::msr_User_ID_Start, 1);
    fx.set_terminal_number(T::msr_User_ID_Length, 2);
    fx.set_terminal_number(T::msr_User_PWRD_Start, 3);
    fx.set_terminal_number(T::msr_User_PWRD_Length, 6);
    // The terminal values are stored first and loaded here, so that the context works with the
    // card layout set above.
    context.LoadSettingsRecords();
    make_users(false, {{12, "Twelve", scrambled("SECRET")}});
    // Same number and password as the next swipe, but starting with % instead of the configured
    // semicolon. That one character causes the refusal.
    swipe("%12SECRET?");
    swipe(";12SECRET?");
    EXPECT_EQ(screen(0, 1), 0) << fx.ui.transcript();
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(signed_user(), 12);
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << "track data is never logged: " << line;
}

TEST_F(signin_Test, ClearGivesANewAttemptAndNeverTheList) {
    // CLEAR on F2 (key code 256 + 60).
    std::vector<std::uint8_t> layout(reg::kKeyboardFileBytes, 0);
    const std::size_t at = reg::KeyboardRecord::FunctionKeyPos(162);
    // The key code is stored as two bytes, low byte first: 316 is 0x013C, so 0x3C goes to the
    // first position and 0x01 to the next.
    layout[at] = static_cast<std::uint8_t>((256 + 60) & 0xFF);
    layout[at + 1] = static_cast<std::uint8_t>((256 + 60) >> 8);
    const std::string path = fx.root + "/keybdtag.dat";
    platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
    make_users(false, {{3, "Three", ""}});
    ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    press(ui::vk::F2);
    escape();
    EXPECT_EQ(screen(0, 1), -1) << fx.ui.transcript();
    EXPECT_EQ(refusals(), 1);
    // One dialog took F2 and the next took Escape; a pick list would have been a third.
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Dialog).size(), 2u) << "no pick list";
}

// ---- SignInPerson ----

TEST_F(signin_Test, CashierSignInFillsTheClerkWithEjClerkReport2UnlessAnAutomaticClerk) {
    // With this setting at 2, a cashier sign-in also fills the clerk. The value 1, tested further
    // down, works in the other direction.
    fx.set_store_number(shared::StoreTagField::EJ_clerk_report, 2);
    context.LoadSettingsRecords();
    // The last value of the row is the drawer, which must turn up as CashierDrawer.
    make_users(false, {{4, "Four", "", 1, 1, 1, 2}});
    type("4");
    EXPECT_EQ(reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true), 0);
    EXPECT_EQ(context.Cashier, 4);
    EXPECT_EQ(context.CashierName, "Four");
    EXPECT_EQ(context.CashierDrawer, 2);
    EXPECT_EQ(context.Clerk, 4);
    EXPECT_EQ(context.ClerkName, "Four");
    EXPECT_FALSE(context.SignInInProgress);
    EXPECT_EQ(keys->count("SetInfoCell 2 Cashier|Four"), 1) << testing::PrintToString(keys->calls);

    // The first sign-in left clerk 4 behind. Unless it is cleared, the final check could not tell
    // a skipped fill from an old value.
    context.Clerk = 0;
    context.ClerkName.clear();
    context.AutomaticClerk = 30;
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    // The clerk stays 0: the cashier's number is not copied, and the automatic clerk 30 is not
    // entered here either.
    EXPECT_EQ(context.Clerk, 0);
}

TEST_F(signin_Test, ClerkSignInFillsTheCashierWithEjClerkReport1) {
    fx.set_store_number(shared::StoreTagField::EJ_clerk_report, 1);
    fx.set_terminal_number(shared::TermTagField::clerk_format, 2);
    context.LoadSettingsRecords();
    make_users(false, {{6, "Six", ""}});
    type("6");
    reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true);
    EXPECT_EQ(context.Clerk, 6);
    EXPECT_EQ(context.LastClerk, 6);
    EXPECT_EQ(context.Cashier, 6);
    EXPECT_EQ(context.CashierName, "Six");
    // Both sides of the bar are empty, so the cell is still written but with no label and no name.
    // The clerk's cell is 3, the cashier's is 2.
    EXPECT_EQ(keys->count("SetInfoCell 3 |"), 1) << "clerk_format 2 shows nothing";
}

TEST_F(signin_Test, ACancelledPromptIsShownAgainUntilTheApplicationCloses) {
    make_users(false, {{6, "Six", ""}});
    // The screen answers Escape with -1, but SignInPersonPrompt does not pass that on; it opens
    // the screen again, and the second answer signs user 6 in.
    escape();
    type("6");
    reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true);
    EXPECT_EQ(context.Clerk, 6);

    context.Clerk = 0;
    escape();
    // The closing flag is raised from inside the second dialog because the call blocks until the
    // loop ends. The first Escape therefore still meets an open application and must bring the
    // prompt back.
    fx.ui.expect_dialog([this](QDialog&) {
        app.closing = true;
        return ui::ModalResult::Cancel;
    });
    // The result is 0 here as it is after a successful sign-in, so a caller has to look at Clerk
    // to learn whether somebody signed in.
    EXPECT_EQ(reg::SignInPersonPrompt(context, reg::kSignInClerk, 3, true), 0);
    EXPECT_EQ(context.Clerk, 0);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

// The last argument is the preset number. 77 has no row, yet it is accepted with an empty name,
// while 6 gets its name from the table; neither opens a dialog.
TEST_F(signin_Test, PresetClerkIsTakenWithoutAPrompt) {
    make_users(false, {{6, "Six", ""}});
    reg::SignInPerson(context, reg::kSignInClerk, 1, true, 77);
    EXPECT_EQ(context.Clerk, 77);
    EXPECT_EQ(context.ClerkName, "");
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    reg::SignInPerson(context, reg::kSignInClerk, 1, true, 6);
    EXPECT_EQ(context.ClerkName, "Six");
}

// The two counts after user 99 show a release without a load. The sign-in of user 4 then adds the
// one load.
TEST_F(signin_Test, Cashier99ReleasesTheGiftCardHostLibraryAndOthersLoadIt) {
    make_users(false, {{99, "House", ""}, {4, "Four", ""}});
    type("99");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    EXPECT_EQ(context.Cashier, 99);
    EXPECT_EQ(keys->count("ReleaseGiftHostLibrary"), 1);
    EXPECT_EQ(keys->count("BindGiftHostLibrary"), 0);
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, true);
    EXPECT_EQ(keys->count("BindGiftHostLibrary"), 1);
}

TEST_F(signin_Test, AutomaticFloatOutTakesTheDrawersCashInWholeCents) {
    fx.set_terminal_number(shared::TermTagField::auto_float_out, 1);
    context.LoadSettingsRecords();
    // The block gets its full size, zero filled, before the view writes an amount into it.
    context.totals().totals_block().assign(shared::kTerminalTotalsSize, 0);
    shared::TerminalTotals(context.totals().totals_block())
        .set_amount(shared::TotalsField::cash_in_drawer, 123.456);
    make_users(false, {{4, "Four", ""}});
    type("4");
    reg::SignInPersonPrompt(context, reg::kSignInCashier, 3, false);
    // 123.456 is 12345.6 cents, and the expected 12346 shows rounding to the nearest cent; cutting
    // off would give 12345.
    EXPECT_EQ(keys->count("FloatOut 12346"), 1) << testing::PrintToString(keys->calls);
}

// The video-recorder link shows who signed in: the current user of security_setting (the clerk
// with 1), nobody with a setting that names no one.
TEST_F(signin_Test, TheRecorderGetsTheLoginLineOfTheCurrentUser) {
    make_users(false, {{6, "Six", ""}});
    for (const int security : {1, 2}) {
        SCOPED_TRACE(security);
        // The server must exist before the settings are written, because its port number goes into
        // them.
        testsupport::ScriptedTcpServer recorder({});
        context.DvrConnectWaitMs = 5000;
        context.DvrSendWaitMs = 5000;
        fx.set_terminal_number(shared::TermTagField::dvr_device, 1);
        fx.set_terminal_text(shared::TermTagField::dvr_address, "127.0.0.1");
        fx.set_terminal_number(shared::TermTagField::dvr_port, recorder.port());
        fx.set_terminal_number(shared::TermTagField::dvr_camera, 7);
        fx.set_store_number(shared::StoreTagField::security_setting, security);
        context.LoadSettingsRecords();
        reg::OpenDvrLink(context);
        reg::SignInPerson(context, reg::kSignInClerk, 1, true, 6);
        // Camera 7 appears in the command as two digits, 07.
        const std::string start = "showtext,07,";
        const std::string login = start + "LOGIN : ";
        // The name comes from the USER table of the data directory, which this store lacks.
        const std::string user = " USER ID: 6 (  )";
        // With setting 1 the stream is the bare command (12 bytes), the command with "LOGIN : "
        // (20), 20 bytes checked by length alone, and the user part (16), 68 in all. With setting
        // 2 it is just the first 12.
        const std::size_t size =
            security == 1 ? start.size() + login.size() + 20 + user.size() : start.size();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (recorder.received().size() < size && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The loop stops as soon as enough bytes are there. This pause gives surplus bytes time to
        // arrive, above all a login line under setting 2, which the exact comparisons would then
        // catch.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::string got = recorder.received();
        if (security == 1) {
            // Must stop the test on a wrong size, since the subtraction below would wrap around if
            // fewer bytes than the user part had come in.
            ASSERT_EQ(got.size(), size) << got;
            EXPECT_EQ(got.substr(0, start.size() + login.size()), start + login);
            EXPECT_EQ(got.substr(got.size() - user.size()), user);
        } else {
            EXPECT_EQ(got, start);
        }
        // Drops the connection while this pass's server still exists; the next pass starts a new
        // server and opens the link again.
        context.DvrSocket.reset();
    }
}

} // namespace
