// The back office's single-copy handshake between two processes of one user on one display
// (a copy on another display, or of another user, is never found). The running
// copy's login window listens on a local socket named after its title; a new copy looks for
// the fixed title "Orvanta POS Login", asks (message 1042 with an identifier of its own) and
// waits up to one second for the answer (message 1035), then ends. A running copy whose login
// window has another title is not found, and the new copy starts normally.
//
// Lines on the socket "orvanta-storedesk-<uid>-<SHA-1 of the display token, a line end and the
// title, hexadecimal>", each ended by "\n":
//   new copy -> running copy:  "1042 <id>"      (an id below 33 is ignored)
//   running copy -> new copy:  "1035 <handle>"  (the running copy's login window)
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform {
class Clock;
}

namespace bo {

inline constexpr const char* kDefaultLoginTitle = "Orvanta POS Login";

// The socket name of a login window title for this Linux user on this process's display.
std::string single_copy_server_name(const std::string& login_title);
// The same on the display of the token (platform::ui::display_identity).
std::string single_copy_server_name(const std::string& login_title, const std::string& display);

// The running copy's side, owned by its login window.
class SingleCopyAnswerer : public QObject {
    Q_OBJECT
public:
    // on_restore runs after each answered request; own_handle gives the handle sent back.
    SingleCopyAnswerer(std::function<void()> on_restore, std::function<long long()> own_handle,
                       QObject* parent = nullptr);
    ~SingleCopyAnswerer() override;

    // Listens under the title's name (closing a previous name). A name left by a copy that
    // died is taken over; one that a live copy holds is not (false).
    bool Listen(const std::string& login_title);
    const std::string& ServerName() const { return name_; }
    // Requests answered so far.
    int RestoreRequests() const { return restore_requests_; }
    // False: requests are read and left unanswered (a copy that hangs).
    bool Answering = true;

private:
    void take_connection();
    void read_lines(QLocalSocket* socket);

    std::function<void()> on_restore_;
    std::function<long long()> own_handle_;
    QLocalServer* server_ = nullptr;
    std::string name_;
    int restore_requests_ = 0;
};

// The new copy's side: true when a running copy under `login_title` answered within
// timeout_ms of the clock. The wait pumps the interface's events between steps.
bool AskRunningCopy(platform::Clock& clock, long long own_id,
                    const std::string& login_title = kDefaultLoginTitle, int timeout_ms = 1000);

} // namespace bo
