// Benchmark of the sales summary's run steps over a year of sales (by default 200,000 invoice
// summaries of 5 stores): BuildSalesFile for one day of one store and for the whole year, and
// the report query over the year's work table, and the whole report (levels Store and Clerk)
// to a PDF file and to a text file. Prints rows per second for each step and pages per second
// for the outputs. Optional argument: the number of invoice summaries.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    report("BuildSalesFile, the whole year", scanned, seconds_since(start));

    platform::data::Query query(&clock);
    query.SetDatabaseName(data);
    start = Steady::now();
    salesdigest::BuildSQLScript(settings, query, feedback);
    query.Open();
    long rows = 0;
    for (query.First(); !query.Eof(); query.Next())
        ++rows;
    query.Close();
    report("report query over the year", rows, seconds_since(start));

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
