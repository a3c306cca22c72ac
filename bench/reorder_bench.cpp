// Benchmark of the reorder engine's candidate step: a store of 50,000 items, 2,000 open order
// lines and a year of SALES.DBF (one row per item and week, the weeks spread over the four
// stores of a head office),
// then BuildReorderCandidates by the item reorder level (on order counted) and by the sales
// period. Prints the time per run and per candidate. Optional arguments: items (default
// 50,000) and weeks (default 52); the full size needs about 250 MB of temporary disk.
// Then a whole Generate run (RunReport -1) over a store of 5,000 candidates with a detailed
// breakout by department and item: the time to prepare the listing and fill the hand-over
// list.
// The same rows go into SQLite (a file beside the tables, the sales indexed by store, code
// and date, the order lines by code), where each candidate step is one INSERT ... SELECT of
// the join and aggregate into an indexed candidate table, in one transaction; the bench
// prints both times and ours/SQLite as a rate (above 1: ours is faster).
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_tables.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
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

// Binary mode keeps the "\r\n" line ends of the ini texts exactly as written. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be read
// straight after the call.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the rows of the working table the run left.
long working_rows(const std::string& dir) {
    platform::data::Table t;
    t.SetDatabaseName(dir);
    t.SetTableName("TMPPLU.DBF");
    // This is a second Table on the run's working file, so time_run closes the engine's own
    // working table before it calls here.
    t.Open();
    return static_cast<long>(t.RecordCount());
}

// A new temporary store directory with its "run" and "prog" folders; empty on failure.
std::string make_root(const char* pattern) {
    // mkdtemp overwrites the X characters of the pattern in place, so it needs a writable copy
    // rather than the caller's literal; root then holds the real directory name.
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
    // The same directories go into the setup object and into SysTag.Dat. The tag file is written
    // inside run_dir, so make_root must have created that folder first; the result of Post decides
    // whether the caller goes on.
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
    // PLU and DEPT get rows below. The other tables stay empty, so no open order or sale plays a
    // part in this run.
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
            // Seven padded digits make the text order of the codes the same as their numeric order
            // up to 9,999,999, and the longest possible long still fits the 24 bytes.
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // The remainders spread the items evenly over the DEPT codes 1 to 10. Item 25, for
            // example, gets department 6 and level 35. OH_QTY is left unset, so there is no stock
            // to set against a level, which runs from 10 to 39.
            plu.FieldByName("DEPT").SetAsFloat(static_cast<double>(1 + i % 10));
            plu.FieldByName("REORD_LVL").SetAsFloat(static_cast<double>(10 + i % 30));
            plu.FieldByName("COST").SetAsFloat(2.5);
            plu.FieldByName("O_CASES").SetAsBoolean(i % 2 == 0);
            plu.FieldByName("O_UNITS").SetAsFloat(12);
            plu.Post();
        }
    }
    write_file(root + "/Rarevova.ini", "[String]\r\nProgName=Orders\r\n");
    // The one breakout is described by the section i_reord201: its two fields group by DEPT and
    // then by CODE, and Detailed is on. Three of the four output columns are marked TOTAL. The
    // benchmark in main uses a smaller definition with a single field.
    write_file(root + "/i_reord2.INI",
               "[i_reord2]\r\nTITLE=Reorder\r\nTableCount=1\r\n"
               "Table1=P:TMPPLU\r\nBreakoutCount=1\r\nBreakout1=By Department\r\n"
               "OutputCount=4\r\nOUTPUT1=Code,P:CODE,16\r\nOUTPUT2=Qty,(QTY),8,TOTAL\r\n"
               "OUTPUT3=Cases,(CASES),6,TOTAL\r\nOUTPUT4=Value,(VALUE),10,TOTAL\r\n"
               "[i_reord201]\r\nFieldCount=2\r\nField1=Dept,DEPT\r\n"
               "Field2=Item,CODE\r\nDetailed=1\r\n");
    shared::SetupContext setup;
    if (!point_setup(setup, root, run_dir)) return false;
    // ui is declared before scoped and before the engine, so it outlives both, and its transcript
    // can still be printed when the run fails.
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    bool ok = false;
    {
        orderdesk::TFormReOrd2 engine(setup, clock, ui);
        std::vector<std::string> lines;
        // The engine gets a pointer to this local vector, so the hand-over list can be counted
        // here once RunReport returns.
        engine.Inputs.HandOver = &lines;
        const auto start = std::chrono::steady_clock::now();
        // The definition check is inside the measured time. If it fails, RunReport is skipped and
        // the line printed below describes a run that did not happen; ok then carries the failure
        // to the exit code.
        ok = engine.DefinitionUsable() && engine.RunReport(-1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The prepared pages may be absent, in which case the page count is printed as 0.
        const auto pages = engine.QuickRep1().prepared();
        // One entry of the list is left out of the count, so 5,001 strings print as 5,000 lines.
        // The empty case is handled apart because subtracting 1 from an unsigned size of 0 would
        // wrap to a huge number.
        std::printf(
            "Generate run over %ld candidates by department and item: %.1f ms, %zu pages, %zu hand-over "
            "lines\n",
            count, ms, pages ? pages->pages.size() : std::size_t{0}, lines.empty() ? 0 : lines.size() - 1);
        if (!ok) std::fprintf(stderr, "%s\n", ui.transcript().c_str());
    }
    std::filesystem::remove_all(root);
    return ok;
}

// Three codes count as success because the helper serves several calls: SQLITE_OK from open,
// prepare and exec, SQLITE_DONE from a finished insert, and SQLITE_ROW from a query that has a
// row. Any other code becomes an exception holding the caller's label and the connection's last
// error text.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The text may hold several statements separated by semicolons; they run in order and stop at the
// first that fails. The error message is read from the connection, so no message buffer has to be
// freed, and the SQL itself serves as the label.
void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// The bench's rows in SQLite, as they go into the .DBF files.
struct SqliteStore {
    // The struct owns the connection and the three insert statements, which are prepared once and
    // reused for every row. The order of use is: construct, bind and step the rows, finish_load,
    // then run as often as wanted.
    sqlite3* db = nullptr;
    sqlite3_stmt* plu = nullptr;
    sqlite3_stmt* sales = nullptr;
    sqlite3_stmt* lines = nullptr;

    explicit SqliteStore(const std::string& path) {
        check(sqlite3_open(path.c_str(), &db), db, "open");
        // The closing "begin" leaves a transaction open over the whole load until finish_load
        // commits it. Without it each insert would be a transaction of its own, and the load would
        // be very slow.
        exec(db,
             "create table plu(code text, reord_lvl real, reord_qty real, oh_qty real, alloc_qty real, "
             "status real, cost real);"
             "create table sales(code text, jdate integer, store integer, qty real);"
             "create table porders(ponum text, status integer);"
             "create table pdetails(ponum text, code text, ordered real, received real);"
             "create table stores(store integer);"
             "begin");
        // The two nulls are alloc_qty and status, which the .DBF load leaves unset as well. They
        // take no parameter, so the fifth bound value is the cost although cost is the seventh
        // column.
        check(sqlite3_prepare_v2(db, "insert into plu values(?,?,?,?,null,null,?)", -1, &plu, nullptr), db,
              "prepare plu");
        check(sqlite3_prepare_v2(db, "insert into sales values(?,?,?,?)", -1, &sales, nullptr), db,
              "prepare sales");
        check(sqlite3_prepare_v2(db, "insert into pdetails values(?,?,?,?)", -1, &lines, nullptr), db,
              "prepare lines");
    }
    ~SqliteStore() {
        // The statements are finalized before the close because sqlite3_close refuses with
        // SQLITE_BUSY, and leaves the connection open, while prepared statements remain.
        sqlite3_finalize(plu);
        sqlite3_finalize(sales);
        sqlite3_finalize(lines);
        sqlite3_close(db);
    }
    // Runs one bound insert and resets it, since a statement must be reset before new values can
    // be bound. A reset keeps the old bindings, so callers bind every parameter for each row.
    static void step(sqlite3_stmt* st, sqlite3* db) {
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    void finish_load() {
        // The indexes are built once over the finished rows, which is cheaper than maintaining
        // them through millions of inserts. "analyze" comes last so that the query planner has
        // statistics on both the tables and the new indexes.
        exec(db, "commit;"
                 "create index sales_scd on sales(store, code, jdate);"
                 "create index pdetails_code on pdetails(code, ponum);"
                 "create index plu_code on plu(code);"
                 "analyze");
    }
    // The candidate step as one statement: ms, and the candidates written.
    std::pair<double, long> run(const std::string& select) {
        const auto start = std::chrono::steady_clock::now();
        // The drop clears the table of the previous run and does nothing on the first. The index
        // exists before the insert, so its upkeep row by row is part of the time, as are the drop,
        // the create and the commit.
        exec(db, "begin; drop table if exists cand;"
                 "create table cand(code text, reord_lvl real, reord_qty real, oh_qty real, alloc_qty real);"
                 "create index cand_code on cand(code);"
                 "insert into cand " +
                     select + "; commit");
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sqlite3_stmt* st = nullptr;
        // Counting happens after the time is taken; an aggregate without grouping returns exactly
        // one row, even for an empty table.
        check(sqlite3_prepare_v2(db, "select count(*) from cand", -1, &st, nullptr), db, "count");
        check(sqlite3_step(st), db, "count");
        const long n = static_cast<long>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return {ms, n};
    }
};

// The item level method with the open quantity on order counted (orders with STATUS 1).
const char* kByLevel =
    "select p.code, p.reord_lvl, p.reord_qty, p.oh_qty, coalesce(p.alloc_qty, 0) - coalesce(o.open, 0) "
    "from plu p left join (select d.code, sum(d.ordered - d.received) open from pdetails d "
    "join porders h on h.ponum = d.ponum and h.status = 1 where d.received < d.ordered group by d.code) o "
    "on o.code = p.code where (p.status is null or p.status < 1) and p.reord_lvl > 0 and "
    "round(coalesce(p.oh_qty, 0) - (coalesce(p.alloc_qty, 0) - coalesce(o.open, 0)), 2) < "
    "round(p.reord_lvl, 2)";

// The sales period method over every store of the store list, the whole history.
const char* kBySales =
    "select p.code, s.sold, p.reord_qty, p.oh_qty, coalesce(p.alloc_qty, 0) from plu p join "
    "(select code, sum(qty) sold from sales where store in (select store from stores) and "
    "jdate >= 0 group by code) s on s.code = p.code "
    "where (p.reord_lvl is null or round(p.reord_lvl, 2) <> 0) and s.sold > 0 and "
    "(p.status is null or p.status < 1) and "
    "round(coalesce(p.oh_qty, 0) - coalesce(p.alloc_qty, 0), 2) < round(s.sold, 2)";

void report(const char* what, double ours, long ours_rows, std::pair<double, long> plain) {
    // The rate is SQLite's time over ours: 200 ms here against 300 ms there prints 1.50. The two
    // candidate counts stand side by side because the times compare fairly only when both selected
    // the same number of items.
    std::printf("%-28s %10.1f ms %10.1f ms %8.2f   (%ld / %ld candidates)\n", what, ours, plain.first,
                plain.first / ours, ours_rows, plain.second);
}

} // namespace

// Loads the same rows into the tables and into SQLite, times both candidate methods on one engine,
// repeats them as SQL, and finishes with the Generate run in a store of its own. The exit code is
// 0 only if every stage succeeded.
int main(int argc, char** argv) {
    // The last argument 0 keeps a platform the user has already chosen. The variable has to be set
    // before QApplication is constructed, which is when it is read.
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
    // Dropping the time of day leaves a whole number of days, so the integer dates stored in
    // SQLite are the same days as those in SALES.
    const platform::TDateTime today = platform::date_of(clock.now());
    SqliteStore plain(root + "/plain.db");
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
            exec(plain.db, "insert into stores values(" + std::to_string(store) + ")");
        }
        // All 20 orders have status 1, the status kByLevel asks for, so every order line loaded
        // below counts as open.
        for (int o = 0; o < 20; ++o) {
            orders.Append();
            orders.FieldByName("PONUM").SetAsString("PO" + std::to_string(o));
            orders.FieldByName("STATUS").SetAsInteger(1);
            orders.Post();
            exec(plain.db, "insert into porders values('PO" + std::to_string(o) + "', 1)");
        }
        for (long i = 0; i < item_count; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "I%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // Remainders by 20 and 13 mix items above and below their level. In kByLevel item 15
            // has level 15, stock 2 and 3 on order, and 5 < 15 makes it a candidate. Item 143 has
            // level 3 and no stock, but its 3 on order cover the level, so it is not. Every
            // twentieth item has level 0 and drops out.
            plu.FieldByName("REORD_LVL").SetAsFloat(static_cast<double>(i % 20));
            plu.FieldByName("REORD_QTY").SetAsFloat(6);
            plu.FieldByName("OH_QTY").SetAsFloat(static_cast<double>(i % 13));
            plu.FieldByName("COST").SetAsFloat(2.5);
            plu.Post();
            // SQLITE_TRANSIENT makes SQLite copy the text at once, so the bound value does not
            // depend on how long this local buffer lives.
            sqlite3_bind_text(plain.plu, 1, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(plain.plu, 2, static_cast<double>(i % 20));
            sqlite3_bind_double(plain.plu, 3, 6);
            sqlite3_bind_double(plain.plu, 4, static_cast<double>(i % 13));
            sqlite3_bind_double(plain.plu, 5, 2.5);
            SqliteStore::step(plain.plu, plain.db);
            // The first 2,000 items get one order line each, dealt out over the 20 orders: item 25
            // goes to PO5. With 4 ordered and 1 received, 3 remain open.
            if (i < kOrderLines) {
                lines.Append();
                lines.FieldByName("PONUM").SetAsString("PO" + std::to_string(i % 20));
                lines.FieldByName("CODE").SetAsString(code);
                lines.FieldByName("ORDERED").SetAsFloat(4);
                lines.FieldByName("RECEIVED").SetAsFloat(1);
                lines.Post();
                const std::string ponum = "PO" + std::to_string(i % 20);
                sqlite3_bind_text(plain.lines, 1, ponum.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(plain.lines, 2, code, -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(plain.lines, 3, 4);
                sqlite3_bind_double(plain.lines, 4, 1);
                SqliteStore::step(plain.lines, plain.db);
            }
            // Week w lies 7 * w days back in store 1 + w % 4, so w = 5 is 35 days ago in store 2.
            // Over 52 weeks an item sells 52 in all, more than the highest stock of 12, so
            // kBySales drops only the items with level 0: 2,500 of 50,000, leaving 47,500
            // candidates.
            for (long w = 0; w < weeks; ++w) {
                sales.Append();
                sales.FieldByName("CODE").SetAsString(code);
                sales.FieldByName("JDATE").SetAsDateTime(today - static_cast<double>(7 * w));
                sales.FieldByName("STORE_").SetAsInteger(1 + w % kStores);
                sales.FieldByName("QTY").SetAsFloat(1);
                sales.Post();
                sqlite3_bind_text(plain.sales, 1, code, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(plain.sales, 2, static_cast<sqlite3_int64>(today) - 7 * w);
                sqlite3_bind_int(plain.sales, 3, static_cast<int>(1 + w % kStores));
                sqlite3_bind_double(plain.sales, 4, 1);
                SqliteStore::step(plain.sales, plain.db);
            }
        }
    }
    // The load transaction has to be committed here, before run() issues a "begin" of its own,
    // because SQLite does not nest transactions.
    plain.finish_load();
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
        double level_ms = 0, sales_ms = 0;
        long level_rows = 0, sales_rows = 0;
        // Both methods go through this lambda with the same engine; what differs is the Inputs set
        // before each call. Only BuildReorderCandidates is timed: closing the working table and
        // counting its rows come after the clock is read.
        const auto time_run = [&](const char* title, double& run_ms, long& run_rows) {
            const auto start = std::chrono::steady_clock::now();
            engine.BuildReorderCandidates();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            engine.WorkingTable().Close();
            const long candidates = working_rows(run_dir);
            run_ms = ms;
            run_rows = candidates;
            // With fewer than 2,000 items each has one order line, so the smaller number is
            // printed. The time per candidate is given as 0 when there are none.
            std::printf(
                "%s over %ld items, %ld order lines, %ld sales rows: %.1f ms per run, %ld candidates, "
                "%.3f ms per candidate\n",
                title, item_count, std::min(kOrderLines, item_count), item_count * weeks, ms, candidates,
                candidates ? ms / static_cast<double>(candidates) : 0.0);
        };
        engine.Inputs.CheckBox9 = true;
        time_run("By item level", level_ms, level_rows);
        // Inputs keep their values from one run to the next, so the switches of the level method
        // are cleared before the sales method is chosen. SalesPeriod is a pointer, and period
        // stays in scope until the run is over.
        engine.Inputs.CheckBox9 = false;
        engine.Inputs.CheckBoxByItem = false;
        engine.Inputs.CheckBoxBySales = true;
        engine.Inputs.SalesPeriod = &period;
        time_run("By sales period", sales_ms, sales_rows);
        // check reports SQLite errors by throwing; a failure in either statement ends the program
        // with exit code 1 instead of a half-filled comparison.
        try {
            const auto plain_level = plain.run(kByLevel);
            const auto plain_sales = plain.run(kBySales);
            std::printf("%-28s %13s %13s %8s\n", "", "ours", "SQLite", "ours/SQLite (rate, >1 = faster)");
            report("by item level", level_ms, level_rows, plain_level);
            report("by sales period", sales_ms, sales_rows, plain_sales);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "reorder_bench: %s\n", e.what());
            return 1;
        }
    }
    // The engine is gone by now, but plain still has its database open inside root; a POSIX system
    // allows an open file to be removed.
    std::filesystem::remove_all(root);
    // An error shown through the scripted UI during the candidate runs makes the program fail even
    // though the times have been printed, and the Generate run is then not started.
    if (!ui.calls_of(platform::ui::CallKind::Error).empty()) return 1;
    return time_generate_run(5'000, clock) ? 0 : 1;
}
