// Tests of the user table's sign-in security: look-up, lock-out, expiry, history, and
// storing and checking passwords in every stored form.
#include "shared/tables/user_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "platform/data/data_errors.h"
#include "platform/text/cp1252.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "table_classes_fixture.h"

namespace {

using bo::TTableUser;

const double kCreated = platform::encode_date(2015, 6, 1);
constexpr const char* kCreatedTime = "143005";

bo::PasswordSettings test_passwords() {
    bo::PasswordSettings settings;
    settings.limits = shared::PasswordHashLimits::minimum();
    return settings;
}

class UserTableTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"USER"});
        users = std::make_unique<TTableUser>(setup, clock, test_passwords());
    }

    // A user row with the given stored password (as the field holds it).
    void add_user(int number, const std::string& name, const std::string& stored) {
        users->EnsureOpen();
        users->Append();
        users->Field("USER").SetAsInteger(number);
        users->Field("NAME").SetAsString(name);
        users->Field("ENABLED").SetAsBoolean(true);
        users->Field("DT_CREATE").SetAsDateTime(kCreated);
        users->Field("TM_CREATE").SetAsString(kCreatedTime);
        users->Field("PASSWORD").SetAsString(stored);
        users->Post();
    }
    std::string field(int user, const char* name) {
        EXPECT_TRUE(users->FindRecordByUser(user));
        return users->Field(name).AsString();
    }

    std::unique_ptr<TTableUser> users;
};

TEST_F(UserTableTest, FindRecordByUserBelowOneAnswersFalseWithoutASearch) {
    add_user(7, "ANNE", "");
    EXPECT_TRUE(users->FindRecordByUser(7));
    EXPECT_FALSE(users->FindRecordByUser(8));
    users->Close();
    EXPECT_FALSE(users->FindRecordByUser(0));
    EXPECT_FALSE(users->FindRecordByUser(-3));
    EXPECT_FALSE(users->Active()); // no search: not even opened
}

TEST_F(UserTableTest, EnabledFieldMarksTheSecureMode) {
    add_user(7, "ANNE", "");
    EXPECT_TRUE(users->HasEnabledField());
    EXPECT_TRUE(users->IsEnabled(7));
    EXPECT_FALSE(users->IsEnabled(9)); // missing user
}

TEST_F(UserTableTest, LockOutLastsThirtyMinutes) {
    add_user(7, "ANNE", "");
    EXPECT_FALSE(users->IsLockedOut(7)); // never locked: null stamp
    users->SetLockout(7);
    EXPECT_EQ(field(7, "TM_LOCKOUT"), "090000");

    struct Case {
        int minutes_later;
        bool locked;
    };
    for (Case c : {Case{0, true}, Case{29, true}, Case{31, false}}) {
        clock.set(bo_test::fixture_start() + c.minutes_later / 1440.0);
        EXPECT_EQ(users->IsLockedOut(7), c.locked) << c.minutes_later << " minutes later";
    }

    clock.set(bo_test::fixture_start());
    users->ClearLockout(7);
    EXPECT_FALSE(users->IsLockedOut(7));
    EXPECT_TRUE(users->Field("DT_LOCKOUT").IsNull());
}

TEST_F(UserTableTest, LockOutSpanningMidnightStillCountsThirtyMinutes) {
    add_user(7, "ANNE", "");
    clock.set(platform::encode_date(2026, 3, 10) + platform::encode_time(23, 50, 0));
    users->SetLockout(7);
    clock.advance_ms(29 * 60 * 1000);
    EXPECT_TRUE(users->IsLockedOut(7));
    clock.advance_ms(2 * 60 * 1000);
    EXPECT_FALSE(users->IsLockedOut(7));
}

TEST_F(UserTableTest, PasswordExpiresAfterNinetyDays) {
    add_user(7, "ANNE", "");
    EXPECT_TRUE(users->PasswordResetUnset(7));
    users->ResetPasswordDateToCreate(7);
    EXPECT_FALSE(users->PasswordResetUnset(7));
    EXPECT_EQ(field(7, "TM_PWRESET"), kCreatedTime);

    ASSERT_TRUE(users->ChangePassword(7, "river77"));
    EXPECT_EQ(field(7, "TM_PWRESET"), "090000");
    clock.set(bo_test::fixture_start() + 90);
    EXPECT_FALSE(users->IsPasswordExpired());
    clock.set(bo_test::fixture_start() + 90.01);
    EXPECT_TRUE(users->IsPasswordExpired());
}

TEST_F(UserTableTest, StorePasswordWritesTheModernFormWithinTheField) {
    add_user(7, "ANNE", "");
    EXPECT_FALSE(users->StorePassword(9, "river77")); // missing user: nothing stored
    ASSERT_TRUE(users->StorePassword(7, "river77"));
    const std::string stored = field(7, "PASSWORD");
    EXPECT_EQ(stored.size(), shared::kPasswordFieldWidth);
    EXPECT_EQ(shared::password_form(stored), shared::PasswordForm::Modern);
    EXPECT_EQ(users->CheckPassword(7, "river77"), 1);
    EXPECT_EQ(users->CheckPassword(7, "RIVER77"), 1);
    EXPECT_EQ(users->CheckPassword(7, "river78"), 0);
}

TEST_F(UserTableTest, AFailedStoreIsReportedAndKeepsTheOldValue) {
    add_user(7, "ANNE", "");
    ASSERT_TRUE(users->StorePassword(7, "river77"));
    const std::string before = field(7, "PASSWORD");

    TTableUser holder(setup, clock, test_passwords());
    ASSERT_TRUE(holder.FindRecordByUser(7));
    holder.Edit(); // another open holds the record
    EXPECT_THROW(users->ChangePassword(7, "lake88"), platform::data::RecordLockedError);
    holder.Cancel();
    EXPECT_EQ(field(7, "PASSWORD"), before);
    EXPECT_EQ(users->State(), platform::data::DataSetState::Browse);
}

// CheckPassword in every stored form.
struct StoredForm {
    const char* name;
    std::function<std::string(const std::string& password)> make;
    bool upgraded_on_match; // a legacy form is stored again as modern after a match
};

void PrintTo(const StoredForm& c, std::ostream* out) {
    *out << c.name;
}

std::string scrambled(const std::string& password) {
    shared::TOrvantaEncryption scrambler(shared::kDefaultScramblerBase);
    std::string upper = password;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return platform::cp1252_to_utf8(scrambler.Encrypt(upper));
}

const StoredForm kForms[] = {
    {"modern",
     [](const std::string& p) {
         return shared::make_modern_password(p, shared::PasswordHashLimits::minimum());
     },
     false},
    {"digest", [](const std::string& p) { return shared::salted_password_digest(p, kCreated, kCreatedTime); },
     true},
    {"scrambled", scrambled, true},
};

class CheckPasswordForms : public UserTableTest, public ::testing::WithParamInterface<StoredForm> {};

TEST_P(CheckPasswordForms, AnswersOneForCurrentTwoForHistoryZeroOtherwise) {
    const StoredForm& form = GetParam();
    const std::string original = form.make("river77");
    add_user(7, "ANNE", original);
    ASSERT_TRUE(users->FindRecordByUser(7));
    users->Edit();
    users->Field("PWD1").SetAsString(form.make("lake88"));
    users->Field("PWD3").SetAsString(form.make("hill99"));
    users->Post();

    EXPECT_EQ(users->CheckPassword(7, "lake88"), 2);
    EXPECT_EQ(users->CheckPassword(7, "hill99"), 2);
    EXPECT_EQ(users->CheckPassword(7, "wrong00"), 0);
    EXPECT_EQ(users->CheckPassword(9, "river77"), 0); // no such user
    EXPECT_EQ(users->CheckPassword(7, "river77"), 1);
    const std::string after = field(7, "PASSWORD");
    EXPECT_EQ(shared::password_form(after), shared::PasswordForm::Modern);
    if (form.upgraded_on_match)
        EXPECT_NE(after, original);
    else
        EXPECT_EQ(after, original);                   // a modern value is left as it is
    EXPECT_EQ(users->CheckPassword(7, "river77"), 1); // the stored form still answers
}

INSTANTIATE_TEST_SUITE_P(Forms, CheckPasswordForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTableTest, CurrentPasswordAlsoInHistoryAnswersOne) {
    const std::string digest = shared::salted_password_digest("river77", kCreated, kCreatedTime);
    add_user(7, "ANNE", digest);
    ASSERT_TRUE(users->FindRecordByUser(7));
    users->Edit();
    users->Field("PWD1").SetAsString(digest);
    users->Post();
    EXPECT_EQ(users->CheckPassword(0, "river77"), 1); // 0: the current row, nothing written
    EXPECT_EQ(field(7, "PASSWORD"), digest);
}

TEST_F(UserTableTest, EmptyStoredPasswordRefusesEveryText) {
    add_user(7, "ANNE", "");
    EXPECT_EQ(users->CheckPassword(7, ""), 0);
    EXPECT_EQ(users->CheckPassword(7, "river77"), 0);
}

TEST_F(UserTableTest, LegacyUserCheckedThenChangedIsModernWithTheOldPasswordInHistory) {
    add_user(7, "ANNE", shared::salted_password_digest("river77", kCreated, kCreatedTime));
    ASSERT_EQ(users->CheckPassword(7, "river77"), 1);
    users->ShiftPasswordHistory(7);
    ASSERT_TRUE(users->ChangePassword(7, "lake88"));

    EXPECT_EQ(shared::password_form(field(7, "PASSWORD")), shared::PasswordForm::Modern);
    EXPECT_EQ(shared::password_form(field(7, "PWD1")), shared::PasswordForm::Modern);
    EXPECT_EQ(users->CheckPassword(7, "lake88"), 1);
    EXPECT_EQ(users->CheckPassword(7, "river77"), 2);
}

TEST_F(UserTableTest, ShiftPasswordHistoryMovesEachValueDownOne) {
    add_user(7, "ANNE", "P0");
    ASSERT_TRUE(users->FindRecordByUser(7));
    users->Edit();
    users->Field("PWD1").SetAsString("P1");
    users->Field("PWD2").SetAsString("P2");
    users->Field("PWD3").SetAsString("P3");
    users->Field("PWD4").SetAsString("P4");
    users->Post();
    users->ShiftPasswordHistory(7);
    EXPECT_EQ(field(7, "PWD1"), "P0");
    EXPECT_EQ(field(7, "PWD2"), "P1");
    EXPECT_EQ(field(7, "PWD3"), "P2");
    EXPECT_EQ(field(7, "PWD4"), "P3");
    EXPECT_EQ(field(7, "PASSWORD"), "P0");
}

} // namespace
