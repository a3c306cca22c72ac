// Benchmark of the receiving program's stock posting: the stock of a 500-line receipt (one
// item per line) moved by PostLineStock with the line's records written as the program writes
// them, in single-store mode and in head-office mode over 20 stores' rows per item (history
// row, per-store rows and the item updated per line, feeds to two terminals). Prints the time
// per line for each mode.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_tables.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/line_stock.h"
#include "receivedesk/app/receive_options.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"

namespace {

// kReceivingStore has to lie within 1 to kStockStores, because the head-office load writes store
// rows for exactly that range and the receiving store needs one among them. kStockLines is also
// the expected result: the run counts as good when 500 lines give 500 history rows.
constexpr int kStockLines = 500, kStockStores = 20, kReceivingStore = 3;

// One mode's run in a scratch store of its own; the time per line in ms, negative on failure.
double run_mode(bool head_office) {
    const std::string root = bench::MakeScratchRoot("receiving_stock_bench");
    if (root.empty()) return -1;
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(
            SUITE_SCHEMA_DIR, root,
            {"RECHEAD", "RECDET", "PLU", "PLUSTORE", "TRANHIST", "KITDETS", "TERMHIST"}, clock))
        return -1;
    receivedesk::ReceivingSettings settings;
    settings.store_num = kReceivingStore;
    // Each directory is created without the trailing backslash, which goes only into the settings
    // string; on a POSIX system a backslash in the created path would become part of the
    // directory's name.
    for (const char* t : {"/t1", "/t2"}) {
        std::filesystem::create_directories(root + t);
        settings.terminal_dirs.push_back(root + t + "\\");
    }
    {
        // The loading tables sit in a block of their own, so they are destroyed before the
        // program's tables further down open the same files.
        platform::data::Table head, lines, plu, rows;
        for (auto [table, name] :
             {std::pair{&head, "RECHEAD"}, {&lines, "RECDET"}, {&plu, "PLU"}, {&rows, "PLUSTORE"}}) {
            table->SetDatabaseName(root);
            table->SetTableName(name);
            table->Open();
        }
        head.Append();
        head.FieldByName("IDNUM").SetAsString("000001");
        head.FieldByName("STORE_").SetAsInteger(kReceivingStore);
        head.FieldByName("FSTORE_").SetAsInteger(0);
        head.Post();
        for (int i = 0; i < kStockLines; ++i) {
            const std::string code = "I" + std::to_string(i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // In head-office mode the item's own quantity equals the sum of its store rows: 20
            // stores at 4 each make 80. In single-store mode it is just 4.
            plu.FieldByName("OH_QTY").SetAsFloat(head_office ? kStockStores * 4.0 : 4.0);
            plu.FieldByName("COST").SetAsFloat(1.25);
            plu.FieldByName("PRICE").SetAsFloat(2.5);
            plu.Post();
            lines.Append();
            lines.FieldByName("IDNUM").SetAsString("000001");
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("UNP_RCPT").SetAsFloat(2);
            lines.FieldByName("UNIT_COST").SetAsFloat(1.5);
            lines.FieldByName("POSTED_").SetAsBoolean(false);
            lines.Post();
            // Single-store mode leaves PLUSTORE built but empty.
            if (!head_office) continue;
            for (int store = 1; store <= kStockStores; ++store) {
                rows.Append();
                rows.FieldByName("CODE").SetAsString(code);
                rows.FieldByName("STORE_").SetAsInteger(store);
                rows.FieldByName("OH_QTY").SetAsFloat(4);
                rows.Post();
            }
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    setup.winprog = root;
    // The mode is set here and again in stock.head_office below; the two must agree, and both come
    // from the same argument.
    setup.SysHeadOffice = head_office;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    double per_line = -1;
    {
        bo::TOrvantaTable head(setup, clock), lines(setup, clock), items(setup, clock), rows(setup, clock),
            kits(setup, clock);
        head.SetTableName("RECHEAD.DBF");
        lines.SetTableName("RECDET.DBF");
        lines.SetIndexName("IDNUM");
        items.SetTableName("PLU.DBF");
        items.SetIndexName("CODE");
        rows.SetTableName("PLUSTORE.DBF");
        kits.SetTableName("KITDETS.DBF");
        auto history = receivedesk::MakeStockHistoryTable(setup, clock);
        // rows and kits reach the poster with just a table name set; the three opened here are the
        // ones the feed hook is given.
        for (bo::TOrvantaTable* t : {&head, &lines, &items})
            t->Open();
        // The hook below passes head without choosing a record, so the one receipt header has to
        // be current before posting starts.
        head.First();
        platform::ui::RecordLockNotice notice;
        bo::RecordLockWait wait(
            clock, [](int) {}, notice);
        receivedesk::ReceiptsFile receipts(root);
        receipts.Open();
        receivedesk::LineFeedWriter feeds(setup, clock, ui, settings, [](const std::string& text) {
            std::fprintf(stderr, "%s\n", text.c_str());
        });
        receivedesk::LineStockSettings stock;
        stock.head_office = head_office;
        stock.store_num = kReceivingStore;
        receivedesk::LineStockHooks hooks;
        // The lambda captures by reference, so it works on the records that are current in head,
        // lines and items at the moment it is called. feeds and receipts are declared before the
        // poster and so outlive it.
        hooks.write_line_feeds = [&] { feeds.WriteLineFeeds(head, lines, items, receipts, false); };
        receivedesk::LineStockPoster poster({head, lines, items, rows, *history, kits}, stock, hooks, clock,
                                            wait);
        int posted = 0;
        const auto start = std::chrono::steady_clock::now();
        // PostLineStock takes no argument: the line to post is the current record of lines, which
        // this loop moves on one at a time.
        for (lines.First(); !lines.Eof(); lines.Next()) {
            poster.PostLineStock();
            ++posted;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The history table is reopened after the time is taken, so the count below comes from a
        // fresh open and costs the measurement nothing.
        history->Close();
        history->Open();
        // On a mismatch per_line keeps its -1, which the caller takes as a failed run. Otherwise
        // 250 ms over 500 lines gives 0.5.
        if (posted != kStockLines || history->RecordCount() != kStockLines) {
            std::fprintf(stderr, "posted %d lines, %lld history rows\n", posted,
                         static_cast<long long>(history->RecordCount()));
        } else {
            per_line = ms / posted;
        }
    }
    // The tables went out of scope with the block above, so their files are no longer in use when
    // the directory goes.
    std::filesystem::remove_all(root);
    return per_line;
}

} // namespace

// Called by the receiving benchmark's main; 0 when both modes ran.
int RunStockPostingBench() {
    for (const bool head_office : {false, true}) {
        const double per_line = run_mode(head_office);
        if (per_line < 0) return 1;
        std::printf("stock posting, %s: %d lines, %.3f ms per line\n",
                    head_office ? "head-office mode over 20 stores' rows" : "single-store mode", kStockLines,
                    per_line);
    }
    return 0;
}
