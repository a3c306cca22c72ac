// Tests of the memo files: round trips in each form, replace in place and by growth,
// damaged pointers, and files laid out by hand from the published layouts.
#include "platform/xbase/memo_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/xbase/errors.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

using testsupport::read_whole_file;
using testsupport::write_binary_file;

struct KindCase {
    const char* name;
    MemoKind kind;
    int block_size;       // as created
    std::size_t overhead; // stored bytes besides the value (end mark or memo header)
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

const KindCase kind_cases[] = {
    {"DBT3", MemoKind::DBT3, 512, 2},     {"DBT4", MemoKind::DBT4, 512, 8},
    {"DBT4Small", MemoKind::DBT4, 64, 8}, {"FPT", MemoKind::FPT, 64, 8},
    {"FPTLarge", MemoKind::FPT, 1024, 8},
};

std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(char('a' + i % 26));
    return s;
}

std::uint32_t be32_at(const std::string& bytes, std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

std::uint32_t le32_at(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 3])) << 24);
}

class MemoKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    testsupport::TempDir dir;
    std::string path() const { return dir.file(GetParam().kind == MemoKind::FPT ? "t.fpt" : "t.dbt"); }
    std::size_t bs() const { return std::size_t(GetParam().block_size); }
    std::uint32_t blocks_for(std::size_t value_bytes) const {
        return std::uint32_t((value_bytes + GetParam().overhead + bs() - 1) / bs());
    }
};

TEST_P(MemoKindTest, ValuesRoundTripAndTakeTheExpectedBlocks) {
    const std::size_t fill = bs() - GetParam().overhead; // stored size exactly one block
    std::vector<std::string> values = {
        "hello",
        std::string(fill, 'x'),
        std::string(fill + 1, 'y'),
        std::string(bs(), 'z'),
        pattern(5000),
        "",
        "Caf\xE9 \x80 \xFC\xDF \xA3 end  ", // cp1252 bytes, trailing blanks kept
    };
    if (GetParam().kind != MemoKind::DBT3)
        values.push_back(std::string("a\x1A\x1A"
                                     "b\x00\xFF\x1A",
                                     7));

    {
        auto memo = MemoFile::create(path(), GetParam().kind, GetParam().block_size);
        EXPECT_EQ(memo->block_size(), GetParam().block_size);
        const std::uint32_t first = std::uint32_t((512 + bs() - 1) / bs());
        std::uint32_t expected = first;
        for (const auto& v : values) {
            const std::uint32_t b = memo->write(v);
            EXPECT_EQ(b, expected) << "value of " << v.size() << " bytes";
            expected = b + blocks_for(v.size());
        }
        EXPECT_EQ(memo->next_free_block(), expected);
        EXPECT_EQ(memo->end_block(), expected);
        memo->flush();
    }
    // Reopened read-only: every value comes back byte for byte.
    auto memo = MemoFile::open(path(), GetParam().kind, true);
    EXPECT_EQ(memo->block_size(), GetParam().block_size);
    std::uint32_t b = std::uint32_t((512 + bs() - 1) / bs());
    for (const auto& v : values) {
        EXPECT_EQ(memo->read(b), v) << "block " << b;
        b += blocks_for(v.size());
    }
    EXPECT_EQ(memo->read(0), "");
}

TEST_P(MemoKindTest, ReplaceReusesTheOldBlocksWhenTheValueFitsAndAppendsWhenItGrows) {
    auto memo = MemoFile::create(path(), GetParam().kind, GetParam().block_size);
    const std::string long_value = pattern(3 * bs());
    const std::uint32_t a = memo->write(long_value);
    const std::uint32_t neighbour = memo->write("neighbour");
    const std::uint32_t end = memo->end_block();

    // Values no longer than the current one stay in place; the neighbour is untouched.
    for (std::size_t n : {long_value.size(), std::size_t(10), std::size_t(0)}) {
        const std::string v = pattern(n + 1).substr(1);
        EXPECT_EQ(memo->replace(a, v), a) << n;
        EXPECT_EQ(memo->read(a), v);
        EXPECT_EQ(memo->read(neighbour), "neighbour");
        EXPECT_EQ(memo->end_block(), end);
    }

    // A value that needs more blocks than the current (now empty) one goes to the end.
    const std::string longer = pattern(4 * bs());
    const std::uint32_t moved = memo->replace(a, longer);
    EXPECT_EQ(moved, end);
    EXPECT_EQ(memo->read(moved), longer);
    EXPECT_EQ(memo->read(neighbour), "neighbour");
    EXPECT_EQ(memo->next_free_block(), end + blocks_for(longer.size()));

    // No old memo: a plain append.
    const std::uint32_t fresh = memo->replace(0, "new");
    EXPECT_EQ(fresh + blocks_for(3), memo->next_free_block());
    EXPECT_EQ(memo->read(fresh), "new");
}

TEST_P(MemoKindTest, TwoHandlesOnOneFileNeverTakeTheSameBlock) {
    auto one = MemoFile::create(path(), GetParam().kind, GetParam().block_size);
    auto two = MemoFile::open(path(), GetParam().kind, false);
    std::vector<std::pair<std::uint32_t, std::string>> written;
    for (int i = 0; i < 20; ++i) {
        const std::string v = pattern(std::size_t(i) * 37) + std::to_string(i);
        written.emplace_back((i % 2 ? one : two)->write(v), v);
    }
    for (const auto& [block, v] : written) {
        EXPECT_EQ(one->read(block), v);
        EXPECT_EQ(two->read(block), v);
    }
    EXPECT_EQ(one->next_free_block(), one->end_block());
}

TEST_P(MemoKindTest, PointersOutsideTheFileThrowNamingFileAndBlock) {
    auto memo = MemoFile::create(path(), GetParam().kind, GetParam().block_size);
    const std::uint32_t a = memo->write("value");
    const std::uint32_t end = memo->end_block();
    for (std::uint32_t bad : {end, end + 1000, std::uint32_t(0xFFFFFFFF)}) {
        try {
            memo->read(bad);
            ADD_FAILURE() << "block " << bad << " read without error";
        } catch (const CorruptFileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path()), std::string::npos) << what;
            EXPECT_NE(what.find("block " + std::to_string(bad)), std::string::npos) << what;
            EXPECT_NE(what.find("past the end"), std::string::npos) << what;
        }
    }
    if (bs() < 512) {
        EXPECT_THROW(memo->read(1), CorruptFileError); // inside the header
    }
    // A damaged pointer is not followed by replace: the value is appended instead.
    EXPECT_EQ(memo->replace(end + 5, "fresh"), end);
    EXPECT_EQ(memo->read(a), "value");
}

TEST_P(MemoKindTest, ReadOnlyOpenRefusesWrites) {
    MemoFile::create(path(), GetParam().kind, GetParam().block_size)->write("x");
    const std::string before = read_whole_file(path());
    auto memo = MemoFile::open(path(), GetParam().kind, true);
    EXPECT_THROW(memo->write("y"), XbaseError);
    EXPECT_THROW(memo->replace(memo->end_block() - 1, "y"), XbaseError);
    EXPECT_EQ(read_whole_file(path()), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemoKindTest, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

class MemoFileTest : public testsupport::DataDirTest {};

TEST_F(MemoFileTest, Dbase3RefusesTheEndMarkByteAndWritesNothing) {
    const std::string path = dir.file("t.dbt");
    auto memo = MemoFile::create(path, MemoKind::DBT3, 512);
    const std::string before = read_whole_file(path);
    EXPECT_THROW(memo->write("a\x1A"
                             "b"),
                 FieldValueError);
    const std::uint32_t b = memo->write("ok");
    const std::string after_ok = read_whole_file(path);
    EXPECT_THROW(memo->replace(b, "\x1A"), FieldValueError);
    EXPECT_EQ(read_whole_file(path), after_ok);
    EXPECT_NE(before, after_ok);
}

TEST_F(MemoFileTest, CreatedHeadersFollowThePublishedLayouts) {
    {
        const std::string path = dir.file("a.fpt");
        MemoFile::create(path, MemoKind::FPT, 64);
        const std::string h = read_whole_file(path);
        ASSERT_EQ(h.size(), 512u);
        EXPECT_EQ(be32_at(h, 0), 8u);                                 // next free block, big-endian
        EXPECT_EQ(std::uint8_t(h[6]) * 256 + std::uint8_t(h[7]), 64); // block size, big-endian
    }
    {
        const std::string path = dir.file("b.dbt");
        MemoFile::create(path, MemoKind::DBT3, 512)->write("hi");
        const std::string f = read_whole_file(path);
        ASSERT_EQ(f.size(), 1024u);
        EXPECT_EQ(le32_at(f, 0), 2u);
        EXPECT_EQ(f[16], 0x03);
        EXPECT_EQ(f.substr(512, 4), "hi\x1A\x1A");
    }
    {
        const std::string path = dir.file("ITEMS.dbt");
        MemoFile::create(path, MemoKind::DBT4, 1024)->write("abc");
        const std::string f = read_whole_file(path);
        ASSERT_EQ(f.size(), 2048u);
        EXPECT_EQ(le32_at(f, 0), 2u);
        EXPECT_EQ(f.substr(8, 6), std::string("ITEMS\0", 6));
        EXPECT_EQ(f[16], 0x00);
        EXPECT_EQ(std::uint8_t(f[20]) + 256 * std::uint8_t(f[21]), 1024);
        EXPECT_EQ(f.substr(1024, 11), std::string("\xFF\xFF\x08\x00\x0B\x00\x00\x00"
                                                  "abc",
                                                  11));
    }
}

// An .FPT laid out byte by byte: header with next free block 10 and 64-byte blocks, a text
// memo at block 8 and a binary one at block 9.
std::vector<std::uint8_t> hand_made_fpt() {
    std::vector<std::uint8_t> f(640, 0);
    f[3] = 10;              // next free block (BE)
    f[6] = 0x00, f[7] = 64; // block size (BE)
    const std::uint8_t text_memo[] = {0,   0,    0,   1,   0,   0,    0,   11,  'C', 'a',
                                      'f', 0xE9, ' ', 'c', 'r', 0xE8, 'm', 'e', 0x1A};
    std::copy(std::begin(text_memo), std::end(text_memo), f.begin() + 512);
    const std::uint8_t bin_memo[] = {0, 0, 0, 0, 0, 0, 0, 3, 0x00, 0xFF, 0x1A};
    std::copy(std::begin(bin_memo), std::end(bin_memo), f.begin() + 576);
    return f;
}

TEST_F(MemoFileTest, HandMadeFoxProFileReadsRightAndGrowsAfterItsLastBlock) {
    const std::string path = dir.file("hand.fpt");
    write_binary_file(path, hand_made_fpt());
    auto memo = MemoFile::open(path, MemoKind::FPT, false);
    EXPECT_EQ(memo->block_size(), 64);
    EXPECT_EQ(memo->next_free_block(), 10u);
    EXPECT_EQ(memo->read(8), "Caf\xE9 cr\xE8me\x1A");
    EXPECT_EQ(memo->read(9), std::string("\x00\xFF\x1A", 3));

    EXPECT_EQ(memo->write("next"), 10u);
    const std::string f = read_whole_file(path);
    EXPECT_EQ(be32_at(f, 0), 11u);
    EXPECT_EQ(f.substr(640, 12), std::string("\0\0\0\1\0\0\0\4next", 12));
}

TEST_F(MemoFileTest, HandMadeDbaseFilesReadRight) {
    // dBASE IV: block size 512 at offset 20, memo at block 1 with its length counting the
    // 8-byte header.
    std::vector<std::uint8_t> dbt4(1024, 0);
    dbt4[0] = 2;
    dbt4[20] = 0x00, dbt4[21] = 0x02;
    const std::uint8_t memo4[] = {0xFF, 0xFF, 0x08, 0x00, 13, 0, 0, 0, 'N', 0xE4, 'h', 'e', 0x1A};
    std::copy(std::begin(memo4), std::end(memo4), dbt4.begin() + 512);
    write_binary_file(dir.file("four.dbt"), dbt4);
    auto four = MemoFile::open(dir.file("four.dbt"), MemoKind::DBT4, true);
    EXPECT_EQ(four->block_size(), 512);
    EXPECT_EQ(four->read(1), "N\xE4he\x1A");

    // dBASE III: one memo ended by the double mark, one by a single mark at the end of the
    // file (as some writers leave it).
    std::string dbt3(512, '\0');
    dbt3[0] = 3;
    dbt3 += "first memo\x1A\x1A" + std::string(500, '\0') + "second\x1A";
    write_binary_file(dir.file("three.dbt"), std::vector<std::uint8_t>(dbt3.begin(), dbt3.end()));
    auto three = MemoFile::open(dir.file("three.dbt"), MemoKind::DBT3, true);
    EXPECT_EQ(three->read(1), "first memo");
    EXPECT_EQ(three->read(2), "second");
}

TEST_F(MemoFileTest, DamagedMemoHeadersThrowNamingTheFile) {
    struct Case {
        const char* name;
        MemoKind kind;
        std::vector<std::uint8_t> memo_bytes; // at block 1 (512-byte blocks)
        const char* fault;
    };
    const Case cases[] = {
        {"fpt length past end", MemoKind::FPT, {0, 0, 0, 1, 0, 0, 0x10, 0, 'a'}, "runs past the end"},
        {"fpt header cut", MemoKind::FPT, {0, 0, 0, 1}, "cut short"},
        {"dbt4 without mark", MemoKind::DBT4, {'t', 'e', 'x', 't', 0x1A, 0x1A, 0, 0, 0}, "FF FF 08 00"},
        {"dbt4 length below header", MemoKind::DBT4, {0xFF, 0xFF, 0x08, 0x00, 4, 0, 0, 0}, "impossible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> f(512 + c.memo_bytes.size(), 0);
        f[c.kind == MemoKind::FPT ? 6 : 21] = 0x02; // 512-byte blocks (FPT big-, DBT little-endian)
        for (std::size_t i = 0; i < c.memo_bytes.size(); ++i)
            f[512 + i] = c.memo_bytes[i];
        const std::string path = dir.file(std::string(c.name) + ".memo");
        write_binary_file(path, f);
        auto memo = MemoFile::open(path, c.kind, true);
        try {
            memo->read(1);
            ADD_FAILURE() << "read without error";
        } catch (const CorruptFileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find("block 1"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }
}

TEST_F(MemoFileTest, OpeningATruncatedOrMissingFileFails) {
    const std::string path = dir.file("short.fpt");
    write_binary_file(path, {0, 0, 0, 8, 0});
    try {
        MemoFile::open(path, MemoKind::FPT, true);
        ADD_FAILURE() << "opened";
    } catch (const CorruptFileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();
    }
    EXPECT_THROW(MemoFile::open(dir.file("missing.fpt"), MemoKind::FPT, true), platform::FileError);
}

TEST_F(MemoFileTest, CreateRefusesImpossibleBlockSizes) {
    EXPECT_THROW(MemoFile::create(dir.file("a.dbt"), MemoKind::DBT4, 100), XbaseError);
    EXPECT_THROW(MemoFile::create(dir.file("b.fpt"), MemoKind::FPT, 0), XbaseError);
    EXPECT_THROW(MemoFile::create(dir.file("c.fpt"), MemoKind::FPT, 70000), XbaseError);
    EXPECT_EQ(MemoFile::create(dir.file("d.dbt"), MemoKind::DBT3, 64)->block_size(), 512);
}

} // namespace
} // namespace platform::xbase
