// The scheduler program's entry.
#include "scheduler/taskwarden_entry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/hot_keys.h"
#include "platform/desktop/input_synth.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/file_tests.h"
#include "scheduler/login_manager.h"
#include "scheduler/taskwarden_window.h"

namespace scheduler {

namespace {

namespace native = platform::native;
namespace ui = platform::ui;

// The signals that end the program's session, written by their handler into a socket pair
// that the loop reads.
int signal_fds[2] = {-1, -1};

void on_signal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_fds[1], &byte, 1);
}

// SIGTERM and SIGHUP end a tray instance's session (a log-off); SIGTERM and SIGINT close a
// service instance as a stop of its service does.
std::unique_ptr<QSocketNotifier> watch_signals(TaskwardenWindow& window, bool service) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_fds) != 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(signal_fds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&window, service] {
        unsigned char byte = 0;
        if (::read(signal_fds[0], &byte, 1) != 1) return;
        if (!service && (byte == SIGTERM || byte == SIGHUP))
            window.OnSessionEnd(true);
        else
            window.Close();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    if (!service) ::sigaction(SIGHUP, &action, nullptr);
    return notifier;
}

// Tells the running window of the class that another copy started.
void tell_running(const std::string& class_name, const TaskwardenOptions& options) {
    native::PeerChannel::post(class_name, ui::WM_SCHEDULER_ANOTHER_STARTED, 0, 0);
    if (options.logon_only) native::PeerChannel::post(class_name, ui::WM_SCHEDULER_LOGON, 0, 0);
}

} // namespace

int TaskwardenMain(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const TaskwardenOptions options = ParseTaskwardenArguments(arguments);

    std::unique_ptr<QCoreApplication> app;
    if (options.service_mode)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    const std::string class_name =
        std::string(kEngineClassName) + (options.service_mode ? kServiceClassSuffix : "");
    if (!options.restart && native::PeerChannel::find(class_name)) {
        tell_running(class_name, options);
        return 0;
    }

    EngineSetup setup;
    setup.service_mode = options.service_mode;
    setup.user_name = CurrentUserName();
    setup.session_tag = options.service_mode ? "0" : LoginSessionId();
    setup.program_folder = QCoreApplication::applicationDirPath().toStdString();

    platform::Clock& clock = platform::system_clock();
    native::QtProcessLauncher launcher(native::ProgramResolver(setup.program_folder), clock);
    launcher.set_working_directory(setup.program_folder);
    TaskwardenWindow window(options, setup, clock, launcher);
    window.set_has_display(!options.service_mode && QGuiApplication::platformName() != "offscreen" &&
                           QGuiApplication::platformName() != "minimal");
    // The tray instance sees the user's desktop; the service has none of its own.
    if (!options.service_mode) window.set_desktop(platform::desktop::open_desktop_windows());
    if (!options.service_mode) window.set_input(platform::desktop::open_input_synth());
    if (!options.service_mode) window.set_hot_keys(platform::desktop::open_hot_keys());

    // Two copies started at once: the one that did not get the name is the second.
    if (!window.Listen() && !options.restart) {
        tell_running(class_name, options);
        return 0;
    }

    const std::unique_ptr<QSocketNotifier> signal_watch = watch_signals(window, options.service_mode);
    LoginManagerWatch login_manager([&window](bool starting) { window.OnSleep(starting); },
                                    [&window](bool) { window.OnSessionEnd(false); });

    try {
        window.StartUp();
        if (window.closed()) return 0;
        window.StartTimer();
        const int code = app->exec();
        window.StopTimer();
        return code;
    } catch (...) {
        window.RecoverFromEscape();
        return 1;
    }
}

} // namespace scheduler
