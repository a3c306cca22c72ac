// Starts new styles in the style window as another workstation does:
// stylecodes <data dir> <count> opens the window on the data directory, starts <count> new
// styles (F2), prints each proposed code on its own line and cancels it (Esc), then prints
// "done".
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "backoffice/groups/style_maintenance_form.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const int count = std::stoi(argv[2]);
        shared::SetupContext setup;
        setup.DataDir = argv[1];
        setup.winprog = argv[1];
        setup.Lang_Ext = "ENG";
        platform::SystemClock clock;
        platform::ui::ScriptedUi ui;
        bo::TFrmSTYLEman::SetCalledFromMenu(true);
        bo::TFrmSTYLEman form(bo::MaintenanceEnv{&setup, &clock, &ui});
        for (int n = 0; n < count; ++n) {
            form.Table1->Insert();
            const std::string code = form.Table1->FieldByName("CODE").AsString();
            if (code.empty()) {
                std::fprintf(stderr, "no code at %d\n", n);
                return 1;
            }
            std::printf("%s\n", code.c_str());
            form.Table1->Cancel();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
