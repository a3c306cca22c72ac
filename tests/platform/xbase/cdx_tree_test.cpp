// Tests of the compound index B-tree against an in-memory model: inserts, removes, searches,
// walks in both directions, bulk builds, and the file read back by a second open.
#include "platform/xbase/cdx_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

} // namespace
} // namespace platform::xbase::cdx
