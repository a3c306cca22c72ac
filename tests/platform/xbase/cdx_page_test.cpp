// Tests of the compound index page layouts against pages made by hand from the published
// layout: compact leaves (with the counts of each entry, and equal keys in both forms),
// interior pages and tag headers, and the checks on damaged pages.
#include "platform/xbase/cdx_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/errors.h"

namespace platform::xbase::cdx {
namespace {

using Bytes = std::vector<unsigned char>;

// A root leaf of key length 6 holding ("ABC", 1), ("ABD", 2), ("ABD", 7), ("X", 300).
// Record numbers up to 300 need 9 bits, counts up to 6 need 3 bits: entries of 2 bytes
// with 10 record-number bits, then 3 duplicate-count bits, then 3 trailing-count bits.
// Stored key parts from the end: "ABC", "D", "", "X". The entries as (dup, trail):
// (0, 3), (2, 3), (3, 3) for the key equal to the one before it, (0, 5).
Bytes hand_made_leaf() {
    Bytes page(kPageSize, 0);
    const unsigned char head[] = {3,    0,    4,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xDB, 0x01, 0xFF, 0x03, 0,    0,    7,    7,    10,   3,    3,    2};
    std::memcpy(page.data(), head, sizeof head);
    const unsigned char entries[] = {0x01, 0x60, 0x02, 0x68, 0x07, 0x6C, 0x2C, 0xA1};
    std::memcpy(page.data() + 24, entries, sizeof entries);
    std::memcpy(page.data() + 507, "XDABC", 5);
    return page;
}

// The same leaf as this engine used to write it: the key equal to the one before it with
// duplicate count 6 over the whole key and trailing count 0.
Bytes old_form_leaf() {
    Bytes page = hand_made_leaf();
    page[28] = 0x07;
    page[29] = 0x18;
    return page;
}

Node leaf_node() {
    Node n;
    n.attributes = kAttrRoot | kAttrLeaf;
    n.keys = std::string("ABC   ") + "ABD   " + "ABD   " + "X     ";
    n.recnos = {1, 2, 7, 300};
    return n;
}

const KeyFormat kText6{6, ' ', true};

TEST(CdxPage, CompactLeafEncodesToTheHandMadeLayout) {
    Bytes page(kPageSize);
    ASSERT_TRUE(encode_page(leaf_node(), kText6, page.data()));
    EXPECT_EQ(page, hand_made_leaf());
}

TEST(CdxPage, HandMadeCompactLeafDecodesInBothForms) {
    for (const auto& [form, page] : {std::pair{"trailing first", hand_made_leaf()},
                                     std::pair{"old: duplicates over the whole key", old_form_leaf()}}) {
        SCOPED_TRACE(form);
        Node n = decode_page(page.data(), kText6, "fixture");
        EXPECT_TRUE(n.leaf());
        EXPECT_TRUE(n.root());
        EXPECT_EQ(n.keys, leaf_node().keys);
        EXPECT_EQ(n.recnos, leaf_node().recnos);
        EXPECT_EQ(n.left, kNoPage);
        EXPECT_EQ(n.right, kNoPage);
    }
}

// The (duplicate, trailing) counts of each entry as the encoder writes them: trailing blanks
// are counted first, and the duplicate count covers only the bytes before them, in the key
// and in the key before it.
struct CountsCase {
    const char* name;
    std::vector<const char*> keys; // of 6 bytes, blank-padded
    std::vector<std::pair<int, int>> counts;
};

void PrintTo(const CountsCase& c, std::ostream* os) {
    *os << c.name;
}

class CdxLeafCounts : public ::testing::TestWithParam<CountsCase> {};

TEST_P(CdxLeafCounts, TrailingBlanksFirstThenDuplicatesOverTheRest) {
    const CountsCase& c = GetParam();
    Node n;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        n.keys += c.keys[i];
        n.recnos.push_back(std::uint32_t(i + 1));
    }
    Bytes page(kPageSize);
    ASSERT_TRUE(encode_page(n, kText6, page.data()));
    // 6-byte keys: 3 count bits each; record numbers below 256 fit entries of 2 bytes.
    ASSERT_EQ(page[23], 2);
    ASSERT_EQ(page[20], 10);
    std::size_t stored = 0;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        const unsigned value = page[24 + 2 * i] | page[25 + 2 * i] << 8;
        EXPECT_EQ((value >> 10) & 7, unsigned(c.counts[i].first)) << "duplicate count of key " << i + 1;
        EXPECT_EQ((value >> 13) & 7, unsigned(c.counts[i].second)) << "trailing count of key " << i + 1;
        stored += 6 - std::size_t(c.counts[i].first + c.counts[i].second);
    }
    EXPECT_EQ(std::size_t(page[12] | page[13] << 8), 488 - 2 * c.keys.size() - stored);
    EXPECT_EQ(decode_page(page.data(), kText6, "fixture").keys, n.keys);
    EXPECT_EQ(leaf_bytes_needed(n, kText6), 2 * c.keys.size() + stored);
}

const CountsCase kCounts[] = {
    {"EqualShortKeys", {"AB    ", "AB    ", "AB    "}, {{0, 4}, {2, 4}, {2, 4}}},
    {"EqualFullKeys", {"ABCDEF", "ABCDEF"}, {{0, 0}, {6, 0}}},
    {"EqualBlankKeys", {"      ", "      "}, {{0, 6}, {0, 6}}},
    {"LongerAfterShorter", {"AB    ", "AB  X ", "AB  XY"}, {{0, 4}, {2, 1}, {5, 0}}},
    {"ShorterAfterLonger", {"ABCD  ", "AB    "}, {{0, 2}, {2, 4}}},
    {"NothingShared", {"A     ", "B     "}, {{0, 5}, {0, 5}}},
};
INSTANTIATE_TEST_SUITE_P(Keys, CdxLeafCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CdxPage, BinaryKeysAreStoredWholeAndTrailingZerosSurvive) {
    const KeyFormat numeric{8, '\0', false};
    Node n;
    n.keys = std::string("\xBF\xF0\0\0\0\0\0\0", 8) + std::string("\xC0\0\0\0\0\0\0\0", 8);
    n.recnos = {1, 2};
    Bytes page(kPageSize);
    ASSERT_TRUE(encode_page(n, numeric, page.data()));
    // Entries of 2 bytes (8 record-number bits, 4 + 4 count bits); the second key shares
    // no prefix with the first: 8 + 8 key bytes at the end of the page.
    EXPECT_EQ(page[12] | page[13] << 8, 488 - 2 * 2 - 16);
    EXPECT_EQ(decode_page(page.data(), numeric, "fixture").keys, n.keys);
}

TEST(CdxPage, InteriorPageHoldsWholeKeysWithBigEndianPointers) {
    const KeyFormat text4{4, ' ', true};
    Node n;
    n.attributes = kAttrRoot;
    n.keys = "AAAABBBB";
    n.recnos = {3, 9};
    n.children = {1536, 2048};
    Bytes page(kPageSize);
    ASSERT_TRUE(encode_page(n, text4, page.data()));
    const unsigned char expected[] = {1,   0,   2,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      'A', 'A', 'A', 'A', 0,    0,    0,    3,    0,    0,    6,    0,
                                      'B', 'B', 'B', 'B', 0,    0,    0,    9,    0,    0,    8,    0};
    EXPECT_EQ(0, std::memcmp(page.data(), expected, sizeof expected));
    Node back = decode_page(page.data(), text4, "fixture");
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
    EXPECT_EQ(back.children, n.children);
}

TEST(CdxPage, TagHeaderLayout) {
    TagHeader h;
    h.root = 1536;
    h.counter = 7;
    h.key_length = 12;
    h.options = kOptionCompact | kOptionCompound | kOptionFor | kOptionUnique;
    h.descending = true;
    h.key_expression = "UPPER(NAME)";
    h.for_expression = ".NOT. DELETED()";
    std::string bytes = encode_tag_header(h);
    ASSERT_EQ(bytes.size(), kHeaderSize);
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(at(0) | at(1) << 8, 1536);
    EXPECT_EQ(at(4), 0xFF);
    EXPECT_EQ(at(8), 7);
    EXPECT_EQ(at(12), 12);
    EXPECT_EQ(at(14), 0x69);
    EXPECT_EQ(at(15), 1);
    EXPECT_EQ(at(502), 1);
    EXPECT_EQ(at(510), 12); // "UPPER(NAME)" and its zero
    EXPECT_EQ(at(506), 16); // ".NOT. DELETED()" and its zero
    EXPECT_EQ(at(504), 28);
    EXPECT_EQ(bytes.substr(512, 12), std::string("UPPER(NAME)\0", 12));
    EXPECT_EQ(bytes.substr(524, 16), std::string(".NOT. DELETED()\0", 16));
    TagHeader back = decode_tag_header(reinterpret_cast<const unsigned char*>(bytes.data()), "fixture");
    EXPECT_EQ(back.root, 1536u);
    EXPECT_EQ(back.key_length, 12);
    EXPECT_TRUE(back.descending);
    EXPECT_EQ(back.key_expression, h.key_expression);
    EXPECT_EQ(back.for_expression, h.for_expression);
}

struct DamageCase {
    const char* name;
    std::size_t offset;
    unsigned char value;
    const char* fault; // part of the message
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class CdxPageDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CdxPageDamage, IsReportedWithThePlace) {
    Bytes page = hand_made_leaf();
    page[GetParam().offset] = GetParam().value;
    try {
        decode_page(page.data(), kText6, "CUST.CDX, offset 1024");
        FAIL() << "no error";
    } catch (const CorruptFileError& e) {
        EXPECT_NE(std::string(e.what()).find("CUST.CDX, offset 1024"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fault), std::string::npos) << e.what();
    }
}

const DamageCase kDamage[] = {
    {"UnknownAttributes", 0, 9, "attributes"},
    {"TooManyKeys", 3, 1, "more than fit"},
    {"MaskNotMatchingBits", 18, 3, "masks"},
    {"EntryWiderThanBits", 23, 1, "bit widths"},
    {"FirstKeyWithDuplicates", 25, 0x64, "duplicate count"},
    {"SiblingNotAPage", 4, 0x10, "sibling"},
};
INSTANTIATE_TEST_SUITE_P(Faults, CdxPageDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CdxPage, HeaderOfAnotherFormatIsRefused) {
    TagHeader h;
    h.root = 1024;
    h.key_length = 10;
    std::string bytes = encode_tag_header(h);
    bytes[14] = 0; // an uncompressed single index
    EXPECT_THROW(decode_tag_header(reinterpret_cast<const unsigned char*>(bytes.data()), "x"),
                 CorruptFileError);
    bytes[14] = 0x60;
    bytes[12] = static_cast<char>(241 & 0xFF);
    EXPECT_THROW(decode_tag_header(reinterpret_cast<const unsigned char*>(bytes.data()), "x"),
                 CorruptFileError);
}

TEST(CdxPage, LeafSizerAgreesWithTheEncoder) {
    // Fill a leaf through the sizer, then the encoder must accept exactly that many keys.
    const KeyFormat f{20, ' ', true};
    LeafSizer sizer(f);
    Node n;
    n.attributes = kAttrLeaf;
    for (std::uint32_t i = 0;; ++i) {
        char key[21];
        std::snprintf(key, sizeof key, "%-8u%-12s", i * 7919u % 100000u, i % 3 ? "X" : "LONGER TEXT");
        if (!sizer.try_add(std::string_view(key, 20), 1000 + i)) break;
        n.keys.append(key, 20);
        n.recnos.push_back(1000 + i);
    }
    ASSERT_GT(n.count(), 5u);
    Bytes page(kPageSize);
    EXPECT_TRUE(encode_page(n, f, page.data()));
    EXPECT_LE(leaf_bytes_needed(n, f), kLeafRoom);
}

// A leaf page brought up to date entry by entry is byte for byte the page encoded whole:
// random keys (with shared beginnings, trailing blanks, equal keys and binary keys) inserted
// where they sort, with record numbers that now and then need wider entries, until the leaf
// is full.
struct LeafInsertCase {
    const char* name;
    KeyFormat format;
    unsigned alphabet; // distinct letters at each place of a key
    std::uint32_t first_recno;
};

void PrintTo(const LeafInsertCase& c, std::ostream* os) {
    *os << c.name << " (key " << c.format.length << ", " << c.alphabet << " letters)";
}

class CdxLeafInsert : public ::testing::TestWithParam<LeafInsertCase> {};

TEST_P(CdxLeafInsert, GivesTheBytesOfTheWholeEncoding) {
    const LeafInsertCase& c = GetParam();
    const auto length = static_cast<std::size_t>(c.format.length);
    std::mt19937 rng(99);
    int updated = 0, whole = 0;
    for (int round = 0; round < 40; ++round) {
        Node n;
        n.attributes = kAttrLeaf | (round % 2 ? kAttrRoot : 0);
        n.left = round % 3 ? kPageSize * 4 : kNoPage;
        Bytes page(kPageSize), expected(kPageSize);
        ASSERT_TRUE(encode_page(n, c.format, page.data()));
        std::uint32_t recno = c.first_recno;
        for (;;) {
            std::string key(length, c.format.fill);
            const std::size_t used = rng() % (length + 1);
            for (std::size_t k = 0; k < used; ++k)
                key[k] = static_cast<char>('A' + rng() % c.alphabet);
            recno += rng() % 3 == 0 ? rng() % 5000 : 1;
            Node grown = n;
            std::size_t at = 0;
            while (at < grown.count() && (grown.key(at, c.format.length) < key ||
                                          (grown.key(at, c.format.length) == key && grown.recnos[at] < recno)))
                ++at;
            grown.keys.insert(at * length, key);
            grown.recnos.insert(grown.recnos.begin() + static_cast<std::ptrdiff_t>(at), recno);
            Bytes before = page;
            if (!encode_page(grown, c.format, expected.data())) {
                // The entry that no longer fits is refused and the page kept.
                EXPECT_FALSE(encode_leaf_insert(grown, at, c.format, page.data()));
                EXPECT_EQ(page, before);
                break;
            }
            if (encode_leaf_insert(grown, at, c.format, page.data())) {
                ++updated;
                ASSERT_EQ(page, expected) << "round " << round << ", entry " << at + 1 << " of " << grown.count();
            } else {
                ++whole;
                ASSERT_EQ(page, before) << "a refused update changed the page";
                page = expected;
            }
            n = std::move(grown);
        }
    }
    EXPECT_GT(updated, 100);
    EXPECT_GT(whole, 0);
}

const LeafInsertCase kLeafInserts[] = {
    {"text", {10, ' ', true}, 3, 1},
    {"long_text", {30, ' ', true}, 2, 200},
    {"binary", {8, '\0', false}, 4, 60000},
    {"one_letter", {6, ' ', true}, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, CdxLeafInsert, ::testing::ValuesIn(kLeafInserts),
                         [](const ::testing::TestParamInfo<LeafInsertCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace platform::xbase::cdx
