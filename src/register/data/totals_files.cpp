// The terminal and grand totals files and their byte lock.
#include "register/data/totals_files.h"

#include <algorithm>

#include "platform/core/error.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"

namespace reg {

namespace fs = platform::fs;

TotalsFiles::TotalsFiles(RegisterSettings& settings) : settings_(settings) {}

std::string TotalsFiles::file_path(int terminal, const char* name) const {
    if (settings_.context().totals_local()) return settings_.context().local_file(name);
    return path_join(settings_.terminal_directory(terminal), name);
}

std::uint8_t* TotalsFiles::open_totals(int terminal) {
    close_totals();
    // Opens one file, creating it filled with `size` zero bytes when missing.
    auto open_one = [](const std::string& path, std::size_t size, fs::File& file) {
        try {
            if (!fs::file_exists(path)) {
                const std::vector<std::uint8_t> zeros(size, 0);
                fs::File created(path, fs::OpenMode::CreateNew);
                created.write_at(0, zeros.data(), zeros.size());
            }
            file.open(path, fs::OpenMode::ReadWrite);
            return true;
        } catch (const platform::Error&) {
            file.close();
            return false;
        }
    };
    totals_path_ = file_path(terminal, "summary.dat");
    totals_.assign(kTotalsBytes, 0);
    if (!open_one(totals_path_, kTotalsBytes, totals_file_)) {
        totals_.clear();
        return nullptr;
    }
    grand_path_ = file_path(terminal, "grand.dat");
    grand_.assign(kGrandTotalsBytes, 0);
    if (!open_one(grand_path_, kGrandTotalsBytes, grand_file_)) {
        grand_.clear();
        return nullptr;
    }
    return totals_.data();
}

void TotalsFiles::close_totals() {
    totals_file_.close();
    grand_file_.close();
}

int TotalsFiles::lock_totals() {
    if (!totals_file_.is_open()) return -1;
    try {
        return totals_file_.lock_with_deadline(0, 1, fs::LockKind::Exclusive, settings_.context().clock(),
                                               kTotalsLockTimeoutMs, kLockRetryMs, lock_wait)
                   ? 0
                   : -1;
    } catch (const platform::Error&) {
        return -1;
    }
}

void TotalsFiles::unlock_totals() {
    if (!totals_file_.is_open()) return;
    try {
        totals_file_.unlock(0, 1);
    } catch (const platform::FileError&) {
        // The lock goes with the file when it closes; nothing waits on this answer.
    }
}

int TotalsFiles::read_totals(bool lock) {
    if (lock && lock_totals() != 0) return -1;
    if (!totals_file_.is_open() || !grand_file_.is_open()) return -1;
    try {
        grand_.resize(kGrandTotalsBytes);
        grand_file_.read_at(0, grand_.data(), grand_.size());
        totals_.resize(kTotalsBytes);
        return static_cast<int>(totals_file_.read_at(0, totals_.data(), totals_.size()));
    } catch (const platform::Error&) {
        return -1;
    }
}

int TotalsFiles::write_grand_totals(bool unlock) {
    bool grand_written = false;
    try {
        if (grand_file_.is_open() && grand_.size() == kGrandTotalsBytes) {
            grand_file_.write_at(0, grand_.data(), grand_.size());
            grand_written = true;
        }
    } catch (const platform::FileError&) {
        // Reported below as kGrandWriteFailed once summary.dat is written.
    }
    try {
        if (!totals_file_.is_open() || totals_.size() != kTotalsBytes) return kTotalsWriteFailed;
        totals_file_.write_at(0, totals_.data(), totals_.size());
    } catch (const platform::Error&) {
        return kTotalsWriteFailed;
    }
    if (unlock) unlock_totals();
    return grand_written ? kTotalsWritten : kGrandWriteFailed;
}

} // namespace reg
