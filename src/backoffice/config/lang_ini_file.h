// The open file of the language editor: one module file of one language, either a binary
// text record held whole in memory (as every settings record) or a report definition read
// and written as an INI file on the same path. The editor keeps exactly one open at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings/settings_record.h"

namespace platform {
class IniFile;
}

namespace bo {

class TTempListObj;

class TTess_Ini_readwrite : public shared::TTess_Conf_readwrite {
public:
    // Binary mode loads <directory>\<file name> as a settings record does (a path that exists
    // but cannot be read throws platform::FileError); INI mode reads nothing yet.
    TTess_Ini_readwrite(std::string_view directory, bool ini_mode, std::string_view file_name);
    ~TTess_Ini_readwrite() override;

    bool IniMode() const { return ini_ != nullptr; }
    // <directory>\<file name>, the path of either mode.
    const std::string& Path() const { return path_; }

    // The key's value; "" in binary mode, for a missing key or an unreadable file.
    std::string ReadString(std::string_view section, std::string_view key) const;
    // INI mode only (binary mode: nothing). Throws platform::FileError when not written.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes each report entry's text into its key in one replacement of the file (rule in
    // lang_root_data.h). Throws platform::FileError when not written; binary mode: nothing.
    void WriteEntries(const std::vector<TTempListObj*>& entries);

private:
    std::string path_;
    std::unique_ptr<platform::IniFile> ini_;
};

} // namespace bo
