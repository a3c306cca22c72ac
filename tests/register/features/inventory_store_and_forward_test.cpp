// Tests of the store-and-forward queue of sold quantities: batches per forward call, the
// stock change, the queue file's preparation and a store that cannot reach its table, over
// real tables in the working and data directories.
#include "register/features/inventory_store_and_forward.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;

class saf_QueueTest : public RegisterContextTest {
protected:
    // The log is switched on because some tests read it back. The item table file is made before
    // the TTablePlu object that Forward works on.
    void SetUp() override {
        context.Options.DiagnosticLog = true;
        fx.make_table("PLU");
        items = std::make_unique<reg::TTablePlu>(fx.settings);
    }

    void add_item(const std::string& code, double on_hand) {
        fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
        });
    }

    // The queue gets a plain pointer to the fixture's item table, which must outlive it. Each call
    // makes a new object over the same queue file, so entries stored through an earlier one are
    // still there.
    std::unique_ptr<reg::TInventoryUpdateStoreAndForward> prepared(int limit) {
        auto queue = std::make_unique<reg::TInventoryUpdateStoreAndForward>(context);
        queue->TargetTable = items.get();
        queue->BatchLimit = static_cast<std::int16_t>(limit);
        queue->Prepare();
        return queue;
    }

    // Fills the pending fields and stores them as one queue entry. It returns void because
    // ASSERT_TRUE needs that.
    void store(reg::TInventoryUpdateStoreAndForward& queue, const std::string& code, double qty) {
        queue.PendingPosNum = "0001-000042";
        queue.PendingCode = code;
        queue.PendingEsn.clear();
        queue.PendingQty = qty;
        ASSERT_TRUE(queue.Store());
    }

    // Counts through a table object of its own, so the number comes from the file and not from
    // what the queue object remembers.
    std::int64_t queued() {
        platform::data::Table table(&fx.clock);
        table.SetDatabaseName(fx.term);
        table.SetTableName("PluUpdate.dbf");
        table.Open();
        return table.RecordCount();
    }

    double on_hand(const std::string& code) {
        reg::TTablePlu table(fx.settings);
        EXPECT_TRUE(table.FindCode(code));
        return table.FieldByName("oh_qty").AsFloat();
    }

    // The log is closed before it is read, so that its text is in the file. The name carries the
    // day of the fixture's fixed clock.
    std::string log() {
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }

    std::string queue_path() { return reg::TQryPluUpdate(fx.settings).FullPathToTable(); }

    std::unique_ptr<reg::TTablePlu> items;
};

struct saf_BatchCase {
    int limit;
    int records;
    std::vector<int> per_call; // records removed by each forward call
};

void PrintTo(const saf_BatchCase& c, std::ostream* os) {
    *os << "limit" << c.limit << "_records" << c.records;
}

class saf_BatchTest : public saf_QueueTest, public ::testing::WithParamInterface<saf_BatchCase> {};

// A call forwards up to the limit plus one: with limit 5, twelve records go as 6, 6 and 0, and
// limit 0 still moves one record per call.
TEST_P(saf_BatchTest, ForwardsAtMostOneMoreThanTheLimitPerCall) {
    const saf_BatchCase& c = GetParam();
    add_item("A1", 100.0);
    auto queue = prepared(c.limit);
    for (int i = 0; i < c.records; ++i)
        store(*queue, "A1", 1.0);
    std::int64_t left = c.records;
    for (int removed : c.per_call) {
        EXPECT_EQ(queue->Forward(), removed);
        left -= removed;
        EXPECT_EQ(queued(), left);
    }
    // Each record sells one piece, so the stock falls by the number forwarded: twelve records
    // bring 100 down to 88.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 100.0 - (c.records - left));
}

INSTANTIATE_TEST_SUITE_P(Batches, saf_BatchTest,
                         ::testing::Values(saf_BatchCase{0, 3, {1, 1, 1, 0}}, saf_BatchCase{5, 12, {6, 6, 0}},
                                           saf_BatchCase{20, 4, {4}}),
                         [](const auto& info) {
                             return "limit" + std::to_string(info.param.limit) + "_records" +
                                    std::to_string(info.param.records);
                         });

TEST_F(saf_QueueTest, SellingTwoOfTenLeavesEightAndAnEmptyQueue) {
    add_item("SOAP", 10.0);
    add_item("OTHER", 5.0);
    auto queue = prepared(5);
    queue->PendingPosNum = "0001-000042";
    queue->PendingCode = "SOAP";
    queue->PendingEsn = "";
    queue->PendingQty = 2.0;
    ASSERT_TRUE(queue->Store());
    // A successful store clears the pending fields, so the next sale cannot queue the same entry
    // again by accident.
    EXPECT_EQ(queue->PendingCode, "");
    EXPECT_EQ(queue->PendingPosNum, "");
    EXPECT_EQ(queue->PendingQty, 0.0);
    EXPECT_EQ(queued(), 1);

    EXPECT_EQ(queue->Forward(), 1);
    EXPECT_DOUBLE_EQ(on_hand("SOAP"), 8.0);
    // The second item shows that the change reaches only the row with the queued code.
    EXPECT_DOUBLE_EQ(on_hand("OTHER"), 5.0);
    EXPECT_EQ(queued(), 0);
}

TEST_F(saf_QueueTest, AQueuedItemMissingFromTheItemTableIsDroppedAndLogged) {
    add_item("SOAP", 10.0);
    auto queue = prepared(5);
    store(*queue, "GONE", 3.0);
    store(*queue, "SOAP", 1.0);
    // The dropped entry counts as removed, which gives 2. It stands first in the queue, so the
    // test also shows that an unknown code does not hold up the entries behind it.
    EXPECT_EQ(queue->Forward(), 2);
    EXPECT_EQ(queued(), 0);
    EXPECT_DOUBLE_EQ(on_hand("SOAP"), 9.0);
    EXPECT_NE(log().find("store-and-forward item not found, dropped: GONE qty 3.00"), std::string::npos);
}

TEST_F(saf_QueueTest, PrepareCreatesAMissingQueueAndRecreatesOnlyAnEmptyOne) {
    {
        // The blocks end each queue object's life before the file is deleted or replaced, so every
        // Prepare starts with a new object on what is on disk.
        auto queue = prepared(5);
        EXPECT_TRUE(platform::fs::file_exists(queue_path()));
        EXPECT_TRUE(queue->QueueQuery.HasField("Reason"));
        EXPECT_TRUE(queue->QueueQuery.HasField("Child"));
    }
    // An empty queue file of another shape is replaced by the queue's own.
    ASSERT_TRUE(platform::fs::remove_file(queue_path()));
    {
        platform::data::Query sql(&fx.clock);
        sql.SQL().Add(" create table '" + queue_path() + "' ( Other varchar(5) ) ");
        sql.ExecSQL();
    }
    {
        auto queue = prepared(5);
        EXPECT_FALSE(queue->QueueQuery.HasField("Other"));
        EXPECT_TRUE(queue->QueueQuery.HasField("Code"));
        store(*queue, "SOAP", 1.0);
    }
    // A queue that holds entries is kept.
    auto queue = prepared(5);
    // The third Prepare finds one entry and must leave the file alone; recreating it would lose a
    // sale not yet taken off the stock.
    EXPECT_EQ(queued(), 1);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(saf_QueueTest, AStoreThatCannotOpenTheQueueAnswersFalseKeepsTheEntryAndLogsIt) {
    auto queue = prepared(5);
    // The file is removed after Prepare, so the failure occurs in Store itself.
    ASSERT_TRUE(platform::fs::remove_file(queue_path()));
    queue->PendingPosNum = "0001-000077";
    queue->PendingCode = "SOAP";
    queue->PendingQty = 4.0;
    EXPECT_FALSE(queue->Store());
    // Unlike after a success, the pending fields stay filled, so the entry is not lost and Store
    // can be called again.
    EXPECT_EQ(queue->PendingCode, "SOAP");
    EXPECT_EQ(queue->PendingQty, 4.0);
    EXPECT_NE(log().find("store-and-forward store failed: SOAP qty 4.00 posnum 0001-000077: "),
              std::string::npos);
}

TEST_F(saf_QueueTest, AFailedPrepareIsShownWithItsText) {
    // A folder where the queue file should be: it cannot be counted nor created.
    ASSERT_TRUE(platform::fs::make_directory(queue_path()));
    auto queue = prepared(5);
    // The failure is reported through the user interface and not thrown, so prepared() still
    // returns a queue object.
    ASSERT_FALSE(fx.ui.calls().empty());
    EXPECT_NE(queue->QueueTable, nullptr);
    // Forward on a queue that could not be prepared reports 0 records instead of failing.
    EXPECT_EQ(queue->Forward(), 0);
}

} // namespace
