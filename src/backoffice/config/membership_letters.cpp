// The membership letter settings file w_MemLtr.ini (see membership_letters.h).
#include "backoffice/config/membership_letters.h"

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "shared/settings/sys_file.h"

namespace bo {

namespace {

// Carries six letter settings between public members, which a caller edits, and one settings file.
// The constructor opens the file and reads it, Write saves the members, and the destructor saves
// once more. That last save uses stored_, the copy taken at the end of Read and Write, so member
// edits made after the last Write are not saved by it.
constexpr const char* kWelcomeFileKey = "WECOME_FILE";
constexpr const char* kRenewalFileKey = "RENEWAL_FILE";
constexpr const char* kWarningFileKey = "WARNING_FILE";
constexpr const char* kWelcomeAppendKey = "WELCOME_APPEND";
constexpr const char* kRenewalAppendKey = "RENEWAL_APPEND";
constexpr const char* kWarningAppendKey = "WARNING_APPEND";

const char* flag_text(bool on) {
    return on ? "1" : "0";
}

} // namespace

Tw_MemLtrtype::Tw_MemLtrtype(const std::string& directory, const std::string& name)
    : directory_(directory), name_(name) {
    try {
        settings_ = std::make_unique<shared::TSysFile>(name_, directory_);
        // The section must be set before Read below, which looks its keys up by name alone.
        settings_->SStrSect = "String";
    } catch (const platform::Error&) {
        // A folder that cannot be reached: no settings object, nothing read or written.
        settings_.reset();
    }
    Read();
}

Tw_MemLtrtype::~Tw_MemLtrtype() {
    if (!settings_) return;
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
        store(stored_);
    } catch (const std::exception&) {
        // Freeing never fails; a save the user asked for reported its own failure.
    }
}

std::string Tw_MemLtrtype::FileName() const {
    return platform::fs::join(directory_, name_);
}

// Uses settings_ unchecked; both callers return first when it is null.
void Tw_MemLtrtype::store(const Stored& values) {
    settings_->WString(kWelcomeFileKey, values.welcome);
    settings_->WString(kRenewalFileKey, values.renewal);
    settings_->WString(kWarningFileKey, values.warning);
    settings_->WString(kWelcomeAppendKey, flag_text(values.welcome_append));
    settings_->WString(kRenewalAppendKey, flag_text(values.renewal_append));
    settings_->WString(kWarningAppendKey, flag_text(values.warning_append));
}

void Tw_MemLtrtype::Write() {
    if (!settings_) return;
    const Stored values{WelcomeFile, RenewalFile, WarningFile, WelcomeAppend, RenewalAppend, WarningAppend};
    // The file comes first: when store throws, stored_ keeps its earlier values and the destructor
    // writes those.
    store(values);
    stored_ = values;
}

void Tw_MemLtrtype::Read() {
    if (!settings_) return;
    try {
        WelcomeFile = settings_->RString(kWelcomeFileKey);
        RenewalFile = settings_->RString(kRenewalFileKey);
        WarningFile = settings_->RString(kWarningFileKey);
        // Text such as "01" or "yes" loads as clear, and the next store writes it back as "0".
        WelcomeAppend = settings_->RString(kWelcomeAppendKey) == "1";
        RenewalAppend = settings_->RString(kRenewalAppendKey) == "1";
        WarningAppend = settings_->RString(kWarningAppendKey) == "1";
    } catch (const platform::Error&) {
        // An unreadable file reads as no settings.
    }
    stored_ = {WelcomeFile, RenewalFile, WarningFile, WelcomeAppend, RenewalAppend, WarningAppend};
}

} // namespace bo
