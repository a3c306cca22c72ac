// taskwarden: the scheduler engine, a tray program for the logged-on user, or with "/SERVICE"
// the engine of the scheduler's service.
#include "scheduler/taskwarden_entry.h"

int main(int argc, char** argv) {
    return scheduler::TaskwardenMain(argc, argv);
}
