#include "platform/xbase/record_read_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace xb = platform::xbase;

namespace {

class RecordReadAheadTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15)};

    // A table of `count` records, each with its own text.
    std::unique_ptr<xb::DbfTable> make_numbered(std::uint32_t count) {
        auto table = xb::DbfTable::create(dir.file("AHEAD.DBF"), {{"NAME", 'C', 20, 0}, {"QTY", 'N', 8, 2}}, {},
                                          &clock);
        table->append_batch(count, [&](std::size_t i) {
            table->set_text(0, "record " + std::to_string(i + 1));
            table->set_double(1, static_cast<double>(i) / 4);
        });
        return table;
    }
    // Records first .. first + count - 1 as the plain read gives them.
    static std::string plain(xb::DbfTable& table, std::uint32_t first, std::uint32_t count) {
        std::vector<std::uint32_t> recnos;
        for (std::uint32_t n = first; n < first + count; ++n)
            recnos.push_back(n);
        std::string out;
        table.read_records(recnos, out);
        return out;
    }
};

// Runs of records in blocks that divide them evenly or leave a shorter last one, with one
// block or many held ahead: every block is the plain read's bytes, in record order.
TEST_F(RecordReadAheadTest, BlocksHoldTheRecordsThePlainReadGives) {
    auto table = make_numbered(103);
    const std::size_t length = static_cast<std::size_t>(table->record_length());
    struct Case {
        std::uint32_t first, count, block_records;
        int depth;
    };
    const Case cases[] = {{1, 103, 10, 3}, {1, 100, 10, 2}, {1, 103, 103, 3}, {1, 103, 200, 3},
                          {5, 60, 7, 1},   {1, 103, 1, 4},  {50, 1, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.first) + ", " + std::to_string(c.count) + " in blocks of " +
                     std::to_string(c.block_records) + ", depth " + std::to_string(c.depth));
        xb::RecordReadAhead ahead(*table, c.first, c.count, c.block_records, c.depth);
        xb::RecordReadAhead::Block block;
        std::uint32_t next_first = c.first, blocks = 0;
        while (ahead.next(block)) {
            ++blocks;
            ASSERT_EQ(block.first, next_first);
            ASSERT_NE(block.bytes, nullptr);
            ASSERT_LE(block.count, c.block_records);
            ASSERT_GT(block.count, 0u);
            EXPECT_EQ(std::string(block.bytes, block.count * length), plain(*table, block.first, block.count));
            next_first += block.count;
        }
        EXPECT_EQ(next_first, c.first + c.count);
        EXPECT_EQ(blocks, (c.count + c.block_records - 1) / c.block_records);
        EXPECT_FALSE(ahead.next(block));
    }
    xb::RecordReadAhead none(*table, 1, 0, 10);
    xb::RecordReadAhead::Block block;
    EXPECT_FALSE(none.next(block));
}

// Another program cuts the file short while it is read: the blocks read before still hold
// the records; the first block the cut reaches, and every one after it, comes back unread,
// and the caller's own read of it meets the damage as a plain read does.
TEST_F(RecordReadAheadTest, AFileCutShortWhileReadLeavesTheRestToTheCaller) {
    auto table = make_numbered(100);
    const std::size_t length = static_cast<std::size_t>(table->record_length());
    const std::string whole = plain(*table, 1, 100);
    xb::RecordReadAhead ahead(*table, 1, 100, 10, 2);
    xb::RecordReadAhead::Block block;
    ASSERT_TRUE(ahead.next(block));
    ASSERT_NE(block.bytes, nullptr);
    EXPECT_EQ(std::string(block.bytes, 10 * length), whole.substr(0, 10 * length));
    // Two blocks at most are read while the first is held: the cut, to 45 records, comes
    // before the reading of the fifth block.
    std::filesystem::resize_file(dir.file("AHEAD.DBF"),
                                 static_cast<std::uintmax_t>(table->header_length()) + 45 * length);
    std::uint32_t read_blocks = 1;
    bool unread_seen = false;
    while (ahead.next(block)) {
        if (block.bytes) {
            EXPECT_FALSE(unread_seen) << "a block read after one left unread";
            EXPECT_LE(block.first + block.count - 1, 45u);
            EXPECT_EQ(std::string(block.bytes, block.count * length),
                      whole.substr((block.first - 1) * length, block.count * length));
            ++read_blocks;
            continue;
        }
        unread_seen = true;
        if (block.first + block.count - 1 > 45) {
            EXPECT_THROW(plain(*table, block.first, block.count), xb::CorruptFileError);
        }
    }
    EXPECT_TRUE(unread_seen);
    EXPECT_EQ(read_blocks, 4u);
}

// A caller that stops part-way (an error of its own) ends the reading at once.
TEST_F(RecordReadAheadTest, StoppingPartWayEndsTheReading) {
    auto table = make_numbered(100);
    for (int depth : {1, 2, 4}) {
        xb::RecordReadAhead ahead(*table, 1, 100, 3, depth);
        xb::RecordReadAhead::Block block;
        ASSERT_TRUE(ahead.next(block));
        EXPECT_NE(block.bytes, nullptr);
    }
    xb::RecordReadAhead unused(*table, 1, 100, 3, 2);
}

} // namespace
