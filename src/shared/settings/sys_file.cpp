// Section settings files: the cached INI reader and the typed sections on top of it.
#include "shared/settings/sys_file.h"

#include <cstdint>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_text.h"

namespace shared {

namespace fs = platform::fs;

namespace {

// The file's lines as TStringList reads them: split at LF, a CR before it dropped, no line
// after a final line end.
std::vector<std::string> load_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::string bytes;
    try {
        if (!fs::file_exists(path)) return lines;
        bytes = fs::read_file(path);
    } catch (const platform::FileError&) {
        return lines; // an unreadable file reads as empty, like a missing one
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back(platform::cp1252_to_utf8(std::string_view(bytes).substr(start, stop - start)));
        start = next;
    }
    return lines;
}

std::string without_trailing_blanks(std::string_view s) {
    const std::size_t end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

} // namespace

bool ini_text_to_integer(std::string_view text, long& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFu) return false; // beyond 32 bits
    }
    std::int64_t result;
    if (base == 16) { // hexadecimal texts are 32-bit patterns: $FFFFFFFF is -1
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
        result = static_cast<std::int64_t>(magnitude);
    }
    value = static_cast<long>(negative ? -result : result);
    return true;
}

// --- TmyIniFile ---

TmyIniFile::TmyIniFile(std::string file_name) : File_Name(std::move(file_name)) {
    FileData = load_lines(File_Name);
    if (FileData.empty()) FileData.push_back("[" + File_Name + "]");
    IniFile = std::make_unique<platform::IniFile>(File_Name);
}

TmyIniFile::~TmyIniFile() = default;

void TmyIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    ReadOnly = false;
    IniFile->WriteString(section, key, value);
}

void TmyIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    ReadOnly = false;
    IniFile->WriteBool(section, key, value);
}

void TmyIniFile::WriteInteger(std::string_view section, std::string_view key, long value) {
    ReadOnly = false;
    IniFile->WriteInteger(section, key, value);
}

void TmyIniFile::EraseSection(std::string_view section) {
    ReadOnly = false;
    IniFile->EraseSection(section);
}

bool TmyIniFile::find_Section(std::string_view section, bool& found_last) {
    const std::string header = "[" + platform::upper_text(section) + "]";
    found_last = false;
    if (SectIndex >= 0 && SectIndex < static_cast<long>(FileData.size()) &&
        platform::upper_text(FileData[SectIndex]) == header) {
        found_last = true;
        return true;
    }
    // Another section: the remembered key line belongs to the old one.
    SectIndex = -1;
    DataIndex = -1;
    for (std::size_t i = 0; i < FileData.size(); ++i) {
        if (platform::upper_text(FileData[i]) == header) {
            SectIndex = static_cast<long>(i);
            return true;
        }
    }
    return false;
}

std::string TmyIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) {
    if (!ReadOnly) return IniFile->ReadString(section, key, def);
    bool found_last = false;
    if (!find_Section(section, found_last)) return std::string(def);

    const std::string prefix = platform::upper_text(key) + "=";
    const std::size_t p = prefix.size();
    const auto holds_key = [&](long index) {
        if (index < 0 || index >= static_cast<long>(FileData.size())) return false;
        const std::string& line = FileData[index];
        return line.find('=') == p - 1 && platform::upper_text(line.substr(0, p)) == prefix;
    };
    const long count = static_cast<long>(FileData.size());

    // The remembered line and the one after it: reading a section's keys in order costs one
    // or two comparisons each.
    if (found_last && DataIndex >= 0) {
        if (DataIndex >= count - 1) DataIndex = count - 2;
        for (long candidate : {DataIndex + 1, DataIndex}) {
            if (holds_key(candidate)) {
                DataIndex = candidate;
                return without_trailing_blanks(std::string_view(FileData[candidate]).substr(p));
            }
        }
    }
    // Otherwise the section's lines, up to the next section header.
    for (long i = SectIndex + 1; i < count; ++i) {
        const std::string& line = FileData[i];
        if (!line.empty() && line.front() == '[') break;
        if (holds_key(i)) {
            DataIndex = i;
            return line.substr(p);
        }
    }
    return std::string(def);
}

bool TmyIniFile::ReadBool(std::string_view section, std::string_view key, bool def) {
    long value = 0;
    if (!ini_text_to_integer(ReadString(section, key, def ? "1" : "0"), value)) return false;
    return value != 0;
}

long TmyIniFile::ReadInteger(std::string_view section, std::string_view key, long def) {
    long value = 0;
    if (!ini_text_to_integer(ReadString(section, key, std::to_string(def)), value)) return 0;
    return value;
}

void TmyIniFile::ReadSection(std::string_view section, std::vector<std::string>& list) {
    list.clear();
    if (!ReadOnly) {
        list = section.empty() ? IniFile->ReadSections() : IniFile->ReadSection(section);
        return;
    }
    if (section.empty()) {
        for (const std::string& line : FileData) {
            if (line.empty() || line.front() != '[') continue;
            const std::size_t close = line.find(']');
            list.push_back(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        }
        return;
    }
    bool found_last = false;
    if (!find_Section(section, found_last)) return;
    for (std::size_t i = static_cast<std::size_t>(SectIndex) + 1; i < FileData.size(); ++i) {
        const std::string& line = FileData[i];
        if (line.empty()) continue;
        if (line.front() == '[') break;
        if (line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) list.push_back(line.substr(0, eq));
    }
}

// --- TSysFile ---

TSysFile::TSysFile(std::string_view file_name, std::string_view directory) {
    std::string name(file_name);
    if (fs::ExtractFileExt(name).empty()) name += ".ini";
    FilePtr = std::make_unique<TmyIniFile>(SysAddBackSlash(directory) + name);
}

void TSysFile::WString(std::string_view key, std::string_view value) {
    FilePtr->WriteString(SStrSect, key, value);
}

std::string TSysFile::RString(std::string_view key) {
    return FilePtr->ReadString(SStrSect, key, "");
}

void TSysFile::WInteger(std::string_view key, long value) {
    FilePtr->WriteInteger(SIntSect, key, value);
}

long TSysFile::RInteger(std::string_view key) {
    return FilePtr->ReadInteger(SIntSect, key, 0);
}

void TSysFile::WBoolean(std::string_view key, bool value) {
    FilePtr->WriteBool(SBoolSect, key, value);
}

bool TSysFile::RBoolean(std::string_view key) {
    return FilePtr->ReadBool(SBoolSect, key, false);
}

void TSysFile::WSString(std::string_view key, std::string_view value) {
    FilePtr->WriteString(SStrSect, "JV" + Encode(key), Encode(value));
}

std::string TSysFile::RSString(std::string_view key) {
    return Decode(FilePtr->ReadString(SStrSect, "JV" + Encode(key), ""));
}

void TSysFile::WSInteger(std::string_view key, long value) {
    FilePtr->WriteInteger(SIntSect, "JV" + Encode(key), value);
}

long TSysFile::RSInteger(std::string_view key) {
    return FilePtr->ReadInteger(SIntSect, "JV" + Encode(key), 0);
}

void TSysFile::WSBoolean(std::string_view key, bool value) {
    FilePtr->WriteBool(SBoolSect, "JV" + Encode(key), value);
}

bool TSysFile::RSBoolean(std::string_view key) {
    return FilePtr->ReadBool(SBoolSect, "JV" + Encode(key), false);
}

void TSysFile::SSectName(int index, std::string_view name) {
    switch (index) {
    case 1:
        SBoolSect = name;
        break;
    case 2:
        SIntSect = name;
        break;
    case 3:
        SStrSect = name;
        break;
    default:
        break;
    }
}

std::string TSysFile::GSectName(int index) const {
    switch (index) {
    case 1:
        return SBoolSect;
    case 2:
        return SIntSect;
    case 3:
        return SStrSect;
    default:
        return {};
    }
}

void TSysFile::SSectClear(int index) {
    if (index >= 1 && index <= 3) FilePtr->EraseSection(GSectName(index));
}

void TSysFile::WVariable(std::string_view name, std::string_view value) {
    SStrSect = "Vars";
    WString(name, value);
}

std::string TSysFile::RVariable(std::string_view name) {
    SStrSect = "Vars";
    return RString(name);
}

} // namespace shared
