// The local-socket channel between the suite's programs (peer_channel.h has the line format).
#include "platform/native/peer_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <charconv>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace platform::native {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;
constexpr qint64 kMaxLine = 256;

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A connected socket to this user's listener of the name, or null.
std::unique_ptr<QLocalSocket> connect_to(std::string_view name) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(QString::fromStdString(peer_socket_name(name)));
    if (!socket->waitForConnected(kConnectMs)) return nullptr;
    if (!peer_is_this_user(*socket)) {
        socket->abort();
        return nullptr;
    }
    return socket;
}

bool read_int(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

bool peer_is_this_user(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == ::getuid();
}

bool listen_unless_live(QLocalServer& server, const QString& socket_name) {
    QLocalSocket probe;
    probe.connectToServer(socket_name);
    if (probe.waitForConnected(kConnectMs)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(socket_name);
    return server.listen(socket_name);
}

std::string peer_socket_name(std::string_view name) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(name)));
    return "orvanta-peer-" + std::to_string(::getuid()) + "-" + hash;
}

std::string peer_line(const PeerMessage& message) {
    return std::to_string(message.message) + " " + std::to_string(message.wparam) + " " +
           std::to_string(message.lparam);
}

std::optional<PeerMessage> parse_peer_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = line.find(' ', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    PeerMessage m;
    if (!read_int(line.substr(0, first), m.message) ||
        !read_int(line.substr(first + 1, second - first - 1), m.wparam) ||
        !read_int(line.substr(second + 1), m.lparam))
        return std::nullopt;
    return m;
}

bool PeerChannel::find(std::string_view name) {
    auto socket = connect_to(name);
    if (!socket) return false;
    socket->disconnectFromServer();
    return true;
}

bool PeerChannel::post(std::string_view name, std::int64_t message, std::int64_t wparam,
                       std::int64_t lparam) {
    auto socket = connect_to(name);
    if (!socket) return false;
    const std::string line = peer_line({message, wparam, lparam}) + "\n";
    socket->write(line.data(), static_cast<qint64>(line.size()));
    socket->waitForBytesWritten(kWriteMs);
    socket->disconnectFromServer();
    if (socket->state() != QLocalSocket::UnconnectedState) socket->waitForDisconnected(kWriteMs);
    return true;
}

PeerListener::PeerListener(std::string_view name, Handler handler, QObject* parent)
    : QObject(parent), socket_name_(peer_socket_name(name)), handler_(std::move(handler)),
      server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    listen_unless_live(*server_, QString::fromStdString(socket_name_));
    connect(server_, &QLocalServer::newConnection, this, &PeerListener::accept);
}

PeerListener::~PeerListener() = default;

bool PeerListener::Listening() const {
    return server_->isListening();
}

void PeerListener::accept() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        if (!peer_is_this_user(*client)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        connect(client, &QLocalSocket::readyRead, this, [this, client] { read(client); });
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            read(client);
            client->deleteLater();
        });
        read(client);
    }
}

void PeerListener::read(QLocalSocket* client) {
    while (client->canReadLine()) {
        const QByteArray line = client->readLine(kMaxLine).trimmed();
        if (auto message =
                parse_peer_line(std::string_view(line.constData(), static_cast<std::size_t>(line.size()))))
            if (handler_) handler_(*message);
    }
    // A line longer than any message: dropped with its connection.
    if (client->bytesAvailable() > kMaxLine) client->abort();
}

} // namespace platform::native
