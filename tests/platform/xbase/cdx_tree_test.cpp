// Tests of the compound index B-tree against an in-memory model: inserts, removes, searches,
// walks in both directions, bulk builds, and the file read back by a second open; and trees
// made by hand (too deep, keys out of order, a parent key that is not its child's last) that
// the tree must refuse or report rather than build on.
#include "platform/xbase/cdx_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/errors.h"
#include "temp_dir.h"

namespace platform::xbase::cdx {
namespace {

using Model = std::set<std::pair<std::string, std::uint32_t>>;

struct TreeCase {
    const char* name;
    int key_length;
    bool text;
    int distinct; // key values drawn from 0..distinct-1 (duplicates when small)
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

std::string make_key(const TreeCase& c, std::uint32_t value) {
    if (!c.text) return encode_number(static_cast<double>(value) - c.distinct / 2.0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "K%07u", value);
    std::string key = buffer;
    key.resize(static_cast<std::size_t>(c.key_length), ' ');
    if (c.key_length > 20) key[c.key_length - 1] = static_cast<char>('a' + value % 26); // defeat compression
    return key;
}

class CdxTreeTest : public testsupport::DataDirTest {
protected:
    std::unique_ptr<CdxFile> file;
    std::uint32_t tag = 0;

    KeyFormat format_of(const TreeCase& c) const {
        return c.text ? KeyFormat{c.key_length, ' ', true} : KeyFormat{c.key_length, '\0', false};
    }

    std::unique_ptr<CdxTree> make_tree(const TreeCase& c) {
        file = CdxFile::create(dir.file("T.CDX"), false);
        TagHeader h;
        h.key_length = static_cast<std::uint16_t>(c.key_length);
        h.key_expression = "KEY";
        WriteScope scope(*file);
        tag = CdxTree::create(*file, h);
        return std::make_unique<CdxTree>(*file, tag, format_of(c));
    }

    static std::vector<std::pair<std::string, std::uint32_t>> walk_forward(CdxTree& tree) {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (auto p = tree.first(); p.valid(); p = tree.next(p)) {
            Entry e = tree.entry(p);
            out.emplace_back(e.key, e.recno);
        }
        return out;
    }

    static std::vector<std::pair<std::string, std::uint32_t>> walk_backward(CdxTree& tree) {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (auto p = tree.last(); p.valid(); p = tree.prev(p)) {
            Entry e = tree.entry(p);
            out.emplace_back(e.key, e.recno);
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    void expect_matches(CdxTree& tree, const Model& model) {
        ReadScope scope(*file);
        EXPECT_TRUE(tree.check().empty()) << tree.check().front();
        std::vector<std::pair<std::string, std::uint32_t>> want(model.begin(), model.end());
        EXPECT_EQ(walk_forward(tree), want);
        EXPECT_EQ(walk_backward(tree), want);
    }
};

class CdxTreeRandom : public CdxTreeTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(CdxTreeRandom, InsertsAndRemovesKeepTheModelOrder) {
    const TreeCase& c = GetParam();
    auto tree = make_tree(c);
    Model model;
    std::mt19937 rng(42);
    std::uint32_t next_recno = 1;
    const int steps = c.key_length > 100 ? 1500 : 6000;
    for (int step = 0; step < steps; ++step) {
        WriteScope scope(*file);
        bool remove = !model.empty() && rng() % 3 == 0;
        if (remove) {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            ASSERT_TRUE(tree->remove(it->first, it->second));
            model.erase(it);
        } else {
            std::string key = make_key(c, rng() % static_cast<std::uint32_t>(c.distinct));
            tree->insert(key, next_recno);
            model.emplace(key, next_recno++);
        }
        if (step % 1500 == 1499) expect_matches(*tree, model);
    }
    expect_matches(*tree, model);
    {
        WriteScope scope(*file);
        EXPECT_FALSE(tree->remove(make_key(c, 1), 999999));
    }
    // Remove everything: the tree shrinks back to an empty root leaf.
    {
        WriteScope scope(*file);
        for (const auto& [key, recno] : model)
            ASSERT_TRUE(tree->remove(key, recno));
    }
    model.clear();
    expect_matches(*tree, model);
    ReadScope scope(*file);
    EXPECT_FALSE(tree->first().valid());
    EXPECT_FALSE(tree->last().valid());
}

TEST_P(CdxTreeRandom, LowerBoundFindsTheFirstEntryNotBelow) {
    const TreeCase& c = GetParam();
    auto tree = make_tree(c);
    Model model;
    {
        WriteScope scope(*file);
        for (std::uint32_t r = 1; r <= 2000; ++r) {
            std::string key =
                make_key(c, (r * 37) % static_cast<std::uint32_t>(c.distinct) / 2 * 2); // even values only
            tree->insert(key, r);
            model.emplace(key, r);
        }
    }
    ReadScope scope(*file);
    for (std::uint32_t v = 0; v < static_cast<std::uint32_t>(c.distinct) + 2; v += 1) {
        std::string key = make_key(c, v);
        auto want = model.lower_bound({key, 0});
        auto pos = tree->lower_bound(Probe{key, 0, false});
        if (want == model.end()) {
            EXPECT_FALSE(pos.valid()) << v;
        } else {
            ASSERT_TRUE(pos.valid()) << v;
            Entry e = tree->entry(pos);
            EXPECT_EQ(e.key, want->first);
            EXPECT_EQ(e.recno, want->second);
        }
        // After every entry of that key.
        auto after = model.upper_bound({key, 0xFFFFFFFFu});
        auto apos = tree->lower_bound(Probe{key, 0, true});
        EXPECT_EQ(apos.valid(), after != model.end());
        if (apos.valid() && after != model.end()) {
            EXPECT_EQ(tree->entry(apos).recno, after->second);
        }
    }
}

TEST_P(CdxTreeRandom, BulkBuildMatchesInsertsAndReadsBackFromDisk) {
    const TreeCase& c = GetParam();
    auto tree = make_tree(c);
    Model model;
    for (std::uint32_t r = 1; r <= 20000; ++r)
        model.emplace(make_key(c, (r * 7919) % static_cast<std::uint32_t>(c.distinct)), r);
    EntryList list;
    for (const auto& [key, recno] : model) {
        list.keys += key;
        list.recnos.push_back(recno);
    }
    {
        WriteScope scope(*file);
        tree->build(list);
    }
    expect_matches(*tree, model);
    // Keep changing the built tree: splits of full pages.
    {
        WriteScope scope(*file);
        for (std::uint32_t r = 20001; r <= 21000; ++r) {
            std::string key = make_key(c, r % static_cast<std::uint32_t>(c.distinct));
            tree->insert(key, r);
            model.emplace(key, r);
        }
    }
    expect_matches(*tree, model);
    // A second open of the file sees the same tree.
    file.reset();
    file = CdxFile::open(dir.file("T.CDX"), true, true);
    auto again = std::make_unique<CdxTree>(*file, tag, format_of(c));
    expect_matches(*again, model);
}

const TreeCase kTreeCases[] = {
    {"Text10Unique", 10, true, 1000000},
    {"Text10ManyDuplicates", 10, true, 7},
    {"Numeric", 8, false, 5000},
    {"Text240", 240, true, 1000000},
    {"Text1", 1, true, 2},
};
INSTANTIATE_TEST_SUITE_P(Keys, CdxTreeRandom, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CdxTreeTest, PartialKeysMatchEveryKeyWithThatPrefix) {
    TreeCase c{"", 6, true, 0};
    auto tree = make_tree(c);
    {
        WriteScope scope(*file);
        std::uint32_t r = 1;
        for (const char* k : {"APPLE ", "APRIL ", "BANANA", "BAND  ", "BANDIT", "CHERRY"})
            tree->insert(k, r++);
    }
    ReadScope scope(*file);
    struct {
        const char* prefix;
        bool after;
        const char* expect; // nullptr = past the end
    } cases[] = {
        {"BAN", false, "BANANA"}, {"BAND", false, "BAND  "}, {"BAND", true, "CHERRY"},
        {"AP", true, "BANANA"},   {"BZ", false, "CHERRY"},   {"D", false, nullptr},
        {"", false, "APPLE "},    {"CHERRY", true, nullptr},
    };
    for (const auto& k : cases) {
        auto pos = tree->lower_bound(Probe{k.prefix, 0, k.after});
        if (!k.expect) {
            EXPECT_FALSE(pos.valid()) << k.prefix;
        } else {
            ASSERT_TRUE(pos.valid()) << k.prefix;
            EXPECT_EQ(tree->entry(pos).key, k.expect) << k.prefix;
        }
    }
}

TEST_F(CdxTreeTest, FreedPagesAreReused) {
    TreeCase c{"", 10, true, 1000000};
    auto tree = make_tree(c);
    {
        WriteScope scope(*file);
        for (std::uint32_t r = 1; r <= 3000; ++r)
            tree->insert(make_key(c, r), r);
    }
    auto size_full = testsupport::read_whole_file(dir.file("T.CDX")).size();
    for (int round = 0; round < 3; ++round) {
        WriteScope scope(*file);
        for (std::uint32_t r = 1; r <= 3000; ++r)
            ASSERT_TRUE(tree->remove(make_key(c, r), r));
        for (std::uint32_t r = 1; r <= 3000; ++r)
            tree->insert(make_key(c, r), r);
    }
    EXPECT_LE(testsupport::read_whole_file(dir.file("T.CDX")).size(), size_full + 2 * kPageSize);
}

TEST_F(CdxTreeTest, ChangeCounterMovesWithEveryChange) {
    TreeCase c{"", 10, true, 1000000};
    auto tree = make_tree(c);
    auto reader_file = CdxFile::open(dir.file("T.CDX"), true, true);
    CdxTree reader(*reader_file, tag, format_of(c));
    std::uint32_t before = file->counter();
    {
        WriteScope scope(*file);
        tree->insert(make_key(c, 1), 1);
    }
    EXPECT_EQ(file->counter(), before + 1);
    {
        ReadScope scope(*reader_file);
        EXPECT_EQ(reader_file->counter(), before + 1);
        ASSERT_TRUE(reader.first().valid());
        EXPECT_EQ(reader.entry(reader.first()).recno, 1u);
    }
    {
        WriteScope scope(*file);
        tree->insert(make_key(c, 0), 2);
    }
    ReadScope scope(*reader_file);
    EXPECT_EQ(reader.entry(reader.first()).recno, 2u); // cached page dropped
}

// Trees written page by page, as a damaged or foreign file may hold them.
class CdxTreeHandMadeTest : public testsupport::DataDirTest {
protected:
    const KeyFormat format{4, ' ', true};
    std::unique_ptr<CdxFile> file;
    std::uint32_t tag = 0;
    std::vector<std::uint32_t> pages;

    // A new index file with one tag whose tree is `nodes`: nodes[0] is the root; children,
    // left and right hold indexes into `nodes` (kNoPage for none) and become page offsets.
    void write_tree(const std::string& name, std::vector<Node> nodes) {
        file = CdxFile::create(dir.file(name), false);
        WriteScope scope(*file);
        TagHeader h;
        h.key_length = 4;
        h.key_expression = "KEY";
        tag = CdxTree::create(*file, h);
        pages.assign(nodes.size(), kNoPage);
        for (auto& p : pages)
            p = file->allocate_page();
        auto page_of = [&](std::uint32_t i) { return i == kNoPage ? kNoPage : pages[i]; };
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            Node& n = nodes[i];
            n.left = page_of(n.left);
            n.right = page_of(n.right);
            for (auto& c : n.children)
                c = page_of(c);
            unsigned char bytes[kPageSize];
            ASSERT_TRUE(encode_page(n, format, bytes));
            file->write(pages[i], bytes, kPageSize);
        }
        unsigned char root[4];
        for (int b = 0; b < 4; ++b)
            root[b] = static_cast<unsigned char>(pages[0] >> (8 * b));
        file->write(tag, root, sizeof root);
    }

    std::string page_bytes(std::size_t i) {
        ReadScope scope(*file);
        unsigned char bytes[kPageSize];
        file->read(pages[i], bytes, kPageSize);
        return std::string(reinterpret_cast<const char*>(bytes), kPageSize);
    }

    static Node node(std::uint16_t attributes, std::vector<std::pair<std::string, std::uint32_t>> entries,
                     std::vector<std::uint32_t> children = {}, std::uint32_t left = kNoPage,
                     std::uint32_t right = kNoPage) {
        Node n;
        n.attributes = attributes;
        for (auto& [key, recno] : entries) {
            n.keys += key;
            n.recnos.push_back(recno);
        }
        n.children = std::move(children);
        n.left = left;
        n.right = right;
        return n;
    }

    // A single chain of `levels` pages, one entry ("KKKK", 1) each, down to a leaf.
    void write_chain(const std::string& name, int levels) {
        std::vector<Node> nodes;
        for (int d = 0; d < levels; ++d) {
            const bool leaf = d + 1 == levels;
            std::uint16_t attributes = (leaf ? kAttrLeaf : kAttrInterior) | (d == 0 ? kAttrRoot : 0);
            nodes.push_back(node(attributes, {{"KKKK", 1}},
                                 leaf ? std::vector<std::uint32_t>{}
                                      : std::vector<std::uint32_t>{static_cast<std::uint32_t>(d + 1)}));
        }
        write_tree(name, std::move(nodes));
    }
};

// Every operation that descends the tree takes the same bound: a chain of kMaxTreeDepth
// levels works everywhere, one level more is reported as damage everywhere.
TEST_F(CdxTreeHandMadeTest, EveryOperationTakesTheSameDepthBound) {
    struct Operation {
        const char* name;
        std::function<void(CdxTree&, CdxFile&)> run;
    };
    const Operation operations[] = {
        {"lower_bound",
         [](CdxTree& t, CdxFile& f) {
             ReadScope s(f);
             EXPECT_TRUE(t.lower_bound(Probe{"KKKK"}).valid());
         }},
        {"first",
         [](CdxTree& t, CdxFile& f) {
             ReadScope s(f);
             EXPECT_TRUE(t.first().valid());
         }},
        {"last",
         [](CdxTree& t, CdxFile& f) {
             ReadScope s(f);
             EXPECT_TRUE(t.last().valid());
         }},
        {"insert",
         [](CdxTree& t, CdxFile& f) {
             WriteScope s(f);
             t.insert("ZZZZ", 2);
         }},
        {"remove",
         [](CdxTree& t, CdxFile& f) {
             WriteScope s(f);
             EXPECT_TRUE(t.remove("KKKK", 1));
         }},
        {"check",
         [](CdxTree& t, CdxFile& f) {
             ReadScope s(f);
             auto faults = t.check();
             if (!faults.empty()) throw CorruptFileError(faults.front());
         }},
    };
    const std::string too_deep = "deeper than " + std::to_string(kMaxTreeDepth) + " levels";
    int n = 0;
    for (const auto& op : operations) {
        for (int levels : {kMaxTreeDepth, kMaxTreeDepth + 1}) {
            SCOPED_TRACE(std::string(op.name) + " on " + std::to_string(levels) + " levels");
            write_chain("D" + std::to_string(n++) + ".CDX", levels);
            CdxTree tree(*file, tag, format);
            if (levels <= kMaxTreeDepth) {
                op.run(tree, *file);
                ReadScope scope(*file);
                EXPECT_EQ(tree.check(), std::vector<std::string>{});
            } else {
                try {
                    op.run(tree, *file);
                    ADD_FAILURE() << "a tree too deep was used";
                } catch (const CorruptFileError& e) {
                    EXPECT_NE(std::string(e.what()).find(too_deep), std::string::npos) << e.what();
                }
            }
        }
    }
}

// A leaf whose keys are out of order: the check reports it, and an insert into it stops
// with an internal error before writing the page.
TEST_F(CdxTreeHandMadeTest, LeafOutOfOrderIsReportedAndNotWrittenBack) {
    write_tree("O.CDX", {node(kAttrLeaf | kAttrRoot, {{"BBBB", 1}, {"AAAA", 2}, {"CCCC", 3}})});
    CdxTree tree(*file, tag, format);
    {
        ReadScope scope(*file);
        auto faults = tree.check();
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("key 2 out of order"), std::string::npos) << faults[0];
    }
    const std::string before = page_bytes(0);
    try {
        WriteScope scope(*file);
        tree.insert("DDDD", 4);
        ADD_FAILURE() << "an insert wrote a page out of order";
    } catch (const InternalError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("cdx_tree.cpp:"), std::string::npos) << message;
        EXPECT_NE(message.find("offset " + std::to_string(pages[0])), std::string::npos) << message;
        EXPECT_NE(message.find("entry 2 is not above the one before it"), std::string::npos) << message;
    }
    EXPECT_EQ(page_bytes(0), before);
}

// The root's key for its left leaf is below that leaf's last key, so a key between the two
// is sent to the right leaf, in front of the left leaf's last key. The check names the
// parent key; the insert stops instead of putting the key out of order between the leaves.
TEST_F(CdxTreeHandMadeTest, ParentKeyBelowItsChildIsReportedAndStopsAnInsert) {
    write_tree("P.CDX", {node(kAttrInterior | kAttrRoot, {{"CCCC", 2}, {"HHHH", 4}}, {1, 2}),
                         node(kAttrLeaf, {{"AAAA", 1}, {"EEEE", 2}}, {}, kNoPage, 2),
                         node(kAttrLeaf, {{"FFFF", 3}, {"HHHH", 4}}, {}, 1, kNoPage)});
    CdxTree tree(*file, tag, format);
    {
        ReadScope scope(*file);
        auto faults = tree.check();
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find("key 1 is not the last key of its child page"), std::string::npos)
            << faults[0];
    }
    const std::string right_before = page_bytes(2);
    EXPECT_THROW(
        {
            WriteScope scope(*file);
            tree.insert("DDDD", 5);
        },
        InternalError);
    EXPECT_EQ(page_bytes(2), right_before);
}

struct BadBuild {
    const char* name;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
};
void PrintTo(const BadBuild& c, std::ostream* out) {
    *out << c.name;
}

class CdxTreeBadBuild : public CdxTreeTest, public ::testing::WithParamInterface<BadBuild> {};

// A bulk build takes entries sorted and unique; any other list is refused before the old
// tree is touched.
TEST_P(CdxTreeBadBuild, EntriesOutOfOrderAreRefusedAndTheOldTreeStays) {
    TreeCase c{"", 4, true, 0};
    auto tree = make_tree(c);
    Model model;
    {
        WriteScope scope(*file);
        for (std::uint32_t r = 1; r <= 2000; ++r) {
            tree->insert(make_key(c, r), r);
            model.emplace(make_key(c, r), r);
        }
    }
    EntryList list;
    for (const auto& [key, recno] : GetParam().entries) {
        list.keys += key;
        list.recnos.push_back(recno);
    }
    EXPECT_THROW(
        {
            WriteScope scope(*file);
            tree->build(list);
        },
        InternalError);
    expect_matches(*tree, model);
}

const BadBuild kBadBuilds[] = {
    {"KeysDescending", {{"AAAA", 1}, {"CCCC", 2}, {"BBBB", 3}}},
    {"RecordNumbersDescending", {{"AAAA", 1}, {"BBBB", 5}, {"BBBB", 4}}},
    {"SameEntryTwice", {{"AAAA", 1}, {"AAAA", 1}}},
};
INSTANTIATE_TEST_SUITE_P(Lists, CdxTreeBadBuild, ::testing::ValuesIn(kBadBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform::xbase::cdx
