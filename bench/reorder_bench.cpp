// Benchmark of the reorder engine's candidate step: a store of 50,000 items, 2,000 open order
// lines and a year of SALES.DBF (one row per item and week, the weeks spread over the four
// stores of a head office),
// then BuildReorderCandidates by the item reorder level (on order counted) and by the sales
// period. Prints the time per run and per candidate. Optional arguments: items (default
// 50,000) and weeks (default 52); the full size needs about 250 MB of temporary disk.
// Then a whole Generate run (RunReport -1) over a store of 5,000 candidates with a detailed
// breakout by department and item: the time to prepare the listing and fill the hand-over
// list.
#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_tables.h"
#include "orderdesk/helpers/reorder/form_reord2.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_table.h"

namespace {

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the rows of the working table the run left.
long working_rows(const std::string& dir) {
    platform::data::Table t;
    t.SetDatabaseName(dir);
    t.SetTableName("TMPPLU.DBF");
    t.Open();
    return static_cast<long>(t.RecordCount());
}

// A new temporary store directory with its "run" and "prog" folders; empty on failure.
std::string make_root(const char* pattern) {
    std::string root = pattern;
    if (mkdtemp(root.data()) == nullptr) {
        std::perror("mkdtemp");
        return {};
    }
    std::filesystem::create_directories(root + "/run");
    std::filesystem::create_directories(root + "/prog");
    return root;
}

// The set-up of a program started in run_dir over the data directory root.
bool point_setup(shared::SetupContext& setup, const std::string& root, const std::string& run_dir) {
    setup.DataDir = root;
    setup.current_directory = run_dir;
    shared::TSysTag tag(run_dir, "SysTag.Dat");
    tag.writewindows_program_directory(root + "/prog");
    tag.writedata_directory(root);
    return tag.Post();
}

// A store of `count` items that all fall short of their level, in ten departments, every
// second one ordered in cases; RunReport in Generate mode over it.
bool time_generate_run(long count, platform::Clock& clock) {
    const std::string root = make_root("/tmp/reorder_run_bench_XXXXXX");
    if (root.empty()) return false;
    const std::string run_dir = root + "/run";
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root,
                                       {"PLU", "PLUSTORE", "PORDERS", "PDETAILS", "SALES", "STORES", "DEPT"},
                                       clock))
        return false;
    {
        platform::data::Table plu, dept;
        plu.SetDatabaseName(root);
        plu.SetTableName("PLU");
        plu.Open();
        dept.SetDatabaseName(root);
        dept.SetTableName("DEPT");
        dept.Open();
        for (int d = 1; d <= 10; ++d) {
            dept.Append();
            dept.FieldByName("CODE").SetAsInteger(d);
            dept.FieldByName("NAME").SetAsString("Department " + std::to_string(d));
            dept.Post();
        }
        for (long i = 0; i < count; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "R%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            plu.FieldByName("DEPT").SetAsFloat(static_cast<double>(1 + i % 10));
            plu.FieldByName("REORD_LVL").SetAsFloat(static_cast<double>(10 + i % 30));
            plu.FieldByName("COST").SetAsFloat(2.5);
            plu.FieldByName("O_CASES").SetAsFloat(i % 2 == 0 ? 1 : 0);
            plu.FieldByName("O_UNITS").SetAsFloat(12);
            plu.Post();
        }
    }
    write_file(root + "/Rarevova.ini", "[String]\r\nProgName=Orders\r\n");
    write_file(root + "/i_reord2.INI",
               "[i_reord2]\r\nTITLE=Reorder\r\nTableCount=1\r\n"
               "Table1=P:TMPPLU\r\nBreakoutCount=1\r\nBreakout1=By Department\r\n"
               "OutputCount=4\r\nOUTPUT1=Code,P:CODE,16\r\nOUTPUT2=Qty,(QTY),8,TOTAL\r\n"
               "OUTPUT3=Cases,(CASES),6,TOTAL\r\nOUTPUT4=Value,(VALUE),10,TOTAL\r\n"
               "[i_reord201]\r\nFieldCount=2\r\nField1=Dept,DEPT\r\n"
               "Field2=Item,CODE\r\nDetailed=1\r\n");
    shared::SetupContext setup;
    if (!point_setup(setup, root, run_dir)) return false;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    bool ok = false;
    {
        orderdesk::TFormReOrd2 engine(setup, clock, ui);
        std::vector<std::string> lines;
        engine.Inputs.HandOver = &lines;
        const auto start = std::chrono::steady_clock::now();
        ok = engine.DefinitionUsable() && engine.RunReport(-1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const auto pages = engine.QuickRep1().prepared();
        std::printf(
            "Generate run over %ld candidates by department and item: %.1f ms, %zu pages, %zu hand-over "
            "lines\n",
            count, ms, pages ? pages->pages.size() : std::size_t{0}, lines.empty() ? 0 : lines.size() - 1);
        if (!ok) std::fprintf(stderr, "%s\n", ui.transcript().c_str());
    }
    std::filesystem::remove_all(root);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 50'000L;
    const long weeks = argc > 2 ? std::atol(argv[2]) : 52L;
    constexpr long kOrderLines = 2'000;
    constexpr int kStores = 4;

    const std::string root = make_root("/tmp/reorder_bench_XXXXXX");
    if (root.empty()) return 1;
    const std::string run_dir = root + "/run";
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root,
                                       {"PLU", "PLUSTORE", "PORDERS", "PDETAILS", "SALES", "STORES"}, clock))
        return 1;
    const platform::TDateTime today = platform::date_of(clock.now());
    {
        platform::data::Table plu, sales, orders, lines;
        for (auto [table, name] :
             {std::pair{&plu, "PLU"}, {&sales, "SALES"}, {&orders, "PORDERS"}, {&lines, "PDETAILS"}}) {
            table->SetDatabaseName(root);
            table->SetTableName(name);
            table->Open();
        }
        platform::data::Table stores;
        stores.SetDatabaseName(root);
        stores.SetTableName("STORES");
        stores.Open();
        for (int store = 1; store <= kStores; ++store) {
            stores.Append();
            stores.FieldByName("STORE_").SetAsInteger(store);
            stores.Post();
        }
        for (int o = 0; o < 20; ++o) {
            orders.Append();
            orders.FieldByName("PONUM").SetAsString("PO" + std::to_string(o));
            orders.FieldByName("STATUS").SetAsInteger(1);
            orders.Post();
        }
        for (long i = 0; i < item_count; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "I%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            plu.FieldByName("REORD_LVL").SetAsFloat(static_cast<double>(i % 20));
            plu.FieldByName("REORD_QTY").SetAsFloat(6);
            plu.FieldByName("OH_QTY").SetAsFloat(static_cast<double>(i % 13));
            plu.FieldByName("COST").SetAsFloat(2.5);
            plu.Post();
            if (i < kOrderLines) {
                lines.Append();
                lines.FieldByName("PONUM").SetAsString("PO" + std::to_string(i % 20));
                lines.FieldByName("CODE").SetAsString(code);
                lines.FieldByName("ORDERED").SetAsFloat(4);
                lines.FieldByName("RECEIVED").SetAsFloat(1);
                lines.Post();
            }
            for (long w = 0; w < weeks; ++w) {
                sales.Append();
                sales.FieldByName("CODE").SetAsString(code);
                sales.FieldByName("JDATE").SetAsDateTime(today - static_cast<double>(7 * w));
                sales.FieldByName("STORE_").SetAsInteger(1 + w % kStores);
                sales.FieldByName("QTY").SetAsFloat(1);
                sales.Post();
            }
        }
    }
    // Head office: the sales of every store of STORES.DBF count.
    write_file(root + "/Rarevova.ini", "[String]\r\nProgName=Orders\r\nHeadOffice=1\r\n");
    write_file(root + "/i_reord2.INI", "[i_reord2]\r\nTITLE=Reorder\r\nFilterCount=1\r\n"
                                       "Filter1=Sales period,jdate,10,DATE\r\nTableCount=1\r\n"
                                       "Table1=P:TMPPLU\r\nBreakoutCount=1\r\nBreakout1=By Item\r\n"
                                       "OutputCount=1\r\nOUTPUT1=Qty,(QTY),8,TOTAL\r\n"
                                       "[i_reord201]\r\nFieldCount=1\r\nField1=Item,CODE\r\n");
    shared::SetupContext setup;
    if (!point_setup(setup, root, run_dir)) return 1;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    {
        orderdesk::TFormReOrd2 engine(setup, clock, ui);
        if (!engine.DefinitionUsable()) {
            std::fprintf(stderr, "%s\n", ui.transcript().c_str());
            return 1;
        }
        // The sales period group with empty texts: the whole history.
        bo::TFilterGroupInfo period(nullptr, nullptr, nullptr, nullptr);
        const auto time_run = [&](const char* title) {
            const auto start = std::chrono::steady_clock::now();
            engine.BuildReorderCandidates();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            engine.WorkingTable().Close();
            const long candidates = working_rows(run_dir);
            std::printf(
                "%s over %ld items, %ld order lines, %ld sales rows: %.1f ms per run, %ld candidates, "
                "%.3f ms per candidate\n",
                title, item_count, std::min(kOrderLines, item_count), item_count * weeks, ms, candidates,
                candidates ? ms / static_cast<double>(candidates) : 0.0);
        };
        engine.Inputs.CheckBox9 = true;
        time_run("By item level");
        engine.Inputs.CheckBox9 = false;
        engine.Inputs.CheckBoxByItem = false;
        engine.Inputs.CheckBoxBySales = true;
        engine.Inputs.SalesPeriod = &period;
        time_run("By sales period");
    }
    std::filesystem::remove_all(root);
    if (!ui.calls_of(platform::ui::CallKind::Error).empty()) return 1;
    return time_generate_run(5'000, clock) ? 0 : 1;
}
