// Test helper: a register's posting pass that is killed (SIGKILL) part-way.
// Usage: killed_posting <register root> <line>
// The first run over a root sets up the store (link mode 2, items A1, B2, C3 and D4 with 10 on
// hand in the store's item table, terminal 1's directory <root>/store/T1) and one local sale
// of one of each. Every run then runs the posting pass; with <line> of 0 or more the process
// kills itself once the stock of that line (0-based) is posted. Prints "ERROR <reason>" and
// exits 2 on a failure; "DONE" when no kill came.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/sync/sync_engine.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

constexpr const char* kCodes[] = {"A1", "B2", "C3", "D4"};

void set_up_store(testsupport::RegisterFixture& fx) {
    const std::string terminal = fx.root + "/store/T1";
    testsupport::make_dirs(terminal + "/UPDATES");
    fx.make_table("CUSTOMER", fx.sharedData);
    fx.make_table("PLU", fx.sharedData);
    for (const char* code : kCodes)
        fx.add_row(fx.sharedData, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("OH_QTY").SetAsFloat(10);
        });
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    sale.new_transaction();
    sale.header().set_text("posnum", "000777");
    for (int n = 0; n < 4; ++n) {
        sale.line(n).set_text("code", kCodes[n]);
        sale.line(n).set_real("qty", 1);
    }
    sale.set_line_count(4);
    reg::RecordFiles& files = fx.context.recordFiles();
    const int slot = files.recfile_open(reg::sales_file_path(fx.context.settings()), 1, true, true, true);
    if (slot < 0 || files.recfile_append(slot, sale.stored_record()) != 0)
        throw std::runtime_error("the local SALES.DAT could not be written");
    files.recfile_close(slot);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " register-root line\n";
        return 2;
    }
    const std::string root = argv[1];
    const int kill_line = std::atoi(argv[2]);
    try {
        const bool first = !platform::fs::directory_exists(root + "/store/T1");
        testsupport::RegisterFixture fx(root);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, root + "/store/T1", 1);
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        fx.set_store_number(shared::StoreTagField::support_network_offline, reg::link_mode::DirectStock);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.context.LoadSettingsRecords();
        if (first) set_up_store(fx);

        reg::SyncEngineHooks hooks;
        hooks.stock_line_posted = [&](std::int64_t, int line) {
            if (line == kill_line) ::raise(SIGKILL);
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
