#include "scheduler/file_tests.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace scheduler {
namespace {

char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

bool name_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower_ascii(x) < lower_ascii(y); });
}

// The native path of a Windows-style path; nullopt when it cannot be mapped.
std::optional<std::string> native_of(std::string_view path) {
    try {
        return platform::fs::resolve(path);
    } catch (...) {
        return std::nullopt;
    }
}

bool native_is_folder(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class SearchMask { AnyEntry, Folders, FilesOnly };

struct Found {
    std::string name;
    bool folder = false;
};

// The entries of the search of `path` (a folder, then a pattern as its last component).
// Plain files match every mask, as in the directory search the engine was written against;
// the files-only mask leaves folders out.
std::vector<Found> search(std::string_view path, SearchMask mask) {
    std::vector<Found> found;
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view folder =
        cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
    const std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (pattern.empty() || folder.find_first_of("*?") != std::string_view::npos) return found;
    const auto native = native_of(folder.empty() ? std::string_view{"."} : folder);
    if (!native || !native_is_folder(*native)) return found;

    std::vector<std::string> names = platform::fs::list_directory(*native);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n == "." || n == ".."; }),
                names.end());
    std::stable_sort(names.begin(), names.end(), name_less);
    names.insert(names.begin(), {".", ".."});
    for (const std::string& name : names) {
        if (!WildcardMatch(pattern, name)) continue;
        const bool folder_entry = native_is_folder(*native + "/" + name);
        if (folder_entry && mask == SearchMask::FilesOnly) continue;
        found.push_back({name, folder_entry});
    }
    return found;
}

bool match_from(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (pi < p.size() && (p[pi] == '?' || lower_ascii(p[pi]) == lower_ascii(n[ni]))) {
            ++pi;
            ++ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '\\') out += '\\';
    out += name;
    return out;
}

std::string ShortPath(std::string_view path) {
    return std::string(path);
}

std::string CurrentUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_name == nullptr)
        return {};
    return result->pw_name;
}

std::string CurrentUserUpper() {
    std::string name = CurrentUserName();
    std::transform(name.begin(), name.end(), name.begin(), upper_ascii);
    return name;
}

bool IsCurrentUser(std::string_view name, std::string_view current_user) {
    if (name.empty()) return current_user.empty();
    return equal_ignoring_case(name, current_user);
}

bool IsCurrentUser(std::string_view name) {
    return IsCurrentUser(name, CurrentUserName());
}

bool FolderExists(std::string_view path) {
    if (path.empty()) return false;
    const auto native = native_of(path);
    return native && native_is_folder(*native);
}

void ListFiles(std::string_view pattern, std::string_view folder, std::vector<std::string>& work) {
    for (const Found& entry : search(JoinPath(folder, pattern), SearchMask::AnyEntry))
        if (!entry.folder) work.push_back(JoinPath(folder, entry.name));
}

bool FileMatchExists(std::string_view name, std::string_view folder) {
    return !search(JoinPath(folder, name), SearchMask::AnyEntry).empty();
}

bool EntryIsFolder(std::string_view name, std::string_view folder) {
    const auto found = search(JoinPath(folder, name), SearchMask::Folders);
    return !found.empty() && FolderExists(JoinPath(folder, found.front().name));
}

bool FolderHasNoFiles(std::string_view name, std::string_view folder, bool& folder_exists) {
    folder_exists = EntryIsFolder(name, folder);
    if (!folder_exists) return false;
    return search(JoinPath(folder, name), SearchMask::FilesOnly).empty();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    return match_from(pattern, name);
}

} // namespace scheduler
