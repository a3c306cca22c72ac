// Tests of the banking files: the Banking.dat block byte for byte, the banking ids, the
// carried totals of Banking.trm and Banking.csh, their reading and the store's close-out.
#include "backoffice/daily/banking_files.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

using bo::BankingKind;
using bo::SummaryAmount;

// A file's text with the separator shown as "|" and line ends as "\n".
std::string readable(std::string text) {
    // A carriage return is dropped only when a line feed follows; a lone one stays in the result,
    // so a broken line end still fails a comparison.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == bo::kBankingSeparator)
            out += '|';
        else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else
            out += text[i];
    }
    return out;
}

// Fixture with two tenders and three terminals. The terminal numbers 1, 3 and 5 have gaps, so an
// index cannot pass for a number: terminals[1] is terminal 3. The folder of terminal 5 is never
// made, so calls that walk the list also meet a missing directory.
class BankingFilesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2026, 5, 6) + 0.25};
    shared::SetupContext setup;
    shared::TStoreTag store{"", ""};
    std::unique_ptr<bo::TSummary_Record> summary;
    bo::TBankTenderRows rows;
    std::vector<bo::StoreTerminal> terminals;

    void SetUp() override {
        setup.DataDir = dir.path();
        // Tender slots count from 0 but the cash type counts from 1, so cash type 1 is slot 0,
        // CASH. The rows are built from the store and must come after these writes.
        store.writepay_type(0, "CASH");
        store.writepay_type(1, "VISA");
        store.writecash_type(1);
        rows = bo::BuildBankTenderRows(store);
        summary = std::make_unique<bo::TSummary_Record>(setup, clock);
        for (int n : {1, 3}) {
            terminals.push_back({n, dir.file("T" + std::to_string(n))});
            testsupport::make_dirs(terminals.back().directory);
        }
        terminals.push_back({5, dir.file("missing")});
    }

    std::string path_in(const std::string& folder, const char* name) const { return folder + "/" + name; }
};

TEST_F(BankingFilesTest, TheBankingBlockIsWrittenByteForByte) {
    summary->store_number = 12;
    summary->banking_date = platform::encode_date(2026, 5, 6);
    summary->date_from = platform::encode_date(2026, 5, 5);
    summary->time_from = platform::encode_time(8, 5, 0);
    summary->date_to = platform::encode_date(2026, 5, 6);
    summary->time_to = platform::encode_time(23, 59, 0);
    summary->amount(SummaryAmount::FloatIn) = 100;
    // Both amounts are exact in binary and lie halfway between two cents: 12.5 becomes 12 and 37.5
    // becomes 38, so halves go to the even cent.
    summary->amount(SummaryAmount::Taxable) = 0.125;
    summary->amount(SummaryAmount::Tax1) = 0.375;
    summary->amount(SummaryAmount::SalesTotal) = -12.5;
    summary->amount(SummaryAmount::Gift) = 3;
    // The total is rounded from the unrounded sum: 0.125 + 20.125 = 20.25 gives 2025, whereas the
    // rounded cents 12 and 2012 would add up to 2024. The second difference is 20.125 - 25.5 =
    // -5.375, written as -538.
    summary->counted = {0.125, 20.125};
    summary->expected = {0, 25.5};
    const std::string path = dir.file("Banking.dat");
    bo::WriteBankingRecords(path, *summary, rows, 103);
    const std::string text = testsupport::read_whole_file(path);
    // Raw bytes are compared here because readable() hides the separator and the line ends. The
    // literals are split after \xBA since a hex escape takes in all hex digits that follow it.
    EXPECT_EQ(text.substr(0, 20), "8\xBA"
                                  "103\xBA"
                                  "1\xBA"
                                  "12\xBA"
                                  "20260506\xBA");
    EXPECT_EQ(text.substr(text.size() - 9), "\xBA"
                                            "103\xBA"
                                            "99\r\n");
    // The third field is the record kind: 1 is the header, 2 an amount numbered from 1, 3 a tender
    // as counted, expected and difference with 99 as the total row, and a bare 99 ends the block.
    // Amounts are in cents, and zero amounts get a line too.
    EXPECT_EQ(readable(text), "8|103|1|12|20260506|20260505|08:05|20260506|23:59\n"
                              "8|103|2|1|10000\n"
                              "8|103|2|2|0\n"
                              "8|103|2|3|12\n"
                              "8|103|2|4|38\n"
                              "8|103|2|5|0\n"
                              "8|103|2|6|-1250\n"
                              "8|103|2|7|0\n"
                              "8|103|2|8|0\n"
                              "8|103|2|9|0\n"
                              "8|103|2|10|0\n"
                              "8|103|2|11|0\n"
                              "8|103|2|12|0\n"
                              "8|103|2|13|0\n"
                              "8|103|2|14|0\n"
                              "8|103|2|15|0\n"
                              "8|103|2|16|0\n"
                              "8|103|2|17|0\n"
                              "8|103|2|18|300\n"
                              "8|103|3|1|12|0|12\n"
                              "8|103|3|2|2012|2550|-538\n"
                              "8|103|3|99|2025|2550|-525\n"
                              "8|103|99\n");
    // A second banking appends its own block.
    bo::WriteBankingRecords(path, *summary, rows, 1);
    const std::string both = testsupport::read_whole_file(path);
    EXPECT_EQ(both.substr(0, text.size()), text);
    EXPECT_EQ(readable(both.substr(text.size())).substr(0, 11), "8|1|1|12|20");
    // A folder that is not there cannot take the file.
    EXPECT_THROW(bo::WriteBankingRecords(dir.file("none/Banking.dat"), *summary, rows, 1),
                 platform::FileError);
}

struct IdCase {
    const char* name;
    BankingKind kind;
    int terminals;
    int terminal;
    const char* box;
    int id;
    int carried;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

// A terminal banking gets 100 plus its number, 103 for terminal 3, but 1 when the store has a
// single terminal. Cashier 7 gives 2000 + 7 = 2007, and a box that is no number falls back to 1.
// In these cases the carried id leaves 101 just for the terminal banking of a store with two
// terminals.
const IdCase kIds[] = {
    {"Store", BankingKind::Store, 3, 0, "", 1, 101},
    {"TerminalOfOneTerminalStore", BankingKind::Terminal, 1, 3, "", 1, 101},
    {"TerminalThreeOfTwo", BankingKind::Terminal, 2, 3, "", 103, 103},
    {"Cashier7", BankingKind::Cashier, 2, 3, "7", 2007, 101},
    {"ClerkBoxNotANumber", BankingKind::Clerk, 2, 3, "x", 1, 101},
};

class BankingIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(BankingIdTest, IdsFollowTheKindOfBanking) {
    const IdCase& c = GetParam();
    EXPECT_EQ(bo::BankingId(c.kind, c.terminals, c.terminal, c.box), c.id);
    EXPECT_EQ(bo::CarriedId(c.kind, c.terminals, c.terminal), c.carried);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BankingIdTest, ::testing::ValuesIn(kIds),
                         [](const auto& info) { return std::string(info.param.name); });

// Both saves share one TCarriedTotals: the summary is added to it and the running sums are
// written, so the object has to live on between the calls.
TEST_F(BankingFilesTest, TerminalBankingsAddUpInTheCarriedTotals) {
    const std::string t3 = terminals[1].directory;
    bo::TCarriedTotals carried;
    std::array<double, bo::kDenominationCount> counts{};
    // Index 8 is written as denomination 9, with 300 for the quantity 3 times 100 and 6000 for 3 *
    // 20.00 in cents. The second save passes zero counts, so the 3 stays.
    counts[8] = 3; // three of 20.00
    summary->counted = {40};
    summary->amount(SummaryAmount::SalesTotal) = 30;
    bo::SaveCarriedTotals(carried, t3, bo::kBankingTerminalFile, *summary, rows, counts, 103);
    summary->counted = {60};
    bo::SaveCarriedTotals(carried, t3, bo::kBankingTerminalFile, *summary, rows, {}, 103);
    // A single set of lines after two saves shows that this file is replaced, while Banking.dat
    // grows. Cash is 40 + 60 and the sales total 30 + 30. Denominations without a count get no
    // line.
    EXPECT_EQ(readable(testsupport::read_whole_file(path_in(t3, bo::kBankingTerminalFile))),
              "8|103|2|3|0\n"
              "8|103|2|4|0\n"
              "8|103|2|5|0\n"
              "8|103|2|6|6000\n"
              "8|103|3|1|10000|10000|0\n"
              "8|103|3|2|0|0|0\n"
              "8|103|30|9|300|6000|0\n"
              "8|103|3|99|10000|10000|0\n");
    EXPECT_EQ(carried.counted_total, 100);

    // A missing folder writes nothing.
    bo::SaveCarriedTotals(carried, dir.file("missing"), bo::kBankingTerminalFile, *summary, rows, {}, 103);
    // The call returns normally and must not create the folder; WriteBankingRecords, in contrast,
    // throws for a missing one.
    EXPECT_FALSE(platform::fs::directory_exists(dir.file("missing")));
}

TEST_F(BankingFilesTest, CarriedTotalsReadBackFromOneOrEveryTerminal) {
    // This file is separated by commas and the next by \xBA, so both forms have to be read. Its
    // last line is denomination 13, index 12, with a quantity of 200 / 100 = 2.
    testsupport::write_text_file(path_in(terminals[0].directory, bo::kBankingCashierFile),
                                 "8,101,3,1,1000,1000,0\r\n"
                                 "8,101,3,1,1500,1500,0\r\n"  // replaces the line before
                                 "9,101,3,2,999,999,0\r\n"    // not a banking record
                                 "8,101,2,6,abc\r\n"          // not a number: 0
                                 "8,101,3,99,99999999999\r\n" // beyond 32 bits: 0
                                 "8,101,30,13,200,200000,0\r\n");
    // The comma in 250,5 does not split the field in a file separated by \xBA. Read as 250 it
    // would add 2.50, but counted[0] stays at 15.00.
    testsupport::write_text_file(path_in(terminals[1].directory, bo::kBankingCashierFile), "8\xBA"
                                                                                           "103\xBA"
                                                                                           "3\xBA"
                                                                                           "1\xBA"
                                                                                           "250,5\r\n"
                                                                                           "8\xBA"
                                                                                           "103\xBA"
                                                                                           "2\xBA"
                                                                                           "3\xBA"
                                                                                           "700\r\n");
    bo::TCarriedTotals carried;
    // An empty directory means the whole terminal list, with the amounts of the terminals added
    // up. With false, no file is noted in consumed_files.
    bo::ReadCarriedTotals(carried, "", bo::kBankingCashierFile, false, terminals);
    EXPECT_EQ(carried.counted[0], 15.0);
    EXPECT_EQ(carried.sales[0], 7.0);
    EXPECT_EQ(carried.sales[3], 0.0);
    EXPECT_EQ(carried.counted_total, 0.0);
    EXPECT_EQ(carried.denominations[12], 2.0);
    EXPECT_TRUE(carried.consumed_files.empty());

    // Reading starts from zero again: the 7.00 of terminal 3 is gone and the 15.00 is not doubled.
    bo::ReadCarriedTotals(carried, terminals[0].directory, bo::kBankingCashierFile, false, terminals);
    EXPECT_EQ(carried.counted[0], 15.0);
    EXPECT_EQ(carried.sales[0], 0.0);
}

TEST_F(BankingFilesTest, ConsumedFilesGoOnlyWithTheSaveOfTheirBanking) {
    const std::string t1 = path_in(terminals[0].directory, bo::kBankingTerminalFile);
    const std::string t3 = path_in(terminals[1].directory, bo::kBankingTerminalFile);
    testsupport::write_text_file(t1, "8,101,3,1,4000,4000,0\r\n");
    testsupport::write_text_file(t3, "8,103,3,1,6000,6000,0\r\n");
    bo::TCarriedTotals carried;
    // With true the files are noted for removal, but the read itself deletes nothing; that is left
    // to SaveBankingFiles.
    bo::ReadCarriedTotals(carried, "", bo::kBankingTerminalFile, true, terminals);
    EXPECT_EQ(carried.counted[0], 100.0);
    // The banking is left without saving: the files stay.
    EXPECT_TRUE(platform::fs::file_exists(t1));
    EXPECT_TRUE(platform::fs::file_exists(t3));

    bo::ReadCarriedTotals(carried, "", bo::kBankingTerminalFile, true, terminals);
    const std::string data = dir.file("data");
    testsupport::make_dirs(data);
    // The data folder has no Status.dat, so the deletion comes from the files noted in carried and
    // not from a closed day.
    bo::SaveBankingFiles(data, *summary, rows, bo::BankingSave{}, carried, terminals);
    EXPECT_TRUE(platform::fs::file_exists(path_in(data, bo::kBankingDatFile)));
    EXPECT_FALSE(platform::fs::file_exists(t1));
    EXPECT_FALSE(platform::fs::file_exists(t3));
}

struct CloseOutCase {
    const char* name;
    const char* status; // nullptr: no Status.dat
    bool deleted;
};

void PrintTo(const CloseOutCase& c, std::ostream* os) {
    *os << c.name;
}

// The first line decides, whatever its case or trailing blanks: "final " counts although "more"
// follows, and CLOSED needs no line end.
const CloseOutCase kCloseOuts[] = {
    {"Open", "OPEN\r\n", false},
    {"FinalInLowerCaseWithBlanks", "final \r\nmore\r\n", true},
    {"Closed", "CLOSED", true},
    {"NoStatusFile", nullptr, false},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from BankingFilesTest.
class CloseOutTest : public BankingFilesTest, public ::testing::WithParamInterface<CloseOutCase> {};

TEST_P(CloseOutTest, AStoreBankingClearsTheCarriedFilesOnceTheDayIsClosed) {
    const CloseOutCase& c = GetParam();
    const std::string data = dir.file("data");
    testsupport::make_dirs(data);
    if (c.status) testsupport::write_text_file(path_in(data, "Status.dat"), c.status);
    for (const bo::StoreTerminal& t : {terminals[0], terminals[1]})
        for (const char* name : {bo::kBankingTerminalFile, bo::kBankingCashierFile})
            testsupport::write_text_file(path_in(t.directory, name), "8,101,3,1,100,100,0\r\n");
    // Nothing is read into carried, so no file is noted as consumed and a deletion can come from
    // the status alone.
    bo::TCarriedTotals carried;
    bo::SaveBankingFiles(data, *summary, rows, bo::BankingSave{}, carried, terminals);
    for (const bo::StoreTerminal& t : {terminals[0], terminals[1]})
        for (const char* name : {bo::kBankingTerminalFile, bo::kBankingCashierFile})
            EXPECT_EQ(platform::fs::file_exists(path_in(t.directory, name)), !c.deleted)
                << t.directory << name;
}

INSTANTIATE_TEST_SUITE_P(Statuses, CloseOutTest, ::testing::ValuesIn(kCloseOuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BankingFilesTest, ACashierBankingSavesItsBlockAndItsCarriedFile) {
    const std::string t3 = terminals[1].directory;
    summary->counted = {12.34};
    bo::TCarriedTotals carried;
    // Cashier 7 on terminal 3 of a store with two terminals: the block gets id 2007, while the
    // carried file gets 101.
    bo::BankingSave save{BankingKind::Cashier, 2, 3, "7", {}};
    bo::SaveBankingFiles(t3, *summary, rows, save, carried, terminals);
    const std::string block = readable(testsupport::read_whole_file(path_in(t3, bo::kBankingDatFile)));
    EXPECT_EQ(block.substr(0, 11), "8|2007|1|0|");
    // Skips the four amount lines, which have 12 characters each once the CR is dropped. The
    // second tender is written as 0 although counted holds a single value.
    EXPECT_EQ(readable(testsupport::read_whole_file(path_in(t3, bo::kBankingCashierFile))).substr(48),
              "8|101|3|1|1234|1234|0\n"
              "8|101|3|2|0|0|0\n"
              "8|101|3|99|1234|1234|0\n");
    EXPECT_FALSE(platform::fs::file_exists(path_in(t3, bo::kBankingTerminalFile)));
}

} // namespace
