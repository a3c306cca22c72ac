// The Run Task and reminder actions over the runner (run_programs.h).
#include "scheduler/program_actions.h"

#include "scheduler/event_access.h"
#include "scheduler/event_file.h"
#include "scheduler/run_programs.h"

namespace scheduler {

namespace {

RunTaskRequest request_of(const ActionCall& call) {
    const EventAction& a = call.event.action;
    RunTaskRequest request;
    request.program = a.program;
    request.params = a.parameters;
    request.folder = a.working_folder;
    request.digit = a.window_action;
    request.keys = a.keys;
    request.launch_user = call.context.preferences.launch_user;
    if (!call.event.event_path.empty()) {
        const RunTaskKeys keys = ReadRunTaskKeys(call.event.event_path);
        request.run_as = {keys.run_as_user_name, keys.run_as_password, keys.run_as_domain,
                          ReadRunPermissions(call.event.event_path).owner_name, keys.load_profile};
    }
    return request;
}

} // namespace

void InstallProgramActions(ActionTable& table, ProgramRunner& runner) {
    table.run_program = [&runner](ActionCall& call) {
        RunTask(runner, RunLogOf(call.log, call.settings), call.settings.result_text, call.context.folders,
                request_of(call));
    };
    table.run_program_as_user = [&runner](ActionCall& call) {
        RunTaskAsUser(runner, RunLogOf(call.log, call.settings), call.settings.result_text,
                      call.context.folders, request_of(call));
    };
    table.show_reminder = [&runner](ActionCall& call) {
        LaunchGui(runner, RunLogOf(call.log, call.settings), "R",
                  EventFileName(call.event.identity, call.clock));
    };
}

} // namespace scheduler
