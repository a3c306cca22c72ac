// The compound index file as a page store: header checks, page allocation and the free list,
// the change counter and the reader/writer lock (layout in cdx_page.cpp).
#include "platform/xbase/cdx_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
CdxFile::~CdxFile() = default;

std::unique_ptr<CdxFile> CdxFile::create(std::string_view path, bool shared) {
    std::unique_ptr<CdxFile> f(new CdxFile());
    f->file_.open(path, platform::fs::OpenMode::CreateNew);
    f->shared_ = shared;
    f->header_ = TagHeader{};
    f->header_.root = kHeaderSize;
    f->header_.key_length = kTagNameLength;
    f->header_.options = kOptionCompact | kOptionCompound | kOptionStructure;
    std::string bytes = encode_tag_header(f->header_);
    Node root;
    std::string page(kPageSize, '\0');
    encode_page(root, KeyFormat{kTagNameLength, ' ', true}, reinterpret_cast<unsigned char*>(page.data()));
    bytes += page;
    f->file_.write_at(0, bytes.data(), bytes.size());
    f->end_ = kHeaderSize + kPageSize;
    f->loaded_ = true;
    return f;
}

std::unique_ptr<CdxFile> CdxFile::open(std::string_view path, bool read_only, bool shared) {
    std::unique_ptr<CdxFile> f(new CdxFile());
    f->file_.open(path, read_only ? platform::fs::OpenMode::Read : platform::fs::OpenMode::ReadWrite);
    f->read_only_ = read_only;
    f->shared_ = shared;
    ReadScope scope(*f); // checks the header under the lock
    return f;
}

std::string CdxFile::where(std::uint32_t offset) const {
    return "index file " + file_.path() + ", offset " + std::to_string(offset);
}

void CdxFile::lock(platform::fs::LockKind kind) {
    // A blocking wait: the holder keeps the lock only for one index operation.
    file_.lock(kLockOffset, 1, kind);
}

void CdxFile::unlock() {
    file_.unlock(kLockOffset, 1);
}

void CdxFile::refresh() {
    if (loaded_ && !shared_) return;
    unsigned char head[12];
    if (loaded_) {
        if (file_.read_at(0, head, sizeof head) != sizeof head)
            throw CorruptFileError(where(0) + ": the file is shorter than its header");
        if (platform::get_u32le(head + 8) == header_.counter && platform::get_u32le(head) == header_.root &&
            platform::get_u32le(head + 4) == header_.free_list)
            return;
    }
    std::uint64_t size = file_.size();
    unsigned char bytes[kHeaderSize];
    if (size < kHeaderSize + kPageSize || file_.read_at(0, bytes, kHeaderSize) != kHeaderSize)
        throw CorruptFileError(where(0) + ": the file is " + std::to_string(size) +
                               " bytes, too short for a compound index");
    TagHeader header = decode_tag_header(bytes, where(0));
    if ((header.options & (kOptionCompact | kOptionCompound)) != (kOptionCompact | kOptionCompound))
        throw CorruptFileError(where(0) + ": not a compound index (options byte " +
                               std::to_string(header.options) + ")");
    if (header.key_length != kTagNameLength)
        throw CorruptFileError(where(0) + ": tag directory key length " + std::to_string(header.key_length) +
                               " (10 expected)");
    if (size % kPageSize != 0)
        throw CorruptFileError(where(0) + ": file size " + std::to_string(size) +
                               " is not a whole number of pages");
    if (size > 0xFFFFFFFFull) throw CorruptFileError(where(0) + ": file larger than 4 GiB");
    if (header.root >= size || (header.free_list != kNoPage && header.free_list >= size))
        throw CorruptFileError(where(0) + ": root or free list points past the end of the file");
    header_ = header;
    end_ = static_cast<std::uint32_t>(size);
    ++generation_;
    loaded_ = true;
}

void CdxFile::begin_read() {
    if (depth_++ > 0) return;
    writing_ = false;
    try {
        if (shared_) lock(platform::fs::LockKind::Shared);
        refresh();
    } catch (...) {
        if (shared_) unlock();
        depth_ = 0;
        throw;
    }
}

void CdxFile::end_read() {
    if (--depth_ > 0) return;
    if (shared_) unlock();
}

void CdxFile::begin_write() {
    if (read_only_) throw XbaseError("index file " + file_.path() + " is open read-only");
    if (depth_ > 0) {
        if (!writing_) throw XbaseError("index file " + file_.path() + ": a change started inside a read");
        ++depth_;
        return;
    }
    depth_ = 1;
    writing_ = true;
    dirty_ = false;
    try {
        if (shared_) lock(platform::fs::LockKind::Exclusive);
        refresh();
        if (shared_) {
            std::uint64_t size = file_.size();
            if (size > end_) end_ = static_cast<std::uint32_t>(size - size % kPageSize);
        }
    } catch (...) {
        if (shared_) unlock();
        depth_ = 0;
        writing_ = false;
        throw;
    }
}

void CdxFile::end_write() {
    if (--depth_ > 0) return;
    try {
        write_kept_pages();
        if (dirty_) {
            ++header_.counter;
            write_header();
        }
    } catch (...) {
        kept_.clear();
        writing_ = false;
        dirty_ = false;
        if (shared_) unlock();
        throw;
    }
    writing_ = false;
    dirty_ = false;
    if (shared_) unlock();
}

void CdxFile::write_header() {
    unsigned char head[12];
    platform::put_u32le(head, header_.root);
    platform::put_u32le(head + 4, header_.free_list);
    platform::put_u32le(head + 8, header_.counter);
    file_.write_at(0, head, sizeof head);
}

void CdxFile::read(std::uint32_t offset, unsigned char* out, std::size_t length) {
    if (static_cast<std::uint64_t>(offset) + length > end_)
        throw CorruptFileError(where(offset) + ": page lies past the end of the file");
    if (kept_.empty()) {
        if (file_.read_at(offset, out, length) != length)
            throw CorruptFileError(where(offset) + ": page lies past the end of the file");
        return;
    }
    // Page by page: a kept page from memory, the others from the file (zeros past its end,
    // where only kept pages have been written yet).
    while (length > 0) {
        const std::uint32_t page = offset - offset % kPageSize;
        const std::size_t within = offset - page;
        const std::size_t n = std::min<std::size_t>(length, kPageSize - within);
        auto it = kept_.find(page);
        if (it != kept_.end()) {
            std::memcpy(out, it->second.data() + within, n);
        } else {
            const std::size_t got = file_.read_at(offset, out, n);
            std::memset(out + got, 0, n - got);
        }
        offset += static_cast<std::uint32_t>(n);
        out += n;
        length -= n;
    }
}

void CdxFile::write(std::uint32_t offset, const unsigned char* data, std::size_t length) {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": write outside a change");
    dirty_ = true;
    if (!write_back_) {
        file_.write_at(offset, data, length);
        if (offset + length > end_) end_ = static_cast<std::uint32_t>(offset + length);
        return;
    }
    const std::uint32_t old_end = end_;
    if (offset + length > end_) end_ = static_cast<std::uint32_t>(offset + length);
    while (length > 0) {
        const std::uint32_t page = offset - offset % kPageSize;
        const std::size_t within = offset - page;
        const std::size_t n = std::min<std::size_t>(length, kPageSize - within);
        auto [it, added] = kept_.try_emplace(page);
        if (added && n < kPageSize) {
            // A piece of a page: the rest as the file (or an earlier kept write) has it.
            it->second.fill(0);
            if (page < old_end) {
                const std::size_t got = file_.read_at(page, it->second.data(), kPageSize);
                (void)got; // past the file's end the page reads as zeros
            }
        }
        std::memcpy(it->second.data() + within, data, n);
        offset += static_cast<std::uint32_t>(n);
        data += n;
        length -= n;
    }
    if (kept_.size() >= kMaxKeptPages) write_kept_pages();
}

void CdxFile::set_write_back(bool on) {
    // Held pages join the kept ones while writes are still kept back: a page handed over
    // after would reach the file before an older kept copy of itself.
    if (write_back_ && !on && writing_) write_kept_pages();
    write_back_ = on;
}

void CdxFile::hold_pages(PageHolder* holder) {
    if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end()) holders_.push_back(holder);
}

void CdxFile::release_pages(PageHolder* holder) {
    holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
}

void CdxFile::write_kept_pages() {
    // Pages still held elsewhere join the kept ones first (their write() calls may write kept
    // pages early, without asking again).
    if (!handing_over_) {
        handing_over_ = true;
        try {
            while (!holders_.empty()) {
                PageHolder* holder = holders_.back();
                holders_.pop_back();
                holder->hand_over_pages();
            }
        } catch (...) {
            handing_over_ = false;
            throw;
        }
        handing_over_ = false;
    }
    // From the end of the file backwards: pages new to the file (at its end) go before the
    // older pages that were changed to point at them, as the tree's own write order has it.
    // Runs of adjacent pages (at most 1 MiB) go in one write each.
    std::vector<std::uint32_t> pages;
    pages.reserve(kept_.size());
    for (const auto& kept : kept_)
        pages.push_back(kept.first);
    std::sort(pages.begin(), pages.end(), std::greater<>());
    std::string run;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t j = i + 1; // pages[i..j) are adjacent, pages[j - 1] lowest
        while (j < pages.size() && pages[j] + kPageSize == pages[j - 1] && j - i < (1u << 20) / kPageSize)
            ++j;
        run.clear();
        for (std::size_t k = j; k-- > i;) {
            const auto& bytes = kept_.find(pages[k])->second;
            run.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        file_.write_at(pages[j - 1], run.data(), run.size());
        i = j;
    }
    kept_.clear();
}

std::uint32_t CdxFile::allocate_page() {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": allocation outside a change");
    if (header_.free_list != kNoPage) {
        std::uint32_t page = header_.free_list;
        unsigned char next[4];
        read(page, next, sizeof next);
        std::uint32_t following = platform::get_u32le(next);
        if (following != kNoPage &&
            (following % kPageSize != 0 || following < kHeaderSize || following >= end_))
            throw CorruptFileError(where(page) + ": free list link " + std::to_string(following) +
                                   " is not a page");
        header_.free_list = following;
        dirty_ = true;
        write_header(); // the page leaves the list before it is used
        return page;
    }
    std::uint32_t page = end_;
    if (static_cast<std::uint64_t>(page) + kPageSize > 0xFFFFFFF0ull)
        throw XbaseError("index file " + file_.path() + " would grow past 4 GiB");
    end_ += kPageSize;
    return page;
}

std::uint32_t CdxFile::allocate_header() {
    std::uint32_t page = end_;
    if (static_cast<std::uint64_t>(page) + kHeaderSize > 0xFFFFFFF0ull)
        throw XbaseError("index file " + file_.path() + " would grow past 4 GiB");
    end_ += kHeaderSize;
    return page;
}

void CdxFile::free_page(std::uint32_t page) {
    unsigned char bytes[kPageSize];
    std::memset(bytes, 0, sizeof bytes);
    platform::put_u32le(bytes, header_.free_list);
    write(page, bytes, sizeof bytes);
    header_.free_list = page;
    dirty_ = true;
}

void CdxFile::set_directory_root(std::uint32_t root) {
    header_.root = root;
    dirty_ = true;
    write_header();
}

void CdxFile::reset() {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": reset outside a change");
    kept_.clear();
    holders_.clear();
    std::uint32_t counter = header_.counter;
    header_ = TagHeader{};
    header_.root = kHeaderSize;
    header_.key_length = kTagNameLength;
    header_.options = kOptionCompact | kOptionCompound | kOptionStructure;
    header_.counter = counter;
    std::string bytes = encode_tag_header(header_);
    std::string page(kPageSize, '\0');
    encode_page(Node{}, KeyFormat{kTagNameLength, ' ', true}, reinterpret_cast<unsigned char*>(page.data()));
    bytes += page;
    file_.truncate(bytes.size());
    file_.write_at(0, bytes.data(), bytes.size());
    end_ = static_cast<std::uint32_t>(bytes.size());
    dirty_ = true;
    ++generation_;
}

} // namespace platform::xbase::cdx
