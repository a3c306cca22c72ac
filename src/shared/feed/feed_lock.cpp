// The feed lock: open LOCK.<ext>, wait for its byte-range lock, make sure the
// name still names the locked file, delete the name on release.
#include "shared/feed/feed_lock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"

namespace shared {

namespace fs = platform::fs;

namespace {

std::string wait_text(int timeout_ms) {
    if (timeout_ms % 1000 != 0) return std::to_string(timeout_ms) + " milliseconds";
    return std::to_string(timeout_ms / 1000) + " seconds";
}

} // namespace

FeedLock::FeedLock(const FeedFiles& files, const FeedLockWait& wait) {
    const std::int64_t start = wait.clock ? wait.clock->ticks_ms() : 0;
    // Between two tries: the interface's events, then the pause on the clock.
    std::function<void(int)> between_tries;
    if (wait.clock && wait.pump)
        between_tries = [&wait](int ms) {
            wait.pump(ms);
            wait.clock->sleep_ms(ms);
        };
    for (;;) {
        file_.open(files.lock, fs::OpenMode::OpenOrCreate);
        if (!wait.clock) {
            file_.lock(0, 1, fs::LockKind::Exclusive);
        } else {
            const std::int64_t waited = wait.clock->ticks_ms() - start;
            const int left = static_cast<int>(std::max<std::int64_t>(0, wait.timeout_ms - waited));
            if (!file_.lock_with_deadline(0, 1, fs::LockKind::Exclusive, *wait.clock, left, kFeedLockRetryMs,
                                          between_tries)) {
                file_.close();
                throw platform::FileError("cannot use the change feed '" + files.feed +
                                          "' of terminal directory '" + files.terminal_dir +
                                          "': another program has held its lock file '" + files.lock +
                                          "' for more than " + wait_text(wait.timeout_ms));
            }
        }
        if (file_.still_named()) return;
        file_.close(); // the previous holder deleted this lock file: take the current one
    }
}

FeedLock::~FeedLock() {
    file_.close();
}

void FeedLock::release() {
    if (!file_.is_open()) return;
    if (file_.still_named()) fs::remove_file(file_.path());
    file_.close();
}

} // namespace shared
