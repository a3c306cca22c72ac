// The event pump and the interface-live wait (see event_pump.h).
#include "platform/ui/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

namespace {

int waits_running = 0;
std::vector<std::function<void()>> after_waits;

void post_to_event_loop(std::function<void()> then) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(then), Qt::QueuedConnection);
}

} // namespace

EventLoopWaitScope::EventLoopWaitScope() { ++waits_running; }

EventLoopWaitScope::~EventLoopWaitScope() {
    if (--waits_running > 0) return;
    std::vector<std::function<void()>> due;
    due.swap(after_waits);
    for (auto& then : due)
        post_to_event_loop(std::move(then));
}

int event_loop_waits_running() { return waits_running; }

void after_event_loop_waits(std::function<void()> then) {
    if (waits_running > 0)
        after_waits.push_back(std::move(then));
    else
        post_to_event_loop(std::move(then));
}

void pump_events(int max_ms) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(max_ms, 0));
}

bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms,
                const EventPump& pump) {
    const EventLoopWaitScope waiting;
    const std::int64_t start = clock.ticks_ms();
    const int step = std::max(step_ms, 1);
    for (;;) {
        if (done()) return true;
        const std::int64_t left = static_cast<std::int64_t>(timeout_ms) - (clock.ticks_ms() - start);
        if (left <= 0) return false;
        const int this_step = static_cast<int>(std::min<std::int64_t>(step, left));
        if (pump) pump(this_step);
        clock.sleep_ms(this_step);
    }
}

bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms, UiService& ui) {
    return wait_until(clock, timeout_ms, done, step_ms, [&ui](int max_ms) { ui.pump_events(max_ms); });
}

} // namespace platform::ui
