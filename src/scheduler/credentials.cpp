// Enciphering and deciphering the credentials kept in event files.
#include "scheduler/credentials.h"

#include <sodium.h>

#include <optional>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/security/key_file.h"

namespace scheduler {

namespace fs = platform::fs;

std::string credential_key_path(const SchedulerFolders& folders) {
    return fs::join(folders.data_folder, kCredentialKeyFileName);
}

bool ensure_credential_key(const SchedulerFolders& folders) {
    return shared::ensure_key_file(credential_key_path(folders), crypto_secretbox_KEYBYTES, "scheduler key");
}

bool ScrambleCredential(const SchedulerFolders& folders, std::string_view value, std::string& stored) {
    stored.clear();
    try {
        if (value.empty()) return true;
        const std::optional<std::string> sealed =
            shared::seal_with_key_file(credential_key_path(folders), value);
        if (!sealed) return false;
        stored = kCredentialSelector + *sealed;
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

bool DescrambleCredential(const SchedulerFolders& folders, std::string_view stored, std::string& value) {
    value.clear();
    try {
        if (stored.empty()) return true;
        if (stored.front() != kCredentialSelector) return false;
        std::optional<std::string> plain =
            shared::open_with_key_file(credential_key_path(folders), stored.substr(1));
        if (!plain) return false;
        value = std::move(*plain);
        return true;
    } catch (const platform::Error&) {
        value.clear();
        return false;
    }
}

} // namespace scheduler
