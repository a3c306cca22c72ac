// Byte layouts of the compound index file (.CDX): tag headers, interior pages and compact
// leaf pages, decoded into plain structures and encoded back. The layout is in cdx_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xbase::cdx {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kHeaderSize = 1024;    // a tag header is two pages
constexpr std::uint32_t kNoPage = 0xFFFFFFFFu; // "no page" in every pointer field

// Index options byte (header offset 14).
constexpr std::uint8_t kOptionUnique = 0x01;
constexpr std::uint8_t kOptionFor = 0x08;
constexpr std::uint8_t kOptionCompact = 0x20;
constexpr std::uint8_t kOptionCompound = 0x40;
constexpr std::uint8_t kOptionStructure = 0x80; // the tag directory of a compound file

// Node attributes (page offset 0).
constexpr std::uint16_t kAttrInterior = 0;
constexpr std::uint16_t kAttrRoot = 1;
constexpr std::uint16_t kAttrLeaf = 2;

// Length of a tag name and so of the directory's keys.
constexpr int kTagNameLength = 10;

struct TagHeader {
    std::uint32_t root = kNoPage;
    std::uint32_t free_list = kNoPage;
    std::uint32_t counter = 0;
    std::uint16_t key_length = 0;
    std::uint8_t options = kOptionCompact | kOptionCompound;
    std::uint8_t signature = 1;
    bool descending = false;
    std::string key_expression;
    std::string for_expression;
};

// How the keys of one tree are stored: their length and the byte that trailing-count
// compression stands for (blank for character keys). Trailing compression is written only
// for character keys; binary keys (numbers, dates) are stored whole.
struct KeyFormat {
    int length = 0;
    char fill = ' ';
    bool compress_trailing = true;
};

// One page, decoded. Keys are kept whole (key length bytes each) in one string.
struct Node {
    std::uint16_t attributes = kAttrLeaf | kAttrRoot;
    std::uint32_t left = kNoPage;
    std::uint32_t right = kNoPage;
    std::string keys;
    std::vector<std::uint32_t> recnos;
    std::vector<std::uint32_t> children; // interior pages only

    bool leaf() const { return (attributes & kAttrLeaf) != 0; }
    bool root() const { return (attributes & kAttrRoot) != 0; }
    std::size_t count() const { return recnos.size(); }
    std::string_view key(std::size_t i, int key_length) const {
        return std::string_view(keys).substr(i * static_cast<std::size_t>(key_length),
                                             static_cast<std::size_t>(key_length));
    }
};

// Header of 1024 bytes. `where` names the file and offset in error messages.
std::string encode_tag_header(const TagHeader& header);
TagHeader decode_tag_header(const unsigned char* bytes, const std::string& where);
// Room for the key and FOR expressions together (each with its terminating zero).
constexpr std::size_t kExpressionPool = 512;

// Interior page capacity in entries.
std::size_t interior_capacity(int key_length);

// Bytes a compact leaf needs for these entries (keys whole, in order); over
// kLeafRoom they do not fit.
constexpr std::size_t kLeafRoom = kPageSize - 24;
std::size_t leaf_bytes_needed(const Node& node, const KeyFormat& format);

// Key bytes a leaf entry stores after `previous` (ignored for the first key of a page), and
// the sum over a leaf's entries; with leaf_entry_bytes a leaf of n entries fits when
// n * leaf_entry_bytes + leaf_stored_bytes <= kLeafRoom, as leaf_bytes_needed tells.
std::size_t stored_key_bytes(std::string_view previous, std::string_view key, bool first,
                             const KeyFormat& format);
std::size_t leaf_stored_bytes(const Node& node, const KeyFormat& format);
// Bytes of each entry's number in a leaf whose highest record number is max_recno.
std::size_t leaf_entry_bytes(int key_length, std::uint32_t max_recno);

// Encodes into a 512-byte page; false when the entries do not fit.
bool encode_page(const Node& node, const KeyFormat& format, unsigned char* page);
// Brings `page`, the encoding (by encode_page) of a leaf before the entry at `index` was
// inserted into it, up to date with `node`, the leaf with that entry: the same bytes as
// encode_page(node), moving the key bytes after the entry and rewriting only the entry and
// the one after it. False (and the page left as it was) when the entry needs wider entries or
// the leaf no longer fits: encode it whole then.
bool encode_leaf_insert(const Node& node, std::size_t index, const KeyFormat& format, unsigned char* page);
// Decodes a page with every check; throws CorruptFileError naming `where`.
Node decode_page(const unsigned char* page, const KeyFormat& format, const std::string& where);

// Incremental size of a leaf being filled in key order (bulk builds and splits).
class LeafSizer {
public:
    explicit LeafSizer(const KeyFormat& format);
    // Adds the entry when the leaf still fits with it; false (and nothing added) otherwise.
    bool try_add(std::string_view key, std::uint32_t recno);
    void reset();
    std::size_t count() const { return count_; }

private:
    std::size_t stored_bytes(std::string_view key) const;
    KeyFormat format_;
    int count_bits_ = 0;
    std::size_t count_ = 0;
    std::size_t key_bytes_ = 0;
    std::uint32_t max_recno_ = 0;
    std::string previous_;
    std::size_t previous_body_ = 0; // previous_ less its trailing fill
};

} // namespace platform::xbase::cdx
