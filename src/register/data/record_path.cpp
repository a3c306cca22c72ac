// Opening the register's shared plain files, with tries.
#include "register/data/record_path.h"

#include <exception>

#include "platform/fs/files.h"
#include "platform/time/clock.h"

namespace reg {

namespace fs = platform::fs;

int open_record_path(fs::File& file, bool create_when_missing, bool /*shared_access*/,
                     const std::string& path, std::string* reason) {
    try {
        if (file.is_open()) file.close();
        file.open(path, create_when_missing ? fs::OpenMode::OpenOrCreate : fs::OpenMode::ReadWrite);
        return 1;
    } catch (const std::exception& e) {
        if (reason) *reason = e.what();
        return -1;
    }
}

int OpenFileRetried(platform::Clock& clock, fs::File& file, bool create_when_missing, bool shared_access,
                    const std::string& path, int tries, std::string* reason) {
    int result = -1;
    for (int n = 0; n < tries; ++n) {
        result = open_record_path(file, create_when_missing, shared_access, path, reason);
        clock.sleep_ms(kOpenFileRetryPauseMs);
        if (result > 0) break;
    }
    return result;
}

} // namespace reg
