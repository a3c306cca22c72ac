// Benchmark of the purchase-order workbench's order totals: a demo store with 2,000 more items
// and an order of 2,000 lines, then RebuildLinesAndTotals of the order (the working rows merged
// anew and every line costed) and a single quantity change on it (the increment). Prints the
// time per operation. Optional argument: the line count (default 2,000).
// With "post" as the first argument: posting a received order of 2,000 lines into a store of
// 50,000 items with ten terminal feeds; prints lines per second and the time per feed line.
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_store.h"
#include "orderdesk/workbench/order_posting.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

namespace {

namespace pd = platform::data;
using Clock = std::chrono::steady_clock;

// Gives the elapsed time as fractional milliseconds. The clock is steady, so a change of the
// system time during a run cannot distort or reverse the interval.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Expects the demo store to exist in data already. A posting with failures still returns 0 and
// only adds a note to the printed line; 1 means the order just written could not be found.
int run_posting_bench(const std::string& root, const std::string& data, const shared::SetupContext& setup,
                      platform::Clock& clock) {
    constexpr long kItems = 50'000, kLines = 2'000;
    constexpr int kFeeds = 10;
    {
        // The terminal directories go into the store record, and the record object is gone again,
        // before the workbench below loads its settings. Terminals count from 1, and each
        // directory is created before its path is written.
        shared::TStoreTag store(data, "STORETAG.DAT");
        for (int t = 1; t <= kFeeds; ++t) {
            const std::string dir = root + "/feed" + std::to_string(t);
            std::filesystem::create_directories(dir);
            store.writeTerminalDirs(t, dir);
        }
        store.Post();
    }
    orderdesk::WorkbenchDirs dirs;
    dirs.data_dir = data;
    dirs.current_dir = root;
    dirs.program_dir = root;
    dirs.system_ini = "Rarevova.ini";
    orderdesk::OrderWorkbench bench(dirs);
    bench.Load("Bench");
    // The callback opens each table it is handed and reports whether the table really became
    // active.
    bench.OpenTables(setup, clock, [](pd::Table& table) {
        table.Open();
        return table.Active();
    });
    bench.CreateWorkingTable();
    pd::Table& items = *bench.Table(orderdesk::WorkbenchTable::Items);
    pd::Table& orders = *bench.Table(orderdesk::WorkbenchTable::Orders);
    pd::Table& lines = *bench.Table(orderdesk::WorkbenchTable::SavedLines);
    auto start = Clock::now();
    // Keeping appends is switched on for the bulk load of items only. It is off again before the
    // order is written, so the timed posting does not run under it.
    items.SetKeepAppends(true);
    for (long i = 0; i < kItems; ++i) {
        items.Append();
        // Codes run from B100000 to B149999. The fixed width makes text order equal to number
        // order, which plain counters such as B9 and B10 would break.
        items.FieldByName("CODE").SetAsString("B" + std::to_string(100000 + i));
        items.FieldByName("DESC").SetAsString("BENCH ITEM");
        items.FieldByName("COST").SetAsFloat(1 + static_cast<double>(i % 50) / 10);
        items.FieldByName("OH_QTY").SetAsFloat(static_cast<double>(i % 20));
        items.Post();
    }
    items.SetKeepAppends(false);
    std::printf("store of %ld items built in %.0f ms\n", kItems, ms_since(start));
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("PO-90001");
    orders.FieldByName("STATUS").SetAsInteger(1);
    orders.FieldByName("STORE_").SetAsInteger(bench.StoreNumber());
    orders.Post();
    for (long i = 0; i < kLines; ++i) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-90001");
        lines.FieldByName("CODE").SetAsString("B" + std::to_string(100000 + i * (kItems / kLines)));
        lines.FieldByName("ORDERED").SetAsFloat(static_cast<double>(2 + i % 7));
        lines.FieldByName("UNP_RCPT").SetAsFloat(static_cast<double>(1 + i % 7));
        lines.FieldByName("UNIT_COST").SetAsFloat(1 + static_cast<double>(i % 50) / 10);
        lines.FieldByName("NEXT_REC_").SetAsFloat(static_cast<double>(i + 1));
        lines.Post();
    }
    // OpenOrder takes no order number, so the orders cursor has to stand on the wanted record
    // before the call.
    if (!orders.FindKey({pd::FieldValue{"PO-90001"}})) {
        std::fprintf(stderr, "the bench order is missing\n");
        return 1;
    }
    bench.OpenOrder();
    orderdesk::OrderPosting posting(bench, clock);
    // The clock restarts after OpenOrder, which keeps the building of the working rows out of the
    // posting time.
    start = Clock::now();
    const orderdesk::PostingResult result = posting.PostCurrentOrder();
    const double post_ms = ms_since(start);
    std::printf("posting %ld lines, %d feeds: %.0f ms, %.0f lines per second%s\n", kLines, kFeeds, post_ms,
                kLines / (post_ms / 1000),
                result.error || !result.failures.empty() ? " (with failures)" : "");
    constexpr int kFeedLines = 200;
    start = Clock::now();
    // The literal is cut into pieces because a hex escape takes in every hex digit after it:
    // joined up, \xBA would swallow the following 1 or B. The counter at the end makes each of the
    // 200 lines different.
    for (int i = 0; i < kFeedLines; ++i)
        posting.WriteChangeFeedLine("183\xBA"
                                    "1\xBA"
                                    "B100000\xBAL" +
                                    std::to_string(i));
    // Dividing by 200 gives the time of one call, and dividing that by 10 the share of one feed:
    // 400 ms in all would print as 2 ms and 0.2 ms.
    const double feed_ms = ms_since(start);
    std::printf("one change line to %d feeds: %.3f ms (%.3f ms per feed line)\n", kFeeds,
                feed_ms / kFeedLines, feed_ms / kFeedLines / kFeeds);
    bench.CloseTables();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already chosen in the environment. The call has to
    // precede QApplication, which picks its platform plugin while it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool post_mode = argc > 1 && std::string(argv[1]) == "post";
    const long line_count = argc > 1 && !post_mode ? std::atol(argv[1]) : 2'000L;

    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char root_template[] = "/tmp/orderdesk_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    demostore::BuildOptions options;
    options.schema_directory = ORDERDESK_BENCH_SCHEMA_DIR;
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(root + "/store", options);
    if (!built.ok) {
        std::fprintf(stderr, "%s\n", built.message.c_str());
        return 1;
    }
    const std::string data = root + "/store/data";
    // The section is written without keys. The same file name is handed on as CompFile and as
    // system_ini.
    std::FILE* ini = std::fopen((data + "/Rarevova.ini").c_str(), "w");
    if (ini) {
        std::fputs("[PORDERS]\r\n", ini);
        std::fclose(ini);
    }
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.DataDir = data;
    setup.winprog = root;
    setup.current_directory = root;
    setup.CompFile = "Rarevova.ini";

    int status = 0;
    if (post_mode) {
        status = run_posting_bench(root, data, setup, clock);
        std::filesystem::remove_all(root);
        return status;
    }
    {
        // The inner block destroys the workbench before the scratch directory is removed.
        orderdesk::WorkbenchDirs dirs;
        dirs.data_dir = data;
        dirs.current_dir = root;
        dirs.program_dir = root;
        dirs.system_ini = "Rarevova.ini";
        orderdesk::OrderWorkbench bench(dirs);
        bench.Load("Bench");
        bench.OpenTables(setup, clock, [](pd::Table& table) {
            table.Open();
            return table.Active();
        });
        bench.CreateWorkingTable();
        pd::Table& items = *bench.Table(orderdesk::WorkbenchTable::Items);
        pd::Table& orders = *bench.Table(orderdesk::WorkbenchTable::Orders);
        pd::Table& lines = *bench.Table(orderdesk::WorkbenchTable::SavedLines);
        orders.Append();
        orders.FieldByName("PONUM").SetAsString("PO-90000");
        orders.FieldByName("STATUS").SetAsInteger(0);
        orders.FieldByName("DISCOUNT").SetAsFloat(5);
        orders.FieldByName("DISCTYPE").SetAsBoolean(true);
        orders.Post();
        for (long i = 0; i < line_count; ++i) {
            const std::string code = "B" + std::to_string(100000 + i);
            items.Append();
            items.FieldByName("CODE").SetAsString(code);
            items.FieldByName("DESC").SetAsString("BENCH ITEM");
            items.FieldByName("DEPT").SetAsString("1");
            items.FieldByName("TAX_CODE").SetAsString(i % 2 ? "1" : "3");
            // Item cost, unit cost and actual cost share one formula on the same i here, so they
            // agree on every line: 2.2 for i = 12.
            items.FieldByName("COST").SetAsFloat(1 + static_cast<double>(i % 50) / 10);
            items.Post();
            lines.Append();
            lines.FieldByName("PONUM").SetAsString("PO-90000");
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("ORDERED").SetAsFloat(static_cast<double>(1 + i % 7));
            lines.FieldByName("UNIT_COST").SetAsFloat(1 + static_cast<double>(i % 50) / 10);
            lines.FieldByName("ACTUALCOST").SetAsFloat(1 + static_cast<double>(i % 50) / 10);
            lines.FieldByName("NEXT_REC_").SetAsFloat(static_cast<double>(i + 1));
            lines.Post();
        }
        if (!orders.FindKey({pd::FieldValue{"PO-90000"}})) {
            std::fprintf(stderr, "the bench order is missing\n");
            status = 1;
        } else {
            // The rebuild is timed through OpenOrder, so the printed figure covers everything that
            // call does.
            auto start = Clock::now();
            bench.OpenOrder();
            const double rebuild = ms_since(start);
            pd::Table& row = *bench.Table(orderdesk::WorkbenchTable::Working);
            row.First();
            // The old quantity must be read before the edit: after Post the row holds only the new
            // one, and LineValueChanged needs the old value as an argument.
            const double old = row.FieldByName("ORDERED").AsFloat();
            row.Edit();
            row.FieldByName("ORDERED").SetAsFloat(old + 3);
            row.Post();
            // Editing and posting the row stay outside the timing; only the costing's reaction to
            // the change is measured.
            start = Clock::now();
            bench.Costing().LineValueChanged(row, "ORDERED", old);
            const double change = ms_since(start);
            std::printf("RebuildLinesAndTotals, %ld lines: %.1f ms per rebuild (%.3f ms per line)\n",
                        line_count, rebuild, rebuild / static_cast<double>(line_count));
            std::printf("one quantity change (increment): %.3f ms per change\n", change);
            // The total is read after the quantity change. For the same line count it should not
            // vary between runs, which makes it a quick check when the costing code is changed.
            std::printf("order total: %s\n", bench.Totals().LabelTTLOrderC.value.c_str());
        }
        bench.CloseTables();
    }
    std::filesystem::remove_all(root);
    return status;
}
