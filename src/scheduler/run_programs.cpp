// Starting programs: Run Task, the reminder and the editor, the show modes and the
// launch record of an unattended companion.
#include "scheduler/run_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/desktop/desktop_windows.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/desktop_open.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "scheduler/editor_contract.h"
#include "scheduler/event_access.h"
#include "scheduler/event_file.h"
#include "scheduler/log_file.h"
#include "scheduler/window_search.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"

namespace scheduler {

namespace native = platform::native;
namespace desktop = platform::desktop;
namespace stdfs = std::filesystem;

namespace {

bool has_folder(std::string_view program) {
    return program.find('\\') != std::string_view::npos || program.find('/') != std::string_view::npos;
}

// A path text of an event (Windows form or native) as a native path; the text itself when
// it cannot be mapped.
std::string native_path(std::string_view text) {
    try {
        return platform::fs::resolve(text);
    } catch (const std::exception&) {
        return std::string(text);
    }
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && stdfs::is_directory(path, ec);
}

void say(const std::function<void(std::string_view)>& line, std::string_view text) {
    if (line) line(text);
}

// One look for the window of a hidden or maximised start: applies the mode when the window
// is there; true while it is still to be looked for.
bool show_when_there(desktop::DesktopWindows& windows, std::uint32_t id, ShowMode show) {
    const WindowId window = FindProcessWindow(windows, id);
    if (window == 0) return true;
    if (show == ShowMode::Maximised)
        windows.maximise(window);
    else
        windows.hide(window);
    return false;
}

// The show mode applied to the new process's first window.
void apply_show(ProgramRunner& runner, std::int64_t pid, ShowMode show) {
    desktop::DesktopWindows& windows = *runner.desktop;
    if (!windows.supported() || pid <= 0) return;
    const auto id = static_cast<std::uint32_t>(pid);
    if (show == ShowMode::Hidden || show == ShowMode::Maximised) {
        // Nothing waits for these: a program that shows no window (a script) must not hold
        // the events due after it.
        if (!show_when_there(windows, id, show) || !runner.later) return;
        // The runner outlives the follow-up (both belong to the window); its desktop is taken
        // anew at every look.
        const std::int64_t until = runner.clock.ticks_ms() + kWindowWaitMs;
        int rounds = kWindowWaitMs / kPumpStepMs;
        runner.later([&runner, id, show, until, rounds]() mutable {
            return show_when_there(*runner.desktop, id, show) && --rounds > 0 && runner.clock.ticks_ms() < until;
        });
        return;
    }
    WindowId window = 0;
    const bool appeared = platform::ui::wait_until(
        runner.clock, kWindowWaitMs,
        [&] {
            window = show == ShowMode::Minimised ? FindVisibleProcessWindow(windows, id)
                                                 : FindProcessWindow(windows, id);
            return window != 0;
        },
        kPumpStepMs, runner.pump);
    if (!appeared) return;
    switch (show) {
    case ShowMode::Normal:
        BringToFront(windows, window);
        break;
    case ShowMode::Minimised: {
        const std::optional<desktop::WindowInfo> info = windows.window(window);
        if (!info || info->minimised || !info->visible) break;
        // Programs may ignore the mode they are started with: look again after a while.
        WaitPumping(runner.clock, runner.pump, kWindowWaitMs);
        const std::optional<desktop::WindowInfo> later = windows.window(window);
        if (later && !later->minimised) windows.minimise(window);
        break;
    }
    case ShowMode::Maximised:
    case ShowMode::Hidden:
        break;
    }
}

// Gives a file the folder's owner and group, mode 0660, when the engine's account does not
// own the folder (the service writing into an office folder).
void hand_to_folder_owner(const std::string& folder, const std::string& path) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid == ::geteuid()) return;
    if (::access(path.c_str(), F_OK) != 0) return;
    [[maybe_unused]] const int owned = ::chown(path.c_str(), info.st_uid, info.st_gid);
    ::chmod(path.c_str(), 0660);
}

// The opener's code for the program's file: the file the resolver found when there is one
// (a program that would not start), else the name as a path.
int code_of_document(ProgramRunner& runner, std::string_view program, const std::string& working_folder) {
    const std::string target = StripQuotes(program);
    if (target.empty()) return kOpenerNoFileCode;
    std::string path;
    try {
        path = ResolveProgram(target, runner.program_folder);
    } catch (const std::exception&) {
    }
    if (path.empty() && has_folder(target)) {
        path = native_path(target);
    } else if (path.empty()) {
        std::error_code ec;
        const stdfs::path base =
            working_folder.empty() ? stdfs::current_path(ec) : stdfs::path(working_folder);
        path = (base / target).string();
    }
    std::error_code ec;
    if (!stdfs::exists(path, ec)) return kOpenerNoFileCode;
    const auto& opener = runner.open_document ? runner.open_document : native::open_document;
    return opener(path) ? kOpenerTookCode : kOpenerNoHandlerCode;
}

// Codes above 32 are successes, except the failed start itself (50).
bool started(int code) {
    return code > 32 && code != kStartFailedCode;
}

int finish_task(int code, std::string& result_text) {
    if (started(code))
        result_text.clear();
    else
        result_text = kUnableToRunText + std::to_string(code);
    return code;
}

void send_keys_after(ProgramRunner& runner, const RunLog& log, const SchedulerFolders& folders,
                     const RunTaskRequest& request, int code) {
    if (request.keys.empty() || (!request.program.empty() && !started(code))) return;
    WaitPumping(runner.clock, runner.pump, ReadKeypressDelay(folders) * 1000);
    if (runner.send_keys)
        runner.send_keys(request.keys);
    else
        say(log.detail, "Send keys is not available");
}

} // namespace

ShowMode ShowModeFor(std::string_view digit) {
    if (digit.empty()) return ShowMode::Normal;
    switch (digit.front()) {
    case '1':
        return ShowMode::Minimised;
    case '2':
        return ShowMode::Maximised;
    case '3':
        return ShowMode::Hidden;
    default:
        // "0", and a digit the editor never writes: the normal mode.
        return ShowMode::Normal;
    }
}

RunLog RunLogOf(SchedulerLog& log, LogSettings& settings) {
    return {[&log, &settings](std::string_view text) { log.LogAlways(settings, text); },
            [&log, &settings](std::string_view text) { log.LogDetail(settings, text); }};
}

ProgramRunner::ProgramRunner(native::ProcessLauncher& launcher_in, desktop::DesktopWindows& desktop_in,
                             platform::Clock& clock_in, platform::ui::EventPump pump_in, std::string folder)
    : launcher(launcher_in), desktop(&desktop_in), clock(clock_in), pump(std::move(pump_in)),
      program_folder(std::move(folder)), open_document(native::open_document) {}

void PumpMessages(const platform::ui::EventPump& pump) {
    if (pump) pump(0);
}

void WaitPumping(platform::Clock& clock, const platform::ui::EventPump& pump, int ms) {
    if (ms <= 0) {
        PumpMessages(pump);
        return;
    }
    platform::ui::wait_until(
        clock, ms, [] { return false; }, kPumpStepMs, pump);
}

std::string ResolveProgram(std::string_view program, std::string_view program_folder) {
    const std::string name = StripQuotes(program);
    if (name.empty()) throw native::LaunchError("no program named", native::LaunchFailure::NotFound);
    // The file named runs; only a Windows program name ("backup.exe") may find the program
    // without its extension.
    const auto in_folder = [](std::string folder) {
        return native::ProgramResolver(std::move(folder), {}, native::NameMatch::WindowsProgramsOnly);
    };
    if (!has_folder(name)) return in_folder(std::string(program_folder)).resolve(name);
    const std::size_t slash = name.find_last_of("\\/");
    const std::string folder = name.substr(0, slash == 0 ? 1 : slash);
    const std::string file = name.substr(slash + 1);
    std::string native_folder;
    try {
        native_folder = platform::fs::resolve(folder);
    } catch (const std::exception& error) {
        throw native::LaunchError("program " + name + " not found: " + error.what(),
                                  native::LaunchFailure::FolderMissing);
    }
    return in_folder(native_folder).resolve(file);
}

bool WriteLaunchRecordFor(const std::string& working_folder, int launch_user, const platform::Clock& clock,
                          const RunLog& log) {
    if (launch_user <= 0) {
        say(log.detail, "Launch record not written: no LaunchUser preference");
        return false;
    }
    std::error_code ec;
    const std::string folder = working_folder.empty() ? stdfs::current_path(ec).string() : working_folder;
    try {
        const shared::TSysTag system(folder, shared::TermFile);
        if (!system.Valid()) {
            say(log.detail, "Launch record not written: no system record in " + folder);
            return false;
        }
        const std::string program_directory = native_path(system.readwindows_program_directory());
        if (!platform::fs::file_exists(shared::launch_key_path(program_directory))) {
            say(log.detail, std::string("Launch record not written: no ") + shared::kLaunchKeyFileName +
                                " in " + program_directory);
            return false;
        }
        shared::LaunchContext context;
        context.user_number = launch_user;
        if (!shared::write_launch_record(folder, program_directory, clock, context)) {
            say(log.detail, std::string("Launch record not written: ") + shared::kLRUNFileName + " in " +
                                folder + " cannot be written");
            return false;
        }
        const std::string record = (stdfs::path(folder) / shared::kLRUNFileName).string();
        hand_to_folder_owner(folder, record);
        hand_to_folder_owner(folder, shared::launch_signature_path(record));
        return true;
    } catch (const std::exception& error) {
        say(log.detail, std::string("Launch record not written: ") + error.what());
        return false;
    }
}

bool StartProgram(ProgramRunner& runner, const RunLog& log, std::string_view program,
                  const std::vector<std::string>& arguments, ShowMode show, const std::string& working_folder,
                  int launch_user) {
    try {
        const std::string path = ResolveProgram(program, runner.program_folder);
        WriteLaunchRecordFor(working_folder, launch_user, runner.clock, log);
        const std::int64_t pid = runner.launcher.start_program(path, arguments, working_folder);
        apply_show(runner, pid, show);
        return true;
    } catch (const native::LaunchError& error) {
        // The program could not be created: the caller tells it by its result.
        say(log.detail, error.what());
        return false;
    } catch (const std::exception&) {
        say(log.always, kCreateProcessErrorText);
        return false;
    }
}

bool StartOnWinlogonDesktop(ProgramRunner&, const RunLog& log, std::string_view, std::string_view, ShowMode) {
    say(log.always, kWinlogonNotSupportedText);
    return false;
}

int RunProgram(ProgramRunner& runner, const RunLog& log, std::string_view program, std::string_view params,
               std::string_view digit, const std::string& working_folder, int launch_user) {
    const std::vector<std::string> arguments = native::split_command_line(params);
    if (StartProgram(runner, log, program, arguments, ShowModeFor(digit), working_folder, launch_user))
        return kStartedCode;
    return code_of_document(runner, program, working_folder);
}

int StartAsUserWithShow(ProgramRunner& runner, const RunLog& log, std::string_view program,
                        std::string_view params, std::string_view digit, const std::string& working_folder,
                        const RunAsCredentials& credentials) {
    if (!runner.start_as_user) {
        say(log.always, kRunAsUserNotAvailableText);
        return kStartFailedCode;
    }
    try {
        const std::string path = ResolveProgram(program, runner.program_folder);
        return runner.start_as_user(credentials, path, native::split_command_line(params), ShowModeFor(digit),
                                    working_folder, log)
                   ? kStartedCode
                   : kStartFailedCode;
    } catch (const std::exception& error) {
        say(log.detail, error.what());
        return kStartFailedCode;
    }
}

std::string RunTaskFolder(std::string_view program, std::string_view folder) {
    const std::string given = StripQuotes(folder);
    if (!given.empty()) {
        const std::string path = native_path(given);
        if (is_folder(path)) return path;
    }
    const std::string name = StripQuotes(program);
    const std::size_t slash = name.find_last_of("\\/");
    if (slash == std::string::npos) return {};
    const std::string path = native_path(name.substr(0, slash == 0 ? 1 : slash));
    return is_folder(path) ? path : std::string();
}

int RunTask(ProgramRunner& runner, const RunLog& log, std::string& result_text,
            const SchedulerFolders& folders, const RunTaskRequest& request) {
    const std::string folder = RunTaskFolder(request.program, request.folder);
    int code = 0;
    if (!request.program.empty())
        code = RunProgram(runner, log, request.program, request.params, request.digit, folder,
                          request.launch_user);
    send_keys_after(runner, log, folders, request, code);
    return finish_task(code, result_text);
}

int RunTaskAsUser(ProgramRunner& runner, const RunLog& log, std::string& result_text,
                  const SchedulerFolders& folders, const RunTaskRequest& request) {
    // With the user's profile and no working folder of its own the program starts in the
    // user's home.
    const bool home = request.run_as.load_profile == "1" && StripQuotes(request.folder).empty();
    const std::string folder = home ? std::string() : RunTaskFolder(request.program, request.folder);
    int code = 0;
    if (!request.program.empty())
        code = StartAsUserWithShow(runner, log, request.program, request.params, request.digit, folder,
                                   request.run_as);
    send_keys_after(runner, log, folders, request, code);
    return finish_task(code, result_text);
}

bool LaunchGui(ProgramRunner& runner, const RunLog& log, std::string_view letter, std::string_view argument) {
    const std::string folder = is_folder(runner.program_folder) ? runner.program_folder : std::string();
    std::string path;
    std::vector<std::string> arguments;
    if (letter == "R") {
        try {
            path = native::ProgramResolver(runner.program_folder).resolve(kReminderProgramName);
            arguments = {std::string(argument) + kEventFileExtension};
        } catch (const native::LaunchError&) {
            path.clear();
        }
    }
    try {
        if (path.empty()) {
            path = native::ProgramResolver(runner.program_folder).resolve(kEditorProgramName);
            arguments = EditorArguments({std::string(letter), std::string(argument)});
        }
        const std::int64_t pid = runner.launcher.start_program(path, arguments, folder);
        apply_show(runner, pid, ShowMode::Normal);
        return true;
    } catch (const std::exception& error) {
        say(log.always, error.what());
        return false;
    }
}

} // namespace scheduler
