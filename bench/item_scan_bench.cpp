// Benchmark of one item scan end to end: input_detail of an ordinary taxed item (its code found
// by CODE in an item file of 100,000 items, no prompts, no printing) and add_detail of the line
// it built, into a sale of 50 lines that is put back after every run (the restore alone is
// timed and taken off). Prints wall and CPU time per scan. Optional arguments: the number of
// items (default 100,000) and of scans (default 5,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSaleLines = 50;

std::string numbered(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "I%07ld", n);
    return text;
}

// Mean microseconds per run, by elapsed time and by processor time.
struct Times {
    double wall_us = 0;
    double cpu_us = 0;
};

// Runs step with the indexes 0 to runs - 1 and averages over them. Wall time comes from the steady
// clock and CPU time from std::clock, which counts the whole process; a wall time well above the
// CPU time points to waiting.
template <typename Step> Times time_runs(long runs, Step step) {
    const auto start = Clock::now();
    const std::clock_t cpu = std::clock();
    for (long i = 0; i < runs; ++i)
        step(i);
    Times t;
    t.wall_us = std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / static_cast<double>(runs);
    // std::clock counts in units of 1/CLOCKS_PER_SEC: with 1,000,000 of them per second, 1,000,000
    // ticks over 5,000 runs make 200 us each.
    t.cpu_us = 1e6 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / static_cast<double>(runs);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const long item_count = argc > 1 ? std::atol(argv[1]) : 100'000L;
    const long runs = argc > 2 ? std::atol(argv[2]) : 5'000L;
    char root_template[] = "/tmp/item_scan_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    long ready = 0;
    int lines = 0;
    {
        auto fx = std::make_unique<testsupport::RegisterFixture>(root);
        reg::RegisterContext& context = fx->context;
        context.LoadSettingsRecords();
        if (reg::AllocateTransactionBuffer(context) != 0) return 1;
        context.Taxes.taxes[0].rate[1] = 5.0;

        fx->make_tables({"PLU", "DEPT"});
        // A reference into the context, so the handle and buffer set below are the context's own.
        // The same holds for items further down.
        reg::RecordHandle& dept = context.Handles.dept;
        dept.handle = fx->layer.bp_open("DEPT");
        dept.buffer = fx->layer.bp_alloc_record(dept.handle);
        fx->layer.bp_clear_record(dept.handle, dept.buffer);
        {
            reg::RecordView v = fx->layer.view(dept.handle, dept.buffer);
            v.set_text("CODE", "10");
            v.set_text("NAME", "GROCERY");
            v.set_text("TAXCODE", "1");
        }
        fx->layer.bp_append(dept.handle, dept.buffer);
        fx->layer.bp_select_tag(dept.handle, "CODE");

        const auto build_start = Clock::now();
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx->layer.bp_open("PLU");
        // A negative handle means that the open failed; no record may be allocated on it.
        if (items.handle < 0) {
            std::fprintf(stderr, "PLU does not open\n");
            return 1;
        }
        items.buffer = fx->layer.bp_alloc_record(items.handle);
        for (long n = 0; n < item_count; ++n) {
            // One buffer serves for all items, so it is cleared first to keep values of the
            // previous item out of the new one.
            fx->layer.bp_clear_record(items.handle, items.buffer);
            reg::RecordView v = fx->layer.view(items.handle, items.buffer);
            v.set_text("CODE", numbered(n));
            v.set_text("DESC", "ITEM");
            v.set_text("DEPT", "10");
            v.set_text("TAX_CODE", "1");
            // Prices cycle from 1.00 to 100.00; item 250 costs 51.00.
            v.set_number("PRICE", 1.0 + n % 100);
            if (fx->layer.bp_append(items.handle, items.buffer) != 1) {
                std::fprintf(stderr, "append %ld failed\n", n);
                return 1;
            }
        }
        fx->layer.bp_select_tag(items.handle, "CODE");
        const double build_seconds = std::chrono::duration<double>(Clock::now() - build_start).count();

        reg::add_filesys_rec(context, true);
        for (int i = 0; i < kSaleLines; ++i) {
            std::string code = numbered(i * 13);
            // input_detail leaves the line it built in the context, and add_detail takes it from
            // there; any result but 1 means there is no line to add.
            if (reg::input_detail(context, code, "", reg::ItemInputRequest{}) == 1) reg::add_detail(context);
        }
        // An independent copy of the record's bytes, needed because later scans change the buffer
        // it came from.
        const std::vector<std::uint8_t> saved(context.Transaction->stored_record().begin(),
                                              context.Transaction->stored_record().end());
        // Read back from the buffer and not taken from kSaleLines, since an entry that was not
        // ready adds no line.
        const int sale_lines = context.Transaction->line_count();
        const reg::WorkingTotals totals = context.Sale.totals;
        // Puts back the buffer, the line count and the totals together, because all three describe
        // the same sale. The discount slots are emptied and the form's calls cleared, so neither
        // grows from run to run and makes later scans slower.
        auto restore = [&] {
            context.Transaction->load(saved, "bench", 0);
            context.Sale.lineCount = sale_lines;
            context.Sale.totals = totals;
            context.Sale.mixMatchSlots.clear();
            context.Sale.volumeSlots.clear();
            fx->form.clear_calls();
        };
        auto scan = [&](long i) {
            // Strides through the item file so that neighbouring scans use distant items: run 13
            // gives 102,947 % 100,000, so I0002947. The stride is prime, so with 100,000 items no
            // code repeats within the first 100,000 runs.
            std::string code = numbered((i * 7919) % item_count);
            if (reg::input_detail(context, code, "", reg::ItemInputRequest{}) == 1) {
                ++ready;
                reg::add_detail(context);
            }
            // Must be read before restore, which would set the count back to that of the saved
            // sale.
            lines = context.Transaction->line_count();
            restore();
        };
        const Times both = time_runs(runs, scan);
        // The same number of restores alone; the printout subtracts this mean from the one above,
        // which contains one restore per scan.
        const Times restore_only = time_runs(runs, [&](long) { restore(); });
        // Handles and sale tables are released before the fixture goes and the directory is
        // deleted.
        fx->layer.bp_close(items.handle);
        fx->layer.bp_close(dept.handle);
        context.SaleTables.reset();

        std::printf("items: %ld (built in %.2f s); sale of %d lines\n", item_count, build_seconds,
                    sale_lines);
        std::printf("scan (input_detail + add_detail): %.1f us wall, %.1f us CPU each (restore taken off: "
                    "%.1f us wall, %.1f us CPU); %ld runs, %ld ready, %d lines after a scan\n",
                    both.wall_us - restore_only.wall_us, both.cpu_us - restore_only.cpu_us,
                    restore_only.wall_us, restore_only.cpu_us, runs, ready, lines);
    }
    std::filesystem::remove_all(root);
    // Succeeds only if every scan produced a line ready to add.
    return ready == runs ? 0 : 1;
}
