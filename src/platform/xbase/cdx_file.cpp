// The compound index file as a page store: header checks, page allocation and the free list,
// the change counter, the reader/writer lock (layout in cdx_page.cpp), and the writer's side
// of the rollback file with the restore of what a killed writer left (cdx_rollback.cpp).
#include "platform/xbase/cdx_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
namespace {

// Page entries are written in pieces of at most this many pages.
constexpr std::size_t kImagesPerEntry = 2048;

std::uint32_t get32(const unsigned char* p) {
    return platform::get_u32le(p);
}

} // namespace

CdxFile::CdxFile() : rollback_(std::string()) {}

CdxFile::~CdxFile() {
    try {
        write_deferred();
        // The last handle to close takes the rollback file away when it holds nothing: no other
        // handle can have it open (an opener takes the open lock before it looks at it).
        if (file_.is_open() && !epoch_entries_ &&
            file_.try_lock(kOpenLockOffset, 1, platform::fs::LockKind::Exclusive)) {
            RollbackHeader h;
            bool pending = false;
            if (!rollback_.peek(h, pending) || !pending) {
                rollback_.close();
                RollbackFile::remove(file_.path());
            }
        }
    } catch (const std::exception&) {
        // Closing cannot report; the rollback file tells the next opener what to put right.
    }
}

std::unique_ptr<CdxFile> CdxFile::create(std::string_view path, bool shared) {
    std::unique_ptr<CdxFile> f(new CdxFile());
    // A rollback file left beside an index of this name that is gone belongs to no index now.
    const std::string native = platform::fs::resolve(path);
    if (!platform::fs::file_exists(native)) RollbackFile::remove(native);
    f->file_.open(path, platform::fs::OpenMode::CreateNew);
    f->file_.lock(kOpenLockOffset, 1, platform::fs::LockKind::Shared);
    f->rollback_ = RollbackFile(f->file_.path());
    f->shared_ = shared;
    f->header_ = TagHeader{};
    f->write_empty_file(0);
    return f;
}

std::unique_ptr<CdxFile> CdxFile::open(std::string_view path, bool read_only, bool shared,
                                       RecoveryHandler* handler) {
    std::unique_ptr<CdxFile> f(new CdxFile());
    f->file_.open(path, read_only ? platform::fs::OpenMode::Read : platform::fs::OpenMode::ReadWrite);
    // A blocking wait: a closing handle holds it exclusively only while it removes the rollback file.
    f->file_.lock(kOpenLockOffset, 1, platform::fs::LockKind::Shared);
    f->rollback_ = RollbackFile(f->file_.path());
    f->read_only_ = read_only;
    f->shared_ = shared;
    f->handler_ = handler;
    if (!handler) ReadScope scope(*f); // checks the header under the lock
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

// The header and an empty tag directory, written straight to the file (a new file, or one
// emptied for a rebuild); the change counter goes on from `counter`.
void CdxFile::write_empty_file(std::uint32_t counter) {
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
    disk_end_ = end_;
    loaded_ = true;
    header_dirty_ = false;
}

void CdxFile::refresh(bool look_for_rollback) {
    if (loaded_ && !shared_) return;
    if (loaded_) {
        unsigned char head[12];
        if (file_.read_at(0, head, sizeof head) != sizeof head)
            throw CorruptFileError(where(0) + ": the file is shorter than its header");
        if (get32(head + 8) == header_.counter && get32(head) == header_.root &&
            get32(head + 4) == header_.free_list)
            return;
    }
    // A first look, or another program changed the file: when that program was killed half-way,
    // its rollback file holds what puts the file right, before the header is believed.
    if (look_for_rollback) {
        RollbackHeader h;
        bool pending = false;
        rollback_.peek(h, pending);
        if (pending) {
            needs_recovery_ = true;
            return;
        }
    }
    load_header();
}

void CdxFile::load_header() {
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
    disk_end_ = end_;
    ++generation_;
    loaded_ = true;
}

// A read-only handle that must put the file right opens it for writing (the descriptor it had
// goes, and its locks with it: the caller takes them again).
void CdxFile::open_read_write() {
    if (!read_only_ || opened_for_repair_) return;
    platform::fs::File rw;
    try {
        rw.open(file_.path(), platform::fs::OpenMode::ReadWrite);
        rw.lock(kOpenLockOffset, 1, platform::fs::LockKind::Shared);
    } catch (const platform::Error& e) {
        throw CorruptFileError("index file " + file_.path() +
                               " was left half-changed by a program that stopped; it is put right by the "
                               "next program that opens it with write access (" +
                               e.what() + ")");
    }
    file_ = std::move(rw);
    opened_for_repair_ = true;
}

void CdxFile::begin_read() {
    if (depth_++ > 0) return;
    writing_ = false;
    try {
        if (shared_) lock(platform::fs::LockKind::Shared);
        refresh();
        if (needs_recovery_) {
            // The restore needs the exclusive lock; whoever gets it first does it.
            if (shared_) unlock();
            open_read_write();
            if (shared_) lock(platform::fs::LockKind::Exclusive);
            writing_ = true;
            dirty_ = false;
            counter_moved_ = false;
            needs_recovery_ = false;
            loaded_ = false; // looked at again under the exclusive lock
            rollback_read_ = false;
            refresh();
            start_epoch_state();
            if (needs_recovery_) recover();
            writing_ = false;
            if (shared_) lock(platform::fs::LockKind::Shared); // down from exclusive, at once
        }
    } catch (...) {
        forget_change();
        writing_ = false;
        if (shared_) unlock();
        depth_ = 0;
        throw;
    }
}

void CdxFile::end_read() {
    if (--depth_ > 0) return;
    if (shared_) unlock();
}

void CdxFile::begin_write(bool repair) {
    if (read_only_ && !repair) throw XbaseError("index file " + file_.path() + " is open read-only");
    if (depth_ > 0) {
        if (!writing_) throw XbaseError("index file " + file_.path() + ": a change started inside a read");
        ++depth_;
        return;
    }
    depth_ = 1;
    writing_ = true;
    dirty_ = false;
    counter_moved_ = false;
    needs_recovery_ = false;
    try {
        open_read_write();
        if (shared_) lock(platform::fs::LockKind::Exclusive);
        refresh();
        if (shared_ && !needs_recovery_) {
            std::uint64_t size = file_.size();
            if (size > end_) end_ = static_cast<std::uint32_t>(size - size % kPageSize);
            disk_end_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
        }
        start_epoch_state();
        if (needs_recovery_) recover();
    } catch (...) {
        forget_change();
        if (shared_) unlock();
        depth_ = 0;
        writing_ = false;
        throw;
    }
}

void CdxFile::end_write() {
    if (--depth_ > 0) return;
    try {
        if (dirty_ && !counter_moved_) {
            ++header_.counter;
            counter_moved_ = true;
            header_dirty_ = true;
        }
        // Kept back only what the rollback file's entries account for (the records changed or
        // appended): the next opener needs nothing else should this program be killed before
        // the pages go out.
        if (deferred_ && (epoch_entries_ || kept_.empty()) && !(rebuilding_ && !rebuild_done_) &&
            kept_.size() < kDeferredPages && rollback_end_ < RollbackFile::kKeptRoom) {
            ensure_rollback_header();
            writing_ = false;
            dirty_ = false;
            counter_moved_ = false;
            return;
        }
        write_kept_pages(true);
    } catch (...) {
        forget_change();
        writing_ = false;
        dirty_ = false;
        if (shared_) unlock();
        throw;
    }
    writing_ = false;
    dirty_ = false;
    counter_moved_ = false;
    if (shared_) unlock();
}

void CdxFile::abandon_write() {
    if (depth_ > 1) {
        --depth_;
        return;
    }
    forget_change();
    depth_ = 0;
    writing_ = false;
    dirty_ = false;
    counter_moved_ = false;
    if (shared_) unlock();
}

// After a change that failed: nothing kept is written, every cached page is dropped and the
// header and rollback file are read afresh by the next scope (which restores what the change
// logged, if anything).
void CdxFile::forget_change() {
    // Changes kept back went with it: their records get their keys from the table again.
    if (deferred_) force_recovery_ = true;
    kept_.clear();
    holders_.clear();
    header_dirty_ = false;
    needs_recovery_ = false;
    loaded_ = false;
    ++generation_;
    rollback_read_ = false;
    epoch_on_disk_ = false;
}

// What the rollback file says as this write scope begins (for a file no other program writes,
// once: after that this handle knows it).
void CdxFile::start_epoch_state() {
    if (needs_recovery_ || (rollback_read_ && !shared_)) return;
    RollbackHeader h;
    bool pending = false;
    const bool have = rollback_.peek(h, pending);
    if (pending || (force_recovery_ && have)) {
        needs_recovery_ = true;
        return;
    }
    force_recovery_ = false;
    RollbackHeader now;
    now.epoch = have ? h.epoch : 1;
    now.index_length = disk_end_;
    now.counter = header_.counter;
    epoch_on_disk_ = have && h == now;
    epoch_ = now;
    appended_from_ = 0;
    epoch_entries_ = false;
    rollback_end_ = RollbackFile::kEntriesOffset;
    imaged_.clear();
    rebuilding_ = false;
    rebuild_done_ = false;
    rollback_read_ = true;
}

void CdxFile::ensure_rollback_header() {
    if (epoch_on_disk_) return;
    if (!rollback_.writable()) rollback_.close();
    // A header written anew also cuts off whatever the file held after it.
    rollback_.write_header(epoch_, true);
    epoch_on_disk_ = true;
}

void CdxFile::reset_rollback() {
    RollbackHeader h;
    h.epoch = epoch_.epoch + 1;
    h.index_length = disk_end_;
    h.counter = header_.counter;
    if (!rollback_.writable()) rollback_.close();
    rollback_.write_header(h, rollback_end_ > RollbackFile::kKeptRoom);
    epoch_ = h;
    epoch_on_disk_ = true;
    epoch_entries_ = false;
    rollback_end_ = RollbackFile::kEntriesOffset;
    imaged_.clear();
    rebuilding_ = false;
    rebuild_done_ = false;
    appended_from_ = 0;
}

// Under the exclusive lock (or in a file no other program writes), inside a write scope: a
// killed writer's rollback entries are applied, then the recovery handler brings the keys up
// to the table, and what that wrote ends the epoch like any change.
void CdxFile::recover() {
    needs_recovery_ = false;
    rollback_.close();
    if (!rollback_.open_existing(true)) {
        refresh(false);
        start_epoch_state();
        return;
    }
    const RollbackContents left = rollback_.read_all();
    const bool forced = force_recovery_;
    force_recovery_ = false;
    if (!left.header_valid || (!left.pending() && !forced)) {
        refresh(false);
        rollback_read_ = false;
        start_epoch_state();
        return;
    }
    unsigned char head[12] = {};
    const bool whole_head = file_.read_at(0, head, sizeof head) == sizeof head;
    const std::uint32_t disk_counter = whole_head ? get32(head + 8) : 0;
    const bool belongs = left.rebuild || (whole_head && (disk_counter == left.header.counter ||
                                                         std::find(left.counters.begin(), left.counters.end(),
                                                                   disk_counter) != left.counters.end()));
    if (!belongs) {
        // Not this index's: set aside.
        loaded_ = false;
        refresh(false);
        epoch_.epoch = left.header.epoch + 1;
        epoch_.index_length = disk_end_;
        epoch_.counter = header_.counter;
        rollback_.write_header(epoch_, true);
        epoch_on_disk_ = true;
        epoch_entries_ = false;
        rollback_end_ = RollbackFile::kEntriesOffset;
        imaged_.clear();
        rollback_read_ = true;
        return;
    }
    restore_from(left);
    if (!handler_) return; // the pages are back; the keys wait for an opener of the index
    std::uint32_t counter = std::max(disk_counter, left.header.counter);
    for (std::uint32_t c : left.counters)
        counter = std::max(counter, c);
    header_.counter = counter + 1;
    header_dirty_ = true;
    counter_moved_ = true;
    dirty_ = true;
    handler_->finish_recovery(left);
    write_kept_pages(true);
    // The change of the scope that found the rollback file moves the counter again.
    counter_moved_ = false;
    dirty_ = false;
}

void CdxFile::restore_from(const RollbackContents& left) {
    kept_.clear();
    holders_.clear();
    header_dirty_ = false;
    if (left.rebuild) {
        write_empty_file(left.header.counter);
    } else {
        // The latest image first: the earliest one of each page, from the epoch's start, stays.
        for (auto it = left.pages.rbegin(); it != left.pages.rend(); ++it)
            file_.write_at(it->offset, it->bytes.data(), it->bytes.size());
        if (file_.size() > left.header.index_length) file_.truncate(left.header.index_length);
    }
    loaded_ = false;
    load_header();
    epoch_ = left.header;
    epoch_on_disk_ = true;
    epoch_entries_ = true;
    rollback_end_ = left.end;
    imaged_.clear();
    rollback_read_ = true;
    rebuilding_ = left.rebuild;
    rebuild_done_ = left.rebuild;
    appended_from_ = 0;
}

void CdxFile::write_header() {
    header_dirty_ = true;
    dirty_ = true;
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
    if (kept_.size() >= kMaxKeptPages) write_kept_pages(false);
}

void CdxFile::set_write_back(bool on) {
    // Held pages join the kept ones while the trees still keep them back.
    if (write_back_ && !on && writing_) hand_over_held();
    write_back_ = on;
}

void CdxFile::hold_pages(PageHolder* holder) {
    if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end()) holders_.push_back(holder);
}

void CdxFile::release_pages(PageHolder* holder) {
    holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
}

void CdxFile::hand_over_held() {
    // Their write() calls may write kept pages early, without asking again.
    if (handing_over_) return;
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

// The kept pages go to the file in the order the rollback file needs: first a page entry with
// the epoch's images of the pages they overwrite (those the epoch has no image of yet, below
// the length the file had when the epoch began), then the header with its moved counter, then
// the pages, adjacent ones in one write (runs of at most 1 MiB). At the end of a change the
// rollback file then starts a new epoch.
void CdxFile::write_kept_pages(bool end_of_change) {
    hand_over_held();
    if (!kept_.empty() || header_dirty_) {
        if (!counter_moved_) {
            ++header_.counter;
            counter_moved_ = true;
        }
        header_dirty_ = true;
        std::vector<std::uint32_t> pages;
        pages.reserve(kept_.size());
        for (const auto& kept : kept_)
            pages.push_back(kept.first);
        std::sort(pages.begin(), pages.end());
        if (!rebuilding_) {
            std::vector<std::uint32_t> need;
            auto imaged = [&](std::uint32_t p) {
                return std::binary_search(imaged_.begin(), imaged_.end(), p);
            };
            if (!imaged(0)) need.push_back(0); // the header's page
            for (std::uint32_t p : pages)
                if (p != 0 && p < epoch_.index_length && !imaged(p)) need.push_back(p);
            if (!need.empty()) {
                ensure_rollback_header();
                std::size_t i = 0;
                while (i < need.size()) {
                    const std::size_t count = std::min(kImagesPerEntry, need.size() - i);
                    images_.assign(RollbackFile::kPageEntryHead + count * (4 + kPageSize), '\0');
                    unsigned char* at =
                        reinterpret_cast<unsigned char*>(images_.data()) + RollbackFile::kPageEntryHead;
                    for (std::size_t k = i; k < i + count;) {
                        // Pages next to one another are read in one go.
                        std::size_t j = k + 1;
                        while (j < i + count && need[j] == need[j - 1] + kPageSize)
                            ++j;
                        std::string run((j - k) * kPageSize, '\0');
                        const std::size_t got = file_.read_at(need[k], run.data(), run.size());
                        std::memset(run.data() + got, 0, run.size() - got);
                        for (std::size_t m = k; m < j; ++m) {
                            platform::put_u32le(at, need[m]);
                            std::memcpy(at + 4, run.data() + (m - k) * kPageSize, kPageSize);
                            at += 4 + kPageSize;
                        }
                        k = j;
                    }
                    rollback_end_ = rollback_.append_pages(rollback_end_, epoch_.epoch, header_.counter,
                                                           static_cast<std::uint32_t>(count), images_);
                    i += count;
                }
                epoch_entries_ = true;
                std::vector<std::uint32_t> merged;
                merged.reserve(imaged_.size() + need.size());
                std::merge(imaged_.begin(), imaged_.end(), need.begin(), need.end(),
                           std::back_inserter(merged));
                imaged_.swap(merged);
            }
        }
        if (header_dirty_) {
            unsigned char head[12];
            platform::put_u32le(head, header_.root);
            platform::put_u32le(head + 4, header_.free_list);
            platform::put_u32le(head + 8, header_.counter);
            file_.write_at(0, head, sizeof head);
            header_dirty_ = false;
        }
        // From the end of the file backwards, runs of adjacent pages (at most 1 MiB) in one
        // write each.
        std::string run;
        for (std::size_t i = pages.size(); i > 0;) {
            std::size_t j = i - 1; // pages[j..i) are adjacent, pages[j] lowest
            while (j > 0 && pages[j - 1] + kPageSize == pages[j] && i - j < (1u << 20) / kPageSize)
                --j;
            run.clear();
            for (std::size_t k = j; k < i; ++k) {
                const auto& bytes = kept_.find(pages[k])->second;
                run.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
            file_.write_at(pages[j], run.data(), run.size());
            disk_end_ = std::max<std::uint32_t>(disk_end_, pages[j] + static_cast<std::uint32_t>(run.size()));
            i = j;
        }
        kept_.clear();
    }
    if (!end_of_change || (rebuilding_ && !rebuild_done_)) return;
    if (epoch_entries_) reset_rollback();
}

void CdxFile::log_record_change(std::string_view payload) {
    if (!writing_)
        throw XbaseError("index file " + file_.path() + ": a record change logged outside a change");
    ensure_rollback_header();
    rollback_end_ = rollback_.append(rollback_end_, RollbackFile::kRecordEntry, epoch_.epoch, payload);
    epoch_entries_ = true;
}

void CdxFile::log_rebuild(std::string_view tags) {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": a rebuild logged outside a change");
    ensure_rollback_header();
    rollback_end_ = rollback_.append(rollback_end_, RollbackFile::kRebuildEntry, epoch_.epoch, tags);
    epoch_entries_ = true;
    rebuilding_ = true;
    rebuild_done_ = false;
}

void CdxFile::log_appended(std::uint32_t first, std::uint32_t last) {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": an append logged outside a change");
    if (deferred_) {
        // One entry an epoch, to the end of the table, covers every append kept back.
        if (appended_from_ != 0 && first >= appended_from_) return;
        appended_from_ = first;
        last = kToTheEnd;
    }
    ensure_rollback_header();
    unsigned char payload[8];
    platform::put_u32le(payload, first);
    platform::put_u32le(payload + 4, last);
    rollback_end_ =
        rollback_.append(rollback_end_, RollbackFile::kAppendEntry, epoch_.epoch,
                         std::string_view(reinterpret_cast<const char*>(payload), sizeof payload));
    epoch_entries_ = true;
}

bool CdxFile::logs_record(std::uint32_t recno) const {
    return !deferred_ || appended_from_ == 0 || recno < appended_from_;
}

void CdxFile::write_deferred() {
    if (!deferred_ || depth_ > 0 || (kept_.empty() && !header_dirty_ && !epoch_entries_)) return;
    depth_ = 1;
    writing_ = true;
    counter_moved_ = true; // each change kept back moved it already
    try {
        write_kept_pages(true);
    } catch (...) {
        forget_change();
        depth_ = 0;
        writing_ = false;
        throw;
    }
    depth_ = 0;
    writing_ = false;
    counter_moved_ = false;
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
    header_dirty_ = true;
}

void CdxFile::set_directory_root(std::uint32_t root) {
    header_.root = root;
    write_header();
}

void CdxFile::reset() {
    if (!writing_) throw XbaseError("index file " + file_.path() + ": reset outside a change");
    XBASE_ASSERT(rebuilding_,
                 "index file " + file_.path() + ": emptied without a rebuild entry in its rollback file");
    kept_.clear();
    holders_.clear();
    write_empty_file(header_.counter);
    rebuild_done_ = true;
    dirty_ = true;
    ++generation_;
}

} // namespace platform::xbase::cdx
