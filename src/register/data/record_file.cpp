// Record files: the 32-byte header, blocks with trailers, the free list, the header lock and
// the five slots (layout in record_file.h).
#include "register/data/record_file.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/data/data_context.h"

namespace reg {

using platform::get_u16le;
using platform::get_u32le;
using platform::put_u16le;
using platform::put_u32le;
namespace fs = platform::fs;

namespace {
constexpr std::uint8_t kFreeMark = 1;
constexpr int kBlockHeaderSize = 8;
constexpr std::size_t kMaxRecordLength = 0xFFFF - kRecordBlockOverhead;
} // namespace

struct RecordFiles::Slot {
    fs::File file;
    std::string path;
    bool shared = false;
    bool reopen = false;
    bool reuse = false;
    std::int64_t position = kRecordFileHeaderSize;
    int lock_count = 0;
    HeaderLockNotify notify;
    std::array<std::uint8_t, kBlockHeaderSize> block{};
    std::array<std::uint8_t, kRecordFileHeaderSize> header{};
    // The record recfile_append last wrote and where (-1: none, or the file has been written
    // through the slot since).
    std::vector<std::uint8_t> appended;
    std::int64_t appendedAt = -1;

    std::uint16_t block_length() const { return get_u16le(block.data()); }
    bool block_free() const { return block[2] == kFreeMark; }
};

RecordFiles::RecordFiles(RegisterDataContext& context) : context_(context) {}

void RecordFiles::write_bytes(Slot& s, std::uint64_t offset, const void* data, std::size_t length) {
    s.file.write_at(offset, data, length);
    if (after_write) after_write();
}

void RecordFiles::truncate_file(Slot& s, std::uint64_t length) {
    s.file.truncate(length);
    if (after_write) after_write();
}
RecordFiles::~RecordFiles() = default;

RecordFiles::Slot* RecordFiles::slot_at(int slot) {
    if (slot < 0 || slot >= kRecordFileSlots) return nullptr;
    return slots_[slot].get();
}

const RecordFiles::Slot* RecordFiles::slot_at(int slot) const {
    if (slot < 0 || slot >= kRecordFileSlots) return nullptr;
    return slots_[slot].get();
}

int RecordFiles::recfile_open(const std::string& path, int mode, bool shared, bool reopen, bool reuse,
                              HeaderLockNotify notify) {
    int free_slot = -1;
    for (int i = 0; i < kRecordFileSlots; ++i) {
        if (!slots_[i]) {
            free_slot = i;
            break;
        }
    }
    if (free_slot < 0) return -1;
    try {
        if (mode == 2 && fs::file_exists(path) && !fs::remove_file(path)) return -1;
        if (!fs::file_exists(path)) {
            if (mode == 0) return -1;
            try {
                fs::File(path, fs::OpenMode::CreateNew).close();
            } catch (const platform::FileError&) {
                // Another process may have created it since the test; that file is used.
                if (!fs::file_exists(path)) throw;
            }
        }
        auto s = std::make_unique<Slot>();
        s->file.open(path, fs::OpenMode::ReadWrite);
        s->path = path;
        s->shared = shared;
        s->reopen = reopen;
        s->reuse = reuse;
        s->notify = std::move(notify);
        if (s->file.size() == 0) {
            // A new file gets its header under the header lock when shared: two processes
            // that create it at once must not write a zero header over the other's first
            // record. Whoever comes second finds the header written.
            if (shared && !s->file.lock_with_deadline(0, kRecordFileHeaderSize, fs::LockKind::Exclusive,
                                                      context_.clock(), kHeaderLockTimeoutMs, kLockRetryMs))
                return -1;
            const bool empty = s->file.size() == 0;
            if (empty) {
                s->header.fill(0);
                write_bytes(*s, 0, s->header.data(), s->header.size());
            } else {
                s->file.read_at(0, s->header.data(), s->header.size());
            }
            if (shared) s->file.unlock(0, kRecordFileHeaderSize);
            if (empty && reopen) {
                s->file.close();
                s->file.open(path, fs::OpenMode::ReadWrite);
            }
        } else {
            s->file.read_at(0, s->header.data(), s->header.size());
        }
        slots_[free_slot] = std::move(s);
        return free_slot;
    } catch (const platform::Error&) {
        return -1;
    }
}

int RecordFiles::recfile_close(int slot) {
    if (slot < 0 || slot >= kRecordFileSlots) return -1;
    slots_[slot].reset();
    return 0;
}

// --- header lock and header transfer ---

int RecordFiles::recfile_lock_header(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (!s->shared) return 0;
    if (s->lock_count > 0) {
        ++s->lock_count;
        return 0;
    }
    platform::Clock& clock = context_.clock();
    try {
        const std::int64_t start = clock.ticks_ms();
        bool locked = s->file.try_lock(0, kRecordFileHeaderSize);
        if (!locked) {
            if (s->notify) s->notify(1);
            while (!locked && clock.ticks_ms() - start < kHeaderLockTimeoutMs) {
                clock.sleep_ms(kLockRetryMs);
                locked = s->file.try_lock(0, kRecordFileHeaderSize);
            }
            if (s->notify) s->notify(0);
            if (!locked) {
                context_.ui().message_dlg("HEADER LOCK FAILED...", platform::ui::DialogType::Error,
                                          platform::ui::buttons::OK);
                return -1;
            }
        }
    } catch (const platform::Error&) {
        return -1;
    }
    s->lock_count = 1;
    return 0;
}

int RecordFiles::recfile_unlock_header(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (!s->shared || s->lock_count == 0) return 0;
    if (--s->lock_count == 0) {
        try {
            s->file.unlock(0, kRecordFileHeaderSize);
        } catch (const platform::Error&) {
            return -1;
        }
    }
    return 0;
}

bool RecordFiles::read_header_bytes(Slot& s) {
    try {
        return s.file.read_at(0, s.header.data(), s.header.size()) == s.header.size();
    } catch (const platform::Error&) {
        return false;
    }
}

bool RecordFiles::write_header_bytes(Slot& s) {
    try {
        write_bytes(s, 0, s.header.data(), s.header.size());
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

int RecordFiles::recfile_read_header(int slot, bool lock) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (lock && recfile_lock_header(slot) != 0) return -1;
    if (read_header_bytes(*s)) return 0;
    if (lock) recfile_unlock_header(slot); // the level taken here is not left behind
    return -1;
}

int RecordFiles::recfile_write_header(int slot, bool unlock) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (!write_header_bytes(*s)) return -1;
    if (unlock) recfile_unlock_header(slot);
    return 0;
}

std::string RecordFiles::recfile_path(int slot) const {
    const Slot* s = slot_at(slot);
    return s ? s->path : std::string();
}

RecordFileHeader RecordFiles::header(int slot) const {
    const Slot* s = slot_at(slot);
    if (!s) return {};
    return {static_cast<std::int32_t>(get_u32le(s->header.data())),
            static_cast<std::int32_t>(get_u32le(s->header.data() + 4)),
            static_cast<std::int32_t>(get_u32le(s->header.data() + 8))};
}

int RecordFiles::lock_depth(int slot) const {
    const Slot* s = slot_at(slot);
    return s ? s->lock_count : 0;
}

void RecordFiles::reopen_after_write(Slot& s) {
    // Reopening drops the byte locks of the file description, so a slot that still holds the
    // header lock (a caller's own outer lock) keeps its open file instead.
    if (!s.reopen || s.lock_count > 0) return;
    try {
        s.file.close();
        s.file.open(s.path, fs::OpenMode::ReadWrite);
    } catch (const platform::FileError&) {
        // The write has gone through; a file that cannot be opened again leaves the slot
        // closed, and its next operation answers -1.
    }
}

// --- appending ---

int RecordFiles::recfile_append(int slot, std::span<const std::uint8_t> data) {
    Slot* s = slot_at(slot);
    if (!s || data.size() > kMaxRecordLength) return -1;
    if (recfile_read_header(slot, true) != 0) return -1;
    const auto fail = [&] {
        recfile_unlock_header(slot);
        return -1;
    };
    const std::uint16_t length = static_cast<std::uint16_t>(data.size() + kRecordBlockOverhead);
    std::uint8_t* h = s->header.data();
    try {
        std::int64_t place = -1;
        if (s->reuse) {
            std::uint32_t previous = 0;
            std::uint32_t at = get_u32le(h + 8);
            const std::uint64_t size = s->file.size();
            // A list longer than the file has blocks is damaged; the walk stops there.
            for (std::uint64_t guard = 0; at != 0 && guard < size / kRecordBlockOverhead + 1; ++guard) {
                std::array<std::uint8_t, kBlockHeaderSize> b{};
                if (s->file.read_at(at, b.data(), b.size()) != b.size() || b[2] != kFreeMark) {
                    put_u32le(h + 4, 0);
                    put_u32le(h + 8, 0);
                    break;
                }
                const std::uint32_t next = get_u32le(b.data() + 4);
                if (get_u16le(b.data()) == length) {
                    if (previous != 0) {
                        std::array<std::uint8_t, kBlockHeaderSize> pb{};
                        s->file.read_at(previous, pb.data(), pb.size());
                        put_u32le(pb.data() + 4, next);
                        write_bytes(*s, previous, pb.data(), pb.size());
                    } else {
                        put_u32le(h + 8, next);
                    }
                    put_u32le(h + 4, get_u32le(h + 4) - 1);
                    place = at;
                    break;
                }
                previous = at;
                at = next;
            }
        }
        if (place < 0) place = static_cast<std::int64_t>(s->file.size());
        std::vector<std::uint8_t> block(length);
        put_u16le(block.data(), length);
        if (!data.empty()) std::memcpy(block.data() + kBlockHeaderSize, data.data(), data.size());
        put_u16le(block.data() + length - 2, length);
        s->appendedAt = -1;
        write_bytes(*s, static_cast<std::uint64_t>(place), block.data(), block.size());
        std::memcpy(s->block.data(), block.data(), kBlockHeaderSize);
        s->position = place;
    } catch (const platform::Error&) {
        return fail();
    }
    put_u32le(h, get_u32le(h) + 1);
    if (recfile_write_header(slot, true) != 0) return fail();
    s->appended.assign(data.begin(), data.end());
    s->appendedAt = s->position;
    reopen_after_write(*s);
    return 0;
}

int RecordFiles::recfile_replace_only_record(int slot, std::span<const std::uint8_t> data) {
    Slot* s = slot_at(slot);
    if (!s || data.size() > kMaxRecordLength) return -1;
    if (s->appendedAt != kRecordFileHeaderSize) return 0;
    if (recfile_read_header(slot, true) != 0) return -1;
    const auto answer = [&](int result) {
        recfile_unlock_header(slot);
        if (result != 0) s->appendedAt = -1; // what the file holds is no longer known
        return result;
    };
    const RecordFileHeader h = header(slot);
    if (h.record_count != 1 || h.free_count != 0 || h.first_free != 0) return answer(0);
    const std::vector<std::uint8_t>& old = s->appended;
    const std::size_t old_length = old.size() + kRecordBlockOverhead;
    const std::size_t new_length = data.size() + kRecordBlockOverhead;
    constexpr std::uint64_t kBlockAt = kRecordFileHeaderSize;
    constexpr std::uint64_t kDataAt = kBlockAt + kBlockHeaderSize;
    try {
        std::array<std::uint8_t, kBlockHeaderSize> b{};
        std::array<std::uint8_t, 2> trailer{};
        if (s->file.size() != kBlockAt + old_length ||
            s->file.read_at(kBlockAt, b.data(), b.size()) != b.size() || get_u16le(b.data()) != old_length ||
            b[2] != 0 || b[3] != 0 || get_u32le(b.data() + 4) != 0 ||
            s->file.read_at(kBlockAt + old_length - 2, trailer.data(), trailer.size()) != trailer.size() ||
            get_u16le(trailer.data()) != old_length)
            return answer(0);
        // The new end first (the lines added and the trailer), then the bytes that changed from
        // the last to the first (the sale's own header last), then the block's length, which
        // makes the new end part of the record.
        if (new_length != old_length) {
            std::vector<std::uint8_t> end;
            if (data.size() > old.size()) end.assign(data.begin() + static_cast<std::ptrdiff_t>(old.size()), data.end());
            end.resize(end.size() + 2);
            put_u16le(end.data() + end.size() - 2, static_cast<std::uint16_t>(new_length));
            const std::uint64_t at =
                data.size() > old.size() ? kDataAt + old.size() : kBlockAt + new_length - 2;
            write_bytes(*s, at, end.data(), end.size());
        }
        // Runs of changed bytes, closer than this joined into one write.
        constexpr std::size_t kJoinGap = 64;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        const std::size_t common = std::min(old.size(), data.size());
        for (std::size_t i = 0; i < common;) {
            if (old[i] == data[i]) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < common && old[end] != data[end])
                ++end;
            if (!runs.empty() && i - runs.back().second < kJoinGap)
                runs.back().second = end;
            else
                runs.emplace_back(i, end);
            i = end;
        }
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            write_bytes(*s, kDataAt + run->first, data.data() + run->first, run->second - run->first);
        if (new_length != old_length) {
            put_u16le(b.data(), static_cast<std::uint16_t>(new_length));
            write_bytes(*s, kBlockAt, b.data(), 2);
            if (new_length < old_length) truncate_file(*s, kBlockAt + new_length);
        }
        s->block = b;
        s->position = static_cast<std::int64_t>(kBlockAt);
    } catch (const platform::Error&) {
        return answer(-1);
    }
    s->appended.assign(data.begin(), data.end());
    recfile_unlock_header(slot);
    reopen_after_write(*s);
    return 1;
}

// --- reading ---

RecordFiles::ReadOutcome RecordFiles::read_block(Slot& s, std::vector<std::uint8_t>& record) {
    try {
        const std::int64_t size = static_cast<std::int64_t>(s.file.size());
        if (size == s.position) return ReadOutcome::End;
        if (size < s.position) {
            s.position = size;
            return ReadOutcome::Beyond;
        }
        std::array<std::uint8_t, kBlockHeaderSize> b{};
        const std::size_t got = s.file.read_at(static_cast<std::uint64_t>(s.position), b.data(), b.size());
        if (got < b.size()) {
            if (got == 0 && s.file.is_locked_by_other(static_cast<std::uint64_t>(s.position), b.size()))
                return ReadOutcome::Locked;
            return ReadOutcome::Error;
        }
        s.block = b;
        if (s.block_free()) return ReadOutcome::Free;
        const int length = s.block_length();
        if (length < kRecordBlockOverhead) return ReadOutcome::Error;
        const std::int64_t left = size - s.position - kBlockHeaderSize;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(length - kRecordBlockOverhead, left));
        record.resize(want);
        const std::size_t read =
            want == 0 ? 0
                      : s.file.read_at(static_cast<std::uint64_t>(s.position) + kBlockHeaderSize,
                                       record.data(), want);
        record.resize(read);
        return read == want ? ReadOutcome::Record : ReadOutcome::Short;
    } catch (const platform::Error&) {
        return ReadOutcome::Error;
    }
}

int RecordFiles::result_of(ReadOutcome outcome) {
    switch (outcome) {
    case ReadOutcome::Record:
        return 1;
    case ReadOutcome::Short:
    case ReadOutcome::Free:
    case ReadOutcome::End:
        return 0;
    case ReadOutcome::Locked:
        return -2;
    case ReadOutcome::Beyond:
    case ReadOutcome::Error:
        return -1;
    }
    return -1;
}

int RecordFiles::recfile_read_at(int slot, std::vector<std::uint8_t>& record) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    return result_of(read_block(*s, record));
}

int RecordFiles::recfile_next(int slot, std::vector<std::uint8_t>& record) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    const std::int64_t start = s->position;
    try {
        const std::int64_t size = static_cast<std::int64_t>(s->file.size());
        if (start >= size) return result_of(read_block(*s, record));
        std::array<std::uint8_t, kBlockHeaderSize> b{};
        if (s->file.read_at(static_cast<std::uint64_t>(start), b.data(), b.size()) != b.size()) return -1;
        int length = get_u16le(b.data());
        std::int64_t at = start;
        for (;;) {
            if (length < kRecordBlockOverhead) { // a damaged block ends the walk
                s->position = start;
                read_block(*s, record);
                return -1;
            }
            at += length;
            if (at >= size) {
                s->position = start;
                read_block(*s, record);
                return 0;
            }
            s->position = at;
            const ReadOutcome outcome = read_block(*s, record);
            if (outcome == ReadOutcome::Free) {
                length = s->block_length();
                continue;
            }
            if (outcome == ReadOutcome::Record || outcome == ReadOutcome::Short) return result_of(outcome);
            s->position = start;
            read_block(*s, record);
            return result_of(outcome);
        }
    } catch (const platform::Error&) {
        s->position = start;
        return -1;
    }
}

int RecordFiles::recfile_first(int slot, std::vector<std::uint8_t>& record) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    s->position = kRecordFileHeaderSize;
    const ReadOutcome outcome = read_block(*s, record);
    if (outcome == ReadOutcome::Free) return recfile_next(slot, record);
    return result_of(outcome);
}

int RecordFiles::step_back(Slot& s, std::vector<std::uint8_t>& record) {
    const std::int64_t start = s.position;
    if (start == kRecordFileHeaderSize) return 0;
    try {
        const std::int64_t size = static_cast<std::int64_t>(s.file.size());
        if (start < kRecordFileHeaderSize || start > size) {
            s.block.fill(0);
            s.position = size;
            return -1;
        }
        std::int64_t at = start;
        for (;;) {
            if (at <= kRecordFileHeaderSize) {
                s.position = start;
                read_block(s, record);
                return 0;
            }
            std::array<std::uint8_t, 2> trailer{};
            if (s.file.read_at(static_cast<std::uint64_t>(at - 2), trailer.data(), 2) != 2) {
                s.position = start;
                return -1;
            }
            const int length = get_u16le(trailer.data());
            if (length < kRecordBlockOverhead || at - length < kRecordFileHeaderSize) {
                s.position = start;
                return -1;
            }
            at -= length;
            s.position = at;
            const ReadOutcome outcome = read_block(s, record);
            if (outcome == ReadOutcome::Record || outcome == ReadOutcome::Short) return result_of(outcome);
            if (outcome == ReadOutcome::Free) continue;
            s.position = start;
            return result_of(outcome);
        }
    } catch (const platform::Error&) {
        s.position = start;
        return -1;
    }
}

int RecordFiles::recfile_prev(int slot, std::vector<std::uint8_t>& record) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (recfile_lock_header(slot) != 0) return -1;
    const int result = step_back(*s, record);
    recfile_unlock_header(slot);
    return result;
}

int RecordFiles::recfile_last(int slot, std::vector<std::uint8_t>& record) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    try {
        const std::int64_t size = static_cast<std::int64_t>(s->file.size());
        if (size < kRecordFileHeaderSize) return -1;
        s->position = size;
    } catch (const platform::Error&) {
        return -1;
    }
    return recfile_prev(slot, record);
}

// --- changing records ---

int RecordFiles::recfile_rewrite(int slot, std::span<const std::uint8_t> data) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    try {
        const std::int64_t size = static_cast<std::int64_t>(s->file.size());
        if (s->position < kRecordFileHeaderSize || s->position > size) return -2;
        const int length = s->block_length();
        if (length < kRecordBlockOverhead || s->block_free()) return -1;
        const std::size_t holds = static_cast<std::size_t>(length - kRecordBlockOverhead);
        const std::size_t count = std::min(holds, data.size());
        s->appendedAt = -1;
        if (count > 0)
            write_bytes(*s, static_cast<std::uint64_t>(s->position) + kBlockHeaderSize, data.data(), count);
        reopen_after_write(*s);
        return count == holds ? 1 : 0;
    } catch (const platform::Error&) {
        return -1;
    }
}

int RecordFiles::recfile_delete(int slot) {
    Slot* s = slot_at(slot);
    if (!s) return -1;
    if (recfile_read_header(slot, true) != 0) return -1;
    const auto fail = [&] {
        recfile_unlock_header(slot);
        return -1;
    };
    std::uint8_t* h = s->header.data();
    try {
        const std::int64_t size = static_cast<std::int64_t>(s->file.size());
        std::array<std::uint8_t, kBlockHeaderSize> b{};
        if (s->position < kRecordFileHeaderSize || s->position + kBlockHeaderSize > size ||
            s->file.read_at(static_cast<std::uint64_t>(s->position), b.data(), b.size()) != b.size() ||
            b[2] == kFreeMark)
            return fail();
        s->appendedAt = -1;
        b[2] = kFreeMark;
        put_u32le(b.data() + 4, get_u32le(h + 8));
        write_bytes(*s, static_cast<std::uint64_t>(s->position), b.data(), b.size());
        s->block = b;
        put_u32le(h + 8, static_cast<std::uint32_t>(s->position));
        put_u32le(h, get_u32le(h) - 1);
        put_u32le(h + 4, get_u32le(h + 4) + 1);
        if (static_cast<std::int32_t>(get_u32le(h)) <= 0) {
            truncate_file(*s, kRecordFileHeaderSize);
            put_u32le(h + 4, 0);
            put_u32le(h + 8, 0);
        }
    } catch (const platform::Error&) {
        return fail();
    }
    if (recfile_write_header(slot, true) != 0) return fail();
    reopen_after_write(*s);
    return 0;
}

std::int64_t RecordFiles::recfile_tell(int slot) const {
    const Slot* s = slot_at(slot);
    return s ? s->position : -1;
}

int RecordFiles::recfile_seek(int slot, std::int64_t position) {
    Slot* s = slot_at(slot);
    if (!s || position < kRecordFileHeaderSize) return -1;
    s->position = position;
    return 0;
}

} // namespace reg
