// Finding another program of the suite and posting it a numbered message: the stand-in for
// looking up a window by class and caption and posting it a window message. A program that
// wants to be found listens on a local socket under a name; others find it and post to it.
//
// What an outside program speaks to be found under a name N:
//   Socket: a Unix local socket (QLocalServer) named
//             "orvanta-peer-<uid>-<h>"
//           <uid> the decimal Linux user id of the user the programs run as, <h> the 64-bit
//           FNV-1a hash of N's UTF-8 bytes as 16 lower-case hexadecimal digits; Qt places the
//           socket in the temporary folder. The socket is readable and writable by its user
//           only, and each side checks that the other runs as the same user (SO_PEERCRED),
//           so two users on one machine never reach each other's programs.
//   Line:   one line per message, "<message> <wparam> <lparam>\n": three decimal integers
//           (a leading "-" allowed), separated by one blank; a "\r" before the "\n" is
//           accepted. The sender writes one line and closes; no answer is sent. A line that
//           does not read is ignored; a connection that writes nothing (a find) too.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;
class QString;

namespace platform::native {

// One posted message.
struct PeerMessage {
    std::int64_t message = 0;
    std::int64_t wparam = 0;
    std::int64_t lparam = 0;
};

// The socket name of the listener name for this user (see above).
std::string peer_socket_name(std::string_view name);
// The line of a message, without its "\n"; and a line read back (nothing when malformed).
std::string peer_line(const PeerMessage& message);
std::optional<PeerMessage> parse_peer_line(std::string_view line);

// Whether the process at the other end of a connected local socket runs as this user
// (SO_PEERCRED); false when it cannot be told.
bool peer_is_this_user(const QLocalSocket& socket);
// Listens on the server under the socket name unless a live listener answers there: with its
// access option Qt moves a new socket over whatever has the name, so a live listener is asked
// first; a socket nobody answers on was left behind and is replaced. False when not listening.
bool listen_unless_live(QLocalServer& server, const QString& socket_name);

class PeerChannel {
public:
    // Whether a listener of this user is up under the name.
    static bool find(std::string_view name);
    // Connects, writes the one line and returns without waiting for an answer. False when
    // nobody (of this user) listens; nothing else is reported.
    static bool post(std::string_view name, std::int64_t message, std::int64_t wparam, std::int64_t lparam);
};

// The receiving side: listens under the name while it lives and hands every message line to
// the handler on the event loop. A name held by a live listener is left to it (Listening()
// false); a socket left behind by a program that ended is replaced.
class PeerListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const PeerMessage&)>;
    PeerListener(std::string_view name, Handler handler, QObject* parent = nullptr);
    ~PeerListener() override;

    bool Listening() const;
    const std::string& SocketName() const { return socket_name_; }

private:
    void accept();
    void read(QLocalSocket* client);

    std::string socket_name_;
    Handler handler_;
    QLocalServer* server_ = nullptr;
};

} // namespace platform::native
