// Benchmark of posting a whole receipt through the receiving program's form: a 500-line
// receipt (one item per line) posted by the "Post Receipt" command end to end: the store
// guard, the item check, the line walk with the stock movement, history rows and feed lines
// to two terminals and the receipts file, the counts and the posted header. Prints the time
// per receipt and per line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_tables.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"

namespace {

constexpr int kPostingLines = 500;

// The run in a scratch store of its own; the time of the command in ms, negative on failure.
double post_receipt_once() {
    const std::string root = bench::MakeScratchRoot("receipt_posting_bench");
    if (root.empty()) return -1;
    std::filesystem::create_directories(root + "/alt");
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root,
                                       {"RECHEAD", "RECDET", "PLU", "PLUSTORE", "TRANHIST", "KITDETS",
                                        "STORES", "SNMASTER", "GIFTCARD", "SYSVARS"},
                                       clock))
        return -1;
    {
        shared::TStoreTag store(root, "STORETAG.DAT");
        store.writestore_num(1);
        if (!store.Post()) return -1;
        platform::data::Table head, lines, plu, stores;
        for (auto [table, name] :
             {std::pair{&head, "RECHEAD"}, {&lines, "RECDET"}, {&plu, "PLU"}, {&stores, "STORES"}}) {
            table->SetDatabaseName(root);
            table->SetTableName(name);
            table->Open();
        }
        stores.Append();
        stores.FieldByName("STORE_").SetAsInteger(1);
        stores.FieldByName("NAME").SetAsString("Bench store");
        stores.Post();
        head.Append();
        head.FieldByName("IDNUM").SetAsString("000001");
        head.FieldByName("TYPE").SetAsInteger(1);
        head.FieldByName("STATUS").SetAsInteger(0);
        head.FieldByName("STORE_").SetAsInteger(1);
        head.FieldByName("FSTORE_").SetAsInteger(0);
        head.Post();
        for (int i = 0; i < kPostingLines; ++i) {
            const std::string code = "I" + std::to_string(i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            plu.FieldByName("OH_QTY").SetAsFloat(4);
            plu.FieldByName("COST").SetAsFloat(1.25);
            plu.FieldByName("PRICE").SetAsFloat(2.5);
            plu.Post();
            lines.Append();
            lines.FieldByName("IDNUM").SetAsString("000001");
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("UNP_RCPT").SetAsFloat(2);
            lines.FieldByName("UNIT_COST").SetAsFloat(1.5);
            lines.Post();
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    setup.winprog = root;
    setup.DosData = root + "/alt";
    setup.current_directory = root;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    double ms = -1;
    {
        receivedesk::ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = root;
        services.open_working_lines = [](receivedesk::TForm1& form) { form.OpenWorkingLines(); };
        receivedesk::TForm1 form(std::move(services));
        if (form.EndRequested()) {
            std::fprintf(stderr, "the form did not start: %s\n", ui.transcript().c_str());
        } else {
            for (const char* t : {"/t1", "/t2"}) {
                std::filesystem::create_directories(root + t);
                form.Settings().terminal_dirs.push_back(root + t + "\\");
            }
            form.TableMaster->First();
            form.OpenReceiptPage();
            const auto start = std::chrono::steady_clock::now();
            form.Panel9Button1Click();
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            platform::data::Table head, history;
            head.SetDatabaseName(root);
            head.SetTableName("RECHEAD");
            head.Open();
            history.SetDatabaseName(root);
            history.SetTableName("TRANHIST");
            history.Open();
            if (head.FieldByName("STATUS").AsInteger() != 1 || history.RecordCount() != kPostingLines) {
                std::fprintf(stderr, "the receipt did not post (status %lld, %lld history rows): %s\n",
                             static_cast<long long>(head.FieldByName("STATUS").AsInteger()),
                             static_cast<long long>(history.RecordCount()), ui.transcript().c_str());
                ms = -1;
            }
        }
    }
    std::filesystem::remove_all(root);
    return ms;
}

} // namespace

// Called by the receiving benchmark's main; 0 when the receipt posted.
int RunReceiptPostingBench() {
    const double ms = post_receipt_once();
    if (ms < 0) return 1;
    std::printf("receipt posting: %d lines, %.1f ms per receipt, %.3f ms per line\n", kPostingLines, ms,
                ms / kPostingLines);
    return 0;
}
