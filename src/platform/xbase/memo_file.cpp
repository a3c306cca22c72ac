// Memo files: reading, appending and replacing memo values in .DBT (dBASE III and IV) and
// .FPT (FoxPro) files, with every block pointer checked against the file before it is read.
#include "platform/xbase/memo_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/xbase/errors.h"

namespace platform::xbase {

// File layouts. A block number n means the byte offset n * block size. Block 0 holds the
// 512-byte file header (with blocks smaller than 512 bytes the header spans the first
// ceil(512 / block size) blocks), so memo data starts at the first block after it.
//
// dBASE III .DBT (all little-endian), block size always 512:
//   header  0..3   uint32 LE  next free block
//           4..15  unused (zero)
//           16     version byte 0x03
//           17..511 unused (zero)
//   memo    the text bytes, then 0x1A 0x1A; no length is stored. We read the text up to
//           the first 0x1A (or the end of the file), which also reads memos that other
//           writers ended with a single 0x1A; so this form cannot hold that byte, and a
//           value with it is refused rather than cut short on the next read.
//
// dBASE IV .DBT (all little-endian):
//   header  0..3   uint32 LE  next free block (dBASE IV itself keeps a chain of freed
//                             blocks there; we never follow or build that chain: new memos
//                             always go at the end of the file and freed blocks stay unused)
//           4..7   uint32 LE  block size (older readers look here)
//           8..15  the table's file name without extension, zero-padded
//           16     0x00 (marks the dBASE IV form; 0x03 is dBASE III)
//           17..19 unused
//           20..21 uint16 LE  block size (where dBASE IV reads it)
//           22..511 unused (zero)
//   memo    0..3   FF FF 08 00  (marks the start of a memo)
//           4..7   uint32 LE    length of the memo INCLUDING these 8 header bytes
//           8..    the bytes
//
// FoxPro .FPT (all big-endian):
//   header  0..3   uint32 BE  next free block
//           4..5   unused
//           6..7   uint16 BE  block size (0 is read as 1-byte blocks)
//           8..511 unused (zero)
//   memo    0..3   uint32 BE  record type: 0 picture/binary, 1 text, 2 object (we write 1)
//           4..7   uint32 BE  length of the bytes that follow (the 8 header bytes excluded)
//           8..    the bytes (any byte value, 0x1A included)
//
// Every memo we write is padded with zero bytes to whole blocks, so the file length stays
// a whole number of blocks and the header's next-free pointer equals the file's end.
//
// Appends under sharing: the table holds its header lock while it calls write() or
// replace(). Each append reads the file's size afresh and puts the memo at the end of the
// file (size rounded up to blocks), then writes the data, then sets the header's next-free
// pointer past it. The end of the file is never in use whatever the header says: a
// pointer below it may come from a dBASE IV free chain or from a writer that died between
// its data and its header update, and a pointer beyond it (damage) points at blocks that
// do not exist. Readers in other processes only follow pointers written after the data.

namespace {

constexpr std::size_t header_bytes = 512;
constexpr unsigned char dbt3_end_mark = 0x1A;

std::uint32_t get_le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint32_t get_be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint16_t get_le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint16_t get_be16(const unsigned char* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

void put_le32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

void put_be32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * (3 - i))) & 0xFF);
}

void put_le16(char* p, std::uint16_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void put_be16(char* p, std::uint16_t v) {
    p[0] = char(v >> 8);
    p[1] = char(v & 0xFF);
}

// Bytes of the header needed to read its fields.
std::size_t header_fields_size(MemoKind kind) {
    switch (kind) {
    case MemoKind::DBT3:
        return 4;
    case MemoKind::DBT4:
        return 22;
    case MemoKind::FPT:
        return 8;
    }
    return 4;
}

std::string file_stem(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name.substr(0, 8));
}

} // namespace

const char* memo_kind_name(MemoKind kind) {
    switch (kind) {
    case MemoKind::DBT3:
        return "dBASE III memo";
    case MemoKind::DBT4:
        return "dBASE IV memo";
    case MemoKind::FPT:
        return "FoxPro memo";
    }
    return "memo";
}

MemoFile::MemoFile(platform::fs::File file, MemoKind kind, int block_size, bool read_only)
    : file_(std::move(file)), kind_(kind), block_size_(block_size), read_only_(read_only) {}

MemoFile::~MemoFile() = default;

std::unique_ptr<MemoFile> MemoFile::create(std::string_view path, MemoKind kind, int block_size) {
    switch (kind) {
    case MemoKind::DBT3:
        block_size = 512;
        break;
    case MemoKind::DBT4:
        if (block_size < 64 || block_size > 32768 || block_size % 64 != 0)
            throw XbaseError("memo file " + std::string(path) + ": block size " + std::to_string(block_size) +
                             " is not a multiple of 64 from 64 to 32768");
        break;
    case MemoKind::FPT:
        if (block_size < 1 || block_size > 65535)
            throw XbaseError("memo file " + std::string(path) + ": block size " + std::to_string(block_size) +
                             " is outside 1 to 65535");
        break;
    }

    platform::fs::File file(path, platform::fs::OpenMode::Create);
    std::unique_ptr<MemoFile> memo(new MemoFile(std::move(file), kind, block_size, false));
    const std::uint32_t first = memo->first_data_block();
    std::string header(std::size_t(first) * std::size_t(block_size), '\0');
    char* h = header.data();
    switch (kind) {
    case MemoKind::DBT3:
        put_le32(h, first);
        h[16] = 0x03;
        break;
    case MemoKind::DBT4: {
        put_le32(h, first);
        put_le32(h + 4, std::uint32_t(block_size));
        std::string stem = file_stem(memo->path());
        std::memcpy(h + 8, stem.data(), stem.size());
        put_le16(h + 20, std::uint16_t(block_size));
        break;
    }
    case MemoKind::FPT:
        put_be32(h, first);
        put_be16(h + 6, std::uint16_t(block_size));
        break;
    }
    memo->file_.write_at(0, header.data(), header.size());
    return memo;
}

std::unique_ptr<MemoFile> MemoFile::open(std::string_view path, MemoKind kind, bool read_only) {
    platform::fs::File file(path,
                            read_only ? platform::fs::OpenMode::Read : platform::fs::OpenMode::ReadWrite);
    unsigned char h[header_bytes] = {};
    const std::size_t got = file.read_at(0, h, sizeof h);
    if (got < header_fields_size(kind))
        throw CorruptFileError(std::string(memo_kind_name(kind)) + " file " + file.path() +
                               " is truncated: " + std::to_string(got) + " bytes, shorter than its header");
    int block_size = 512;
    switch (kind) {
    case MemoKind::DBT3:
        break;
    case MemoKind::DBT4:
        block_size = get_le16(h + 20);
        if (block_size == 0) block_size = get_le16(h + 4);
        if (block_size == 0) block_size = 512;
        break;
    case MemoKind::FPT:
        block_size = get_be16(h + 6);
        if (block_size == 0) block_size = 1;
        break;
    }
    return std::unique_ptr<MemoFile>(new MemoFile(std::move(file), kind, block_size, read_only));
}

std::uint32_t MemoFile::first_data_block() const {
    return std::uint32_t((header_bytes + std::size_t(block_size_) - 1) / std::size_t(block_size_));
}

std::uint32_t MemoFile::blocks_for(std::size_t stored_bytes) const {
    return std::uint32_t((stored_bytes + std::size_t(block_size_) - 1) / std::size_t(block_size_));
}

std::uint32_t MemoFile::end_block() const {
    const std::uint64_t size = file_.size();
    return std::uint32_t((size + std::uint64_t(block_size_) - 1) / std::uint64_t(block_size_));
}

std::uint32_t MemoFile::next_free_block() const {
    unsigned char p[4] = {};
    file_.read_at(0, p, 4);
    return kind_ == MemoKind::FPT ? get_be32(p) : get_le32(p);
}

std::uint64_t MemoFile::stored_length(std::uint64_t offset, std::uint64_t size,
                                      const std::string& context) const {
    unsigned char h[8] = {};
    if (offset + 8 > size || file_.read_at(offset, h, 8) < 8)
        throw CorruptFileError(context +
                               " is cut short by the end of the file (no room for the memo header)");
    std::uint64_t length = 0;
    if (kind_ == MemoKind::DBT4) {
        if (!(h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00))
            throw CorruptFileError(context + " does not start a memo (no FF FF 08 00 mark)");
        const std::uint32_t stored = get_le32(h + 4);
        if (stored < 8)
            throw CorruptFileError(context + " has an impossible memo length " + std::to_string(stored));
        length = stored - 8;
    } else {
        length = get_be32(h + 4);
    }
    if (offset + 8 + length > size)
        throw CorruptFileError(context + " holds a memo of " + std::to_string(length) +
                               " bytes that runs past the end of the file (" + std::to_string(size) +
                               " bytes)");
    return length;
}

std::string MemoFile::where(std::uint32_t block) const {
    return std::string(memo_kind_name(kind_)) + " file " + path() + ": block " + std::to_string(block);
}

std::uint64_t MemoFile::checked_offset(std::uint32_t block, std::uint64_t size) const {
    if (block < first_data_block()) throw CorruptFileError(where(block) + " lies inside the file header");
    const std::uint64_t offset = std::uint64_t(block) * std::uint64_t(block_size_);
    if (offset >= size)
        throw CorruptFileError(where(block) + " points past the end of the file (" + std::to_string(size) +
                               " bytes)");
    return offset;
}

std::string MemoFile::read(std::uint32_t block) const {
    if (block == 0) return {};
    const std::uint64_t size = file_.size();
    const std::uint64_t offset = checked_offset(block, size);

    if (kind_ == MemoKind::DBT3) {
        // Read in chunks up to the first end mark or the end of the file.
        std::string text;
        std::uint64_t at = offset;
        char chunk[4096];
        while (at < size) {
            const std::size_t got = file_.read_at(at, chunk, sizeof chunk);
            if (got == 0) break;
            const void* mark = std::memchr(chunk, dbt3_end_mark, got);
            if (mark) {
                text.append(chunk, static_cast<const char*>(mark) - chunk);
                return text;
            }
            text.append(chunk, got);
            at += got;
        }
        return text;
    }

    const std::uint64_t length = stored_length(offset, size, where(block));
    std::string bytes(std::size_t(length), '\0');
    if (length > 0 && file_.read_at(offset + 8, bytes.data(), bytes.size()) != bytes.size())
        throw CorruptFileError(where(block) + " could not be read whole");
    return bytes;
}

void MemoFile::check_writable() const {
    if (read_only_)
        throw XbaseError(std::string(memo_kind_name(kind_)) + " file " + path() + " is open read-only");
}

void MemoFile::check_storable(std::string_view bytes) const {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - 2 * std::size_t(block_size_) - 8)
        throw FieldValueError(std::string(memo_kind_name(kind_)) + " file " + path() + ": a memo of " +
                              std::to_string(bytes.size()) + " bytes is too long");
    if (kind_ == MemoKind::DBT3 && bytes.find(char(dbt3_end_mark)) != std::string_view::npos)
        throw FieldValueError(std::string(memo_kind_name(kind_)) + " file " + path() +
                              ": the value holds the byte 0x1A, which ends a dBASE III memo; "
                              "use a dBASE IV or FoxPro table for such values");
}

std::string MemoFile::memo_image(std::string_view bytes) const {
    std::string image;
    switch (kind_) {
    case MemoKind::DBT3:
        image.reserve(bytes.size() + 2);
        image.append(bytes);
        image.append(2, char(dbt3_end_mark));
        break;
    case MemoKind::DBT4:
        image.resize(8);
        image[0] = char(0xFF);
        image[1] = char(0xFF);
        image[2] = 0x08;
        image[3] = 0x00;
        put_le32(image.data() + 4, std::uint32_t(bytes.size() + 8));
        image.append(bytes);
        break;
    case MemoKind::FPT:
        image.resize(8);
        put_be32(image.data(), 1);
        put_be32(image.data() + 4, std::uint32_t(bytes.size()));
        image.append(bytes);
        break;
    }
    image.resize(std::size_t(blocks_for(image.size())) * std::size_t(block_size_), '\0');
    return image;
}

void MemoFile::write_next_free(std::uint32_t block) {
    char p[4];
    if (kind_ == MemoKind::FPT)
        put_be32(p, block);
    else
        put_le32(p, block);
    file_.write_at(0, p, 4);
}

std::uint32_t MemoFile::append_image(const std::string& image) {
    const std::uint32_t start = std::max(end_block(), first_data_block());
    const std::uint64_t blocks = image.size() / std::size_t(block_size_);
    if (std::uint64_t(start) + blocks > std::numeric_limits<std::uint32_t>::max())
        throw XbaseError(std::string(memo_kind_name(kind_)) + " file " + path() +
                         " is full (block numbers exhausted)");
    // Data first, then the pointer: a crash in between leaves unused blocks, never a
    // pointer to blocks that were not written.
    file_.write_at(std::uint64_t(start) * std::uint64_t(block_size_), image.data(), image.size());
    write_next_free(std::uint32_t(start + blocks));
    return start;
}

std::uint32_t MemoFile::write(std::string_view bytes) {
    check_writable();
    check_storable(bytes);
    return append_image(memo_image(bytes));
}

std::uint32_t MemoFile::occupied_blocks(std::uint32_t block) const {
    switch (kind_) {
    case MemoKind::DBT3:
        // The old text plus at least one end mark byte; another writer may have stopped
        // after a single 0x1A, so counting one byte is the safe bound.
        return blocks_for(read(block).size() + 1);
    case MemoKind::DBT4:
    case MemoKind::FPT: {
        const std::uint64_t size = file_.size();
        return blocks_for(std::size_t(stored_length(checked_offset(block, size), size, where(block))) + 8);
    }
    }
    return 0;
}

std::uint32_t MemoFile::replace(std::uint32_t block, std::string_view bytes) {
    check_writable();
    check_storable(bytes);
    const std::string image = memo_image(bytes);
    if (block == 0) return append_image(image);
    std::uint32_t old_blocks = 0;
    try {
        old_blocks = occupied_blocks(block);
    } catch (const CorruptFileError&) {
        return append_image(image);
    }
    if (image.size() / std::size_t(block_size_) <= old_blocks) {
        file_.write_at(std::uint64_t(block) * std::uint64_t(block_size_), image.data(), image.size());
        return block;
    }
    return append_image(image);
}

void MemoFile::flush() {
    file_.sync();
}

} // namespace platform::xbase
