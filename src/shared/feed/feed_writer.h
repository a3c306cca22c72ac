// The change-feed writer: appends update lines to the feed of every listed terminal
// directory under the feed lock (the protocol is described in feed_lock.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/feed/feed_lock.h"

namespace shared {

class FeedRecord;

class FeedWriter {
public:
    // `wait`: how each terminal's feed lock is waited for (by default in the kernel).
    explicit FeedWriter(FeedLockWait wait = {});

    // The terminals' data directories (empty entries are left out). Every listed directory
    // gets each line, however many there are (the store record lists up to 33).
    void set_directories(std::vector<std::string> directories);
    const std::vector<std::string>& directories() const { return directories_; }
    // "PLU" (items, groups, mix and match) or "CUS" (customers), with or without its dot.
    void set_extension(std::string_view extension);
    const std::string& extension() const { return extension_; }

    // WriteUpdateLine: appends the lines (encoded, without line ends) in order to the feed of
    // every listed directory, each directory under its lock, after moving its pending lines.
    // The first write after the list or extension is set creates each directory's UPDATES
    // folder (and the directory) when missing; a directory that does not exist when written
    // is skipped. A directory that fails (lock file not usable or held past a timeout, feed not
    // writable after 100 tries) does not stop the others: after the last directory one FileError names every
    // feed that did not get the lines.
    void write_lines(const std::vector<std::string>& lines);
    // Encodes the record (encode_feed_lines: may throw FeedLineError naming a field, before
    // anything is written) and writes its lines.
    void write(const FeedRecord& record);

private:
    void assign_folders();

    FeedLockWait wait_;
    std::vector<std::string> directories_;
    std::string extension_ = std::string(".PLU");
    bool folders_assigned_ = false;
};

// Appends already encoded lines to one terminal's feed under its lock: the step that the
// writer takes for each directory, for callers that write one feed (a register's relay).
void append_feed_lines(std::string_view terminal_dir, std::string_view extension,
                       const std::vector<std::string>& lines, FeedLockWait wait = {});

} // namespace shared
