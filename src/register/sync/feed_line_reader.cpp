// The feed pass's line reader: chunked reads of the feed file, lines cut at LF or at 599 bytes.
#include "register/sync/feed_line_reader.h"

#include "shared/feed/feed_line.h"

namespace reg {

namespace fs = platform::fs;

namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

} // namespace

FeedLineReader::FeedLineReader(std::string_view path, std::uint64_t offset)
    : file_(path, fs::OpenMode::Read), offset_(offset), line_start_(offset) {}

bool FeedLineReader::fill() {
    buffer_.resize(kChunkBytes);
    // Called only once the buffer is used up, so offset_ is then the file position just after the
    // last byte taken.
    const std::size_t n = file_.read_at(offset_, buffer_.data(), buffer_.size());
    buffer_.resize(n);
    used_ = 0;
    return n > 0;
}

bool FeedLineReader::next(std::string& line) {
    line.clear();
    line_start_ = offset_;
    bool read_any = false;
    // The cut comes before the LF is looked at: 599 bytes and then LF give the full line, and the
    // next call takes the lone LF as an empty line.
    while (line.size() < shared::kFeedLineMaxBytes) {
        if (used_ >= buffer_.size() && !fill()) break;
        read_any = true;
        const char c = buffer_[used_++];
        ++offset_;
        if (c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // True for a lone LF and for a last line without LF; false only when no byte was left.
    return read_any;
}

std::uint64_t FeedLineReader::copy_rest(std::uint64_t from, std::string_view path) const {
    fs::File out(path, fs::OpenMode::Create);
    std::string chunk(kChunkBytes, '\0');
    std::uint64_t copied = 0;
    // Reads at its own offsets, leaving next()'s position alone; RunBatch passes line_start(), so
    // the line read but not applied is copied too.
    while (const std::size_t n = file_.read_at(from + copied, chunk.data(), chunk.size())) {
        out.write_at(copied, chunk.data(), n);
        copied += n;
    }
    out.close();
    return copied;
}

} // namespace reg
