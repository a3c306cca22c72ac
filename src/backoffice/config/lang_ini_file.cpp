// The language editor's open file.
#include "backoffice/config/lang_ini_file.h"

#include "backoffice/config/lang_root_data.h"
#include "platform/ini/ini_file.h"

namespace bo {

namespace {
// INI mode hands the base class an empty name, so a report definition isn't given to it as a
// binary record; the real path is kept in path_ for either mode.
std::string_view binary_name(bool ini_mode, std::string_view file_name) {
    return ini_mode ? std::string_view() : file_name;
}
} // namespace

TTess_Ini_readwrite::TTess_Ini_readwrite(std::string_view directory, bool ini_mode,
                                         std::string_view file_name)
    : shared::TTess_Conf_readwrite(directory, binary_name(ini_mode, file_name)),
      path_(directory.empty() ? std::string(file_name) : AddBackSlash(directory) + std::string(file_name)) {
    // This pointer doubles as the mode flag: IniMode and the read and write methods below all test
    // it. path_ is already initialised when the body runs.
    if (ini_mode) ini_ = std::make_unique<platform::IniFile>(path_);
}

// Defined here, where IniFile is a complete type, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
TTess_Ini_readwrite::~TTess_Ini_readwrite() = default;

std::string TTess_Ini_readwrite::ReadString(std::string_view section, std::string_view key) const {
    if (!ini_) return {};
    try {
        return ini_->ReadString(section, key, "");
    } catch (const std::exception&) {
        return {};
    }
}

void TTess_Ini_readwrite::WriteString(std::string_view section, std::string_view key,
                                      std::string_view value) {
    if (ini_) ini_->WriteString(section, key, value);
}

void TTess_Ini_readwrite::WriteEntries(const std::vector<TTempListObj*>& entries) {
    if (!ini_) return;
    std::vector<platform::IniWrite> writes;
    for (const TTempListObj* entry : entries) {
        if (!entry->Report || entry->Section.empty() || entry->Key.empty()) continue;
        // The value is built on what the file holds now, because a part 1 entry replaces only the
        // first part and keeps the rest.
        const std::string current = ReadString(entry->Section, entry->Key);
        std::string value = ReportEntryValue(*entry, current);
        // Unchanged values are left out of the batch.
        if (value != current) writes.push_back({entry->Section, entry->Key, std::move(value)});
    }
    ini_->WriteStrings(writes);
}

} // namespace bo
