// The ITC link's start-up and its offline queue over real tables in the register's data
// directory and a scripted ITC control: the connection settings, the tables and indexes made,
// the valid card list, the replay of queued redemptions and the void's deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "gift_host_fixture.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/cards/gift_void_reversal.h"
#include "register/cards/itc_control.h"
#include "register/cards/itc_link.h"
#include "register/core/gift_host_state.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace {

// The control: records each request with the time-out in force, answers from its script; a
// text in the script is raised as the call's error.
class itclink_FakeControl : public reg::ItcPosApi {
public:
    std::vector<reg::ItcTransaction> requests;
    std::vector<std::int32_t> timeouts;
    std::deque<std::variant<reg::ItcResponse, std::string>> script;

    reg::ItcResponse SendRequest(const reg::ItcTransaction& transaction) override {
        requests.push_back(transaction);
        timeouts.push_back(ReceiveTimeout);
        if (script.empty()) throw platform::Error("no scripted answer");
        auto next = script.front();
        script.pop_front();
        if (auto* failure = std::get_if<std::string>(&next)) throw platform::Error(*failure);
        return std::get<reg::ItcResponse>(next);
    }
};

reg::ItcResponse itclink_answer(std::int16_t success, std::int32_t error_code) {
    reg::ItcResponse answer;
    answer.Success = success;
    answer.ErrorCode = error_code;
    return answer;
}

class ItcLinkTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        host(5);
    }

    itclink_FakeControl& start() {
        auto control = std::make_unique<itclink_FakeControl>();
        itclink_FakeControl& fake = *control;
        reg::InitItc(context, std::move(control));
        return fake;
    }

    void queue(std::int32_t posnum, const std::string& card, double amount, platform::TDateTime when,
               std::int16_t media = 12) {
        reg::TItcTransInfo entry;
        entry.MediaCode = media;
        entry.TenderKey = 3;
        entry.Amount = amount;
        entry.CardNum = card;
        entry.TransDate = when;
        entry.PosNum = posnum;
        reg::QueueItcOffline(context, entry);
    }

    // The queue's entries as "posnum card time".
    std::vector<std::string> queued() {
        std::vector<std::string> rows;
        if (auto& open = context.GiftHost.ItcOfflineTable; open && open->Active()) open->Close();
        reg::TTableVivEvuvaziOfflineRefTender table(context.settings());
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(platform::trim(table.FieldByName("PosNum").AsString()) + " " +
                           platform::trim(table.FieldByName("CardNum").AsString()) + " " +
                           table.FieldByName("TransTime").AsString());
        table.Close();
        return rows;
    }

    static bool has_posnum_index(platform::data::Table& table) {
        table.Open();
        const auto tags = table.IndexNames();
        table.Close();
        return std::any_of(tags.begin(), tags.end(), [](const std::string& t) { return platform::same_text(t, "posnum"); });
    }

    const platform::TDateTime day = platform::encode_date(2026, 6, 12);
};

// ---- Start-up ----

struct itclink_PortCase {
    const char* routing;
    std::int32_t port;
};
void PrintTo(const itclink_PortCase& c, std::ostream* os) {
    *os << '"' << c.routing << "\" -> " << c.port;
}

class ItcLinkPortTest : public ItcLinkTest, public ::testing::WithParamInterface<itclink_PortCase> {};

TEST_P(ItcLinkPortTest, StartUpSetsTheConnectionFromTheStoreAndTheOptions) {
    fx.set_store_text(shared::StoreTagField::GC_IPAddress, "10.1.2.3");
    fx.set_store_text(shared::StoreTagField::GC_RoutingAddress, GetParam().routing);
    context.LoadSettingsRecords();
    fx.set_option("VivEvuvazi", "DeviceID", "LANE-4");
    start();
    reg::ItcPosApi& api = reg::ItcModule(context).PosApi();
    EXPECT_EQ(api.ServerIP, "10.1.2.3");
    EXPECT_EQ(api.ServerPort, GetParam().port);
    EXPECT_EQ(api.DeviceID, "LANE-4");
    EXPECT_EQ(reg::ItcDeviceId(context), "LANE-4");
}

INSTANTIATE_TEST_SUITE_P(Ports, ItcLinkPortTest,
                         ::testing::Values(itclink_PortCase{"8020", 8020}, itclink_PortCase{"port80", 0},
                                           itclink_PortCase{"", 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ItcLinkTest, StartUpMakesTheThreeTablesAndIndexesAndLoadsTheValidList) {
    platform::fs::write_file(fx.term + "/" + reg::TListItcValidCardNumbers::kFileName, "1111\r\n2222\r\n");
    EXPECT_EQ(reg::ItcDeviceId(context), "");
    start();
    reg::TTableVivEvuvaziTransRefTender tender(context.settings());
    EXPECT_TRUE(has_posnum_index(tender));
    reg::TQryVivEvuvaziTransRefPurchase purchase(context.settings());
    EXPECT_TRUE(platform::fs::file_exists(purchase.FullPathToTable()));
    EXPECT_TRUE(platform::fs::file_exists(platform::fs::ChangeFileExt(purchase.FullPathToTable(), ".CDX")));
    reg::TQryVivEvuvaziOfflineRefTender offline(context.settings());
    EXPECT_TRUE(platform::fs::file_exists(offline.FullPathToTable()));
    ASSERT_NE(context.GiftHost.ItcValidCards, nullptr);
    EXPECT_TRUE(context.GiftHost.ItcValidCards->IsValid("2222"));
    EXPECT_FALSE(context.GiftHost.ItcValidCards->IsValid("3333"));

    // A second start keeps the tables and what they hold.
    reg::TQryVivEvuvaziTransRefTender rows(context.settings());
    rows.Insert("5", "1111", "", "", 2.0, false);
    start();
    EXPECT_EQ(rows.SelectByPosNum("5"), 1);
}

TEST(ItcLinkTime, HhnnGivesTheTimeOfDay) {
    EXPECT_DOUBLE_EQ(reg::ItcTimeFromHhnn("0905"), platform::encode_time(9, 5, 0));
    EXPECT_DOUBLE_EQ(reg::ItcTimeFromHhnn("2359"), platform::encode_time(23, 59, 0));
    EXPECT_DOUBLE_EQ(reg::ItcTimeFromHhnn("090"), 0.0);
    EXPECT_DOUBLE_EQ(reg::ItcTimeFromHhnn("xx30"), platform::encode_time(0, 30, 0));
}

// ---- Replay ----

TEST_F(ItcLinkTest, ReplaySendsEachEntryAndKeepsOnlyTheRefusedOnes) {
    itclink_FakeControl& fake = start();
    queue(41, "6050110000001111", 12.5, day + platform::encode_time(9, 5, 42));
    queue(42, "6050110000002222", 3.0, day + platform::encode_time(10, 0, 0));
    queue(43, "6050110000003333", 1.25, day + platform::encode_time(11, 30, 0));
    EXPECT_EQ(queued()[0], "41 6050110000001111 0905");
    fake.script = {itclink_answer(1, 0), itclink_answer(0, 0), itclink_answer(1, 0)};
    const int sleeps = fx.clock.sleeps();

    reg::ReplayItcOffline(context);
    ASSERT_EQ(fake.requests.size(), 3u);
    const reg::ItcTransaction& first = fake.requests[0];
    EXPECT_EQ(first.MediaCode, 12);
    EXPECT_EQ(first.Amount, 1250);
    EXPECT_EQ(first.CardNumber, "6050110000001111");
    EXPECT_DOUBLE_EQ(first.DateTime, day + platform::encode_time(9, 5, 0));
    EXPECT_EQ(first.TransactionNumber, 41);
    EXPECT_EQ(fake.timeouts, (std::vector<std::int32_t>{10, 10, 10}));
    EXPECT_EQ(fx.clock.sleeps(), sleeps + 1);
    EXPECT_EQ(queued(), std::vector<std::string>{"42 6050110000002222 1000"});
    const std::string log = log_text();
    EXPECT_NE(log.find("ITC offline mc: 12 card: 1111 amt: 12.5"), std::string::npos);
    EXPECT_NE(log.find("trans num: 41"), std::string::npos);
    EXPECT_NE(log.find("success code: 1"), std::string::npos);
    EXPECT_NE(log.find("error code  : 0"), std::string::npos);
    EXPECT_EQ(log.find("6050110000001111"), std::string::npos);
}

TEST_F(ItcLinkTest, ReplayEndsAtAnErrorCodeOrARaisedRequestAndDeletesNothing) {
    itclink_FakeControl& fake = start();
    queue(41, "1111", 1.0, day);
    queue(42, "2222", 2.0, day);
    fake.script = {itclink_answer(0, 503)};
    reg::ReplayItcOffline(context);
    EXPECT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(queued().size(), 2u);

    fake.script = {std::string("socket closed")};
    reg::ReplayItcOffline(context);
    EXPECT_EQ(fake.requests.size(), 2u);
    EXPECT_EQ(queued().size(), 2u);
    EXPECT_NE(log_text().find("Except Offline: socket closed"), std::string::npos);
}

TEST_F(ItcLinkTest, StartUpReplaysTheQueueAndAVoidDeletesItsSalesEntries) {
    start();
    queue(41, "1111", 1.0, day);
    queue(42, "2222", 2.0, day);
    queue(41, "3333", 3.0, day);
    EXPECT_EQ(reg::DeleteItcOfflineEntries(context, "41"), 2);
    EXPECT_EQ(queued(), std::vector<std::string>{"42 2222 0000"});
    // The queue goes on taking entries after the deletion.
    queue(44, "4444", 4.0, day);
    EXPECT_EQ(queued().size(), 2u);

    // The start-up step of host 5 replays what is left (the control as installed refuses to
    // send: nothing is deleted).
    reg::OpenGiftHostReferences(context);
    EXPECT_EQ(queued().size(), 2u);
    EXPECT_NE(log_text().find(std::string("Except Offline: ") + reg::kItcNotInstalled), std::string::npos);
}

// ---- The void ----

class itclink_AcceptingHost : public reg::GiftReversalHost {
public:
    int answer = 1;
    int calls = 0;
    int CardValueOperation(reg::RegisterContext&, const std::string&, const std::string&, double) override {
        ++calls;
        return answer;
    }
};

TEST_F(ItcLinkTest, AVoidDeletesTheSalesQueuedEntriesOnlyAfterItsTendersWereReversed) {
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    context.Transaction->new_transaction();
    context.Transaction->header().set_text("posnum", "41");
    context.Sale.open = true; // the void's text lines go into this sale
    start();
    queue(41, "1111", 1.0, day);
    queue(42, "2222", 2.0, day);
    reg::TQryVivEvuvaziTransRefTender tenders(context.settings());
    tenders.Insert("41", "1111", "", "", 5.0, false);
    itclink_AcceptingHost host_ops;

    host_ops.answer = 0;
    EXPECT_FALSE(reg::ReverseGiftCardsForVoid(context, &host_ops));
    EXPECT_EQ(queued().size(), 2u);

    host_ops.answer = 1;
    EXPECT_TRUE(reg::ReverseGiftCardsForVoid(context, &host_ops));
    EXPECT_EQ(host_ops.calls, 2);
    EXPECT_EQ(queued(), std::vector<std::string>{"42 2222 0000"});
    EXPECT_EQ(tenders.SelectByPosNum("41"), 0);

    host(6); // no host of the reversal: nothing stops the void
    EXPECT_TRUE(reg::ReverseGiftCardsForVoid(context, &host_ops));
    EXPECT_EQ(host_ops.calls, 2);
}

} // namespace
