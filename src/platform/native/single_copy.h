// The single-copy rule: a program runs once per terminal. The copy that starts first holds a
// lock file (QLockFile) in the terminal's directory; a later copy sees it held and ends
// quietly. A lock left by a copy that died is taken over.
#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace platform::native {

// The exit code of a copy that ended because another copy already runs.
inline constexpr int already_running_exit_code = 3;

class SingleCopyLock {
public:
    // The lock file is <directory>/<name>.lock; nothing is taken until try_acquire().
    SingleCopyLock(const std::string& directory, const std::string& name);
    // Releases the lock when held.
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // True when this process now holds the lock (also when it already did); false when a
    // running process holds it or the lock file cannot be made. Never waits.
    bool try_acquire();
    bool held() const { return held_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<QLockFile> file_;
    bool held_ = false;
};

} // namespace platform::native
