#include "platform/native/process_launcher.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include <signal.h>

#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"

namespace stdfs = std::filesystem;

namespace platform::native {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// "dayseal.exe" -> "dayseal"; a name without a dot stays as it is.
std::string without_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

bool is_executable_file(const stdfs::path& path) {
    std::error_code ec;
    auto status = stdfs::status(path, ec);
    if (ec || !stdfs::is_regular_file(status)) return false;
    auto perms = status.permissions();
    return (perms & (stdfs::perms::owner_exec | stdfs::perms::group_exec | stdfs::perms::others_exec)) !=
           stdfs::perms::none;
}

QStringList to_qt(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& a : arguments)
        list << QString::fromStdString(a);
    return list;
}

} // namespace

bool process_running(std::int64_t pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::vector<std::string> split_command_line(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            in_word = true;
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

Command parse_command(std::string_view text) {
    auto words = split_command_line(text);
    if (words.empty() || words.front().empty())
        throw LaunchError("no program in command \"" + std::string(text) + "\"");
    Command command;
    command.program = std::move(words.front());
    command.arguments.assign(std::make_move_iterator(words.begin() + 1),
                             std::make_move_iterator(words.end()));
    return command;
}

ProgramResolver::ProgramResolver(std::string program_dir, std::map<std::string, std::string> programs)
    : program_dir_(std::move(program_dir)) {
    for (auto& [key, path] : programs)
        programs_[upper(key)] = std::move(path);
}

ProgramResolver ProgramResolver::from_ini(std::string program_dir, const IniFile& ini) {
    std::map<std::string, std::string> programs;
    for (const auto& line : ini.ReadSectionValues("Programs")) {
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        programs[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ProgramResolver(std::move(program_dir), std::move(programs));
}

std::string ProgramResolver::resolve(std::string_view name) const {
    const std::string stem = upper(without_extension(name));
    for (const auto& key : {stem, upper(name)}) {
        if (auto it = programs_.find(key); it != programs_.end()) {
            const stdfs::path mapped(it->second);
            std::error_code ec;
            if (is_executable_file(mapped)) return it->second;
            if (stdfs::exists(mapped, ec))
                throw LaunchError("program " + std::string(name) + " (" + it->second + ") cannot be run",
                                  LaunchFailure::NotExecutable);
            if (mapped.has_parent_path() && !stdfs::is_directory(mapped.parent_path(), ec))
                throw LaunchError("program " + std::string(name) + " (" + it->second +
                                      ") not found: its folder does not exist",
                                  LaunchFailure::FolderMissing);
            throw LaunchError("program " + std::string(name) + " (" + it->second + ") not found",
                              LaunchFailure::NotFound);
        }
    }
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        throw LaunchError("program name " + std::string(name) + " refused: it holds a path");
    std::error_code ec;
    if (!stdfs::is_directory(program_dir_, ec))
        throw LaunchError("program " + std::string(name) + " not found: the folder " + program_dir_ +
                              " does not exist",
                          LaunchFailure::FolderMissing);
    // Of several spellings of the name (Linux names differ by case) the first in byte order
    // wins, so the choice does not depend on the directory's order.
    std::string found;
    std::string unusable;
    for (stdfs::directory_iterator it(program_dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (upper(it->path().filename().string()) != stem) continue;
        std::string path = it->path().string();
        if (is_executable_file(it->path())) {
            if (found.empty() || path < found) found = std::move(path);
        } else if (unusable.empty() || path < unusable) {
            unusable = std::move(path);
        }
    }
    if (!found.empty()) return found;
    if (!unusable.empty())
        throw LaunchError("program " + std::string(name) + " in " + program_dir_ +
                              " cannot be run: " + unusable + " is not an executable program",
                          LaunchFailure::NotExecutable);
    throw LaunchError("program " + std::string(name) + " not found in " + program_dir_,
                      LaunchFailure::NotFound);
}

void ProcessLauncher::start_detached_command(std::string_view command_text) {
    auto command = parse_command(command_text);
    start_detached(command.program, command.arguments);
}

int ProcessLauncher::run_command(std::string_view command_text, int timeout_ms) {
    auto command = parse_command(command_text);
    return run_and_wait(command.program, command.arguments, timeout_ms);
}

std::int64_t ProcessLauncher::start_program(const std::string& path, const std::vector<std::string>&,
                                            const std::string&, const std::map<std::string, std::string>&,
                                            const LaunchAccount&) {
    throw LaunchError("program " + path + " not started: this launcher cannot start a program by its path");
}

QtProcessLauncher::QtProcessLauncher(ProgramResolver resolver, Clock& clock, ui::EventPump pump)
    : resolver_(std::move(resolver)), clock_(clock), pump_(std::move(pump)) {}

QtProcessLauncher::QtProcessLauncher(ProgramResolver resolver, Clock& clock, ui::UiService& ui)
    : QtProcessLauncher(std::move(resolver), clock, [&ui](int max_ms) { ui.pump_events(max_ms); }) {}

void QtProcessLauncher::check_working_directory(const std::string& program) const {
    std::error_code ec;
    const std::string directory =
        working_directory_.empty() ? stdfs::current_path(ec).string() : working_directory_;
    if (ec || !stdfs::is_directory(directory, ec))
        throw LaunchError("program " + program + " not started: its start folder " +
                              (directory.empty() ? std::string("(the current one)") : directory) +
                              " does not exist",
                          LaunchFailure::FolderMissing);
}

void QtProcessLauncher::start_detached(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    const std::string path = resolver_.resolve(program);
    check_working_directory(program);
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    process.setArguments(to_qt(arguments));
    if (!working_directory_.empty()) process.setWorkingDirectory(QString::fromStdString(working_directory_));
    // The file was found and may be executed, so a start that fails means the system could
    // not load it (no program format it knows).
    if (!process.startDetached())
        throw LaunchError("program " + program + " (" + path +
                              ") could not be started: not a program the system can run",
                          LaunchFailure::NotExecutable);
}

std::int64_t QtProcessLauncher::start_program(const std::string& path,
                                              const std::vector<std::string>& arguments,
                                              const std::string& working_folder,
                                              const std::map<std::string, std::string>& environment,
                                              const LaunchAccount& account) {
    std::error_code ec;
    if (!working_folder.empty() && !stdfs::is_directory(working_folder, ec))
        throw LaunchError("program " + path + " not started: its start folder " + working_folder +
                              " does not exist",
                          LaunchFailure::FolderMissing);
    if (!stdfs::exists(path, ec))
        throw LaunchError("program " + path + " not found", LaunchFailure::NotFound);
    if (!is_executable_file(path))
        throw LaunchError("program " + path + " cannot be run: it is not an executable program",
                          LaunchFailure::NotExecutable);
    if (!account.name.empty()) return start_as_account(path, arguments, working_folder, environment, account);
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    process.setArguments(to_qt(arguments));
    if (!working_folder.empty()) process.setWorkingDirectory(QString::fromStdString(working_folder));
    if (!environment.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : environment)
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
        process.setProcessEnvironment(env);
    }
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw LaunchError("program " + path + " could not be started: not a program the system can run",
                          LaunchFailure::NotExecutable);
    return pid;
}

int QtProcessLauncher::run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                    int timeout_ms) {
    const std::string path = resolver_.resolve(program);
    check_working_directory(program);
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    process.setArguments(to_qt(arguments));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!working_directory_.empty()) process.setWorkingDirectory(QString::fromStdString(working_directory_));
    process.start();
    if (!process.waitForStarted())
        throw LaunchError("program " + program + " (" + path +
                              ") could not be started: " + process.errorString().toStdString(),
                          process.error() == QProcess::FailedToStart ? LaunchFailure::NotExecutable
                                                                     : LaunchFailure::Other);
    if (started_) started_();
    // waitForFinished(0) polls the child without blocking, so the wait does not depend on
    // the pump delivering QProcess's own notifications. The window that started the program
    // stays open until it has ended.
    const ui::WindowWaitScope keep_open;
    bool finished = ui::wait_until(
        clock_, timeout_ms,
        [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(0); }, step_ms_,
        pump_);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        throw LaunchTimeout("program " + program + " still running after " + std::to_string(timeout_ms) +
                            " ms; it was ended");
    }
    if (process.exitStatus() != QProcess::NormalExit)
        throw LaunchError("program " + program + " ended abnormally");
    return process.exitCode();
}

void RecordingLauncher::fail_if_scripted(const std::string& program) {
    if (next_failure_ >= failures_.size()) return;
    const LaunchFailure kind = failures_[next_failure_++];
    throw LaunchError("program " + program + " could not be started (scripted)", kind);
}

std::int64_t RecordingLauncher::start_program(const std::string& path,
                                              const std::vector<std::string>& arguments,
                                              const std::string& working_folder,
                                              const std::map<std::string, std::string>& environment,
                                              const LaunchAccount& account) {
    Call call;
    call.program = path;
    call.arguments = arguments;
    call.direct = true;
    call.working_folder = working_folder;
    call.environment = environment;
    call.account = account;
    calls_.push_back(call);
    if (on_call_) on_call_(calls_.back());
    fail_if_scripted(path);
    return next_pid_ < pids_.size() ? pids_[next_pid_++] : counted_pid_++;
}

void RecordingLauncher::start_detached(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    calls_.push_back({false, program, arguments, 0, false, {}, {}, {}});
    if (on_call_) on_call_(calls_.back());
    fail_if_scripted(program);
}

int RecordingLauncher::run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                    int timeout_ms) {
    calls_.push_back({true, program, arguments, timeout_ms, false, {}, {}, {}});
    if (on_call_) on_call_(calls_.back());
    fail_if_scripted(program);
    return next_code_ < exit_codes_.size() ? exit_codes_[next_code_++] : 0;
}

} // namespace platform::native
