// The real clock and the fixed clock for tests.
#include "platform/time/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

TDateTime SystemClock::now() const {
    const auto now = std::chrono::system_clock::now();
    return local_from_unix_ms(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

std::int64_t SystemClock::ticks_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t SystemClock::coarse_ticks_ms() const {
    // The kernel's tick-time copy of the monotonic clock: a few nanoseconds to read where the
    // exact clock costs tens (and a system call on some virtual machines).
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return ticks_ms();
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::sleep_ms(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock& system_clock() {
    static SystemClock clock;
    return clock;
}

void FixedClock::advance_ms(std::int64_t ms) {
    now_ += static_cast<double>(ms) / kMsPerDay;
    ticks_ += ms;
}

} // namespace platform
