// The back office's users in the companions' sign-in, over a user table built by the table
// tool: refusals with their reasons, the password check, and a signed launch record naming a
// user the table refuses.
#include "shared/tables/companion_users.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/launch_signature.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/lruntag.h"
#include "table_classes_fixture.h"

namespace {

namespace ui = platform::ui;

const double kCreated = platform::encode_date(2015, 6, 1);
constexpr const char* kCreatedTime = "143005";

class BackOfficeCompanionUsersTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"USER"});
        bo::PasswordSettings passwords;
        passwords.limits = shared::PasswordHashLimits::minimum();
        users = std::make_unique<bo::TTableUser>(setup, clock, passwords);
        add_user(1, true, shared::make_modern_password("manager1", passwords.limits), 9);
        add_user(2, false, shared::make_modern_password("pw2", passwords.limits), 9);
        add_user(3, true, shared::make_modern_password("pw3", passwords.limits), 9);
        add_user(4, true, shared::salted_password_digest("pw4", kCreated, kCreatedTime), 9);
        add_user(5, true, shared::make_modern_password("pw5", passwords.limits), 1);
        users->SetLockout(3);
        companion = std::make_unique<bo::BackOfficeCompanionUsers>(*users, 4, 3);
    }

    void add_user(int number, bool enabled, const std::string& stored, int level) {
        users->EnsureOpen();
        users->Append();
        users->Field("USER").SetAsInteger(number);
        users->Field("NAME").SetAsString("USER" + std::to_string(number));
        users->Field("ENABLED").SetAsBoolean(enabled);
        users->Field("DT_CREATE").SetAsDateTime(kCreated);
        users->Field("TM_CREATE").SetAsString(kCreatedTime);
        users->Field("PASSWORD").SetAsString(stored);
        users->Field("SECURITY04").SetAsInteger(level);
        users->Post();
    }

    std::unique_ptr<bo::TTableUser> users;
    std::unique_ptr<bo::BackOfficeCompanionUsers> companion;
};

TEST_F(BackOfficeCompanionUsersTest, RefusalsCarryTheirReasons) {
    struct Case {
        int user;
        shared::CompanionRefusal refusal;
    };
    for (Case c :
         {Case{1, shared::CompanionRefusal::None}, Case{2, shared::CompanionRefusal::Disabled},
          Case{3, shared::CompanionRefusal::LockedOut}, Case{5, shared::CompanionRefusal::LevelTooLow},
          Case{9, shared::CompanionRefusal::Unknown}})
        EXPECT_EQ(companion->accepts(c.user), c.refusal) << "user " << c.user;
    EXPECT_STREQ(shared::refusal_text(shared::CompanionRefusal::Disabled), "This user is disabled.");
    EXPECT_STREQ(shared::refusal_text(shared::CompanionRefusal::LockedOut), "This user is locked out.");
}

TEST_F(BackOfficeCompanionUsersTest, PasswordCheckStoresADigestAgainInTheModernForm) {
    EXPECT_TRUE(companion->check_password(1, "manager1"));
    EXPECT_FALSE(companion->check_password(1, "nope"));
    EXPECT_TRUE(companion->check_password(4, "pw4"));
    ASSERT_TRUE(users->FindRecordByUser(4));
    EXPECT_EQ(shared::password_form(users->Field("PASSWORD").AsString()), shared::PasswordForm::Modern);
    EXPECT_TRUE(companion->check_password(4, "pw4"));
}

TEST_F(BackOfficeCompanionUsersTest, SignedRecordNamingADisabledUserShowsTheDialog) {
    const std::string programs = dir.file("programs");
    testsupport::make_dirs(programs);
    shared::ensure_launch_key(programs);
    auto post_record = [&](int user) {
        shared::TLRUNTag record(dir.path(), shared::kLRUNFileName, programs, clock);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(1, "LUSER");
        record.writedata(1, std::to_string(user));
        ASSERT_TRUE(record.Post());
    };
    ui::ScriptedUi scripted;
    shared::CompanionSignInRequest request;
    request.record_path = dir.file(shared::kLRUNFileName);
    request.program_directory = programs;
    request.clock = &clock;
    request.users = companion.get();
    request.ui = &scripted;
    request.title = "Store Summary Report";

    post_record(1);
    shared::CompanionSignInResult accepted = shared::companion_sign_in(request);
    EXPECT_EQ(accepted.user, 1);
    EXPECT_TRUE(accepted.from_launch_record);

    post_record(2);
    scripted.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<shared::TFormCompanionSignIn&>(d);
        ui::type_text(*dialog.EditUser, "1");
        ui::type_text(*dialog.EditPassword, "manager1");
        dialog.OKBtn->click();
        return ui::ModalResult::OK;
    });
    shared::CompanionSignInResult asked = shared::companion_sign_in(request);
    EXPECT_EQ(asked.user, 1) << scripted.transcript();
    EXPECT_FALSE(asked.from_launch_record);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u);

    // Nobody to answer: the reason is reported and nothing waits.
    std::vector<std::string> reports;
    request.unattended = true;
    request.report = [&](const std::string& text) { reports.push_back(text); };
    shared::CompanionSignInResult unattended = shared::companion_sign_in(request);
    EXPECT_TRUE(unattended.unattended_refusal);
    EXPECT_EQ(unattended.user, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("This user is disabled."), std::string::npos) << reports[0];
}

} // namespace
