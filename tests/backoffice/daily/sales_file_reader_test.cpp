// Tests of TBF_Table: moves over a register's SALES.DAT, the sale header and detail lines as
// the register wrote them, damaged files, the open modes and a register appending meanwhile.
#include "backoffice/daily/sales_file_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/data_errors.h"
#include "platform/fs/share_lock.h"
#include "platform/time/datetime.h"
#include "sales_fixture.h"

namespace {

using dailytest::SaleData;
using Bytes = std::vector<std::uint8_t>;

// Every test works in its own terminal directory under the temporary directory of DataDirTest.
// `sales` is built from `term`, so the two members must stay in this order. The SALES.DAT itself
// is left to each test, written either through dailytest::Register or as a hand-made byte image.
class BFTableTest : public testsupport::DataDirTest {
protected:
    std::string term = dir.file("TERM1");
    std::string sales = term + "/SALES.DAT";

    // Only the directory is made here, so a test that opens the table before writing anything
    // meets a missing file.
    void SetUp() override { testsupport::make_dirs(term); }

    void name(bo::TBF_Table& table) {
        table.DataBaseName = term;
        table.TableName = "SALES.DAT";
    }
    // The names go in before Open, and an error raised by Open passes through to the caller, where
    // error_of can catch it.
    void open(bo::TBF_Table& table) {
        name(table);
        table.Open();
    }

    // The cashier numbers of the live records, walked First, then Next until Eof.
    static std::vector<int> walk(bo::TBF_Table& table) {
        std::vector<int> seen;
        // First is needed because opening leaves the cursor on the last record with Eof already
        // set, which would end the loop at once. Landing on the last record by Next does not set
        // Eof; only the Next after it does, so the last cashier is still pushed.
        for (table.First(); !table.Eof(); table.Next())
            seen.push_back(table.Cashier());
        return seen;
    }
};

// The number goes into the total as well, and the other fields keep their defaults, so day is 1
// and there are no detail lines.
SaleData cashier(int n) {
    SaleData s;
    s.cashier = n;
    s.total = n;
    return s;
}

// The message of the data error a step raises, empty when it raises none.
std::string error_of(const std::function<void()>& step) {
    // Only DataError is turned into text. An exception of another type leaves the helper and fails
    // the test, so an empty result means that the step ran to its end.
    try {
        step();
    } catch (const platform::data::DataError& e) {
        return e.what();
    }
    return {};
}

TEST_F(BFTableTest, HeaderOnlyAndEmptyFilesHoldNoRecords) {
    // The two images are a bare 32-byte header and a file of zero bytes. Both must open as an
    // active table without records.
    for (const Bytes& image : {dailytest::record_file({}), Bytes{}}) {
        testsupport::write_binary_file(sales, image);
        bo::TBF_Table table;
        open(table);
        ASSERT_TRUE(table.Active());
        EXPECT_EQ(walk(table), std::vector<int>{});
        table.First();
        // With no records First has nowhere to land, so Bof and Eof hold together and the field
        // getters fall back to defaults: kind 0, the base date and a zero total.
        EXPECT_TRUE(table.Bof());
        EXPECT_TRUE(table.Eof());
        EXPECT_EQ(table.RecordKind(), 0);
        EXPECT_EQ(table.SaleDate(), bo::TBF_Table::BaseDate());
        EXPECT_EQ(table.Total(), 0.0);
    }
}

TEST_F(BFTableTest, ThreeSalesOpenOnTheLastAndWalkEachOnce) {
    dailytest::Register reg(dir, term);
    for (int n : {1, 2, 3})
        reg.add(cashier(n));
    bo::TBF_Table table;
    open(table);
    EXPECT_EQ(table.Cashier(), 3);
    EXPECT_TRUE(table.Eof());
    table.Prior();
    EXPECT_EQ(table.Cashier(), 2);
    EXPECT_FALSE(table.Eof());
    table.Last();
    const std::int64_t last = table.FileRecPos();
    // Next on the last record is a move that finds nothing. It must leave both the fields and the
    // file position as they were, which is why the position is saved beforehand.
    table.Next();
    EXPECT_EQ(table.Cashier(), 3);
    EXPECT_EQ(table.FileRecPos(), last);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(walk(table), (std::vector<int>{1, 2, 3}));
    table.First();
    EXPECT_TRUE(table.Bof());
    // The position is the byte offset of the record's block, so the first block sits right behind
    // the 32-byte file header.
    EXPECT_EQ(table.FileRecPos(), 32);
    // Walking back from the last ends on the first with Bof.
    std::vector<int> back;
    // Bof is set by the Prior that finds no earlier record, not by landing on the first one. With
    // three sales the body runs for 3, 2 and 1, and the fourth test of the condition stops the
    // loop.
    for (table.Last(); !table.Bof(); table.Prior())
        back.push_back(table.Cashier());
    EXPECT_EQ(back, (std::vector<int>{3, 2, 1}));
    table.Close();
    EXPECT_FALSE(table.Active());
}

TEST_F(BFTableTest, DeletedRecordsAreSkippedAndOtherTypesAreKindTwo) {
    Bytes other = dailytest::sale_record(cashier(9));
    // The first word of a stored record tells its type. Overwriting it with 7 makes a block that
    // is well formed but not a sale, while the cashier 9 still lies in its bytes.
    platform::put_u16le(other.data(), 7);
    // The image holds, in order, deleted 1, live 2, the unknown record, deleted 4 and live 5.
    // Deleted blocks thus lie at the start of the file and between live ones, so skipping is tried
    // in both directions.
    testsupport::write_binary_file(
        sales,
        dailytest::record_file({dailytest::block(dailytest::sale_record(cashier(1)), true),
                                dailytest::block(dailytest::sale_record(cashier(2))), dailytest::block(other),
                                dailytest::block(dailytest::sale_record(cashier(4)), true),
                                dailytest::block(dailytest::sale_record(cashier(5)))}));
    bo::TBF_Table table;
    open(table);
    EXPECT_EQ(table.Cashier(), 5);
    table.First();
    EXPECT_EQ(table.Cashier(), 2);
    EXPECT_EQ(table.RecordKind(), 1);
    std::vector<int> kinds;
    int sales_seen = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        // The unknown record counts as a stop of the walk, so code that wants sales has to test
        // RecordKind for 1, as the next line does.
        kinds.push_back(table.RecordKind());
        if (table.RecordKind() == 1) ++sales_seen;
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(sales_seen, 2);
    // Walking back ends with Bof on the first live record, the deleted one before it skipped.
    std::vector<int> back;
    for (table.Last(); !table.Bof(); table.Prior())
        back.push_back(table.Cashier());
    // The 0 in the middle is the unknown record. Its stored cashier 9 must not show through.
    EXPECT_EQ(back, (std::vector<int>{5, 0, 2}));
    EXPECT_EQ(table.Cashier(), 2);
    // An unknown record shows no sale fields.
    table.Last();
    table.Prior();
    EXPECT_EQ(table.RecordKind(), 2);
    EXPECT_EQ(table.Cashier(), 0);
    // The raw record is still available at its full length, without the 10 bytes that the block
    // adds around it.
    EXPECT_EQ(table.UnknownRecord().length(), other.size());
}

TEST_F(BFTableTest, SaleFieldsReadAsTheRegisterWroteThem) {
    SaleData s;
    s.type = 11;
    s.day = shared::sale_day_number(platform::encode_date(2026, 1, 1));
    s.hour = 14;
    s.minute = 35;
    s.second = 12;
    s.cashier = 7;
    // Negative values for the clerk, the exchange and one line amount show that the signs survive
    // the way through the file.
    s.clerk = -3;
    s.taxable = 10.5;
    s.tax1 = 0.53;
    s.tax2 = 0.84;
    s.total = 11.87;
    s.exchange = -1.25;
    // Each payment slot gets a different amount, 0.25 up to 11.25, so a slot read from the wrong
    // offset cannot pass unnoticed.
    for (int i = 0; i < 12; ++i)
        s.pay[static_cast<std::size_t>(i)] = i + 0.25;
    s.lines = {{"P", 5, 2.5}, {"12", 1, 7.0}, {"ABC", 3, -1.5}};
    dailytest::Register reg(dir, term);
    reg.add(s);

    bo::TBF_Table table;
    open(table);
    ASSERT_EQ(table.RecordKind(), 1);
    EXPECT_EQ(platform::format_date_time("yyyy-mm-dd", table.SaleDate()), "2026-01-01");
    EXPECT_EQ(platform::format_date_time("hh:nn:ss", table.SaleTime()), "14:35:12");
    EXPECT_EQ(table.Cashier(), 7);
    EXPECT_EQ(table.Clerk(), -3);
    EXPECT_EQ(table.TransType(), 11);
    // EXPECT_EQ compares doubles exactly. An amount narrowed or rounded on its way through the
    // file would fail here, even 0.53, which has no exact binary form.
    EXPECT_EQ(table.Taxable(), 10.5);
    EXPECT_EQ(table.Tax1(), 0.53);
    EXPECT_EQ(table.Tax2(), 0.84);
    EXPECT_EQ(table.Total(), 11.87);
    EXPECT_EQ(table.Exchange(), -1.25);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table.Payment(i), i + 0.25) << i;
    // The valid payment indexes are 0 to 11. One past either end gives zero instead of an error.
    EXPECT_EQ(table.Payment(12), 0.0);
    EXPECT_EQ(table.Payment(-1), 0.0);
    EXPECT_EQ(table.LineCount(), 3);

    bo::TBF_RecSalDetail& lines = table.Details();
    std::vector<int> visited;
    std::vector<std::string> depts;
    // The detail cursor follows the same rule as the table's: Eof comes with the move past the
    // last line, so the loop body sees that line too.
    for (lines.FirstLine(); !lines.Eof(); lines.NextLine()) {
        visited.push_back(lines.CurrentLine());
        depts.push_back(lines.LineDept());
    }
    // NextLine from the last line keeps it and sets Eof.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lines.CurrentLine(), 2);
    EXPECT_EQ(depts, (std::vector<std::string>{"P", "12", "ABC"}));
    EXPECT_EQ(lines.LineDept(), "ABC");
    EXPECT_EQ(lines.LineKind(), 3);
    EXPECT_EQ(lines.LineAmount(), -1.5);
    lines.FirstLine();
    EXPECT_TRUE(lines.Bof());
    EXPECT_EQ(lines.LineKind(), 5);
    EXPECT_EQ(lines.LineAmount(), 2.5);
}

TEST_F(BFTableTest, DetailCursorVisitsEveryLineOnceAndNoneOfAnEmptySale) {
    SaleData three;
    three.lines = {{"1", 1, 1}, {"2", 1, 2}, {"3", 1, 3}};
    dailytest::Register reg(dir, term);
    reg.add(SaleData{});
    reg.add(three);
    bo::TBF_Table table;
    std::vector<int> events;
    table.OnDetailsDataChange = [&](bo::TBF_RecSalDetail& d) { events.push_back(d.CurrentLine()); };
    // Opening lands on the second sale, the one with three lines, and such a move raises the
    // details event by itself. The list is therefore emptied before the counted moves begin.
    open(table);
    // Each line once: the current line after every move, until the move that sets Eof.
    events.clear();
    bo::TBF_RecSalDetail& lines = table.Details();
    lines.FirstLine();
    while (!lines.Eof())
        lines.NextLine();
    // FirstLine reports 0 and two NextLine calls report 1 and 2. The third NextLine cannot move,
    // yet it still raises the event, with the line it stayed on, which gives the second 2.
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2, 2}));

    // Prior goes to the sale added first, which has no lines. Its cursor stands at -1 with Bof and
    // Eof both set, and the line getters return empty values.
    table.Prior();
    EXPECT_EQ(table.LineCount(), 0);
    lines.FirstLine();
    EXPECT_TRUE(lines.Bof());
    EXPECT_TRUE(lines.Eof());
    EXPECT_EQ(lines.CurrentLine(), -1);
    EXPECT_EQ(lines.LineAmount(), 0.0);
    EXPECT_EQ(lines.LineDept(), "");
}

TEST_F(BFTableTest, ImpossibleTimesReadAsMidnightAndDayOneIsTheFirstOf1980) {
    SaleData s;
    // Minute 75 is out of range while hour 10 is valid. The whole time falls back to zero, so the
    // result is not 10:00.
    s.minute = 75;
    s.hour = 10;
    s.day = 1;
    dailytest::Register reg(dir, term);
    reg.add(s);
    bo::TBF_Table table;
    open(table);
    EXPECT_EQ(table.SaleTime(), 0.0);
    EXPECT_EQ(table.SaleDate(), platform::encode_date(1980, 1, 1));
}

TEST_F(BFTableTest, LineCountAboveTheLinesHeldIsCutToThem) {
    Bytes record = dailytest::sale_record(SaleData{.lines = {{"P", 5, 1.0}, {"P", 5, 2.0}}});
    // The word at offset 357 is the record's own line count. It claims 40 lines while only the
    // first of the two is still complete, so the reader must trust the bytes it holds and answer
    // 1.
    platform::put_u16le(record.data() + 357, 40);
    record.resize(record.size() - 70); // the second line is cut in half
    testsupport::write_binary_file(sales, dailytest::record_file({dailytest::block(record)}));
    bo::TBF_Table table;
    open(table);
    EXPECT_EQ(table.LineCount(), 1);
}

// --- damaged files ---

struct DamageCase {
    // Used as the suffix of the test's name too, so it may hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    std::function<Bytes(const Bytes& good)> damage; // from a good file of two sales
    const char* open_error;                         // empty: opens
    // Compared only when the open succeeds. Cases with an open_error leave the test before it is
    // looked at.
    int cashier_after_open;
    // Empty means that Prior must raise nothing.
    const char* prior_error; // of Prior after opening
    bool next_eof;           // Next after opening sets Eof on the same record
};

// GoogleTest finds this function by the type's namespace and prints the case name in a failure.
// Without it the struct would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// The first block starts at byte 32 with its length word, which counts the whole block: 8 bytes in
// front, the data and the 2-byte trailer. So 32 plus this length is where the second block begins,
// and 2 less is the first block's trailer.
std::size_t first_block_length(const Bytes& file) {
    return platform::get_u16le(file.data() + 32);
}

const DamageCase kDamage[] = {
    {"HeaderByte20NotZero",
     [](Bytes f) {
         f[20] = 1;
         return f;
     },
     "Error Opening BF_Table: ", 0, "", false},
    {"ShorterThanItsHeader", [](Bytes f) { return Bytes(f.begin(), f.begin() + 20); },
     "Error Opening BF_Table: ", 0, "", false},
    {"RecordLengthOf10",
     [](Bytes f) {
         // A length of 10 is a block with no data at all, just its 8 leading bytes and the
         // trailer. The word is set at the front of the first block and in the trailer at the very
         // end of the file, so it is met from either side.
         platform::put_u16le(f.data() + 32, 10);
         platform::put_u16le(f.data() + f.size() - 2, 10);
         return f;
     },
     "Error Reading BF_Table", 0, "", false},
    {"TrailerOfZeroBeforeTheLastRecord",
     [](Bytes f) {
         // Opening and forward moves still succeed with this trailer zeroed. Prior from the second
         // sale needs it to find where the first block starts, and a length of zero would lead
         // nowhere.
         platform::put_u16le(f.data() + 32 + first_block_length(f) - 2, 0);
         return f;
     },
     "", 2, "Error Reading BF_Table", true},
    {"TrailerLeadingIntoARecord",
     [](Bytes f) {
         // Stepping back 100 bytes from the second block ends inside the first one, as a sale's
         // block is longer than that. Prior has to notice that no block starts there.
         platform::put_u16le(f.data() + 32 + first_block_length(f) - 2, 100);
         return f;
     },
     "", 2, "Error Reading BF_Table", true},
    {"TruncatedLastRecord",
     [](Bytes f) {
         // Cut inside the second sale's customer name (zeros), so the file ends in zeros.
         f.resize(32 + first_block_length(f) + 8 + 60);
         return f;
     },
     "", 1, "", true},
};

class DamagedFileTest : public BFTableTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, RaisesTheReadersErrorsOrStopsWithoutHanging) {
    const DamageCase& c = GetParam();
    const Bytes good = dailytest::record_file({dailytest::block(dailytest::sale_record(cashier(1))),
                                               dailytest::block(dailytest::sale_record(cashier(2)))});
    testsupport::write_binary_file(sales, c.damage(good));
    bo::TBF_Table table;
    name(table);
    // Bad lengths could make a move loop forever, so all moves run under the time limit. A return
    // or a failed ASSERT in here leaves the lambda only.
    dailytest::within_time_limit([&] {
        const std::string opened = error_of([&] { open(table); });
        if (*c.open_error) {
            // The read error stands alone, while the open error is followed by the table's path.
            const std::string expected =
                std::string(c.open_error) == bo::kBFReadError ? c.open_error : c.open_error + table.Path();
            EXPECT_EQ(opened, expected);
            EXPECT_FALSE(table.Active());
            return;
        }
        ASSERT_EQ(opened, "");
        EXPECT_EQ(table.Cashier(), c.cashier_after_open);
        const std::int64_t at = table.FileRecPos();
        EXPECT_EQ(error_of([&] { table.Prior(); }), c.prior_error);
        if (*c.prior_error) {
            // The failed move keeps the cursor on its record.
            EXPECT_EQ(table.FileRecPos(), at);
            EXPECT_EQ(table.Cashier(), c.cashier_after_open);
        }
        // For two whole sales the first Next reaches sale 2 and the second sets Eof. After the
        // truncation only sale 1 remains, so the first Next already sets Eof and the second must
        // not clear it.
        table.First();
        table.Next();
        table.Next();
        EXPECT_EQ(table.Eof(), c.next_eof);
    });
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// --- open modes and events ---

TEST_F(BFTableTest, OpenModesAreFixedWhileActiveAndAMissingFileIsNotOpened) {
    bo::TBF_Table table;
    name(table);
    EXPECT_EQ(error_of([&] { open(table); }), "Error Opening BF_Table: " + table.Path());
    EXPECT_FALSE(table.Active());

    dailytest::Register reg(dir, term);
    reg.add(cashier(1));
    open(table);
    // The refused setters must leave the flags unchanged, which the two checks below confirm.
    EXPECT_EQ(error_of([&] { table.SetReadOnly(true); }), "BF_Table Currently Active");
    EXPECT_EQ(error_of([&] { table.SetExclusive(true); }), "BF_Table Currently Active");
    EXPECT_FALSE(table.ReadOnly());
    EXPECT_FALSE(table.Exclusive());
    table.Close();

    // Exclusive holds the file against another exclusive open; read-only takes no lock.
    table.SetExclusive(true);
    table.SetReadOnly(true);
    open(table);
    // A probe that asks only for shared access already conflicts, so the exclusive hold applies
    // even though the table is read-only as well.
    EXPECT_TRUE(platform::fs::share_conflicts(sales, platform::fs::ShareMode::Shared));
    bo::TBF_Table second;
    name(second);
    second.SetExclusive(true);
    EXPECT_EQ(error_of([&] { open(second); }), "Error Opening BF_Table: " + second.Path());
    table.Close();
    EXPECT_FALSE(platform::fs::share_conflicts(sales, platform::fs::ShareMode::Exclusive));
    // The setters work here because the failed open left `second` inactive.
    second.SetExclusive(false);
    second.SetReadOnly(true);
    open(second);
    EXPECT_FALSE(platform::fs::share_conflicts(sales, platform::fs::ShareMode::Exclusive));
    EXPECT_EQ(second.Cashier(), 1);
}

TEST_F(BFTableTest, HandlerExceptionsAreSwallowedAndLogged) {
    dailytest::Register reg(dir, term);
    reg.add(SaleData{.cashier = 1, .lines = {{"P", 5, 1.0}}});
    reg.add(cashier(2));
    bo::TBF_Table table;
    std::vector<std::string> log;
    int moves = 0;
    table.OnDiagnosticLog = [&](std::string_view text) { log.emplace_back(text); };
    table.OnDataChange = [&](bo::TBF_Table& sender) {
        // Counted before the throw, so the total shows that the handler was called again after its
        // first failure: once for the open and once for First.
        ++moves;
        EXPECT_EQ(&sender, &table);
        throw platform::Error("handler failed");
    };
    table.OnDetailsDataChange = [&](bo::TBF_RecSalDetail&) { throw std::runtime_error("lines failed"); };
    open(table);
    table.First();
    EXPECT_EQ(table.Cashier(), 1);
    EXPECT_EQ(moves, 2);
    // Opening lands on sale 2, which has no lines, and logs only OnDataChange. First moves to sale
    // 1 with its one line, where the details event comes before the table's own.
    EXPECT_EQ(log, (std::vector<std::string>{"BF_Table OnDataChange: handler failed",
                                             "BF_Table OnDetailsDataChange: lines failed",
                                             "BF_Table OnDataChange: handler failed"}));
}

// --- a register appending while the office reads ---

TEST_F(BFTableTest, WalkWhileARegisterAppendsReportsOnlyWholeSales) {
    constexpr int kSales = 400;
    dailytest::Register reg(dir, term); // the register's settings for the helper
    testsupport::ChildProcess appender;
    appender.start(build_paths::sales_appender(), {reg.work(), std::to_string(kSales), "A"});
    // Waiting for "ready" before sending "go" keeps the helper's start-up time out of the walks.
    ASSERT_EQ(appender.read_line(), "ready");
    appender.write_line("go");

    bo::TBF_Table table;
    table.SetReadOnly(true);
    int walks = 0;
    std::size_t seen = 0;
    std::optional<std::string> done;
    for (;;) {
        // A walk after the helper said it was done sees every sale.
        const bool last_walk = done.has_value();
        // The helper may not have created the file yet, or not its whole header. Opening a missing
        // file or one of, say, 20 bytes raises an error, so such a round is skipped.
        if (platform::fs::file_exists(sales) && platform::fs::file_size(sales) >= 32) {
            open(table);
            // Restarted for each walk, so after the loop it holds the count of the last walk
            // alone.
            seen = 0;
            for (table.First(); !table.Eof(); table.Next()) {
                ASSERT_EQ(table.RecordKind(), 1);
                const bo::TBF_RecSalHeader& record = table.SaleRecord();
                // The buffer is cut to the record's length, so that only bytes belonging to the
                // sale are compared.
                const auto bytes = record.buffer().first(record.length());
                const Bytes got(bytes.begin(), bytes.end());
                const std::string posnum = saletest::posnum_of(got);
                // The number behind the one-letter prefix tells which sale this should be: "A17"
                // is compared with appender_sale("A", 17). Comparing every byte exposes a sale
                // that was picked up half written.
                ASSERT_EQ(got, saletest::appender_sale("A", std::stoi(posnum.substr(1)))) << posnum;
                ++seen;
            }
            table.Close();
            ++walks;
        }
        // The flag was taken before the walk. Had "done" been looked at afterwards, sales appended
        // during that walk could be missing from the final count.
        if (last_walk) break;
        done = appender.read_line(1);
    }
    EXPECT_EQ(*done, "done 0");
    EXPECT_EQ(appender.wait(), 0);
    EXPECT_EQ(seen, static_cast<std::size_t>(kSales));
    EXPECT_GT(walks, 1);
}

} // namespace
