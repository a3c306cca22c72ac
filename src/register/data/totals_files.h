// The terminal totals (summary.dat, 3558 bytes) and grand totals (grand.dat, 64 bytes) files
// of a terminal, moved whole, under the byte lock on byte 0 (length 1) of summary.dat.
//
// Both files lie in the terminal's directory (entry `terminal` of the store record's
// terminal directory list), or in the working directory after set_totals_local. The field
// meaning of the two records belongs to sale completion and the terminal summary.
// The lock wait tries, sleeps briefly on the context's clock and tries again for at most
// 30000 ms of the clock, without pumping events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/files.h"

namespace reg {

class RegisterSettings;

inline constexpr std::size_t kTotalsBytes = 3558;
inline constexpr std::size_t kGrandTotalsBytes = 64;
inline constexpr int kTotalsLockTimeoutMs = 30000;

// Results of write_grand_totals.
inline constexpr int kTotalsWritten = 0;
inline constexpr int kTotalsWriteFailed = -1; // summary.dat not written; the lock is kept
inline constexpr int kGrandWriteFailed = -2;  // summary.dat written, grand.dat not

class TotalsFiles {
public:
    explicit TotalsFiles(RegisterSettings& settings);

    // Opens (creating filled with zeros when missing) both files of the terminal and zeroes
    // both blocks. Null when a file cannot be created or opened.
    std::uint8_t* open_totals(int terminal);
    std::uint8_t* totals_record() { return totals_.empty() ? nullptr : totals_.data(); }
    std::uint8_t* grand_record() { return grand_.empty() ? nullptr : grand_.data(); }
    std::vector<std::uint8_t>& totals_block() { return totals_; }
    std::vector<std::uint8_t>& grand_block() { return grand_; }
    void close_totals();

    // 0 when byte 0 of summary.dat is locked, -1 after 30000 ms of the clock without it.
    int lock_totals();
    // What runs between two tries of the lock (given the pause in ms); unset: the clock's
    // sleep. Tests set it to act while the register waits.
    std::function<void(int ms)> lock_wait;
    void unlock_totals();
    // With lock: lock_totals first (-1 and nothing read when it fails). Reads grand.dat and
    // summary.dat into the blocks; answers the bytes read from summary.dat.
    int read_totals(bool lock);
    // Writes grand.dat and summary.dat whole. kTotalsWriteFailed keeps the lock; otherwise the
    // lock is released when `unlock` is set and the result tells whether grand.dat was written.
    int write_grand_totals(bool unlock);

    const std::string& totals_path() const { return totals_path_; }
    const std::string& grand_path() const { return grand_path_; }

private:
    std::string file_path(int terminal, const char* name) const;

    RegisterSettings& settings_;
    platform::fs::File totals_file_;
    platform::fs::File grand_file_;
    std::vector<std::uint8_t> totals_;
    std::vector<std::uint8_t> grand_;
    std::string totals_path_;
    std::string grand_path_;
};

} // namespace reg
