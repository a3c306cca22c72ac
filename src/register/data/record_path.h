// Plain files that several registers open at once (the register-number file): opened
// read/write, created when asked for and missing, and tried again a number of times while
// another program has them.
#pragma once

#include <string>

namespace platform {
class Clock;
}
namespace platform::fs {
class File;
}

namespace reg {

// The pause after every try of OpenFileRetried, in milliseconds of the clock.
inline constexpr int kOpenFileRetryPauseMs = 100;

// Opens path read/write into file. When that fails because the file does not exist and
// create_when_missing is set, the file is made (empty) and opened. shared_access asks for an
// open that other programs may share; every open here is shared that way (the suite's files
// guard their bytes with byte-range locks, never with exclusive opens). Answers 1 when open,
// -1 otherwise; reason, when given, receives the failure.
int open_record_path(platform::fs::File& file, bool create_when_missing, bool shared_access,
                     const std::string& path, std::string* reason = nullptr);

// open_record_path up to `tries` times, pausing kOpenFileRetryPauseMs on the clock after every
// try (the successful one too) and stopping at the first success. Answers the last result:
// 1 open, -1 after the last failed try (or when tries is below 1); reason receives the last
// failure.
int OpenFileRetried(platform::Clock& clock, platform::fs::File& file, bool create_when_missing,
                    bool shared_access, const std::string& path, int tries, std::string* reason = nullptr);

} // namespace reg
