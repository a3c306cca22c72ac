// The change-feed writer: for each terminal directory, take the feed lock, move the pending
// lines into the feed, append the new lines, delete the lock file and let go.
#include "shared/feed/feed_writer.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"

namespace shared {

namespace fs = platform::fs;

namespace {

// How many times a feed that cannot be opened is tried before the lines are given up.
constexpr int kFeedOpenTries = 100;

void append_with_retries(const FeedFiles& files, const std::string& bytes) {
    for (int attempt = 1;; ++attempt) {
        try {
            fs::append_file(files.feed, bytes);
            return;
        } catch (const platform::FileError&) {
            if (attempt >= kFeedOpenTries) throw;
        }
    }
}

void append_locked(const FeedFiles& files, const std::string& bytes, FeedLockWait wait) {
    FeedLock lock(files, wait);
    fold_pending_lines(files);
    append_with_retries(files, bytes);
    lock.release();
}

} // namespace

FeedWriter::FeedWriter(FeedLockWait wait) : wait_(wait) {}

void FeedWriter::set_directories(std::vector<std::string> directories) {
    directories_.clear();
    for (std::string& dir : directories)
        if (!dir.empty()) directories_.push_back(std::move(dir));
    folders_assigned_ = false;
}

void FeedWriter::set_extension(std::string_view extension) {
    extension_ = feed_extension(extension);
    folders_assigned_ = false;
}

void FeedWriter::assign_folders() {
    for (const std::string& dir : directories_) {
        FeedFiles files(dir, extension_);
        if (!fs::directory_exists(files.folder)) fs::make_directory(files.folder); // failure: skipped later
    }
    folders_assigned_ = true;
}

void FeedWriter::write(const FeedRecord& record) {
    write_lines(encode_feed_lines(record));
}

void FeedWriter::write_lines(const std::vector<std::string>& lines) {
    if (directories_.empty() || lines.empty()) return;
    if (!folders_assigned_) assign_folders();
    const std::string bytes = join_feed_lines(lines);
    std::string failures;
    for (const std::string& dir : directories_) {
        if (!fs::directory_exists(dir)) continue;
        FeedFiles files(dir, extension_);
        try {
            append_locked(files, bytes, wait_);
        } catch (const platform::FileError& e) {
            if (!failures.empty()) failures += "; ";
            failures += e.what();
        }
    }
    if (!failures.empty()) throw platform::FileError("the change was not written to every feed: " + failures);
}

void append_feed_lines(std::string_view terminal_dir, std::string_view extension,
                       const std::vector<std::string>& lines, FeedLockWait wait) {
    if (lines.empty()) return;
    append_locked(FeedFiles(terminal_dir, extension), join_feed_lines(lines), wait);
}

} // namespace shared
