// Tests of the soft-lock screen over a real USER table: who may unlock a clerk lock and a lock
// opened from the sign-in, empty and digested passwords, and the register closing while locked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "../keys/keys_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/keys/form_soft_lock.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
using keystest::KeysTest;

// One row for the USER table. The password is written exactly as given, so a test that wants a
// digest has to compute it first.
struct SoftLockUser {
    int number;
    const char* name;
    std::string password;
    int clerk;      // slot 0
    int supervisor; // slot 2
};

// Each test adds its users and then runs locks against the same open table. The one record buffer
// serves both for appending rows and as the work record handed to the lock.
class SoftLockTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        fx.make_table("USER");
        table = fx.layer.bp_open("USER");
        // Stops the setup if the table did not open; table is then negative, which TearDown checks
        // before closing.
        ASSERT_GE(table, 0) << fx.ui.transcript();
        record = fx.layer.bp_alloc_record(table);
    }
    void TearDown() override {
        if (table >= 0) fx.layer.bp_close(table);
    }
    // Returns void because the ASSERT inside needs that. A failed append leaves this helper but
    // does not end the calling test.
    void add_users(const std::vector<SoftLockUser>& users) {
        for (const SoftLockUser& u : users) {
            // The buffer is reused for every user, so it is cleared first. This also leaves
            // SECURITY slot 1 without a value, which the cashier-lock check relies on.
            fx.layer.bp_clear_record(table, record);
            reg::RecordView v = fx.layer.view(table, record);
            v.set_number("USER", u.number);
            v.set_text("NAME", u.name);
            v.set_text("PASSWORD", u.password);
            v.set_number("SECURITY", u.clerk, 0);
            v.set_number("SECURITY", u.supervisor, 2);
            v.set_number("DRAWER", 2);
            // Digest tests must use this same time as input for their digest, or the password
            // would not match.
            v.set_text("TM_CREATE", "101500");
            ASSERT_EQ(fx.layer.bp_append(table, record), 1);
        }
    }

    struct Attempt {
        std::string number;
        std::string password;
    };
    // Runs a lock; the clerk tries the attempts in turn. Answers the unlocking user and notes
    // after which attempt the dialog closed (-1: it stayed open after all of them).
    int run_lock(int required, int kind, const std::vector<Attempt>& attempts, bool digest = false) {
        // Reset for each run, so that a lock which stays open cannot report the index of an
        // earlier one.
        closed_after = -1;
        // Runs inside LockClerk or LockCashier below, so closed_after is already set when those
        // return.
        fx.ui.expect_dialog([this, attempts](QDialog& d) {
            auto& lock = dynamic_cast<reg::TFormSoftLock&>(d);
            EXPECT_NE(lock.Cover(), nullptr) << "the register's screen is covered";
            for (std::size_t i = 0; i < attempts.size(); ++i) {
                lock.edUserNumber->setText(QString::fromStdString(attempts[i].number));
                lock.edPassword->setText(QString::fromStdString(attempts[i].password));
                lock.btnOK->click();
                // The click is handled at once: OK here means the attempt was accepted, any other
                // value means the dialog waits for the next one.
                if (lock.GetModalResult() == ui::ModalResult::OK) {
                    closed_after = static_cast<int>(i);
                    return ui::ModalResult::OK;
                }
            }
            return ui::ModalResult::None;
        });
        reg::TFormSoftLock lock(context);
        // Has to be set before the lock starts, because the attempts are made during the call
        // below.
        lock.DigestMode = digest;
        const int user = kind == reg::TFormSoftLock::ClerkLock
                             ? lock.LockClerk(required, table, false, &record)
                             : lock.LockCashier(required, table, false, &record);
        last_name = lock.ResultName;
        last_drawer = lock.ResultDrawer;
        return user;
    }

    int table = -1;
    reg::BpRecord record;
    int closed_after = -1;
    std::string last_name;
    int last_drawer = 0;
};

// The returned user does not prove an unlock: 15 comes back although the dialog stayed open, so
// closed_after is checked as well. Clerk 15 holds a higher clerk byte (5) than clerk 12 (1) and is
// still refused; what counts is being the required clerk or having the supervisor byte.
TEST_F(SoftLockTest, ClerkLockOpensForTheClerkOrASupervisorOnly) {
    add_users({{12, "Twelve", "", 1, 0}, {15, "Fifteen", "", 5, 0}, {40, "Boss", "", 0, 1}});
    EXPECT_EQ(run_lock(12, reg::TFormSoftLock::ClerkLock, {{"15", ""}}), 15) << "recorded, but not let in";
    EXPECT_EQ(closed_after, -1) << "clerk 15 cannot unlock clerk 12's lock";

    EXPECT_EQ(run_lock(12, reg::TFormSoftLock::ClerkLock, {{"15", ""}, {"40", ""}}), 40);
    EXPECT_EQ(closed_after, 1) << "a supervisor can";
    EXPECT_EQ(last_name, "Boss");
    EXPECT_EQ(last_drawer, 2);

    // Three bad numbers leave the dialog usable, and the fourth attempt, index 3, opens it.
    EXPECT_EQ(run_lock(12, reg::TFormSoftLock::ClerkLock, {{"", ""}, {"99", ""}, {"x", ""}, {"12", ""}}), 12);
    EXPECT_EQ(closed_after, 3) << "an empty, unknown or non-numeric user number keeps it open";
}

// A required user of -1 names no particular clerk, so the right itself decides: slot 0 for a clerk
// lock, slot 1 for a cashier lock.
TEST_F(SoftLockTest, SignInLockNeedsTheRightOfItsKind) {
    add_users({{3, "None", "", 0, 0}, {4, "Clerk", "", 1, 0}});
    run_lock(-1, reg::TFormSoftLock::ClerkLock, {{"3", ""}});
    EXPECT_EQ(closed_after, -1) << "slot-0 and slot-2 bytes 0";
    EXPECT_EQ(run_lock(-1, reg::TFormSoftLock::ClerkLock, {{"3", ""}, {"4", ""}}), 4);
    EXPECT_EQ(closed_after, 1);
    // A cashier lock reads slot 1, which neither has.
    run_lock(-1, reg::TFormSoftLock::CashierLock, {{"4", ""}});
    EXPECT_EQ(closed_after, -1);
}

// The second run starts with the same refused attempt, which shows that a wrong password does not
// block a later correct one in the same dialog.
TEST_F(SoftLockTest, EmptyStoredPasswordMatchesOnlyAnEmptyField) {
    add_users({{12, "Twelve", "", 1, 0}});
    run_lock(12, reg::TFormSoftLock::ClerkLock, {{"12", "abc"}});
    EXPECT_EQ(closed_after, -1);
    run_lock(12, reg::TFormSoftLock::ClerkLock, {{"12", "abc"}, {"12", ""}});
    EXPECT_EQ(closed_after, 1);
}

TEST_F(SoftLockTest, DigestModeTakesTheRealPasswordNotTheDigest) {
    // Built with the creation time that add_users writes to every row; changing one without the
    // other makes the correct password fail too.
    const std::string digest = reg::sign_in_digest("secret", 0, "101500");
    add_users({{12, "Twelve", digest, 1, 0}});
    run_lock(12, reg::TFormSoftLock::ClerkLock, {{"12", digest}, {"12", ""}, {"12", "wrong"}}, true);
    EXPECT_EQ(closed_after, -1);
    run_lock(12, reg::TFormSoftLock::ClerkLock, {{"12", "secret"}}, true);
    EXPECT_EQ(closed_after, 0);
}

// A refused user is normally still returned, as the clerk-lock test shows with 15. When the
// register closes, that recorded number must be dropped, so both the result and ResultUser are 0,
// and the cover is gone.
TEST_F(SoftLockTest, ClosingTheRegisterEndsTheLockWithoutAUser) {
    add_users({{15, "Fifteen", "", 5, 0}});
    fx.ui.expect_dialog([this](QDialog& d) {
        auto& lock = dynamic_cast<reg::TFormSoftLock&>(d);
        lock.edUserNumber->setText("15");
        lock.btnOK->click(); // recorded, refused: 15 is not the required clerk
        EXPECT_EQ(lock.GetModalResult(), ui::ModalResult::None);
        context.Closing = true;
        EXPECT_TRUE(lock.Close());
        return ui::ModalResult::Cancel;
    });
    reg::TFormSoftLock lock(context);
    EXPECT_EQ(lock.LockClerk(12, table, false, &record), 0);
    EXPECT_EQ(lock.ResultUser, 0);
    EXPECT_EQ(lock.Cover(), nullptr);
}

TEST_F(SoftLockTest, TouchKeysGrowTheDialogAndTypeIntoTheUserNumber) {
    add_users({{12, "Twelve", "", 1, 0}});
    // Two keys side by side, whose third values are 1 and 2; clicking them in turn must put "12"
    // into the user number.
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[SOFTLOCK]\nKEYCOUNT=2\nKEY01=0,0,1,One\nKEY02=1,0,2,Two\n");
    // Discards settings cached earlier, so that the file just written is the one read.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    int grown = 0;
    std::string typed;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& lock = dynamic_cast<reg::TFormSoftLock&>(d);
        // Asked before the dialog is shown, when isVisible would be false in any case; isHidden
        // tells whether the panel itself was hidden.
        EXPECT_FALSE(lock.PanelTouchScr->isHidden());
        // The space below Panel1's lower edge, which must equal the height of the touch panel.
        grown = lock.height() - (lock.Panel1->y() + lock.Panel1->height());
        EXPECT_EQ(grown, lock.PanelTouchScr->height());
        EXPECT_GE(lock.width(), lock.PanelTouchScr->width());
        lock.show();
        for (QAbstractButton* key : lock.PanelTouchScr->findChildren<QAbstractButton*>())
            key->click();
        typed = lock.edUserNumber->text().toStdString();
        lock.btnOK->click();
        return lock.GetModalResult();
    });
    reg::TFormSoftLock lock(context);
    // The third argument is true here and false in the other tests; it brings up the touch keys.
    EXPECT_EQ(lock.LockClerk(12, table, true, &record), 12);
    EXPECT_GT(grown, 0);
    EXPECT_EQ(typed, "12");
}

// Either missing input, a negative table or a null record, gives 0 before a dialog opens.
TEST_F(SoftLockTest, NothingRunsWithoutATableOrARecord) {
    reg::TFormSoftLock lock(context);
    EXPECT_EQ(lock.LockClerk(12, -1, false, &record), 0);
    EXPECT_EQ(lock.LockCashier(12, table, false, nullptr), 0);
    EXPECT_TRUE(fx.ui.calls().empty());
}

} // namespace
