// Uninstall: run before the scheduler's files are removed; stops the scheduler's services and
// closes its windows. No window, no arguments, exit code 0.
#include "scheduler/uninstall/uninstaller.h"

int main(int argc, char** argv) {
    return scheduler::UninstallMain(argc, argv);
}
