// Test helper: a register process taking register numbers from the number file of its
// settings on the real clock. Arguments: the register's working directory (with its settings
// records) and a count. Prints "ready", waits for a line on stdin, prints each number taken,
// one a line, then "done".
#include <cstdio>
#include <iostream>
#include <string>

#include "fake_main_form.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/sale/register_number.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: posnum_taker working-directory count\n");
        return 2;
    }
    platform::Clock& clock = platform::system_clock();
    platform::ui::ScriptedUi ui;
    testsupport::FakeMainForm form;
    reg::RegisterDataContext data(clock, ui, argv[1]);
    reg::RegisterSettings settings(data);
    reg::BpLayer layer(settings);
    reg::RecordFiles recordFiles(data);
    reg::TotalsFiles totals(settings);
    reg::LaunchParams launch(settings);
    reg::PromptContext prompts(ui, clock);
    reg::Jenter jenter(settings, layer, launch, prompts,
                       shared::PasswordCheckRules(shared::kDefaultScramblerBase,
                                                  shared::PasswordHashLimits::minimum(),
                                                  shared::EmptyPassword::AcceptsAny));
    reg::RegisterContext context(
        reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter}, form);
    data.set_data_dir_mode(true, false);
    prompts.settings = &settings;
    settings.read_system_tag();
    context.LoadSettingsRecords();

    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    const int count = std::stoi(argv[2]);
    for (int n = 0; n < count; ++n)
        std::cout << reg::GetNextPosnum(context) << '\n';
    std::cout << "done" << std::endl;
    return 0;
}
