#include "platform/native/single_copy.h"

#include <QLockFile>
#include <QString>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>

namespace platform::native {

namespace {

// Whether the holder named in a lock file is gone: a process of this machine that no longer
// exists. A holder on another machine (a shared directory) is never judged from here.
bool single_copy_holder_gone(QLockFile& file) {
    qint64 pid = 0;
    QString hostname;
    QString appname;
    if (!file.getLockInfo(&pid, &hostname, &appname))
        return false;
    if (!hostname.isEmpty() && hostname != QSysInfo::machineHostName())
        return false;
    if (pid <= 0)
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

SingleCopyLock::SingleCopyLock(const std::string& directory, const std::string& name)
    : path_(directory + "/" + name + ".lock"), file_(std::make_unique<QLockFile>(QString::fromStdString(path_))) {
    // A held lock never grows stale by age: only a dead holder makes it stale.
    file_->setStaleLockTime(0);
}

SingleCopyLock::~SingleCopyLock() {
    if (held_)
        file_->unlock();
}

bool SingleCopyLock::try_acquire() {
    if (held_)
        return true;
    if (file_->tryLock(0)) {
        held_ = true;
        return true;
    }
    if (file_->error() == QLockFile::LockFailedError && single_copy_holder_gone(*file_) &&
        file_->removeStaleLockFile())
        held_ = file_->tryLock(0);
    return held_;
}

} // namespace platform::native
