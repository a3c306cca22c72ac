// The login manager over D-Bus.
#include "scheduler/login_manager.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariant>
#include <unistd.h>

#include <cstdlib>

namespace scheduler {

namespace {

constexpr const char* kLoginService = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";
// Milliseconds a method call waits for its reply before it counts as failed. The timeout belongs
// to each interface object, so both the manager and the session interface set it.
constexpr int kCallTimeoutMs = 1000;

} // namespace

// Two steps over the bus: the manager turns this process id into a session object path, then that
// object's Id property is read. A failure at either step falls through to the environment variable
// and then to "0", so the result is never empty.
std::string LoginSessionId() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusInterface manager(kLoginService, kLoginPath, kManagerInterface, bus);
        manager.setTimeout(kCallTimeoutMs);
        const QDBusReply<QDBusObjectPath> session =
            manager.call("GetSessionByPID", static_cast<uint>(::getpid()));
        if (session.isValid()) {
            QDBusInterface properties(kLoginService, session.value().path(), kSessionInterface, bus);
            properties.setTimeout(kCallTimeoutMs);
            const QString id = properties.property("Id").toString();
            // A property that cannot be read converts to an empty string and takes the same
            // fallback as a failed call.
            if (!id.isEmpty()) return id.toStdString();
        }
    }
    const char* id = std::getenv("XDG_SESSION_ID");
    return id && *id ? std::string(id) : std::string("0");
}

LoginManagerWatch::LoginManagerWatch(Handler sleep, Handler shutdown, QObject* parent)
    : QObject(parent), sleep_(std::move(sleep)), shutdown_(std::move(shutdown)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // SLOT matches by text at run time: renaming the slot or changing its parameter still
    // compiles, but connect then returns false.
    const bool sleep_connected = bus.connect(kLoginService, kLoginPath, kManagerInterface, "PrepareForSleep",
                                             this, SLOT(OnPrepareForSleep(bool)));
    const bool shutdown_connected = bus.connect(kLoginService, kLoginPath, kManagerInterface,
                                                "PrepareForShutdown", this, SLOT(OnPrepareForShutdown(bool)));
    // If just one signal connects, this stays false although that signal's handler still runs.
    connected_ = sleep_connected && shutdown_connected;
}

void LoginManagerWatch::OnPrepareForSleep(bool starting) {
    if (sleep_) sleep_(starting);
}

void LoginManagerWatch::OnPrepareForShutdown(bool starting) {
    // Unlike the sleep handler, which gets both values, this one never sees false.
    if (starting && shutdown_) shutdown_(starting);
}

} // namespace scheduler
