// Benchmark of the style sales window: SALES.DBF with a year of daily history for 2,000 items
// in 40 styles (730,000 rows), then ShowStyleSales for one style (selection and both grids),
// offscreen. Prints the time per call. Optional arguments: items (default 2,000) and days
// (default 365).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/groups/style_sales_form.h"
#include "bench_tables.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"

// Fills the three tables in a new directory, reopens the style table as the window's data set and
// averages three ShowStyleSales calls on one window. The tables used for the fill close at the end
// of their block, before the style table is opened again.
int main(int argc, char** argv) {
    // Must precede the QApplication; the 0 leaves a platform set by the caller as it is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 2'000L;
    const long days = argc > 2 ? std::atol(argv[2]) : 365L;
    constexpr int kStyles = 40;

    char root_template[] = "/tmp/style_sales_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root, {"PLU", "SALES", "STYLE"}, clock)) return 1;
    // Taken once, so all the rows count back from the same day even if the fill runs past
    // midnight.
    const platform::TDateTime today = platform::date_of(clock.now());
    {
        platform::data::Table style;
        style.SetDatabaseName(root);
        style.SetTableName("STYLE");
        style.Open();
        // Codes run from S0 to S39 and must match those that the item loop forms from i % kStyles.
        for (int s = 0; s < kStyles; ++s) {
            style.Append();
            style.FieldByName("CODE").SetAsString("S" + std::to_string(s));
            style.FieldByName("DESC").SetAsString("Style " + std::to_string(s));
            style.FieldByName("COST").SetAsFloat(4.0);
            style.Post();
        }
        platform::data::Table plu;
        plu.SetDatabaseName(root);
        plu.SetTableName("PLU");
        plu.Open();
        platform::data::Table sales;
        sales.SetDatabaseName(root);
        sales.SetTableName("SALES");
        sales.Open();
        for (long i = 0; i < item_count; ++i) {
            char code[24];
            std::snprintf(code, sizeof code, "I%07ld", i);
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // Items are dealt out in turn, so 2,000 items give each style 50. With 365 days that
            // is 18,250 of the 730,000 sales rows for the one style shown; the others are rows
            // that the selection has to leave out.
            plu.FieldByName("STYLE_").SetAsString("S" + std::to_string(i % kStyles));
            plu.Post();
            for (long d = 0; d < days; ++d) {
                sales.Append();
                sales.FieldByName("CODE").SetAsString(code);
                // A TDateTime counts in days, so subtracting d goes back d days. The rows of an
                // item run from today back to day 364 with the default argument.
                sales.FieldByName("JDATE").SetAsDateTime(today - static_cast<double>(d));
                sales.FieldByName("STORE_").SetAsInteger(1);
                sales.FieldByName("QTY").SetAsFloat(1);
                // Each row is one piece at 2.5, so the full default history of a style comes to
                // 18,250 x 2.5 = 45,625.
                sales.FieldByName("VALUE").SetAsFloat(2.5);
                sales.Post();
            }
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    platform::ui::ScriptedUi ui;
    platform::data::Table style;
    style.SetDatabaseName(root);
    style.SetTableName("STYLE");
    // Nothing moves this table after Open, so the window reports on the record that Open leaves
    // current.
    style.Open();
    platform::data::DataSource source(&style);
    double total = 0;
    constexpr int kCalls = 3;
    {
        // The window is given pointers to style, source, setup, clock and ui. They are declared
        // outside this block, so they outlive it.
        bo::TFormStyleMonthlyWeekly window(bo::StyleSalesEnv{&setup, &clock, &ui});
        window.StyleDataSet = &style;
        window.SetStyleDataSource(&source);
        window.DataDirectory = root;
        for (int call = 0; call < kCalls; ++call) {
            const auto start = std::chrono::steady_clock::now();
            // All three calls use the same window, so the average includes whatever the first call
            // does only once.
            window.ShowStyleSales();
            total +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        // The row count is worked out from the arguments, not read from the table. The figure at
        // the end comes from the last call and shows that the selection found sales.
        std::printf("ShowStyleSales over %ld sales rows (%ld items, %d styles): %.1f ms per call; YTD %s\n",
                    item_count * days, item_count, kStyles, total / kCalls,
                    window.Figures().ytd_value.c_str());
    }
    std::filesystem::remove_all(root);
    // The scripted interface records the calls made to it. A run that is expected to pass silently
    // therefore fails with status 1 if anything was recorded, such as a message shown in place of
    // the grids.
    return ui.calls().empty() ? 0 : 1;
}
