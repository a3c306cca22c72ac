// The actions of the table that start programs: Run Task (in the instance's own context and
// under the stored account) and the reminder, over the program's runner.
#pragma once

#include "scheduler/actions.h"

namespace scheduler {

struct ProgramRunner;

// Sets the table's run_program, run_program_as_user and show_reminder entries; the runner
// must outlive the table.
void InstallProgramActions(ActionTable& table, ProgramRunner& runner);

} // namespace scheduler
