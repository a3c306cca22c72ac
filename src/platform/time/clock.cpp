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
