// The membership letter settings of the store, w_MemLtr.ini in the data directory: the
// welcome, renewal and expiring-membership letter files and whether each letter is appended
// to an existing output. The store settings editor creates one object when it starts, shows
// and edits its six values in the "Membership Letters" group and writes them on save.
//
// [String] keys: WECOME_FILE (spelled so: a WELCOME_FILE key is not read), RENEWAL_FILE,
// WARNING_FILE, WELCOME_APPEND, RENEWAL_APPEND, WARNING_APPEND. A flag is written "1" or "0"
// and read as set only when its text is exactly "1"; a missing key reads empty or clear.
// Paths are kept as typed (cp1252 on disk through the settings file).
#pragma once

#include <memory>
#include <string>

namespace shared {
class TSysFile;
}

namespace bo {

inline constexpr const char* kMembershipLetterFileName = "w_MemLtr.ini";

class Tw_MemLtrtype {
public:
    // Members empty and clear; the settings file directory + "\" + name; then Read. A file
    // that cannot be reached leaves the members as they are (and no settings object).
    Tw_MemLtrtype(const std::string& directory, const std::string& name);
    // Frees the settings object, which leaves the file holding the six keys: the values last
    // read or written (a missing file is created). A write failure here is dropped.
    virtual ~Tw_MemLtrtype();
    Tw_MemLtrtype(const Tw_MemLtrtype&) = delete;
    Tw_MemLtrtype& operator=(const Tw_MemLtrtype&) = delete;

    // Stores the six members in the settings file (nothing without the settings object);
    // platform::Error when the file cannot be written.
    virtual void Write();
    // Loads the six members from it (nothing without the settings object).
    virtual void Read();

    const std::string& Directory() const { return directory_; }
    const std::string& Name() const { return name_; }
    // The settings file's full path.
    std::string FileName() const;
    bool HasSettingsFile() const { return settings_ != nullptr; }

    std::string WelcomeFile, RenewalFile, WarningFile;
    bool WelcomeAppend = false, RenewalAppend = false, WarningAppend = false;

private:
    // The six values as the file holds them after the last Read or Write.
    struct Stored {
        std::string welcome, renewal, warning;
        bool welcome_append = false, renewal_append = false, warning_append = false;
    };
    void store(const Stored& values);

    std::string directory_;
    std::string name_;
    std::unique_ptr<shared::TSysFile> settings_;
    Stored stored_;
};

} // namespace bo
