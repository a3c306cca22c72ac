// Benchmark of the receiving program's working line table: a receipt of 2,000 stored lines
// (300 of them the serial lines of 20 items, the rest plain lines of 1,000 items) loaded into
// the working table by LoadWorkingLines through the program's form. Prints the load time and
// the rows made. Optional argument: the number of runs (default 3).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_tables.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

// The stock posting of a 500-line receipt in both modes (receiving_stock_posting.cpp).
int RunStockPostingBench();
// A whole 500-line receipt posted by the form's command (receiving_receipt_posting.cpp).
int RunReceiptPostingBench();

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    constexpr int kItems = 1000, kSerialItems = 20, kSerialLines = 300, kLines = 2000;

    char root_template[] = "/tmp/receiving_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    std::filesystem::create_directories(root + "/alt");
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root, {"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR"},
                                       clock))
        return 1;
    {
        // The seeding tables live in this block only, so they are gone before the form opens the
        // same files.
        platform::data::Table head, lines, plu;
        // The list pairs each table's address with its name, so one loop can open all three; the
        // objects themselves are not copied.
        for (auto [table, name] : {std::pair{&head, "RECHEAD"}, {&lines, "RECDET"}, {&plu, "PLU"}}) {
            table->SetDatabaseName(root);
            table->SetTableName(name);
            table->Open();
        }
        head.Append();
        head.FieldByName("IDNUM").SetAsString("000001");
        head.FieldByName("TYPE").SetAsInteger(1);
        head.FieldByName("STATUS").SetAsInteger(0);
        head.Post();
        // Only the codes I0 to I999 get an item record. The serial codes S0 to S19 used below have
        // none in PLU.
        for (int i = 0; i < kItems; ++i) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString("I" + std::to_string(i));
            plu.FieldByName("DESC").SetAsString("Item " + std::to_string(i));
            plu.FieldByName("COST").SetAsFloat(1.25);
            plu.Post();
        }
        for (int i = 0; i < kLines; ++i) {
            lines.Append();
            lines.FieldByName("IDNUM").SetAsString("000001");
            if (i < kSerialLines) {
                const std::string code = "S" + std::to_string(i % kSerialItems);
                lines.FieldByName("CODE").SetAsString(code);
                lines.FieldByName("STYLE_").SetAsString(code);
                lines.FieldByName("ESN").SetAsString("SN" + std::to_string(i));
                lines.FieldByName("UNP_RCPT").SetAsFloat(1);
            } else {
                lines.FieldByName("CODE").SetAsString("I" + std::to_string(i % kItems));
                lines.FieldByName("UNP_RCPT").SetAsFloat(2);
                lines.FieldByName("UNIT_COST").SetAsFloat(1.25);
            }
            lines.Post();
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    setup.winprog = root;
    setup.DosData = root + "/alt";
    setup.current_directory = root;
    platform::ui::ScriptedUi ui;
    // The scripted interface is in place before the form is built and, being declared earlier,
    // outlives it.
    platform::ui::ScopedUi scoped(ui);
    {
        receivedesk::ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = root;
        services.open_working_lines = [](receivedesk::TForm1& form) { form.OpenWorkingLines(); };
        receivedesk::TForm1 form(std::move(services));
        // The null check on TableDetail is needed here because the loop below dereferences it for
        // the row count. The transcript shows what the form reported on the way.
        if (form.EndRequested() || !form.TableDetail) {
            std::fprintf(stderr, "the form did not start: %s\n", ui.transcript().c_str());
            return 1;
        }
        // The cursor is put on the single receipt header once, outside the timing, as
        // LoadWorkingLines takes no receipt number.
        form.TableMaster->First();
        // Each run loads the same receipt into the same form, so a row count that grew from run to
        // run would reveal rows left over from the previous load.
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            form.LoadWorkingLines();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("load %d: %d stored lines into %lld working rows in %.1f ms\n", run + 1, kLines,
                        static_cast<long long>(form.TableDetail->RecordCount()), ms);
        }
    }
    std::filesystem::remove_all(root);
    // The posting benchmarks follow once the scratch directory is gone, and the run count does not
    // affect them. A failed stock posting ends the program with its code, and the receipt posting
    // is then skipped.
    if (const int stock = RunStockPostingBench(); stock != 0) return stock;
    return RunReceiptPostingBench();
}
