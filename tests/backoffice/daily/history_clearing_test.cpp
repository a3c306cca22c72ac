// Tests of the history clearing engine without its window, over tables built by tablesmith in
// a temporary data directory: the seek steps, the full scans, the header and detail steps,
// the journal files, the inactive customers and items, Cancel and another program holding a
// table or a file open.
#include "backoffice/daily/history_clearing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/dbf_table.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_pack.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using platform::encode_date;
using platform::TDateTime;

const TDateTime kNow = encode_date(2026, 6, 15) + 0.5;
const TDateTime kFrom = encode_date(2020, 1, 1);
const TDateTime kTo = encode_date(2020, 12, 31);

// What the engine showed: the steps whose progress page came up and the last counts.
struct RecordingProgress : bo::HistClearProgress {
    std::vector<int> pages;
    std::string total, cleared;
    void ShowProgressPage(int step) override { pages.push_back(step); }
    void ShowCounts(const std::string& t, const std::string& c) override {
        total = t;
        cleared = c;
    }
    void ShowCleared(const std::string& c) override { cleared = c; }
};

using Row = std::map<std::string, pd::FieldValue>;

class HistClearTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.path();
    }

    void build(const std::string& table) {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                            dir.file(table + ".DEF"), true));
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, dir.path(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    void add(const std::string& table, const std::vector<Row>& rows) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.Open();
        for (const Row& row : rows) {
            t.Append();
            for (const auto& [field, value] : row)
                t.FieldByName(field).SetValue(value);
            t.Post();
        }
    }
    // The values of one field over the live records, in the order of an index ("" natural).
    std::vector<std::string> column(const std::string& table, const std::string& field,
                                    const std::string& index = "") {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.SetIndexName(index);
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName(field).AsString());
        return out;
    }
    // Records in the file, deleted ones included (a pack removes them for good).
    std::uint32_t physical_records(const std::string& table) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.Open();
        return t.engine()->record_count();
    }
    // Marks the natural-order record `n` (from 0) deleted without packing.
    void delete_record(const std::string& table, int n) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.Open();
        t.First();
        t.MoveBy(n);
        t.Delete();
    }
    std::string run(std::vector<bo::HistClearPlan> plan) { return engine.Run(plan); }

    shared::SetupContext setup;
    platform::FixedClock clock{kNow};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    RecordingProgress progress;
    bo::THistClearEngine engine{setup, clock, ui, progress};
};

Row sale(const std::string& code, int store, TDateTime date) {
    return {{"CODE", code}, {"STORE_", std::int64_t{store}}, {"JDATE", date}, {"QTY", 1.0}};
}

// ---- Journal file names ----

struct JournalNameCase {
    const char* name;
    int year, month, day;
    int store;
};
void PrintTo(const JournalNameCase& c, std::ostream* os) {
    *os << c.name;
}

class JournalNameTest : public ::testing::TestWithParam<JournalNameCase> {};

TEST_P(JournalNameTest, DateAndStoreOfTheName) {
    const JournalNameCase& c = GetParam();
    EXPECT_EQ(bo::journal_name_date(c.name), encode_date(c.year, c.month, c.day));
    EXPECT_EQ(bo::journal_name_store(c.name), c.store);
}

const JournalNameCase kJournalNames[] = {
    {"J991231.001", 1999, 12, 31, 1}, // 80 and above: 1900s
    {"J050101.001", 2005, 1, 1, 1},   // below 80: 2000s
    {"j790630.12", 2079, 6, 30, 12},  // lower case, two-digit store
    {"J0501.001", 1980, 1, 1, 1},     // too short
    {"J99AB31.001", 1980, 1, 1, 1},   // not a number
    {"J990231.001", 1980, 1, 1, 1},   // 31 February
    {"J200101.ABC", 2020, 1, 1, 0},   // no store number
    {"J200101", 2020, 1, 1, 0},       // no extension
};
INSTANTIATE_TEST_SUITE_P(Names, JournalNameTest, ::testing::ValuesIn(kJournalNames), [](const auto& info) {
    std::string name;
    for (char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// ---- Step 0 and 1: the seek form ----

TEST_F(HistClearTest, SalesSummaryClearsTheRangeOnlyAndPacks) {
    build("SALES");
    add("SALES",
        {sale("A", 1, encode_date(2019, 12, 31)), sale("B", 1, kFrom), sale("C", 2, encode_date(2020, 6, 1)),
         sale("D", 1, kTo), sale("E", 1, encode_date(2021, 1, 1)), sale("F", 2, encode_date(2022, 3, 3))});
    const std::int64_t before = platform::fs::file_size(dir.file("SALES.DBF"));

    EXPECT_EQ(run({{bo::kClearSalesSummary, kFrom, kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 3);
    EXPECT_EQ(progress.pages, std::vector<int>{bo::kClearSalesSummary});
    EXPECT_EQ(progress.total, "6");
    EXPECT_EQ(progress.cleared, "3");
    // Packed: the file is smaller and holds only the survivors, which every index finds.
    EXPECT_LT(platform::fs::file_size(dir.file("SALES.DBF")), before);
    EXPECT_EQ(physical_records("SALES"), 3u);
    for (const char* index : {"CODE", "S/C/D", "D/S/C"})
        EXPECT_EQ(column("SALES", "CODE", index), (std::vector<std::string>{"A", "E", "F"})) << index;
    EXPECT_FALSE(engine.Table1().Active());
    EXPECT_FALSE(engine.Table1().Exclusive());
}

TEST_F(HistClearTest, TheTablesLastRecordInRangeEndsTheScan) {
    build("SALES");
    add("SALES", {sale("A", 1, encode_date(2019, 5, 5)), sale("B", 1, encode_date(2020, 2, 1)),
                  sale("C", 1, encode_date(2020, 3, 1))});
    EXPECT_EQ(run({{bo::kClearSalesSummary, kFrom, kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 2);
    EXPECT_EQ(column("SALES", "CODE", "D/S/C"), std::vector<std::string>{"A"});
}

TEST_F(HistClearTest, AToBeforeFromDeletesNothingAndStillPacks) {
    build("SALES");
    add("SALES", {sale("A", 1, kFrom), sale("B", 1, encode_date(2020, 5, 1)), sale("C", 1, kTo)});
    delete_record("SALES", 1); // a record deleted earlier, still in the file
    ASSERT_EQ(physical_records("SALES"), 3u);
    EXPECT_EQ(run({{bo::kClearSalesSummary, kTo, kFrom}}), "");
    EXPECT_EQ(engine.Cleared(), 0);
    EXPECT_EQ(column("SALES", "CODE", "D/S/C"), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(physical_records("SALES"), 2u);
}

// A missing table is built by the table tool from its layout and the step goes on.
TEST_F(HistClearTest, AMissingSalesTableIsRebuiltFromItsLayout) {
    const std::string programs = dir.file("programs");
    testsupport::make_dirs(programs);
    std::filesystem::create_symlink(build_paths::tablesmith_program(), programs + "/tablesmith");
    setup.winprog = programs;
    ASSERT_TRUE(
        platform::fs::copy_file(build_paths::schema_dir() + "/SALES.DEF", dir.file("SALES.DEF"), true));
    // The wait for the tool pumps events; each pump gives the tool a moment of real time.
    ui.set_pump([&](int) {
        if (!platform::fs::file_exists(dir.file("SALES.CDX")))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_EQ(run({{bo::kClearSalesSummary, kFrom, kTo}}), "");
    EXPECT_TRUE(platform::fs::file_exists(dir.file("SALES.DBF")));
    EXPECT_EQ(progress.pages, std::vector<int>{bo::kClearSalesSummary});
    EXPECT_EQ(progress.total, "0");
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Error).empty()) << ui.transcript();
}

struct StoreCase {
    const char* name;
    int store;
    std::vector<std::string> kept;
};
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class HistClearStoreTest : public HistClearTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(HistClearStoreTest, InvoiceSummaryHonoursTheChosenStore) {
    build("SALESDIGEST");
    auto invoice = [](const char* number, int store, TDateTime date) {
        return Row{{"POSNUM", std::string(number)}, {"STORE_", std::int64_t{store}}, {"JDATE", date}};
    };
    add("SALESDIGEST", {invoice("1", 3, encode_date(2020, 2, 2)), invoice("2", 4, encode_date(2020, 2, 2)),
                        invoice("3", 3, encode_date(2020, 7, 7)), invoice("4", 3, encode_date(2021, 7, 7))});
    engine.HeadOffice = true;
    engine.Store = GetParam().store;
    EXPECT_EQ(run({{bo::kClearInvoiceSummary, kFrom, kTo}}), "");
    EXPECT_EQ(column("SALESDIGEST", "POSNUM", "POSNUM"), GetParam().kept);
}

const StoreCase kStores[] = {
    {"Store3", 3, {"2", "4"}},
    {"Store4", 4, {"1", "3", "4"}},
    {"AllStores", -1, {"4"}},
};
INSTANTIATE_TEST_SUITE_P(Stores, HistClearStoreTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Steps 4 to 6: headers and their details ----

TEST_F(HistClearTest, ReceiptsClearClosedHeadersWithTheirLines) {
    build("RECHEAD");
    build("RECDET");
    auto header = [](const char* id, int status, int type, TDateTime date) {
        return Row{{"IDNUM", std::string(id)},
                   {"STATUS", std::int64_t{status}},
                   {"TYPE", std::int64_t{type}},
                   {"JDATE", date},
                   {"STORE_", std::int64_t{1}}};
    };
    const TDateTime in = encode_date(2020, 4, 4);
    add("RECHEAD", {header("R1", 1, 0, in), header("R2", 1, 1, in), header("R3", 0, 0, in),
                    header("R4", 2, 5, in), header("R5", 2, 0, encode_date(2021, 4, 4))});
    std::vector<Row> lines;
    for (const char* id : {"R1", "R2", "R3", "R4", "R5"})
        for (const char* code : {"X", "Y"})
            lines.push_back({{"IDNUM", std::string(id)}, {"CODE", std::string(code)}});
    lines.push_back({{"IDNUM", std::string("R10")}, {"CODE", std::string("X")}}); // another receipt's prefix
    add("RECDET", lines);

    EXPECT_EQ(run({{bo::kClearReceipts, kFrom, kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 2);
    EXPECT_EQ(column("RECHEAD", "IDNUM", "IDNUM"), (std::vector<std::string>{"R2", "R3", "R5"}));
    EXPECT_EQ(column("RECDET", "IDNUM", "CODE"),
              (std::vector<std::string>{"R10", "R2", "R2", "R3", "R3", "R5", "R5"}));
    EXPECT_EQ(physical_records("RECDET"), 7u);
    EXPECT_EQ(physical_records("RECHEAD"), 3u);
}

TEST_F(HistClearTest, PhysicalCountsWithStatusOneStayAndUnopenedDetailsAreNotPacked) {
    build("PHYSHEAD");
    build("PHYSDET");
    add("PHYSHEAD", {{{"IDNUM", std::string("P1")}, {"STATUS", std::int64_t{1}}, {"JDATE", kFrom}}});
    add("PHYSDET", {{{"IDNUM", std::string("P1")}, {"CODE", std::string("X")}},
                    {{"IDNUM", std::string("P9")}, {"CODE", std::string("Y")}}});
    delete_record("PHYSDET", 1);
    EXPECT_EQ(run({{bo::kClearPhysicalCounts, kFrom, kTo}}), "");
    EXPECT_EQ(column("PHYSHEAD", "IDNUM"), std::vector<std::string>{"P1"});
    // No header qualified, so the detail table was never opened nor packed.
    EXPECT_EQ(physical_records("PHYSDET"), 2u);
}

TEST_F(HistClearTest, OrdersClearStoreLinesInHeadOfficeModeOnly) {
    for (bool head_office : {false, true}) {
        SCOPED_TRACE(head_office ? "head office" : "store");
        testsupport::TempDir data;
        setup.DataDir = data.path();
        // Each round in its own data directory.
        const std::string saved = dir.path();
        std::vector<std::string> tables = {"PORDERS", "PDETAILS", "PDETSTR"};
        for (const std::string& table : tables) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                data.file(table + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = data.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, data.path(), options).status, shared::BuildStatus::Built);
        }
        pd::Table t;
        auto fill = [&](const char* table, const std::vector<Row>& rows) {
            t.Close();
            t.SetDatabaseName(data.path());
            t.SetTableName(table);
            t.Open();
            for (const Row& row : rows) {
                t.Append();
                for (const auto& [field, value] : row)
                    t.FieldByName(field).SetValue(value);
                t.Post();
            }
            t.Close();
        };
        const TDateTime in = encode_date(2020, 8, 8);
        fill("PORDERS.DBF", {{{"PONUM", std::string("O1")}, {"STATUS", std::int64_t{2}}, {"DATE", in}},
                             {{"PONUM", std::string("O2")}, {"STATUS", std::int64_t{1}}, {"DATE", in}}});
        fill("PDETAILS.DBF", {{{"PONUM", std::string("O1")}, {"CODE", std::string("X")}},
                              {{"PONUM", std::string("O2")}, {"CODE", std::string("X")}}});
        fill("PDETSTR.DBF",
             {{{"PONUM", std::string("O1")}, {"STORE_", std::int64_t{3}}, {"CODE", std::string("X")}},
              {{"PONUM", std::string("O1")}, {"STORE_", std::int64_t{999}}, {"CODE", std::string("Z")}},
              {{"PONUM", std::string("O2")}, {"STORE_", std::int64_t{3}}, {"CODE", std::string("X")}}});
        engine.HeadOffice = head_office;
        EXPECT_EQ(engine.Run({{bo::kClearOrders, kFrom, kTo}}), "");
        auto values = [&](const char* table, const char* field) {
            t.Close();
            t.SetDatabaseName(data.path());
            t.SetTableName(table);
            t.SetIndexName("");
            t.Open();
            std::vector<std::string> out;
            for (t.First(); !t.Eof(); t.Next())
                out.push_back(t.FieldByName(field).AsString());
            t.Close();
            return out;
        };
        EXPECT_EQ(values("PORDERS.DBF", "PONUM"), std::vector<std::string>{"O2"});
        EXPECT_EQ(values("PDETAILS.DBF", "PONUM"), std::vector<std::string>{"O2"});
        const std::vector<std::string> store_lines =
            head_office ? std::vector<std::string>{"O2"} : std::vector<std::string>{"O1", "O1", "O2"};
        EXPECT_EQ(values("PDETSTR.DBF", "PONUM"), store_lines);
        setup.DataDir = saved;
    }
}

// ---- Step 2: journal files ----

class JournalStepTest : public HistClearTest {
protected:
    void SetUp() override {
        HistClearTest::SetUp();
        term = dir.file("TERM1") + "/";
        for (const char* name : {"J0501.001", "J050101.001", "J200101.001", "J200301.001", "J200601.002",
                                 "J210101.001", "J991231.001", "NOTES.TXT"})
            testsupport::write_text_file(term + name, "journal");
        engine.TerminalDirectory = term;
    }
    std::vector<std::string> left() { return platform::fs::list_directory(term); }
    std::string term;
};

TEST_F(JournalStepTest, NamesInOrderAndTheFirstAfterToEndsTheStep) {
    EXPECT_EQ(run({{bo::kClearJournalFiles, encode_date(1990, 1, 1), kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 4);
    EXPECT_EQ(progress.total, "7");
    // J0501.001 counts as 1980 (before From); J991231.001 is in range but comes after J210101.
    EXPECT_EQ(left(), (std::vector<std::string>{"J0501.001", "J210101.001", "J991231.001", "NOTES.TXT"}));
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Warning).empty());
}

TEST_F(JournalStepTest, AChosenStoreKeepsTheOtherStoresFiles) {
    engine.Store = 2;
    EXPECT_EQ(run({{bo::kClearJournalFiles, kFrom, kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 1);
    EXPECT_EQ(platform::fs::file_exists(term + "J200601.002"), false);
    EXPECT_EQ(platform::fs::file_exists(term + "J200301.001"), true);
}

TEST_F(JournalStepTest, AFileHeldOpenIsKeptNotCountedAndNamed) {
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("FILE_HOLDER"), {"file", term, "J200301.001"});
    ASSERT_EQ(holder.read_line(), "ready");
    EXPECT_EQ(run({{bo::kClearJournalFiles, kFrom, kTo}}), "");
    EXPECT_EQ(engine.Cleared(), 2);
    EXPECT_TRUE(platform::fs::file_exists(term + "J200301.001"));
    const auto warnings = ui.calls_of(pu::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("1 journal file"), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find("J200301.001"), std::string::npos) << warnings[0].text;
    holder.write_line("quit");
    holder.wait();
}

TEST_F(JournalStepTest, WithoutATerminalDirectoryNoFileAnywhereIsDeleted) {
    engine.TerminalDirectory.clear();
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(term.c_str()), 0);
    const std::string result = run({{bo::kClearJournalFiles, kFrom, kTo}});
    ASSERT_EQ(::chdir(cwd), 0);
    std::free(cwd);
    EXPECT_EQ(result, "");
    EXPECT_EQ(left().size(), 8u);
    EXPECT_EQ(progress.total, bo::kHistClearNoTerminalDir);
}

// ---- Steps 3, 7 and 8: the full scans; Cancel; a pack refused ----

std::vector<Row> profile_rows() {
    std::vector<Row> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({{"CUST_ID", "C" + std::to_string(i)},
                        {"STORE_", std::int64_t{1}},
                        {"JDATE", encode_date(2020, 1 + i, 10)}});
    return rows;
}

TEST_F(HistClearTest, MovementAndUpdateLogAreClearedByDate) {
    build("TRANHIST");
    build("LOGPOLLA");
    add("TRANHIST", {{{"CODE", std::string("A")}, {"TRANSDATE", encode_date(2019, 1, 1)}},
                     {{"CODE", std::string("B")}, {"TRANSDATE", encode_date(2020, 3, 1)}}});
    add("LOGPOLLA", {{{"FILENAME", std::string("P1")}, {"JDATE", encode_date(2020, 3, 1)}},
                     {{"FILENAME", std::string("P2")}, {"JDATE", encode_date(2024, 3, 1)}}});
    EXPECT_EQ(run({{bo::kClearMovement, kFrom, kTo}, {bo::kClearSalesUpdateLog, kFrom, kTo}}), "");
    EXPECT_EQ(column("TRANHIST", "CODE", "TRANSDATE"), std::vector<std::string>{"A"});
    EXPECT_EQ(column("LOGPOLLA", "FILENAME", "JDATE"), std::vector<std::string>{"P2"});
    EXPECT_EQ(physical_records("TRANHIST"), 1u);
    EXPECT_EQ(physical_records("LOGPOLLA"), 1u);
}

// With a store chosen in head-office mode the movement step clears only that store's rows.
TEST_F(HistClearTest, AChosenStoreClearsOnlyItsMovementRows) {
    build("TRANHIST");
    add("TRANHIST",
        {{{"CODE", std::string("B")}, {"STORE_", std::int64_t{3}}, {"TRANSDATE", encode_date(2020, 3, 1)}},
         {{"CODE", std::string("C")}, {"STORE_", std::int64_t{1}}, {"TRANSDATE", encode_date(2020, 3, 1)}}});
    engine.HeadOffice = true;
    engine.Store = 3;
    EXPECT_EQ(run({{bo::kClearMovement, kFrom, kTo}}), "");
    EXPECT_EQ(column("TRANHIST", "CODE"), std::vector<std::string>{"C"});
    EXPECT_EQ(physical_records("TRANHIST"), 1u);
    EXPECT_FALSE(engine.Table1().Exclusive());
}

TEST_F(HistClearTest, CancelEndsOnlyTheRunningStepWhichIsStillPacked) {
    build("PROFILE");
    build("PHYSHEAD");
    build("PHYSDET");
    add("PROFILE", profile_rows());
    add("PHYSHEAD", {{{"IDNUM", std::string("P1")}, {"STATUS", std::int64_t{2}}, {"JDATE", kFrom}}});
    // Cancel pressed once three profile records are cleared.
    ui.set_pump([&](int) {
        if (!progress.pages.empty() && progress.pages.back() == bo::kClearCustomerProfile &&
            progress.cleared == "3")
            engine.StopStep();
    });
    EXPECT_EQ(run({{bo::kClearCustomerProfile, kFrom, kTo}, {bo::kClearPhysicalCounts, kFrom, kTo}}), "");
    EXPECT_EQ(progress.pages, (std::vector<int>{bo::kClearCustomerProfile, bo::kClearPhysicalCounts}));
    const auto kept = column("PROFILE", "CUST_ID");
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(physical_records("PROFILE"), 3u); // packed all the same
    EXPECT_TRUE(column("PHYSHEAD", "IDNUM").empty());
}

TEST_F(HistClearTest, APackRefusedEndsTheRunAndTheLaterStepsDoNotRun) {
    build("PROFILE");
    build("SALESDIGEST");
    add("PROFILE", profile_rows());
    add("SALESDIGEST", {{{"POSNUM", std::string("1")}, {"JDATE", kFrom}}});
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("FILE_HOLDER"), {"table", dir.path(), "PROFILE.DBF"});
    ASSERT_EQ(holder.read_line(), "ready");
    const std::string error =
        run({{bo::kClearCustomerProfile, kFrom, kTo}, {bo::kClearInvoiceSummary, kFrom, kTo}});
    EXPECT_EQ(error.rfind("Table Pack Error: 10253.", 0), 0u) << error;
    EXPECT_EQ(progress.pages, std::vector<int>{bo::kClearCustomerProfile});
    EXPECT_FALSE(engine.Table1().Active());
    EXPECT_FALSE(engine.Table1().Exclusive());
    EXPECT_FALSE(engine.Busy());
    EXPECT_EQ(column("SALESDIGEST", "POSNUM").size(), 1u);
    // The deletions before the pack stay done.
    EXPECT_TRUE(column("PROFILE", "CUST_ID").empty());
    holder.write_line("quit");
    holder.wait();
}

// ---- Steps 9 and 10: inactive customers and items ----

TEST_F(HistClearTest, InactiveCustomersAreDeleted) {
    build("CUSTOMER");
    add("CUSTOMER", {{{"CODE", std::string("C1")}, {"INACTIVE", true}},
                     {{"CODE", std::string("C2")}, {"INACTIVE", false}},
                     {{"CODE", std::string("C3")}, {"INACTIVE", true}}});
    EXPECT_EQ(run({{bo::kClearInactiveCustomers}}), "");
    EXPECT_EQ(engine.Cleared(), 2);
    EXPECT_EQ(column("CUSTOMER", "CODE"), std::vector<std::string>{"C2"});
}

TEST_F(HistClearTest, ACustomerTableWithoutTheFieldIsLeftAlone) {
    testsupport::write_text_file(
        dir.file("CUSTOMER.DEF"),
        "$Customers\r\n#2\r\n"
        "!           !                                 !    !    !    !    !   !   !\r\n"
        "CODE        customer code                     12        17   16\r\n"
        "STATUS      account status                    0                       2\r\n"
        "#1\r\n!           !             !   !\r\nCODE        CODE              0\r\n");
    shared::TablesmithOptions options;
    options.marker_directory = dir.path();
    ASSERT_EQ(shared::build_table("CUSTOMER", dir.path(), options).status, shared::BuildStatus::Built);
    add("CUSTOMER", {{{"CODE", std::string("C1")}, {"STATUS", std::int64_t{1}}}});
    EXPECT_EQ(run({{bo::kClearInactiveCustomers}}), "");
    EXPECT_EQ(column("CUSTOMER", "CODE"), std::vector<std::string>{"C1"});
    EXPECT_TRUE(progress.pages.empty());
}

TEST_F(HistClearTest, InactiveItemsAreArchivedReplacingAnOlderCopy) {
    build("PLU");
    build("PLU_ARCH");
    add("PLU", {{{"CODE", std::string("A1")}, {"STATUS", std::int64_t{1}}, {"DESC", std::string("NEW A1")}},
                {{"CODE", std::string("B2")}, {"STATUS", std::int64_t{0}}, {"DESC", std::string("B2")}}});
    add("PLU_ARCH", {{{"CODE", std::string("A1")}, {"DESC", std::string("OLD A1")}}});
    EXPECT_EQ(run({{bo::kClearInactiveItems}}), "");
    EXPECT_EQ(engine.Cleared(), 1);
    engine.Items().Close();
    engine.Archive().Close();
    EXPECT_EQ(column("PLU", "CODE"), std::vector<std::string>{"B2"});
    EXPECT_EQ(column("PLU_ARCH", "DESC"), std::vector<std::string>{"NEW A1"});
    EXPECT_EQ(column("PLU_ARCH", "STATUS"), std::vector<std::string>{"1"});
}

TEST_F(HistClearTest, AnArchivedItemKeepsItsOrderInCasesFlagAndCaseSize) {
    build("PLU");
    build("PLU_ARCH");
    add("PLU", {{{"CODE", std::string("C1")}, {"STATUS", std::int64_t{1}}, {"O_CASES", true}, {"O_UNITS", 12.0}},
                {{"CODE", std::string("S2")}, {"STATUS", std::int64_t{1}}, {"O_CASES", false}}});
    EXPECT_EQ(run({{bo::kClearInactiveItems}}), "");
    EXPECT_EQ(engine.Cleared(), 2);
    engine.Items().Close();
    engine.Archive().Close();
    EXPECT_TRUE(column("PLU", "CODE").empty());
    EXPECT_EQ(column("PLU_ARCH", "CODE", "CODE"), (std::vector<std::string>{"C1", "S2"}));
    EXPECT_EQ(column("PLU_ARCH", "O_CASES", "CODE"), (std::vector<std::string>{"True", "False"}));
    EXPECT_EQ(column("PLU_ARCH", "O_UNITS", "CODE"), (std::vector<std::string>{"12", ""}));
}

TEST_F(HistClearTest, InactiveItemsStayWithoutTheArchiveLayout) {
    build("PLU");
    add("PLU", {{{"CODE", std::string("A1")}, {"STATUS", std::int64_t{1}}}});
    EXPECT_EQ(run({{bo::kClearInactiveItems}}), "");
    EXPECT_EQ(column("PLU", "CODE"), std::vector<std::string>{"A1"});
    EXPECT_FALSE(platform::fs::file_exists(dir.file("PLU_ARCH.DBF")));
    EXPECT_TRUE(progress.pages.empty());
}

} // namespace
