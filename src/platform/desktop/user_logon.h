// Accounts of the machine: checking an account's password (PAM) and its details from the
// password database, for starting a program as that account (the launcher's account start).
// The password is never kept: the check clears the caller's copy.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::desktop {

struct UserAccount {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // supplementary groups, the primary one included
    std::string home, shell;
};

class UserLogon {
public:
    virtual ~UserLogon() = default;
    // Whether the password is the account's; `password` is cleared in every case.
    virtual bool check_password(const std::string& user, std::string& password) = 0;
    // The account's details; nothing for an unknown account.
    virtual std::optional<UserAccount> account(const std::string& user) = 0;
};

// The password database of this machine (getpwnam_r, getgrouplist).
std::optional<UserAccount> LookUpAccount(const std::string& user);

// Overwrites the text's characters before it is emptied.
void ClearSecret(std::string& secret);

// Nothing here: every check fails.
class UnsupportedUserLogon final : public UserLogon {
public:
    bool check_password(const std::string&, std::string& password) override {
        ClearSecret(password);
        return false;
    }
    std::optional<UserAccount> account(const std::string&) override { return std::nullopt; }
};

// PAM with the service "taskwarden" when the system has its configuration
// (/etc/pam.d/taskwarden), else "login"; accounts from the password database.
class PamUserLogon final : public UserLogon {
public:
    explicit PamUserLogon(std::string pam_folder = "/etc/pam.d") : pam_folder_(std::move(pam_folder)) {}
    bool check_password(const std::string& user, std::string& password) override;
    std::optional<UserAccount> account(const std::string& user) override { return LookUpAccount(user); }
    // The PAM service the check uses.
    std::string service_name() const;

private:
    std::string pam_folder_;
};

// Test double: the passwords and accounts the test sets; every check is recorded by user.
class RecordingUserLogon final : public UserLogon {
public:
    std::map<std::string, std::string> passwords; // user -> the password that passes
    std::map<std::string, UserAccount> accounts;
    std::vector<std::string> checked;
    bool check_password(const std::string& user, std::string& password) override;
    std::optional<UserAccount> account(const std::string& user) override;
};

} // namespace platform::desktop
