// Test helper: the register's settings reader in a process of its own. Argument: a terminal
// directory. Prints the terminal record's comments and auto_upload_count, split by "|".
#include <cstdio>
#include <iostream>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: termreader terminal-directory\n");
        return 2;
    }
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext data(platform::system_clock(), ui, argv[1]);
    reg::RegisterSettings settings(data);
    if (!settings.terminal_tag()) return 1;
    const auto block = settings.terminal_block();
    std::cout << settings.text(block, shared::termtag_field(shared::TermTagField::comments)) << "|"
              << settings.number(block, shared::termtag_field(shared::TermTagField::auto_upload_count))
              << std::endl;
    return 0;
}
