// Relaying this register's changes into the other terminals' feeds: the lines of each kind,
// the targets (every other terminal with a directory), a target whose feed lock another
// program holds, a busy flag left alone, refused values and a balance carried whole to the
// other register's customer file.
#include "register/sync/relay_to_terminals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/sync/feed_pass.h"
#include "register/sync/sync_engine.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "relay_fixture.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

namespace fs = platform::fs;
using platform::data::Table;
using shared::StoreTagField;

using relayfx::relayed;
using relayfx::RelayTest;

TEST_F(RelayTest, StockGoesToEveryOtherTerminalAndOnlyWithOnHandRelays) {
    make_item();
    EXPECT_EQ(engine.RelayToTerminals(reg::relay_kind::Stock), 0);
    const std::string line = std::string("183\xBA") + "2\xBA"
                                                      "4711\xBA"
                                                      "L12.00\xBA"
                                                      "M0.00\r\n";
    EXPECT_EQ(feed_of(1), line);
    EXPECT_EQ(feed_of(3), line);
    EXPECT_EQ(feed_of(2), "");

    fx.set_store_number(StoreTagField::offline_update_onhands, 0);
    context.LoadSettingsRecords();
    EXPECT_EQ(engine.RelayToTerminals(reg::relay_kind::Stock), 0);
    EXPECT_EQ(feed_of(1), line);
    EXPECT_EQ(feed_of(3), line);
}

TEST_F(RelayTest, ABusyFlagIsNeitherHonouredNorTouched) {
    make_item();
    const std::string busy = shared::FeedFiles(terminals[2], shared::kItemFeedExtension).busy;
    fs::write_file(busy, "1");
    engine.RelayToTerminals(reg::relay_kind::Stock);
    EXPECT_NE(feed_of(3), "");
    EXPECT_EQ(fs::read_file(busy), "1");
    EXPECT_FALSE(fs::file_exists(shared::FeedFiles(terminals[0], shared::kItemFeedExtension).busy));
}

TEST_F(RelayTest, ATerminalWhoseLockIsHeldIsLoggedAndTheOthersGetTheLine) {
    make_item();
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("LOCK_HOLDER"), {terminals[2]});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("LOCKED"));

    engine.RelayToTerminals(reg::relay_kind::Stock);
    EXPECT_NE(feed_of(1), "");
    EXPECT_EQ(feed_of(3), "");
    EXPECT_NE(log_of(2).find("terminal 3"), std::string::npos) << log_of(2);
    EXPECT_EQ(log_of(2).find("terminal 1"), std::string::npos) << log_of(2);
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
}

TEST_F(RelayTest, SerialLineHoldsSeventeenFieldsInOrder) {
    fx.make_table("SNMASTER", fx.sharedData);
    fx.add_row(fx.sharedData, "snmaster.dbf", [](Table& t) {
        t.FieldByName("CODE").SetAsString("PHONE1");
        t.FieldByName("ESN").SetAsString("ESN9");
        t.FieldByName("STATUS").SetAsInteger(2);
        t.FieldByName("TYPE").SetAsInteger(1);
        t.FieldByName("PRICE").SetAsFloat(19.9);
        t.FieldByName("DATE_RCVD").SetAsDateTime(platform::encode_date(2026, 3, 4));
        t.FieldByName("STORE_RCVD").SetAsInteger(7);
        t.FieldByName("RETURNTYPE").SetAsInteger(0);
        t.FieldByName("DATE_SOLD").SetAsDateTime(platform::encode_date(2026, 6, 15));
        t.FieldByName("STORE_SOLD").SetAsInteger(8);
        t.FieldByName("TRANS_SOLD").SetAsString("T100");
        t.FieldByName("CUST_SOLD").SetAsString("C1");
    });
    engine.SnMasterQvm().Open();
    engine.SnMasterQvm().First();
    engine.RelayToTerminals(reg::relay_kind::Serial);
    EXPECT_EQ(feed_of(1), relayed({"184", "1", "PHONE1", "ESN9", "2", "1", "19.90", "20260304", "7", "", "0",
                                   "20260615", "8", "T100", "C1", "", "0", "", ""}));
}

TEST_F(RelayTest, NewCustomerWritesTheCustomerThenTheLoyaltyLine) {
    open_customer([](reg::RecordView& c) {
        c.set_number("STORE#", 4);
        c.set_text("LASTNAME", "SMITH");
        c.set_text("PHONE", "555");
        c.set_text("PSTEXEMPT", "PST-778");
        c.set_number("PTS-AWRD", 12.5);
        c.set_number("PTS-BAL", 10);
        c.set_number("LP-STORE", 4);
        c.set_number("TOT-PURCH", 19.99);
        c.set_number("TOT-TRANS", 3);
    });
    engine.RelayToTerminals(reg::relay_kind::NewCustomer);
    // No B for the empty FAX nor C for no tax 1 exemption number, the tax 2 exemption number as
    // text, G0 for a zero balance, no 5 for an empty LP-JDATE.
    EXPECT_EQ(feed_of(3), relayed({"183", "41", "C1", "14", "2SMITH", "A555", "DPST-778", "G0"}) +
                              relayed({"183", "99", "C1", "212.5", "30", "410", "64", "719.99", "b3"}));
}

TEST_F(RelayTest, CustomerPartsEachWriteTheirTags) {
    reg::RecordView view = open_customer([](reg::RecordView& c) {
        c.set_number("BALANCE", 12345.67);
        c.set_number("PTS-REDM", 2);
        c.set_number("PTS-BAL", 8);
    });
    view.set_text("PROMOCODE", "ITEM7", 1);
    view.set_number("PROMOSOLD", 4, 1);
    view.set_number("PROMOSTAT", 2, 1);
    view.set_date("LP-JDATE", reg::pack_date(26, 6, 15));
    engine.RelayToTerminals(reg::relay_kind::Balance);
    engine.RelayToTerminals(reg::relay_kind::PointsRedeemed);
    engine.RelayToTerminals(reg::relay_kind::Promotions);
    engine.RelayToTerminals(reg::relay_kind::Points);
    EXPECT_EQ(feed_of(1), relayed({"183", "41", "C1", "G12345.67"}) +
                              relayed({"183", "99", "C1", "32", "48"}) +
                              relayed({"183", "41", "C1", "M1:ITEM7", "P1:4", "R1:2"}) +
                              relayed({"183", "99", "C1", "20", "32", "48", "520260615", "60", "70", "b0"}));
}

TEST_F(RelayTest, AValueHoldingTheSeparatorWritesNothingAndIsLogged) {
    open_customer([](reg::RecordView& c) {
        c.set_text("LASTNAME", "A\xC2\xBA"
                               "B");
    });
    engine.RelayToTerminals(reg::relay_kind::NewCustomer);
    EXPECT_EQ(feed_of(1), "");
    EXPECT_EQ(feed_of(3), "");
    EXPECT_NE(log_of(2).find("LASTNAME"), std::string::npos) << log_of(2);
}

TEST_F(RelayTest, ABalanceArrivesWholeAtTheOtherRegister) {
    reg::RecordView view = open_customer([](reg::RecordView& c) { c.set_number("BALANCE", 12345.67); });
    engine.RelayToTerminals(reg::relay_kind::Balance);
    const std::string line = feed_of(1);
    ASSERT_GE(line.size(), 2u);

    // Register 1 (the same customer file here) with another balance applies the line.
    reg::RecordHandle& file = engine.StoreCustomer();
    view.set_number("BALANCE", 1);
    ASSERT_EQ(fx.layer.bp_write(file.handle, file.buffer), 1);
    context.Handles.customer.handle = fx.layer.bp_open("CUSTOMER");
    context.Handles.customer.buffer = fx.layer.bp_alloc_record(context.Handles.customer.handle);
    reg::FeedPass pass(context);
    pass.PrepareRecordFiles();
    pass.SetLine(line.substr(0, line.size() - 2));
    EXPECT_EQ(pass.ApplyLine(), 1);
    Table table;
    table.SetDatabaseName(fx.own);
    table.SetTableName("customer.dbf");
    table.Open();
    table.First();
    EXPECT_DOUBLE_EQ(table.FieldByName("BALANCE").AsFloat(), 12345.67);
}

} // namespace

namespace {

TEST_F(RelayTest, PromotionsNeedTheFileToHavePromotionCodes) {
    std::string def = fs::read_file(testsupport::schema_dir() + "/CUSTOMER.DEF");
    const std::size_t at = def.find("PROMOCODE  ");
    ASSERT_NE(at, std::string::npos);
    def.replace(at, 11, "XPROMOCODE ");
    fs::write_file(fx.own + "/CUSTOMER.DEF", def);
    shared::TablesmithOptions options;
    options.marker_directory = fx.own;
    options.clock = &fx.clock;
    ASSERT_EQ(shared::build_table("CUSTOMER", fx.own, options).status, shared::BuildStatus::Built);
    fx.add_row(fx.own, "customer.dbf", [](Table& t) { t.FieldByName("CODE").SetAsString("C1"); });
    reg::RecordHandle& file = engine.StoreCustomer();
    file.handle = fx.layer.bp_open("CUSTOMER");
    ASSERT_GE(file.handle, 0);
    file.buffer = fx.layer.bp_alloc_record(file.handle);
    engine.RelayToTerminals(reg::relay_kind::Promotions);
    EXPECT_EQ(feed_of(1), "");
    EXPECT_EQ(feed_of(3), "");
}

} // namespace
