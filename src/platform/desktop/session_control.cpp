// The login manager's sessions over logind (see session_control.h).
#include "platform/desktop/session_control.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariant>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::desktop {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr int kCallTimeoutMs = 3000;

QDBusMessage manager_call(const QString& method, const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, method);
    message.setArguments(arguments);
    return QDBusConnection::systemBus().call(message, QDBus::Block, kCallTimeoutMs);
}

bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

QVariant session_property(const QString& path, const char* name) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, "org.freedesktop.DBus.Properties", "Get");
    message.setArguments({QString(kSession), QString(name)});
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, kCallTimeoutMs);
    if (!succeeded(reply) || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

QString own_session_path() {
    const QDBusMessage reply = manager_call("GetSessionByPID", {QVariant::fromValue(uint(::getpid()))});
    if (!succeeded(reply) || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusObjectPath>().path();
}

// XAUTHORITY of the session leader's environment (readable to root and to the leader's user).
std::string leader_xauthority(uint leader) {
    if (leader == 0) return {};
    std::ifstream in("/proc/" + std::to_string(leader) + "/environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = std::min(all.find('\0', at), all.size());
        const std::string entry = all.substr(at, end - at);
        if (entry.rfind("XAUTHORITY=", 0) == 0) return entry.substr(11);
        at = end + 1;
    }
    return {};
}

} // namespace

bool SessionControl::display_reachable(const std::string& display) {
    if (display.size() < 2 || display[0] != ':') return false;
    const std::string number = display.substr(1, display.find('.') == std::string::npos
                                                      ? std::string::npos
                                                      : display.find('.') - 1);
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

bool RecordingSessionControl::display_reachable(const std::string& display) {
    return std::find(reachable.begin(), reachable.end(), display) != reachable.end();
}

bool LogindSessionControl::available() {
    return QDBusConnection::systemBus().isConnected() && succeeded(manager_call("ListSessions"));
}

std::string LogindSessionControl::session_id() {
    const QString path = own_session_path();
    if (path.isEmpty()) return {};
    return session_property(path, "Id").toString().toStdString();
}

bool LogindSessionControl::is_remote() {
    const QString path = own_session_path();
    return !path.isEmpty() && session_property(path, "Remote").toBool();
}

std::vector<GraphicalSession> LogindSessionControl::graphical_sessions() {
    std::vector<GraphicalSession> sessions;
    const QDBusMessage reply = manager_call("ListSessions");
    if (!succeeded(reply) || reply.arguments().isEmpty()) return sessions;
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    std::vector<QString> paths;
    list.beginArray();
    while (!list.atEnd()) {
        QString id, user, seat;
        uint uid = 0;
        QDBusObjectPath path;
        list.beginStructure();
        list >> id >> uid >> user >> seat >> path;
        list.endStructure();
        paths.push_back(path.path());
    }
    list.endArray();
    for (const QString& path : paths) {
        const QString type = session_property(path, "Type").toString();
        const QString display = session_property(path, "Display").toString();
        if (display.isEmpty() || (type != "x11" && type != "wayland")) continue;
        GraphicalSession session;
        session.id = session_property(path, "Id").toString().toStdString();
        session.user = session_property(path, "Name").toString().toStdString();
        session.display = display.toStdString();
        session.remote = session_property(path, "Remote").toBool();
        session.xauthority = leader_xauthority(session_property(path, "Leader").toUInt());
        sessions.push_back(std::move(session));
    }
    return sessions;
}

bool LogindSessionControl::lock_session(const std::string& id) {
    return succeeded(manager_call("LockSession", {QString::fromStdString(id)}));
}

bool LogindSessionControl::end_session(const std::string& id) {
    return succeeded(manager_call("TerminateSession", {QString::fromStdString(id)}));
}

// logind ends the programs of every session itself, so a forced request and a plain one go
// the same way; the service never asks for an interactive authorisation.
bool LogindSessionControl::power_off(bool) {
    return succeeded(manager_call("PowerOff", {false}));
}

bool LogindSessionControl::reboot(bool) {
    return succeeded(manager_call("Reboot", {false}));
}

} // namespace platform::desktop
