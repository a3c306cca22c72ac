// A stand-in for systemd's manager on a private bus: connects to the bus address given as the
// only argument, takes the name org.freedesktop.systemd1 and answers GetUnit, LoadUnit,
// StopUnit, StartUnit and the units' properties for three units:
//   CronvaleService.service       active, enabled, run as the manager's account
//   CronvaleServiceLogon.service  active, static, run as "cronvale"
//   Guarded.service               active; stopping it is refused (AccessDenied)
// Any other unit is not loaded (GetUnit fails) and loads as "not-found". Reports on standard
// output "ready" once it has the name, then "<method> <unit>" for each stop or start.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>

#include <cstdio>

// The field order and widths spell the D-Bus type (sasbttttuii), one entry of systemd's ExecStart
// property. Adding, dropping or resizing a field changes the signature that a client decodes.
struct FakeExecCommand {
    QString path;
    QStringList argv;
    bool ignore = false;
    quint64 t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    quint32 pid = 0;
    qint32 code = 0, status = 0;
};
// QVariant can carry the struct and its list through these declarations. They have to stand at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(FakeExecCommand)
Q_DECLARE_METATYPE(QList<FakeExecCommand>)

QDBusArgument& operator<<(QDBusArgument& a, const FakeExecCommand& c) {
    // beginStructure and endStructure make the ten values one D-Bus struct. Without them they
    // would be marshalled as ten loose arguments.
    a.beginStructure();
    a << c.path << c.argv << c.ignore << c.t1 << c.t2 << c.t3 << c.t4 << c.pid << c.code << c.status;
    a.endStructure();
    return a;
}
// This program only sends the type, but qDBusRegisterMetaType needs both stream operators. The
// reading order must mirror the writing order above.
const QDBusArgument& operator>>(const QDBusArgument& a, FakeExecCommand& c) {
    a.beginStructure();
    a >> c.path >> c.argv >> c.ignore >> c.t1 >> c.t2 >> c.t3 >> c.t4 >> c.pid >> c.code >> c.status;
    a.endStructure();
    return a;
}

namespace {

// units() fills this by position, so the order of the first five fields matters. The last three
// keep their defaults unless set by name afterwards.
struct FakeUnit {
    QString description;
    // The whole list is the argument vector, and its first element is also reported as the program
    // path.
    QStringList exec;
    QString file_state;
    QString user;
    QStringList requires_;
    QString active = "active";
    QString load = "loaded";
    bool refuse_stop = false;
};

QMap<QString, FakeUnit> units() {
    QMap<QString, FakeUnit> u;
    u["CronvaleService.service"] = {"Cronvale task scheduler service (taskwarden /SERVICE)",
                                    {"/opt/cronvale/taskwarden", "/SERVICE"}, "enabled", "", {"network.target"}};
    u["CronvaleServiceLogon.service"] = {"Cronvale logon helper", {"/opt/cronvale/logon"}, "static", "cronvale", {}};
    u["Guarded.service"] = {"Guarded", {"/bin/true"}, "enabled", "", {}};
    u["Guarded.service"].refuse_stop = true;
    return u;
}

// Object paths allow only letters, digits and underscores, so any other character becomes an
// underscore and its hex code: "Guarded.service" ends in "Guarded_2eservice", as '.' is 0x2e.
QString path_of(const QString& unit) {
    QString escaped;
    for (QChar c : unit) escaped += c.isLetterOrNumber() ? QString(c) : QString("_%1").arg(c.unicode(), 2, 16, QChar('0'));
    return "/org/freedesktop/systemd1/unit/" + escaped;
}

// One object answers for the manager and for every unit path below it. A client first gets a
// unit's path from GetUnit or LoadUnit and then reads properties on that path; stops and starts
// change the state that later reads return.
class FakeManager : public QDBusVirtualObject {
public:
    QMap<QString, FakeUnit> all = units();
    QMap<QString, QString> by_path; // path -> unit name (loaded ones)

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the message has been answered. Each branch sends one reply
    // or error and then returns true, often as "return reply(...), true", since the lambdas return
    // nothing.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        const QString member = m.member();
        const QList<QVariant> args = m.arguments();
        auto reply = [&](const QList<QVariant>& values) { bus.send(m.createReply(values)); };
        auto error = [&](const char* name, const char* text) { bus.send(m.createErrorReply(name, text)); };
        if (m.path() == "/org/freedesktop/systemd1") {
            // value(0) gives an invalid variant when the argument is absent, so such a call is
            // treated as one for an unknown unit instead of reading past the list.
            const QString unit = args.value(0).toString();
            if (member == "GetUnit") {
                if (!all.contains(unit)) return error("org.freedesktop.systemd1.NoSuchUnit", "not loaded"), true;
                by_path[path_of(unit)] = unit;
                return reply({QVariant::fromValue(QDBusObjectPath(path_of(unit)))}), true;
            }
            if (member == "LoadUnit") {
                // Unlike GetUnit, any name gets a path here. Remembering it lets the later
                // property read answer "not-found" for a unit that is not in the table.
                by_path[path_of(unit)] = unit;
                return reply({QVariant::fromValue(QDBusObjectPath(path_of(unit)))}), true;
            }
            if (member == "StopUnit" || member == "StartUnit") {
                if (!all.contains(unit)) return error("org.freedesktop.systemd1.NoSuchUnit", "no such unit"), true;
                // The refusal comes before the state change and the printed line, so a refused
                // stop leaves the unit active and nothing on standard output.
                if (member == "StopUnit" && all[unit].refuse_stop)
                    return error("org.freedesktop.DBus.Error.AccessDenied", "Access denied"), true;
                // No job is carried out, so the unit stays in this passing state until the next
                // stop or start.
                all[unit].active = member == "StopUnit" ? "deactivating" : "activating";
                std::printf("%s %s\n", qPrintable(member), qPrintable(unit));
                // A pipe is buffered in blocks, so without the flush a test waiting for this line
                // would not see it in time.
                std::fflush(stdout);
                return reply({QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/job/1"))}), true;
            }
            return error("org.freedesktop.DBus.Error.UnknownMethod", "unknown"), true;
        }
        // Below the manager's path only the property call Get is served, and only for paths that
        // GetUnit or LoadUnit has handed out before.
        if (member != "Get" || !by_path.contains(m.path())) return error("org.freedesktop.DBus.Error.UnknownObject", "no"), true;
        const QString name = by_path[m.path()];
        // Properties.Get takes the interface name first and the property name second. The
        // interface is not looked at.
        const QString property = args.value(1).toString();
        QVariant value;
        if (!all.contains(name)) {
            value = property == "LoadState" ? QVariant(QString("not-found")) : QVariant(QString());
        } else {
            const FakeUnit& u = all[name];
            if (property == "LoadState") value = u.load;
            else if (property == "ActiveState") value = u.active;
            else if (property == "Description") value = u.description;
            else if (property == "UnitFileState") value = u.file_state;
            else if (property == "User") value = u.user;
            else if (property == "Requires") value = u.requires_;
            else if (property == "ExecStart") {
                // The unit gets exactly one command. Its times, pid and exit codes stay 0, as if
                // it had not been run.
                FakeExecCommand c;
                c.path = u.exec.value(0);
                c.argv = u.exec;
                value = QVariant::fromValue(QList<FakeExecCommand>{c});
            } else
                return error("org.freedesktop.DBus.Error.UnknownProperty", "no"), true;
        }
        // Get returns a D-Bus variant, so the value is wrapped once more; a bare value would have
        // another reply signature.
        reply({QVariant::fromValue(QDBusVariant(value))});
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each start-up step has its own exit code, 2 to 5, which tells where a start failed.
    if (argc < 2) return 2;
    qDBusRegisterMetaType<FakeExecCommand>();
    qDBusRegisterMetaType<QList<FakeExecCommand>>();
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "fake-systemd");
    if (!bus.isConnected()) return 3;
    FakeManager manager;
    // SubPath also routes calls on the unit paths to this object. It is registered before the name
    // is taken, so a client that sees the name finds the object already there.
    if (!bus.registerVirtualObject("/org/freedesktop/systemd1", &manager, QDBusConnection::SubPath)) return 4;
    if (!bus.registerService("org.freedesktop.systemd1")) return 5;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
