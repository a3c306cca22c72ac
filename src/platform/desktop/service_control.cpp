/*
 * Queries, starts and stops services by blocking D-Bus calls to systemd's manager, with a
 * recording fake that follows the same result codes. A service name is first completed to a unit
 * name, then resolved to the unit's object path, from which the single properties are read. Start
 * and stop go to the manager by unit name instead and return once the request is accepted, so a
 * caller that needs the final state must ask for it afterwards. Whether systemd can be reached is
 * decided once, at construction, and the opening function falls back to the unsupported control
 * when it cannot.
 */
#include "platform/desktop/service_control.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

namespace platform::desktop {

namespace {

const char* const kSystemd = "org.freedesktop.systemd1";
const char* const kManagerPath = "/org/freedesktop/systemd1";
const char* const kManager = "org.freedesktop.systemd1.Manager";
// Properties belong to one interface: LoadState, ActiveState and Requires are read from Unit,
// ExecStart and User from Service. Asking under the wrong one yields no value.
const char* const kUnit = "org.freedesktop.systemd1.Unit";
const char* const kService = "org.freedesktop.systemd1.Service";

// Sorts D-Bus error names into the results callers can act on. A name not listed, such as the one
// for a reply that timed out, becomes `failed`.
ServiceResult result_of(const QDBusError& error) {
    const QString name = error.name();
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        name == QLatin1String("org.freedesktop.systemd1.InteractiveAuthorizationRequired") ||
        name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"))
        return ServiceResult::access_denied;
    if (name == QLatin1String("org.freedesktop.systemd1.NoSuchUnit") ||
        name == QLatin1String("org.freedesktop.systemd1.LoadFailed"))
        return ServiceResult::not_installed;
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return ServiceResult::unreachable;
    return ServiceResult::failed;
}

QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kSystemd, path, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread for up to 5000 ms. The limit holds for a single call, and query()
    // makes several in a row, so its total wait can be longer.
    return bus.call(message, QDBus::Block, 5000);
}

// One property of a unit object; an invalid QVariant on failure.
QVariant property(const QDBusConnection& bus, const std::string& path, const char* interface, const char* name) {
    const QDBusMessage reply = call(bus, QString::fromStdString(path), "org.freedesktop.DBus.Properties", "Get",
                                    {QString::fromLatin1(interface), QString::fromLatin1(name)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Properties.Get answers with the value wrapped in a D-Bus variant, so it is unwrapped twice:
    // from the argument, then from the QDBusVariant.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

std::string text_property(const QDBusConnection& bus, const std::string& path, const char* interface,
                          const char* name) {
    // A failed read and an empty property both come out as empty text; unit_path() has to allow
    // for that.
    return property(bus, path, interface, name).toString().toStdString();
}

// The first command of ExecStart (a(sasbttttuii)): its arguments joined by blanks.
std::string first_command(const QVariant& value) {
    // Qt leaves an array of structures undecoded as a QDBusArgument. Anything else, such as the
    // invalid value of a failed read, gives an empty line.
    if (!value.canConvert<QDBusArgument>()) return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    std::string line;
    argument.beginArray();
    if (!argument.atEnd()) {
        QString path;
        QStringList words;
        bool ignore_failure = false;
        qulonglong t1 = 0, t2 = 0, t3 = 0, t4 = 0;
        uint pid = 0;
        int code = 0, status = 0;
        argument.beginStructure();
        // The fields must be read in the order and with the types of the signature: path,
        // arguments, flag, four 64-bit times, process id and two status numbers.
        argument >> path >> words >> ignore_failure >> t1 >> t2 >> t3 >> t4 >> pid >> code >> status;
        argument.endStructure();
        // The argument list already begins with the program's name, so the path serves only when
        // the list is empty. Nothing is quoted: an argument with a blank in it looks like two.
        line = (words.isEmpty() ? path : words.join(' ')).toStdString();
    }
    // Further commands are read and dropped, so that the array stands at its end before
    // endArray().
    while (!argument.atEnd()) {
        argument.beginStructure();
        QString path;
        QStringList words;
        bool b = false;
        qulonglong t = 0;
        uint u = 0;
        int i = 0;
        argument >> path >> words >> b >> t >> t >> t >> t >> u >> i >> i;
        argument.endStructure();
    }
    argument.endArray();
    return line;
}

} // namespace

// Completes a bare name: "cron" becomes "cron.service", while "cron.service" and "backup.timer"
// stay as they are. Applying it twice therefore changes nothing, and callers may pass either form.
std::string unit_name(const std::string& service_name) {
    for (const char* suffix : {".service", ".socket", ".target", ".timer", ".mount", ".path", ".slice", ".scope"}) {
        const std::string s(suffix);
        if (service_name.size() > s.size() && service_name.compare(service_name.size() - s.size(), s.size(), s) == 0)
            return service_name;
    }
    return service_name + ".service";
}

// --- systemd ---

SystemdServiceControl::SystemdServiceControl() : SystemdServiceControl(QDBusConnection::systemBus()) {}

SystemdServiceControl::SystemdServiceControl(const QDBusConnection& bus)
    : bus_(std::make_unique<QDBusConnection>(bus)) {
    // The order matters: interface() is asked for only on a connected bus and is tested before its
    // use. The answer is kept and not refreshed, so a systemd that appears later goes unnoticed by
    // this object.
    reachable_ = bus_->isConnected() && bus_->interface() &&
                 bus_->interface()->isServiceRegistered(QString::fromLatin1(kSystemd)).value();
}

// Defined where QDBusConnection is a complete type, which unique_ptr needs to delete it.
SystemdServiceControl::~SystemdServiceControl() = default;

bool SystemdServiceControl::reachable() {
    return reachable_;
}

// Resolves a service name to its unit's object path; query(), state() and start() all begin here.
// `path` must not be null, and it may have been written even when the answer is not `ok`.
ServiceResult SystemdServiceControl::unit_path(const std::string& service, std::string* path) {
    if (!reachable_) return ServiceResult::unreachable;
    const QString name = QString::fromStdString(unit_name(service));
    QDBusMessage reply = call(*bus_, kManagerPath, kManager, "GetUnit", {name});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // GetUnit knows only units already in systemd's memory. An installed but idle one may be
        // missing there, so LoadUnit is tried, which loads it from disk.
        reply = call(*bus_, kManagerPath, kManager, "LoadUnit", {name});
        if (reply.type() != QDBusMessage::ReplyMessage) return result_of(QDBusError(reply));
    }
    if (reply.arguments().isEmpty()) return ServiceResult::failed;
    *path = reply.arguments().first().value<QDBusObjectPath>().path().toStdString();
    // LoadUnit can hand out a path even for a name without a unit file, so a path alone proves
    // nothing; the load state decides. Empty text, from a failed read, counts as not installed
    // too.
    const std::string load = text_property(*bus_, *path, kUnit, "LoadState");
    if (load == "not-found" || load == "error" || load.empty()) return ServiceResult::not_installed;
    return ServiceResult::ok;
}

ServiceResult SystemdServiceControl::query(const std::string& service, ServiceConfig* config) {
    std::string path;
    const ServiceResult found = unit_path(service, &path);
    if (found != ServiceResult::ok) return found;
    // Collected in a local and moved out at the end, so an early return leaves the caller's
    // `config` untouched. A null `config` just asks whether the service is there.
    ServiceConfig read;
    read.name = unit_name(service);
    read.description = text_property(*bus_, path, kUnit, "Description");
    read.command_line = first_command(property(*bus_, path, kService, "ExecStart"));
    const std::string file_state = text_property(*bus_, path, kUnit, "UnitFileState");
    // systemd's "disabled" only means not started at boot; the unit can still be started by hand,
    // so it falls to on_demand with "static" and the rest. Only a masked unit refuses to start and
    // maps to `disabled`.
    if (file_state == "enabled" || file_state == "enabled-runtime")
        read.start = ServiceStartKind::automatic;
    else if (file_state == "masked" || file_state == "masked-runtime")
        read.start = ServiceStartKind::disabled;
    else
        read.start = ServiceStartKind::on_demand;
    read.account = text_property(*bus_, path, kService, "User");
    for (const QString& name : property(*bus_, path, kUnit, "Requires").toStringList())
        read.dependencies.push_back(name.toStdString());
    if (config) *config = std::move(read);
    return ServiceResult::ok;
}

ServiceResult SystemdServiceControl::state(const std::string& service, ServiceState* state) {
    std::string path;
    const ServiceResult found = unit_path(service, &path);
    if (found != ServiceResult::ok) return found;
    const std::string active = text_property(*bus_, path, kUnit, "ActiveState");
    // Stays `stopped` for "inactive", for "failed" and for a state that could not be read.
    ServiceState s = ServiceState::stopped;
    if (active == "active" || active == "reloading")
        s = ServiceState::running;
    else if (active == "activating")
        s = ServiceState::starting;
    else if (active == "deactivating")
        s = ServiceState::stopping;
    if (state) *state = s;
    return ServiceResult::ok;
}

ServiceResult SystemdServiceControl::stop(const std::string& service) {
    ServiceState now = ServiceState::stopped;
    const ServiceResult found = state(service, &now);
    if (found != ServiceResult::ok) return found;
    // Asked beforehand because systemd accepts a stop for an inactive unit as a success, which
    // would hide `not_active`. A service still starting is not stopped and so gets the request.
    if (now == ServiceState::stopped) return ServiceResult::not_active;
    // "replace" lets the new job take the place of a conflicting one already queued. The reply
    // only says that the job was accepted, so `ok` does not mean the service has stopped.
    const QDBusMessage reply =
        call(*bus_, kManagerPath, kManager, "StopUnit", {QString::fromStdString(unit_name(service)), QStringLiteral("replace")});
    return reply.type() == QDBusMessage::ReplyMessage ? ServiceResult::ok : result_of(QDBusError(reply));
}

ServiceResult SystemdServiceControl::start(const std::string& service) {
    std::string path;
    // The path itself is not used; the lookup is there to report an unknown or unreachable service
    // first. Unlike stop(), the present state is not checked.
    const ServiceResult found = unit_path(service, &path);
    if (found != ServiceResult::ok) return found;
    const QDBusMessage reply = call(*bus_, kManagerPath, kManager, "StartUnit",
                                    {QString::fromStdString(unit_name(service)), QStringLiteral("replace")});
    return reply.type() == QDBusMessage::ReplyMessage ? ServiceResult::ok : result_of(QDBusError(reply));
}

std::unique_ptr<ServiceControl> open_service_control() {
    auto systemd = std::make_unique<SystemdServiceControl>();
    if (systemd->reachable()) return systemd;
    return std::make_unique<UnsupportedServiceControl>();
}

// --- recording fake ---

void RecordingServiceControl::install(const std::string& service, ServiceConfig config, ServiceState state) {
    // Units are stored under the full name, so "cron" and "cron.service" reach the same entry.
    // Installing a name again replaces the entry and resets its stop answer to `ok`.
    const std::string name = unit_name(service);
    config.name = name;
    units[name] = Unit{std::move(config), state, ServiceResult::ok};
}

ServiceResult RecordingServiceControl::find(const std::string& kind, const std::string& service, Unit** unit) {
    // Recorded before any check, so calls that fail for a missing unit or a manager that is down
    // are in the list too.
    calls.push_back({kind, unit_name(service)});
    if (!manager_up) return ServiceResult::unreachable;
    const auto it = units.find(unit_name(service));
    if (it == units.end()) return ServiceResult::not_installed;
    *unit = &it->second;
    return ServiceResult::ok;
}

ServiceResult RecordingServiceControl::query(const std::string& service, ServiceConfig* config) {
    Unit* unit = nullptr;
    const ServiceResult found = find("query", service, &unit);
    if (found == ServiceResult::ok && config) *config = unit->config;
    return found;
}

ServiceResult RecordingServiceControl::state(const std::string& service, ServiceState* state) {
    Unit* unit = nullptr;
    const ServiceResult found = find("state", service, &unit);
    if (found == ServiceResult::ok && state) *state = unit->state;
    return found;
}

ServiceResult RecordingServiceControl::stop(const std::string& service) {
    Unit* unit = nullptr;
    const ServiceResult found = find("stop", service, &unit);
    if (found != ServiceResult::ok) return found;
    // The state is tested before the prepared answer: a stopped unit gives `not_active` even when
    // stop_answer holds an error.
    if (unit->state == ServiceState::stopped) return ServiceResult::not_active;
    if (unit->stop_answer != ServiceResult::ok) return unit->stop_answer;
    // Left at `stopping`, as a real stop returns before the service has ended; the step to
    // `stopped` does not happen here.
    unit->state = ServiceState::stopping;
    return ServiceResult::ok;
}

ServiceResult RecordingServiceControl::start(const std::string& service) {
    Unit* unit = nullptr;
    const ServiceResult found = find("start", service, &unit);
    if (found != ServiceResult::ok) return found;
    // Set whatever the state was before, so a running unit goes back to `starting`.
    unit->state = ServiceState::starting;
    return ServiceResult::ok;
}

} // namespace platform::desktop
