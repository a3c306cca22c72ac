// B-tree operations on one tree of a compound index. Pages change in place with this write
// order: a new page is written before any page that points to it, and a page goes to the
// free list only after every pointer to it has been rewritten.
//
// Invariants, checked with XBASE_ASSERT where pages are written (never on reads): the entries
// of a page are in strictly ascending (key, record number) order; the last entry of a page is
// below the first of its right sibling; an interior entry carries the last key and record
// number of its child; no tree grows past kMaxTreeDepth levels.
#include "platform/xbase/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
namespace {

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

Node slice(const Node& node, std::size_t from, std::size_t to, std::size_t key_length) {
    Node part;
    part.attributes = static_cast<std::uint16_t>(node.attributes & ~kAttrRoot);
    part.keys.assign(node.keys, from * key_length, (to - from) * key_length);
    part.recnos.assign(node.recnos.begin() + static_cast<std::ptrdiff_t>(from),
                       node.recnos.begin() + static_cast<std::ptrdiff_t>(to));
    if (!node.leaf())
        part.children.assign(node.children.begin() + static_cast<std::ptrdiff_t>(from),
                             node.children.begin() + static_cast<std::ptrdiff_t>(to));
    return part;
}

} // namespace

CdxTree::CdxTree(CdxFile& file, std::uint32_t header_offset, KeyFormat format)
    : file_(file), header_offset_(header_offset), format_(format) {}

std::uint32_t CdxTree::create(CdxFile& file, TagHeader header) {
    std::uint32_t offset = file.allocate_header();
    std::uint32_t root = file.allocate_page();
    KeyFormat format{header.key_length, ' ', true};
    unsigned char page[kPageSize];
    encode_page(Node{}, format, page);
    file.write(root, page, kPageSize);
    header.root = root;
    header.free_list = kNoPage;
    std::string bytes = encode_tag_header(header);
    file.write(offset, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return offset;
}

std::string CdxTree::where(std::uint32_t page) const {
    return file_.where(page);
}

std::string CdxTree::too_deep() const {
    return where(root_) + ": tree deeper than " + std::to_string(kMaxTreeDepth) + " levels";
}

bool CdxTree::entry_less(const Node& a, std::size_t i, const Node& b, std::size_t j) const {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    const int c = std::memcmp(a.keys.data() + i * key_length, b.keys.data() + j * key_length, key_length);
    return c < 0 || (c == 0 && a.recnos[i] < b.recnos[j]);
}

void CdxTree::assert_in_order(std::uint32_t page, const Node& node) const {
    for (std::size_t i = 1; i < node.count(); ++i)
        XBASE_ASSERT(entry_less(node, i - 1, node, i),
                     where(page) + ": entry " + std::to_string(i + 1) + " is not above the one before it");
}

void CdxTree::assert_siblings_in_order(const Node& left, const Node& right, std::uint32_t right_page) const {
    if (left.count() == 0 || right.count() == 0) return;
    XBASE_ASSERT(entry_less(left, left.count() - 1, right, 0),
                 where(right_page) + ": first entry is not above the last entry of its left sibling");
}

// Looks at the child only when it is cached (it was just written or read): the check costs no
// read of the file.
void CdxTree::assert_parent_entry(std::uint32_t parent_page, const Node& parent, std::size_t index,
                                  std::uint32_t child) const {
    XBASE_ASSERT(index < parent.count() && parent.children[index] == child,
                 where(parent_page) + ": entry " + std::to_string(index + 1) + " does not lead to page " +
                     std::to_string(child));
    const Cached* cached = cached_entry(child);
    if (cached == nullptr) return;
    const Node& c = cached->node;
    XBASE_ASSERT(c.count() > 0 && c.key(c.count() - 1, format_.length) == parent.key(index, format_.length) &&
                     c.recnos.back() == parent.recnos[index],
                 where(parent_page) + ": entry " + std::to_string(index + 1) +
                     " is not the last entry of its child page " + std::to_string(child));
}

void CdxTree::sync() {
    if (generation_ == file_.generation()) {
        if (cached_ >= cache_limit_) {
            // Pages still to be handed over are never thinned: when they are half the cache,
            // they go to the file's kept pages first.
            if (dirty_.size() >= cache_limit_ / 2 && file_.write_back()) hand_over_pages();
            trim_cache();
        }
        return;
    }
    clear_cache();
    if (header_offset_ == 0) {
        root_ = file_.directory_header().root;
    } else {
        unsigned char head[4];
        file_.read(header_offset_, head, sizeof head);
        root_ = get32(head);
        if (root_ == kNoPage || root_ % kPageSize != 0 || root_ < kHeaderSize)
            throw CorruptFileError(where(header_offset_) + ": tag root pointer " + std::to_string(root_) +
                                   " is not a page");
    }
    generation_ = file_.generation();
}

std::uint32_t CdxTree::root() {
    sync();
    return root_;
}

void CdxTree::set_root(std::uint32_t page) {
    root_ = page;
    if (header_offset_ == 0) {
        file_.set_directory_root(page);
    } else {
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>(page >> (8 * i));
        file_.write(header_offset_, bytes, sizeof bytes);
    }
}

const CdxTree::Cached* CdxTree::cached_entry(std::uint32_t page) const {
    const std::size_t slot = page / kPageSize;
    return slot < cache_.size() ? cache_[slot].get() : nullptr;
}

CdxTree::Cached& CdxTree::cache_slot(std::uint32_t page) {
    const std::size_t slot = page / kPageSize;
    if (slot >= cache_.size()) cache_.resize(std::max<std::size_t>(slot + 1, cache_.size() * 2));
    auto& held = cache_[slot];
    if (!held) {
        held = std::make_unique<Cached>();
        ++cached_;
    }
    return *held;
}

void CdxTree::drop_cached(std::uint32_t page) {
    const std::size_t slot = page / kPageSize;
    if (slot < cache_.size() && cache_[slot]) {
        cache_[slot].reset();
        --cached_;
    }
}

void CdxTree::clear_cache() {
    cache_.clear();
    cached_ = 0;
    dirty_.clear();
}

// Thins the cache by half, keeping the pages still to be handed over; the root and upper
// pages are reloaded cheaply. Only between operations (from sync), so that no page an
// operation is looking at goes away under it.
void CdxTree::trim_cache() {
    std::size_t n = 0;
    for (auto& held : cache_) {
        if (held && !held->dirty && n++ % 2 == 0) {
            held.reset();
            --cached_;
        }
    }
}

void CdxTree::forget_unwritten() {
    if (dirty_.empty()) {
        clear_cache();
        return;
    }
    for (auto& held : cache_) {
        if (held && !held->dirty) {
            held.reset();
            --cached_;
        }
    }
}

CdxTree::Cached& CdxTree::load_entry(std::uint32_t page) {
    const std::size_t slot = page / kPageSize;
    if (slot < cache_.size() && cache_[slot]) return *cache_[slot];
    if (page == kNoPage || page % kPageSize != 0 || page < kHeaderSize)
        throw CorruptFileError(where(page) + ": pointer to a page that cannot exist");
    unsigned char bytes[kPageSize];
    file_.read(page, bytes, kPageSize);
    Node node = decode_page(bytes, format_, where(page));
    Cached& cached = cache_slot(page);
    cached.node = std::move(node);
    return cached;
}

void CdxTree::encode_checked(std::uint32_t page, const Node& node, unsigned char* bytes) const {
    const bool encoded = encode_page(node, format_, bytes);
    XBASE_ASSERT(encoded, where(page) + ": page content does not fit");
}

void CdxTree::store(std::uint32_t page, const Node& node) {
    assert_in_order(page, node);
    Cached& cached = cache_slot(page);
    if (&cached.node != &node) cached.node = node;
    cached.stored = Cached::kUnknown;
    cached.ordered = true;
    cached.image_valid = false;
    commit(page, cached);
}

// A failed write leaves no cached page that the file does not hold.
void CdxTree::commit(std::uint32_t page, Cached& cached, std::size_t inserted) {
    if (file_.write_back()) {
        cached.image_valid = false;
        if (!cached.dirty) {
            cached.dirty = true;
            dirty_.push_back(page);
        }
        file_.hold_pages(this);
        return;
    }
    try {
        if (!(cached.image_valid && inserted != kNoEntry &&
              encode_leaf_insert(cached.node, inserted, format_, cached.image_bytes()))) {
            cached.image_valid = false;
            encode_checked(page, cached.node, cached.image_bytes());
        }
        cached.image_valid = true;
        file_.write(page, cached.image_bytes(), kPageSize);
    } catch (...) {
        forget_unwritten();
        throw;
    }
}

void CdxTree::hand_over_pages() {
    while (!dirty_.empty()) {
        const std::uint32_t page = dirty_.back();
        const std::size_t slot = page / kPageSize;
        if (slot < cache_.size() && cache_[slot] && cache_[slot]->dirty) {
            Cached& cached = *cache_[slot];
            encode_checked(page, cached.node, cached.image_bytes());
            cached.image_valid = true;
            file_.write(page, cached.image_bytes(), kPageSize);
            cached.dirty = false;
        }
        dirty_.pop_back();
    }
}

CdxTree::~CdxTree() {
    if (!dirty_.empty()) file_.release_pages(this);
}

bool CdxTree::fits(const Node& node) const {
    if (node.leaf()) return leaf_bytes_needed(node, format_) <= kLeafRoom;
    return node.count() <= interior_capacity(format_.length);
}

bool CdxTree::less(const Node& node, std::size_t i, const Probe& probe) const {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    std::size_t n = std::min(probe.key.size(), key_length);
    int c = std::memcmp(node.keys.data() + i * key_length, probe.key.data(), n);
    if (c != 0) return c < 0;
    if (probe.after) return true;
    if (n < key_length) return false;
    return node.recnos[i] < probe.recno;
}

std::size_t CdxTree::search(const Node& node, const Probe& probe) const {
#if defined(__GNUC__)
    // The halving below reads keys far apart, each read waiting for the one before it: ask
    // for every line of the keys at once, so that a page not in the processor's cache comes
    // in with one wait instead of one per step.
    for (std::size_t at = 0; at < node.keys.size(); at += 64)
        __builtin_prefetch(node.keys.data() + at);
    const auto& next = node.leaf() ? node.recnos : node.children; // read once the place is found
    for (std::size_t at = 0; at < next.size(); at += 16)
        __builtin_prefetch(next.data() + at);
#endif
    std::size_t lo = 0, hi = node.count();
    // Keys that come in order (dates, numbers counting up) go past the last entry: one look.
    if (hi > 0 && less(node, hi - 1, probe)) return hi;
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (less(node, mid, probe))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

CdxTree::Pos CdxTree::lower_bound(const Probe& probe) {
    sync();
    std::uint32_t page = root_;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        const Node& node = load(page);
        std::size_t i = search(node, probe);
        if (node.leaf()) {
            if (i < node.count()) return Pos{page, i};
            if (node.count() == 0) return Pos{};
            return next(Pos{page, node.count() - 1});
        }
        if (i == node.count()) return Pos{};
        page = node.children[i];
    }
    throw CorruptFileError(too_deep());
}

CdxTree::Pos CdxTree::first() {
    sync();
    std::uint32_t page = root_;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        const Node& node = load(page);
        if (node.leaf())
            return node.count() > 0 ? Pos{page, 0} : (node.right != kNoPage ? next(Pos{page, 0}) : Pos{});
        if (node.count() == 0) return Pos{};
        page = node.children.front();
    }
    throw CorruptFileError(too_deep());
}

CdxTree::Pos CdxTree::last() {
    sync();
    std::uint32_t page = root_;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        const Node& node = load(page);
        if (node.leaf())
            return node.count() > 0 ? Pos{page, node.count() - 1}
                                    : (node.left != kNoPage ? prev(Pos{page, 0}) : Pos{});
        if (node.count() == 0) return Pos{};
        page = node.children.back();
    }
    throw CorruptFileError(too_deep());
}

CdxTree::Pos CdxTree::next(Pos pos) {
    sync();
    const Node& node = load(pos.page);
    if (pos.index + 1 < node.count()) return Pos{pos.page, pos.index + 1};
    std::uint32_t page = node.right;
    for (int guard = 0; page != kNoPage && guard < 1000000; ++guard) {
        const Node& n = load(page);
        if (n.count() > 0) return Pos{page, 0};
        page = n.right;
    }
    return Pos{};
}

CdxTree::Pos CdxTree::prev(Pos pos) {
    sync();
    const Node& node = load(pos.page);
    if (pos.index > 0 && pos.index <= node.count()) return Pos{pos.page, pos.index - 1};
    std::uint32_t page = node.left;
    for (int guard = 0; page != kNoPage && guard < 1000000; ++guard) {
        const Node& n = load(page);
        if (n.count() > 0) return Pos{page, n.count() - 1};
        page = n.left;
    }
    return Pos{};
}

Entry CdxTree::entry(Pos pos) {
    sync();
    const Node& node = load(pos.page);
    if (pos.index >= node.count())
        throw XbaseError(where(pos.page) + ": position past the keys of the page");
    return Entry{std::string(node.key(pos.index, format_.length)), node.recnos[pos.index]};
}

CdxTree::Pos CdxTree::walk_forward(Pos pos,
                                   const std::function<bool(std::string_view key, std::uint32_t recno, Pos pos)>& take) {
    sync();
    Pos last;
    std::uint32_t page = pos.page;
    std::size_t index = pos.index;
    for (int guard = 0; page != kNoPage && guard < 1000000; ++guard) {
        // The callers' `take` never works on the tree, so the cached page stays in place.
        const Node& node = load(page);
        for (std::size_t i = index; i < node.count(); ++i) {
            if (!take(node.key(i, format_.length), node.recnos[i], Pos{page, i})) return last;
            last = Pos{page, i};
        }
        page = node.right;
        index = 0;
    }
    return last;
}

std::uint32_t CdxTree::recno_at(Pos pos) {
    sync();
    const Node& node = load(pos.page);
    if (pos.index >= node.count())
        throw XbaseError(where(pos.page) + ": position past the keys of the page");
    return node.recnos[pos.index];
}

// `child` (already written) got a new last entry (key, recno): its parent's entry for it takes
// them, and so on up while the entry changed is the last of its page. Each parent changes
// where it is cached, checked against its neighbours on the page.
void CdxTree::propagate_max(std::vector<PathStep>& path, std::uint32_t child, std::string_view key,
                            std::uint32_t recno) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    while (!path.empty()) {
        PathStep step = path.back();
        path.pop_back();
        Cached& cached = load_entry(step.page);
        Node& parent = cached.node;
        if (!cached.ordered) {
            assert_in_order(step.page, parent);
            cached.ordered = true;
        }
        // The entry's new key and record number are checked before the page changes: it
        // leads to the child, carries the child's last entry, and stays between its
        // neighbours on the page.
        const std::size_t index = step.index;
        XBASE_ASSERT(index < parent.count() && parent.children[index] == child,
                     where(step.page) + ": entry " + std::to_string(index + 1) + " does not lead to page " +
                         std::to_string(child));
        if (const Cached* below = cached_entry(child)) {
            const Node& c = below->node;
            XBASE_ASSERT(c.count() > 0 && c.key(c.count() - 1, format_.length) == key && c.recnos.back() == recno,
                         where(step.page) + ": entry " + std::to_string(index + 1) +
                             " is not the last entry of its child page " + std::to_string(child));
        }
        auto compare = [&](std::size_t j) {
            const int c = std::memcmp(parent.keys.data() + j * key_length, key.data(), key_length);
            return c != 0 ? c : (parent.recnos[j] < recno ? -1 : (parent.recnos[j] > recno ? 1 : 0));
        };
        if (index > 0)
            XBASE_ASSERT(compare(index - 1) < 0, where(step.page) + ": entry " + std::to_string(index + 1) +
                                                     " is not above the one before it");
        if (index + 1 < parent.count())
            XBASE_ASSERT(compare(index + 1) > 0, where(step.page) + ": entry " + std::to_string(index + 2) +
                                                     " is not above the one before it");
        parent.keys.replace(index * key_length, key_length, key);
        parent.recnos[index] = recno;
        cached.image_valid = false;
        commit(step.page, cached);
        if (step.index + 1 != parent.count()) break;
        child = step.page;
    }
}

void CdxTree::insert(std::string_view key, std::uint32_t recno) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    if (key.size() != key_length)
        throw XbaseError(where(header_offset_) + ": key of " + std::to_string(key.size()) +
                         " bytes for a tag of " + std::to_string(key_length));
    sync();
    Probe probe{key, recno, false};
    std::vector<PathStep>& path = insert_path_; // its room serves every insert
    path.clear();
    std::uint32_t page = root_;
    for (int depth = 0;; ++depth) {
        if (depth >= kMaxTreeDepth) throw CorruptFileError(too_deep());
        const Node& node = load(page);
        if (node.leaf()) break;
        if (node.count() == 0) throw CorruptFileError(where(page) + ": interior page without keys");
        std::size_t i = std::min(search(node, probe), node.count() - 1);
        path.push_back({page, i});
        page = node.children[i];
    }
    // The leaf changes where it is cached. Its entries are checked in order once; after that
    // each new entry against its neighbours. Whether it still fits is counted from the bytes
    // it stored before: the new entry's key bytes, and the next entry's, now counted against
    // the new key (a page that fits is exactly one that encodes).
    Cached& cached = load_entry(page);
    Node& leaf = cached.node;
    const std::size_t n = leaf.count();
    const std::size_t i = search(leaf, probe);
    if (i < n && leaf.recnos[i] == recno && leaf.key(i, format_.length) == key) return;
    if (!cached.ordered) {
        assert_in_order(page, leaf);
        cached.ordered = true;
    }
    if (cached.stored == Cached::kUnknown) {
        cached.stored = leaf_stored_bytes(leaf, format_);
        cached.max_recno = n == 0 ? 0 : *std::max_element(leaf.recnos.begin(), leaf.recnos.end());
    }
    const std::string_view before = i > 0 ? leaf.key(i - 1, format_.length) : std::string_view();
    std::size_t stored = cached.stored + stored_key_bytes(before, key, i == 0, format_);
    if (i < n) {
        const std::string_view after = leaf.key(i, format_.length);
        stored = stored - stored_key_bytes(before, after, i == 0, format_) +
                 stored_key_bytes(key, after, false, format_);
    }
    const std::uint32_t max_recno = std::max(cached.max_recno, recno);
    const bool fits = (n + 1) * leaf_entry_bytes(format_.length, max_recno) + stored <= kLeafRoom;
    const auto at = static_cast<std::ptrdiff_t>(i);
    leaf.keys.insert(i * key_length, key);
    leaf.recnos.insert(leaf.recnos.begin() + at, recno);
    auto undo = [&] {
        leaf.keys.erase(i * key_length, key_length);
        leaf.recnos.erase(leaf.recnos.begin() + at);
    };
    const bool new_max = i == n;
    try {
        if (i > 0)
            XBASE_ASSERT(entry_less(leaf, i - 1, leaf, i),
                         where(page) + ": entry " + std::to_string(i + 1) + " is not above the one before it");
        if (i < n)
            XBASE_ASSERT(entry_less(leaf, i, leaf, i + 1),
                         where(page) + ": entry " + std::to_string(i + 2) + " is not above the one before it");
        // A new first or last entry must still lie between the neighbours' entries (a parent
        // key that does not match its child sends the key to the wrong leaf).
        if (i == 0 && leaf.left != kNoPage) assert_siblings_in_order(load(leaf.left), leaf, page);
        if (new_max && leaf.right != kNoPage) assert_siblings_in_order(leaf, load(leaf.right), leaf.right);
    } catch (...) {
        undo();
        throw;
    }
    try {
        if (fits) {
            cached.stored = stored;
            cached.max_recno = max_recno;
            commit(page, cached, i);
            if (new_max) propagate_max(path, page, key, recno);
            return;
        }
        Node full = leaf;
        undo();
        split(page, std::move(full), path);
    } catch (...) {
        forget_unwritten();
        throw;
    }
}

// Splits an overfull page (a leaf after an insert, or an interior page after a split below it)
// and goes up while the parent overflows in turn. What stays true: the left part keeps the
// page number and the right part gets a new page, written before anything points to it; the
// sibling chain runs left part, right part, old right neighbour, with keys ascending along it;
// the parent's entry for the left part and the new entry for the right part carry each part's
// last entry; a split of the root adds a level (never past kMaxTreeDepth). A parent whose
// entry for the split page was its last passes the new last entry on up.
void CdxTree::split(std::uint32_t page, Node node, std::vector<PathStep>& path) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    const std::size_t levels = path.size() + 1;
    for (;;) {
        const std::size_t n = node.count();
        Node left, right;
        bool found = false;
        for (std::size_t d = 0; d < n && !found; ++d) {
            for (int side = 0; side < 2 && !found; ++side) {
                // Start at the middle, rounding up: the left page keeps the larger half, so
                // appends at the right end leave full pages behind them (with two keys per
                // interior page this keeps the tree from growing a chain of one-key pages).
                const std::size_t mid = (n + 1) / 2;
                std::size_t m = side == 0 ? mid - std::min(d, mid) : mid + d;
                if (m < 1 || m >= n) continue;
                left = slice(node, 0, m, key_length);
                if (!fits(left)) continue;
                right = slice(node, m, n, key_length);
                if (!fits(right)) continue;
                found = true;
            }
        }
        XBASE_ASSERT(found, where(page) + ": the page cannot be split into two that fit");
        assert_siblings_in_order(left, right, page);
        Node r;
        if (node.right != kNoPage) {
            r = load(node.right);
            assert_siblings_in_order(right, r, node.right);
        }
        std::uint32_t new_page = file_.allocate_page();
        right.left = page;
        right.right = node.right;
        left.left = node.left;
        left.right = new_page;
        store(new_page, right);
        if (node.right != kNoPage) {
            r.left = new_page;
            store(node.right, r);
        }
        store(page, left);
        std::string left_max(left.key(left.count() - 1, format_.length));
        std::uint32_t left_recno = left.recnos.back();
        std::string right_max(right.key(right.count() - 1, format_.length));
        std::uint32_t right_recno = right.recnos.back();
        if (path.empty()) {
            XBASE_ASSERT(levels < static_cast<std::size_t>(kMaxTreeDepth),
                         where(page) + ": a new root would make the tree deeper than " +
                             std::to_string(kMaxTreeDepth) + " levels");
            Node top;
            top.attributes = kAttrRoot;
            top.keys = left_max + right_max;
            top.recnos = {left_recno, right_recno};
            top.children = {page, new_page};
            std::uint32_t top_page = file_.allocate_page();
            assert_parent_entry(top_page, top, 0, page);
            assert_parent_entry(top_page, top, 1, new_page);
            store(top_page, top);
            set_root(top_page);
            return;
        }
        PathStep step = path.back();
        path.pop_back();
        Node parent = load(step.page);
        XBASE_ASSERT(step.index < parent.count() && parent.children[step.index] == page,
                     where(step.page) + ": the path to a split page does not lead to it");
        parent.keys.replace(step.index * key_length, key_length, left_max);
        parent.recnos[step.index] = left_recno;
        parent.keys.insert((step.index + 1) * key_length, right_max);
        parent.recnos.insert(parent.recnos.begin() + static_cast<std::ptrdiff_t>(step.index + 1),
                             right_recno);
        parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(step.index + 1),
                               new_page);
        assert_parent_entry(step.page, parent, step.index, page);
        assert_parent_entry(step.page, parent, step.index + 1, new_page);
        if (fits(parent)) {
            store(step.page, parent);
            if (step.index + 2 == parent.count()) propagate_max(path, step.page, right_max, right_recno);
            return;
        }
        page = step.page;
        node = std::move(parent);
    }
}

bool CdxTree::remove(std::string_view key, std::uint32_t recno) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    if (key.size() != key_length) return false;
    sync();
    Probe probe{key, recno, false};
    std::vector<PathStep> path;
    std::uint32_t page = root_;
    for (int depth = 0;; ++depth) {
        if (depth >= kMaxTreeDepth) throw CorruptFileError(too_deep());
        const Node& node = load(page);
        if (node.leaf()) break;
        std::size_t i = search(node, probe);
        if (i == node.count()) return false;
        path.push_back({page, i});
        page = node.children[i];
    }
    Node leaf = load(page);
    std::size_t i = search(leaf, probe);
    if (i >= leaf.count() || leaf.recnos[i] != recno || leaf.key(i, format_.length) != key) return false;
    leaf.keys.erase(i * key_length, key_length);
    leaf.recnos.erase(leaf.recnos.begin() + static_cast<std::ptrdiff_t>(i));
    if (leaf.count() > 0 || path.empty()) {
        store(page, leaf);
        if (leaf.count() > 0 && i == leaf.count())
            propagate_max(path, page, leaf.key(leaf.count() - 1, format_.length), leaf.recnos.back());
        return true;
    }
    remove_page(page, leaf, path);
    collapse_root();
    return true;
}

void CdxTree::remove_page(std::uint32_t page, const Node& empty, std::vector<PathStep>& path) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    std::vector<std::uint32_t> to_free;
    Node node = empty;
    for (;;) {
        Node l, r;
        if (node.left != kNoPage) l = load(node.left);
        if (node.right != kNoPage) r = load(node.right);
        if (node.left != kNoPage && node.right != kNoPage) assert_siblings_in_order(l, r, node.right);
        if (node.left != kNoPage) {
            l.right = node.right;
            store(node.left, l);
        }
        if (node.right != kNoPage) {
            r.left = node.left;
            store(node.right, r);
        }
        to_free.push_back(page);
        PathStep step = path.back();
        path.pop_back();
        Node parent = load(step.page);
        parent.keys.erase(step.index * key_length, key_length);
        parent.recnos.erase(parent.recnos.begin() + static_cast<std::ptrdiff_t>(step.index));
        parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(step.index));
        if (parent.count() > 0 || path.empty()) {
            if (parent.count() == 0) parent = Node{}; // the root becomes an empty leaf
            store(step.page, parent);
            for (auto p : to_free) {
                drop_cached(p);
                file_.free_page(p);
            }
            if (parent.count() > 0 && step.index == parent.count())
                propagate_max(path, step.page, parent.key(parent.count() - 1, format_.length),
                              parent.recnos.back());
            return;
        }
        page = step.page;
        node = std::move(parent);
    }
}

void CdxTree::collapse_root() {
    for (;;) {
        const Node& top = load(root_);
        if (top.leaf() || top.count() != 1) return;
        std::uint32_t child = top.children.front();
        Node c = load(child);
        c.attributes |= kAttrRoot;
        c.left = kNoPage;
        c.right = kNoPage;
        store(child, c);
        std::uint32_t old = root_;
        set_root(child);
        drop_cached(old);
        file_.free_page(old);
    }
}

void CdxTree::free_pages() {
    sync();
    std::vector<std::uint32_t> pages;
    std::vector<std::uint32_t> level{root_};
    std::unordered_set<std::uint32_t> seen;
    while (!level.empty()) {
        std::vector<std::uint32_t> below;
        for (auto p : level) {
            if (!seen.insert(p).second) throw CorruptFileError(where(p) + ": page reached twice in the tree");
            if (cached_ >= cache_limit_) trim_cache();
            const Node& node = load(p);
            pages.push_back(p);
            if (!node.leaf()) below.insert(below.end(), node.children.begin(), node.children.end());
        }
        level.swap(below);
    }
    for (auto p : pages)
        file_.free_page(p);
    clear_cache();
}

void CdxTree::build(const EntryList& sorted) {
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    sync();
    const std::size_t total = sorted.recnos.size();
    XBASE_ASSERT(sorted.keys.size() == total * key_length,
                 where(header_offset_) + ": entries for a build do not match their keys");
    // The leaves are made before the old tree is freed: entries out of order leave it as it was.
    std::vector<Node> level;
    {
        LeafSizer sizer(format_);
        Node current;
        current.attributes = kAttrLeaf;
        for (std::size_t i = 0; i < total; ++i) {
            std::string_view key(sorted.keys.data() + i * key_length, key_length);
            if (i > 0) {
                const int c = std::memcmp(sorted.keys.data() + (i - 1) * key_length, key.data(), key_length);
                XBASE_ASSERT(c < 0 || (c == 0 && sorted.recnos[i - 1] < sorted.recnos[i]),
                             where(header_offset_) + ": entry " + std::to_string(i + 1) +
                                 " for a build is not above the one before it");
            }
            if (!sizer.try_add(key, sorted.recnos[i])) {
                level.push_back(std::move(current));
                current = Node{};
                current.attributes = kAttrLeaf;
                sizer.reset();
                sizer.try_add(key, sorted.recnos[i]);
            }
            current.keys.append(key);
            current.recnos.push_back(sorted.recnos[i]);
        }
        level.push_back(std::move(current));
    }
    free_pages();
    const std::size_t capacity = interior_capacity(format_.length);
    std::string batch;
    std::uint32_t batch_start = kNoPage;
    auto flush = [&] {
        if (!batch.empty())
            file_.write(batch_start, reinterpret_cast<const unsigned char*>(batch.data()), batch.size());
        batch.clear();
        batch_start = kNoPage;
    };
    for (int depth = 1;; ++depth) {
        XBASE_ASSERT(depth <= kMaxTreeDepth, where(header_offset_) +
                                                 ": a build would make the tree deeper than " +
                                                 std::to_string(kMaxTreeDepth) + " levels");
        std::vector<std::uint32_t> pages(level.size());
        for (auto& p : pages)
            p = file_.allocate_page();
        if (level.size() == 1) level.front().attributes |= kAttrRoot;
        for (std::size_t k = 0; k < level.size(); ++k) {
            level[k].left = k > 0 ? pages[k - 1] : kNoPage;
            level[k].right = k + 1 < level.size() ? pages[k + 1] : kNoPage;
            assert_in_order(pages[k], level[k]);
            if (k > 0) assert_siblings_in_order(level[k - 1], level[k], pages[k]);
            std::string bytes(kPageSize, '\0');
            const bool encoded =
                encode_page(level[k], format_, reinterpret_cast<unsigned char*>(bytes.data()));
            XBASE_ASSERT(encoded, where(pages[k]) + ": built page does not fit");
            if (batch_start != kNoPage && batch_start + batch.size() != pages[k]) flush();
            if (batch_start == kNoPage) batch_start = pages[k];
            batch += bytes;
            if (batch.size() >= (1u << 20)) flush();
        }
        flush();
        if (level.size() == 1) {
            set_root(pages.front());
            return;
        }
        std::vector<Node> upper;
        for (std::size_t k = 0; k < level.size(); ++k) {
            if (k % capacity == 0) {
                upper.emplace_back();
                upper.back().attributes = kAttrInterior;
            }
            Node& parent = upper.back();
            const Node& child = level[k];
            parent.keys.append(child.key(child.count() - 1, format_.length));
            parent.recnos.push_back(child.recnos.back());
            parent.children.push_back(pages[k]);
        }
        level.swap(upper);
    }
}

std::vector<std::string> CdxTree::check(std::vector<Entry>* entries) {
    sync();
    std::vector<std::string> faults;
    std::vector<std::vector<std::uint32_t>> levels;
    std::vector<std::uint32_t> current{root_};
    std::unordered_set<std::uint32_t> seen;
    const std::size_t key_length = static_cast<std::size_t>(format_.length);
    std::string previous_key;
    std::uint32_t previous_recno = 0;
    bool have_previous = false;
    for (int depth = 0; !current.empty(); ++depth) {
        if (depth >= kMaxTreeDepth) {
            faults.push_back(too_deep());
            break;
        }
        std::vector<std::uint32_t> below;
        bool any_leaf = false, any_interior = false;
        for (std::size_t k = 0; k < current.size(); ++k) {
            std::uint32_t page = current[k];
            if (!seen.insert(page).second) {
                faults.push_back(where(page) + ": page reached twice in the tree");
                return faults;
            }
            if (cached_ >= cache_limit_) trim_cache();
            const Node* node = nullptr;
            try {
                node = &load(page);
            } catch (const CorruptFileError& e) {
                faults.push_back(e.what());
                return faults;
            }
            std::uint32_t want_left = k > 0 ? current[k - 1] : kNoPage;
            std::uint32_t want_right = k + 1 < current.size() ? current[k + 1] : kNoPage;
            if (node->left != want_left || node->right != want_right)
                faults.push_back(where(page) + ": sibling links do not match the tree");
            if (node->root() != (depth == 0))
                faults.push_back(where(page) + ": root flag does not match the tree");
            if (node->leaf()) {
                any_leaf = true;
                if (node->count() == 0 && depth > 0)
                    faults.push_back(where(page) + ": empty leaf below the root");
                for (std::size_t i = 0; i < node->count(); ++i) {
                    std::string_view key = node->key(i, format_.length);
                    if (have_previous) {
                        int c = std::memcmp(previous_key.data(), key.data(), key_length);
                        if (c > 0 || (c == 0 && previous_recno >= node->recnos[i]))
                            faults.push_back(where(page) + ": key " + std::to_string(i + 1) +
                                             " out of order");
                    }
                    previous_key.assign(key);
                    previous_recno = node->recnos[i];
                    have_previous = true;
                    if (entries) entries->push_back(Entry{std::string(key), node->recnos[i]});
                }
            } else {
                any_interior = true;
                if (node->count() == 0) faults.push_back(where(page) + ": interior page without keys");
                for (std::size_t i = 0; i < node->count(); ++i) {
                    std::uint32_t child = node->children[i];
                    const Node* c = nullptr;
                    try {
                        c = &load(child);
                    } catch (const CorruptFileError& e) {
                        faults.push_back(e.what());
                        return faults;
                    }
                    if (c->count() == 0 ||
                        c->key(c->count() - 1, format_.length) != node->key(i, format_.length) ||
                        c->recnos.back() != node->recnos[i])
                        faults.push_back(where(page) + ": key " + std::to_string(i + 1) +
                                         " is not the last key of its child page " + std::to_string(child));
                    below.push_back(child);
                }
            }
        }
        if (any_leaf && any_interior) faults.push_back(where(root_) + ": leaves at different depths");
        if (!faults.empty()) return faults;
        levels.push_back(current);
        current.swap(below);
    }
    return faults;
}

} // namespace platform::xbase::cdx
