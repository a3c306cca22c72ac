// Windows-style path texts mapped to native paths: backslashes, drive letters through the
// installation's drive map, and each component matched without regard to case.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform::fs {

// Where each drive letter lives. By default every letter X: is the folder "x" under root;
// explicit entries override single letters. Programs load it at start-up from the
// installation's INI file (platform/ini: load_drive_map); tests build it in code.
class DriveMap {
public:
    DriveMap() = default;
    explicit DriveMap(std::string root) : root_(std::move(root)) {}

    void set_root(std::string root) { root_ = std::move(root); }
    void set_drive(char letter, std::string folder);
    const std::string& root() const { return root_; }

    // Native folder of a drive letter (either case); empty when nothing maps it.
    std::string folder_for(char letter) const;

private:
    std::string root_;
    std::map<char, std::string> drives_;
};

// The drive map used when a call gives none: empty until the program or a test sets it
// (with no root, a drive-letter path is an error naming the drive).
const DriveMap& drive_map();
void set_drive_map(DriveMap map);

// Maps a path text to a native path: backslashes become slashes, a drive letter goes through
// the map ("F:x" and "F:\x" both start at the drive's folder), relative paths stay relative.
// Only the drive's folder is looked at on disk: a drive mapped to a folder that does not
// exist, or an unmapped drive, throws FileError naming both. UNC paths ("\\server\share")
// throw FileError ("not supported").
std::string to_native(std::string_view path, const DriveMap& map = drive_map());

// to_native, then each component that does not exist as spelled is matched without regard
// to case against its folder's entries; components that match nothing are kept as spelled
// (so a new file lands in the existing folder's real spelling). Relative paths resolve
// against the current directory; "." and ".." are applied lexically; the result is absolute
// with no trailing slash. Case folding covers ASCII, the Latin-1 letters and the cp1252
// extras (S/Z caron, OE, Y diaeresis) in UTF-8 names; other bytes compare exactly. When
// several entries match, the first in byte order wins.
std::string resolve(std::string_view path, const DriveMap& map = drive_map());

// Joins a directory and a name the suite's way: "" + n = n; "C:" or "dir\" + n directly;
// otherwise with one backslash.
std::string join(std::string_view dir, std::string_view name);

// "S" with one trailing backslash when S is not empty and ends with neither "\" nor "/".
std::string AddBackSlash(std::string_view s);

// Directory part (up to and including the last slash, backslash or drive colon), file name,
// extension (with its dot; empty when the name has no dot), and the path with a new
// extension (the old one replaced, or appended when there is none).
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);

} // namespace platform::fs
