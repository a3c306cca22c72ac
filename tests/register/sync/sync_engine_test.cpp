// The synchronisation engine without its window: preparation (store-and-forward, STATUS.DAT,
// failures), the posting request and message 1131 with its callback and busy flags, a feed
// request served between two sale records, the terminal directories, UPDATES.LOG and the
// link modes.
#include "register/sync/sync_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::SyncEngine;
using reg::SyncEngineHooks;
using shared::StoreTagField;
using shared::TermTagField;

class FakeStoreAndForward final : public reg::StoreAndForwardLink {
public:
    explicit FakeStoreAndForward(std::vector<std::string>& events) : events_(events) {}
    void Forward() override { events_.push_back("forward"); }
    bool Store(const std::string&, const std::string& code, const std::string&, double) override {
        events_.push_back("store " + code);
        return true;
    }

private:
    std::vector<std::string>& events_;
};

class SyncEngineTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        terminal_dir = fx.root + "/store/T1";
        testsupport::make_dirs(terminal_dir + "/UPDATES");
        fx.set_terminal_number(TermTagField::terminal_num, 1);
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir, 1);
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
    }
    // Hooks that record what the engine asks of its window.
    SyncEngineHooks recording() {
        SyncEngineHooks hooks;
        hooks.hide = [this] { events.push_back("hide"); };
        hooks.close = [this] { events.push_back("close"); };
        hooks.post_posting_message = [this] { events.push_back("message 1131"); };
        hooks.start_feed_timer = [this] { events.push_back("feed timer"); };
        hooks.make_store_and_forward = [this](SyncEngine&) -> std::unique_ptr<reg::StoreAndForwardLink> {
            events.push_back("make store-and-forward");
            return std::make_unique<FakeStoreAndForward>(events);
        };
        hooks.apply_roa_payments = [this](reg::RegisterContext&) { events.push_back("roa payments"); };
        return hooks;
    }
    void write_status(std::string_view bytes) {
        platform::fs::write_file(terminal_dir + "/STATUS.DAT", bytes);
    }
    std::string sync_log() const {
        const std::string path = terminal_dir + "/UPDATES/UPDATES.LOG";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }

    std::string terminal_dir;
    std::vector<std::string> events;
};

TEST_F(SyncEngineTest, StoreAndForwardIsMadeOnceAndForwardsAtEveryPreparation) {
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::StoreAndForward);
    SyncEngine engine(context, recording());
    EXPECT_EQ(engine.Prepare(), 0);
    EXPECT_EQ(engine.Prepare(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"make store-and-forward", "forward", "forward"}));

    // Other link modes make none.
    events.clear();
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::DirectStock);
    SyncEngine direct(context, recording());
    EXPECT_EQ(direct.Prepare(), 0);
    EXPECT_TRUE(events.empty());
}

struct StatusCase {
    const char* name;
    const char* bytes; // null: no STATUS.DAT
    bool closed;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class SyncStatusTest : public SyncEngineTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SyncStatusTest, TheClosedFlagWantsExactlySixBytesReadingClosed) {
    if (GetParam().bytes) write_status(GetParam().bytes);
    SyncEngine engine(context, recording());
    ASSERT_EQ(engine.Prepare(), 0);
    EXPECT_EQ(engine.Closed(), GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(Status, SyncStatusTest,
                         ::testing::Values(StatusCase{"Closed", "CLOSED", true},
                                           StatusCase{"ClosedFollowedByMore", "CLOSED\r\nby day close", true},
                                           StatusCase{"Close", "CLOSE", false},
                                           StatusCase{"Open", "OPEN", false},
                                           StatusCase{"LowerCase", "closed", false},
                                           StatusCase{"Missing", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncEngineTest, APreparationThatRaisesAnswersMinusOne) {
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::StoreAndForward);
    SyncEngineHooks hooks = recording();
    hooks.make_store_and_forward = [](SyncEngine&) -> std::unique_ptr<reg::StoreAndForwardLink> {
        throw std::runtime_error("queue table missing");
    };
    SyncEngine engine(context, hooks);
    EXPECT_EQ(engine.Prepare(), -1);
    EXPECT_FALSE(engine.PostingBusy());
}

TEST_F(SyncEngineTest, APostingRequestRunsWhenMessage1131IsDelivered) {
    context.Client = reg::ClientEdition("Brantel Home Centre");
    SyncEngineHooks hooks = recording();
    hooks.posting_pass = [this](SyncEngine& e) {
        events.push_back(std::string("posting pass, busy ") + (e.PostingBusy() ? "yes" : "no"));
    };
    SyncEngine engine(context, hooks);
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartPosting([this, &engine] {
        events.push_back(std::string("done, busy ") + (engine.PostingBusy() ? "yes" : "no"));
    });
    EXPECT_TRUE(engine.PostingBusy());
    EXPECT_TRUE(engine.PostingTimerEnabled());
    EXPECT_EQ(events, (std::vector<std::string>{"roa payments", "hide", "message 1131"}));

    events.clear();
    engine.TimerPartSyncTimer(); // the message delivered
    EXPECT_EQ(events, (std::vector<std::string>{"posting pass, busy yes", "done, busy yes", "close"}));
    EXPECT_FALSE(engine.PostingBusy());
    EXPECT_FALSE(engine.PostingTimerEnabled());

    // The standard edition applies no payments first.
    events.clear();
    context.Client = reg::ClientEdition("");
    engine.StartPosting({});
    EXPECT_EQ(events, (std::vector<std::string>{"hide", "message 1131"}));
}

TEST_F(SyncEngineTest, AFeedRequestMadeWhileThePostingPassPumpsRunsBetweenTwoRecords) {
    SyncEngineHooks hooks = recording();
    SyncEngine* running = nullptr;
    hooks.pump = [&running, this] {
        // The feed timer ticks in the message loop the posting pass pumps.
        if (running && running->FeedTimerEnabled()) {
            events.push_back("feed pass");
            running->TimerLocalDBTimer();
        }
    };
    hooks.posting_pass = [this](SyncEngine& e) {
        events.push_back("sale record 1");
        e.StartFeedApply(); // a key at the idle prompt asks for the feed meanwhile
        e.Pump();
        events.push_back("sale record 2");
        e.Pump();
    };
    SyncEngine engine(context, hooks);
    running = &engine;
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartPosting({});
    engine.TimerPartSyncTimer();
    // The feed's busy flag came and went while posting was busy: neither hid nor closed the
    // window again; the posting pass's end closed it.
    EXPECT_EQ(events, (std::vector<std::string>{"hide", "message 1131", "sale record 1", "feed timer",
                                                "feed pass", "sale record 2", "close"}));
    EXPECT_FALSE(engine.FeedBusy());
}

TEST_F(SyncEngineTest, TheFeedTimerCatchesWhatThePassRaisesAndClearsItsBusyFlag) {
    // The feed's lock file cannot be had (a folder stands in its place): taking the feed fails.
    platform::fs::write_file(terminal_dir + "/UPDATES/UPDATES.PLU", "99\r\n");
    testsupport::make_dirs(terminal_dir + "/UPDATES/LOCK.PLU");
    fx.set_store_number(StoreTagField::offline_update_iterations, 10);
    context.LoadSettingsRecords();
    SyncEngine engine(context, recording());
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartFeedApply();
    EXPECT_TRUE(engine.FeedBusy());
    EXPECT_NO_THROW(engine.TimerLocalDBTimer());
    EXPECT_FALSE(engine.FeedBusy());
    EXPECT_FALSE(engine.FeedTimerEnabled());
    EXPECT_EQ(events, (std::vector<std::string>{"hide", "feed timer", "close"}));
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged = logged || line.rfind("update local databases except: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(platform::fs::read_file(terminal_dir + "/UPDATES/UPDATES.PLU"), "99\r\n");
}

TEST_F(SyncEngineTest, TheFeedTimerAppliesThisTerminalsFeedAndCountsItsLines) {
    platform::fs::write_file(terminal_dir + "/UPDATES/UPDATES.PLU", "99\r\n\r\n99\r\n");
    fx.set_store_number(StoreTagField::offline_update_iterations, 10);
    context.LoadSettingsRecords();
    std::vector<long> counts;
    SyncEngineHooks hooks = recording();
    hooks.counter = [&counts](reg::SyncCounter counter, long value) {
        if (counter == reg::SyncCounter::FeedLines) counts.push_back(value);
    };
    SyncEngine engine(context, hooks);
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartFeedApply();
    engine.TimerLocalDBTimer();
    EXPECT_EQ(counts, (std::vector<long>{1, 2}));
    EXPECT_FALSE(platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.PLU"));
    EXPECT_FALSE(platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.STA"));
    const std::string ini = platform::fs::read_file(fx.ini_path());
    EXPECT_NE(ini.find("LastUpdated_Date=20260615"), std::string::npos) << ini;
}

TEST_F(SyncEngineTest, AFeedLongerThanOneBatchIsTakenABatchAtATimeUntilItIsEmpty) {
    std::string feed;
    for (int i = 0; i < 10; ++i)
        feed += "99\r\n";
    platform::fs::write_file(terminal_dir + "/UPDATES/UPDATES.PLU", feed);
    fx.set_store_number(StoreTagField::offline_update_iterations, 4);
    context.LoadSettingsRecords();
    long applied = 0;
    SyncEngineHooks hooks = recording();
    hooks.counter = [&applied](reg::SyncCounter counter, long) {
        if (counter == reg::SyncCounter::FeedLines) ++applied;
    };
    SyncEngine engine(context, hooks);
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartFeedApply();
    int ticks = 0;
    // Each tick of the feed timer is one batch; the engine starts the timer again while lines
    // are left and stays busy until the feed is empty.
    while (engine.FeedBusy() && ticks < 10) {
        events.clear();
        engine.TimerLocalDBTimer();
        ++ticks;
        const bool more = engine.FeedBusy();
        EXPECT_EQ(std::count(events.begin(), events.end(), "feed timer"), more ? 1 : 0) << "tick " << ticks;
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(applied, 10);
    EXPECT_FALSE(platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.PLU"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "close"), 1);
}

TEST_F(SyncEngineTest, TheTerminalDirectoriesComeFromBothListsOfTheStoreRecord) {
    fx.set_store_text(StoreTagField::TerminalDirs, "S:\\POLL", 0);
    fx.set_store_text(StoreTagField::TerminalDirs, "S:\\T15", 15);
    fx.set_store_text(StoreTagField::TerminalDirsMore, "S:\\T16", 0);
    fx.set_store_text(StoreTagField::TerminalDirsMore, "S:\\T17", 1);
    fx.set_store_text(StoreTagField::TerminalDirsMore, "S:\\T32", 16);
    fx.set_terminal_number(TermTagField::terminal_num, 17);
    context.LoadSettingsRecords();
    SyncEngine engine(context, recording());
    ASSERT_EQ(engine.Prepare(), 0);
    const auto all = engine.TerminalDirectories();
    EXPECT_EQ(all[0], "S:\\POLL");
    EXPECT_EQ(all[1], terminal_dir);
    EXPECT_EQ(all[15], "S:\\T15");
    EXPECT_EQ(all[16], "S:\\T16");
    EXPECT_EQ(all[17], "S:\\T17");
    EXPECT_EQ(all[32], "S:\\T32");
    EXPECT_EQ(all[2], "");
    EXPECT_EQ(engine.OwnDirectory(), "S:\\T17");
}

TEST_F(SyncEngineTest, UpdatesLogLinesCarryTheDateAndTwelveHourTime) {
    SyncEngine engine(context, recording());
    context.Options.PartSyncDiagnostic = true;
    fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(13, 4, 5));
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartPosting({});
    engine.TimerPartSyncTimer();
    EXPECT_EQ(sync_log(), "20240105 01:04:05pm  partsync 1   \r\n20240105 01:04:05pm  partsync 2   \r\n");
}

TEST_F(SyncEngineTest, ThePostingPassStopsAfterItsFirstLineWithoutADirectory) {
    context.Options.PartSyncDiagnostic = true;
    SyncEngine engine(context, recording());
    ASSERT_EQ(engine.Prepare(), 0);
    engine.StartPosting({});
    engine.TimerPartSyncTimer();
    // Without a link mode the pass ends after its second line: there is nothing to post.
    const auto diagnostic = fx.diagnostic_log_texts();
    EXPECT_EQ(std::count(diagnostic.begin(), diagnostic.end(), "PostSales not available"), 0);

    // Terminal 2 has no directory: the pass ends after its first line (which no log holds,
    // the log lying in the missing directory) and never reaches the posting.
    fx.set_terminal_number(TermTagField::terminal_num, 2);
    context.LoadSettingsRecords();
    SyncEngine other(context, recording());
    ASSERT_EQ(other.Prepare(), 0);
    other.StartPosting({});
    other.TimerPartSyncTimer();
    const auto after = fx.diagnostic_log_texts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "PostSales not available"), 0);
    EXPECT_EQ(sync_log(), "20260615 02:03:09pm  partsync 1   \r\n20260615 02:03:09pm  partsync 2   \r\n");
}

TEST_F(SyncEngineTest, WithoutThePartSyncOptionNoLogIsWritten) {
    context.Options.PartSyncDiagnostic = false;
    SyncEngine engine(context, recording());
    engine.LogLine("partsync 1");
    EXPECT_FALSE(platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.LOG"));

    // A log that cannot be opened (its folder missing) loses its lines quietly.
    context.Options.PartSyncDiagnostic = true;
    std::filesystem::remove_all(terminal_dir + "/UPDATES");
    engine.LogLine("partsync 1");
    EXPECT_FALSE(platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.LOG"));
}

TEST_F(SyncEngineTest, LinkModes) {
    struct Case {
        int mode;
        bool store_and_forward, direct, customers;
    } cases[] = {{0, false, false, false},
                 {1, false, false, false},
                 {2, false, true, false},
                 {3, false, true, true},
                 {4, true, false, false}};
    for (const Case& c : cases) {
        fx.set_store_number(StoreTagField::support_network_offline, c.mode);
        context.LoadSettingsRecords();
        SyncEngine engine(context, recording());
        EXPECT_EQ(engine.IsStoreAndForward(), c.store_and_forward) << c.mode;
        EXPECT_EQ(engine.IsDirectStock(), c.direct) << c.mode;
        EXPECT_EQ(engine.IsCustomerLinked(), c.customers) << c.mode;
    }
}

TEST_F(SyncEngineTest, StatusOpenIsWrittenUnlessTheDayCloseHasTheTerminal) {
    SyncEngine engine(context, recording());
    EXPECT_EQ(engine.WriteStatusOpen(), 0);
    EXPECT_EQ(platform::fs::read_file(terminal_dir + "/STATUS.DAT"), "OPEN");
    write_status("CLOSED");
    EXPECT_EQ(engine.WriteStatusOpen(), 0);
    EXPECT_EQ(platform::fs::read_file(terminal_dir + "/STATUS.DAT"), "CLOSED");
}

TEST_F(SyncEngineTest, TheSaleBufferHoldsTheLargestSale) {
    SyncEngine engine(context, recording());
    EXPECT_EQ(engine.SaleBuffer().size(), 359u + 450u * 141u);
}

} // namespace
