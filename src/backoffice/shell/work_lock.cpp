// The working-directory lock (see work_lock.h).
#include "backoffice/shell/work_lock.h"

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_text.h"

namespace bo {

// The lock goes with the open file, so the caller has to keep the returned File for as long as the
// directory is to stay taken.
platform::fs::File TakeWorkingDirectoryLock(std::string_view directory) {
    const std::string path = shared::SysAddBackSlash(directory) + kWorkLockFileName;
    platform::fs::File file(path, platform::fs::OpenMode::OpenOrCreate);
    // Locking comes before padding, so a second copy stops here without having written to the
    // file.
    if (!file.try_lock(0, 0, platform::fs::LockKind::Exclusive))
        throw platform::FileError(path + ": in use by another copy of the program");
    const char zero = 0;
    for (std::uint64_t size = file.size(); size < kWorkLockMinimumSize; ++size)
        file.write_at(size, &zero, 1);
    return file;
}

std::string WorkLockFailureText(std::string_view ini_path) {
    std::string text = "Unable to write: ";
    text += kWorkLockFileName;
    std::string bytes;
    try {
        if (!platform::fs::file_exists(ini_path)) return text;
        bytes = platform::fs::read_file(ini_path);
    } catch (const std::exception&) {
        return text;
    }
    // A later matching line overwrites the text of an earlier one, and a matching line without an
    // equals sign gives an empty text.
    for (const std::string& line : platform::split_text_lines(bytes)) {
        if (line.find("LANG_task_is_busy") == std::string::npos) continue;
        const std::size_t equals = line.find('=');
        std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // The cut counts cp1252 bytes, one per character, so it has to precede the conversion to
        // UTF-8, where it could split a character.
        if (value.size() > 40) value.resize(40);
        text = platform::cp1252_to_utf8(value);
    }
    return text;
}

} // namespace bo
