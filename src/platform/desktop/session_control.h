// The machine's login sessions, through the system's login manager (logind on the system
// bus): this process's session and whether it is remote, the graphical sessions with their
// users, X displays and X authority files, locking and ending a session, powering off and
// rebooting. Each call answers false (or nothing) when the login manager cannot be asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::desktop {

struct GraphicalSession {
    std::string id;         // the login manager's session id
    std::string user;       // the account name
    std::string display;    // the X display, for example ":0"
    std::string xauthority; // the X authority file's path; empty when not known
    bool remote = false;
};

class SessionControl {
public:
    virtual ~SessionControl() = default;
    // Whether the login manager answers at all.
    virtual bool available() = 0;
    // This process's session id; empty when it has none.
    virtual std::string session_id() = 0;
    // Whether this process's session is a remote one.
    virtual bool is_remote() = 0;
    // The sessions with a display (X11 or Wayland with an X server).
    virtual std::vector<GraphicalSession> graphical_sessions() = 0;
    virtual bool lock_session(const std::string& id) = 0;
    // Logs the session off.
    virtual bool end_session(const std::string& id) = 0;
    // With `force` the programs of the sessions are not asked first.
    virtual bool power_off(bool force) = 0;
    virtual bool reboot(bool force) = 0;
    // Whether an X server answers on the display (":N" is the local socket of server N).
    virtual bool display_reachable(const std::string& display);
};

// No login manager here: nothing is supported.
class UnsupportedSessionControl final : public SessionControl {
public:
    bool available() override { return false; }
    std::string session_id() override { return {}; }
    bool is_remote() override { return false; }
    std::vector<GraphicalSession> graphical_sessions() override { return {}; }
    bool lock_session(const std::string&) override { return false; }
    bool end_session(const std::string&) override { return false; }
    bool power_off(bool) override { return false; }
    bool reboot(bool) override { return false; }
    bool display_reachable(const std::string&) override { return false; }
};

// logind over Qt's D-Bus module (org.freedesktop.login1 on the system bus).
class LogindSessionControl final : public SessionControl {
public:
    bool available() override;
    std::string session_id() override;
    bool is_remote() override;
    std::vector<GraphicalSession> graphical_sessions() override;
    bool lock_session(const std::string& id) override;
    bool end_session(const std::string& id) override;
    bool power_off(bool force) override;
    bool reboot(bool force) override;
};

// Test double: answers what the test sets and records every request.
class RecordingSessionControl final : public SessionControl {
public:
    bool answering = true; // available(), and the result of every request
    std::string own_id = "2";
    bool remote = false;
    std::vector<GraphicalSession> sessions;
    std::vector<std::string> reachable; // displays that answer
    std::vector<std::string> requests;  // "lock 2", "end 2", "poweroff", "poweroff force", "reboot", ...

    bool available() override { return answering; }
    std::string session_id() override { return answering ? own_id : std::string(); }
    bool is_remote() override { return remote; }
    std::vector<GraphicalSession> graphical_sessions() override { return sessions; }
    bool lock_session(const std::string& id) override { return request("lock " + id); }
    bool end_session(const std::string& id) override { return request("end " + id); }
    bool power_off(bool force) override { return request(force ? "poweroff force" : "poweroff"); }
    bool reboot(bool force) override { return request(force ? "reboot force" : "reboot"); }
    bool display_reachable(const std::string& display) override;

private:
    bool request(std::string text) {
        requests.push_back(std::move(text));
        return answering;
    }
};

} // namespace platform::desktop
