// The real clock and the fixed clock for tests.
#include "platform/time/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

TDateTime SystemClock::now() const {
    const auto now = std::chrono::system_clock::now();
    const auto ms_since_epoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms_since_epoch / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int ms = static_cast<int>(ms_since_epoch % 1000);
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return encode_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           encode_time(local.tm_hour, local.tm_min, second, ms);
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
