// One scheduler instance claiming events: waits for a line "go" on stdin, then claims
// ev0.INI .. ev<count - 1>.INI of the events folder in turn and prints "ran <file>" for each
// claim it won, then "done". The time of day stays in one minute (so every claim is for the
// same run); its tick counter and sleeps are real, so the claims lock waits for real.
// Usage: claimer <program folder> <user> <service 0|1> <count>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "scheduler/engine.h"

namespace {

class HeldMinuteClock final : public platform::Clock {
public:
    platform::TDateTime now() const override {
        return platform::encode_date(2026, 3, 6) + platform::encode_time(10, 15, 20);
    }
    std::int64_t ticks_ms() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep_ms(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    HeldMinuteClock clock;
    scheduler::NullEngineHost host;
    scheduler::EngineSetup setup;
    setup.program_folder = argv[1];
    setup.user_name = argv[2];
    setup.service_mode = std::string(argv[3]) == "1";
    scheduler::Engine engine(std::move(setup), clock, host);
    engine.set_event_pump({});
    const int count = std::atoi(argv[4]);

    std::string line;
    if (!std::getline(std::cin, line) || line != "go") return 3;
    for (int i = 0; i < count; ++i) {
        const std::string name = "ev" + std::to_string(i) + ".INI";
        if (engine.ClaimEventExecution(name) == 1) std::printf("ran %s\n", name.c_str());
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
