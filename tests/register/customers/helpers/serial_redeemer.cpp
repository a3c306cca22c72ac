// Test helper: another register posting redemptions of one serial on the real clock.
// Arguments: the register's working directory (with its settings records), the serial and a
// count. Builds a sale of an item and its "R" serial line, prints "ready", waits for a line on
// stdin, then posts the line `count` times (each adds 1 to the serial's redeemed quantity)
// and prints "done", or the error and exits 1.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "fake_main_form.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "register/customers/serial_items.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: serial_redeemer working-directory serial count\n");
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

    const std::string serial = argv[2];
    context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
    shared::SaleLine line;
    line.fields().set_text("code", "PASS10");
    line.fields().set_real("qty", 1.0);
    context.Transaction->add_line(line);
    line.clear();
    line.fields().set_integer("type", 5);
    line.fields().set_text("dept", "R");
    line.fields().set_text("desc", "Pass:" + serial + "(Q10R1)");
    context.Transaction->add_line(line);

    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const int count = std::stoi(argv[3]);
    try {
        const auto master = reg::serial_master_table(context);
        for (int n = 0; n < count; ++n)
            reg::UpdateSerialMaster(context, *master, 1, serial, 1.0, "R", 0.0);
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "done" << std::endl;
    return 0;
}
