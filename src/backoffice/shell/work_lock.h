// The working-directory lock of the back office: CURRENT.DAT in the current directory, held
// open under an exclusive lock over the whole file while the program runs, so a second copy
// started in the same directory stops.
//
// CURRENT.DAT: at least 32 bytes (a shorter file is padded with zero bytes); its bytes are
// never read, the file only carries the lock.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace bo {

inline constexpr const char* kWorkLockFileName = "CURRENT.DAT";
inline constexpr std::uint64_t kWorkLockMinimumSize = 32;

// Opens or creates CURRENT.DAT in `directory`, takes the exclusive lock over all of it and
// pads it to 32 bytes. Throws platform::FileError when it cannot be opened, locked or written.
platform::fs::File TakeWorkingDirectoryLock(std::string_view directory);

// The message of a lock that cannot be taken: the text after the first "=" of the last line
// of `ini_path` holding "LANG_task_is_busy", cut to 40 characters; without such a line (or
// file) "Unable to write: CURRENT.DAT".
std::string WorkLockFailureText(std::string_view ini_path);

} // namespace bo
