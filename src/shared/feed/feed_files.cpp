// Names of a terminal's change-feed files and the pending-file step of the feed protocol.
#include "shared/feed/feed_files.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/feed/feed_line.h"

namespace shared {

namespace fs = platform::fs;

std::string feed_extension(std::string_view extension) {
    if (extension.empty() || extension.find('.') != std::string_view::npos) return std::string(extension);
    return "." + std::string(extension);
}

FeedFiles::FeedFiles(std::string_view dir, std::string_view extension)
    : terminal_dir(dir), folder(fs::AddBackSlash(dir) + "UPDATES") {
    const std::string ext = feed_extension(extension);
    const std::string stem = fs::AddBackSlash(dir) + "UPDATES\\";
    feed = stem + "UPDATES" + ext;
    pending = stem + "PENDING" + ext;
    lock = stem + "LOCK" + ext;
    taken = stem + "UPDATES.LAR";
    spill = stem + "UPDATES.SAV";
    busy = stem + "UPDATES.STA";
}

bool fold_pending_lines(const FeedFiles& files) {
    if (!fs::file_exists(files.pending)) return false;
    fs::File pending;
    try {
        pending.open(files.pending, fs::OpenMode::Read);
    } catch (const platform::FileError&) {
        if (!fs::file_exists(files.pending)) return false; // none, or gone since
        throw;
    }
    // Read to the end and copy in one append, then look again: an old-style writer may have
    // appended while the copy ran (our own parties never write the pending file).
    std::uint64_t copied = 0;
    bool ends_line = true;
    char buffer[1 << 14];
    for (;;) {
        std::string bytes;
        while (std::size_t n = pending.read_at(copied + bytes.size(), buffer, sizeof buffer))
            bytes.append(buffer, n);
        if (bytes.empty()) break;
        fs::append_file(files.feed, bytes);
        copied += bytes.size();
        ends_line = bytes.back() == '\n';
    }
    if (!ends_line) fs::append_file(files.feed, kFeedLineEnd);
    pending.close();
    fs::remove_file(files.pending, fs::OnFailure::Throw);
    return true;
}

} // namespace shared
