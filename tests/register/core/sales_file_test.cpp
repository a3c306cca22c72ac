// Tests of SALES.DAT and add_sales_dat: where the file lies, the register number taken from
// the backup, the log lines, the browse position, a missing directory, the header lock held by
// another process and two processes appending to one file.
#include "register/core/sales_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "sale_store.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class SalesFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    std::string work = dir.file("work");
    std::string data = dir.file("data");
    reg::RegisterDataContext context{clock, ui, work};
    reg::RegisterSettings settings{context};
    reg::RecordFiles files{context};
    Lines log;
    std::vector<std::pair<std::string, int>> file_errors;
    std::int64_t browse = 0;
    int slot = -1;

    void SetUp() override { configure(3, 0); }

    // Terminal directory list: entries 1 to 3 and 20 exist, 4 names a missing folder, 0 and
    // the rest are unset.
    void configure(int terminal, int offline) {
        saletest::StoreSetup setup{work, data, terminal, offline, {}};
        setup.terminal_dirs.resize(21);
        for (int n : {1, 2, 3, 20}) {
            setup.terminal_dirs[n] = term(n);
            testsupport::make_dirs(term(n));
        }
        setup.terminal_dirs[4] = dir.file("missing");
        testsupport::make_dirs(work);
        testsupport::make_dirs(data);
        saletest::write_store_setup(setup);
        settings.read_system_tag();
        settings.terminal_tag();
        settings.store_tag();
    }

    std::string term(int n) const { return dir.file("TERM" + std::to_string(n)); }
    std::string sales_in(const std::string& folder) const { return folder + "/SALES.DAT"; }

    reg::SalesFileForm form(std::string backup_text = {}, std::int32_t backup = 0) {
        return reg::SalesFileForm{
            .files = files,
            .settings = settings,
            .backup_posnum_text = std::move(backup_text),
            .backup_posnum = backup,
            .log = [this](std::string_view text) { log.emplace_back(text); },
            .report_file_error = [this](std::string_view name,
                                        int code) { file_errors.emplace_back(name, code); },
            .browse_position = browse,
            .sales_slot = slot};
    }

    // Every record of a record file, first to last, with its position.
    std::vector<std::pair<std::int64_t, Bytes>> records_of(const std::string& path) {
        std::vector<std::pair<std::int64_t, Bytes>> out;
        const int s = files.recfile_open(path, 0, false, false, false);
        EXPECT_GE(s, 0) << path;
        if (s < 0) return out;
        Bytes record;
        for (int r = files.recfile_first(s, record); r > 0; r = files.recfile_next(s, record))
            out.emplace_back(files.recfile_tell(s), record);
        files.recfile_close(s);
        return out;
    }
};

// --- the stored form that add_sales_dat accepts ---

struct ProblemCase {
    const char* name;
    std::size_t length;
    int count;
    const char* problem; // empty: accepted
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

const ProblemCase kProblems[] = {
    {"NoLinesIsTheHeaderAlone", 359, 0, ""},
    {"ThreeLinesTake782Bytes", 782, 3, ""},
    {"MostLines", 359 + 141 * 450, 450, ""},
    {"ShorterThanItsLines", 500, 3, "a sale record of 500 bytes claims 3 lines, which take 782 bytes"},
    {"LongerThanItsLines", 923, 3, "a sale record of 923 bytes claims 3 lines, which take 782 bytes"},
    {"NegativeCount", 359, -1, "a sale record claims -1 lines (0 to 450 are possible)"},
    {"CountAbove450", 359 + 141 * 451, 451, "a sale record claims 451 lines (0 to 450 are possible)"},
    {"ShorterThanTheHeader", 358, 0, "a sale record of 358 bytes is shorter than its 359-byte header"},
};

class StoredSaleProblemTest : public SalesFileTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(StoredSaleProblemTest, RefusedRecordsNeverReachTheFile) {
    const ProblemCase& c = GetParam();
    Bytes record(std::max<std::size_t>(c.length, shared::kSaleHeaderSize), 0);
    const shared::SaleFields header({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    header.set_integer("line_count", c.count);
    header.set_text("posnum", "000001");
    EXPECT_EQ(reg::stored_sale_problem(record.data(), c.length), c.problem);

    auto f = form();
    const int result = reg::add_sales_dat(f, record.data(), c.length);
    if (*c.problem == '\0') {
        EXPECT_EQ(result, 0);
        const auto stored = records_of(sales_in(term(3)));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].second, Bytes(record.begin(), record.begin() + c.length));
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(log,
                  (Lines{"add_sales_dat()", std::string("add_sales_dat: ") + c.problem + "; not written"}));
        EXPECT_FALSE(platform::fs::file_exists(sales_in(term(3))));
        EXPECT_TRUE(file_errors.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Records, StoredSaleProblemTest, ::testing::ValuesIn(kProblems),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the register number of a sale ---

struct PosnumCase {
    const char* name;
    const char* posnum; // the sale's own
    const char* backup_text;
    std::int32_t backup;
    const char* stored;
    Lines log;
};

void PrintTo(const PosnumCase& c, std::ostream* os) {
    *os << c.name;
}

const Lines kBackupText{"add_sales_dat()", "Empty POS#", "retrieve backup POS# in String"};
const Lines kBackupInt{"add_sales_dat()", "Empty POS#", "retrieve backup POS# in String",
                       "backup POS# still empty", "retrieve backup POS# in Int"};

const PosnumCase kPosnums[] = {
    {"OwnNumberIsKept", "000042", "000099", 99, "000042", {"add_sales_dat()"}},
    {"BlanksTakeTheBackupText", "      ", "000123", 123, "000123", kBackupText},
    {"EmptyTakesTheBackupText", "", "77", 0, "77", kBackupText},
    {"BothBlankTakeTheInteger", "   ", "  ", 4711, "4711", kBackupInt},
    {"NoNumberDrawnYetGivesZero", "", "", 0, "0", kBackupInt},
    {"LongBackupTextIsCut",
     " ",
     "1234567890",
     0,
     "123456",
     {"add_sales_dat()", "Empty POS#", "retrieve backup POS# in String",
      "backup POS# longer than 6 characters, cut to 123456"}},
    {"LongBackupIntegerIsCut",
     "",
     "",
     12345678,
     "123456",
     {"add_sales_dat()", "Empty POS#", "retrieve backup POS# in String", "backup POS# still empty",
      "retrieve backup POS# in Int", "backup POS# longer than 6 characters, cut to 123456"}},
};

class PosnumTest : public SalesFileTest, public ::testing::WithParamInterface<PosnumCase> {};

TEST_P(PosnumTest, BlankNumberComesFromTheBackup) {
    const PosnumCase& c = GetParam();
    Bytes sale = saletest::make_sale(c.posnum, 2, 7);
    // A blank after the number's zero must not survive the fill.
    const shared::SaleField& field = shared::sale_header_field("posnum");
    ASSERT_EQ(field.offset, 2);
    ASSERT_EQ(field.width, 7);
    if (std::strlen(c.posnum) < 6) sale[2 + 6] = ' ';
    Bytes expected = sale;
    if (std::string(c.stored) != c.posnum) {
        std::fill_n(expected.begin() + 2, 7, 0);
        std::copy_n(c.stored, std::strlen(c.stored), expected.begin() + 2);
    }

    auto f = form(c.backup_text, c.backup);
    ASSERT_EQ(reg::add_sales_dat(f, sale.data(), sale.size()), 0);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(sale, expected); // the caller's record holds the number written
    const auto stored = records_of(sales_in(term(3)));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second, expected);
    EXPECT_EQ(saletest::posnum_of(stored[0].second), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Numbers, PosnumTest, ::testing::ValuesIn(kPosnums),
                         [](const auto& info) { return std::string(info.param.name); });

// --- where SALES.DAT lies ---

struct PlaceCase {
    const char* name;
    int terminal;
    int offline;
    const char* folder; // "work" or a terminal directory "TERMn"
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

const PlaceCase kPlaces[] = {
    {"TerminalThreeUsesListEntryThree", 3, 0, "TERM3"},   {"TerminalOneUsesListEntryOne", 1, 0, "TERM1"},
    {"TerminalTwentyUsesTheSecondList", 20, 0, "TERM20"}, {"OfflineUsesTheWorkingDirectory", 3, 1, "work"},
    {"StoreAndForwardIsOfflineToo", 3, 3, "work"},
};

class PlaceTest : public SalesFileTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, SalesFileLiesWhereTheStoreSays) {
    const PlaceCase& c = GetParam();
    configure(c.terminal, c.offline);
    const std::string folder = dir.file(c.folder);
    EXPECT_EQ(reg::sales_file_path(settings), folder + "\\SALES.DAT");

    Bytes sale = saletest::make_sale("000001", 1, 1);
    auto f = form();
    ASSERT_EQ(reg::add_sales_dat(f, sale.data(), sale.size()), 0);
    EXPECT_EQ(records_of(sales_in(folder)).size(), 1u);
    for (const char* other : {"work", "TERM1", "TERM2", "TERM3", "TERM20"}) {
        if (std::string(other) != c.folder) {
            EXPECT_FALSE(platform::fs::file_exists(sales_in(dir.file(other)))) << other;
        }
    }
    EXPECT_TRUE(file_errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Places, PlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalesFileTest, MissingDirectoryIsReportedAndMakesNoFile) {
    for (int terminal : {4, 5}) { // a folder that does not exist; an unset list entry
        SCOPED_TRACE(terminal);
        configure(terminal, 0);
        log.clear();
        file_errors.clear();
        browse = 96;
        Bytes sale = saletest::make_sale("", 1, 1);
        const Bytes before = sale;
        auto f = form("000005", 5);
        EXPECT_EQ(reg::add_sales_dat(f, sale.data(), sale.size()), -1);
        EXPECT_EQ(file_errors, (std::vector<std::pair<std::string, int>>{{"SALES.DAT", -1}}));
        EXPECT_EQ(log, Lines{"add_sales_dat()"});
        EXPECT_EQ(slot, -1);
        EXPECT_EQ(browse, 96);
        EXPECT_EQ(sale, before); // nothing filled in: the file was never open
        EXPECT_FALSE(platform::fs::directory_exists(dir.file("missing")));
    }
    EXPECT_EQ(reg::sales_file_path(settings), "");
}

TEST_F(SalesFileTest, OpenCreatesAnEmptyRecordFileAndCloseForgetsTheSlot) {
    auto f = form();
    ASSERT_EQ(reg::OpenSalesFile(f), 0);
    EXPECT_GE(slot, 0);
    EXPECT_EQ(platform::fs::file_size(sales_in(term(3))), reg::kRecordFileHeaderSize);
    reg::CloseSalesFile(f);
    EXPECT_EQ(slot, -1);
    reg::CloseSalesFile(f); // closing a closed file does nothing
    EXPECT_EQ(slot, -1);
    // Every slot is free again: five opens succeed.
    for (int i = 0; i < reg::kRecordFileSlots; ++i)
        EXPECT_GE(files.recfile_open(sales_in(term(3)), 0, false, false, false), 0);
}

TEST_F(SalesFileTest, BrowsePositionNamesEachNewRecord) {
    Bytes first = saletest::make_sale("000001", 0, 1);
    Bytes second = saletest::make_sale("000002", 5, 2);
    Bytes third = saletest::make_sale("000003", 2, 3);
    auto f = form();
    std::vector<std::int64_t> positions;
    for (Bytes* sale : {&first, &second, &third}) {
        ASSERT_EQ(reg::add_sales_dat(f, sale->data(), sale->size()), 0);
        EXPECT_EQ(slot, -1); // closed after each append
        positions.push_back(browse);
    }
    // Blocks follow each other: the header, then 10 bytes of framing per record.
    EXPECT_EQ(positions, (std::vector<std::int64_t>{32, 32 + 10 + 359, 32 + 10 + 359 + 10 + 359 + 5 * 141}));

    const auto stored = records_of(sales_in(term(3)));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].first, browse);
    EXPECT_EQ(stored[2].second, third);
    // Reading at the browse position gives the sale just written; the one before is the previous sale.
    const int s = files.recfile_open(sales_in(term(3)), 0, true, true, true);
    ASSERT_GE(s, 0);
    Bytes record;
    ASSERT_EQ(files.recfile_seek(s, browse), 0);
    ASSERT_EQ(files.recfile_read_at(s, record), 1);
    EXPECT_EQ(record, third);
    ASSERT_EQ(files.recfile_prev(s, record), 1);
    EXPECT_EQ(record, second);
}

TEST_F(SalesFileTest, SaleOfATransactionBufferReadsBackThroughABuffer) {
    shared::TransactionBuffer sale(200);
    sale.new_transaction();
    sale.header().set_integer("status", 1);
    sale.header().set_real("total", 12.5);
    for (const char* code : {"111", "222", "333"}) {
        shared::SaleLine line;
        line.fields().set_text("code", code);
        line.fields().set_real("amount", 4.25);
        sale.add_line(line);
    }
    auto f = form("000321", 321);
    ASSERT_EQ(reg::add_sales_dat(f, sale), 0);
    EXPECT_EQ(sale.header().text("posnum"), "000321"); // the buffer holds the number written

    const auto stored = records_of(sales_in(term(3)));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second.size(), 782u);
    shared::TransactionBuffer back = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(back.load(stored[0].second, "SALES.DAT", stored[0].first));
    EXPECT_EQ(back.header().text("posnum"), "000321");
    EXPECT_EQ(back.header().integer("kind"), 1);
    EXPECT_EQ(back.header().real("total"), 12.5);
    ASSERT_EQ(back.line_count(), 3);
    EXPECT_EQ(back.line(2).text("code"), "333");
    EXPECT_EQ(back.line(2).real("amount"), 4.25);
}

// --- other processes ---

TEST_F(SalesFileTest, HeaderLockHeldElsewhereFailsAfter30000MsAndLeavesTheFile) {
    Bytes first = saletest::make_sale("000001", 3, 1);
    auto f = form();
    ASSERT_EQ(reg::add_sales_dat(f, first.data(), first.size()), 0);
    const std::int64_t first_position = browse;
    const std::string path = sales_in(term(3));
    const std::string before = testsupport::read_whole_file(path);

    testsupport::ChildProcess locker;
    locker.start(testsupport::helper_path("HEADER_LOCKER"), {path});
    ASSERT_EQ(locker.read_line(), "locked");

    Bytes second = saletest::make_sale("000002", 4, 2);
    log.clear();
    const std::int64_t start = clock.ticks_ms();
    EXPECT_EQ(reg::add_sales_dat(f, second.data(), second.size()), -1);
    EXPECT_GE(clock.ticks_ms() - start, reg::kHeaderLockTimeoutMs);
    EXPECT_LT(clock.ticks_ms() - start, reg::kHeaderLockTimeoutMs + 1000);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "HEADER LOCK FAILED...");
    EXPECT_EQ(log, Lines{"add_sales_dat()"});
    EXPECT_TRUE(file_errors.empty());
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(browse, first_position);
    EXPECT_EQ(testsupport::read_whole_file(path), before);

    locker.write_line("release");
    EXPECT_EQ(locker.wait(), 0);
    ASSERT_EQ(reg::add_sales_dat(f, second.data(), second.size()), 0);
    const auto stored = records_of(path);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].second, first);
    EXPECT_EQ(stored[1].second, second);
}

TEST_F(SalesFileTest, TwoProcessesAppendingEndWithEverySaleIntact) {
    constexpr int kEach = 1000;
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("SALES_APPENDER"), {work, std::to_string(kEach), "A"});
    b.start(testsupport::helper_path("SALES_APPENDER"), {work, std::to_string(kEach), "B"});
    ASSERT_EQ(a.read_line(), "ready");
    ASSERT_EQ(b.read_line(), "ready");
    a.write_line("go");
    b.write_line("go");
    EXPECT_EQ(a.read_line(120000), "done 0");
    EXPECT_EQ(b.read_line(120000), "done 0");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);

    const auto stored = records_of(sales_in(term(3)));
    ASSERT_EQ(stored.size(), 2u * kEach);
    int next_a = 0, next_b = 0;
    for (const auto& [position, record] : stored) {
        // Each process's sales keep their order and read back as written.
        const std::string posnum = saletest::posnum_of(record);
        ASSERT_FALSE(posnum.empty());
        int& next = posnum[0] == 'A' ? next_a : next_b;
        ASSERT_EQ(record, saletest::appender_sale(posnum.substr(0, 1), next)) << "at " << position;
        ++next;
    }
    EXPECT_EQ(next_a, kEach);
    EXPECT_EQ(next_b, kEach);
}

} // namespace
