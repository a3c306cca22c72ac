#include "platform/ui/desktop_program.h"

#include <QApplication>

#include <exception>

#include "platform/time/clock.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

int RunDesktopProgram(int& argc, char** argv, const char* title, int failure_code,
                      const std::function<int(platform::Clock& clock, DesktopUi& desktop)>& run) {
    QApplication app(argc, argv);
    if (title && *title) {
        QApplication::setApplicationName(QString::fromUtf8(title));
        QApplication::setApplicationDisplayName(QString::fromUtf8(title));
    }
    platform::SystemClock clock;
    DesktopUi desktop;
    ScopedUi scoped(desktop);
    try {
        return run(clock, desktop);
    } catch (const std::exception& error) {
        report_error(error);
    }
    return failure_code;
}

} // namespace platform::ui
