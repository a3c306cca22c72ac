// The register program's entry: one copy per terminal (the single-copy lock in the working
// directory; a second copy ends at once, silently, with exit code 0), then the register's
// objects over the working directory, the main window's construction, the synchronisation
// dialog and the message loop. An exception that escapes to here is shown through the UI
// service.
#pragma once

#include <functional>
#include <memory>

#include "register/core/register_context.h"

namespace reg {

class PartSyncDialog;
class TForm1;

// The name of the single-copy lock (the lock file "<name>.lock" in the working directory).
inline constexpr const char* kRegisterLockName = "Orvanta Terminal Sale v.5";

// Wires the hosts of the register's folders into a new main form and its context, before
// the form's construction: what the program runs with (the tests that run the program's
// road use it too). The item quick add and edit form's routes are installed here as well,
// each one the context does not hold yet.
void InstallRegisterHosts(TForm1& form, RegisterContext& context);

// The whole program; answers the process's exit code (0). The program hands in the
// synchronisation dialog's factory (its folder lies above this one); quick add routes
// handed in take the place of the register's own.
using PartSyncDialogFactory = std::function<std::shared_ptr<PartSyncDialog>(RegisterContext&)>;
int RegisterMain(int argc, char** argv, PartSyncDialogFactory part_sync_factory, QuickAddRoutes quick_add = {});

} // namespace reg
