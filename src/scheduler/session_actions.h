// The scheduler's actions on login sessions: the session file each tray instance writes and
// the service reads, the Terminal Services mode, starting a program as the stored account of
// a Run Task, and the Shutdown, Logon/off and Lock/Unlock events.
//
// A session's window station and desktop are its X display and X authority file: StationName
// holds the display (":0"), DesktopName the authority file's path, SessionID the login
// manager's id. Log off, lock, power off and reboot go to the login manager. Unlocking and
// logging on are left to the outside control program through the control files TWCTRL.FLG
// and TWCTRLGO.FLG; the control file holds the credentials in their stored form and is
// readable by the suite's user and group only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/actions.h"
#include "scheduler/event_access.h"
#include "scheduler/run_programs.h"

namespace platform::desktop {
class SessionControl;
class UserLogon;
} // namespace platform::desktop

namespace scheduler {

inline constexpr const char* kSessionInfoSection = "SessionInfo";
inline constexpr const char* kTsFlagName = "TS.flg";
inline constexpr const char* kControlFileName = "TWCTRL.FLG";
inline constexpr const char* kControlGoFlagName = "TWCTRLGO.FLG";
inline constexpr const char* kConsoleDisplay = ":0";
inline constexpr const char* kRefusedEventText = "Refused: event file writable by others";
inline constexpr const char* kRemoteShutdownText = "Remote shutdown is not supported here";
inline constexpr const char* kTsUnlockText = "Can not unlock desktop in terminal services session";
inline constexpr const char* kAlreadyLoggedInText = "Already Logged in, Not Running Login Routine";

// The ExitWindowsEx flags of the Shutdown event.
inline constexpr int kExitLogoff = 0, kExitShutdown = 1, kExitReboot = 2, kExitForce = 4, kExitPowerOff = 8;

// What the session actions work with; the objects outlive the actions.
struct SessionServices {
    platform::desktop::SessionControl* sessions = nullptr; // never null when used
    platform::desktop::UserLogon* logon = nullptr;         // never null when used
    std::function<void()> mark_own_shutdown;               // sets the engine's own-shutdown mark
    std::function<bool()> user_logged_on;                  // the engine's UserLoggedOn
};

// --- Sessions ---
bool IsRemoteSession(platform::desktop::SessionControl& sessions);
// The X authority file of this process (XAUTHORITY, else ~/.Xauthority when it exists); empty
// when there is none.
std::string InputDesktopName();
// The X display of this process (DISPLAY); empty when there is none.
std::string WindowStationName();
// The login manager's session id of this process; "0" when it has none.
std::string CurrentSessionId(platform::desktop::SessionControl& sessions);

struct SessionRecord {
    std::string remote = "0", desktop, station, session_id = "0";
};
SessionRecord OwnSessionRecord(platform::desktop::SessionControl& sessions);
// Writes the four keys of SessionInfo into the session file; errors are swallowed.
void WriteSessionRecord(const SessionRecord& record, const std::string& flag_path);

struct StationTarget {
    std::string station, desktop, session_id;
};
// Reads user + ".flg" of the events folder; true when its display answers.
bool GetStationForUser(const SchedulerFolders& folders, platform::desktop::SessionControl& sessions,
                       const RunLog& log, std::string_view user, StationTarget& target);
// Decides the Terminal Services mode (`mode`, kept on once on); true when it is on.
bool CheckTerminalServices(const SchedulerFolders& folders, platform::desktop::SessionControl& sessions,
                           bool service_mode, bool& mode);

// --- Running as another user ---
// Checks the plain password; logs "Logon as user,<user>:Success" or ":Failed". The password
// is cleared.
bool LogonCheck(platform::desktop::UserLogon& logon, const RunLog& log, const std::string& user,
                const std::string& domain, std::string& password);
// The user's profile here is the home folder: it becomes the working folder when none is given.
bool LoadProfileIfAvailable(const std::string& home, std::string& working_folder);
struct InteractiveStart {
    std::string user, domain, password, owner, load_profile; // password in plain text, cleared
    ShowMode show = ShowMode::Normal;
    std::string path{};
    std::vector<std::string> arguments{};
    std::string working_folder{};
};
bool StartInteractiveAs(ProgramRunner& runner, const SessionServices& services, const SchedulerFolders& folders,
                        bool terminal_services, const RunLog& log, InteractiveStart start);
// The runner's start under the stored account: descrambles and calls StartInteractiveAs.
bool StartAsUser(ProgramRunner& runner, const SessionServices& services, const SchedulerFolders& folders,
                 bool terminal_services, const RunLog& log, const RunAsCredentials& credentials,
                 const std::string& path, const std::vector<std::string>& arguments, ShowMode show,
                 const std::string& working_folder);

// --- Shutdown, logoff, lock, unlock and logon ---
// No privileges of the Windows kind here: always false.
bool EnableTokenPrivilege(std::string_view privilege, bool on);
// Power off (8) goes before reboot (2) and shut down (1); 0 logs the session off.
bool ExitWindowsWith(const SessionServices& services, int flags);
// Reboot 2 with restart, else shut down 1; power off 8 and force 4 added.
int ShutdownFlags(const ShutdownSettings& settings);
bool ShutdownRemote(const RunLog& log, std::string_view computer, bool force, bool restart, int timeout_seconds);
bool ShutdownAction(ProgramRunner& runner, const SessionServices& services, const RunLog& log,
                    const ShutdownSettings& settings);
bool LogoffAction(ProgramRunner& runner, const SessionServices& services);
bool LockWorkstationNow(const SessionServices& services);

struct ControlContext {
    SchedulerFolders folders;
    Preferences preferences;
    bool service_mode = false;
};
bool WriteControlFile(const ControlContext& context, std::string_view action, std::string_view user,
                      std::string_view password, bool logoff_before, bool go, std::string_view domain);
void LockDesktop(const SessionServices& services, const ControlContext& context);
void UnlockDesktop(ProgramRunner& runner, const SessionServices& services, const ControlContext& context,
                   bool terminal_services, const RunLog& log, std::string_view user, std::string_view password,
                   std::string_view domain);
void LogonViaControl(const ControlContext& context, std::string_view user, std::string_view password,
                     std::string_view domain, std::string_view logoff_again);
// Types the logon with the send-keys script; every value is typed literally.
void LogonByKeys(ProgramRunner& runner, const SessionServices& services, const ControlContext& context,
                 const RunLog& log, std::string_view user, std::string_view password, std::string_view domain);
// The plain text of a stored credential (empty when it does not decipher).
std::string Descramble(const SchedulerFolders& folders, std::string_view stored);
// The value as a send-keys script that types exactly its characters.
std::string LiteralKeys(std::string_view value);

// Whether the event file and the events folder are writable by nobody outside this process's
// user and group.
bool EventFileTrusted(const std::string& event_path);

// Sets the runner's start_as_user and the table's shutdown, logon/off and lock/unlock
// entries; everything given must outlive the table.
void InstallSessionActions(ActionTable& table, ProgramRunner& runner, const SessionServices& services);

} // namespace scheduler
