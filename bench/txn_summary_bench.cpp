// Benchmark of the transaction summary: salesdigest.DBF with a year of a busy store's invoice
// summaries (200,000 rows by default, about 550 a day), then "Print to &File" by
// "Date/Receipt#" with both levels' totals and the media totals, offscreen: the selection, the
// layout of every page and the text export. Prints the rows per second. Optional argument: the
// number of rows.
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/customers/transaction_summary_form.h"
#include "bench_tables.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

// The run has three stages: build the tables and settings in a temporary folder, drive the form's
// controls as a user would, then time the one button press that produces the text file. The exit
// code is 1 when the set-up fails or when the report did not come out, so a quick run that printed
// nothing is not taken for a good figure.
int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already chosen in the environment. The call has to come
    // before QApplication is constructed, which reads the variable.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 200'000L;

    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char root_template[] = "/tmp/txn_summary_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    const std::string work = root + "/work";
    std::filesystem::create_directories(work);
    platform::FixedClock clock{platform::encode_date(2025, 1, 1) + platform::encode_time(9, 0, 0)};
    if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, root, {"SALESDIGEST", "CUSTOMER", "USER", "STORES"},
                                       clock))
        return 1;
    {
        // The settings and the table object live only in this block, so both are destroyed before
        // the form opens the same files.
        shared::TStoreTag store(root, "StoreTag.Dat");
        store.AllocBuf(shared::kStoreTagSize);
        store.writestore_num(1);
        store.writepay_type(0, "Cash");
        store.writepay_type(1, "Visa");
        store.writetax_name(0, "GST");
        store.Post();
        FILE* ini = std::fopen((root + "/salesdigest1.INI").c_str(), "w");
        // One breakout with two fields, JDATE above POSNUM, which gives the form the two levels
        // ticked below.
        std::fputs("[SIVDETAIL]\r\nBreakoutCount=1\r\nBreakout1=Date/Receipt#\r\n[SIVDETAIL01]\r\n"
                   "FieldCount=2\r\nField1=Date,JDATE\r\nField2=Receipt#,POSNUM\r\n",
                   ini);
        std::fclose(ini);
        platform::data::Table sales(&clock);
        sales.SetDatabaseName(root);
        sales.SetTableName("salesdigest.DBF");
        sales.Open();
        const platform::TDateTime first = platform::encode_date(2024, 1, 1);
        for (long i = 0; i < rows; ++i) {
            // The row number decides the type, so each run gets the same mix: row 100 gets 7, row
            // 97 gets 19, row 98 gets 0. A multiple of both 50 and 97 gets 7, because that test
            // comes first.
            const int type = i % 50 == 0 ? 7 : i % 97 == 0 ? 19 : 0;
            sales.Append();
            sales.FieldByName("POSNUM").SetAsString(std::to_string(100000 + i));
            // Integer division spreads the rows evenly over days 0 to 364: of 200,000 rows, row
            // 100,000 falls on day 182. Dates therefore never descend as rows are appended.
            sales.FieldByName("JDATE").SetAsDate(first + static_cast<double>(i * 365 / rows));
            char time[8];
            // Hours run from 08 to 19 and minutes from 00 to 59: row 125 gives "100500". Six
            // digits and the terminating zero fit the buffer.
            std::snprintf(time, sizeof time, "%02ld%02ld00", 8 + (i / 60) % 12, i % 60);
            sales.FieldByName("TIME").SetAsString(time);
            sales.FieldByName("STORE_").SetAsInteger(1);
            sales.FieldByName("CLERK_").SetAsInteger(static_cast<int>(1 + i % 5));
            sales.FieldByName("TYPE").SetAsInteger(type);
            sales.FieldByName("TAXABLE").SetAsFloat(10.0 + static_cast<double>(i % 100));
            sales.FieldByName("TAX1").SetAsFloat(0.5);
            sales.FieldByName("TOTAL").SetAsFloat(10.5 + static_cast<double>(i % 100));
            // The payment equals TOTAL, which is TAXABLE plus the 0.5 of TAX1, and goes to one of
            // two columns: every third row to PAYAMOUN01, the others to PAYAMOUN00.
            sales.FieldByName(i % 3 == 0 ? "PAYAMOUN01" : "PAYAMOUN00").SetAsFloat(10.5 + static_cast<double>(i % 100));
            sales.Post();
        }
    }
    shared::SetupContext setup;
    setup.DataDir = root;
    setup.DosData = work;
    setup.current_directory = work;
    setup.ShortDateFormat = "mm/dd/yy";
    setup.SysProgramName = "Store Desk";
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    int result = 0;
    {
        bo::BreakoutFormEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.args = std::vector<std::string>{};
        bo::TFormSalesdigest1 form(std::move(env));
        form.ComboBox3->SetItemIndex(0);
        form.ComboBox3Change();
        form.PanelLevelCheckBox1[0]->setChecked(true);
        form.PanelLevelCheckBox1[1]->setChecked(true);
        form.CheckBox1->setChecked(true);
        form.GroupBox2CheckBox1->setChecked(true);
        form.GroupBox2CheckBox1Click();
        form.UncheckAllFilterRows();
        const std::string path = root + "/summary.PRN";
        // The answer to the file question is queued before the click, since the click runs the
        // whole output before it returns.
        ui.expect_file(path);
        const auto start = std::chrono::steady_clock::now();
        form.Button2Click();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto size = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
        std::printf("Transaction summary by Date/Receipt# with media totals over %ld rows: %.2f s, %.0f rows "
                    "per second, text file %ju bytes\n",
                    rows, seconds, static_cast<double>(rows) / seconds, static_cast<std::uintmax_t>(size));
        if (form.OutputsDone != 1 || size == 0) result = 1;
    }
    // Removed only after the block above has destroyed the form, which works on files in this
    // folder.
    std::filesystem::remove_all(root);
    return result;
}
