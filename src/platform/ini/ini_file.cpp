// INI files read and written line by line with the Windows profile-file rules, so a write
// touches only the line it changes and keeps comments, spacing and line ends elsewhere.
#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace platform {
namespace {

// File layout (cp1252 text, lines ending CR LF or LF; the last line may have no end):
//   [name]        section header; blanks around the name are ignored
//   key=value     entry of the section above; blanks around key and value are ignored and
//                 one pair of matching quotes ("..." or '...') around the value is removed
//   ;text #text   comment
// Blank lines, lines before the first section, and other lines without "=" are ignored.
// Names match without regard to case; the first section of a name and the first key of a
// name within it are the ones seen. A line is kept here as it is, with its own line end.
enum class LineKind { Other, Section, Key };

struct Line {
    std::string text; // without the line end, cp1252
    std::string eol;  // "\r\n", "\n" or "" (last line without an end)
    LineKind kind = LineKind::Other;
    std::string name;  // section name or key, trimmed, cp1252
    std::string value; // key value, trimmed, cp1252
};

struct Document {
    std::vector<Line> lines;
    std::string eol = "\r\n"; // style for new lines

    std::string bytes() const {
        std::string out;
        for (const auto& line : lines)
            out += line.text + line.eol;
        return out;
    }
};

bool is_blank(unsigned char c) {
    return c <= ' ';
}

std::string_view trim_view(std::string_view s) {
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

Line classify(std::string text, std::string eol) {
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const std::string_view t = trim_view(line.text);
    if (t.empty() || t.front() == ';' || t.front() == '#') return line;
    if (t.front() == '[') {
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = std::string(trim_view(t.substr(1, close - 1)));
            return line;
        }
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return line;
    const std::string_view key = trim_view(t.substr(0, eq));
    if (key.empty()) return line;
    line.kind = LineKind::Key;
    line.name = std::string(key);
    line.value = std::string(trim_view(t.substr(eq + 1)));
    return line;
}

Document parse(std::string_view bytes) {
    Document doc;
    const std::size_t first_lf = bytes.find('\n');
    if (first_lf != std::string_view::npos && (first_lf == 0 || bytes[first_lf - 1] != '\r')) doc.eol = "\n";
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            doc.lines.push_back(classify(std::string(bytes.substr(start)), ""));
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        const std::size_t end = crlf ? lf - 1 : lf;
        doc.lines.push_back(classify(std::string(bytes.substr(start, end - start)), crlf ? "\r\n" : "\n"));
        start = lf + 1;
    }
    return doc;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_cp1252(static_cast<unsigned char>(a[i])) != upper_cp1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A section or key name given by a caller: UTF-8 in, trimmed cp1252 out.
std::string disk_name(std::string_view utf8) {
    return std::string(trim_view(utf8_to_cp1252(utf8)));
}

// Line range [header, end) of the first section of a name, or nullopt.
struct Range {
    std::size_t header, end;
};

std::size_t section_end(const Document& doc, std::size_t header) {
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

std::optional<Range> find_section(const Document& doc, std::string_view name, std::size_t from = 0) {
    for (std::size_t i = from; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == LineKind::Section && same_name(doc.lines[i].name, name))
            return Range{i, section_end(doc, i)};
    return std::nullopt;
}

const Line* find_key(const Document& doc, std::string_view section, std::string_view key) {
    const auto range = find_section(doc, section);
    if (!range) return nullptr;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (doc.lines[i].kind == LineKind::Key && same_name(doc.lines[i].name, key)) return &doc.lines[i];
    return nullptr;
}

// One pair of matching quotes around a read value is removed, as GetPrivateProfileString does.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> read_value(const Document& doc, std::string_view section, std::string_view key) {
    const Line* line = find_key(doc, disk_name(section), disk_name(key));
    if (!line) return std::nullopt;
    return cp1252_to_utf8(unquote(line->value));
}

// Keys of a section in file order, the first of each name only.
std::vector<const Line*> section_keys(const Document& doc, std::string_view section) {
    std::vector<const Line*> keys;
    const auto range = find_section(doc, disk_name(section));
    if (!range) return keys;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != LineKind::Key) continue;
        bool seen = false;
        for (const Line* k : keys)
            seen = seen || same_name(k->name, line.name);
        if (!seen) keys.push_back(&line);
    }
    return keys;
}

// Strict integer parse of a whole text: optional sign, then decimal digits, or hexadecimal
// after "$" or "0x".
std::optional<std::int64_t> parse_integer(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    if (magnitude > limit) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<double> parse_float(std::string_view s) {
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// A missing or unreadable file reads as empty, as the Windows profile calls read it.
Document load_for_read(const std::string& path) {
    const std::string native = fs::resolve(path);
    if (!fs::file_exists(native)) return Document{};
    try {
        return parse(fs::read_file(native));
    } catch (const FileError&) {
        return Document{};
    }
}

// For a change the file must be read when it exists: a failed read is an error, never a
// reason to replace the file with a fresh one.
// Holds the INI file's folder locked (flock on the folder itself, exclusive) while a write
// reads, changes and saves the file, so writers in other processes never save over each
// other's changes: each write reads the file again once it holds the lock. The save replaces
// the file, so the file itself cannot carry the lock, and no lock file is left beside it.
// Where the folder cannot be locked (a file system without flock) the write goes on unlocked.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const std::string& native) {
        std::string folder = std::filesystem::path(native).parent_path().string();
        if (folder.empty()) folder = ".";
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FolderWriteLock() {
        if (fd_ >= 0) ::close(fd_); // closing lets go of the lock
    }
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    int fd_ = -1;
};

Document load_for_write(const std::string& native) {
    if (!fs::file_exists(native)) return Document{};
    return parse(fs::read_file(native));
}

void save(const std::string& path, const std::string& native, const Document& doc) {
    try {
        fs::write_file_atomic(native, doc.bytes());
    } catch (const FileError&) {
        throw;
    } catch (const std::exception& e) {
        throw FileError("cannot write INI file '" + path + "': " + e.what());
    }
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const auto value = read_value(load_for_read(path_), section, key);
    return value ? *value : std::string(def);
}

std::int64_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int64_t def) const {
    const auto value = read_value(load_for_read(path_), section, key);
    if (!value) return def;
    return parse_integer(*value).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const auto value = read_value(load_for_read(path_), section, key);
    if (!value) return def;
    return same_text(*value, "yes") || same_text(*value, "true") || *value == "1";
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const auto value = read_value(load_for_read(path_), section, key);
    if (!value) return def;
    return parse_float(*value).value_or(def);
}

namespace {

// Sets one key in the document: an existing key's line is replaced (keeping the key's
// spelling), a new key goes after the last non-blank line of its section, a new section at the
// end of the file.
void apply_write(Document& doc, const std::string& path, const IniWrite& write) {
    const std::string section_name = disk_name(write.section);
    const std::string key_name = disk_name(write.key);
    if (section_name.empty() || key_name.empty())
        throw Error("cannot write INI file '" + path + "': empty section or key name ([" + write.section +
                    "] " + write.key + ")");
    const std::string bytes = utf8_to_cp1252(write.value);

    // A line added after the last line of the file gives that line an end first.
    auto insert_at = [&doc](std::size_t at, std::string text) {
        if (at > 0 && doc.lines[at - 1].eol.empty()) doc.lines[at - 1].eol = doc.eol;
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                         classify(std::move(text), doc.eol));
    };

    if (const auto range = find_section(doc, section_name)) {
        std::size_t last = range->header;
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            Line& line = doc.lines[i];
            if (line.kind == LineKind::Key && same_name(line.name, key_name)) {
                line = classify(line.name + "=" + bytes, line.eol);
                return;
            }
            if (!trim_view(line.text).empty()) last = i;
        }
        insert_at(last + 1, key_name + "=" + bytes);
    } else {
        std::size_t at = doc.lines.size();
        if (at > 0 && !trim_view(doc.lines[at - 1].text).empty()) insert_at(at++, "");
        insert_at(at++, "[" + section_name + "]");
        insert_at(at, key_name + "=" + bytes);
    }
}

// Removes every line of the key in the first section of its name (duplicates included, so
// the key is gone afterwards); false when there was none.
bool remove_key(Document& doc, std::string_view section, std::string_view key) {
    const auto range = find_section(doc, disk_name(section));
    if (!range) return false;
    const std::string key_name = disk_name(key);
    bool changed = false;
    for (std::size_t i = range->end; i-- > range->header + 1;) {
        if (doc.lines[i].kind == LineKind::Key && same_name(doc.lines[i].name, key_name)) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    return changed;
}

} // namespace

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteStrings({IniWrite{std::string(section), std::string(key), std::string(value)}});
}

void IniFile::WriteStrings(const std::vector<IniWrite>& writes) {
    WriteStrings(writes, {});
}

void IniFile::WriteStrings(const std::vector<IniWrite>& writes, const std::vector<IniKey>& removes) {
    if (writes.empty() && removes.empty()) return;
    const std::string native = fs::resolve(path_);
    const FolderWriteLock lock(native);
    Document doc = load_for_write(native);
    bool changed = !writes.empty();
    for (const IniWrite& write : writes)
        apply_write(doc, path_, write);
    for (const IniKey& remove : removes)
        changed = remove_key(doc, remove.section, remove.key) || changed;
    if (changed) save(path_, native, doc);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Removes every line of the key in the section that readers see (duplicates included, so
// the key is gone afterwards). A missing file, section or key changes nothing.
void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::string native = fs::resolve(path_);
    const FolderWriteLock lock(native);
    Document doc = load_for_write(native);
    if (remove_key(doc, section, key)) save(path_, native, doc);
}

// Removes each section of the name: its header and every line up to the next header.
void IniFile::EraseSection(std::string_view section) {
    const std::string native = fs::resolve(path_);
    const FolderWriteLock lock(native);
    Document doc = load_for_write(native);
    const std::string name = disk_name(section);
    bool changed = false;
    while (const auto range = find_section(doc, name)) {
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        changed = true;
    }
    if (changed) save(path_, native, doc);
}

bool IniFile::SectionExists(std::string_view section) const {
    return find_section(load_for_read(path_), disk_name(section)).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return read_value(load_for_read(path_), section, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    const Document doc = load_for_read(path_);
    std::vector<std::string> names;
    for (const Line* line : section_keys(doc, section))
        names.push_back(cp1252_to_utf8(line->name));
    return names;
}

std::vector<std::string> IniFile::ReadSections() const {
    const Document doc = load_for_read(path_);
    std::vector<std::string> names;
    std::vector<const std::string*> seen;
    for (const auto& line : doc.lines) {
        if (line.kind != LineKind::Section || line.name.empty()) continue;
        bool dup = false;
        for (const auto* s : seen)
            dup = dup || same_name(*s, line.name);
        if (dup) continue;
        seen.push_back(&line.name);
        names.push_back(cp1252_to_utf8(line.name));
    }
    return names;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
    const Document doc = load_for_read(path_);
    std::vector<std::string> lines;
    for (const Line* line : section_keys(doc, section))
        lines.push_back(cp1252_to_utf8(line->name) + "=" + cp1252_to_utf8(unquote(line->value)));
    return lines;
}

fs::DriveMap load_drive_map(const std::string& ini_path) {
    const IniFile ini(ini_path);
    fs::DriveMap map;
    for (const std::string& entry : ini.ReadSectionValues("Drives")) {
        const std::size_t eq = entry.find('=');
        const std::string key = entry.substr(0, eq);
        const std::string folder = entry.substr(eq + 1);
        if (same_text(key, "Root"))
            map.set_root(folder);
        else if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z')))
            map.set_drive(key[0], folder);
    }
    return map;
}

} // namespace platform
