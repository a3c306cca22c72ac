/*
 * Reads the client edition, the transfer hub and the log switch from two INI files, and writes the
 * diagnostic log. The readers share ini_text, which turns a missing file or key into an empty
 * text, so each of them falls back to its default without an error.
 */
#include "receivedesk/app/receive_settings.h"

#include <charconv>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/log_file.h"
#include "shared/settings/sys_file.h"

namespace receivedesk {

namespace {

std::string lower(std::string_view text) {
    return platform::lower_cp1252(text);
}

std::string ini_text(const std::string& directory, const char* file, const char* section, const char* key) {
    const std::string path = platform::fs::join(directory, file);
    // Tested first, so that no INI object is made for a file that does not exist.
    if (!platform::fs::file_exists(path)) return {};
    shared::TmyIniFile ini(path);
    return ini.ReadString(section, key, "");
}

} // namespace

bool ClientSettings::IsCasavelEdition() const {
    return lower(client_name) == "casavel";
}

bool ClientSettings::IsQuillanEdition() const {
    return lower(platform::trim(client_name)) == "quillan";
}

ClientSettings ReadClientSettings(const std::string& program_dir) {
    ClientSettings settings;
    settings.client_name = ini_text(program_dir, kClientSettingsFile, "client", "name");
    const std::string hub =
        platform::trim(ini_text(program_dir, kClientSettingsFile, "central", "transferhub"));
    int value = 0;
    const auto [end, error] = std::from_chars(hub.data(), hub.data() + hub.size(), value);
    // The whole text must be a number: "12" gives 12, while "12a" stops before the end and an
    // empty text fails, so both leave the hub at 0.
    if (error == std::errc() && end == hub.data() + hub.size()) settings.transfer_hub = value;
    return settings;
}

bool ReadLogSetting(const std::string& data_dir) {
    return lower(ini_text(data_dir, kLogSettingsFile, "diagnostic", "logfile")) == "yes";
}

ReceiveLog::ReceiveLog(std::string directory, const platform::Clock& clock)
    : directory_(std::move(directory)), clock_(clock) {}

// Defined here because the header only declares TOrvantaLogFile, and deleting it through the
// unique_ptr needs the full type.
ReceiveLog::~ReceiveLog() = default;

std::string ReceiveLog::FileName() const {
    // The name is worked out from the clock at each call and opens no file.
    return shared::TOrvantaLogFile::dated_name(platform::fs::join(directory_, kLogFileName), clock_.now());
}

void ReceiveLog::WriteLog(std::string_view text) {
    if (!on_) return;
    if (!file_)
        file_ =
            std::make_unique<shared::TOrvantaLogFile>(platform::fs::join(directory_, kLogFileName), clock_);
    file_->WriteLine(text);
}

} // namespace receivedesk
