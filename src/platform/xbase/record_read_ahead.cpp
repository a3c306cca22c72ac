#include "platform/xbase/record_read_ahead.h"

#include <algorithm>
#include <system_error>

#include "platform/xbase/dbf_table.h"

namespace platform::xbase {

RecordReadAhead::RecordReadAhead(const DbfTable& table, std::uint32_t first, std::uint32_t count,
                                 std::uint32_t block_records, int depth)
    : table_(table), first_(first), count_(count), block_records_(std::max<std::uint32_t>(1, block_records)),
      record_length_(static_cast<std::size_t>(table.record_length())),
      header_length_(static_cast<std::uint64_t>(table.header_length())),
      blocks_(count == 0 ? 0 : (count - 1) / std::max<std::uint32_t>(1, block_records) + 1),
      buffers_(static_cast<std::size_t>(std::max(1, depth))) {
    if (blocks_ == 0) return;
    try {
        reader_ = std::jthread([this](std::stop_token stop) { read_blocks(stop); });
    } catch (const std::system_error&) {
        failed_ = true; // no thread: the caller reads every block itself
    }
}

RecordReadAhead::~RecordReadAhead() {
    if (reader_.joinable()) {
        reader_.request_stop();
        reader_.join();
    }
}

void RecordReadAhead::read_blocks(std::stop_token stop) {
    const std::size_t depth = buffers_.size();
    for (std::uint32_t b = 0; b < blocks_; ++b) {
        {
            std::unique_lock lock(mutex_);
            // A buffer is free once the caller has moved past the block it held.
            if (!changed_.wait(lock, stop, [&] { return b < released_ + depth; })) return;
        }
        const std::uint32_t from = first_ + b * block_records_;
        const std::uint32_t records = std::min(block_records_, count_ - b * block_records_);
        std::string& buffer = buffers_[b % depth];
        const std::size_t length = static_cast<std::size_t>(records) * record_length_;
        bool whole = false;
        try {
            if (buffer.size() < length) buffer.resize(length);
            const std::uint64_t offset = header_length_ + static_cast<std::uint64_t>(from - 1) * record_length_;
            whole = table_.read_file_bytes(offset, buffer.data(), length) == length;
        } catch (...) {
            whole = false; // the caller's own read of the block tells what is wrong
        }
        {
            std::lock_guard lock(mutex_);
            if (whole)
                ++read_;
            else
                failed_ = true;
        }
        changed_.notify_all();
        if (!whole) return;
    }
}

bool RecordReadAhead::next(Block& block) {
    if (handed_ >= blocks_) return false;
    const std::uint32_t b = handed_++;
    block.first = first_ + b * block_records_;
    block.count = std::min(block_records_, count_ - b * block_records_);
    block.bytes = nullptr;
    {
        std::unique_lock lock(mutex_);
        released_ = b; // the block handed on before is done with: its buffer may be read into
        changed_.notify_all();
        changed_.wait(lock, [&] { return read_ > b || failed_; });
        if (read_ > b) block.bytes = buffers_[b % buffers_.size()].data();
    }
    return true;
}

} // namespace platform::xbase
