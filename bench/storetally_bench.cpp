// Benchmark of the store summary: BuildSummary over a year of transactions (by default
// 100,000 "salesdigest" records and 300,000 "PROFILE" lines over 365 days, 40 departments, 9
// clerks). Prints the seconds per report. The same rows go into SQLite (one transaction, an
// index on the day of each table) and SQLite's GROUP BY over the year's rows is timed beside
// the report; the ratio is SQLite's time over ours (above 1: ours is faster). Optional
// arguments: the number of transactions (the department lines are three times as many) and
// of timed reports (default 3).
#include <QApplication>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/launch_params.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "storetally/register_parts.h"
#include "storetally/summary_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Binary mode keeps the bytes as given, which matters for the tag images written below. A path
// that cannot be opened prints the system's reason and ends the program with status 1, so the
// benchmark never goes on to time a half-built data directory.
void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Collects the content in blocks of up to 4096 bytes until fread answers 0. An empty input gives
// an empty string, and a path that cannot be opened ends the program as in write_file.
std::string read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    return out;
}

// The length is passed explicitly because the tag images are mostly zero bytes; a constructor that
// looks for a terminator would stop at the first of them.
std::string bytes(const std::vector<std::uint8_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

// Three codes count as success: SQLITE_OK from exec, open and prepare, SQLITE_ROW and SQLITE_DONE
// from step. The message is read from the connection, so db must be the one on which the failing
// call ran, and check must come before another call on it.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

// The same rows as the bench's tables, in SQLite: the fill's seconds.
double sqlite_fill(sqlite3* db, int transactions, std::int32_t first_day) {
    // The clock starts before the tables are created and stops after COMMIT, so the time includes
    // keeping both day indexes up to date during the inserts and the final write.
    const auto start = Clock::now();
    check(sqlite3_exec(db,
                       "CREATE TABLE sales(jdate INTEGER, terminal INTEGER, clerk INTEGER, cashier INTEGER, "
                       "type INTEGER, taxable REAL, tax1 REAL, tax2 REAL, tax3 REAL, tax4 REAL, total REAL, "
                       "pay0 REAL, pay1 REAL);"
                       "CREATE INDEX sales_jdate ON sales(jdate);"
                       "CREATE TABLE profile(jdate INTEGER, dept TEXT, clerk INTEGER, qty REAL, amount REAL);"
                       "CREATE INDEX profile_jdate ON profile(jdate);",
                       nullptr, nullptr, nullptr),
          db, "create");
    // One transaction spans both insert loops. Without it SQLite would commit after each INSERT,
    // and the fill time would mostly measure those commits.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    // Ten parameters serve thirteen columns: tax2 to tax4 are literal zeros in the statement.
    // Parameters 8, 9 and 10 are therefore total, pay0 and pay1, not the columns at those
    // positions in the table.
    check(sqlite3_prepare_v2(db, "INSERT INTO sales VALUES(?,?,?,?,?,?,?,0,0,0,?,?,?)", -1, &insert, nullptr),
          db, "prepare");
    for (int i = 0; i < transactions; ++i) {
        // The formulas in this loop must stay equal to those of the "salesdigest" loop in main, or
        // the two sides would summarise different rows. Days wrap after 365 rows: row 365 falls on
        // first_day again, and 100,000 rows give about 274 a day.
        sqlite3_bind_int(insert, 1, first_day + i % 365);
        sqlite3_bind_int(insert, 2, 1 + i % 4);
        sqlite3_bind_int(insert, 3, 1 + i % 9);
        sqlite3_bind_int(insert, 4, 1 + i % 5);
        sqlite3_bind_int(insert, 5, i % 50 == 0 ? 1 : 0);
        sqlite3_bind_double(insert, 6, 10 + i % 17);
        sqlite3_bind_double(insert, 7, 0.5);
        sqlite3_bind_double(insert, 8, 10.5 + i % 17);
        // The total is the taxable amount plus the 0.5 of tax1, and it is paid wholly in one of
        // the two payment columns. Row 3 has taxable 13 and total 13.5; as 3 is odd, pay1 gets
        // 13.5 and pay0 gets 0.
        sqlite3_bind_double(insert, 9, i % 2 == 0 ? 10.5 + i % 17 : 0);
        sqlite3_bind_double(insert, 10, i % 2 == 1 ? 10.5 + i % 17 : 0);
        check(sqlite3_step(insert), db, "insert");
        // A statement that has run to SQLITE_DONE is reset before new values are bound. Reset
        // keeps the old bindings, but each pass binds all ten again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The handle is reused once the first statement is finalized. The quantity is the literal 1
    // here, so parameter 4 is the amount.
    check(sqlite3_prepare_v2(db, "INSERT INTO profile VALUES(?,?,?,1,?)", -1, &insert, nullptr), db, "prepare");
    for (int i = 0; i < 3 * transactions; ++i) {
        const std::string dept = std::to_string(1 + i % 40);
        sqlite3_bind_int(insert, 1, first_day + (i / 3) % 365);
        // SQLITE_TRANSIENT makes SQLite take its own copy: dept is destroyed at the end of each
        // pass, while the binding stays in the statement until the next one.
        sqlite3_bind_text(insert, 2, dept.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 1 + i % 9);
        // Amounts run from 3 to 9, so the "amount <> 0" condition of the department query is
        // evaluated for the rows but drops none of them.
        sqlite3_bind_double(insert, 4, 3 + i % 7);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The summary's totals as SQLite gives them: the transactions by type and the department
// lines by department, over the year's days. The seconds of one run.
double sqlite_summary(sqlite3* db, std::int32_t first_day, std::int32_t last_day, long& groups) {
    const auto start = Clock::now();
    // The count starts again with each run, so a caller that repeats the call gets the groups of
    // the last run and not a sum. With the default rows that is 2 types and 40 departments, 42 in
    // all.
    groups = 0;
    for (const char* sql :
         {"SELECT type, count(*), sum(taxable), sum(tax1), sum(tax2), sum(tax3), sum(tax4), sum(total), "
          "sum(pay0), sum(pay0 <> 0), sum(pay1), sum(pay1 <> 0) FROM sales "
          "WHERE jdate BETWEEN ?1 AND ?2 GROUP BY type",
          "SELECT dept, sum(qty), sum(amount) FROM profile WHERE jdate BETWEEN ?1 AND ?2 AND amount <> 0 "
          "GROUP BY dept"}) {
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &select, nullptr), db, "prepare");
        // Both queries use the same numbered parameters, so one pair of binds serves either.
        // BETWEEN includes both ends.
        sqlite3_bind_int(select, 1, first_day);
        sqlite3_bind_int(select, 2, last_day);
        int rc;
        // The columns are not read. SQLite has computed a group's sums by the time step returns
        // its row, so stepping through the rows is enough to do the aggregation work.
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            ++groups;
        // The loop ends on any code other than SQLITE_ROW. SQLITE_DONE passes check, and an error
        // in the middle of the query throws instead of giving a short, fast run.
        check(rc, db, "select");
        sqlite3_finalize(select);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int reports = argc > 2 ? std::atoi(argv[2]) : 3;
    // Has to come before the QApplication, whose constructor picks the platform plugin. A value
    // already set by the caller is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string root = (std::filesystem::temp_directory_path() / "storetally_bench").string();
    // The directory has a fixed name, so tables left by an interrupted run are removed first;
    // otherwise they would still lie where the new ones are made.
    std::filesystem::remove_all(root);
    const std::string data = root + "/data";
    std::filesystem::create_directories(data);
    for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE", "USER"})
        write_file(data + "/" + name + ".DEF",
                   read_file(std::string(STORETALLY_SCHEMA_DIR) + "/" + name + ".DEF"));
    std::vector<std::uint8_t> sys(reg::kRegSysTagBytes, 0);
    // Both directory fields name the same folder. The image starts as zeros, so fields not written
    // here stay zero.
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "Y");
    write_file(root + "/systag.dat", bytes(sys));
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
    // The last argument is the element of the payment type list. Elements 0 and 1 correspond to
    // the PAYAMOUNT elements that the fill loop writes with i % 2.
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CASH", 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CARD", 1);
    write_file(data + "/storetag.dat", bytes(store));

    platform::SystemClock clock;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    reg::RegisterDataContext context(clock, ui, root);
    context.set_data_dir_mode(true, false);
    reg::RegisterSettings settings(context);
    // Reads the tag from disk, so systag.dat must have been written and the context given its root
    // before this call. The objects below are built on these settings and are declared in order of
    // dependence.
    settings.read_system_tag();
    reg::BpLayer layer(settings);
    reg::LaunchParams launch(settings);
    storetally::RegisterParts parts(context, settings, layer, launch);

    // A day number can be counted on with plain addition; daynum_to_packed turns each sum into the
    // date form that the records store.
    const std::int32_t first_day = reg::packed_to_daynum(reg::pack_date(24, 1, 1));
    const auto fill_start = Clock::now();
    {
        const int h = layer.bp_open("salesdigest");
        reg::BpRecord rec = layer.bp_alloc_record(h);
        for (int i = 0; i < transactions; ++i) {
            // One record buffer serves all rows, so it is cleared each time. Row 0 writes
            // PAYAMOUNT element 0 and row 1 only element 1; without the clear, row 1 would still
            // carry the 10.5 of row 0 and count as paid twice.
            layer.bp_clear_record(h, rec);
            reg::RecordView v = layer.view(h, rec);
            v.set_date("JDATE", reg::daynum_to_packed(first_day + i % 365));
            v.set_number("TERMINAL#", 1 + i % 4);
            v.set_number("CLERK#", 1 + i % 9);
            v.set_number("CASHIER#", 1 + i % 5);
            v.set_number("TYPE", i % 50 == 0 ? 1 : 0);
            v.set_number("TAXABLE", 10 + i % 17);
            v.set_number("TAX1", 0.5);
            v.set_number("TOTAL", 10.5 + i % 17);
            v.set_number("PAYAMOUNT", 10.5 + i % 17, i % 2);
            layer.bp_append(h, rec);
        }
        layer.bp_close(h);
        const int p = layer.bp_open("PROFILE");
        reg::BpRecord line = layer.bp_alloc_record(p);
        for (int i = 0; i < 3 * transactions; ++i) {
            layer.bp_clear_record(p, line);
            reg::RecordView v = layer.view(p, line);
            // Same day, department, clerk and amount formulas as the profile loop of sqlite_fill;
            // a change to one needs the same change in the other.
            v.set_date("JDATE", reg::daynum_to_packed(first_day + (i / 3) % 365));
            v.set_text("DEPT", std::to_string(1 + i % 40));
            v.set_number("CLERK#", 1 + i % 9);
            v.set_number("QTY", 1);
            v.set_number("AMOUNT", 3 + i % 7);
            layer.bp_append(p, line);
        }
        layer.bp_close(p);
    }
    const double fill_seconds = std::chrono::duration<double>(Clock::now() - fill_start).count();
    sqlite3* db = nullptr;
    check(sqlite3_open((root + "/bench.sqlite").c_str(), &db), db, "open");
    const double sqlite_fill_seconds = sqlite_fill(db, transactions, first_day);
    std::printf("tables filled in %.3f s; SQLite %.3f s; ratio %.2f\n", fill_seconds, sqlite_fill_seconds,
                sqlite_fill_seconds / fill_seconds);

    storetally::SummaryTables tables;
    // Handle and record are filled through references into tables. The record is allocated from
    // the handle just opened, so each table gets one of its own. The item and department tables
    // are put in CODE order, the two history tables in JDATE order.
    auto open = [&](const char* name, const char* tag, int& handle, reg::BpRecord& rec) {
        handle = layer.bp_open(name);
        rec = layer.bp_alloc_record(handle);
        layer.bp_select_tag(handle, tag);
    };
    open("PLU", "CODE", tables.plu, tables.plu_rec);
    open("DEPT", "CODE", tables.dept, tables.dept_rec);
    open("salesdigest", "JDATE", tables.sales, tables.sales_rec);
    open("PROFILE", "JDATE", tables.profile, tables.profile_rec);
    double total = 0;
    for (int r = 0; r < reports; ++r) {
        // Each report gets a new window, built before the clock starts, so only BuildSummary is
        // timed. The tables stay open across the reports.
        storetally::TFormSummary window(parts.context(), tables, nullptr);
        const auto start = Clock::now();
        window.BuildSummary(1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        std::printf("report %d: %zu lines, %.3f s\n", r + 1, window.Lines().size(), seconds);
    }
    double sqlite_total = 0;
    long groups = 0;
    // The range includes both ends, so first_day + 364 closes the 365 days that the fill loops
    // wrote.
    for (int r = 0; r < reports; ++r)
        sqlite_total += sqlite_summary(db, first_day, first_day + 364, groups);
    sqlite3_close(db);
    // With zero reports both averages are 0.0 instead of a division by zero, and the ratio below
    // is guarded in the same way.
    const double ours = reports > 0 ? total / reports : 0.0;
    const double theirs = reports > 0 ? sqlite_total / reports : 0.0;
    std::printf("BuildSummary over %d transactions and %d department lines: %.3f s per report; "
                "SQLite GROUP BY (%ld groups) %.3f s; ratio %.2f\n",
                transactions, 3 * transactions, ours, groups, theirs, ours > 0 ? theirs / ours : 0.0);
    for (int* h : {&tables.plu, &tables.dept, &tables.sales, &tables.profile})
        layer.bp_close(*h);
    std::filesystem::remove_all(root);
    return 0;
}
