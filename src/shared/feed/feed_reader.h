// The register's side of its change feed (UPDATES\UPDATES.PLU): taking the feed for a
// pass and putting the lines the pass did not apply back ahead of newer lines, both under
// the feed lock (feed_lock.h), so writers never lose a line to the renames.
#pragma once

#include <string_view>

#include "shared/feed/feed_lock.h"

namespace shared {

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
