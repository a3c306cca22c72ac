// The scheduler's folders and private file creation.
#include "scheduler/folders.h"

#include <sys/stat.h>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "scheduler/credentials.h"
#include "scheduler/file_tests.h"

namespace scheduler {

namespace fs = platform::fs;

SchedulerFolders scheduler_folders(std::string_view program_folder) {
    SchedulerFolders folders;
    folders.data_folder = std::string(program_folder);
    while (folders.data_folder.size() > 1 &&
           (folders.data_folder.back() == '\\' || folders.data_folder.back() == '/'))
        folders.data_folder.pop_back();
    folders.events_folder = fs::join(folders.data_folder, kEventsFolderName);
    return folders;
}

std::string preferences_path(const SchedulerFolders& folders) {
    return fs::join(folders.data_folder, kPreferencesFileName);
}

std::string overdue_path(const SchedulerFolders& folders) {
    return fs::join(folders.events_folder, kOverdueFileName);
}

std::string event_file_path(const SchedulerFolders& folders, std::string_view stem) {
    return fs::join(folders.events_folder, std::string(stem) + kEventFileExtension);
}

bool ensure_events_folder(const SchedulerFolders& folders) {
    try {
        if (fs::directory_exists(folders.events_folder)) return true;
        const std::string native = fs::resolve(folders.events_folder);
        if (::mkdir(native.c_str(), kPrivateFolderMode) == 0) {
            ::chmod(native.c_str(), kPrivateFolderMode); // not narrowed by the umask
            return true;
        }
        // A missing data folder too: create the parents, then this one as above.
        fs::make_directory(fs::ExtractFilePath(folders.events_folder));
        if (::mkdir(native.c_str(), kPrivateFolderMode) == 0) ::chmod(native.c_str(), kPrivateFolderMode);
        return fs::directory_exists(folders.events_folder);
    } catch (const platform::Error&) {
        return false;
    }
}

bool create_private_file(std::string_view path) {
    try {
        if (fs::file_exists(path)) return true;
        fs::File file(path, fs::OpenMode::CreateNew);
        ::fchmod(file.fd(), kPrivateFileMode);
        return true;
    } catch (const platform::Error&) {
        return fs::file_exists(path); // another instance created it meanwhile
    }
}

bool prepare_engine_files(const SchedulerFolders& folders) {
    const bool events = ensure_events_folder(folders);
    try {
        ensure_credential_key(folders);
    } catch (const platform::Error&) {
        return false;
    }
    return events;
}

bool IsBareFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
           name != "..";
}

bool CreateFlag(const SchedulerFolders& folders, std::string_view name) {
    if (!IsBareFileName(name)) return false;
    const std::string path = fs::join(folders.events_folder, name);
    try {
        if (!create_private_file(path)) return false;
        fs::File file(path, fs::OpenMode::Create);
        return true;
    } catch (const platform::Error&) {
        return fs::file_exists(path);
    }
}

bool FlagExists(const SchedulerFolders& folders, std::string_view name) {
    try {
        return fs::file_exists(fs::join(folders.events_folder, name));
    } catch (const platform::Error&) {
        return false;
    }
}

bool DeleteFlag(const SchedulerFolders& folders, std::string_view name) {
    if (!IsBareFileName(name)) return false;
    try {
        const std::string path = fs::join(folders.events_folder, name);
        if (!fs::file_exists(path)) return true;
        fs::remove_file(path);
        return !fs::file_exists(path);
    } catch (const platform::Error&) {
        return false;
    }
}

int DeleteFlags(const SchedulerFolders& folders, std::string_view pattern, std::string_view folder) {
    std::vector<std::string> files;
    ListFiles(pattern, folder, files);
    int gone = 0;
    for (const std::string& path : files) {
        const std::size_t cut = path.find_last_of("\\/");
        if (DeleteFlag(folders, cut == std::string::npos ? path : path.substr(cut + 1))) ++gone;
    }
    return gone;
}

} // namespace scheduler
