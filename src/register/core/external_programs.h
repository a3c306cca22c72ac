// Other programs the register starts and waits for (the terminal's start-up script, the
// e-mail sender, the label batch, the programs of register functions): always a program and
// an argument list, never a command text given to a shell.
//
// Finding another program's window by a window handle is not supported here: the wait for
// such a window answers at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// Milliseconds between the looks at a program the register waits for.
inline constexpr int kProgramWaitStepMs = 1000;

// The folder of the register's own program (the folder of context.ProgramFileName, else of the
// running executable), with a trailing separator.
std::string RegisterProgramFolder(const RegisterContext& context);

// Starts `program` with the arguments, each passed unchanged as one argument. A program name
// with a folder part ("\" or ":", or "/") runs as given; a bare name runs from the register's
// program folder (an executable of that name, or of that name without its extension, in any
// case). The working directory is the register's working directory. Window mode 1 minimizes
// the register's application while the register waits and restores it afterwards. Unless
// `no_wait` is set, the register waits until the program ends, processing events and looking
// again every kProgramWaitStepMs on its clock, without a time limit. False when the program
// cannot be started (the window is then left alone); true otherwise. Never raises.
bool RunProgramWait(RegisterContext& context, std::string_view program,
                    const std::vector<std::string>& arguments, int window_mode, bool no_wait);
// The same for one of the register's own fixed command lines ("terminal.bat", "LABELS.BAT"),
// split at blanks into the program and its arguments. Never for a text that holds data.
bool RunCommandLineWait(RegisterContext& context, std::string_view command_line, int window_mode,
                        bool no_wait);

// Waits for another program's window to close: the handle is that program's process id (the
// value other programs leave in their state files). Answers at once for a handle of 0 or
// below; otherwise, while that process runs and fewer than `limit_ms` have passed on the
// register's clock, sleeps kWindowWaitStepMs and looks again.
inline constexpr int kWindowWaitStepMs = 100;
void WaitForWindowClose(RegisterContext& context, std::int64_t handle, int limit_ms);

} // namespace reg
