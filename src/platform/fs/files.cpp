// File helpers and open files with open-file-description byte-range locks. Every path goes
// through resolve(); every descriptor is opened close-on-exec so child programs inherit none.
#include "platform/fs/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace platform::fs {

namespace {

std::atomic<std::uint64_t> sync_counter{0};

// The innermost recorder of written files on this thread.
thread_local WrittenFiles* innermost_recorder = nullptr;

int counted_fsync(int fd) {
    sync_counter.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd);
}

int counted_fdatasync(int fd) {
    sync_counter.fetch_add(1, std::memory_order_relaxed);
    return ::fdatasync(fd);
}

// "'F:\DATA\PLU.DBF' (/srv/store/f/Data/PLU.DBF)" when the texts differ, else just the path.
std::string describe(std::string_view given, const std::string& native) {
    std::string out = "'" + std::string(given) + "'";
    if (native != given) out += " (" + native + ")";
    return out;
}

std::string reason(int err) {
    return std::strerror(err);
}

// Runs `action`; under Report a FileError becomes false.
template <typename Action> bool report_or_throw(OnFailure on_failure, Action&& action) {
    try {
        action();
        return true;
    } catch (const FileError&) {
        if (on_failure == OnFailure::Throw) throw;
        return false;
    }
}

bool stat_path(std::string_view path, struct stat& st) {
    try {
        return ::stat(resolve(path).c_str(), &st) == 0;
    } catch (const FileError&) {
        return false; // an unmapped drive holds nothing
    }
}

int open_native(const std::string& native, int flags, std::string_view given, const char* what) {
    int fd;
    do {
        fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        throw FileError(std::string("cannot ") + what + " file " + describe(given, native) + ": " +
                        reason(err));
    }
    return fd;
}

void write_all(int fd, const void* data, std::size_t length, std::uint64_t offset, bool positional,
               const std::string& name) {
    auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = positional ? ::pwrite(fd, p + done, length - done, static_cast<off_t>(offset + done))
                               : ::write(fd, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            throw FileError("cannot write file " + name + " at offset " + std::to_string(offset + done) +
                            ": " + reason(err));
        }
        if (n == 0) throw FileError("cannot write file " + name + ": no progress (disk full?)");
        done += static_cast<std::size_t>(n);
    }
}

std::string parent_of(const std::string& native) {
    std::size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

std::string last_name(std::string_view path) {
    std::string name = ExtractFileName(path);
    return name;
}

} // namespace

bool file_exists(std::string_view path) {
    struct stat st {};
    return stat_path(path, st) && !S_ISDIR(st.st_mode);
}

bool directory_exists(std::string_view path) {
    struct stat st {};
    return stat_path(path, st) && S_ISDIR(st.st_mode);
}

bool same_location(std::string_view a, std::string_view b) {
    struct stat first {};
    struct stat second {};
    return stat_path(a, first) && stat_path(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::int64_t file_size(std::string_view path) {
    struct stat st {};
    if (!stat_path(path, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool remove_file(std::string_view path, OnFailure on_failure) {
    return report_or_throw(on_failure, [&] {
        std::string native = resolve(path);
        if (::unlink(native.c_str()) != 0) {
            int err = errno;
            throw FileError("cannot delete file " + describe(path, native) + ": " + reason(err));
        }
    });
}

bool rename_file(std::string_view from, std::string_view to, OnFailure on_failure) {
    return report_or_throw(on_failure, [&] {
        std::string source = resolve(from);
        std::string target = resolve(to);
        struct stat from_st {
        }, to_st{};
        if (::lstat(source.c_str(), &from_st) != 0) {
            int err = errno;
            throw FileError("cannot rename file " + describe(from, source) + " to '" + std::string(to) +
                            "': " + reason(err));
        }
        if (::lstat(target.c_str(), &to_st) == 0) {
            if (from_st.st_dev == to_st.st_dev && from_st.st_ino == to_st.st_ino) {
                // A change of case only: the target name found the source itself.
                target = parent_of(target) + "/" + last_name(to);
            } else {
                throw FileError("cannot rename file " + describe(from, source) + " to " +
                                describe(to, target) + ": the target exists");
            }
        }
        if (::rename(source.c_str(), target.c_str()) != 0) {
            int err = errno;
            throw FileError("cannot rename file " + describe(from, source) + " to " + describe(to, target) +
                            ": " + reason(err));
        }
    });
}

bool copy_file(std::string_view from, std::string_view to, bool replace, OnFailure on_failure) {
    return report_or_throw(on_failure, [&] {
        File in(from, OpenMode::Read);
        const std::string& source = in.path();
        std::string target = resolve(to);
        struct stat from_st {
        }, to_st{};
        if (::fstat(in.fd(), &from_st) == 0 && ::stat(target.c_str(), &to_st) == 0 &&
            from_st.st_dev == to_st.st_dev && from_st.st_ino == to_st.st_ino) {
            throw FileError("cannot copy file " + describe(from, source) + " onto itself");
        }
        const std::string target_name = describe(to, target);
        int fd = open_native(target, O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_EXCL), to, "create");
        try {
            std::vector<char> buf(1 << 16);
            std::uint64_t offset = 0;
            for (;;) {
                std::size_t n = in.read_at(offset, buf.data(), buf.size());
                if (n == 0) break;
                write_all(fd, buf.data(), n, offset, true, target_name);
                offset += n;
            }
        } catch (...) {
            ::close(fd);
            ::unlink(target.c_str());
            throw;
        }
        ::close(fd);
    });
}

bool make_directory(std::string_view path, OnFailure on_failure) {
    return report_or_throw(on_failure, [&] {
        std::string native = resolve(path);
        // Create each missing folder from the top down.
        std::size_t pos = 1;
        while (pos <= native.size()) {
            std::size_t end = native.find('/', pos);
            if (end == std::string::npos) end = native.size();
            std::string prefix = native.substr(0, end);
            pos = end + 1;
            if (::mkdir(prefix.c_str(), 0777) == 0) continue;
            int err = errno;
            struct stat st {};
            if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            if (err == EEXIST) {
                throw FileError("cannot create folder " + describe(path, native) + ": '" + prefix +
                                "' exists and is not a folder");
            }
            throw FileError("cannot create folder " + describe(path, native) + ": " + reason(err));
        }
    });
}

std::vector<std::string> list_directory(std::string_view path) {
    std::vector<std::string> names;
    std::string native;
    try {
        native = resolve(path);
    } catch (const FileError&) {
        return names;
    }
    DIR* dir = ::opendir(native.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(std::string_view path) {
    File file(path, OpenMode::Read);
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    bytes.resize(file.read_at(0, bytes.data(), bytes.size()));
    // The file may have grown since size(); read on to its end.
    char buf[4096];
    while (std::size_t n = file.read_at(bytes.size(), buf, sizeof buf))
        bytes.append(buf, n);
    return bytes;
}

void write_file(std::string_view path, std::string_view bytes) {
    File file(path, OpenMode::Create);
    file.write_at(0, bytes.data(), bytes.size());
}

void sync_folder(std::string_view path) {
    std::string folder;
    try {
        folder = resolve(path);
    } catch (const FileError&) {
        return; // an unmapped drive holds nothing to sync
    }
    int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        counted_fsync(dir_fd);
        ::close(dir_fd);
    }
}

void sync_file_system(std::string_view path) {
    const std::string target = resolve(path);
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        throw FileError("cannot sync the file system of " + describe(path, target) + ": " + reason(err));
    }
    sync_counter.fetch_add(1, std::memory_order_relaxed);
    const int result = ::syncfs(fd);
    const int err = errno;
    ::close(fd);
    if (result != 0)
        throw FileError("cannot sync the file system of " + describe(path, target) + ": " + reason(err));
}

std::uint64_t sync_calls() {
    return sync_counter.load(std::memory_order_relaxed);
}

std::string machine_boot_id() {
    static const std::string id = [] {
        std::string text;
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return text;
        char buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ::close(fd);
        if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }();
    return id;
}

void write_file_atomic(std::string_view path, std::string_view bytes) {
    const std::string target = resolve(path);
    const std::string folder = parent_of(target);
    const std::string base = folder + "/." + last_name(target) + ".tmp";
    // A fresh temporary name beside the target (O_EXCL), so two writers never share one.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = base + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 1000)) {
            int err = errno;
            throw FileError("cannot write file " + describe(path, target) +
                            ": cannot create temporary file '" + temp + "': " + reason(err));
        }
    }
    try {
        // Keep the permissions of the file being replaced (settings with secrets stay private).
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
        write_all(fd, bytes.data(), bytes.size(), 0, true, describe(path, target));
        if (counted_fsync(fd) != 0) {
            int err = errno;
            throw FileError("cannot write file " + describe(path, target) + ": sync failed: " + reason(err));
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            int err = errno;
            throw FileError("cannot replace file " + describe(path, target) + ": " + reason(err));
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    sync_folder(folder);
}

bool replace_file(std::string_view from, std::string_view to, OnFailure on_failure) {
    return report_or_throw(on_failure, [&] {
        const std::string source = resolve(from);
        const std::string target = resolve(to);
        if (::rename(source.c_str(), target.c_str()) != 0) {
            int err = errno;
            throw FileError("cannot put file " + describe(from, source) + " in place of " +
                            describe(to, target) + ": " + reason(err));
        }
        sync_folder(parent_of(target));
    });
}

void append_file(std::string_view path, std::string_view bytes) {
    const std::string native = resolve(path);
    int fd = open_native(native, O_WRONLY | O_APPEND | O_CREAT, path, "append to");
    try {
        write_all(fd, bytes.data(), bytes.size(), 0, false, describe(path, native));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

// ---- File -------------------------------------------------------------------------------

File::File(std::string_view path, OpenMode mode) {
    open(path, mode);
}

File::~File() {
    close();
}

File::File(File&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), identity_(other.identity_),
      identified_(other.identified_), recorded_(other.recorded_) {
    other.fd_ = -1;
    other.identified_ = false;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        identity_ = other.identity_;
        identified_ = other.identified_;
        recorded_ = other.recorded_;
        other.fd_ = -1;
        other.identified_ = false;
    }
    return *this;
}

namespace {

int open_flags(OpenMode mode, const char*& what) {
    int flags = 0;
    what = "open";
    switch (mode) {
    case OpenMode::Read:
        flags = O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags = O_RDWR;
        break;
    case OpenMode::Create:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        what = "create";
        break;
    case OpenMode::CreateNew:
        flags = O_RDWR | O_CREAT | O_EXCL;
        what = "create";
        break;
    case OpenMode::OpenOrCreate:
        flags = O_RDWR | O_CREAT;
        break;
    }
    return flags;
}

} // namespace

bool File::open_exact(const std::string& native_path, OpenMode mode) {
    close();
    const char* what = nullptr;
    const int flags = open_flags(mode, what);
    int fd;
    do {
        fd = ::open(native_path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT && (flags & O_CREAT) == 0) return false;
        throw FileError(std::string("cannot ") + what + " file '" + native_path + "': " + reason(err));
    }
    fd_ = fd;
    path_ = native_path;
    identified_ = false;
    return true;
}

void File::open(std::string_view path, OpenMode mode) {
    close();
    const char* what = nullptr;
    const int flags = open_flags(mode, what);
    std::string native = resolve(path);
    int fd = open_native(native, flags, path, what);
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError("cannot open file " + describe(path, native) + ": it is a folder");
    }
    fd_ = fd;
    path_ = std::move(native);
    identified_ = known;
    if (known)
        identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void File::adopt(int fd, std::string native_path) {
    close();
    identified_ = false;
    fd_ = fd;
    path_ = std::move(native_path);
}

int File::release() {
    const int fd = fd_;
    fd_ = -1;
    identified_ = false;
    return fd;
}

void File::close() {
    identified_ = false;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

namespace {

[[noreturn]] void throw_not_open(const std::string& path, const char* operation) {
    throw FileError(std::string("cannot ") + operation +
                    (path.empty() ? std::string(" a file") : " file '" + path + "'") + ": file not open");
}

} // namespace

std::size_t File::read_at(std::uint64_t offset, void* buffer, std::size_t length) const {
    if (fd_ < 0) throw_not_open(path_, "read");
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd_, p + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            throw FileError("cannot read file '" + path_ + "' at offset " + std::to_string(offset + done) +
                            ": " + reason(err));
        }
        if (n == 0) break; // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::write_at(std::uint64_t offset, const void* buffer, std::size_t length) {
    if (fd_ < 0) throw_not_open(path_, "write");
    if (innermost_recorder && recorded_) WrittenFiles::note(path_);
    write_all(fd_, buffer, length, offset, true, "'" + path_ + "'");
}

std::uint64_t File::size() const {
    if (fd_ < 0) throw_not_open(path_, "read the size of");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        int err = errno;
        throw FileError("cannot read the size of file '" + path_ + "': " + reason(err));
    }
    return static_cast<std::uint64_t>(st.st_size);
}

void File::truncate(std::uint64_t length) {
    if (fd_ < 0) throw_not_open(path_, "truncate");
    if (innermost_recorder && recorded_) WrittenFiles::note(path_);
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        int err = errno;
        throw FileError("cannot truncate file '" + path_ + "' to " + std::to_string(length) +
                        " bytes: " + reason(err));
    }
}

void File::sync() {
    if (fd_ < 0) throw_not_open(path_, "sync");
    if (counted_fsync(fd_) != 0) {
        int err = errno;
        throw FileError("cannot sync file '" + path_ + "': " + reason(err));
    }
}

void File::sync_data() {
    if (fd_ < 0) throw_not_open(path_, "sync");
    if (counted_fdatasync(fd_) != 0) {
        int err = errno;
        throw FileError("cannot sync file '" + path_ + "': " + reason(err));
    }
}

// ---- WrittenFiles ------------------------------------------------------------------------

WrittenFiles::WrittenFiles() : outer_(innermost_recorder) {
    innermost_recorder = this;
}

WrittenFiles::~WrittenFiles() {
    // Recorders end in the reverse order of their start; one ended out of order is unlinked.
    if (innermost_recorder == this) {
        innermost_recorder = outer_;
        return;
    }
    for (WrittenFiles* r = innermost_recorder; r; r = r->outer_)
        if (r->outer_ == this) {
            r->outer_ = outer_;
            break;
        }
}

void WrittenFiles::note(const std::string& native_path) {
    for (WrittenFiles* r = innermost_recorder; r; r = r->outer_) {
        std::vector<std::string>& paths = r->paths_;
        // The same file is written again and again: look at the last one first.
        if (!paths.empty() && paths.back() == native_path) continue;
        if (std::find(paths.begin(), paths.end(), native_path) == paths.end()) paths.push_back(native_path);
    }
}

void WrittenFiles::sync() {
    std::vector<std::string> paths;
    paths.swap(paths_);
    std::string failure;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (err != ENOENT && failure.empty())
                failure = "cannot sync file '" + path + "': " + reason(err);
            continue;
        }
        if (counted_fdatasync(fd) != 0 && failure.empty()) {
            const int err = errno;
            failure = "cannot sync file '" + path + "': " + reason(err);
        }
        ::close(fd);
    }
    if (!failure.empty()) throw FileError(failure);
}

// Locks: struct flock with l_pid 0 as F_OFD_* requires; l_len 0 means "to end of file and
// beyond", as with classic POSIX locks.
namespace {

struct flock lock_request(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    return fl;
}

std::string range_text(std::uint64_t offset, std::uint64_t length) {
    return "bytes " + std::to_string(offset) + "+" + std::to_string(length);
}

} // namespace

bool File::try_lock(std::uint64_t offset, std::uint64_t length, LockKind kind) {
    if (fd_ < 0) throw_not_open(path_, "lock");
    struct flock fl = lock_request(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, offset, length);
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        int err = errno;
        throw FileError("cannot lock " + range_text(offset, length) + " of file '" + path_ +
                        "': " + reason(err));
    }
}

namespace {

// The status of the entry a path names; none when the path cannot be resolved or names nothing.
std::optional<struct stat> resolved_status(std::string_view path) {
    std::string native;
    try {
        native = resolve(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return std::nullopt;
    return st;
}

} // namespace

std::optional<double> file_modified_time(std::string_view path) {
    const std::optional<struct stat> found = resolved_status(path);
    if (!found) return std::nullopt;
    const struct stat& st = *found;
    const std::int64_t ms =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return platform::local_from_unix_ms(ms);
}

namespace {

// A native absolute path with nothing for resolve to rewrite: no backslash, no empty, "." or
// ".." component. When such a path names an entry as spelled, resolve gives it back as is.
bool already_native(std::string_view path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find("//") != std::string_view::npos) return false;
    if (path.find("/./") != std::string_view::npos || path.find("/../") != std::string_view::npos)
        return false;
    return !path.ends_with("/.") && !path.ends_with("/..");
}

} // namespace

std::optional<FileIdentity> identity_of(std::string_view path) {
    struct stat direct {};
    // A table checks its own name before every statement: the one stat, when the name stands.
    if (already_native(path) && ::stat(std::string(path).c_str(), &direct) == 0)
        return FileIdentity{static_cast<std::uint64_t>(direct.st_dev), static_cast<std::uint64_t>(direct.st_ino)};
    const std::optional<struct stat> found = resolved_status(path);
    if (!found) return std::nullopt;
    const struct stat& st = *found;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileIdentity File::identity() const {
    if (fd_ < 0) throw_not_open(path_, "identify");
    if (identified_) return identity_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        int err = errno;
        throw FileError("cannot read the status of file '" + path_ + "': " + reason(err));
    }
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    identified_ = true;
    return identity_;
}

bool File::still_named() const {
    return identity_of(path_) == identity();
}

void File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind) {
    if (fd_ < 0) throw_not_open(path_, "lock");
    struct flock fl = lock_request(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        throw FileError("cannot lock " + range_text(offset, length) + " of file '" + path_ +
                        "': " + reason(err));
    }
}

void File::unlock(std::uint64_t offset, std::uint64_t length) {
    if (fd_ < 0) throw_not_open(path_, "unlock");
    struct flock fl = lock_request(F_UNLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        throw FileError("cannot unlock " + range_text(offset, length) + " of file '" + path_ +
                        "': " + reason(err));
    }
}

bool File::lock_with_deadline(std::uint64_t offset, std::uint64_t length, LockKind kind, Clock& clock,
                              int timeout_ms, int retry_ms,
                              const std::function<void(int ms)>& between_tries) {
    if (fd_ < 0) throw_not_open(path_, "lock");
    const int pause = std::max(retry_ms, 1); // never spin
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        if (try_lock(offset, length, kind)) return true;
        if (clock.ticks_ms() - start >= timeout_ms) return false;
        if (between_tries) {
            between_tries(pause);
        } else {
            clock.sleep_ms(pause);
        }
    }
}

bool File::is_locked_by_other(std::uint64_t offset, std::uint64_t length, LockKind kind) const {
    if (fd_ < 0) throw_not_open(path_, "test the lock of");
    struct flock fl = lock_request(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, offset, length);
    while (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        throw FileError("cannot test the lock on " + range_text(offset, length) + " of file '" + path_ +
                        "': " + reason(err));
    }
    return fl.l_type != F_UNLCK;
}

std::FILE* open_stream(std::string_view path, std::string_view mode) {
    std::string native;
    try {
        native = resolve(path);
    } catch (const FileError&) {
        errno = ENOENT;
        return nullptr;
    }
    std::string with_cloexec(mode);
    with_cloexec += 'e';
    return std::fopen(native.c_str(), with_cloexec.c_str());
}

std::FILE* stream_from(File& file, const char* mode) {
    if (!file.is_open()) return nullptr;
    std::FILE* stream = ::fdopen(file.fd(), mode);
    if (stream != nullptr) file.release();
    return stream;
}

} // namespace platform::fs
