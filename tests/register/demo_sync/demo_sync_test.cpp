// Two registers of a demo store, each with its own copy of the store's tables: terminal 1 rings
// a sale whose posting pass takes the stock off the store's item table and relays the change to
// terminal 2's feed, while a back-office writer (another process) appends item lines to that
// feed and terminal 2's feed pass (another process) applies it to terminal 2's own tables.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/data/record_view.h"
#include "register/keys/escape_exit.h"
#include "register/sale/online_state.h"
#include "register/sync/part_sync_dialog.h"
#include "register/sync/sync_engine.h"
#include "shared/feed/feed_files.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

namespace fs = platform::fs;

constexpr int kSyncMultiply = 1;
constexpr int kSyncTenderKeyBase = 9; // TENDER_n is 9 + n
constexpr const char* kSoldItem = "1001";
constexpr double kStartingStock = 20;

const platform::TDateTime kSyncNow = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

// OH_QTY of every item of the item table in `directory`, by code.
std::map<std::string, double> stock_in(const std::string& directory) {
    platform::data::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName("PLU.DBF");
    t.Open();
    std::map<std::string, double> out;
    for (t.First(); !t.Eof(); t.Next())
        out[platform::trim(t.FieldByName("CODE").AsString())] = t.FieldByName("OH_QTY").AsFloat();
    return out;
}

std::optional<double> stock_of(const std::string& directory, const std::string& code) {
    const auto all = stock_in(directory);
    const auto found = all.find(code);
    if (found == all.end()) return std::nullopt;
    return found->second;
}

class DemoSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            platform::data::Table t;
            t.SetDatabaseName(data);
            t.SetTableName("PLU.DBF");
            t.Open();
            for (t.First(); !t.Eof(); t.Next())
                if (platform::trim(t.FieldByName("CODE").AsString()) == kSoldItem) {
                    t.Edit();
                    t.FieldByName("OH_QTY").SetAsFloat(kStartingStock);
                    t.Post();
                }
        }
        // Link mode 2: the posting pass takes the stock off the store's table itself; each
        // register has its own copy of the tables.
        testsupport::make_demo_store_synchronise(demo.store(), reg::link_mode::DirectStock);
    }

    std::string own_data(int terminal) const { return demo.store() + "/own" + std::to_string(terminal); }
    std::string feed_of_terminal_2() const {
        const std::string path = shared::FeedFiles(demo.term(2), shared::kItemFeedExtension).feed;
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }
    void run_feed_pass() {
        ASSERT_TRUE(feed.write_line("pass"));
        ASSERT_EQ(feed.read_line(30000), "PASSED");
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"), kSyncNow};
    std::string data = demo.store() + "/data";
    testsupport::ChildProcess writer;
    testsupport::ChildProcess feed;
};

TEST_F(DemoSyncTest, APostedSaleReachesTheOtherRegisterWhileTheBackOfficeWritesItsFeed) {
    writer.start(build_paths::feed_appender(), {demo.term(2)});
    feed.start(testsupport::helper_path("FEED_PASS"), {demo.store()});
    ASSERT_EQ(feed.read_line(30000), "ready");
    // The back office writes its lines meanwhile.
    ASSERT_TRUE(writer.write_line("150"));

    demo.part_sync_factory = reg::MakePartSyncDialog; // as the program opens the register
    ASSERT_EQ(demo.open_signed_in(), "");
    run_feed_pass();
    demo.key("3", kSyncMultiply);
    demo.key(kSoldItem);
    demo.key("20.00", kSyncTenderKeyBase + demostore::kCashTender);
    // The main form's request for a posting pass after the sale, waiting for its end.
    demo.form().RunPartSync(0, reg::sync_mode::PostSales);
    run_feed_pass();
    EXPECT_EQ(writer.read_line(30000), "WROTE 150");
    ASSERT_TRUE(writer.write_line("50"));
    run_feed_pass();
    EXPECT_EQ(writer.read_line(30000), "WROTE 200");
    writer.close_stdin();
    EXPECT_EQ(writer.wait(), 0);
    for (int n = 0; n < 5 && !feed_of_terminal_2().empty(); ++n)
        run_feed_pass();
    feed.close_stdin();
    EXPECT_EQ(feed.wait(), 0);

    // The store's table lost the three sold, once.
    EXPECT_EQ(stock_of(data, kSoldItem), kStartingStock - 3);
    // Register 2's own table got the store's new stock from its feed, and every back-office
    // line, none lost.
    const auto own2 = stock_in(own_data(2));
    EXPECT_EQ(own2.count(kSoldItem) ? own2.at(kSoldItem) : -1, kStartingStock - 3);
    int missing = 0;
    for (int k = 1; k <= 200; ++k)
        missing += own2.count("A" + std::to_string(k)) ? 0 : 1;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(feed_of_terminal_2(), "");
    // The sale's stock step is recorded in register 1's SALES.DAT.
    const auto sales = testsupport::record_file_records(demo.term(1) + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u);
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(sale.load(sales[0], "SALES.DAT", 0));
    EXPECT_NE(sale.header().integer("inv_upd"), 0);
}

// A linked register posts each sale at the prompt after it, without being asked; with the
// store's folder away it sells on, says so once, and back at its idle prompt it finds the
// folder again and posts what it sold meanwhile.
TEST_F(DemoSyncTest, ALinkedRegisterPostsEverySaleAndComesBackOnlineAtItsNextSynchronisation) {
    demo.part_sync_factory = reg::MakePartSyncDialog;
    ASSERT_EQ(demo.open_signed_in(), "");
    reg::RegisterContext& context = demo.context();
    const auto sell = [&] {
        demo.key(kSoldItem);
        demo.key("20.00", kSyncTenderKeyBase + demostore::kCashTender);
        reg::WaitForPartSync(context);
    };
    // The demo's working folder is the terminal's own directory, so the sales are posted but
    // not copied: a posted sale is one whose stock step is marked done.
    const auto posted = [&] {
        std::size_t count = 0;
        for (const auto& record : testsupport::record_file_records(demo.term(1) + "/SALES.DAT")) {
            shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
            if (sale.load(record, "SALES.DAT", 0) && sale.header().integer("inv_upd") != 0) ++count;
        }
        return count;
    };
    sell();
    EXPECT_EQ(stock_of(data, kSoldItem), kStartingStock - 1);
    EXPECT_EQ(posted(), 1u);

    const std::string marker = data + "/" + reg::kOnlineMarkerName;
    const std::string away = marker + ".away";
    fs::rename_file(marker, away);
    sell();
    sell();
    EXPECT_EQ(context.OfflineFlag, 1);
    EXPECT_EQ(stock_of(data, kSoldItem), kStartingStock - 1);
    EXPECT_EQ(posted(), 1u);
    int told = 0;
    for (const std::string& text : demo.box_texts())
        told += platform::lower_text(text).find("offline") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1) << demo.till().ui.transcript();

    fs::rename_file(away, marker);
    demo.till().clock.advance_ms(reg::kOfflineRecheckIdleMs);
    demo.form().ApplicationIdle();
    reg::WaitForPartSync(context);
    EXPECT_EQ(context.OfflineFlag, 0);
    EXPECT_EQ(stock_of(data, kSoldItem), kStartingStock - 3);
    EXPECT_EQ(posted(), 3u);
}

// The item table of the demo store carries the back office's optional item fields; the
// register's record layer opens it from its layout and reads its items.
TEST(DemoItemTable, TheRecordLayerReadsTheWidenedItemTable) {
    testsupport::TempDir tmp;
    testsupport::DemoTill demo(tmp.file("demo"), kSyncNow);
    demo.open(1);
    reg::BpLayer& layer = demo.till().layer;
    const int h = layer.bp_open("PLU");
    ASSERT_GE(h, 0);
    for (const char* field :
         {"NOTES1", "NOTES6", "SPECS", "WEBPRICE", "DATE1RCPT", "ORIGPRICE", "RESERVEQTY"})
        EXPECT_GE(layer.bp_find_field(h, field), 0) << field;
    reg::BpRecord rec = layer.bp_alloc_record(h);
    ASSERT_EQ(layer.bp_first(h, rec), 1);
    const reg::RecordView first = layer.view(h, rec);
    EXPECT_FALSE(first.text("CODE").empty());
    EXPECT_EQ(first.text("NOTES1"), "");
    layer.bp_close(h);
    demo.close();
}

} // namespace
