// Test helper: a register's posting pass killed (SIGKILL) inside an allocation's hand-over.
// Usage: killed_allocation <register root> <step>
// Runs the posting pass over the register the test set up under <register root> (its
// settings, terminal directory and tables as the test left them); with <step> 0 to 3 the
// process kills itself after that step (reg::AllocationStep) of the first hand-over. Prints
// "DONE" when no kill came, "ERROR <reason>" (exit 2) on a failure.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/sync/sync_engine.h"
#include "register_fixture.h"
#include "shared/settings/systag_layout.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " register-root step\n";
        return 2;
    }
    const int kill_step = std::atoi(argv[2]);
    try {
        testsupport::RegisterFixture fx(argv[1]);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.context.LoadSettingsRecords();
        reg::SyncEngineHooks hooks;
        hooks.allocation_step = [&](reg::AllocationStep step, std::uint32_t) {
            if (static_cast<int>(step) == kill_step) ::raise(SIGKILL);
        };
        reg::SyncEngine engine(fx.context, hooks);
        reg::RecordFiles& files = fx.context.recordFiles();
        const int slot = files.recfile_open(reg::sales_file_path(fx.context.settings()), 1, true, true, true);
        if (slot < 0 || engine.Prepare() != 0) throw std::runtime_error("the pass could not be prepared");
        engine.SetSalesSlot(slot);
        engine.StartPosting({});
        engine.TimerPartSyncTimer();
        files.recfile_close(engine.SalesSlot());
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
