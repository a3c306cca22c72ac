// The store's next customer number file, NextCustomerNum.dat in the data directory: a text
// file whose first line holds the next customer number. Every program that takes or sets the
// number goes through this class, which reads, and reads then rewrites, under an exclusive
// byte-range lock on the file held from the read to the rewrite, so that a number being taken
// is never overwritten by another program's save. The file is never created here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Clock;
}

namespace bo {

inline constexpr const char* kNextCustomerNumberFileName = "NextCustomerNum.dat";

class NextCustomerNumberFile {
public:
    // `path` names the file; the lock is waited for up to `timeout_ms` of the clock's ticks.
    NextCustomerNumberFile(std::string path, platform::Clock& clock, int timeout_ms = 10000);

    const std::string& Path() const { return path_; }
    bool Exists() const;

    // The first line as an integer: nullopt when the file is missing; 0 when the file is
    // empty or its first line is not a positive number. Throws platform::Error naming the
    // file when the lock is not had in time or the file cannot be read.
    std::optional<std::int32_t> Read();
    // Under one lock: reads the number (as Read) and rewrites the file with the one line that
    // `next` answers for it. False when the file is missing (nothing is created). Throws as
    // Read, and when the file cannot be written.
    bool Rewrite(const std::function<std::string(std::int32_t current)>& next);
    // Under one lock: hands `next` the first line as it stands (without its line end) and its
    // number (as Read); the file is rewritten with the line `next` answers, or left as it is
    // when it answers nullopt. False when the file is missing. Throws as Rewrite.
    bool Update(const std::function<std::optional<std::string>(const std::string& first_line,
                                                               std::int32_t current)>& next);
    // Rewrite with the number when it is above 0, else with an empty line.
    bool Write(std::int32_t number);
    // Rewrite with the number's successor; answers the number taken (nullopt: no file). A file
    // without a positive number gives 1 and keeps 2.
    std::optional<std::int32_t> Take();

    // The first line's number by the file's rule: not a number, or 0 or less, gives 0.
    static std::int32_t ParseFirstLine(const std::string& contents);
    // The line written for a number: its decimal text above 0, else empty.
    static std::string LineFor(std::int32_t number);

    // Runs between two tries of the lock instead of the clock's sleep (an event pump).
    std::function<void(int ms)> BetweenTries;

private:
    std::string path_;
    platform::Clock& clock_;
    int timeout_ms_;
};

} // namespace bo
