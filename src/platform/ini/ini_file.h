// INI files with the Windows profile-file semantics: sections and keys matched without
// regard to case, the first of duplicate keys wins, values trimmed, a missing file or key
// gives the default, writes keep every other line as it was. The file is read on each call,
// so another program's writes are seen at once, as with the Windows profile calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/paths.h"

namespace platform {

// One key to write: section, key and value (UTF-8).
struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
};

// One key to remove: section and key (UTF-8).
struct IniKey {
    std::string section;
    std::string key;
};

class IniFile {
public:
    // `path` is a suite path (resolved through platform/fs on every call; an unmapped drive
    // throws FileError); contents are cp1252 on disk, UTF-8 here.
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    // The value trimmed, without one pair of matching quotes ("..." or '...') around it; a
    // missing or unreadable file, section or key gives def.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal after "$" or "0x"; any other text gives def.
    std::int64_t ReadInteger(std::string_view section, std::string_view key, std::int64_t def) const;
    // The suite's boolean option: true when the value is "yes" or "true" in any case;
    // a missing key gives def; "1" is true too (the class library writes booleans as 1/0).
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // A number with "." as decimal point (never the locale's); any other text gives def.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    // Writes create the file and the section as needed and keep every other line byte for
    // byte: an existing key's line is replaced (keeping the key's spelling), a new key goes
    // after the last non-blank line of its section, a new section at the end of the file.
    // The file is replaced atomically; platform::FileError when it cannot be written.
    // Booleans are written as 1/0.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Several writes applied in order, as WriteString applies each, and stored in one atomic
    // replacement: after an error the file is as it was. An empty list writes nothing.
    void WriteStrings(const std::vector<IniWrite>& writes);
    // The same, then every line of each key of `removes` goes (as DeleteKey), all in the one
    // replacement. Nothing to write or remove: no write.
    void WriteStrings(const std::vector<IniWrite>& writes, const std::vector<IniKey>& removes);
    void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // DeleteKey removes every line of the key in the section (duplicates too); EraseSection
    // removes each section of the name, header and lines. Nothing to remove: no write.
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Key names of a section in file order (first of duplicates only); section names in order
    // (first spelling of each).
    std::vector<std::string> ReadSection(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    // "key=value" lines of a section in file order, values as ReadString gives them.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;

private:
    std::string path_;
};

// Reads the drive map from section [Drives] of an installation INI: "Root=<folder>" and one
// "<letter>=<folder>" per drive that lives elsewhere. A missing file gives an empty map.
fs::DriveMap load_drive_map(const std::string& ini_path);

} // namespace platform
