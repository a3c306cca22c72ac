// The uninstaller's run, before the scheduler's files are removed: it asks the scheduler's two
// services to stop and the scheduler's windows to close, then ends. It shows, reads, writes and
// reports nothing; every failure is swallowed.
//
// Here the services are systemd's units "CronvaleService.service" (the engine's service) and
// "CronvaleServiceLogon.service" (the outside logon helper), reached through the service
// component (scheduler/nt/nt_service.h). The stop request is sent and not waited for; without
// the rights the system manager asks for the stop fails and is swallowed.
//
// Windows: the engine's window of class "taskwarden" is its peer listener of that name
// (platform/native/peer_channel.h), so a close request is the message 1126 posted to it; local
// sockets reach only this user's engine. The reminder windows of class "tfmReminder" belong to
// the outside reminder program and are X11 windows, found by class name without regard to case
// and asked to close through platform/desktop.
#pragma once

#include "scheduler/nt/system_bindings.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::desktop {
class DesktopWindows;
}

namespace scheduler {

inline constexpr const char* kEngineServiceName = "CronvaleService";
inline constexpr const char* kLogonServiceName = "CronvaleServiceLogon";
inline constexpr const char* kEngineWindowClass = "taskwarden";
inline constexpr const char* kReminderWindowClass = "tfmReminder";
inline constexpr int kCloseAttemptsPerPass = 20;
inline constexpr int kEngineCloseMessage = 1126;

// One top-level window of a class looked up and, when found, asked to close (without waiting).
class UninstallWindows {
public:
    virtual ~UninstallWindows() = default;
    // Answers whether a window of the class was found (and asked).
    virtual bool CloseOne(const std::string& class_name) = 0;
};

// The engine through its peer listener (find, post 1126), every other class on the desktop.
class PeerAndDesktopWindows final : public UninstallWindows {
public:
    using Find = std::function<bool(const std::string& name)>;
    using Post = std::function<bool(const std::string& name, int message)>;
    // Empty find/post: the peer channel's own.
    PeerAndDesktopWindows(platform::desktop::DesktopWindows& desktop, Find find = {}, Post post = {});
    bool CloseOne(const std::string& class_name) override;

private:
    platform::desktop::DesktopWindows& desktop_;
    Find find_;
    Post post_;
};

// Stops one service: true when the stop request was accepted, false when opening the service
// or sending the request failed. A failure to reach the manager or to close one of its handles
// escapes as ENTException (or the binding error).
bool StopService(const SystemBindings& bindings, const std::string& name);

// The run: on NT the service step in one guard, then the four window passes. Always 0.
int RunUninstall(const SystemBindings& bindings, UninstallWindows& windows);

// The program's entry: binds the system libraries over the system's service control, opens the
// desktop, runs. Always 0.
int UninstallMain(int argc, char** argv);

} // namespace scheduler
