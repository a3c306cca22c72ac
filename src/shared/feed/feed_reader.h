// The register's side of its change feed (UPDATES\UPDATES.PLU): taking the feed for a
// pass and putting the lines the pass did not apply back ahead of newer lines, both under
// the feed lock (feed_lock.h), so writers never lose a line to the renames.
#pragma once

#include <string_view>

#include "shared/feed/feed_lock.h"

namespace shared {

// A pass runs: (the register's busy flag UPDATES.STA, as before) take_feed, read and apply
// UPDATES.LAR, write the lines beyond the batch to UPDATES.SAV, put_back_feed. Writers keep
// appending to a new UPDATES.PLU meanwhile, so a relay need not skip a busy terminal to keep
// its lines out of a file being read. A pass that dies between the take and the put-back
// leaves its unapplied lines in UPDATES.LAR and UPDATES.SAV for the register's recovery.

// Takes the feed for processing: under the lock, the pending lines are moved into the feed
// and UPDATES.PLU is renamed to UPDATES.LAR (replacing the last pass's file), which the
// pass then reads at leisure while writers start a new UPDATES.PLU. Answers false, renaming
// nothing, when there is no feed (or no UPDATES folder). Throws FileError naming the file
// when the lock cannot be had or a step fails.
bool take_feed(std::string_view terminal_dir, FeedLockWait wait = {});

// Puts back the lines the pass spilled to UPDATES.SAV: under the lock, the lines written to
// UPDATES.PLU since the take are appended to UPDATES.SAV, which then becomes UPDATES.PLU,
// so the spilled lines come first, in their order. Answers false, changing nothing, when
// there is no UPDATES.SAV; an empty one is deleted. Throws FileError as take_feed.
bool put_back_feed(std::string_view terminal_dir, FeedLockWait wait = {});

} // namespace shared
