// The scanner relay for the companion programs (see scan_relay.h).
#include "backoffice/shell/scan_relay.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <functional>

#include "platform/native/peer_channel.h"

namespace bo {
namespace {

constexpr std::size_t kMaxLine = 256;

bool plain_id(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (const char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

} // namespace

std::string ScanRelayName(std::uint64_t window_handle) {
    return "orvanta-scan-" + std::to_string(::getuid()) + "-" + std::to_string(window_handle & 0xFFFFu);
}

ScanRelay::ScanRelay(const std::string& name, std::function<void()> on_target, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), on_target_(std::move(on_target)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A name held by a live copy is left to it; one left behind by a copy that crashed is
    // replaced.
    platform::native::listen_unless_live(*server_, QString::fromStdString(name));
    connect(server_, &QLocalServer::newConnection, this, &ScanRelay::accept);
}

ScanRelay::~ScanRelay() = default;

bool ScanRelay::Listening() const {
    return server_->isListening();
}

void ScanRelay::accept() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        // Only programs of this user may name a paste target.
        if (!platform::native::peer_is_this_user(*client)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        connect(client, &QLocalSocket::readyRead, this, [this, client] { read(client); });
        connect(client, &QLocalSocket::disconnected, this, [this, client] { dropped(client); });
    }
}

void ScanRelay::read(QLocalSocket* client) {
    while (client->canReadLine()) {
        const QByteArray raw = client->readLine(kMaxLine + 1);
        std::string line = raw.trimmed().toStdString();
        if (line.rfind("1043 ", 0) == 0 && plain_id(line.substr(5))) {
            target_ = client;
            target_id_ = line.substr(5);
            if (on_target_) on_target_();
        } else if (line == "1044") {
            if (target_ == client) target_ = nullptr;
        }
        // Anything else is ignored.
    }
    // A line that never ends is not kept.
    if (client->bytesAvailable() > static_cast<qint64>(kMaxLine)) client->readAll();
}

void ScanRelay::dropped(QLocalSocket* client) {
    if (target_ == client) target_ = nullptr;
    client->deleteLater();
}

void ScanRelay::ClearTarget() {
    target_ = nullptr;
}

void ScanRelay::Deliver(const std::string& code) {
    if (!target_) return;
    const std::string line = "PASTE " + target_id_ + " " + code + "\n";
    target_->write(line.data(), static_cast<qint64>(line.size()));
    target_->flush();
}

} // namespace bo
