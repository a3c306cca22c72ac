#include "backoffice/config/membership_letters.h"

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"

namespace bo {

namespace {
constexpr const char* kSection = "String";
}

Tw_MemLtrtype::Tw_MemLtrtype(const std::string& directory, const std::string& name)
    : path_(platform::fs::join(directory, name)) {
    Read();
}

void Tw_MemLtrtype::Read() {
    try {
        const platform::IniFile ini(path_);
        WelcomeFile = ini.ReadString(kSection, "WECOME_FILE", "");
        RenewalFile = ini.ReadString(kSection, "RENEWAL_FILE", "");
        WarningFile = ini.ReadString(kSection, "WARNING_FILE", "");
        WelcomeAppend = ini.ReadString(kSection, "WELCOME_APPEND", "") == "1";
        RenewalAppend = ini.ReadString(kSection, "RENEWAL_APPEND", "") == "1";
        WarningAppend = ini.ReadString(kSection, "WARNING_APPEND", "") == "1";
    } catch (const platform::Error&) {
        // A folder that cannot be reached reads as no settings.
    }
}

void Tw_MemLtrtype::Write() {
    platform::IniFile ini(path_);
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    ini.WriteStrings({{kSection, "WECOME_FILE", WelcomeFile},
                      {kSection, "RENEWAL_FILE", RenewalFile},
                      {kSection, "WARNING_FILE", WarningFile},
                      {kSection, "WELCOME_APPEND", flag(WelcomeAppend)},
                      {kSection, "RENEWAL_APPEND", flag(RenewalAppend)},
                      {kSection, "WARNING_APPEND", flag(WarningAppend)}});
}

} // namespace bo
