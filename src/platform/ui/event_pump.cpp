// The event pump and the interface-live wait (see event_pump.h).
#include "platform/ui/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdint>

#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

void pump_events(int max_ms) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(max_ms, 0));
}

bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms,
                const EventPump& pump) {
    const std::int64_t start = clock.ticks_ms();
    const int step = std::max(step_ms, 1);
    for (;;) {
        // Testing before the deadline check means that even a zero or negative timeout asks done()
        // once.
        if (done()) return true;
        // Recomputed from the clock on each pass, so time spent in done() or the pump counts
        // against the timeout.
        const std::int64_t left = static_cast<std::int64_t>(timeout_ms) - (clock.ticks_ms() - start);
        if (left <= 0) return false;
        // With a timeout of 25, a step of 10 and only the sleeps taking time, the steps are 10, 10
        // and 5.
        const int this_step = static_cast<int>(std::min<std::int64_t>(step, left));
        if (pump) pump(this_step);
        clock.sleep_ms(this_step);
    }
}

bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms, UiService& ui) {
    return wait_until(clock, timeout_ms, done, step_ms, [&ui](int max_ms) { ui.pump_events(max_ms); });
}

} // namespace platform::ui
