// One B-tree of a compound index (a tag, or the tag directory): ordered (key, record number)
// entries in compact leaf pages under interior pages, with search, walk, insert, remove,
// bulk build and a structural check. Callers hold a read or write scope of the file.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// While the file keeps its writes back (an append batch), changed pages stay decoded in the
// cache and are encoded once, when the file asks for them before writing its kept pages.
class CdxTree final : public PageHolder {
public:
    CdxTree(CdxFile& file, std::uint32_t header_offset, KeyFormat format);
    ~CdxTree();
    CdxTree(const CdxTree&) = delete;
    CdxTree& operator=(const CdxTree&) = delete;

    // PageHolder: encodes every changed page and gives it to the file.
    void hand_over_pages() override;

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
    // `take` must not work on this tree (the walk reads the cached page in place).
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
    // A cached page: its node and what is known of it.
    struct Cached {
        Node node;
        static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
        std::size_t stored = kUnknown; // leaf: key bytes its entries store, when known
        std::uint32_t max_recno = 0;   // leaf: highest record number, known with stored
        bool ordered = false;          // its entries were checked in order
        bool dirty = false;            // changed, not yet given to the file (write-back only)
        bool image_valid = false; // `image` is encode_page(node): this engine wrote it
        // The page's bytes as last written; made at the first write (pages only read need none).
        std::unique_ptr<std::array<unsigned char, kPageSize>> image;
        unsigned char* image_bytes() {
            if (!image) image = std::make_unique<std::array<unsigned char, kPageSize>>();
            return image->data();
        }
    };
    // The page from the cache, read and decoded when absent. The reference holds until the
    // cache is thinned, which happens only when an operation starts (sync).
    const Node& load(std::uint32_t page) { return load_entry(page).node; }
    Cached& load_entry(std::uint32_t page);
    // Checks the node, caches it and writes it (see commit).
    void store(std::uint32_t page, const Node& node);
    // Writes the cached page: encoded now, or marked to be encoded once at the end of a
    // write-back change. `inserted`: the leaf gained only the entry at that index since its
    // image was made, which then is brought up to date instead of encoded whole.
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
    void commit(std::uint32_t page, Cached& cached, std::size_t inserted = kNoEntry);
    void encode_checked(std::uint32_t page, const Node& node, unsigned char* bytes) const;
    const Cached* cached_entry(std::uint32_t page) const;
    Cached& cache_slot(std::uint32_t page); // the cached page, an empty one made when absent
    void drop_cached(std::uint32_t page);
    void clear_cache();
    void trim_cache();
    // After a failed change: drops what the file may not hold (every page but those still to
    // be handed over).
    void forget_unwritten();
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
    // Decoded pages by page number (offset / kPageSize); cached_ counts those held.
    std::vector<std::unique_ptr<Cached>> cache_;
    std::size_t cached_ = 0;
    std::vector<std::uint32_t> dirty_; // pages marked dirty (some may have been dropped since)
    std::size_t cache_limit_ = 32768;
    std::vector<PathStep> insert_path_; // the path of the insert under way
};

} // namespace platform::xbase::cdx
