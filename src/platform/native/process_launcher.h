// Starting other programs: names written the Windows way ("dayseal.exe /Q") are found in the
// program directory (or through the [Programs] section of the installation's INI file) and run
// with an argument list, never through a shell.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/ui/event_pump.h"

namespace platform {
class Clock;
class IniFile;
} // namespace platform

namespace platform::ui {
class UiService;
}

namespace platform::native {

// Why a program did not start, as far as the caller words its warning by it.
enum class LaunchFailure {
    Other,         // refused, crashed, ended abnormally, or no more precise reason
    NotFound,      // no program of that name
    FolderMissing, // the start directory or the program's folder does not exist
    NotExecutable, // the file is there but cannot be run (no execute permission, a folder,
                   // or no program format the system loads)
};

// A program could not be found, refused, failed to start or ended abnormally. The message
// names the program; the kind says why.
class LaunchError : public Error {
public:
    explicit LaunchError(const std::string& message, LaunchFailure kind = LaunchFailure::Other)
        : Error(message), kind_(kind) {}
    LaunchFailure kind() const { return kind_; }

private:
    LaunchFailure kind_;
};

// A program was still running when its time-out ran out (it has been killed).
class LaunchTimeout : public LaunchError {
public:
    using LaunchError::LaunchError;
};

// Whether a process with this id runs on this machine (an id of 0 or below: no). A process
// that exists but may not be signalled by this user counts as running.
bool process_running(std::int64_t pid);

// Splits a command text into words the Windows way, kept simple: blanks (spaces and tabs)
// separate words; a double quote starts or ends a quoted stretch in which blanks are kept;
// the quotes themselves are removed, and "" inside a quoted stretch gives one quote
// character. An unclosed quote runs to the end. No backslash escapes.
std::vector<std::string> split_command_line(std::string_view text);

// A program and its arguments, the program still named as written.
struct Command {
    std::string program;
    std::vector<std::string> arguments;
};

// The first word of the text is the program, the rest are its arguments. Throws LaunchError
// when the text holds no program.
Command parse_command(std::string_view text);

// How far the search of the program directory strays from the name as written. A file named
// exactly as written (regardless of case; the spelling as written first) always wins.
// Otherwise, with AnyExtension a file named like the program without its extension is taken
// ("dayseal.exe" -> dayseal, "notes.txt" -> notes); with WindowsProgramsOnly only a name
// ending in a Windows program extension (.exe, .com, .bat, .cmd) is searched that way, so
// "pair.sh" or "python3.11" never finds pair or python3.
enum class NameMatch { AnyExtension, WindowsProgramsOnly };

// Finds the executable for a program name written the Windows way. The map (from the INI
// file's [Programs] section: DAYSEAL=/opt/x/dayseal) is consulted first by the name without
// extension, regardless of case; otherwise the program directory is searched by the name
// match above. Names holding a path separator or ".." are refused unless the map names them.
class ProgramResolver {
public:
    explicit ProgramResolver(std::string program_dir, std::map<std::string, std::string> programs = {},
                             NameMatch match = NameMatch::AnyExtension);

    // The [Programs] section of an INI file as the map.
    static ProgramResolver from_ini(std::string program_dir, const IniFile& ini);

    const std::string& program_dir() const { return program_dir_; }

    // The path of the executable; throws LaunchError naming the program (and the folder
    // searched, when it is missing): NotFound when nothing carries the name, FolderMissing
    // when the program directory (or a mapped program's folder) does not exist,
    // NotExecutable when the name is there but is a folder or a file without execute
    // permission.
    std::string resolve(std::string_view name) const;

private:
    std::string program_dir_;
    std::map<std::string, std::string> programs_; // keys upper-case
    NameMatch match_ = NameMatch::AnyExtension;
};

// The account a program starts as: its user, group and supplementary groups are set in the
// new process before the program runs (this process must be allowed to: root). An empty
// name: this process's own account.
struct LaunchAccount {
    std::string name;
    std::int64_t uid = -1, gid = -1;
    std::vector<std::int64_t> groups;
};

// Starts the program at `path` as the account, detached (its own session, no zombie left):
// groups, group and user are set in the new process, then it changes to `working_folder` and
// runs with this process's environment and `environment` over it. Answers its id; throws
// LaunchError when it could not be started or the account could not be taken on.
std::int64_t start_as_account(const std::string& path, const std::vector<std::string>& arguments,
                              const std::string& working_folder,
                              const std::map<std::string, std::string>& environment, const LaunchAccount& account);

// Starts programs. Program names are written the Windows way; arguments are passed unchanged;
// the program inherits the current directory and environment.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts the program and does not wait for it. Throws LaunchError when it cannot start.
    virtual void start_detached(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // Starts the program and waits for it while the interface stays live, at most timeout_ms
    // milliseconds; answers its exit code. Throws LaunchError when it cannot start or
    // crashes, LaunchTimeout (after killing it) when it outlives the time-out.
    virtual int run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                             int timeout_ms) = 0;

    // Starts the program file at `path` (already resolved, never looked up again) with the
    // arguments, in `working_folder` (empty: this process's own), with `environment` added to
    // this process's own; does not wait. Answers the new process's id. Throws LaunchError
    // when it cannot start; a launcher that cannot start programs this way always does.
    // With an account the program runs as that account.
    virtual std::int64_t start_program(const std::string& path, const std::vector<std::string>& arguments,
                                       const std::string& working_folder,
                                       const std::map<std::string, std::string>& environment = {},
                                       const LaunchAccount& account = {});

    // The same for a command text, split with parse_command.
    void start_detached_command(std::string_view command_text);
    int run_command(std::string_view command_text, int timeout_ms);
};

// The real launcher over QProcess. Waits pump events and run deadlines on the given clock.
class QtProcessLauncher final : public ProcessLauncher {
public:
    QtProcessLauncher(ProgramResolver resolver, Clock& clock, ui::EventPump pump = ui::pump_events);
    // Pumps through the UI service (the scripted service runs the test's pump).
    QtProcessLauncher(ProgramResolver resolver, Clock& clock, ui::UiService& ui);

    void start_detached(const std::string& program, const std::vector<std::string>& arguments) override;
    int run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                     int timeout_ms) override;
    std::int64_t start_program(const std::string& path, const std::vector<std::string>& arguments,
                               const std::string& working_folder,
                               const std::map<std::string, std::string>& environment = {},
                               const LaunchAccount& account = {}) override;

    // Milliseconds between checks while waiting (default 20).
    void set_step_ms(int step_ms) { step_ms_ = step_ms; }
    // The programs' working directory (a native path); empty: this process's own.
    void set_working_directory(std::string directory) { working_directory_ = std::move(directory); }
    // Runs in run_and_wait once the program has started, before the wait (so a caller can tell
    // a program that did not start from one that ended badly).
    void set_started_hook(std::function<void()> hook) { started_ = std::move(hook); }

private:
    // FolderMissing when the start folder (the set one, else the current one) is gone.
    void check_working_directory(const std::string& program) const;

    ProgramResolver resolver_;
    Clock& clock_;
    ui::EventPump pump_;
    int step_ms_ = 20;
    std::string working_directory_;
    std::function<void()> started_;
};

// Test double: records every call and answers scripted exit codes (in order; 0 once they
// run out). Starts nothing. Scripted failures are thrown, in order, by the next calls (the
// call is recorded first).
class RecordingLauncher final : public ProcessLauncher {
public:
    struct Call {
        bool waited = false; // run_and_wait rather than start_detached
        std::string program;
        std::vector<std::string> arguments;
        int timeout_ms = 0;
        bool direct = false; // start_program: `program` is the resolved path
        std::string working_folder;
        std::map<std::string, std::string> environment;
        LaunchAccount account;
    };

    void start_detached(const std::string& program, const std::vector<std::string>& arguments) override;
    int run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                     int timeout_ms) override;
    // Answers the scripted process ids in order, then 1000, 1001, ...
    std::int64_t start_program(const std::string& path, const std::vector<std::string>& arguments,
                               const std::string& working_folder,
                               const std::map<std::string, std::string>& environment = {},
                               const LaunchAccount& account = {}) override;
    void script_pid(std::int64_t pid) { pids_.push_back(pid); }
    // Runs at every call, after it is recorded and before a scripted failure is thrown.
    void set_on_call(std::function<void(const Call&)> hook) { on_call_ = std::move(hook); }

    void script_exit_code(int code) { exit_codes_.push_back(code); }
    // The next call throws a LaunchError of this kind (message naming the program).
    void script_failure(LaunchFailure kind) { failures_.push_back(kind); }
    const std::vector<Call>& calls() const { return calls_; }

private:
    void fail_if_scripted(const std::string& program);

    std::vector<Call> calls_;
    std::vector<int> exit_codes_;
    std::size_t next_code_ = 0;
    std::vector<LaunchFailure> failures_;
    std::size_t next_failure_ = 0;
    std::vector<std::int64_t> pids_;
    std::size_t next_pid_ = 0;
    std::int64_t counted_pid_ = 1000;
    std::function<void(const Call&)> on_call_;
};

} // namespace platform::native
