// The event editor's command letters and program path.
#include "scheduler/editor_contract.h"

#include "platform/fs/paths.h"

namespace scheduler {

EditorCommandLine EditorCommandFor(EditorCommand command, std::string_view stem) {
    switch (command) {
    case EditorCommand::ShowList:
        return {};
    case EditorCommand::NewEvent:
        return {"N", ""};
    case EditorCommand::Preferences:
        return {"P", ""};
    case EditorCommand::About:
        return {"B", kEditorVersion};
    case EditorCommand::OfferOverdue:
        return {"O", ""};
    case EditorCommand::Reminder:
        return {"R", std::string(stem)};
    }
    return {};
}

std::vector<std::string> EditorArguments(const EditorCommandLine& line) {
    std::vector<std::string> args;
    if (!line.letter.empty()) args.push_back(line.letter);
    if (!line.argument.empty()) args.push_back(line.argument);
    return args;
}

std::string editor_program_path(const SchedulerFolders& folders) {
    return platform::fs::join(folders.data_folder, kEditorProgramName);
}

} // namespace scheduler
