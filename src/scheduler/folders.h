// The scheduler's folders and the files it keeps there: the data folder (the program folder)
// holding Preferences.ini and the key file, and its Events folder holding one INI file per
// event, Overdue.twp and the flag files that the engine's instances coordinate through.
#pragma once

#include <string>
#include <string_view>

namespace scheduler {

inline constexpr const char* kPreferencesFileName = "Preferences.ini";
inline constexpr const char* kEventsFolderName = "Events";
inline constexpr const char* kOverdueFileName = "Overdue.twp";
inline constexpr const char* kEventFileExtension = ".INI";
// Mode of every file and folder the engine creates in the events folder: the suite's user
// and group only.
inline constexpr unsigned kPrivateFileMode = 0660;
inline constexpr unsigned kPrivateFolderMode = 0770;

// The data folder is the program folder itself (the short 8.3 form of a Windows path has no
// counterpart here); the events folder is data folder + "\Events".
struct SchedulerFolders {
    std::string data_folder;
    std::string events_folder;
};

SchedulerFolders scheduler_folders(std::string_view program_folder);

std::string preferences_path(const SchedulerFolders& folders);
std::string overdue_path(const SchedulerFolders& folders);
// events folder + "\" + stem + ".INI"
std::string event_file_path(const SchedulerFolders& folders, std::string_view stem);

// Creates the events folder (mode 0770) when it is missing. Never throws; answers whether
// the folder exists afterwards.
bool ensure_events_folder(const SchedulerFolders& folders);

// Creates an empty file of mode 0660 when nothing has that name; later writes through
// platform/ini keep that mode. Never throws; answers whether the file exists afterwards.
bool create_private_file(std::string_view path);

// What the engine does at its start: creates the events folder and the credentials' key file
// (credentials.h) when they are missing. Never throws; false when either is missing after.
bool prepare_engine_files(const SchedulerFolders& folders);

// A bare file name of the events folder: not empty, no folder part, not "." or "..".
bool IsBareFileName(std::string_view name);

// Flag files: empty files in the events folder whose presence is the signal.
inline constexpr const char* kUpdateFlagName = "update.flg";         // every instance reloads its list
inline constexpr const char* kTrayPresentFlagName = "scheduler.flg"; // a tray instance runs
inline constexpr const char* kReadWriteCheckFlagName = "rwcheck.flg";
inline constexpr const char* kShutdownListFlagName = "TWSHUTDOWN.FLG";
inline constexpr const char* kFlagFileExtension = ".flg";
// The lock file the instances take turns on for a claim's read, write and read-back; never
// deleted with the flag files (its name does not end with ".flg").
inline constexpr const char* kClaimsLockName = "claims.lck";

// Creates (or empties) events folder\name, mode 0660. Never throws; answers whether it exists.
bool CreateFlag(const SchedulerFolders& folders, std::string_view name);
// Whether events folder\name exists; false on any error.
bool FlagExists(const SchedulerFolders& folders, std::string_view name);
// Deletes events folder\name when it exists. Never throws; answers whether it is gone.
bool DeleteFlag(const SchedulerFolders& folders, std::string_view name);
// DeleteFlag of the file name of every entry of `folder` that matches the pattern and is no
// folder (so the file goes from the events folder). Answers how many are gone.
int DeleteFlags(const SchedulerFolders& folders, std::string_view pattern, std::string_view folder);

} // namespace scheduler
