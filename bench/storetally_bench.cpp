// Benchmark of the store summary: BuildSummary over a year of transactions (by default
// 100,000 "salesdigest" records and 300,000 "PROFILE" lines over 365 days, 40 departments, 9
// clerks). Prints the seconds per report. Optional arguments: the number of transactions (the
// department lines are three times as many) and of timed reports (default 3).
//
// The two tables are filled through the record layer, each in one append batch with its
// indexes kept; the same rows (every column of the tables) go into SQLite with the same
// indexes in one transaction, and the fill prints ours, SQLite's and the ratio (above 1:
// ours is faster). SQLite's GROUP BY over the year's rows (the summary's columns, an index on
// the day of each table) is timed beside the report, with its ratio the same way.
#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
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

void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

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

std::string bytes(const std::vector<std::uint8_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The values the fill gives a record, field by field: the one place both fills take them
// from. `set_number` and `set_text` name a layout field and its element.
struct RowSink {
    std::function<void(const char*, double, int)> set_number;
    std::function<void(const char*, const std::string&)> set_text;
    std::function<void(const char*, std::int32_t)> set_day; // a day number
};

void sales_row(int i, std::int32_t first_day, const RowSink& out) {
    out.set_day("JDATE", first_day + i % 365);
    out.set_number("TERMINAL#", 1 + i % 4, 0);
    out.set_number("CLERK#", 1 + i % 9, 0);
    out.set_number("CASHIER#", 1 + i % 5, 0);
    out.set_number("TYPE", i % 50 == 0 ? 1 : 0, 0);
    out.set_number("TAXABLE", 10 + i % 17, 0);
    out.set_number("TAX1", 0.5, 0);
    out.set_number("TOTAL", 10.5 + i % 17, 0);
    out.set_number("PAYAMOUNT", 10.5 + i % 17, i % 2);
}

void profile_row(int i, std::int32_t first_day, const RowSink& out) {
    out.set_day("JDATE", first_day + (i / 3) % 365);
    out.set_text("DEPT", std::to_string(1 + i % 40));
    out.set_number("CLERK#", 1 + i % 9, 0);
    out.set_number("QTY", 1, 0);
    out.set_number("AMOUNT", 3 + i % 7, 0);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

// One table of the layout in SQLite: a column per table field (text blank, numbers 0, dates
// as day numbers, NULL when empty, as the record layer writes a cleared record), and an index
// per tag over the same fields.
struct SqliteTable {
    std::shared_ptr<const shared::Layout> layout; // a copy: the table's handle is closed before the fill
    sqlite3_stmt* insert = nullptr;
    std::vector<int> kinds; // per column: 0 text, 1 number, 2 date
};

SqliteTable sqlite_table(sqlite3* db, const std::string& name, const shared::Layout& layout,
                         const std::vector<std::vector<const char*>>& indexes) {
    SqliteTable t;
    t.layout = std::make_shared<const shared::Layout>(layout);
    std::string create = "CREATE TABLE \"" + name + "\"(", values;
    for (std::size_t c = 0; c < layout.table_fields.size(); ++c) {
        const shared::TableField& f = layout.table_fields[c];
        const int kind = f.type == 'C' || f.type == 'M' ? 0 : (f.type == 'D' ? 2 : 1);
        t.kinds.push_back(kind);
        create += std::string(c ? "," : "") + "\"" + f.name + "\" " +
                  (kind == 0 ? "TEXT" : (kind == 2 || f.decimals == 0 ? "INTEGER" : "REAL"));
        values += c ? ",?" : "?";
    }
    check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db, "create");
    int n = 0;
    for (const auto& columns : indexes) {
        std::string sql = "CREATE INDEX \"" + name + "_" + std::to_string(++n) + "\" ON \"" + name + "\"(";
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int field = layout.find_field(columns[k]);
            if (field < 0) throw std::runtime_error(std::string("no field ") + columns[k]);
            const auto column = static_cast<std::size_t>(layout.fields[static_cast<std::size_t>(field)].first_table_field);
            sql += std::string(k ? "," : "") + "\"" + layout.table_fields[column].name + "\"";
        }
        check(sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr), db, "create index");
    }
    check(sqlite3_prepare_v2(db, ("INSERT INTO \"" + name + "\" VALUES(" + values + ")").c_str(), -1, &t.insert,
                             nullptr),
          db, "prepare");
    return t;
}

// Inserts `rows` rows made by `row` into the table, every column bound.
void sqlite_fill(sqlite3* db, SqliteTable& t, int rows, std::int32_t first_day,
                 void (*row)(int, std::int32_t, const RowSink&)) {
    const std::size_t columns = t.kinds.size();
    std::vector<double> numbers(columns);
    std::vector<std::string> texts(columns);
    std::vector<std::int32_t> days(columns);
    auto column = [&](const char* name, int element) {
        const int field = t.layout->find_field(name);
        if (field < 0) throw std::runtime_error(std::string("no field ") + name);
        return static_cast<std::size_t>(t.layout->fields[static_cast<std::size_t>(field)].first_table_field + element);
    };
    RowSink sink{[&](const char* name, double v, int element) { numbers[column(name, element)] = v; },
                 [&](const char* name, const std::string& v) { texts[column(name, 0)] = v; },
                 [&](const char* name, std::int32_t day) { days[column(name, 0)] = day; }};
    for (int i = 0; i < rows; ++i) {
        std::fill(numbers.begin(), numbers.end(), 0.0);
        for (auto& text : texts)
            text.clear();
        std::fill(days.begin(), days.end(), 0);
        row(i, first_day, sink);
        for (std::size_t c = 0; c < columns; ++c) {
            const int at = static_cast<int>(c) + 1;
            if (t.kinds[c] == 0)
                sqlite3_bind_text(t.insert, at, texts[c].c_str(), static_cast<int>(texts[c].size()), SQLITE_STATIC);
            else if (t.kinds[c] == 2 && days[c] == 0)
                sqlite3_bind_null(t.insert, at);
            else if (t.kinds[c] == 2)
                sqlite3_bind_int(t.insert, at, days[c]);
            else
                sqlite3_bind_double(t.insert, at, numbers[c]);
        }
        check(sqlite3_step(t.insert), db, "insert");
        sqlite3_reset(t.insert);
    }
}

} // namespace

// The summary's columns of the bench's rows, in SQLite, each table indexed on its day (the
// GROUP BY beside the report reads them); the fill's seconds.
double sqlite_summary_tables(sqlite3* db, int transactions, std::int32_t first_day) {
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
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO sales VALUES(?,?,?,?,?,?,?,0,0,0,?,?,?)", -1, &insert, nullptr),
          db, "prepare");
    for (int i = 0; i < transactions; ++i) {
        sqlite3_bind_int(insert, 1, first_day + i % 365);
        sqlite3_bind_int(insert, 2, 1 + i % 4);
        sqlite3_bind_int(insert, 3, 1 + i % 9);
        sqlite3_bind_int(insert, 4, 1 + i % 5);
        sqlite3_bind_int(insert, 5, i % 50 == 0 ? 1 : 0);
        sqlite3_bind_double(insert, 6, 10 + i % 17);
        sqlite3_bind_double(insert, 7, 0.5);
        sqlite3_bind_double(insert, 8, 10.5 + i % 17);
        sqlite3_bind_double(insert, 9, i % 2 == 0 ? 10.5 + i % 17 : 0);
        sqlite3_bind_double(insert, 10, i % 2 == 1 ? 10.5 + i % 17 : 0);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_prepare_v2(db, "INSERT INTO profile VALUES(?,?,?,1,?)", -1, &insert, nullptr), db, "prepare");
    for (int i = 0; i < 3 * transactions; ++i) {
        const std::string dept = std::to_string(1 + i % 40);
        sqlite3_bind_int(insert, 1, first_day + (i / 3) % 365);
        sqlite3_bind_text(insert, 2, dept.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 1 + i % 9);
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
    groups = 0;
    for (const char* sql :
         {"SELECT type, count(*), sum(taxable), sum(tax1), sum(tax2), sum(tax3), sum(tax4), sum(total), "
          "sum(pay0), sum(pay0 <> 0), sum(pay1), sum(pay1 <> 0) FROM sales "
          "WHERE jdate BETWEEN ?1 AND ?2 GROUP BY type",
          "SELECT dept, sum(qty), sum(amount) FROM profile WHERE jdate BETWEEN ?1 AND ?2 AND amount <> 0 "
          "GROUP BY dept"}) {
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &select, nullptr), db, "prepare");
        sqlite3_bind_int(select, 1, first_day);
        sqlite3_bind_int(select, 2, last_day);
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            ++groups;
        check(rc, db, "select");
        sqlite3_finalize(select);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int main(int argc, char** argv) {
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int reports = argc > 2 ? std::atoi(argv[2]) : 3;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string root = (std::filesystem::temp_directory_path() / "storetally_bench").string();
    std::filesystem::remove_all(root);
    const std::string data = root + "/data";
    std::filesystem::create_directories(data);
    for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE", "USER"})
        write_file(data + "/" + name + ".DEF",
                   read_file(std::string(STORETALLY_SCHEMA_DIR) + "/" + name + ".DEF"));
    std::vector<std::uint8_t> sys(reg::kRegSysTagBytes, 0);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "Y");
    write_file(root + "/systag.dat", bytes(sys));
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CASH", 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CARD", 1);
    write_file(data + "/storetag.dat", bytes(store));

    platform::SystemClock clock;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    reg::RegisterDataContext context(clock, ui, root);
    context.set_data_dir_mode(true, false);
    reg::RegisterSettings settings(context);
    settings.read_system_tag();
    reg::BpLayer layer(settings);
    reg::LaunchParams launch(settings);
    storetally::RegisterParts parts(context, settings, layer, launch);

    const std::int32_t first_day = reg::packed_to_daynum(reg::pack_date(24, 1, 1));
    auto layer_fill = [&](const char* name, int rows, void (*row)(int, std::int32_t, const RowSink&)) {
        const int h = layer.bp_open(name);
        const int done = layer.bp_append_batch(
            h, static_cast<std::size_t>(rows), [&](std::size_t i, std::span<std::uint8_t> rec) {
                reg::RecordView v = layer.view(h, rec);
                RowSink sink{[&](const char* field, double value, int element) { v.set_number(field, value, element); },
                             [&](const char* field, const std::string& value) { v.set_text(field, value); },
                             [&](const char* field, std::int32_t day) {
                                 v.set_date(field, reg::daynum_to_packed(day));
                             }};
                row(static_cast<int>(i), first_day, sink);
            });
        layer.bp_close(h);
        if (done != 1) {
            std::fprintf(stderr, "storetally_bench: the %s batch failed\n", name);
            std::exit(1);
        }
    };
    const auto fill_start = Clock::now();
    layer_fill("salesdigest", transactions, sales_row);
    layer_fill("PROFILE", 3 * transactions, profile_row);
    const double fill_s = seconds_since(fill_start);

    double sqlite_s = 0;
    {
        const int h = layer.bp_open("salesdigest"), p = layer.bp_open("PROFILE");
        const std::string path = root + "/fill.sqlite";
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db), db, "open");
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
        SqliteTable sales = sqlite_table(db, "salesdigest", layer.layout(h),
                                         {{"POSNUM", "JDATE", "STORE#"}, {"JDATE", "STORE#", "POSNUM"}});
        SqliteTable profile = sqlite_table(db, "PROFILE", layer.layout(p),
                                           {{"CUST_ID", "JDATE"}, {"POSNUM"}, {"CODE", "JDATE"}, {"JDATE"}});
        layer.bp_close(h);
        layer.bp_close(p);
        const auto start = Clock::now();
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        sqlite_fill(db, sales, transactions, first_day, sales_row);
        sqlite_fill(db, profile, 3 * transactions, first_day, profile_row);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite_s = seconds_since(start);
        sqlite3_finalize(sales.insert);
        sqlite3_finalize(profile.insert);
    }
    std::printf("tables filled (%d + %d records, 2 + 4 indexes): ours %.2f s, SQLite %.2f s, "
                "ours/SQLite %.2f (>1 = faster)\n",
                transactions, 3 * transactions, fill_s, sqlite_s, fill_s > 0 ? sqlite_s / fill_s : 0.0);

    storetally::SummaryTables tables;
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
        storetally::TFormSummary window(parts.context(), tables, nullptr);
        const auto start = Clock::now();
        window.BuildSummary(1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        std::printf("report %d: %zu lines, %.3f s\n", r + 1, window.Lines().size(), seconds);
    }
    sqlite3* db = nullptr;
    check(sqlite3_open((root + "/summary.sqlite").c_str(), &db), db, "open");
    sqlite_summary_tables(db, transactions, first_day);
    double sqlite_total = 0;
    long groups = 0;
    for (int r = 0; r < reports; ++r)
        sqlite_total += sqlite_summary(db, first_day, first_day + 364, groups);
    sqlite3_close(db);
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
