// The frame of an office program's main: the Qt application, the system clock and the
// desktop's dialogs, and the report of an error that ends the program.
#pragma once

#include <functional>

namespace platform {
class Clock;
}

namespace platform::ui {

class DesktopUi;

// Runs `run` in a Qt application named `title` (empty: Qt's own name), with the system clock
// and the desktop's dialogs installed as the program's UI; answers what `run` answers. An
// exception out of `run` is reported (report_error) and the answer is `failure_code`. `argc`
// and `argv` are the program's own: the application keeps them, less the options Qt takes.
int RunDesktopProgram(int& argc, char** argv, const char* title, int failure_code,
                      const std::function<int(platform::Clock& clock, DesktopUi& desktop)>& run);

} // namespace platform::ui
