// Share-mode opens of plain files: an open-file-description lock on one byte far beyond the
// data stands for the open's share mode (see share_lock.h).
#include "platform/fs/share_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/paths.h"

namespace platform::fs {

namespace {

struct flock share_request(ShareMode mode) {
    struct flock fl {};
    fl.l_type = mode == ShareMode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kShareLockOffset);
    fl.l_len = 1;
    fl.l_pid = 0;
    return fl;
}

const char* mode_name(ShareMode mode) {
    return mode == ShareMode::Exclusive ? "exclusively" : "shared";
}

} // namespace

File open_with_share(std::string_view path, const ShareOpen& how, ShareMode mode) {
    // The lock needs read access for a shared lock and write access for an exclusive one.
    int flags = O_RDWR;
    if (how.access == ShareAccess::Read && mode == ShareMode::Shared) flags = O_RDONLY;
    if (how.access == ShareAccess::Write && mode == ShareMode::Exclusive) flags = O_WRONLY;
    if (how.create) flags |= O_CREAT;
    if (how.append) flags |= O_APPEND;
    const std::string native = resolve(path);
    const std::string name = "'" + std::string(path) + "'";
    int fd;
    do {
        fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        throw FileError("cannot open file " + name + " " + mode_name(mode) + ": " + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError("cannot open file " + name + ": it is a folder");
    }
    struct flock fl = share_request(mode);
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES)
            throw ShareConflictError("file " + name + " is open " +
                                     (mode == ShareMode::Exclusive
                                          ? std::string("in another program")
                                          : std::string("exclusively in another program")) +
                                     ": it cannot be opened " + mode_name(mode));
        throw FileError("cannot take the share lock of file " + name + ": " + std::strerror(err));
    }
    // Emptied only now, so a refused open never empties a file another program holds.
    if (how.truncate && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        throw FileError("cannot empty file " + name + ": " + std::strerror(err));
    }
    File file;
    file.adopt(fd, native);
    return file;
}

bool share_conflicts(std::string_view path, ShareMode mode) {
    std::string native;
    try {
        native = resolve(path);
    } catch (const FileError&) {
        return false;
    }
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl = share_request(mode);
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_GETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0 && fl.l_type != F_UNLCK;
}

} // namespace platform::fs
