// The register's take and put-back of its change feed, each one step under the feed lock.
#include "shared/feed/feed_reader.h"

#include <string>

#include "platform/fs/files.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"

namespace shared {

namespace fs = platform::fs;

bool take_feed(std::string_view terminal_dir, FeedLockWait wait) {
    const FeedFiles files(terminal_dir, kItemFeedExtension);
    if (!fs::directory_exists(files.folder)) return false;
    FeedLock lock(files, wait);
    fold_pending_lines(files);
    const bool present = fs::file_exists(files.feed);
    if (present) fs::replace_file(files.feed, files.taken, fs::OnFailure::Throw);
    lock.release();
    return present;
}

bool put_back_feed(std::string_view terminal_dir, FeedLockWait wait) {
    const FeedFiles files(terminal_dir, kItemFeedExtension);
    const std::int64_t spilled = fs::file_size(files.spill);
    if (spilled < 0) return false;
    if (spilled == 0) {
        fs::remove_file(files.spill, fs::OnFailure::Throw);
        return false;
    }
    FeedLock lock(files, wait);
    fold_pending_lines(files);
    if (fs::file_exists(files.feed)) {
        const std::string newer = fs::read_file(files.feed);
        if (!newer.empty()) {
            fs::File spill(files.spill, fs::OpenMode::Read);
            char last = '\n';
            spill.read_at(spill.size() - 1, &last, 1);
            spill.close();
            // A spill whose last line lacks its end must not run into the first newer line.
            fs::append_file(files.spill, last == '\n' ? newer : std::string(kFeedLineEnd) + newer);
        }
    }
    fs::replace_file(files.spill, files.feed, fs::OnFailure::Throw);
    lock.release();
    return true;
}

} // namespace shared
