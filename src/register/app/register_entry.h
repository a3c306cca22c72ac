// The register program's entry: one copy per terminal (the single-copy lock in the working
// directory; a second copy ends at once, silently, with exit code 0), then the register's
// objects over the working directory, the main window's construction, the synchronisation
// dialog and the message loop. An exception that escapes to here is shown through the UI
// service.
#pragma once

namespace reg {

class TForm1;

// The name of the single-copy lock (the lock file "<name>.lock" in the working directory).
inline constexpr const char* kRegisterLockName = "Orvanta Terminal Sale v.5";

// The hosts of the folders below that the window's context takes before the window is built:
// the sale's features over the window, the sale's print and customer hosts and the tender's
// devices. The program and the tests that build the window as the program does call it.
void InstallRegisterHosts(TForm1& form);

// The whole program; answers the process's exit code (0).
int RegisterMain(int argc, char** argv);

} // namespace reg
