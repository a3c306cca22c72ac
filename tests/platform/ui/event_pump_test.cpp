// Tests of the interface-live wait: it pumps between checks, gives up at the clock's deadline
// and returns as soon as the condition holds, all on a fixed clock.
#include "platform/ui/event_pump.h"

#include <QObject>

#include <gtest/gtest.h>

#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"

namespace platform::ui {
namespace {

struct PumpLog {
    std::vector<int> steps;
    EventPump pump() {
        return [this](int max_ms) { steps.push_back(max_ms); };
    }
};

TEST(WaitUntilTest, GivesUpAtTheDeadlineAfterCheckingOnceMore) {
    FixedClock clock;
    PumpLog log;
    int checks = 0;
    const bool done = wait_until(
        clock, 100,
        [&] {
            ++checks;
            return false;
        },
        30, log.pump());

    EXPECT_FALSE(done);
    EXPECT_EQ(clock.ticks_ms(), 100);
    EXPECT_EQ(log.steps, (std::vector<int>{30, 30, 30, 10})) << "the last step is cut to the deadline";
    EXPECT_EQ(checks, 5);
}

TEST(WaitUntilTest, ReturnsAsSoonAsDone) {
    FixedClock clock;
    PumpLog log;
    int checks = 0;
    EXPECT_TRUE(wait_until(
        clock, 1000, [&] { return ++checks == 3; }, 50, log.pump()));
    EXPECT_EQ(clock.ticks_ms(), 100);
    EXPECT_EQ(log.steps.size(), 2u);
}

TEST(WaitUntilTest, AlreadyDoneNeitherPumpsNorWaits) {
    FixedClock clock;
    PumpLog log;
    EXPECT_TRUE(wait_until(
        clock, 1000, [] { return true; }, 50, log.pump()));
    EXPECT_EQ(clock.ticks_ms(), 0);
    EXPECT_TRUE(log.steps.empty());
}

TEST(WaitUntilTest, ZeroTimeoutChecksOnce) {
    FixedClock clock;
    PumpLog log;
    int checks = 0;
    EXPECT_FALSE(wait_until(
        clock, 0,
        [&] {
            ++checks;
            return false;
        },
        50, log.pump()));
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(log.steps.empty());
}

// The answer to a posted request arrives through Qt's queue while the wait pumps it.
TEST(WaitUntilTest, DesktopPumpDeliversPostedMessagesDuringTheWait) {
    struct Peer : QObject {
        bool event(QEvent* e) override {
            if (as_window_message(e)) {
                answered = true;
                return true;
            }
            return QObject::event(e);
        }
        bool answered = false;
    } peer;
    FixedClock clock;
    post_window_message(&peer, WM_SINGLE_INSTANCE_ANSWER);
    EXPECT_TRUE(wait_until(
        clock, 1000, [&] { return peer.answered; }, 50));
    EXPECT_EQ(clock.ticks_ms(), 50);
}

TEST(WaitUntilTest, ScriptedUiPumpStandsInForTheInterface) {
    ScriptedUi scripted;
    bool answered = false;
    scripted.set_pump([&](int) {
        if (scripted.pump_count() == 3) answered = true;
    });
    FixedClock clock;
    EXPECT_TRUE(wait_until(
        clock, 1000, [&] { return answered; }, 20, scripted));
    EXPECT_EQ(scripted.pump_count(), 3);
    EXPECT_EQ(clock.ticks_ms(), 60);
}

} // namespace
} // namespace platform::ui
