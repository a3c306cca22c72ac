// Benchmark of daily banking's reading: a SALES.DAT of 100,000 sales of 1 to 10 lines (written
// through the register's record layer), walked with TBF_Table from the first record to the
// last, each sale added into a TSummary_Record. Prints sales per second. Optional argument:
// the number of sales (default 100000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/daily/sales_file_reader.h"
#include "backoffice/daily/summary_record.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    char pattern[] = "/tmp/banking-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;

    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context(clock, ui, dir);
    reg::RecordFiles files(context);
    const int slot = files.recfile_open(dir + "/SALES.DAT", 2, false, false, false);
    if (slot < 0) {
        std::fprintf(stderr, "cannot create %s/SALES.DAT\n", dir.c_str());
        return 1;
    }
    const int types[] = {0, 1, 6, 8, 9, 10, 11, 13, 18, 23, 32};
    for (int n = 0; n < count; ++n) {
        shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
        const shared::SaleFields h = sale.header();
        h.set_integer("type", types[n % 11]);
        h.set_real("total", n % 100 + 0.25);
        h.set_real("taxable", n % 50);
        h.set_real("payamoun", n % 100 + 0.25, static_cast<std::size_t>(n % 3));
        for (int l = 0; l <= n % 10; ++l) {
            shared::SaleLine line;
            line.fields().set_text("dept", l % 2 ? "P" : "12");
            line.fields().set_integer("type", 5);
            line.fields().set_real("amount", l + 0.5);
            sale.add_line(line);
        }
        files.recfile_append(slot, sale.stored_record());
    }
    files.recfile_close(slot);

    shared::SetupContext setup;
    setup.DataDir = dir;
    shared::TStoreTag store("", "");
    store.writepay_type(0, "CASH");
    store.writepay_type(1, "CHECK");
    store.writepay_type(2, "CARD");
    store.writecash_type(1);
    const bo::TBankTenderRows rows = bo::BuildBankTenderRows(store);
    bo::TSummary_Record summary(setup, clock);

    const auto start = std::chrono::steady_clock::now();
    bo::TBF_Table table;
    table.DataBaseName = dir;
    table.TableName = "SALES.DAT";
    table.SetReadOnly(true);
    table.Open();
    int added = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.RecordKind() != 1) continue;
        summary.AddSale(table, rows);
        ++added;
    }
    table.Close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("banking walk: %d sales in %.3f s, %.0f sales per second (cash expected %.2f)\n", added,
                seconds, added / seconds, summary.expected[0]);
    std::filesystem::remove_all(dir);
    return added == count ? 0 : 1;
}
