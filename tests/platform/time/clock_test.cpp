// The system clock reads the local time of day; the fixed clock moves only when told.
#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

// The expected bounds are read from the same real-time clock, to the millisecond: time() reads
// the kernel's tick copy, which can still show the last second just after the clock has passed
// it.
platform::TDateTime local_at(std::chrono::system_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    localtime_r(&secs, &t);
    return platform::encode_date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
           platform::encode_time(t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms % 1000));
}

TEST(SystemClock, NowIsTheLocalDateAndTime) {
    platform::Clock& clock = platform::system_clock();
    const auto before = std::chrono::system_clock::now();
    const platform::TDateTime now = clock.now();
    const auto after = std::chrono::system_clock::now();
    const double one_ms = 1.0 / 86400000.0;
    EXPECT_GE(now, local_at(before) - one_ms);
    EXPECT_LE(now, local_at(after) + one_ms);
    EXPECT_EQ(&platform::system_clock(), &clock);
}

TEST(SystemClock, TicksAreMonotonicAndSleepWaits) {
    platform::Clock& clock = platform::system_clock();
    const auto start = clock.ticks_ms();
    clock.sleep_ms(20);
    const auto end = clock.ticks_ms();
    EXPECT_GE(end - start, 20);
    EXPECT_LT(end - start, 5000);
}

// The coarse counter is the same counter, lagging it by at most a few ticks of the kernel;
// a fixed clock answers its own ticks.
TEST(SystemClock, CoarseTicksFollowTheTicks) {
    platform::Clock& clock = platform::system_clock();
    const auto before = clock.ticks_ms();
    const auto coarse = clock.coarse_ticks_ms();
    const auto after = clock.ticks_ms();
    EXPECT_LE(coarse, after);
    EXPECT_GE(coarse, before - 50);
    clock.sleep_ms(30);
    EXPECT_GE(clock.coarse_ticks_ms() - coarse, 20);

    platform::FixedClock fixed;
    fixed.advance_ms(1234);
    EXPECT_EQ(static_cast<platform::Clock&>(fixed).coarse_ticks_ms(), 1234);
}

TEST(FixedClock, StandsStillUntilMoved) {
    const double start = platform::encode_date(2012, 3, 5) + platform::encode_time(23, 59, 0);
    platform::FixedClock clock(start);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.ticks_ms(), 0);

    clock.advance_ms(90000);
    EXPECT_EQ(clock.ticks_ms(), 90000);
    EXPECT_EQ(platform::format_date_time("yyyymmdd hh:nn:ss", clock.now()), "20120306 00:00:30");
    EXPECT_EQ(clock.sleeps(), 0);

    clock.set(platform::encode_date(2000, 1, 1));
    EXPECT_EQ(clock.now(), platform::encode_date(2000, 1, 1));
    EXPECT_EQ(clock.ticks_ms(), 90000);
}

TEST(FixedClock, SleepingCountsAndAdvancesAtOnce) {
    platform::FixedClock clock(platform::encode_date(2020, 6, 1));
    platform::Clock& as_clock = clock;
    as_clock.sleep_ms(250);
    as_clock.sleep_ms(750);
    EXPECT_EQ(clock.sleeps(), 2);
    EXPECT_EQ(clock.ticks_ms(), 1000);
    EXPECT_EQ(platform::decode_time(clock.now()).second, 1);
}

} // namespace
