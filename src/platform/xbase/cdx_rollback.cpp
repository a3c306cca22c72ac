// The rollback file of a compound index: its layout, reading and writing. The protocol that
// uses it lives in cdx_file.cpp (the writer's side and the restore) and cdx_index.cpp (the
// keys of the records a killed writer left behind).
//
// How a change stays safe from a kill. A change of an index (one record's keys, a batch, a
// tag added, a rebuild) runs under the index's exclusive lock (cdx_file.h, kLockOffset), which
// a table's writer takes before it writes the record and keeps until the index is done, so a
// program that holds the lock knows that no live writer is in the middle of a change: the
// kernel frees the lock of a writer that dies. Every page the change writes is kept in memory
// until the change ends; then, in this order:
//   1. a page entry goes to the rollback file: each page of the index that the change
//      overwrites, as the file held it when the epoch began (pages past the index's length
//      then need none: a restore cuts the file back);
//   2. the index header (root, free list, change counter) is written, the counter moved first
//      so that a reader that holds the shared lock and sees the counter move looks here;
//   3. the pages are written;
//   4. the rollback file's header starts a new epoch: the change is whole.
// Before the table's record is written, a record change writes a record entry with the
// record's old keys, and an append an append entry with the records it appends.
//
// The restore. A program that takes the lock (a reader when the change counter moved, every
// writer, every opener) and finds an entry of the current epoch knows that its writer died.
// It writes back every page image of the epoch, the latest first (so the earliest image of a
// page, the one from the epoch's start, is the one that stays), cuts the index back to the
// epoch's length, and so holds the index as it was when the epoch began, whole. Then the keys
// of the records the dead writer may have changed are brought up to the table: the old keys
// of each record entry removed, and the keys of those records and of the appended ones
// inserted from the table as it is now (records another program added to the table without
// keeping the index are none of the restore's business: the check reports them). The
// restore's own writes go through the same steps (its page entries join the epoch), so a
// restore that is killed is done again. A rebuild entry (a reindex, a pack or zap about to
// change the table) makes the restore rebuild every tag it names from the table instead.
//
// The index of a table open exclusively (no other program can open it meanwhile) keeps the
// pages of its changes in memory after they end, and writes them through the steps above only
// once many are kept, when the table is flushed, or when it closes; an epoch then spans many
// changes. Its first append of an epoch logs an append entry to the end of the table, and only
// a change of a record from before that append logs a record entry. A program killed
// meanwhile loses only what the table holds anyway.
//
// A rollback file that does not belong to the index as it is (its change counter is neither
// the epoch's nor one that a page entry of the epoch gave the index: a copy of the index put
// back from elsewhere, or writes lost at a machine stop) is set aside unused. The rollback file
// is left out of a step's flush of the files it wrote (a posting): the counter check keeps an
// older copy of it from ever being applied, and what it guards against is a killed program,
// whose writes the kernel keeps; the index file itself is synced where it was before (by a
// step's flush of what it wrote), so these files cost no flush of their own. The last handle
// to close the index removes a rollback file that holds no entry.
//
// Layout (numbers little-endian):
//   Header, at offset 0:
//     0   8  "CDXROLL1"
//     8   4  epoch: every entry carries the epoch it belongs to; a new epoch makes every
//            older entry dead without touching it
//    12   8  zero
//    20   4  length of the index file when the epoch began
//    24   4  the index header's change counter when the epoch began
//    28   4  CRC-32 of bytes 0..27
//   Entries, from offset 512, one after another:
//     0   4  kind: 'C' record change, 'A' records appended, 'P' page images, 'B' rebuild
//     4   4  epoch
//     8   4  payload length
//    12   4  CRC-32 of bytes 0..11 and the payload (an entry cut short by a kill fails it)
//    16 ...  payload
//   Record change payload: record number (4), number of tags (2), then for each tag: name
//     (10, blank-padded), whether the record was in the tag (1), key length (1), old key.
//   Append payload: the first record (4) and the last (4; 0xFFFFFFFF: to the end of the table).
//   Page images payload: the change counter the change gives the index (4), number of pages
//     (4), then for each page: its offset in the index (4) and its 512 bytes as they were.
//   Rebuild payload: the tags to build, in the index's own encoding (cdx_index.cpp).
#include "platform/xbase/cdx_rollback.h"

#include <array>
#include <cstring>

#include "platform/binary/record_image.h"
#include "platform/xbase/cdx_page.h"
#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
namespace {

constexpr char kMagic[8] = {'C', 'D', 'X', 'R', 'O', 'L', 'L', '1'};
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kEntryHead = 16;
constexpr std::size_t kTagNameBytes = 10;

// CRC-32 (the polynomial of zip and PNG), eight bytes a step.
struct CrcTables {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    CrcTables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

inline std::uint32_t load32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

const CrcTables& crc_tables() {
    static const CrcTables tables;
    return tables;
}

std::uint32_t crc32(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
    const auto& t = crc_tables().t;
    crc = ~crc;
    while (n >= 8) {
        const std::uint32_t lo = crc ^ load32(p);
        const std::uint32_t hi = load32(p + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}

const unsigned char* bytes_of(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

void put32(std::string& out, std::uint32_t v) {
    unsigned char b[4];
    platform::put_u32le(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

std::string encode_header(const RollbackHeader& h) {
    std::string out(kMagic, sizeof kMagic);
    put32(out, h.epoch);
    put32(out, 0);
    put32(out, 0);
    put32(out, h.index_length);
    put32(out, h.counter);
    put32(out, crc32(bytes_of(out), out.size()));
    return out;
}

bool decode_header(const unsigned char* b, std::size_t n, RollbackHeader& h) {
    if (n < kHeaderBytes || std::memcmp(b, kMagic, sizeof kMagic) != 0) return false;
    if (crc32(b, 28) != platform::get_u32le(b + 28)) return false;
    h.epoch = platform::get_u32le(b + 8);
    h.index_length = platform::get_u32le(b + 20);
    h.counter = platform::get_u32le(b + 24);
    return true;
}

bool known_kind(std::uint32_t kind) {
    return kind == RollbackFile::kRecordEntry || kind == RollbackFile::kAppendEntry ||
           kind == RollbackFile::kPageEntry || kind == RollbackFile::kRebuildEntry;
}

} // namespace

std::string rollback_path(std::string_view index_path) {
    return std::string(index_path) + "-rollback";
}

std::string encode_record_change(const RecordChange& change) {
    std::string out;
    put32(out, change.recno);
    out.push_back(static_cast<char>(change.old_keys.size() & 0xFF));
    out.push_back(static_cast<char>(change.old_keys.size() >> 8));
    for (const OldKey& k : change.old_keys) {
        std::string name = k.tag.substr(0, kTagNameBytes);
        name.resize(kTagNameBytes, ' ');
        out += name;
        out.push_back(k.present ? 1 : 0);
        const std::size_t length = k.present ? std::min<std::size_t>(k.key.size(), 255) : 0;
        out.push_back(static_cast<char>(length));
        out.append(k.key, 0, length);
    }
    return out;
}

RecordChange decode_record_change(std::string_view payload) {
    auto fail = [] { throw CorruptFileError("rollback file: a record entry is malformed"); };
    if (payload.size() < 6) fail();
    const unsigned char* p = bytes_of(payload);
    RecordChange change;
    change.recno = platform::get_u32le(p);
    const std::size_t tags = static_cast<std::size_t>(p[4]) | static_cast<std::size_t>(p[5]) << 8;
    std::size_t at = 6;
    for (std::size_t i = 0; i < tags; ++i) {
        if (at + kTagNameBytes + 2 > payload.size()) fail();
        OldKey k;
        k.tag.assign(payload.substr(at, kTagNameBytes));
        while (!k.tag.empty() && k.tag.back() == ' ')
            k.tag.pop_back();
        k.present = p[at + kTagNameBytes] != 0;
        const std::size_t length = p[at + kTagNameBytes + 1];
        at += kTagNameBytes + 2;
        if (at + length > payload.size()) fail();
        k.key.assign(payload.substr(at, length));
        at += length;
        change.old_keys.push_back(std::move(k));
    }
    return change;
}

RollbackFile::RollbackFile(std::string index_path) : path_(rollback_path(index_path)) {}

bool RollbackFile::open_existing(bool writable) {
    if (file_.is_open() && (writable_ || !writable)) return true;
    // Named beside the index's native path: no search of the folder when it is not there.
    if (!file_.open_exact(path_, writable ? platform::fs::OpenMode::ReadWrite : platform::fs::OpenMode::Read))
        return false;
    file_.set_recorded(false);
    writable_ = writable;
    return true;
}

void RollbackFile::open_for_writing() {
    if (file_.is_open() && writable_) return;
    file_.open_exact(path_, platform::fs::OpenMode::OpenOrCreate);
    file_.set_recorded(false);
    writable_ = true;
}

void RollbackFile::close() {
    file_.close();
    writable_ = false;
}

bool RollbackFile::peek(RollbackHeader& header, bool& pending) {
    pending = false;
    if (!file_.is_open() && !open_existing(false)) return false;
    unsigned char b[kEntriesOffset + kEntryHead];
    const std::size_t got = file_.read_at(0, b, sizeof b);
    if (!decode_header(b, got, header)) return false;
    if (got == sizeof b) {
        const unsigned char* e = b + kEntriesOffset;
        pending = known_kind(platform::get_u32le(e)) && platform::get_u32le(e + 4) == header.epoch;
    }
    return true;
}

RollbackContents RollbackFile::read_all() {
    RollbackContents c;
    c.end = kEntriesOffset;
    if (!file_.is_open() && !open_existing(false)) return c;
    const std::uint64_t size = file_.size();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    bytes.resize(file_.read_at(0, bytes.data(), bytes.size()));
    const unsigned char* b = bytes_of(bytes);
    if (!decode_header(b, bytes.size(), c.header)) return c;
    c.header_valid = true;
    std::uint64_t at = kEntriesOffset;
    while (at + kEntryHead <= bytes.size()) {
        const unsigned char* e = b + at;
        const std::uint32_t kind = platform::get_u32le(e);
        const std::uint32_t length = platform::get_u32le(e + 8);
        if (!known_kind(kind) || platform::get_u32le(e + 4) != c.header.epoch) break;
        if (at + kEntryHead + length > bytes.size()) break;
        const std::uint32_t crc = crc32(e + kEntryHead, length, crc32(e, 12));
        if (crc != platform::get_u32le(e + 12)) break;
        const std::string_view payload(bytes.data() + at + kEntryHead, length);
        if (kind == kRecordEntry) {
            c.records.push_back(decode_record_change(payload));
        } else if (kind == kAppendEntry) {
            if (length != 8) break;
            c.appended.emplace_back(platform::get_u32le(e + kEntryHead),
                                    platform::get_u32le(e + kEntryHead + 4));
        } else if (kind == kPageEntry) {
            if (length < 8) break;
            const std::uint32_t count = platform::get_u32le(e + kEntryHead + 4);
            if (8 + std::uint64_t{count} * (4 + kPageSize) != length) break;
            c.counters.push_back(platform::get_u32le(e + kEntryHead));
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::size_t p = 8 + i * (4 + kPageSize);
                c.pages.push_back(
                    {platform::get_u32le(e + kEntryHead + p), std::string(payload.substr(p + 4, kPageSize))});
            }
        } else {
            c.rebuild = true;
            c.rebuild_tags.assign(payload);
        }
        at += kEntryHead + length;
    }
    c.end = at;
    return c;
}

void RollbackFile::write_header(const RollbackHeader& header, bool discard_entries) {
    open_for_writing();
    const std::string bytes = encode_header(header);
    if (discard_entries) file_.truncate(kEntriesOffset);
    file_.write_at(0, bytes.data(), bytes.size());
}

std::uint64_t RollbackFile::append(std::uint64_t at, Kind kind, std::uint32_t epoch,
                                   std::string_view payload) {
    open_for_writing();
    std::string entry;
    entry.reserve(kEntryHead + payload.size());
    put32(entry, kind);
    put32(entry, epoch);
    put32(entry, static_cast<std::uint32_t>(payload.size()));
    put32(entry, crc32(bytes_of(payload), payload.size(), crc32(bytes_of(entry), 12)));
    entry.append(payload);
    file_.write_at(at, entry.data(), entry.size());
    return at + entry.size();
}

std::uint64_t RollbackFile::append_pages(std::uint64_t at, std::uint32_t epoch, std::uint32_t counter,
                                         std::uint32_t count, std::string& images) {
    open_for_writing();
    unsigned char* b = reinterpret_cast<unsigned char*>(images.data());
    const std::size_t length = images.size() - kEntryHead;
    platform::put_u32le(b, kPageEntry);
    platform::put_u32le(b + 4, epoch);
    platform::put_u32le(b + 8, static_cast<std::uint32_t>(length));
    platform::put_u32le(b + kEntryHead, counter);
    platform::put_u32le(b + kEntryHead + 4, count);
    platform::put_u32le(b + 12, crc32(b + kEntryHead, length, crc32(b, 12)));
    file_.write_at(at, images.data(), images.size());
    return at + images.size();
}

void RollbackFile::remove(std::string_view index_path) {
    platform::fs::File file;
    // Only when it is there: no search of the folder for one that is not.
    if (file.open_exact(rollback_path(index_path), platform::fs::OpenMode::Read)) {
        file.close();
        platform::fs::remove_file(rollback_path(index_path));
    }
}

} // namespace platform::xbase::cdx
