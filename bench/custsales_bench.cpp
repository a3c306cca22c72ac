// Benchmark of the customer sales analysis: the order "Customer/Department/Product" over a
// PROFILE.DBF of a year of sales (default 300,000 lines over 5,000 items) to the text export,
// offscreen. Prints rows per second. Optional arguments: the lines, the items.
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/customers/customer_sales_analysis_form.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 300'000L;
    const long items = argc > 2 ? std::atol(argv[2]) : 5'000L;
    char root_template[] = "/tmp/custsales_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string data = root_template;
    platform::FixedClock clock(platform::encode_date(2024, 12, 31) + platform::encode_time(12, 0, 0));
    if (!shared::install_layouts(CUSTSALES_SCHEMA_DIR, data).ok) return 1;
    shared::TablesmithOptions options;
    options.marker_directory = data;
    options.clock = &clock;
    for (const char* table : {"PROFILE", "PLU", "DEPT", "CUSTOMER", "STORES", "PLUSTORE", "CATEGORY"})
        if (shared::build_table(table, data, options).status != shared::BuildStatus::Built) return 1;
    {
        platform::data::Table plu(&clock);
        plu.SetDatabaseName(data);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        for (long i = 0; i < items; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "I%06ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            plu.FieldByName("DEPT").SetAsInteger(1 + i % 20);
            plu.FieldByName("COST").SetAsFloat(1.0 + (i % 97) / 10.0);
            plu.FieldByName("PRICE").SetAsFloat(2.0 + (i % 97) / 5.0);
            plu.Post();
        }
        platform::data::Table profile(&clock);
        profile.SetDatabaseName(data);
        profile.SetTableName("PROFILE.DBF");
        profile.Open();
        const platform::TDateTime first_day = platform::encode_date(2024, 1, 1);
        for (long n = 0; n < lines; ++n) {
            char code[24], customer[24];
            const long item = (n * 7919) % items;
            std::snprintf(code, sizeof code, "I%06ld", item);
            std::snprintf(customer, sizeof customer, "C%ld", 1 + n % 400);
            profile.Append();
            profile.FieldByName("STORE_").SetAsInteger(1);
            profile.FieldByName("JDATE").SetAsDate(first_day + static_cast<double>(n % 366));
            profile.FieldByName("CUST_ID").SetAsString(customer);
            profile.FieldByName("CODE").SetAsString(n % 50 == 0 ? "" : code);
            profile.FieldByName("DEPT").SetAsInteger(1 + item % 20);
            profile.FieldByName("QTY").SetAsFloat(1 + n % 3);
            profile.FieldByName("AMOUNT").SetAsFloat(2.5 * static_cast<double>(1 + n % 3));
            profile.Post();
        }
    }
    platform::fs::write_file(data + "/CUSTSAL1.INI",
                             "[CustSala]\r\nBreakoutCount=1\r\nBreakout1=Customer/Department/Product\r\n"
                             "[CustSala01]\r\nFieldCount=3\r\nField1=Customer,CUST_ID\r\n"
                             "Field2=Department,DEPT\r\nField3=Product,CODE\r\n");
    shared::TStoreTag store(data, "STORETAG.DAT");
    store.AllocBuf(shared::kStoreTagSize);
    store.writestore_num(1);
    store.Post();
    shared::SetupContext setup;
    setup.DataDir = data;
    setup.DosData = data;
    setup.current_directory = data;
    setup.ShortDateFormat = "mm/dd/yyyy";
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    bo::BreakoutFormEnv env;
    env.setup = &setup;
    env.clock = &clock;
    env.ui = &ui;
    env.args = std::vector<std::string>{};
    int status = 0;
    {
        bo::TFormCustsl1 form(std::move(env));
        const std::string out = data + "/report.PRN";
        ui.expect_file(out);
        const auto start = std::chrono::steady_clock::now();
        form.Button2Click();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (form.OutputsDone != 1 || !platform::fs::file_exists(out)) {
            std::fprintf(stderr, "the run wrote no report\n");
            status = 1;
        } else {
            std::printf("custsales: %ld rows in %.2f s: %.0f rows per second\n", lines, seconds,
                        static_cast<double>(lines) / seconds);
        }
    }
    std::filesystem::remove_all(data);
    return status;
}
