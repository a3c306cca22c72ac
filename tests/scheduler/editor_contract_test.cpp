// The event editor's command lines.
#include "scheduler/editor_contract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(EditorContractTest, CommandLettersAndArguments) {
    using scheduler::EditorCommand;
    const auto args = [](EditorCommand c, std::string_view stem = {}) {
        return scheduler::EditorArguments(scheduler::EditorCommandFor(c, stem));
    };
    EXPECT_EQ(args(EditorCommand::ShowList), Args{});
    EXPECT_EQ(args(EditorCommand::NewEvent), Args{"N"});
    EXPECT_EQ(args(EditorCommand::Preferences), Args{"P"});
    EXPECT_EQ(args(EditorCommand::About), (Args{"B", "3.73"}));
    EXPECT_EQ(args(EditorCommand::OfferOverdue), Args{"O"});
    EXPECT_EQ(args(EditorCommand::Reminder, "202715937"), (Args{"R", "202715937"}));
}

TEST(EditorContractTest, ProgramInTheProgramFolder) {
    const auto folders = scheduler::scheduler_folders("/opt/cronvale/");
    EXPECT_EQ(scheduler::editor_program_path(folders), "/opt/cronvale\\Scheduler.exe");
    EXPECT_EQ(folders.events_folder, "/opt/cronvale\\Events");
}

} // namespace
