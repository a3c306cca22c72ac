// Reading a run of a table's records ahead of a pass over them: a thread of its own reads
// the next blocks of records from the file while the caller works on the current one, so
// the copy out of the file runs beside the caller's work instead of before it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::xbase {

class DbfTable;

class RecordReadAhead {
public:
    // Records `first` .. `first + count - 1` of `table`, which the caller knows to be present,
    // in blocks of `block_records` records (the last one shorter), `depth` blocks at most
    // read and not yet handed on. The table must stay open while this lives; the caller may
    // use it meanwhile.
    RecordReadAhead(const DbfTable& table, std::uint32_t first, std::uint32_t count, std::uint32_t block_records,
                    int depth = 3);
    ~RecordReadAhead(); // stops the reading and waits for it
    RecordReadAhead(const RecordReadAhead&) = delete;
    RecordReadAhead& operator=(const RecordReadAhead&) = delete;

    struct Block {
        std::uint32_t first = 0; // its first record
        std::uint32_t count = 0; // its records
        // Their images back to back, record_length bytes each; null when the block could
        // not be read ahead (a read that failed or came short, or no thread to read with):
        // the caller reads those records itself, as it would without this, and so meets
        // the error the file gives then. Every block after such a one comes back null too.
        // Valid until the next call of next().
        const char* bytes = nullptr;
    };
    // The next block in record order; false when every block has been handed on.
    bool next(Block& block);

private:
    void read_blocks(std::stop_token stop);

    const DbfTable& table_;
    const std::uint32_t first_, count_, block_records_;
    const std::size_t record_length_;
    const std::uint64_t header_length_;
    const std::uint32_t blocks_;
    std::vector<std::string> buffers_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::uint32_t read_ = 0;      // blocks read, in order (the reader's)
    std::uint32_t handed_ = 0;    // blocks handed on (the caller's alone)
    std::uint32_t released_ = 0;  // blocks the caller is done with (those before its last)
    bool failed_ = false;         // block read_ could not be read; the reader has stopped
    std::jthread reader_;         // last: started after the rest is set, stopped first
};

} // namespace platform::xbase
