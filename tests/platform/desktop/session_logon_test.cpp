// The login manager's layer and the accounts: displays that answer, the recording doubles,
// the unsupported forms, the password database and the PAM service chosen.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/desktop/session_control.h"
#include "platform/desktop/user_logon.h"
#include "temp_dir.h"

namespace {

using namespace platform::desktop;

TEST(SessionControlTest, DisplaysThatAreNoLocalServerDoNotAnswer) {
    UnsupportedSessionControl none;
    EXPECT_FALSE(none.available());
    EXPECT_EQ(none.session_id(), "");
    EXPECT_FALSE(none.lock_session("1"));
    EXPECT_FALSE(none.power_off(true));
    EXPECT_FALSE(none.display_reachable(":0"));
    LogindSessionControl logind;
    for (const char* display : {"", ":", "localhost:0", ":x", ":99999"})
        EXPECT_FALSE(logind.display_reachable(display)) << display;
}

TEST(SessionControlTest, TheRecordingDoubleAnswersAndRecords) {
    RecordingSessionControl fake;
    fake.reachable = {":1"};
    EXPECT_TRUE(fake.display_reachable(":1"));
    EXPECT_FALSE(fake.display_reachable(":2"));
    EXPECT_TRUE(fake.lock_session("2"));
    EXPECT_TRUE(fake.reboot(true));
    fake.answering = false;
    EXPECT_FALSE(fake.power_off(false));
    EXPECT_EQ(fake.session_id(), "");
    EXPECT_EQ(fake.requests, (std::vector<std::string>{"lock 2", "reboot force", "poweroff"}));
}

TEST(UserLogonTest, AccountsComeFromThePasswordDatabase) {
    const auto root = LookUpAccount("root");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->uid, 0u);
    EXPECT_EQ(root->gid, 0u);
    EXPECT_FALSE(root->groups.empty());
    EXPECT_FALSE(root->home.empty());
    EXPECT_FALSE(LookUpAccount("no-such-account-here").has_value());
    EXPECT_FALSE(LookUpAccount("").has_value());
}

TEST(UserLogonTest, ThePamServiceIsTheSchedulersOwnWhenConfigured) {
    testsupport::TempDir dir;
    PamUserLogon login(dir.path());
    EXPECT_EQ(login.service_name(), "login");
    testsupport::write_text_file(dir.file("taskwarden"), "auth required pam_deny.so\n");
    EXPECT_EQ(PamUserLogon(dir.path()).service_name(), "taskwarden");
}

TEST(UserLogonTest, EveryCheckClearsThePassword) {
    std::string password = "secret";
    PamUserLogon pam;
    EXPECT_FALSE(pam.check_password("no-such-account-here", password));
    EXPECT_TRUE(password.empty());
    password = "secret";
    UnsupportedUserLogon none;
    EXPECT_FALSE(none.check_password("root", password));
    EXPECT_TRUE(password.empty());
    RecordingUserLogon fake;
    fake.passwords["ann"] = "pw";
    password = "pw";
    EXPECT_TRUE(fake.check_password("ann", password));
    EXPECT_TRUE(password.empty());
    password = "no";
    EXPECT_FALSE(fake.check_password("ann", password));
    EXPECT_EQ(fake.checked, (std::vector<std::string>{"ann", "ann"}));
    std::string secret = "abc";
    ClearSecret(secret);
    EXPECT_TRUE(secret.empty());
}

} // namespace
