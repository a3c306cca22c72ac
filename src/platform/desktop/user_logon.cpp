// Accounts and the PAM password check (see user_logon.h).
#include "platform/desktop/user_logon.h"

#include <grp.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::desktop {

namespace {

// The conversation answers every password prompt with the secret and nothing else; PAM frees
// the answers it gets (after clearing them itself is not promised, so they are cleared here
// only for the copy this side keeps).
int conversation(int count, const pam_message** messages, pam_response** responses, void* data) {
    if (count <= 0 || !messages || !responses) return PAM_CONV_ERR;
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!answers) return PAM_BUF_ERR;
    const auto* secret = static_cast<const std::string*>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF || messages[i]->msg_style == PAM_PROMPT_ECHO_ON) {
            answers[i].resp = ::strdup(secret->c_str());
            if (!answers[i].resp) {
                for (int j = 0; j < i; ++j)
                    if (answers[j].resp) {
                        ::explicit_bzero(answers[j].resp, std::strlen(answers[j].resp));
                        std::free(answers[j].resp);
                    }
                std::free(answers);
                return PAM_BUF_ERR;
            }
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

} // namespace

void ClearSecret(std::string& secret) {
    if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

std::optional<UserAccount> LookUpAccount(const std::string& user) {
    if (user.empty()) return std::nullopt;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    UserAccount account;
    account.name = found->pw_name;
    account.uid = found->pw_uid;
    account.gid = found->pw_gid;
    account.home = found->pw_dir ? found->pw_dir : "";
    account.shell = found->pw_shell ? found->pw_shell : "";
    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) < 0) count = 0;
    }
    groups.resize(static_cast<std::size_t>(count));
    if (groups.empty()) groups.push_back(account.gid);
    account.groups = std::move(groups);
    return account;
}

std::string PamUserLogon::service_name() const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(pam_folder_) / "taskwarden", ec) ? "taskwarden"
                                                                                           : "login";
}

bool PamUserLogon::check_password(const std::string& user, std::string& password) {
    pam_conv conv{conversation, &password};
    pam_handle_t* handle = nullptr;
    bool ok = false;
    if (!user.empty() && ::pam_start(service_name().c_str(), user.c_str(), &conv, &handle) == PAM_SUCCESS) {
        int status = ::pam_authenticate(handle, PAM_SILENT);
        if (status == PAM_SUCCESS) status = ::pam_acct_mgmt(handle, PAM_SILENT);
        ok = status == PAM_SUCCESS;
        ::pam_end(handle, status);
    }
    ClearSecret(password);
    return ok;
}

bool RecordingUserLogon::check_password(const std::string& user, std::string& password) {
    checked.push_back(user);
    const auto it = passwords.find(user);
    const bool ok = it != passwords.end() && it->second == password;
    ClearSecret(password);
    return ok;
}

std::optional<UserAccount> RecordingUserLogon::account(const std::string& user) {
    const auto it = accounts.find(user);
    if (it == accounts.end()) return std::nullopt;
    return it->second;
}

} // namespace platform::desktop
