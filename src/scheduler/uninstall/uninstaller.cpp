#include "scheduler/uninstall/uninstaller.h"

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/service_control.h"
#include "platform/native/peer_channel.h"
#include "scheduler/nt/nt_service.h"
#include "scheduler/nt/service_manager.h"

#include <QCoreApplication>

#include <memory>

namespace scheduler {

PeerAndDesktopWindows::PeerAndDesktopWindows(platform::desktop::DesktopWindows& desktop, Find find, Post post)
    : desktop_(desktop), find_(std::move(find)), post_(std::move(post)) {
    if (!find_) find_ = [](const std::string& name) { return platform::native::PeerChannel::find(name); };
    if (!post_)
        post_ = [](const std::string& name, int message) {
            return platform::native::PeerChannel::post(name, message, 0, 0);
        };
}

bool PeerAndDesktopWindows::CloseOne(const std::string& class_name) {
    const std::string wanted = platform::desktop::upper_ascii(class_name);
    if (wanted == platform::desktop::upper_ascii(kEngineWindowClass)) {
        if (!find_(kEngineWindowClass)) return false;
        post_(kEngineWindowClass, kEngineCloseMessage);
        return true;
    }
    for (const platform::desktop::WindowInfo& window : desktop_.windows()) {
        if (platform::desktop::upper_ascii(window.class_name) != wanted) continue;
        desktop_.close(window.id);
        return true;
    }
    return false;
}

bool StopService(const SystemBindings& bindings, const std::string& name) {
    // The component is released on every path (the program ends soon after anyway).
    auto service = std::make_unique<TNTService>(bindings);
    service->SetManagerAccess({TDesiredManagerAccess::M_CONNECT, TDesiredManagerAccess::M_ENUMERATE_SERVICE});
    service->SetServiceAccess(kServiceAllAccess);
    service->SetActiveManager(true);
    service->SetServiceName(name);
    bool stopped = false;
    try {
        service->SetActiveService(true);
        service->SendControl(TServiceControl::CONTROL_STOP);
        stopped = true;
    } catch (const platform::Error&) {
        stopped = false;
    }
    service->SetActiveService(false);
    service->SetActiveManager(false);
    return stopped;
}

int RunUninstall(const SystemBindings& bindings, UninstallWindows& windows) {
    if (bindings.windows_nt()) {
        try {
            StopService(bindings, kEngineServiceName);
            StopService(bindings, kLogonServiceName);
        } catch (...) {
        }
    }
    for (const char* class_name : {kEngineWindowClass, kReminderWindowClass, kEngineWindowClass, kReminderWindowClass}) {
        for (int attempt = 0; attempt < kCloseAttemptsPerPass; ++attempt) {
            try {
                windows.CloseOne(class_name);
            } catch (...) {
            }
        }
    }
    return 0;
}

int UninstallMain(int argc, char** argv) {
    try {
        QCoreApplication application(argc, argv);
        std::shared_ptr<platform::desktop::ServiceControl> control = platform::desktop::open_service_control();
        BindingOptions options;
        options.libraries = LibrariesWithServiceManager(control);
        const SystemBindings bindings(std::move(options));
        std::unique_ptr<platform::desktop::DesktopWindows> desktop = platform::desktop::open_desktop_windows();
        PeerAndDesktopWindows windows(*desktop);
        RunUninstall(bindings, windows);
    } catch (...) {
    }
    return 0;
}

} // namespace scheduler
