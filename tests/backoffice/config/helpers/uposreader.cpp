// Test helper: the register's UnifiedPOS device reader in a process of its own. Argument: a
// terminal directory (the register's working directory, holding Terminal.xml). Prints the
// enabled line displays and card readers the register takes, as "display:<names>" and
// "msr:<names>", names split by "|".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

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
#include "register/devices/unified_pos.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace {

// The separator goes in only once out holds text, so {"A", "B"} gives "A|B" and an empty list
// gives an empty string. The caller then prints the bare "display:" or "msr:" label.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : "|") + name;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uposreader terminal-directory\n");
        return 2;
    }
    // Objects from here to devices are built from those declared above them, so this order has to
    // stay. They are destroyed in reverse, dependants first.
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
    // Jenter needs password rules to be constructed. No password is checked by the code here,
    // which goes straight to loading the devices.
    reg::Jenter jenter(settings, layer, launch, prompts,
                       shared::PasswordCheckRules(shared::kDefaultScramblerBase,
                                                  shared::PasswordHashLimits::minimum(),
                                                  shared::EmptyPassword::AcceptsAny));
    reg::RegisterContext context(
        reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter}, form);
    reg::TUnifiedPOSDataModule devices(context);
    devices.LoadDevices();
    // A call recorded on the scripted UI while loading, such as a message box, counts as failure.
    // The transcript goes to stderr with exit code 1, which keeps stdout empty, so a caller can't
    // take a half-loaded list for a result. Exit code 2 is kept for wrong usage.
    if (!ui.calls().empty()) {
        std::cerr << ui.transcript() << std::endl;
        return 1;
    }
    std::cout << "display:" << joined(devices.LineDisplayDevices) << std::endl;
    std::cout << "msr:" << joined(devices.MsrDevices) << std::endl;
    return 0;
}
