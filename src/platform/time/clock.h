// The injectable clock: every "now" and every timed wait of the suite goes through a Clock,
// so tests can fix the time and run deadlines without sleeping for real.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/time/datetime.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time as a day number (see datetime.h).
    virtual TDateTime now() const = 0;
    // Milliseconds on a monotonic counter; only differences mean anything.
    virtual std::int64_t ticks_ms() const = 0;
    // The same counter read cheaply, lagging it by at most a few milliseconds: for judging
    // ages many times a second (the table's read-ahead asks it for every record it serves).
    virtual std::int64_t coarse_ticks_ms() const { return ticks_ms(); }
    // Waits about ms milliseconds (a fixed clock advances instead of sleeping).
    virtual void sleep_ms(int ms) = 0;
};

// The real clock: local time of day, steady ticks, real sleeps.
class SystemClock final : public Clock {
public:
    TDateTime now() const override;
    std::int64_t ticks_ms() const override;
    std::int64_t coarse_ticks_ms() const override;
    void sleep_ms(int ms) override;
};

// The process's real clock (stateless; shared only because it has nothing to share).
Clock& system_clock();

// A clock for tests: stands still until told to move; sleeping advances it at once.
class FixedClock final : public Clock {
public:
    explicit FixedClock(TDateTime start = 0.0) : now_(start) {}
    TDateTime now() const override { return now_; }
    std::int64_t ticks_ms() const override { return ticks_; }
    void sleep_ms(int ms) override {
        ++sleeps_;
        advance_ms(ms);
        if (onSleep_) onSleep_(sleeps_);
    }
    // Called after each sleep with the count of sleeps so far: what another program does
    // while a wait sleeps (empty: nothing).
    void set_on_sleep(std::function<void(int sleeps)> hook) { onSleep_ = std::move(hook); }

    void set(TDateTime value) { now_ = value; }
    // Moves both the time of day and the tick counter forward.
    void advance_ms(std::int64_t ms);
    // Number of sleep_ms calls so far (tests check that waits sleep between tries).
    int sleeps() const { return sleeps_; }

private:
    TDateTime now_;
    std::int64_t ticks_ = 0;
    int sleeps_ = 0;
    std::function<void(int)> onSleep_;
    friend class FixedClockAccess;
};

} // namespace platform
