// One B-tree of a compound index (a tag, or the tag directory): ordered (key, record number)
// entries in compact leaf pages under interior pages, with search, walk, insert, remove,
// bulk build and a structural check. Callers hold a read or write scope of the file.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_page.h"

namespace platform::xbase::cdx {

// Levels a tree may have, root and leaves included. Searches, walks, inserts, removes and the
// check all refuse a deeper tree as damaged (a loop of interior pages would otherwise never
// end), and inserts and bulk builds never grow a tree past it.
constexpr int kMaxTreeDepth = 64;

// A point in the order of entries. Entries are ordered by key bytes, then record number.
// `key` may be shorter than the key length: it then stands for every key that starts with
// it (a partial key). `after` places the probe behind every entry matching key (and recno
// is not looked at); otherwise a full key is placed before the entry (key, recno).
struct Probe {
    std::string_view key;
    std::uint32_t recno = 0;
    bool after = false;
};

struct Entry {
    std::string key;
    std::uint32_t recno = 0;
};

// Entries for a bulk build: keys back to back, `key_length` bytes each.
struct EntryList {
    std::string keys;
    std::vector<std::uint32_t> recnos;
};

class CdxTree {
public:
    CdxTree(CdxFile& file, std::uint32_t header_offset, KeyFormat format);

    // Writes a new tag header (root pointing at a new empty leaf); answers its offset.
    static std::uint32_t create(CdxFile& file, TagHeader header);

    std::uint32_t header_offset() const { return header_offset_; }
    const KeyFormat& format() const { return format_; }
    std::uint32_t root();

    // A position: a leaf page and an index in it. Valid only until the tree changes or the
    // file's generation moves.
    struct Pos {
        std::uint32_t page = kNoPage;
        std::size_t index = 0;
        bool valid() const { return page != kNoPage; }
    };
    Pos lower_bound(const Probe& probe); // first entry not below the probe
    Pos first();
    Pos last();
    Pos next(Pos pos);
    Pos prev(Pos pos);
    Entry entry(Pos pos);
    std::uint32_t recno_at(Pos pos);
    // A forward walk a page at a time: take(key, recno, position) for each entry from `pos` on until it
    // answers false or the tree ends. The position of the last entry taken (invalid when none).
    Pos walk_forward(Pos pos, const std::function<bool(std::string_view key, std::uint32_t recno, Pos pos)>& take);

    void insert(std::string_view key, std::uint32_t recno);
    // False when the entry is not there.
    bool remove(std::string_view key, std::uint32_t recno);

    // Replaces the whole tree by the given entries, which must be sorted and unique.
    void build(const EntryList& sorted);
    // Frees every page of the tree (not the header); the tree must not be used afterwards
    // except through build().
    void free_pages();

    // Walks the whole tree checking page order, sibling links, interior keys and entry
    // order; answers the faults found (empty when sound). Every entry goes to `entries`
    // when it is given.
    std::vector<std::string> check(std::vector<Entry>* entries = nullptr);

    // Pages cached at most before the cache is thinned.
    void set_cache_limit(std::size_t pages) { cache_limit_ = pages; }

private:
    struct PathStep {
        std::uint32_t page;
        std::size_t index;
    };
    std::shared_ptr<const Node> load(std::uint32_t page);
    void store(std::uint32_t page, const Node& node);
    void sync();
    void set_root(std::uint32_t page);
    bool fits(const Node& node) const;
    bool less(const Node& node, std::size_t i, const Probe& probe) const;
    std::size_t search(const Node& node, const Probe& probe) const;
    void propagate_max(std::vector<PathStep>& path, std::uint32_t child, std::string_view key,
                       std::uint32_t recno);
    void split(std::uint32_t page, Node node, std::vector<PathStep>& path);
    void remove_page(std::uint32_t page, const Node& node, std::vector<PathStep>& path);
    void collapse_root();
    std::string where(std::uint32_t page) const;
    std::string too_deep() const;
    // Invariants checked where pages are written (see cdx_tree.cpp).
    bool entry_less(const Node& a, std::size_t i, const Node& b, std::size_t j) const;
    void assert_in_order(std::uint32_t page, const Node& node) const;
    void assert_siblings_in_order(const Node& left, const Node& right, std::uint32_t right_page) const;
    void assert_parent_entry(std::uint32_t parent_page, const Node& parent, std::size_t index,
                             std::uint32_t child) const;

    CdxFile& file_;
    std::uint32_t header_offset_;
    KeyFormat format_;
    std::uint32_t root_ = kNoPage;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::uint32_t, std::shared_ptr<const Node>> cache_;
    std::size_t cache_limit_ = 32768;
};

} // namespace platform::xbase::cdx
