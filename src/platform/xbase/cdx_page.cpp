// Encoding and decoding of the compound index's tag headers and pages, with the checks that
// tell a damaged page from a good one.
//
// Layout of a compound index file (.CDX). Every offset is a byte offset in the file; every
// page is 512 bytes at a multiple of 512. Numbers are little-endian unless marked BE.
//
// Tag header (1024 bytes). The one at offset 0 heads the tag directory: a tree whose keys
// are the tag names (10 bytes, blank-padded, upper case) and whose "record numbers" are the
// file offsets of each tag's own header. Each tag has the same header and its own tree.
//   0   4  root page of the tree
//   4   4  free page list (kNoPage when empty); kept in the header at offset 0 only: a free
//          page holds the offset of the next free page in its first 4 bytes
//   8   4  change counter: bumped (in the header at offset 0) by every change to the file,
//          so that other processes know to drop what they have cached
//  12   2  key length (1..240; 10 for the directory)
//  14   1  options: 0x01 unique, 0x08 has a FOR expression, 0x20 compact, 0x40 compound,
//          0x80 the directory of a compound file (0xE0 at offset 0, 0x60 + flags per tag)
//  15   1  signature (1)
//  16 486  zero
// 502   2  order: 0 ascending, 1 descending (the tree is always stored ascending)
// 504   2  expression pool used: key length field + FOR length field
// 506   2  FOR expression length including its terminating zero (1 when none)
// 508   2  zero
// 510   2  key expression length including its terminating zero (0 in the directory)
// 512 512  expression pool: the key expression, a zero byte, the FOR expression, a zero byte
//
// Page header (both kinds):
//   0   2  attributes: 0 interior, 1 root, 2 leaf (sums: 3 is a root that is a leaf)
//   2   2  number of keys
//   4   4  page to the left on the same level (kNoPage at the left end)
//   8   4  page to the right on the same level (kNoPage at the right end)
//
// Interior page: from offset 12, one entry per key of key length + 8 bytes:
//   key (whole, padded), record number (4, BE), child page (4, BE). The key and record
//   number are those of the last (highest) entry under the child, so a search descends into
//   the first child whose entry is not below the sought key.
//
// Compact leaf page:
//  12   2  free bytes (488 minus the entry array and the key bytes)
//  14   4  record number mask
//  18   1  duplicate count mask
//  19   1  trailing count mask
//  20   1  bits of the record number (R)
//  21   1  bits of the duplicate count (D)
//  22   1  bits of the trailing count (T)
//  23   1  bytes per entry (E)
//  24 ...  entry array: per key, E bytes read as a little-endian number holding
//          record number (bits 0..R-1), duplicate count (next D bits), trailing count (next
//          T bits). The trailing count is how many trailing pad bytes were cut off (blanks
//          for character keys; binary keys are written whole, trailing count 0, and read
//          with zero bytes as their pad). The duplicate count is how many leading bytes the
//          key shares with the key before it (0 for the first key of the page), counted only
//          over the bytes before the trailing part: trailing pad is counted first, and the
//          duplicates never reach into it. So a key equal to the one before it, "AB" in a
//          key of 10, has trailing count 8 and duplicate count 2, not 10 and 0. Writers of
//          the FoxPro family do the same, and some readers rebuild the trailing part of the
//          previous key with zero bytes, so a duplicate count reaching into it reads back
//          zeros for blanks; for the same reason we also keep the duplicates out of the
//          previous key's trailing part. Reading takes either form: it keeps the previous
//          key whole with its pad, so the older form (duplicates over the whole key, trailing
//          count 0), as earlier versions of this engine wrote it, reads back the same.
//  ...511  key bytes: the stored part of each key (key length - duplicates - trailing),
//          packed from the end of the page backwards, the first key nearest the end.
// Keys within a tree are ordered by key bytes (unsigned), then by record number.
#include "platform/xbase/cdx_page.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
namespace {

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t get32be(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}
void put32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32be(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

int bits_for(std::uint32_t value) {
    int bits = 1;
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}

bool page_pointer_ok(std::uint32_t p) {
    return p == kNoPage || (p % kPageSize == 0 && p >= kHeaderSize);
}

[[noreturn]] void corrupt(const std::string& where, const std::string& fault) {
    throw CorruptFileError(where + ": " + fault);
}

struct LeafBits {
    int recno_bits;
    int count_bits;
    int entry_bytes;
};

LeafBits leaf_bits(int key_length, std::uint32_t max_recno) {
    LeafBits b{};
    b.count_bits = bits_for(static_cast<std::uint32_t>(key_length));
    int min_recno_bits = std::max(8, bits_for(max_recno));
    b.entry_bytes = (min_recno_bits + 2 * b.count_bits + 7) / 8;
    b.recno_bits = std::min(32, b.entry_bytes * 8 - 2 * b.count_bits);
    return b;
}

// Leading bytes two keys share, at most `limit`; eight at a time where the machine reads
// words in memory order.
std::size_t shared_prefix(const char* a, const char* b, std::size_t limit) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= limit; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (i < limit && a[i] == b[i])
        ++i;
    return i;
}

std::size_t trailing_fill(std::string_view key, const KeyFormat& format) {
    if (!format.compress_trailing) return 0;
    std::size_t n = 0;
    while (n < key.size() && key[key.size() - 1 - n] == format.fill)
        ++n;
    return n;
}

// The counts of one leaf entry: the trailing fill bytes first, then the bytes shared with
// the key before it, counted only over what precedes the trailing part of either key.
// `previous_body` is the previous key's length less its trailing fill.
struct EntryCounts {
    std::size_t dup = 0;
    std::size_t trail = 0;
    std::size_t stored(std::size_t key_length) const { return key_length - dup - trail; }
};

EntryCounts entry_counts(std::string_view previous, std::size_t previous_body, std::string_view key,
                         bool first, const KeyFormat& format) {
    EntryCounts c;
    c.trail = trailing_fill(key, format);
    if (!first) {
        const std::size_t limit = std::min({previous.size(), key.size() - c.trail, previous_body});
        c.dup = shared_prefix(previous.data(), key.data(), limit);
    }
    return c;
}

} // namespace

std::string encode_tag_header(const TagHeader& h) {
    std::string out(kHeaderSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::size_t key_len = h.key_expression.empty() ? 0 : h.key_expression.size() + 1;
    std::size_t for_len = h.for_expression.size() + 1;
    if (key_len + for_len > kExpressionPool)
        throw XbaseError("index key and FOR expressions are " + std::to_string(key_len + for_len) +
                         " bytes together; a tag header holds at most " + std::to_string(kExpressionPool));
    put32(p + 0, h.root);
    put32(p + 4, h.free_list);
    put32(p + 8, h.counter);
    put16(p + 12, h.key_length);
    p[14] = h.options;
    p[15] = h.signature;
    put16(p + 502, h.descending ? 1 : 0);
    put16(p + 504, static_cast<std::uint32_t>(key_len + for_len));
    put16(p + 506, static_cast<std::uint32_t>(for_len));
    put16(p + 510, static_cast<std::uint32_t>(key_len));
    std::memcpy(p + 512, h.key_expression.data(), h.key_expression.size());
    std::memcpy(p + 512 + key_len, h.for_expression.data(), h.for_expression.size());
    return out;
}

TagHeader decode_tag_header(const unsigned char* p, const std::string& where) {
    TagHeader h;
    h.root = get32(p + 0);
    h.free_list = get32(p + 4);
    h.counter = get32(p + 8);
    h.key_length = get16(p + 12);
    h.options = p[14];
    h.signature = p[15];
    if ((h.options & kOptionCompact) == 0)
        corrupt(where, "not a compact index header (options byte 0x" +
                           std::string(1, "0123456789ABCDEF"[h.options >> 4]) +
                           std::string(1, "0123456789ABCDEF"[h.options & 15]) + ")");
    if (h.key_length == 0 || h.key_length > kMaxKeyLength)
        corrupt(where, "key length " + std::to_string(h.key_length) + " outside 1..240");
    if (h.root == kNoPage || !page_pointer_ok(h.root))
        corrupt(where, "root page pointer " + std::to_string(h.root) + " is not a page of the file");
    if (!page_pointer_ok(h.free_list))
        corrupt(where, "free list pointer " + std::to_string(h.free_list) + " is not a page of the file");
    std::uint16_t order = get16(p + 502);
    if (order > 1)
        corrupt(where, "order field " + std::to_string(order) + " is neither ascending nor descending");
    h.descending = order == 1;
    std::size_t for_len = get16(p + 506);
    std::size_t key_len = get16(p + 510);
    if (key_len + for_len > kExpressionPool)
        corrupt(where, "expression lengths " + std::to_string(key_len) + " and " + std::to_string(for_len) +
                           " exceed the expression pool");
    auto text_at = [&](std::size_t offset, std::size_t length) {
        const char* s = reinterpret_cast<const char*>(p + 512 + offset);
        std::size_t n = 0;
        while (n < length && s[n] != '\0')
            ++n;
        return std::string(s, n);
    };
    h.key_expression = text_at(0, key_len);
    h.for_expression = text_at(key_len, for_len);
    return h;
}

std::size_t interior_capacity(int key_length) {
    return (kPageSize - 12) / (static_cast<std::size_t>(key_length) + 8);
}

std::size_t stored_key_bytes(std::string_view previous, std::string_view key, bool first,
                             const KeyFormat& format) {
    const std::size_t previous_body = first ? 0 : previous.size() - trailing_fill(previous, format);
    return entry_counts(previous, previous_body, key, first, format).stored(key.size());
}

std::size_t leaf_entry_bytes(int key_length, std::uint32_t max_recno) {
    return static_cast<std::size_t>(leaf_bits(key_length, max_recno).entry_bytes);
}

std::size_t leaf_bytes_needed(const Node& node, const KeyFormat& format) {
    std::uint32_t max_recno = 0;
    for (auto r : node.recnos)
        max_recno = std::max(max_recno, r);
    return node.count() * leaf_entry_bytes(format.length, max_recno) + leaf_stored_bytes(node, format);
}

std::size_t leaf_stored_bytes(const Node& node, const KeyFormat& format) {
    std::size_t total = 0;
    std::string_view previous;
    std::size_t previous_body = 0;
    for (std::size_t i = 0; i < node.count(); ++i) {
        std::string_view key = node.key(i, format.length);
        const EntryCounts counts = entry_counts(previous, previous_body, key, i == 0, format);
        total += counts.stored(key.size());
        previous = key;
        previous_body = key.size() - counts.trail;
    }
    return total;
}

bool encode_page(const Node& node, const KeyFormat& format, unsigned char* page) {
    std::memset(page, 0, kPageSize);
    put16(page + 0, node.attributes);
    put16(page + 2, static_cast<std::uint32_t>(node.count()));
    put32(page + 4, node.left);
    put32(page + 8, node.right);
    const std::size_t key_length = static_cast<std::size_t>(format.length);
    if (!node.leaf()) {
        if (node.count() > interior_capacity(format.length)) return false;
        unsigned char* entry = page + 12;
        for (std::size_t i = 0; i < node.count(); ++i) {
            std::memcpy(entry, node.keys.data() + i * key_length, key_length);
            put32be(entry + key_length, node.recnos[i]);
            put32be(entry + key_length + 4, node.children[i]);
            entry += key_length + 8;
        }
        return true;
    }
    std::uint32_t max_recno = 0;
    for (auto r : node.recnos)
        max_recno = std::max(max_recno, r);
    LeafBits bits = leaf_bits(format.length, max_recno);
    std::size_t info_end = 24 + node.count() * static_cast<std::size_t>(bits.entry_bytes);
    if (info_end > kPageSize) return false;
    std::size_t key_pos = kPageSize;
    std::string_view previous;
    std::size_t previous_body = 0;
    for (std::size_t i = 0; i < node.count(); ++i) {
        std::string_view key = node.key(i, format.length);
        const EntryCounts counts = entry_counts(previous, previous_body, key, i == 0, format);
        const std::size_t stored = counts.stored(key.size());
        if (key_pos < info_end + stored) return false;
        key_pos -= stored;
        std::memcpy(page + key_pos, key.data() + counts.dup, stored);
        std::uint64_t value = static_cast<std::uint64_t>(node.recnos[i]) |
                              static_cast<std::uint64_t>(counts.dup) << bits.recno_bits |
                              static_cast<std::uint64_t>(counts.trail) << (bits.recno_bits + bits.count_bits);
        unsigned char* entry = page + 24 + i * static_cast<std::size_t>(bits.entry_bytes);
        for (int b = 0; b < bits.entry_bytes; ++b)
            entry[b] = static_cast<unsigned char>(value >> (8 * b));
        previous = key;
        previous_body = key.size() - counts.trail;
    }
    std::uint32_t count_mask = (1u << bits.count_bits) - 1;
    put16(page + 12, static_cast<std::uint32_t>(key_pos - info_end));
    put32(page + 14, bits.recno_bits >= 32 ? 0xFFFFFFFFu : (1u << bits.recno_bits) - 1);
    page[18] = static_cast<unsigned char>(count_mask);
    page[19] = static_cast<unsigned char>(count_mask);
    page[20] = static_cast<unsigned char>(bits.recno_bits);
    page[21] = static_cast<unsigned char>(bits.count_bits);
    page[22] = static_cast<unsigned char>(bits.count_bits);
    page[23] = static_cast<unsigned char>(bits.entry_bytes);
    return true;
}

bool encode_leaf_insert(const Node& node, std::size_t index, const KeyFormat& format, unsigned char* page) {
    const std::size_t key_length = static_cast<std::size_t>(format.length);
    const std::size_t count = node.count();
    const std::size_t old_count = get16(page + 2);
    if (!node.leaf() || index >= count || old_count + 1 != count) return false;
    const int recno_bits = page[20], count_bits = page[21];
    const std::size_t entry_bytes = page[23];
    if (bits_for(node.recnos[index]) > recno_bits) return false;
    const std::uint64_t count_mask = (std::uint64_t{1} << count_bits) - 1;
    auto entry_at = [&](std::size_t j) {
        const unsigned char* e = page + 24 + j * entry_bytes;
        std::uint64_t v = 0;
        for (std::size_t b = entry_bytes; b-- > 0;)
            v = v << 8 | e[b];
        return v;
    };
    auto dup_of = [&](std::uint64_t v) { return static_cast<std::size_t>((v >> recno_bits) & count_mask); };
    auto trail_of = [&](std::uint64_t v) {
        return static_cast<std::size_t>((v >> (recno_bits + count_bits)) & count_mask);
    };
    // The key bytes of the entries before the new one stay where they are, ending at key_end.
    std::size_t key_end = kPageSize, previous_body = 0;
    for (std::size_t j = 0; j < index; ++j) {
        const std::uint64_t v = entry_at(j);
        key_end -= key_length - dup_of(v) - trail_of(v);
        if (j + 1 == index) previous_body = key_length - trail_of(v);
    }
    const std::string_view key = node.key(index, format.length);
    const std::string_view previous = index > 0 ? node.key(index - 1, format.length) : std::string_view();
    const EntryCounts added = entry_counts(previous, previous_body, key, index == 0, format);
    const std::size_t added_stored = added.stored(key_length);
    const bool has_next = index + 1 < count;
    EntryCounts next;
    std::size_t next_stored = 0, next_stored_before = 0;
    if (has_next) {
        const std::uint64_t v = entry_at(index);
        next_stored_before = key_length - dup_of(v) - trail_of(v);
        next = entry_counts(key, key_length - added.trail, node.key(index + 1, format.length), false, format);
        next_stored = next.stored(key_length);
    }
    const std::size_t old_info_end = 24 + old_count * entry_bytes;
    const std::size_t old_low = old_info_end + get16(page + 12);
    if (old_low > key_end || key_end - old_low < next_stored_before) return false;
    const std::size_t total = kPageSize - old_low - next_stored_before + added_stored + next_stored;
    const std::size_t info_end = old_info_end + entry_bytes;
    if (info_end + total > kPageSize) return false;
    const std::size_t low = kPageSize - total;
    // The key bytes after the two changed entries move; then the changed ones are written.
    std::memmove(page + low, page + old_low, key_end - next_stored_before - old_low);
    if (has_next)
        std::memcpy(page + key_end - added_stored - next_stored, node.keys.data() + (index + 1) * key_length + next.dup,
                    next_stored);
    std::memcpy(page + key_end - added_stored, key.data() + added.dup, added_stored);
    unsigned char* entries = page + 24;
    std::memmove(entries + (index + 1) * entry_bytes, entries + index * entry_bytes,
                 (old_count - index) * entry_bytes);
    auto put_entry = [&](std::size_t j, const EntryCounts& c) {
        const std::uint64_t value = static_cast<std::uint64_t>(node.recnos[j]) |
                                    static_cast<std::uint64_t>(c.dup) << recno_bits |
                                    static_cast<std::uint64_t>(c.trail) << (recno_bits + count_bits);
        for (std::size_t b = 0; b < entry_bytes; ++b)
            entries[j * entry_bytes + b] = static_cast<unsigned char>(value >> (8 * b));
    };
    put_entry(index, added);
    if (has_next) put_entry(index + 1, next);
    std::memset(page + info_end, 0, low - info_end);
    put16(page + 2, static_cast<std::uint32_t>(count));
    put16(page + 12, static_cast<std::uint32_t>(low - info_end));
    return true;
}

Node decode_page(const unsigned char* page, const KeyFormat& format, const std::string& where) {
    Node node;
    node.attributes = get16(page + 0);
    std::size_t count = get16(page + 2);
    node.left = get32(page + 4);
    node.right = get32(page + 8);
    if (node.attributes > 3)
        corrupt(where, "page attributes " + std::to_string(node.attributes) + " unknown");
    if (!page_pointer_ok(node.left) || !page_pointer_ok(node.right))
        corrupt(where, "sibling pointer is not a page of the file");
    const std::size_t key_length = static_cast<std::size_t>(format.length);
    node.keys.reserve(count * key_length);
    node.recnos.reserve(count);
    if (!node.leaf()) {
        if (count > interior_capacity(format.length))
            corrupt(where, "interior page claims " + std::to_string(count) + " keys, room for " +
                               std::to_string(interior_capacity(format.length)));
        node.children.reserve(count);
        const unsigned char* entry = page + 12;
        for (std::size_t i = 0; i < count; ++i) {
            node.keys.append(reinterpret_cast<const char*>(entry), key_length);
            node.recnos.push_back(get32be(entry + key_length));
            std::uint32_t child = get32be(entry + key_length + 4);
            if (child == kNoPage || !page_pointer_ok(child))
                corrupt(where, "child pointer " + std::to_string(child) + " of key " + std::to_string(i + 1) +
                                   " is not a page of the file");
            node.children.push_back(child);
            entry += key_length + 8;
        }
        return node;
    }
    std::uint32_t recno_mask = get32(page + 14);
    int recno_bits = page[20], dup_bits = page[21], trail_bits = page[22], entry_bytes = page[23];
    std::uint32_t dup_mask = page[18], trail_mask = page[19];
    if (entry_bytes < 1 || entry_bytes > 8 || recno_bits < 1 || recno_bits > 32 || dup_bits > 8 ||
        trail_bits > 8 || recno_bits + dup_bits + trail_bits > entry_bytes * 8)
        corrupt(where, "leaf bit widths " + std::to_string(recno_bits) + "/" + std::to_string(dup_bits) +
                           "/" + std::to_string(trail_bits) + " do not fit entries of " +
                           std::to_string(entry_bytes) + " bytes");
    if (recno_mask != (recno_bits >= 32 ? 0xFFFFFFFFu : (1u << recno_bits) - 1) ||
        dup_mask != (1u << dup_bits) - 1 || trail_mask != (1u << trail_bits) - 1)
        corrupt(where, "leaf masks do not match their bit widths");
    std::size_t info_end = 24 + count * static_cast<std::size_t>(entry_bytes);
    if (info_end > kPageSize) corrupt(where, "leaf claims " + std::to_string(count) + " keys, more than fit");
    std::size_t key_pos = kPageSize;
    std::string previous(key_length, format.fill);
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = page + 24 + i * static_cast<std::size_t>(entry_bytes);
        std::uint64_t value = 0;
        for (int b = entry_bytes - 1; b >= 0; --b)
            value = value << 8 | entry[b];
        std::uint32_t recno = static_cast<std::uint32_t>(value & recno_mask);
        std::size_t dup = static_cast<std::size_t>((value >> recno_bits) & dup_mask);
        std::size_t trail = static_cast<std::size_t>((value >> (recno_bits + dup_bits)) & trail_mask);
        if (dup + trail > key_length || (i == 0 && dup != 0))
            corrupt(where, "key " + std::to_string(i + 1) + " has duplicate count " + std::to_string(dup) +
                               " and trailing count " + std::to_string(trail) + " for a key of " +
                               std::to_string(key_length) + " bytes");
        std::size_t stored = key_length - dup - trail;
        if (key_pos < info_end + stored)
            corrupt(where, "key bytes of key " + std::to_string(i + 1) + " overlap the entries");
        key_pos -= stored;
        key.assign(previous, 0, dup);
        key.append(reinterpret_cast<const char*>(page + key_pos), stored);
        key.append(trail, format.fill);
        node.keys += key;
        node.recnos.push_back(recno);
        previous.swap(key);
    }
    return node;
}

LeafSizer::LeafSizer(const KeyFormat& format)
    : format_(format), count_bits_(bits_for(static_cast<std::uint32_t>(format.length))) {}

void LeafSizer::reset() {
    count_ = 0;
    key_bytes_ = 0;
    max_recno_ = 0;
    previous_.clear();
    previous_body_ = 0;
}

std::size_t LeafSizer::stored_bytes(std::string_view key) const {
    return entry_counts(previous_, previous_body_, key, count_ == 0, format_).stored(key.size());
}

bool LeafSizer::try_add(std::string_view key, std::uint32_t recno) {
    std::uint32_t max_recno = std::max(max_recno_, recno);
    LeafBits bits = leaf_bits(format_.length, max_recno);
    std::size_t key_bytes = key_bytes_ + stored_bytes(key);
    if ((count_ + 1) * static_cast<std::size_t>(bits.entry_bytes) + key_bytes > kLeafRoom) return false;
    ++count_;
    key_bytes_ = key_bytes;
    max_recno_ = max_recno;
    previous_.assign(key);
    previous_body_ = key.size() - trailing_fill(key, format_);
    return true;
}

} // namespace platform::xbase::cdx
