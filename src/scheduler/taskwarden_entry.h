// The scheduler program's entry: the mode from the first argument, the single-instance test,
// the window and its loop, and the recovery when an exception escapes the loop.
#pragma once

namespace scheduler {

// Tray mode runs a QApplication, service mode ("/SERVICE") a QCoreApplication (no display
// needed). Answers the process's exit code: 0 after the window closed or when another copy
// of the class already runs (it is told so), 1 after an exception escaped the loop.
int TaskwardenMain(int argc, char** argv);

} // namespace scheduler
