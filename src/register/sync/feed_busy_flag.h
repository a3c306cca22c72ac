// The feed pass's busy flag UPDATES.STA and its progress note UPDATES.POS.
//
// UPDATES.STA holds "1" while a pass works on the feed, and the pass holds an exclusive
// kernel lock (open-file-description lock) on its byte 0 for as long as it works. The kernel
// drops the lock when the pass's process dies, so a later pass that finds the file but gets
// its lock knows the file is stale: the pass that left it stopped (killed register, or a
// failure outside the handlers) and its work is to be recovered.
//
// UPDATES.POS, beside it, says how far that pass got, so the recovery neither loses a line
// nor applies one twice (except the line being applied at the moment the pass stopped):
//
//   T  taking     the last pass's UPDATES.LAR is deleted; the feed is being taken. With an
//                 UPDATES.LAR present the take happened and no line of it was applied yet.
//   A  applying   the bytes of UPDATES.LAR before <value> are handled (applied, or skipped
//                 as blank); UPDATES.SAV may hold part of the spill and is rewritten.
//   S  spilled    UPDATES.SAV is complete with <value> bytes and goes back ahead of the
//                 newer lines (bytes beyond <value> are a put-back that did not finish).
//
// Each note is one fixed-width write at offset 0 of the open file, so a note is always
// whole: a process dies before or after a write, never inside one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace reg {

class FeedBusyFlag {
public:
    FeedBusyFlag() = default;
    // Lets go without deleting the file (a pass that failed leaves it for the recovery).
    ~FeedBusyFlag() = default;
    FeedBusyFlag(const FeedBusyFlag&) = delete;
    FeedBusyFlag& operator=(const FeedBusyFlag&) = delete;

    // Takes the flag at `path` (created when missing) and writes "1" into it: false, touching
    // nothing, when a live pass holds it. Throws platform::FileError naming the file when it
    // cannot be created or written.
    bool take(std::string_view path);
    // The file was there with content when taken: left by a pass that stopped.
    bool was_stale() const { return stale_; }
    bool held() const { return file_.is_open(); }

    // Deletes the file (while it is still the one held) and lets go.
    void clear();
    // Lets go, leaving the file in place.
    void let_go() { file_.close(); }

private:
    platform::fs::File file_;
    bool stale_ = false;
};

enum class FeedStage : char { Taking = 'T', Applying = 'A', Spilled = 'S' };

struct FeedProgress {
    FeedStage stage = FeedStage::Taking;
    std::uint64_t value = 0;
    auto operator<=>(const FeedProgress&) const = default;
};

// The note of the last pass at `path`: nullopt when there is none (or it was never written).
std::optional<FeedProgress> read_feed_progress(std::string_view path);

class FeedProgressNote {
public:
    // Opens (or creates) the note at `path`. Throws platform::FileError naming it.
    void open(std::string_view path);
    // Writes the note in one write. Throws platform::FileError.
    void write(FeedProgress progress);
    // Deletes the note and closes it.
    void remove();
    bool is_open() const { return file_.is_open(); }

private:
    platform::fs::File file_;
};

} // namespace reg
