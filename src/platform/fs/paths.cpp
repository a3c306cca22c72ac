// Windows-style path texts to native paths: drive letters through the drive map, backslashes
// to slashes, and case-insensitive matching of each component against the real folder entries.
#include "platform/fs/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/error.h"

namespace platform::fs {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool has_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && is_ascii_letter(path[0]);
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool name_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Case folding of a UTF-8 file name the way Windows compares names of cp1252 text: ASCII
// letters, the Latin-1 capitals U+00C0..U+00DE (not the multiplication sign U+00D7), and the
// cp1252 extras S/Z with caron, the OE ligature and Y with diaeresis. Everything else
// (including bytes that are not valid UTF-8) compares byte for byte.
std::string fold_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto b = static_cast<unsigned char>(name[i]);
        auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (b < 0x80) {
            out += ascii_lower(static_cast<char>(b));
        } else if (b == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) { // U+00C0..U+00DE
            out += static_cast<char>(0xC3);
            out += static_cast<char>(next + 0x20);
            ++i;
        } else if (b == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) { // S caron, OE, Z caron
            out += static_cast<char>(0xC5);
            out += static_cast<char>(next + 1);
            ++i;
        } else if (b == 0xC5 && next == 0xB8) { // Y diaeresis U+0178 -> U+00FF
            out += static_cast<char>(0xC3);
            out += static_cast<char>(0xBF);
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// The entry of `folder` whose name equals `name` without regard to case; when several do
// (a case-sensitive file system may hold "Data" and "DATA"), the first in byte order, so the
// answer does not depend on directory order. Empty when none.
std::string find_entry_ignoring_case(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return {};
    const std::string wanted = fold_name(name);
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (fold_name(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

std::string current_directory() {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            throw FileError(std::string("cannot read the current directory: ") + std::strerror(errno));
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Position just after the last separator (either kind) or drive colon; 0 when none.
std::size_t name_start(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        char c = path[i - 1];
        if (is_separator(c) || c == ':') return i;
    }
    return 0;
}

// Position of the extension's dot in the file name part, or npos.
std::size_t extension_dot(std::string_view path) {
    std::size_t start = name_start(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < start) return std::string_view::npos;
    return dot;
}

DriveMap& global_drive_map() {
    static DriveMap map;
    return map;
}

} // namespace

void DriveMap::set_drive(char letter, std::string folder) {
    if (!is_ascii_letter(letter)) throw Error(std::string("not a drive letter: '") + letter + "'");
    drives_[ascii_upper(letter)] = std::move(folder);
}

std::string DriveMap::folder_for(char letter) const {
    if (!is_ascii_letter(letter)) return {};
    auto it = drives_.find(ascii_upper(letter));
    if (it != drives_.end()) return it->second;
    if (root_.empty()) return {};
    std::string root = root_;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root != "/") root += '/';
    return root + ascii_lower(letter);
}

const DriveMap& drive_map() {
    return global_drive_map();
}

void set_drive_map(DriveMap map) {
    global_drive_map() = std::move(map);
}

std::string to_native(std::string_view path, const DriveMap& map) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        throw FileError("network path '" + std::string(path) +
                        "': UNC paths are not supported; map the share to a drive letter");
    }
    std::string rest;
    std::string prefix;
    if (has_drive(path)) {
        const char letter = ascii_upper(path[0]);
        const std::string folder = map.folder_for(letter);
        if (folder.empty()) {
            throw FileError(std::string("drive ") + letter + ": of path '" + std::string(path) +
                            "' is not mapped to a folder (no drive map root and no entry for the drive)");
        }
        if (!is_directory(folder)) {
            throw FileError(std::string("drive ") + letter + ": is mapped to folder '" + folder +
                            "', which does not exist (path '" + std::string(path) + "')");
        }
        prefix = folder;
        rest = path.substr(2);
        // "F:name" (relative to the drive) and "F:\name" both start at the drive's folder.
        if (!rest.empty() && !is_separator(rest.front())) prefix += '/';
    } else {
        rest = path;
    }
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return prefix + rest;
}

std::string resolve(std::string_view path, const DriveMap& map) {
    std::string native = to_native(path, map);
    if (native.empty() || native.front() != '/') {
        std::string cwd = current_directory();
        native = native.empty() ? cwd : cwd + "/" + native;
    }

    // Walk the components; `resolved` holds the real spelling so far (no trailing slash,
    // empty for the root). Once a component does not exist, nothing below it can, so the rest
    // is kept as spelled without scanning.
    std::string resolved;
    bool parent_exists = true;
    std::size_t pos = 0;
    while (pos <= native.size()) {
        std::size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string_view component(native.data() + pos, end - pos);
        pos = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            std::size_t slash = resolved.rfind('/');
            resolved.erase(slash == std::string::npos ? 0 : slash);
            parent_exists = is_directory(resolved.empty() ? "/" : resolved);
            continue;
        }
        std::string candidate = resolved + "/" + std::string(component);
        if (parent_exists && !name_exists(candidate)) {
            std::string match = find_entry_ignoring_case(resolved, component);
            if (!match.empty()) {
                candidate = resolved + "/" + match;
            } else {
                parent_exists = false;
            }
        }
        resolved = std::move(candidate);
    }
    return resolved.empty() ? "/" : resolved;
}

std::string join(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if ((dir.size() == 2 && has_drive(dir)) || is_separator(dir.back()))
        return std::string(dir) + std::string(name);
    return std::string(dir) + "\\" + std::string(name);
}

std::string AddBackSlash(std::string_view s) {
    if (s.empty() || is_separator(s.back())) return std::string(s);
    return std::string(s) + "\\";
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, name_start(path)));
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(name_start(path)));
}

std::string ExtractFileExt(std::string_view path) {
    std::size_t dot = extension_dot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::size_t dot = extension_dot(path);
    return std::string(path.substr(0, dot == std::string_view::npos ? path.size() : dot)) + std::string(ext);
}

} // namespace platform::fs
