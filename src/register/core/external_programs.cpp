// Starting other programs from the register through the process launcher.
#include "register/core/external_programs.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

bool has_folder_part(std::string_view name) {
    return name.find_first_of("\\:/") != std::string_view::npos;
}

std::string native_folder(std::string_view folder) {
    if (folder.empty()) return ".";
    return platform::fs::resolve(folder);
}

} // namespace

std::string RegisterProgramFolder(const RegisterContext& context) {
    std::string name = context.ProgramFileName;
    if (name.empty()) {
        std::error_code ec;
        name = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool RunProgramWait(RegisterContext& context, std::string_view program,
                    const std::vector<std::string>& arguments, int window_mode, bool no_wait) {
    const std::string text = has_folder_part(program) ? std::string(program)
                                                      : RegisterProgramFolder(context) + std::string(program);
    const std::string name = platform::fs::ExtractFileName(text);
    bool started = false;
    bool minimized = false;
    try {
        if (name.empty()) throw platform::native::LaunchError("no program named in \"" + text + "\"");
        const std::string folder = native_folder(platform::fs::ExtractFilePath(text));
        // The exact file name first; otherwise the launcher's own search of the folder.
        std::map<std::string, std::string> exact;
        std::error_code ec;
        const std::filesystem::path exact_path = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(exact_path, ec)) exact[name] = exact_path.string();
        platform::native::QtProcessLauncher launcher(platform::native::ProgramResolver(folder, exact),
                                                     context.clock(), context.ui());
        launcher.set_step_ms(kProgramWaitStepMs);
        launcher.set_working_directory(platform::fs::resolve(context.data().working_directory()));
        if (no_wait) {
            launcher.start_detached(name, arguments);
            started = true;
            return true;
        }
        launcher.set_started_hook([&] {
            started = true;
            if (window_mode == 1) {
                context.form().MinimizeApplication();
                minimized = true;
            }
        });
        launcher.run_and_wait(name, arguments, std::numeric_limits<int>::max());
    } catch (const platform::FatalExitRequested&) {
        if (minimized) context.form().RestoreApplication();
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("RunProgramWait " + text + ": " + e.what());
    }
    if (minimized) context.form().RestoreApplication();
    return started;
}

bool RunCommandLineWait(RegisterContext& context, std::string_view command_line, int window_mode,
                        bool no_wait) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < command_line.size()) {
        const std::size_t end = command_line.find(' ', at);
        const std::string_view word = command_line.substr(at, end == std::string_view::npos ? end : end - at);
        if (!word.empty()) words.emplace_back(word);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    if (words.empty()) return false;
    const std::string program = words.front();
    words.erase(words.begin());
    return RunProgramWait(context, program, words, window_mode, no_wait);
}

void WaitForWindowClose(RegisterContext& context, std::int64_t handle, int limit_ms) {
    if (handle <= 0) return;
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    while (platform::native::process_running(handle) && clock.ticks_ms() - start < limit_ms)
        clock.sleep_ms(kWindowWaitStepMs);
}

} // namespace reg
