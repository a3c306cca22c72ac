// Paths and the file and folder tests of the engine: joining a folder and a name, the user
// the process runs as, and the directory searches behind the FileWatcher criteria and the
// listing of event files. Plain functions without state; none of them throws.
//
// A search names one folder and a pattern for the entries in it: the pattern is the last
// component of JoinPath(folder, name) and may hold "*" and "?", matched without regard to
// case ("*.*" matches every name). Every other component is taken literally; nothing is run
// through a shell and no other component is expanded. A folder's listing yields "." and ".."
// first, then its entries in name order compared without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scheduler/event_file.h" // StripQuotes

namespace scheduler {

// Folder, a backslash unless the folder ends with one, then the name; an empty folder gives
// the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path itself: there is no short form of a path here.
std::string ShortPath(std::string_view path);

// The name of the process's effective user from the password database; empty when it cannot
// be read.
std::string CurrentUserName();
// CurrentUserName with the letters a to z in upper case.
std::string CurrentUserUpper();
// A non-empty name: whether it equals the current user's name without regard to case (a to
// z). An empty name: true only when no user name can be read.
bool IsCurrentUser(std::string_view name);
bool IsCurrentUser(std::string_view name, std::string_view current_user);

bool FolderExists(std::string_view path);

// Appends JoinPath(folder, entry) of every matching entry that is not a folder to `work`,
// in search order.
void ListFiles(std::string_view pattern, std::string_view folder, std::vector<std::string>& work);
// Whether any entry, file or folder, matches.
bool FileMatchExists(std::string_view name, std::string_view folder);
// Whether the first entry the search finds is a folder.
bool EntryIsFolder(std::string_view name, std::string_view folder);
// folder_exists = EntryIsFolder(name, folder); the result is true when it is and no file (a
// subfolder is no content) matches.
bool FolderHasNoFiles(std::string_view name, std::string_view folder, bool& folder_exists);

// "*" and "?" matched without regard to case (ASCII); "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace scheduler
