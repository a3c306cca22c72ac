// The files of one terminal's change feed (its UPDATES folder) and the steps that the
// holders of the feed lock take on them.
#pragma once

#include <string>
#include <string_view>

namespace shared {

// Extension of the feed the registers read (items, groups, mix and match, relays).
inline constexpr std::string_view kItemFeedExtension = ".PLU";
// Extension of the customer feed (written, read by no program of the suite).
inline constexpr std::string_view kCustomerFeedExtension = ".CUS";

// "PLU" and ".PLU" both give ".PLU"; an empty extension stays empty.
std::string feed_extension(std::string_view extension);

// Paths in <terminal dir>\UPDATES\ (Windows-style texts, resolved by platform::fs):
//
//   UPDATES.<ext>  feed       lines not yet applied; writers append, the reader takes it
//   PENDING.<ext>  pending    lines of writers that found LOCK.<ext> and did not wait
//   LOCK.<ext>     lock       exists while a writer works; its byte 0 carries the kernel lock
//   UPDATES.LAR    taken      the feed taken by the register's pass (kept until the next)
//   UPDATES.SAV    spill      the lines that pass did not apply, to go back ahead of newer
//   UPDATES.STA    busy       the register's busy flag (the register's own business)
//
// The last three belong to the register's feed (.PLU).
struct FeedFiles {
    FeedFiles(std::string_view terminal_dir, std::string_view extension);

    std::string terminal_dir;
    std::string folder;
    std::string feed;
    std::string pending;
    std::string lock;
    std::string taken;
    std::string spill;
    std::string busy;
};

// With the feed lock held: moves the lines of the pending file, in order, to the end of the
// feed and deletes the pending file. Bytes appended to the pending file while it is being
// copied are copied too; a last line without its line end gets CR LF. Answers whether there
// was a pending file. Throws FileError naming the file when a step fails (the pending file is
// then left as it was, unless the failure was its deletion).
bool fold_pending_lines(const FeedFiles& files);

} // namespace shared
