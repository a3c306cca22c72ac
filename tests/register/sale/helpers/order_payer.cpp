// Test helper: a till of the store taking a payment on each of some special orders, as fast as
// it can. Usage: order_payer <register root> <store data dir> <terminal> <amount> <order>...
// The register runs over <register root> with the store's data directory (where the order
// tables lie) and its own terminal directory <register root>/TERM. Prints "READY", waits for a
// line on stdin, then posts a payment of <amount> on each order in turn, printing
// "PAID <order> <answer>" for each, then "DONE"; "ERROR <reason>" (exit 2) on a failure. Its
// lock waits sleep in real time, as a register's do.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "register/sale/order_functions.h"
#include "register/sale/order_tables.h"
#include "register/sale/sale_hosts.h"
#include "register/tables/table_classes.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

// A till without a printer.
class SilentTill : public testsupport::FakeSaleFeatures {
public:
    int PrintTransaction(reg::RegisterContext&, int, int) override { return 0; }
    bool PrintHeaderReceipt(reg::RegisterContext&, reg::HeaderPrintTarget) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: " << argv[0] << " register-root store-data terminal amount order...\n";
        return 2;
    }
    try {
        testsupport::RegisterFixture fx(argv[1]);
        // Each sleep of a wait takes as long in real time as it does on the clock.
        fx.clock.set_on_sleep([&fx, last = fx.clock.ticks_ms()](int) mutable {
            const std::int64_t now = fx.clock.ticks_ms();
            std::this_thread::sleep_for(std::chrono::milliseconds(now - last));
            last = now;
        });
        const int terminal = std::atoi(argv[3]);
        const std::string terminal_dir = fx.root + "/TERM";
        testsupport::make_dirs(terminal_dir);
        fx.set_system_text(shared::SysTagField::data_directory, argv[2]);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        for (int t = 0; t < 8; ++t)
            fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir, static_cast<std::size_t>(t));
        fx.set_terminal_number(shared::TermTagField::terminal_num, terminal);
        fx.make_table("USER"); // the cashier's name on the display
        fx.context.LoadSettingsRecords();
        fx.context.Tenders.count = 2;
        fx.context.Options.DiagnosticLog = true;
        if (!fx.totals.open_totals(terminal))
            throw std::runtime_error("the terminal totals could not be opened");
        fx.context.Cashier = 6;
        fx.context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        fx.context.SaleFeatureHost = std::make_shared<SilentTill>();
        reg::TTableSpecial header(fx.settings);
        reg::TTableSpecDets lines(fx.settings);
        std::cout << "READY" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const double amount = std::atof(argv[4]);
        for (int n = 0; n + 5 < argc; ++n) {
            const std::string order = argv[n + 5];
            // The payment transaction the tender step has just posted.
            shared::TransactionBuffer& sale = *fx.context.Transaction;
            sale.new_transaction();
            char posnum[16];
            std::snprintf(posnum, sizeof posnum, "%02d%04d", terminal, n + 1);
            sale.header().set_text("posnum", posnum);
            sale.header().set_text("reference", order);
            sale.header().set_integer("type", reg::kSpecialPaymentType);
            sale.header().set_real("total", amount);
            fx.context.Sale.open = true;
            const int answer =
                reg::PostOrderPayment(fx.context, reg::kSpecialOrderKind, header, lines, amount);
            std::cout << "PAID " << order << " " << answer << std::endl;
        }
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find("PostOrderPayment") != std::string::npos) std::cerr << line << std::endl;
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
