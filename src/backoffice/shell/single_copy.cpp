// The single-copy handshake (see single_copy.h).
#include "backoffice/shell/single_copy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

#include "platform/ui/display_identity.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/window_messages.h"

namespace bo {

namespace {

// "<number> <value>" lines; false for anything else.
bool parse_message(const QByteArray& line, int& number, long long& value) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 2) return false;
    bool ok1 = false, ok2 = false;
    number = parts[0].toInt(&ok1);
    value = parts[1].toLongLong(&ok2);
    return ok1 && ok2;
}

} // namespace

std::string single_copy_server_name(const std::string& login_title) {
    return single_copy_server_name(login_title, platform::ui::display_identity());
}

std::string single_copy_server_name(const std::string& login_title, const std::string& display) {
    // A window search finds windows of the user's own desktop only: the display is part of
    // the key, hashed with the title (a display name may hold characters a socket name may not).
    const QByteArray key = QByteArray::fromStdString(display + '\n' + login_title);
    return "orvanta-storedesk-" + std::to_string(::getuid()) + "-" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().toStdString();
}

SingleCopyAnswerer::SingleCopyAnswerer(std::function<void()> on_restore,
                                       std::function<long long()> own_handle, QObject* parent)
    : QObject(parent), on_restore_(std::move(on_restore)), own_handle_(std::move(own_handle)) {}

SingleCopyAnswerer::~SingleCopyAnswerer() = default;

bool SingleCopyAnswerer::Listen(const std::string& login_title) {
    const std::string name = single_copy_server_name(login_title);
    if (server_ && server_->isListening() && name == name_) return true;
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    name_ = name;
    const QString qname = QString::fromStdString(name);
    if (!server_->listen(qname)) {
        // A live copy answers a connection; a name left by a dead one does not.
        QLocalSocket probe;
        probe.connectToServer(qname);
        if (probe.waitForConnected(200)) return false;
        QLocalServer::removeServer(qname);
        if (!server_->listen(qname)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleCopyAnswerer::take_connection);
    return true;
}

void SingleCopyAnswerer::take_connection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_lines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read_lines(socket);
    }
}

void SingleCopyAnswerer::read_lines(QLocalSocket* socket) {
    // Pumping events may end the connection and free the socket: it is watched.
    const QPointer<QLocalSocket> watched(socket);
    while (watched && watched->canReadLine()) {
        int number = 0;
        long long sender = 0;
        if (!parse_message(watched->readLine(), number, sender)) continue;
        if (number != platform::ui::WM_SINGLE_INSTANCE_REQUEST || sender < 33 || !Answering) continue;
        const long long handle = own_handle_ ? own_handle_() : 0;
        watched->write(QByteArray::number(platform::ui::WM_SINGLE_INSTANCE_ANSWER) + ' ' +
                       QByteArray::number(handle) + '\n');
        watched->flush();
        ++restore_requests_;
        platform::ui::pump_events(10);
        if (on_restore_) on_restore_();
    }
}

bool AskRunningCopy(platform::Clock& clock, long long own_id, const std::string& login_title,
                    int timeout_ms) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(single_copy_server_name(login_title)));
    if (!socket.waitForConnected(200)) return false; // no such window
    socket.write(QByteArray::number(platform::ui::WM_SINGLE_INSTANCE_REQUEST) + ' ' +
                 QByteArray::number(own_id) + '\n');
    socket.flush();
    bool answered = false;
    const auto read_answer = [&] {
        while (socket.canReadLine()) {
            int number = 0;
            long long handle = 0;
            if (parse_message(socket.readLine(), number, handle) &&
                number == platform::ui::WM_SINGLE_INSTANCE_ANSWER)
                answered = true;
        }
    };
    // Each step waits for the answer on the socket for at most the step, then pumps the
    // interface's events.
    const platform::ui::EventPump pump = [&](int max_ms) {
        if (socket.state() == QLocalSocket::ConnectedState) socket.waitForReadyRead(max_ms > 0 ? max_ms : 1);
        read_answer();
        platform::ui::pump_events(0);
    };
    return platform::ui::wait_until(
        clock, timeout_ms,
        [&] {
            read_answer();
            return answered;
        },
        10, pump);
}

} // namespace bo
