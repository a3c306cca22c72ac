// The membership letter settings of the store, w_MemLtr.ini in the data directory: the
// welcome, renewal and expiring-membership letter files and whether each letter is appended
// to an existing output. The keys live in the [String] section; a flag is written as "1" or
// "0" and read as set only when its text is exactly "1".
#pragma once

#include <string>

namespace bo {

inline constexpr const char* kMembershipLetterFileName = "w_MemLtr.ini";

class Tw_MemLtrtype {
public:
    // The file `directory`/`name`, read at once (a missing file gives empty paths, no appends).
    Tw_MemLtrtype(const std::string& directory, const std::string& name);
    void Read();
    // The six keys in one replacement of the file; platform::Error when it cannot be written.
    void Write();
    const std::string& FileName() const { return path_; }

    std::string WelcomeFile, RenewalFile, WarningFile;
    bool WelcomeAppend = false, RenewalAppend = false, WarningAppend = false;

private:
    std::string path_;
};

} // namespace bo
