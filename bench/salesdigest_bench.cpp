// Benchmark of the sales summary's run steps over a year of sales (by default 200,000 invoice
// summaries of 5 stores): BuildSalesFile for one day of one store and for the whole year, and
// the report query over the year's work table, and the whole report (levels Store and Clerk)
// to a PDF file and to a text file. Prints rows per second for each step and pages per second
// for the outputs. The same invoice summaries go into SQLite (the work table's columns, an
// index on the day and store) and SQLite's equivalents are timed beside ours: the year's rows
// copied into a work table with the store's company code (INSERT ... SELECT in one
// transaction) and the report's SELECT over it in the report's order; the ratio is SQLite's
// time over ours (above 1: ours is faster). Optional argument: the number of invoice
// summaries.
#include <QApplication>
#include <sqlite3.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <string>

#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "salesdigest/report_query.h"
#include "salesdigest/report_run.h"
#include "salesdigest/report_settings.h"
#include "salesdigest/sales_file.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"

namespace {

using Steady = std::chrono::steady_clock;

double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

void report(const char* what, long rows, double seconds) {
    std::printf("%-36s %8ld rows  %8.3f s  %12.0f rows/s\n", what, rows, seconds,
                seconds > 0 ? rows / seconds : 0.0);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// The work table's columns.
constexpr const char* kColumns =
    "POSNUM TEXT, JDATE INTEGER, TIME TEXT, PDATE INTEGER, SUB REAL, FOID REAL, DISCOUNT REAL, "
    "TAXABLE REAL, TAX1 REAL, TAX2 REAL, TOTAL REAL, PAYAMOUN00 REAL, PAYAMOUN01 REAL, "
    "PAYAMOUN02 REAL, PAYAMOUN03 REAL, PAYAMOUN04 REAL, PAYAMOUN05 REAL, PAYAMOUN06 REAL, "
    "PAYAMOUN07 REAL, PAYAMOUN08 REAL, PAYAMOUN09 REAL, PAYAMOUN10 REAL, PAYAMOUN11 REAL, "
    "CUSTCODE TEXT, PTS_AWRD REAL, PTS_REDM REAL, QTY REAL, STORE_ INTEGER, TERMINAL_ INTEGER, "
    "CLERK_ INTEGER, CASHIER_ INTEGER, TYPE INTEGER, COMPCODE TEXT, TAX3 REAL, TAX4 REAL";

struct SqliteFigures {
    double fill = 0, build = 0, query = 0;
    long built = 0, rows = 0;
};

// The bench's invoice summaries in SQLite, then SQLite's sales file and report query over the
// year (day numbers from first_day).
SqliteFigures sqlite_run(const std::string& path, long sales, int stores, int first_day) {
    SqliteFigures f;
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    auto start = Steady::now();
    exec(db, std::string("CREATE TABLE invoices(") + kColumns + ")");
    exec(db, "CREATE INDEX invoices_jdate ON invoices(JDATE, STORE_, POSNUM)");
    exec(db, "CREATE TABLE stores(STORE_ INTEGER PRIMARY KEY, COMPCODE TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO invoices(POSNUM, JDATE, STORE_, CLERK_, TYPE, TOTAL, PAYAMOUN00) "
                             "VALUES(?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db, "prepare");
    for (long n = 0; n < sales; ++n) {
        const std::string posnum = std::to_string(100000 + n);
        sqlite3_bind_text(insert, 1, posnum.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, first_day + static_cast<int>(n * 366 / sales));
        sqlite3_bind_int(insert, 3, static_cast<int>(1 + n % stores));
        sqlite3_bind_int(insert, 4, static_cast<int>(1 + n % 9));
        sqlite3_bind_int(insert, 5, n % 20 == 0 ? 1 : 0);
        sqlite3_bind_double(insert, 6, static_cast<double>(n % 5000) / 100);
        sqlite3_bind_double(insert, 7, static_cast<double>(n % 5000) / 100);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    f.fill = seconds_since(start);

    start = Steady::now();
    exec(db, "BEGIN");
    exec(db, "DROP TABLE IF EXISTS work");
    exec(db, std::string("CREATE TABLE work(") + kColumns + ")");
    exec(db, "INSERT INTO work SELECT POSNUM, JDATE, TIME, PDATE, SUB, FOID, DISCOUNT, TAXABLE, TAX1, "
             "TAX2, TOTAL, PAYAMOUN00, PAYAMOUN01, PAYAMOUN02, PAYAMOUN03, PAYAMOUN04, PAYAMOUN05, "
             "PAYAMOUN06, PAYAMOUN07, PAYAMOUN08, PAYAMOUN09, PAYAMOUN10, PAYAMOUN11, CUSTCODE, "
             "PTS_AWRD, PTS_REDM, QTY, i.STORE_, TERMINAL_, CLERK_, CASHIER_, TYPE, s.COMPCODE, TAX3, "
             "TAX4 FROM invoices i LEFT JOIN stores s ON s.STORE_ = i.STORE_ WHERE JDATE BETWEEN " +
                 std::to_string(first_day) + " AND " + std::to_string(first_day + 365) +
                 " AND i.STORE_ BETWEEN 0 AND 999 ORDER BY JDATE, i.STORE_, POSNUM");
    exec(db, "COMMIT");
    f.build = seconds_since(start);
    f.built = static_cast<long>(sqlite3_changes(db));

    start = Steady::now();
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT * FROM work M WHERE M.JDATE >= ?1 AND M.JDATE <= ?2 "
                             "ORDER BY M.STORE_, M.CLERK_, M.POSNUM",
                             -1, &select, nullptr),
          db, "prepare");
    sqlite3_bind_int(select, 1, first_day);
    sqlite3_bind_int(select, 2, first_day + 365);
    int rc;
    const int columns = sqlite3_column_count(select);
    double sum = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        ++f.rows;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(select, c) == SQLITE_FLOAT) sum += sqlite3_column_double(select, c);
    }
    check(rc, db, "select");
    sqlite3_finalize(select);
    f.query = seconds_since(start);
    if (sum < 0) std::printf("%f\n", sum);
    return f;
}

void versus(const char* what, double ours, double theirs) {
    std::printf("%-36s ours %8.3f s  SQLite %8.3f s  ratio %6.2f\n", what, ours, theirs,
                ours > 0 ? theirs / ours : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long sales = argc > 1 ? std::atol(argv[1]) : 200000;
    const int kStores = 5;
    const std::string root = (std::filesystem::temp_directory_path() / "salesdigest_bench").string();
    std::filesystem::remove_all(root);
    const std::string data = root + "/data";
    const std::string work = root + "/work";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(work);
    platform::FixedClock clock(platform::encode_date(2024, 12, 31) + platform::encode_time(9, 0, 0));
    if (!shared::install_layouts(SALESDIGEST_SCHEMA_DIR, data).ok) return 1;
    shared::TablesmithOptions options;
    options.marker_directory = data;
    options.clock = &clock;
    for (const char* table : {"SALESDIGEST", "CUSTOMER", "USER", "STORES"})
        if (shared::build_table(table, data, options).status != shared::BuildStatus::Built) return 1;
    std::ofstream(data + "/salesdigest.INI")
        << "[salesdigest]\r\nBreakoutCount=1\r\nBreakout1=Store and Clerk\r\n"
           "[salesdigest01]\r\nFieldCount=2\r\nField1=Store,STORE_\r\n"
           "Field2=Clerk,CLERK_\r\n";

    const platform::TDateTime first_day = platform::encode_date(2024, 1, 1);
    auto start = Steady::now();
    {
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(salesdigest::kInvoiceTable);
        t.Open();
        for (long n = 0; n < sales; ++n) {
            t.Append();
            t.FieldByName("POSNUM").SetAsString(std::to_string(100000 + n));
            t.FieldByName("JDATE").SetAsDate(first_day + static_cast<double>(n * 366 / sales));
            t.FieldByName("STORE_").SetAsInteger(1 + n % kStores);
            t.FieldByName("CLERK_").SetAsInteger(1 + n % 9);
            t.FieldByName("TYPE").SetAsInteger(n % 20 == 0 ? 1 : 0);
            t.FieldByName("TOTAL").SetAsFloat(static_cast<double>(n % 5000) / 100);
            t.FieldByName("PAYAMOUN00").SetAsFloat(static_cast<double>(n % 5000) / 100);
            t.Post();
        }
        t.Close();
    }
    report("writing the invoice summaries", sales, seconds_since(start));

    shared::SetupContext setup;
    setup.DataDir = data + "/";
    setup.ShortDateFormat = "mm/dd/yyyy";
    setup.SysHeadOffice = true;
    salesdigest::DigestEnvironment env;
    env.setup = &setup;
    env.clock = &clock;
    env.WorkDir = work;
    env.RepIniFile = "salesdigest.INI";
    salesdigest::ReportSettings settings(std::move(env));
    settings.SetDefaults();
    settings.AllTransactionTypes = true;
    settings.AllTenderTypes = true;

    platform::data::Table invoices(&clock), stores(&clock), work_table(&clock);
    invoices.SetDatabaseName(data);
    invoices.SetTableName(salesdigest::kInvoiceTable);
    stores.SetDatabaseName(data);
    stores.SetTableName("STORES.DBF");
    bo::TTableCustomer customers(setup, clock);
    customers.SetDatabaseName(data);
    const salesdigest::SalesFileTables tables{invoices, stores, work_table, &customers, "STAFF"};
    long scanned = 0;
    const salesdigest::RunFeedback feedback{
        [&] { ++scanned; }, [](const std::string& text) { std::printf("error: %s\n", text.c_str()); }};
    const auto filter = [&](int index, bool checked, const std::string& low, const std::string& high) {
        salesdigest::FilterGroup& group = settings.FilterGroupList.at(static_cast<std::size_t>(index));
        group.Checked = checked;
        group.LoText = low;
        group.HiText = high;
    };

    filter(settings.StoreFilterObj, true, "3", "3");
    filter(settings.DateFilterObj, true, "06/03/2024", "06/03/2024");
    start = Steady::now();
    if (salesdigest::BuildSalesFile(settings, tables, feedback) != 1) return 1;
    report("BuildSalesFile, one day of one store", scanned, seconds_since(start));

    filter(settings.StoreFilterObj, false, "", "");
    filter(settings.DateFilterObj, true, "01/01/2024", "12/31/2024");
    scanned = 0;
    start = Steady::now();
    if (salesdigest::BuildSalesFile(settings, tables, feedback) != 1) return 1;
    const double build_seconds = seconds_since(start);
    report("BuildSalesFile, the whole year", scanned, build_seconds);

    platform::data::Query query(&clock);
    query.SetDatabaseName(data);
    start = Steady::now();
    salesdigest::BuildSQLScript(settings, query, feedback);
    query.Open();
    long rows = 0;
    for (query.First(); !query.Eof(); query.Next())
        ++rows;
    query.Close();
    const double query_seconds = seconds_since(start);
    report("report query over the year", rows, query_seconds);
    const SqliteFigures lite = sqlite_run(root + "/bench.sqlite", sales, kStores,
                                          static_cast<int>(first_day));
    std::printf("SQLite: %ld invoice summaries in %.3f s, %ld rows built, %ld rows read\n", sales, lite.fill,
                lite.built, lite.rows);
    versus("BuildSalesFile, the whole year", build_seconds, lite.build);
    versus("report query over the year", query_seconds, lite.query);

    // The whole report over the year's rows, once to PDF and once to the text file.
    settings.ComboBox3Index = 0;
    settings.PrintTotal[0] = settings.PrintTotal[1] = true;
    for (const bool pdf : {true, false}) {
        salesdigest::TQuickRep1 digest(
            salesdigest::ReportContext{settings, clock, "Bench Store", true, false});
        digest.lookups.OpenFiles(digest.Order());
        digest.QuickRep1.title = settings.ReportTitlePrefix + "Store and Clerk";
        start = Steady::now();
        BuildSQLScript(settings, query, feedback);
        query.Open();
        digest.QuickRep1.set_data_set(&query);
        if (pdf)
            digest.QuickRep1.export_pdf(root + "/digest.pdf");
        else
            digest.QuickRep1.export_text(root + "/digest.txt");
        const double seconds = seconds_since(start);
        const long pages = static_cast<long>(digest.QuickRep1.prepared()->pages.size());
        query.Close();
        std::printf("%-36s %8ld pages %8.3f s  %12.1f pages/s\n",
                    pdf ? "whole report to PDF" : "whole report to text", pages, seconds,
                    seconds > 0 ? pages / seconds : 0.0);
    }
    std::filesystem::remove_all(root);
    return 0;
}
