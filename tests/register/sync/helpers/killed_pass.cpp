// Test helper: a register's feed pass that is killed (SIGKILL) part-way.
// Usage: killed_pass <working dir> <terminal dir> <batch limit> <pump|handler> <line>
// The pass's first handler records field 2 of every line it applies by appending it, with a
// LF, to <terminal dir>/APPLIED.TXT. With "pump" the process kills itself in the pump that
// follows line <line>; with "handler" inside the handler of line <line>, once that line is
// recorded. Prints "ERROR <reason>" and exits 2 on a failure; "DONE" when no kill came.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/sync/feed_pass.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace {

// A main form with nothing to show.
class NoForm final : public reg::MainFormServices {
public:
    void SetCellText(std::string_view, std::string_view) override {}
    std::string CellText(std::string_view) const override { return {}; }
    void SetCellVisible(std::string_view, bool) override {}
    bool CellVisible(std::string_view) const override { return false; }
    void SetCellGeometry(std::string_view, const reg::ScreenRect&) override {}
    reg::ScreenRect CellGeometry(std::string_view) const override { return {}; }
    void SetStatusPanelText(int, std::string_view) override {}
    std::string StatusPanelText(int) const override { return {}; }
    void ShowStatusText(std::string_view) override {}
    void SetLoadingPanelVisible(bool) override {}
    void SetLoadingProgress(int, int) override {}
    bool FocusEntryField() override { return false; }
    void BringToFront() override {}
    reg::ColorValue FormColor() const override { return 0; }
    void SetFormColor(reg::ColorValue) override {}
    reg::FontSpec FormFont() const override { return {}; }
    void SetFormFont(const reg::FontSpec&) override {}
    reg::ScreenRect FormRect() const override { return {}; }
    void SetFormRect(const reg::ScreenRect&) override {}
    void PrintReceiptLine(std::string_view) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: " << argv[0] << " working-dir terminal-dir limit pump|handler line\n";
        return 2;
    }
    const std::string working = argv[1];
    const std::string terminal = argv[2];
    const bool in_handler = std::string(argv[4]) == "handler";
    const long kill_line = std::atol(argv[5]);
    try {
        platform::Clock& clock = platform::system_clock();
        platform::ui::ScriptedUi ui;
        reg::RegisterDataContext data{clock, ui, working};
        reg::RegisterSettings settings{data};
        reg::BpLayer layer{settings};
        reg::RecordFiles recordFiles{data};
        reg::TotalsFiles totals{settings};
        reg::LaunchParams launch{settings};
        reg::PromptContext prompts{ui, clock};
        reg::Jenter jenter(
            settings, layer, launch, prompts,
            shared::PasswordCheckRules(shared::kDefaultScramblerBase, shared::PasswordHashLimits::minimum()));
        NoForm form;
        reg::RegisterContext context(
            reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter},
            form);

        reg::FeedPass pass(context);
        long lines = 0;
        const std::string applied = terminal + "/APPLIED.TXT";
        pass.Handlers().insert(pass.Handlers().begin(), {"recorder", [&](reg::FeedPass& p) {
                                                             platform::fs::append_file(applied,
                                                                                       p.FieldText(2) + "\n");
                                                             if (in_handler && ++lines == kill_line)
                                                                 ::raise(SIGKILL);
                                                             return 1;
                                                         }});
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal;
        environment.batch_limit = std::atol(argv[3]);
        long pumped = 0;
        environment.pump = [&] {
            if (!in_handler && ++pumped == kill_line) ::raise(SIGKILL);
        };
        pass.ApplyFeed(environment);
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
