// The system's login manager (logind on the system bus): the signals the scheduler's window
// takes as the session end and power messages, and the session id of this process.
#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace scheduler {

// The login manager's session id of this process; "0" when it has none or the login manager
// cannot be asked.
std::string LoginSessionId();

// Hands the login manager's "PrepareForSleep" (true before a suspend, false after the resume)
// and "PrepareForShutdown" (true before the machine goes down) to the handlers. Without a
// system bus nothing ever arrives.
class LoginManagerWatch : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(bool)>;
    LoginManagerWatch(Handler sleep, Handler shutdown, QObject* parent = nullptr);
    // Whether both signals are connected.
    bool connected() const { return connected_; }

public Q_SLOTS:
    void OnPrepareForSleep(bool starting);
    void OnPrepareForShutdown(bool starting);

private:
    Handler sleep_;
    Handler shutdown_;
    bool connected_ = false;
};

} // namespace scheduler
