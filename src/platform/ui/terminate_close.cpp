// SIGTERM to a window close through a self-pipe.
#include "platform/ui/terminate_close.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/error.h"

namespace platform::ui {

namespace {

// Write end of the live watcher's pipe. A value of -1 means no watcher, which the constructor
// tests too.
int g_write_fd = -1;
struct sigaction g_previous {};

void on_sigterm(int) {
    if (g_write_fd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_write_fd, &byte, 1);
}

} // namespace

CloseOnTerminate::CloseOnTerminate(QWidget& window, QObject* parent) : QObject(parent), window_(&window) {
    // Throwing here runs no destructor, so the existing watcher's handler and pipe stay untouched.
    if (g_write_fd >= 0) throw platform::Error("only one SIGTERM watcher at a time");
    if (::pipe(fds_) != 0) throw platform::Error("cannot make the SIGTERM pipe");
    // Non-blocking ends keep the handler from stalling on a full pipe and let the drain loop end
    // once the pipe is empty.
    for (int fd : fds_) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_write_fd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { on_request(); });
    struct sigaction action {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_previous);
}

// The previous handler returns first, so no later signal writes to a descriptor that is about to
// close.
CloseOnTerminate::~CloseOnTerminate() {
    ::sigaction(SIGTERM, &g_previous, nullptr);
    g_write_fd = -1;
    delete notifier_;
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void CloseOnTerminate::on_request() {
    char buffer[16];
    // Draining everything turns several queued signals into one close.
    while (::read(fds_[0], buffer, sizeof buffer) > 0) {
    }
    if (window_) window_->close();
}

} // namespace platform::ui
