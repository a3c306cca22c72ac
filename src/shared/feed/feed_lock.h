// The one lock of a terminal's change feed: an exclusive byte-range lock on LOCK.<ext>
// itself, taken by every writer and by the register's reader, freed by the kernel when the
// holder's process dies.
#pragma once

#include <functional>
#include <string>

#include "platform/fs/files.h"

namespace platform {
class Clock;
}

namespace shared {

struct FeedFiles;

// Pause between two tries of a wait on the clock.
inline constexpr int kFeedLockRetryMs = 1;

// How long a writer on a program's interface thread waits for a feed lock that another
// program holds before it gives up on that feed (holds last one short step, so a lock held
// this long means the other program is stuck).
inline constexpr int kFeedLockInterfaceWaitMs = 5000;

// How a party waits for the feed lock while another holds it. By default it waits in the
// kernel, which hands the lock over the moment the holder lets go or dies (holders keep it
// for one short step, so this is the way of background writers and of the register's
// reader). With a clock it tries, pausing kFeedLockRetryMs on the clock between tries, and
// gives up after timeout_ms of the clock's ticks (0: one try), for callers that must not
// block; a waiting interface passes its event pump, which runs before each pause, so the
// program stays live while it waits.
struct FeedLockWait {
    platform::Clock* clock = nullptr;
    int timeout_ms = 0;
    std::function<void(int max_ms)> pump{};
};

// How the feed protocol keeps every line, once, in order
// ------------------------------------------------------
// Parties: the writers (back office, companion programs, registers relaying to each other),
// all through FeedWriter, and the register's reader through take_feed / put_back_feed.
//
// 1. One lock. Every party works on a terminal's feed files only while it holds the
//    exclusive lock on byte 0 of UPDATES\LOCK.<ext>. To take it, a party opens LOCK.<ext>
//    (creating it when missing: this is the lock file of the old protocol), waits for the
//    byte-range lock (open-file-description lock), and then checks that the name LOCK.<ext>
//    still names the very file it locked. A releasing holder deletes LOCK.<ext> before it
//    lets go, so a party that waited on the deleted file finds the check failing and starts
//    again on the current LOCK.<ext>: only the holder of the file that LOCK.<ext> names
//    goes on, and there is one such holder at a time. The kernel drops the lock when the
//    holder's file is closed or its process dies, so a killed holder stops nobody: the next
//    party gets the lock at once and finds a LOCK.<ext> left on disk, which it reuses and
//    deletes.
// 2. Steps under the lock, each whole before the lock is let go:
//    - every holder first moves PENDING.<ext> to the end of the feed and deletes it;
//    - a writer appends its lines (one write of complete lines, with CR LF) to UPDATES.<ext>;
//    - the reader's take renames UPDATES.<ext> to UPDATES.LAR; its put-back appends the
//      feed's newer lines to UPDATES.SAV and renames that to UPDATES.<ext>.
//    Since no writer appends while a rename runs, and every append goes to the file that
//    is the feed at that moment, no line is lost, doubled or written into a renamed file;
//    lines reach the feed in the order their writers took the lock, so each writer's lines
//    stay in its own order, and lines put back precede every line written after the take.
// 3. The pending file. Our parties never write it: they wait for the lock (holds are short,
//    and the kernel hands the lock to a waiter as soon as it is free) instead of diverting;
//    a writer on an interface thread gives up after kFeedLockInterfaceWaitMs and reports the
//    feed it could not write, leaving that feed and its pending file as they were.
//    It is kept for old-style writers that only test whether LOCK.<ext> exists. Their lines
//    are moved by the next holder, which reads the pending file to its end, appends, reads
//    again until nothing more arrived, and only then deletes it, so a pending line written
//    after the move started is moved too.
// 4. Old-style writers. LOCK.<ext> exists on disk from before a holder's first step until
//    after its last (waiting parties create it as well), so an old-style writer that looks
//    during a hold diverts to PENDING.<ext> and touches neither the feed nor a file being
//    renamed. What the lock cannot cover are the races of the old protocol itself, which
//    takes no kernel lock: a writer that found no LOCK.<ext> an instant before a party
//    created it writes the feed beside that party (whole-line appends, so no line is torn,
//    but its line may land in a file being taken, or its own copy of the pending lines may
//    double them), and its deletion of LOCK.<ext> at its end may let a second of our parties
//    in early; a line appended to the pending file in the instant between the holder's last
//    read and its deletion is lost. These windows are no wider than the old writer's own
//    test-then-create step.
// 5. The register's busy flag UPDATES.STA plays no part in this: the reader works on the
//    taken file while writers start a new feed, so nobody needs to skip a busy terminal.
class FeedLock {
public:
    // Takes the lock of the feed `files`, waiting for another holder as `wait` says. Throws
    // FileError naming the lock file when the folder cannot hold it or, waiting on a clock,
    // another party keeps it past the timeout (then naming the feed, its terminal directory
    // and the lock file, and saying that another program holds it).
    explicit FeedLock(const FeedFiles& files, const FeedLockWait& wait = {});
    // Lets go without deleting LOCK.<ext> (as a writer that failed half-way leaves it).
    ~FeedLock();
    FeedLock(const FeedLock&) = delete;
    FeedLock& operator=(const FeedLock&) = delete;

    // Ends the hold: deletes LOCK.<ext> when it is still the file locked, then lets go.
    void release();
    bool held() const { return file_.is_open(); }

private:
    platform::fs::File file_;
};

} // namespace shared
