// The register killed (SIGKILL) twenty times at random moments while it posts sales on a small
// data directory, started again after each kill: every sale once, the stock exact, the item
// tables whole.
//
// The register is a helper process posting through the register's own posting code. Once its
// start-up has finished what a kill left, every sale is in SALES.DAT once, every posted one among
// them, each item's on-hand is its start less what SALES.DAT sold, and the item tables pass the
// engine's check. In some rounds another program holds an item's record while the register
// posts, so kept changes are among what is killed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/xbase/xbase_tool.h"
#include "register/data/record_file.h"
#include "register/sale/kept_changes.h"
#include "register/sale/posting_journal.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

constexpr int kPostingKills = 20;
constexpr double kItemsOnHand = 1000.0;
const char* const kKillItems[] = {"A", "B", "C", "D", "E"};
// Safety net for a hung child (real milliseconds); a round never waits that long.
constexpr int kChildLineTimeoutMs = 30000;

class posting_KillTest : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        testsupport::make_dirs(terminal);
        fx.set_store_text(StoreTagField::TerminalDirs, terminal);
        fx.set_store_text(StoreTagField::pay_type, "CASH");
        fx.set_store_number(StoreTagField::cash_type, 1);
        fx.make_tables({"PLU", "PLUSTORE"});
        for (const char* code : kKillItems) {
            fx.add_row(fx.own, "PLU.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("oh_qty").SetAsFloat(kItemsOnHand);
            });
            fx.add_row(fx.own, "PLUSTORE.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("store_").SetAsInteger(3);
                t.FieldByName("oh_qty").SetAsFloat(kItemsOnHand);
            });
        }
    }

    // The on-hand of every item of a table, by code.
    std::map<std::string, double> on_hand(const char* file) {
        std::map<std::string, double> out;
        Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName(file);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out[platform::trim(t.FieldByName("code").AsString())] = t.FieldByName("oh_qty").AsFloat();
        return out;
    }

    // One round: the register started, killed at a random moment of a posting (or while it
    // starts), then started again to finish what the kill left.
    void run_round(int round, std::mt19937& random) {
        std::unique_ptr<testsupport::ChildProcess> office;
        if (round % 4 == 1) {
            // The office holds item C's record while the register posts.
            office = std::make_unique<testsupport::ChildProcess>();
            office->start(testsupport::helper_path("RECORD_LOCK_HOLDER"), {fx.own + "/PLU.DBF", "CODE", "C"});
            const std::optional<std::string> locked = office->read_line(kChildLineTimeoutMs);
            ASSERT_TRUE(locked && *locked == "locked") << locked.value_or("(nothing)");
        }
        {
            testsupport::ChildProcess till;
            till.start(testsupport::helper_path("POSTING_LOOP"),
                       {dir.path(), std::to_string(round + 1), "1000"});
            std::uniform_int_distribution<int> let_through(0, 2);
            int passes = let_through(random);
            using Clock = std::chrono::steady_clock;
            Clock::time_point begun = Clock::now();
            for (bool killed = false; !killed;) {
                const std::optional<std::string> line = till.read_line(kChildLineTimeoutMs);
                ASSERT_TRUE(line) << "round " << round << ": the register stopped reporting";
                ASSERT_EQ(line->rfind("failed", 0), std::string::npos) << "round " << round << ": " << *line;
                if (line->rfind("POSTED ", 0) == 0) {
                    posted.insert(line->substr(7));
                    posting_time =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
                } else if (line->rfind("BEGIN ", 0) == 0) {
                    begun = Clock::now();
                    if (passes-- > 0) continue;
                    // Somewhere in this posting (a little beyond its usual length at most).
                    std::uniform_int_distribution<long> delay(0, posting_time.count() +
                                                                     posting_time.count() / 4);
                    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
                    till.kill();
                    killed = true;
                }
            }
            EXPECT_EQ(till.wait(), 128 + SIGKILL) << "round " << round;
            while (const std::optional<std::string> line = till.read_line(kChildLineTimeoutMs))
                if (line->rfind("POSTED ", 0) == 0) posted.insert(line->substr(7));
        }
        if (office) {
            office->write_line("release");
            const std::optional<std::string> released = office->read_line(kChildLineTimeoutMs);
            ASSERT_TRUE(released && *released == "released");
        }
        // The next start finishes what the kill left, and ends.
        testsupport::ChildProcess next;
        next.start(testsupport::helper_path("POSTING_LOOP"), {dir.path(), "0", "0"});
        const std::optional<std::string> ready = next.read_line(kChildLineTimeoutMs);
        ASSERT_TRUE(ready && *ready == "ready") << "round " << round << ": " << ready.value_or("(nothing)");
        ASSERT_EQ(next.wait(), 0) << "round " << round;
        ASSERT_NO_FATAL_FAILURE(check_round(round));
    }

    // The records of SALES.DAT, as a reader of the record file sees them.
    std::vector<std::vector<std::uint8_t>> sales_records() {
        std::vector<std::vector<std::uint8_t>> records;
        const std::string path = terminal + "/SALES.DAT";
        if (!platform::fs::file_exists(path)) return records;
        reg::RecordFiles files(fx.data);
        const int slot = files.recfile_open(path, 0, true, false, false);
        EXPECT_GE(slot, 0);
        std::vector<std::uint8_t> record;
        for (int read = files.recfile_first(slot, record); read == 1; read = files.recfile_next(slot, record))
            records.push_back(record);
        files.recfile_close(slot);
        return records;
    }

    // What every start after a kill must leave.
    void check_round(int round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::map<std::string, int> times;
        std::map<std::string, double> sold;
        for (const std::vector<std::uint8_t>& record : sales_records()) {
            shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
            ASSERT_TRUE(sale.load(record, "SALES.DAT", 0));
            ++times[platform::trim(sale.header().text("posnum"))];
            for (int i = 0; i < sale.line_count(); ++i)
                sold[platform::trim(sale.line(i).text("code"))] += sale.line(i).real("qty");
        }
        for (const auto& [posnum, count] : times)
            EXPECT_EQ(count, 1) << "sale " << posnum << " in SALES.DAT";
        for (const std::string& posnum : posted)
            EXPECT_EQ(times.count(posnum), 1u) << "the posted sale " << posnum << " is not in SALES.DAT";
        for (const char* file : {"PLU.dbf", "PLUSTORE.dbf"}) {
            const std::map<std::string, double> now = on_hand(file);
            for (const char* code : kKillItems)
                EXPECT_DOUBLE_EQ(now.at(code), kItemsOnHand - sold[code]) << file << " item " << code;
        }
        EXPECT_FALSE(platform::fs::file_exists(terminal + "/" + reg::kPostingRecordFileName));
        EXPECT_FALSE(platform::fs::file_exists(terminal + "/" + reg::kKeptChangesFileName));
        for (const char* table : {"PLU.DBF", "PLUSTORE.DBF"}) {
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(platform::xbase::run_xbase_tool({"check", fx.own + "/" + table}, out, err), 0)
                << table << ": " << err.str() << out.str();
        }
        sales_seen = times.size();
    }

    std::string terminal = fx.root + "/TERM0";
    std::set<std::string> posted;
    std::size_t sales_seen = 0;
    // The real length of the last whole posting, to place the kills (a first guess until one
    // has been seen).
    std::chrono::microseconds posting_time{3000};
};

TEST_F(posting_KillTest, TwentyKillsWhilePostingLeaveEverySaleOnceAndTheStockExact) {
    // A fresh seed each run; POSTING_KILL_SEED repeats the choices of a run.
    const char* given = std::getenv("POSTING_KILL_SEED");
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < kPostingKills; ++round)
        ASSERT_NO_FATAL_FAILURE(run_round(round, random));
    std::printf("seed %u: %d kills, %zu sales in SALES.DAT, %zu posted before a kill\n", seed, kPostingKills,
                sales_seen, posted.size());
    EXPECT_GE(sales_seen, posted.size());
    EXPECT_FALSE(posted.empty());
}

} // namespace
