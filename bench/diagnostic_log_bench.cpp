// Benchmark of the register's diagnostic log call: LogDiagnostic with the switch off (the one
// test every routine of the register pays) and with it on (one dated line appended to the
// day's ZuzLog file per call). Prints calls per second of each. Optional arguments: the
// number of calls with the switch off (default 200,000,000) and on (default 1,000,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "register/core/diagnostic_log.h"
#include "register_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const long off_calls = argument(argc, argv, 1, 200'000'000L);
    const long on_calls = argument(argc, argv, 2, 1'000'000L);

    char root_template[] = "/tmp/diaglog_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double off_seconds = 0;
    double on_seconds = 0;
    std::uintmax_t log_bytes = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        const std::string text = "add_detail() start";

        reg::SetDiagnosticLog(context, false);
        auto start = Clock::now();
        for (long i = 0; i < off_calls; ++i) {
            reg::LogDiagnostic(context, text);
            // Keeps the loop from being folded away: the switch may change between calls.
            asm volatile("" ::: "memory");
        }
        off_seconds = seconds_since(start);

        reg::SetDiagnosticLog(context, true);
        reg::LogDiagnostic(context, "open"); // the first line creates the day's file
        start = Clock::now();
        for (long i = 0; i < on_calls; ++i)
            reg::LogDiagnostic(context, text);
        on_seconds = seconds_since(start);
        context.CloseDiagnosticLog();
        for (const auto& entry : std::filesystem::directory_iterator(fx.term))
            if (entry.path().filename().string().rfind("ZuzLog", 0) == 0) log_bytes += entry.file_size();
    }
    std::filesystem::remove_all(root);

    std::printf("LogDiagnostic, switch off: %ld calls in %.3f s = %.0f calls/s (%.2f ns per call)\n",
                off_calls, off_seconds, off_calls / off_seconds, off_seconds * 1e9 / off_calls);
    std::printf(
        "LogDiagnostic, switch on:  %ld calls in %.3f s = %.0f calls/s (%.2f us per call), log %ju bytes\n",
        on_calls, on_seconds, on_calls / on_seconds, on_seconds * 1e6 / on_calls, log_bytes);
    return 0;
}
