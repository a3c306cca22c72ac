// Test helper: another register of the store saving orders, each allocating one unit of an
// item (the register's own stock walk, which adds to ALLOCATE in its data directory).
// Usage: allocating_register <register root> <code> <count>
// Works on the register the test set up under <register root> (its own item file holding
// <code>). Prints "READY", waits for a line on stdin, allocates <count> times, prints "DONE";
// "ERROR <reason>" (exit 2) on a failure. Its lock waits sleep a millisecond of real time a
// try, as a register's do.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "register/sale/sale_transaction.h"
#include "register/sale/stock_posting.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " register-root code count\n";
        return 2;
    }
    try {
        testsupport::RegisterFixture fx(argv[1]);
        fx.clock.set_on_sleep([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.context.LoadSettingsRecords();
        fx.context.Options.DiagnosticLog = true;
        reg::RecordHandle& items = fx.context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        if (items.handle < 0) throw std::runtime_error("the register's item file could not be opened");
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        reg::AllocateTransactionBuffer(fx.context);
        shared::TransactionBuffer& sale = *fx.context.Transaction;
        sale.new_transaction();
        sale.line(0).set_text("code", argv[2]);
        sale.line(0).set_real("qty", 1);
        sale.set_line_count(1);
        std::cout << "READY" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const long count = std::atol(argv[3]);
        for (long n = 0; n < count; ++n)
            reg::AllocateOrderStock(fx.context, 0, 1);
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find("in ALLOCATE not posted") != std::string::npos) throw std::runtime_error(line);
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
