// Benchmarks of the synchronisation's two passes.
// The feed pass: a feed of 10,000 lines (tagged items in cents and in units, old item records
// 181 and customer records 183/41, mixed) applied in one pass to a register with 20,000 items
// and 5,000 customers. Prints the lines applied per second. Optional first argument: the
// number of lines (default 10,000).
// The posting pass: a local SALES.DAT of 10,000 sales of five lines posted (link mode 2) into
// a store item table of 20,000 items and copied to the store, each stock change relayed to
// three other terminals. Prints milliseconds per sale. Optional second argument: the number
// of sales (default 10,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sync/feed_pass.h"
#include "register/sync/sync_engine.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/feed/feed_line.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

// Puts the separator between fields and ends the line with CR LF. An empty field after the first
// keeps its place, as in the 181 line below, where two separators stand side by side. The first
// field must not be empty, since the separator depends on text being there already; the callers
// here start with a record type.
std::string line(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& field : fields) {
        if (!text.empty()) text += shared::kFeedSeparator;
        text += field;
    }
    return text + "\r\n";
}

// n records appended to the open file, each given its code by `code`.
void fill(reg::BpLayer& layer, int handle, int count, const char* prefix, const char* department) {
    reg::BpRecord record = layer.bp_alloc_record(handle);
    for (int n = 0; n < count; ++n) {
        // The one buffer is used for all the records, so it is cleared before each.
        layer.bp_clear_record(handle, record);
        reg::RecordView view = layer.view(handle, record);
        view.set_text("CODE", prefix + std::to_string(n));
        // The department also chooses the kind of record: with one, an item and a price from 1 to
        // 100 (item 150 gets 51); with a null pointer, a customer who has only a name.
        if (department) {
            view.set_text("DEPT", department);
            view.set_number("PRICE", 1.0 + n % 100);
        } else {
            view.set_text("LASTNAME", "CUSTOMER");
        }
        layer.bp_append(handle, record);
    }
}

// The posting pass over `sales` sales; answers the seconds it took and the on-hand quantity of
// item S0 afterwards in `check`.
double posting_pass(const std::string& root, int sales, double& check) {
    testsupport::RegisterFixture fx(root);
    reg::RegisterContext& context = fx.context;
    fx.set_system_text(shared::SysTagField::multi_user, "Y");
    fx.set_store_number(shared::StoreTagField::support_network_offline, 2);
    fx.set_store_number(shared::StoreTagField::offline_update_onhands, 1);
    // Four terminals get a directory with an UPDATES folder. The register is number 1, which
    // leaves 2, 3 and 4 as the others.
    for (int n = 1; n <= 4; ++n) {
        const std::string terminal = root + "/store/T" + std::to_string(n);
        std::filesystem::create_directories(terminal + "/UPDATES");
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal, static_cast<std::size_t>(n));
    }
    fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
    // Comes after the set_ calls above, so the link mode, the terminal directories and the
    // terminal number are in place when the context loads its settings.
    context.LoadSettingsRecords();
    fx.make_tables({"PLU", "CUSTOMER"}, fx.sharedData);
    {
        platform::data::Table plu(&fx.clock);
        plu.SetDatabaseName(fx.sharedData);
        plu.SetTableName("plu.dbf");
        plu.Open();
        for (int n = 0; n < 20'000; ++n) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString("S" + std::to_string(n));
            // The stock is far above what can be sold here, so no item gets near zero.
            plu.FieldByName("OH_QTY").SetAsFloat(1'000'000);
            plu.Post();
        }
    }
    reg::RecordFiles& files = context.recordFiles();
    int slot = files.recfile_open(reg::sales_file_path(context.settings()), 1, true, true, true);
    // A negative answer from posting_pass means that the setup failed; main tests for it before
    // printing a time.
    if (slot < 0) return -1;
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    for (int s = 0; s < sales; ++s) {
        sale.new_transaction();
        sale.header().set_text("posnum", std::to_string(100000 + s));
        sale.header().set_integer("date", 16'000);
        for (int n = 0; n < 5; ++n) {
            // Consecutive sales take consecutive groups of five items and wrap after 4,000 sales.
            // With 10,000 sales, S0 is in sales 0, 4000 and 8000, so three pieces are sold and its
            // stock should go from 1,000,000 to 999,997.
            sale.line(n).set_text("code", "S" + std::to_string((s * 5 + n) % 20'000));
            sale.line(n).set_real("qty", 1);
        }
        // The lines are written in place by index and not added one by one, so the count is set by
        // hand before the record is stored.
        sale.set_line_count(5);
        if (files.recfile_append(slot, sale.stored_record()) != 0) return -1;
    }
    reg::SyncEngine engine(context);
    if (engine.Prepare() != 0) return -1;
    // Hands the open sales file to the engine, after Prepare has succeeded and before posting
    // starts. It is closed below through the slot that the engine reports.
    engine.SetSalesSlot(slot);
    const auto start = Clock::now();
    engine.StartPosting({});
    // The timer's handler is called directly, because no event loop runs here to fire it.
    // StartPosting must come first.
    engine.TimerPartSyncTimer();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    files.recfile_close(engine.SalesSlot());
    platform::data::Table plu(&fx.clock);
    plu.SetDatabaseName(fx.sharedData);
    plu.SetTableName("plu.dbf");
    plu.Open();
    // S0 was appended first and no index is chosen on this table, so the first record is the one
    // to check.
    plu.First();
    check = plu.FieldByName("OH_QTY").AsFloat();
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const int sales = argc > 2 ? std::atoi(argv[2]) : 10'000;
    char root_template[] = "/tmp/sync_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // Declared outside the block because they are printed after the fixture is gone and its
    // directory removed.
    double seconds = 0.0;
    double check = 0.0;
    {
        testsupport::RegisterFixture fx(root_template);
        reg::RegisterContext& context = fx.context;
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.set_store_number(shared::StoreTagField::support_network_offline, 3);
        fx.make_tables({"PLU", "CUSTOMER"});
        // A reference into the context, so opening the table here also gives the feed pass its
        // handle.
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        reg::RecordHandle& customers = context.Handles.customer;
        customers.handle = fx.layer.bp_open("CUSTOMER");
        if (items.handle < 0 || customers.handle < 0) return 1;
        // The CODE order is chosen before the fill and stays selected; the bp_seek after the pass
        // depends on it.
        fx.layer.bp_select_tag(items.handle, "CODE");
        fx.layer.bp_select_tag(customers.handle, "CODE");
        fill(fx.layer, items.handle, 20'000, "I", "10");
        fill(fx.layer, customers.handle, 5'000, "C", nullptr);

        const std::string terminal = std::string(root_template) + "/T1";
        std::filesystem::create_directories(terminal + "/UPDATES");
        std::string feed;
        for (int n = 0; n < lines; ++n) {
            const std::string item = "I" + std::to_string((n * 7) % 20'000);
            switch (n % 4) {
            case 0:
                feed += line({"183", "1", item, "51999", "3ITEM " + std::to_string(n)});
                break;
            case 1:
                feed += line({"183", "2", item, "612.5", "412"});
                break;
            case 2:
                feed += line({"181", "1", item, "OLD FORM", "", "12", "0", "250", "0", "0", "0", "100"});
                break;
            default:
                feed += line({"183", "41", "C" + std::to_string(n % 5'000), "2SMITH", "G10.5"});
                break;
            }
        }
        // The feed is complete on disk before the clock starts, so building its text is not timed.
        platform::fs::write_file(terminal + "/UPDATES/UPDATES.PLU", feed);

        reg::TTablePlu plu(fx.settings);
        reg::FeedPass pass(context);
        pass.SetTables(&plu, nullptr);
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal;
        // The limit equals the number of lines, so it does not cut the feed into several passes.
        environment.batch_limit = lines;
        const auto start = Clock::now();
        pass.ApplyFeed(environment);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Item I0 got the price of its 183/1 line.
        reg::BpRecord record = fx.layer.bp_alloc_record(items.handle);
        fx.layer.view(items.handle, record).set_text("CODE", "I0");
        if (fx.layer.bp_seek(items.handle, record) == 1)
            check = fx.layer.view(items.handle, record).number("PRICE");
    }
    std::filesystem::remove_all(root_template);
    std::printf("feed pass: %d lines in %.3f s, %.0f lines per second (check %.2f)\n", lines, seconds,
                seconds > 0 ? lines / seconds : 0.0, check);

    // A new template is needed, as mkdtemp has overwritten the first one with a real name.
    char posting_template[] = "/tmp/sync_bench_XXXXXX";
    if (mkdtemp(posting_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    double on_hand = 0.0;
    const double posting = posting_pass(posting_template, sales, on_hand);
    // Removed before the result is tested, so a failed setup leaves no directory behind either.
    std::filesystem::remove_all(posting_template);
    if (posting < 0) {
        std::printf("posting pass: the store could not be set up\n");
        return 1;
    }
    std::printf("posting pass: %d sales of five lines in %.3f s, %.3f ms per sale (check %.0f)\n", sales,
                posting, sales > 0 ? posting * 1000.0 / sales : 0.0, on_hand);
    return 0;
}
