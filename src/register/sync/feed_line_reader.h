// The lines of a change-feed file as the feed pass takes them: a line ends at LF and a CR
// before it is dropped; at most 599 bytes of a line count, so a longer line comes as several
// lines of at most 599 bytes. The reader knows the byte offset after every line, so a pass
// can note how far it got and a later pass can go on from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace reg {

class FeedLineReader {
public:
    // Opens the file for reading at `offset`. Throws platform::FileError naming the file.
    explicit FeedLineReader(std::string_view path, std::uint64_t offset = 0);

    // The next line without its line end (and without a CR before it); false at the end of
    // the file. An empty line comes as an empty text.
    bool next(std::string& line);
    // Offset of the first byte of the line last read, and of the byte after it (after its LF).
    std::uint64_t line_start() const { return line_start_; }
    std::uint64_t offset() const { return offset_; }

    // Copies the file from `from` to its end to `path` (created or truncated); answers the
    // bytes copied. Throws platform::FileError naming the file at fault.
    std::uint64_t copy_rest(std::uint64_t from, std::string_view path) const;

private:
    bool fill();

    platform::fs::File file_;
    std::string buffer_;           // bytes read ahead
    std::size_t used_ = 0;         // bytes of buffer_ already taken
    std::uint64_t offset_ = 0;     // file offset of buffer_[used_]
    std::uint64_t line_start_ = 0; // file offset of the last line's first byte
};

} // namespace reg
