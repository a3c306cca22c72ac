// Starting programs for the scheduler: the Run Task action, the reminder and the editor
// (LaunchGui), the show modes of the editor's digits, the start result codes, and the waits
// that pump the thread's events in the meantime.
//
// A program is started from its file, never through a shell: a ProgramName holding a folder
// is looked for in that folder (mapped through platform/fs), a bare one in the program
// folder; Params are split into arguments as the Windows command line would be (no character
// of an event file can start another command). The working folder goes to the new process
// only; the scheduler's own current folder never changes.
//
// Start result codes: 99 started, 50 failed; after the document opener 33 it took the file,
// 2 the file does not exist, 31 nothing handles it (above 32 counts as success).
//
// Before a start, when the preference LaunchUser names a suite user and the new process's
// working folder holds the suite's system record (SysTag.Dat) whose Windows program
// directory holds LRUN.KEY, LRUN.SYS is written there naming that user and signed, so a
// companion of the back office started unattended signs in without its dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event_pump.h"
#include "scheduler/folders.h"

namespace platform {
class Clock;
}
namespace platform::native {
class ProcessLauncher;
}
namespace platform::desktop {
class DesktopWindows;
}

namespace scheduler {

struct LogSettings;
class SchedulerLog;

inline constexpr int kStartedCode = 99;
inline constexpr int kStartFailedCode = 50;
inline constexpr int kOpenerTookCode = 33;
inline constexpr int kOpenerNoFileCode = 2;
inline constexpr int kOpenerNoHandlerCode = 31;
inline constexpr int kWindowWaitMs = 5000;
inline constexpr int kPumpStepMs = 50;
inline constexpr const char* kUnableToRunText = "Unable to run application=";
inline constexpr const char* kReminderProgramName = "Message.exe";
inline constexpr const char* kCreateProcessErrorText = "Error during Create Process";
inline constexpr const char* kWinlogonNotSupportedText = "Start on the logon desktop is not supported here";
inline constexpr const char* kRunAsUserNotAvailableText = "Run as user is not available";

// The window show modes of the Windows start-up record.
enum class ShowMode { Hidden = 0, Normal = 1, Maximised = 3, Minimised = 6 };

// "0" normal, "1" minimised, "2" maximised, "3" hidden, by the first character; empty and
// any other character give normal.
ShowMode ShowModeFor(std::string_view digit);

// The log writers a start reports through.
struct RunLog {
    std::function<void(std::string_view)> always;
    std::function<void(std::string_view)> detail;
};
RunLog RunLogOf(SchedulerLog& log, LogSettings& settings);

// The stored account of a Run Task (credentials in their stored form).
struct RunAsCredentials {
    std::string user_name, password, domain, owner_name, load_profile;
};

// What the starts use; one per program, shared by the engine's thread and its workers.
struct ProgramRunner {
    platform::native::ProcessLauncher& launcher;
    platform::desktop::DesktopWindows* desktop; // never null
    platform::Clock& clock;
    platform::ui::EventPump pump;
    std::string program_folder;
    // The document opener (platform::native::open_document by default).
    std::function<bool(const std::string&)> open_document;
    // Runs `step` again, every kPumpStepMs on the engine's own thread, while it answers true,
    // without holding the caller (the window's timer does it; callable from any thread).
    // While empty, nothing is looked for after a start's first look.
    std::function<void(std::function<bool()> step)> later;
    // The send-keys script, installed by the scheduler's window: while empty, keys are not sent
    // and the detail log says so.
    std::function<void(std::string_view keys)> send_keys;
    // The start under the stored account (session_actions.h): while empty, every such start
    // answers 50 with "Run as user is not available".
    std::function<bool(const RunAsCredentials& credentials, const std::string& path,
                       const std::vector<std::string>& arguments, ShowMode show, const std::string& working_folder,
                       const RunLog& log)>
        start_as_user;

    ProgramRunner(platform::native::ProcessLauncher& launcher, platform::desktop::DesktopWindows& desktop,
                  platform::Clock& clock, platform::ui::EventPump pump, std::string program_folder);
};

// Takes the waiting events of the thread and handles them.
void PumpMessages(const platform::ui::EventPump& pump);
// Pumps until `ms` milliseconds have passed on the clock (sleeping between rounds on it).
void WaitPumping(platform::Clock& clock, const platform::ui::EventPump& pump, int ms);

// The program file for a ProgramName (quotes removed): its folder's program, or the program
// folder's for a bare name. The file carrying the name is taken (regardless of case); a name
// ending in .exe, .com, .bat or .cmd that no file carries finds the program without that
// extension. Throws platform::native::LaunchError when none can be run.
std::string ResolveProgram(std::string_view program, std::string_view program_folder);

// The launch record for a start in `working_folder` (native); whether it was written. One
// detail line when it was not.
bool WriteLaunchRecordFor(const std::string& working_folder, int launch_user, const platform::Clock& clock,
                          const RunLog& log);

// Starts the program with the arguments in the working folder (native; empty: the
// scheduler's own) and applies the show mode to its first window. The normal and the
// minimised modes wait for that window (up to kWindowWaitMs each); the hidden and the
// maximised modes do not wait: they act on the window at once when it is there, else the
// runner's `later` looks for it during kWindowWaitMs. True when the process was created.
bool StartProgram(ProgramRunner& runner, const RunLog& log, std::string_view program,
                  const std::vector<std::string>& arguments, ShowMode show, const std::string& working_folder,
                  int launch_user = 0);
// Not available here: false after the log line.
bool StartOnWinlogonDesktop(ProgramRunner& runner, const RunLog& log, std::string_view program,
                            std::string_view params, ShowMode show);
// StartProgram, else the document opener: a start result code.
int RunProgram(ProgramRunner& runner, const RunLog& log, std::string_view program, std::string_view params,
               std::string_view digit, const std::string& working_folder = {}, int launch_user = 0);
// The start under the stored account: 99 or 50.
int StartAsUserWithShow(ProgramRunner& runner, const RunLog& log, std::string_view program,
                        std::string_view params, std::string_view digit, const std::string& working_folder,
                        const RunAsCredentials& credentials = {});

// The working folder of a Run Task: the given one (quotes removed, mapped) when it exists,
// else the folder of the program's path; empty when neither exists.
std::string RunTaskFolder(std::string_view program, std::string_view folder);

struct RunTaskRequest {
    std::string program, params, folder, digit, keys;
    int launch_user = 0;
    RunAsCredentials run_as{};
};
// The Run Task action: sets `result_text` ("" or "Unable to run application=<code>") and
// answers the code.
int RunTask(ProgramRunner& runner, const RunLog& log, std::string& result_text,
            const SchedulerFolders& folders, const RunTaskRequest& request);
int RunTaskAsUser(ProgramRunner& runner, const RunLog& log, std::string& result_text,
                  const SchedulerFolders& folders, const RunTaskRequest& request);

// The editor with a command letter and argument, or for "R" the reminder program
// "Message.exe" with argument + ".INI" when it is in the program folder. A start that fails
// is logged with the launcher's report; answers whether a program started.
bool LaunchGui(ProgramRunner& runner, const RunLog& log, std::string_view letter, std::string_view argument);

} // namespace scheduler
