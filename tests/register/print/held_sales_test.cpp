// Tests of the held list over a real ONHOLD.DAT: the start-up's filling, paging with
// PREVIOUS_SALE and NEXT_SALE, the recall by number, resuming (the record deleted) and the
// copy into SALES.DAT at close.
#include "register/print/held_sales.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary_fixture.h"

namespace {

using summarytest::Record;

class held_ListTest : public summarytest::SummaryTest {
protected:
    // Held sales "000001" .. "00000n" (net n), the list filled as the start-up does.
    void hold(int n) {
        std::vector<Record> records;
        for (int i = 1; i <= n; ++i) {
            char posnum[16];
            std::snprintf(posnum, sizeof posnum, "%06d", i);
            records.push_back({.state = 0,
                               .net = 1.0 * i,
                               .gross = 1.0 * i,
                               .posnum = posnum,
                               .lines = {{.amount = 1.0 * i}}});
        }
        held(records);
        reg::LoadHeldPositions(context);
    }
    std::string open_posnum() const { return context.Transaction->header().text("posnum"); }
    std::vector<std::string> held_posnums() {
        std::vector<std::string> out;
        for (const auto& b : read_all("ONHOLD.DAT"))
            out.push_back(b.header().text("posnum"));
        return out;
    }
    int count() const { return static_cast<int>(context.HeldTransactions.size()); }
};

TEST_F(held_ListTest, StartUpKeepsTheLastFiftyNewestFirst) {
    hold(52);
    ASSERT_EQ(count(), 50);
    EXPECT_EQ(context.HeldCurrent, 0);
    // Entry 1 is the file's last record, entry 50 its third.
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    EXPECT_EQ(open_posnum(), "000052");
    context.HeldCurrent = 49;
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    EXPECT_EQ(open_posnum(), "000003");
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldRefused) << "current equals the count";
}

TEST_F(held_ListTest, PagingBackAndForthEndsOnAnEmptySale) {
    hold(3);
    EXPECT_EQ(reg::NextHeldSale(context), reg::kHeldRefused) << "nothing loaded yet";
    const char* back[] = {"000003", "000002", "000001"};
    for (const char* posnum : back) {
        EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
        EXPECT_EQ(open_posnum(), posnum);
    }
    EXPECT_EQ(context.Transaction->line_count(), 1);
    const char* forth[] = {"000002", "000003", ""};
    for (const char* posnum : forth) {
        EXPECT_EQ(reg::NextHeldSale(context), reg::kHeldLoaded);
        EXPECT_EQ(open_posnum(), posnum);
    }
    EXPECT_EQ(context.HeldCurrent, 0);
    EXPECT_EQ(context.Transaction->line_count(), 0);
    EXPECT_EQ(context.Transaction->header().real("taxable"), 0.0);

    // A recalled sale with lines open: paging is refused and nothing changes.
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    context.Transaction->header().set_integer("status", 3);
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldRefused);
    EXPECT_EQ(reg::NextHeldSale(context), reg::kHeldRefused);
    EXPECT_EQ(context.HeldCurrent, 1);
}

TEST_F(held_ListTest, RecallByNumber) {
    hold(3);
    EXPECT_EQ(reg::RecallHeldSale(context, "000002"), reg::kHeldLoaded);
    EXPECT_EQ(open_posnum(), "000002");
    EXPECT_EQ(context.HeldCurrent, 2);

    // A number not held walks the whole list and clears the transaction.
    EXPECT_EQ(reg::RecallHeldSale(context, "000009"), reg::kHeldNotMatched);
    EXPECT_EQ(context.HeldCurrent, count());
    EXPECT_EQ(context.Transaction->line_count(), 0);
    EXPECT_EQ(open_posnum(), "");
}

TEST_F(held_ListTest, ResumingRemovesTheRecordAndItsEntry) {
    hold(3);
    ASSERT_EQ(reg::RecallHeldSale(context, "000002"), reg::kHeldLoaded);
    ASSERT_EQ(reg::DropHeldPosition(context), 0);
    EXPECT_EQ(context.HeldCurrent, 0);
    EXPECT_EQ(held_posnums(), (std::vector<std::string>{"000001", "000003"}));
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    EXPECT_EQ(open_posnum(), "000003");
    EXPECT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    EXPECT_EQ(open_posnum(), "000001");

    // The last record deleted leaves the file's header alone.
    ASSERT_EQ(reg::DropHeldPosition(context), 0);
    ASSERT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    ASSERT_EQ(reg::DropHeldPosition(context), 0);
    EXPECT_EQ(count(), 0);
    close_held();
    EXPECT_EQ(testsupport::read_whole_file(fx.term + "/ONHOLD.DAT").size(), 32u);
}

TEST_F(held_ListTest, CloseCopiesTheListedSalesIntoTheSalesFileEveryTime) {
    hold(2);
    EXPECT_EQ(reg::CopyHeldSalesToSalesFile(context), 2);
    auto copies = read_all("SALES.DAT");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].header().text("posnum"), "000002");
    for (const auto& c : copies) {
        EXPECT_EQ(c.header().integer("kind"), 1);
        EXPECT_EQ(c.header().integer("type"), 16);
        EXPECT_EQ(c.header().integer("status"), 7);
        EXPECT_EQ(c.line_count(), 1);
    }
    // The held records stay; the next close appends them again.
    EXPECT_EQ(held_posnums().size(), 2u);
    EXPECT_EQ(reg::CopyHeldSalesToSalesFile(context), 2);
    EXPECT_EQ(read_all("SALES.DAT").size(), 4u);
}

TEST_F(held_ListTest, PushKeepsFiftyAndResetsCurrent) {
    for (int i = 1; i <= 51; ++i)
        reg::PushHeldPosition(context, 32 + i);
    context.HeldCurrent = 5;
    reg::PushHeldPosition(context, 1000);
    EXPECT_EQ(count(), 50);
    EXPECT_EQ(context.HeldTransactions.front(), 1000);
    EXPECT_EQ(context.HeldTransactions.back(), 32 + 3);
    EXPECT_EQ(context.HeldCurrent, 0);
}

} // namespace
