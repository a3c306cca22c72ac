// cursorpeek: finds the screen coordinates of the click keys of the scheduler's send-keys
// scripts. Two windows, the panel (the main window) and the ring; no arguments, exit code 0.
#include "scheduler/cursorpeek/cursorpeek_window.h"

int main(int argc, char** argv) {
    return scheduler::CursorpeekMain(argc, argv);
}
