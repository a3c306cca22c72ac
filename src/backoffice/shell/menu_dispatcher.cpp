// The back office's menu dispatcher (see menu_dispatcher.h).
#include "backoffice/shell/menu_dispatcher.h"

#include <QDir>

#include <cstring>
#include <filesystem>

#include "backoffice/language/session.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/desktop_open.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {
namespace {

// Carries out what a menu entry stands for: it finds the window class registered for a code,
// starts an outside program or opens the manual. StartMenuProgram moves to the start directory
// before launching, and WriteLaunchRecord stores the user, help data and window position in a
// launch record. Failures to start or open are shown as a warning built from the entry's caption
// and a text read from the system file.
std::string not_activated_text(TForm1& main) {
    std::string text;
    try {
        shared::TSysFile sys(main.SystemIniName(), main.Setup().DataDir);
        text = sys.RString("LANG_has_not_been_activated");
    } catch (const std::exception&) {
    }
    // A missing text and a system file that cannot be read both end here with the English words,
    // so the warning is never blank.
    return text.empty() ? std::string("has not been activated") : text;
}

void warn(TForm1& main, const std::string& text) {
    main.Ui().show_box({platform::ui::DialogType::Warning, "", text, platform::ui::buttons::OK,
                        platform::ui::ModalResult::OK, platform::ui::ModalResult::OK});
}

// A forward slash alone does not count as a path: "C:tool" has one, "bin/tool" does not.
bool has_path(std::string_view text) {
    return text.find('\\') != std::string_view::npos || text.find(':') != std::string_view::npos;
}

} // namespace

void WindowRegistry::Register(int code, WindowClass window) {
    if (!window.is_of_class) {
        // Copied first, because the window is moved into the map below while the lambda still
        // needs the name.
        const std::string name = window.class_name;
        window.is_of_class = [name](const platform::ui::Form& form) {
            // Qt reports the class name with its namespace, so a name stored without it can match
            // only through the object name.
            return form.metaObject()->className() == name || form.objectName().toStdString() == name;
        };
    }
    windows_[code] = std::move(window);
}

// Null for a code without a window; otherwise a pointer to the stored entry itself, which a later
// Register on the same code overwrites.
const WindowClass* WindowRegistry::Find(int code) const {
    const auto it = windows_.find(code);
    return it == windows_.end() ? nullptr : &it->second;
}

// "report.exe" with "/opt/bo" or "/opt/bo/" gives "/opt/bo/report.exe". A folder containing a
// backslash, or no slash at all, goes through SysAddBackSlash instead.
std::string MenuCommandLine(const std::string& path, const std::string& program_directory) {
    if (has_path(path)) return path;
    // A folder written with "/" (this machine's own paths) is joined with "/".
    if (program_directory.find('/') != std::string::npos && program_directory.find('\\') == std::string::npos)
        return program_directory.empty() || program_directory.back() == '/' ? program_directory + path
                                                                              : program_directory + "/" + path;
    return shared::SysAddBackSlash(program_directory) + path;
}

bool WriteLaunchRecord(TForm1& main, const TMenuInfo& entry) {
    shared::LaunchContext context;
    const TMenuUtil* menus = main.MenuUtil();
    if (menus) context.help_file = menus->HelpFile();
    const Session& session = main.CurrentSession();
    context.user_number = session.UserNumber;
    context.user_name = session.UserName;
    context.help_context = entry.HelpContext;
    context.window_handle = static_cast<std::uint64_t>(main.Handle());
    // Qt's geometry leaves out the window frame, so these numbers describe the inner area.
    const QRect frame = main.geometry();
    context.height = frame.height();
    context.left = frame.x();
    context.top = frame.y();
    context.width = frame.width();
    return shared::write_launch_record(main.StartDirectory(), main.Setup().winprog, main.GetClock(), context);
}

void StartMenuProgram(TForm1& main, const TMenuInfo& entry) {
    const std::string command_line = MenuCommandLine(entry.Path, main.Setup().winprog);
    const std::string start = platform::fs::resolve(main.StartDirectory());
    // An empty start directory leaves the current one alone, and names that differ only in case
    // count as equal.
    if (!main.StartDirectory().empty() &&
        platform::upper_text(QDir::currentPath().toStdString()) != platform::upper_text(start))
        QDir::setCurrent(QString::fromStdString(start));
    try {
        // A bare name is found in the program directory by the launcher's resolver; a name
        // with a path only through its [Programs] map.
        const platform::native::Command command = platform::native::parse_command(entry.Path);
        // The launcher gets the entry's own path; the joined command line serves only the warning
        // below.
        main.Launcher().start_detached(command.program, command.arguments);
    } catch (const std::exception& error) {
        warn(main, entry.Caption + " " + not_activated_text(main) + "\r\n\r\n" + command_line + "\r\n" +
                       error.what());
    }
}

std::string ManualFolder(const std::string& data_directory) {
    std::filesystem::path data(platform::fs::to_native(data_directory));
    // "/store/data/" has no file name, so this step makes it "/store/data" and the result is
    // "/store/manual"; without it the result would be "/store/data/manual".
    if (!data.has_filename()) data = data.parent_path();
    return (data.parent_path() / "manual").string();
}

bool ManualAvailable(TForm1& main) {
    if (platform::fs::directory_exists(ManualFolder(main.Setup().DataDir))) return true;
    const TMenuUtil* menus = main.MenuUtil();
    // Without a manual folder, an existing help file is enough to count as available.
    return menus && !menus->HelpFile().empty() &&
           platform::fs::file_exists(platform::fs::to_native(menus->HelpFile()));
}

void OpenManual(TForm1& main, const TMenuInfo& entry) {
    const std::string folder = ManualFolder(main.Setup().DataDir);
    if (!platform::fs::directory_exists(folder)) return;
    const std::string file = (std::filesystem::path(folder) / main.Setup().SysProgramManual).string();
    // The hook's false result is the sign that the document did not open, and it leads to the
    // warning.
    if (!main.Hooks().open_document(file)) warn(main, entry.Caption + " " + not_activated_text(main));
}

} // namespace bo
