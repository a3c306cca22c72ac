// Benchmark of a serial port's receive path: one million bytes through DoRxChar (the receive
// handler, the 256-byte buffer) while the main thread takes them with GetByte, first fed
// straight from a second thread in the receive thread's 4 KB chunks, then end to end from the
// far end of a socat pseudo-terminal pair through the port's receive thread. Prints bytes per
// second and the heap allocations made while the bytes flowed (the path must make none per
// byte). Optional argument: the number of bytes (default 1,000,000).
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "pty_pair.h"
#include "register/devices/serial_obj.h"

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<bool> g_counting{false};

using SteadyClock = std::chrono::steady_clock;

double seconds_since(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

struct Run {
    long long handled = 0;
    long long taken = 0;
    double seconds = 0;
    long long allocations = 0;
};

void report(const char* what, long long bytes, const Run& run) {
    std::printf("%-34s %9lld bytes  %7.3f s  %12.0f bytes/s  handled %lld  taken by GetByte %lld  "
                "allocations %lld (%.6f per byte)\n",
                what, bytes, run.seconds, run.handled / run.seconds, run.handled, run.taken, run.allocations,
                static_cast<double>(run.allocations) / static_cast<double>(bytes));
}

// The main thread drains the buffer with GetByte until the handler has seen every byte.
template <typename Feed>
Run measure(reg::TSerialObj& port, std::atomic<long long>& handled, long long bytes, Feed feed) {
    Run run;
    g_allocations = 0;
    g_counting = true;
    const auto start = SteadyClock::now();
    std::thread feeder(feed);
    while (handled.load(std::memory_order_relaxed) < bytes) {
        if (port.GetByte() >= 0)
            ++run.taken;
        else
            std::this_thread::yield();
    }
    feeder.join();
    while (port.GetByte() >= 0) ++run.taken;
    run.seconds = seconds_since(start);
    g_counting = false;
    run.allocations = g_allocations.load();
    run.handled = handled.load();
    return run;
}

} // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the serial port's notifiers belong to an application thread
    const long long bytes = argc > 1 ? std::atoll(argv[1]) : 1000000;
    std::string data(static_cast<std::size_t>(bytes), '\0');
    for (long long i = 0; i < bytes; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>(i % 255 + 1);

    platform::ui::ScriptedUi ui;
    testsupport::PtyPair pair;
    reg::PortRegistry registry(reg::PortEnvironment{platform::system_clock(), ui, {}, {}, {}});
    reg::ScopedPortRegistry installed(registry);
    registry.Environment().map.set_device(1, pair.near_path());

    std::atomic<long long> handled{0};
    reg::TSerialObj& port = reg::serial_open("COM1", 115200, 0, 8, 1, "", [&](reg::TSerialObj&) {
        handled.fetch_add(1, std::memory_order_relaxed);
    });

    // The layer alone: DoRxChar fed as the receive thread feeds it.
    const Run direct = measure(port, handled, bytes, [&] {
        for (std::size_t at = 0; at < data.size(); at += 4096)
            port.DoRxChar(std::string_view(data).substr(at, 4096));
    });
    report("DoRxChar from a second thread", bytes, direct);

    // End to end: far end of the pair, the port's receive thread, the handler, GetByte.
    handled = 0;
    port.ClearBuffer();
    if (!port.Open("")) {
        std::fprintf(stderr, "cannot open the pseudo-terminal\n");
        return 1;
    }
    const Run pty = measure(port, handled, bytes, [&] { pair.far_write(data); });
    report("socat pair through the receive thread", bytes, pty);
    port.Close();
    return 0;
}
