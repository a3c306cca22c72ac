// The one event-pump helper: waits that keep the interface alive pump pending events between
// checks, and deadlines run on the injectable clock so tests never wait for real.
#pragma once

#include <functional>

namespace platform {
class Clock;
}

namespace platform::ui {

class UiService;

// Processes pending events for at most max_ms milliseconds.
using EventPump = std::function<void(int max_ms)>;

// The desktop pump: processes Qt's pending events of this thread for at most max_ms (returns
// as soon as the queue is empty; never blocks waiting for new events). Without an application
// object it does nothing.
void pump_events(int max_ms);

// Waits until done() answers true or timeout_ms have passed on clock, checking done() first
// and then after every step: each step pumps events (pump) and then sleeps step_ms on the
// clock, so the interface stays live and a fixed clock moves on without real waiting.
// done() is checked once more at the deadline. Returns whether done() answered true.
// step_ms below 1 counts as 1; the last step is cut to the deadline.
bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms,
                const EventPump& pump = pump_events);

// The same, pumping through a UI service (the scripted service runs the test's pump).
bool wait_until(Clock& clock, int timeout_ms, const std::function<bool()>& done, int step_ms, UiService& ui);

} // namespace platform::ui
