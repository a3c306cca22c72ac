// The bytes a table and its compound index hold after a run of writes are fixed: the same
// records appended one by one or in a batch, edited and deleted, in a shared or an exclusive
// open, give the very files they gave when these fingerprints were taken. Any change to how
// pages are split, packed or encoded, or to the order of records, shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

const std::vector<FieldSpec> kBytesFields = {
    {"CODE", 'C', 8, 0}, {"NAME", 'C', 24, 0}, {"QTY", 'N', 8, 2},  {"STORE", 'N', 4, 0},
    {"SOLD", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}, {"ID", 'N', 7, 0},
};

const std::vector<TagSpec> kBytesTags = {
    {"NAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"QTY", "STR(QTY,8,2)", ".NOT. DELETED()", false, false},
    {"SOLD", "DTOS(SOLD)", ".NOT. DELETED()", false, false},
    {"CODESTORE", "CODE+STR(STORE,4,0)", ".NOT. DELETED()", false, false},
    {"QTYNUM", "QTY", "", false, false},
    {"SOLDDATE", "SOLD", "", false, true},
    {"ID", "ID", "", true, false},
};

enum class Writes { Single, Batch, EditsAndDeletes, Ascending };

struct BytesCase {
    const char* name;
    Writes writes;
    bool shared;
    int records;
    std::size_t cache_pages; // pages each tag's tree caches at most; 0: as it comes
    std::uint64_t dbf_hash;
    std::uint64_t cdx_hash;
};

void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << c.name << " (" << c.records << " records, " << (c.shared ? "shared" : "exclusive");
    if (c.cache_pages) *os << ", " << c.cache_pages << " cached pages a tag";
    *os << ")";
}

std::uint64_t bytes_fingerprint(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

class CdxWriteBytesTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<BytesCase> {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15)};

    // Random fields; the dates run upward with the record number for the ascending case,
    // as a day's sales do.
    static void fill(DbfTable& t, std::mt19937& rng, std::uint32_t n, bool ascending) {
        static const char* names[] = {"apple", "Banana", "cherry", "Date", "elder",
                                      "FIG",   "grape",  "Apple",  "",     "kiwi"};
        t.set_text(0, "C" + std::to_string(rng() % 500));
        t.set_text(1, std::string(names[rng() % 10]) + " " + std::to_string(rng() % 100000));
        t.set_double(2, static_cast<double>(static_cast<int>(rng() % 200001) - 100000) / 100.0);
        t.set_integer(3, rng() % 30);
        if (ascending)
            t.set_date(4, 36000.0 + n / 40);
        else if (rng() % 5)
            t.set_date(4, 36000.0 + rng() % 9000);
        t.set_logical(5, rng() % 2 == 0);
        t.set_integer(6, n);
    }
};

TEST_P(CdxWriteBytesTest, FilesMatchTheirFingerprints) {
    const BytesCase& c = GetParam();
    const std::string path = dir.file("ITEMS.DBF");
    {
        CreateOptions o;
        o.exclusive = true;
        auto created = DbfTable::create(path, kBytesFields, o, &clock);
        create_production_index(*created, kBytesTags);
    }
    {
        OpenOptions o;
        o.share = c.shared ? ShareMode::Shared : ShareMode::Exclusive;
        o.clock = &clock;
        auto table = DbfTable::open(path, o);
        auto index = open_production_index(*table);
        ASSERT_TRUE(index.status.usable) << index.status.problem;
        if (c.cache_pages)
            for (std::size_t t = 0; t < kBytesTags.size(); ++t)
                index.index->tree(static_cast<int>(t)).set_cache_limit(c.cache_pages);
        std::mt19937 rng(2024);
        const bool ascending = c.writes == Writes::Ascending;
        if (c.writes == Writes::Batch) {
            table->append_batch(static_cast<std::size_t>(c.records), [&](std::size_t k) {
                fill(*table, rng, static_cast<std::uint32_t>(k + 1), false);
            });
        } else {
            for (int i = 1; i <= c.records; ++i) {
                table->blank_buffer();
                fill(*table, rng, static_cast<std::uint32_t>(i), ascending);
                table->append();
            }
        }
        if (c.writes == Writes::EditsAndDeletes) {
            // Edits move keys between pages; deleting a run of neighbours in a tag empties
            // whole pages, which go to the free list and are taken again by the appends after.
            for (std::uint32_t r = 1; r <= table->record_count(); r += 3) {
                table->go_to(r);
                table->set_text(1, "Moved " + std::to_string(rng() % 1000));
                table->set_double(2, static_cast<double>(rng() % 1000) / 10.0);
                table->write();
            }
            for (std::uint32_t r = 2; r <= table->record_count(); r += 2) {
                table->go_to(r);
                table->mark_deleted();
            }
            for (int i = 1; i <= c.records / 4; ++i) {
                table->blank_buffer();
                fill(*table, rng, static_cast<std::uint32_t>(c.records + i), false);
                table->append();
            }
        }
        const auto faults = index.index->check();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
    const std::uint64_t dbf = bytes_fingerprint(testsupport::read_whole_file(path));
    const std::uint64_t cdx = bytes_fingerprint(testsupport::read_whole_file(dir.file("ITEMS.CDX")));
    EXPECT_EQ(dbf, c.dbf_hash);
    EXPECT_EQ(cdx, c.cdx_hash);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CdxWriteBytesTest,
    // A tiny cache thins it between the writes of a batch: the files come out the same.
    ::testing::Values(BytesCase{"single", Writes::Single, false, 6000, 0,
                               0x4084694e0021f422ull, 0x5100b788b3bf2c46ull},
                      BytesCase{"single_small_cache", Writes::Single, false, 6000, 8,
                               0x4084694e0021f422ull, 0x5100b788b3bf2c46ull},
                      BytesCase{"single_shared", Writes::Single, true, 3000, 0,
                               0x611241adeec76a68ull, 0x2b357bf18cb1ca0dull},
                      BytesCase{"batch", Writes::Batch, false, 6000, 0,
                               0x4084694e0021f422ull, 0xa6cd9d8e59e63cf4ull},
                      BytesCase{"batch_small_cache", Writes::Batch, false, 6000, 8,
                               0x4084694e0021f422ull, 0xa6cd9d8e59e63cf4ull},
                      BytesCase{"batch_shared", Writes::Batch, true, 6000, 0,
                               0x4084694e0021f422ull, 0xa6cd9d8e59e63cf4ull},
                      BytesCase{"edits_and_deletes", Writes::EditsAndDeletes, true, 4000, 0,
                               0x6cbc2e9d7c4b12ffull, 0x8b7435d3043f40baull},
                      BytesCase{"edits_and_deletes_small_cache", Writes::EditsAndDeletes, true, 4000, 8,
                               0x6cbc2e9d7c4b12ffull, 0x8b7435d3043f40baull},
                      BytesCase{"ascending", Writes::Ascending, false, 6000, 0,
                               0x64bd5f6f2430ed2full, 0xb8331c869163a366ull}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform::xbase
