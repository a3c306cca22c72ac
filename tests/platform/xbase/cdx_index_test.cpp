// Tests of compound indexes over real tables: tags built from the record layer's key
// expressions order a table as sorting the evaluated keys does, unique tags refuse
// duplicates, random changes keep every tag exact, damaged files and bad tags are reported,
// and an independent reader reads the tags we write.
#include "platform/xbase/cdx_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_key.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/expr.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

const std::vector<FieldSpec> kFields = {
    {"CODE", 'C', 8, 0},  {"NAME", 'C', 20, 0}, {"QTY", 'N', 8, 2},
    {"STORE", 'N', 4, 0}, {"SOLD", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},
};

// The tags the record layer builds from layouts: UPPER of a text, STR with width and
// decimals, DTOS of a date, IIF of a logical, components joined by +.
const std::vector<TagSpec> kLayerTags = {
    {"NAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"QTY", "STR(QTY,8,2)", ".NOT. DELETED()", false, false},
    {"SOLD", "DTOS(SOLD)", ".NOT. DELETED()", false, false},
    {"ACTNAME", "IIF(ACTIVE,\"1\",\"0\")+UPPER(NAME)", ".NOT. DELETED()", false, false},
    {"CODESTORE", "CODE+STR(STORE,4,0)", ".NOT. DELETED()", false, false},
    {"QTYNUM", "QTY", "", false, false},
    {"SOLDDATE", "SOLD", "", false, true},
};

class CdxIndexTest : public testsupport::DataDirTest {
protected:
    std::unique_ptr<DbfTable> table;

    void make_table(bool exclusive = true) {
        CreateOptions o;
        o.exclusive = exclusive;
        table = DbfTable::create(dir.file("ITEMS.DBF"), kFields, o);
    }

    void fill_record(std::mt19937& rng, std::uint32_t n) {
        static const char* names[] = {"apple", "Banana", "cherry", "Date", "elder",
                                      "FIG",   "grape",  "Apple",  "",     "kiwi"};
        table->blank_buffer();
        table->set_text(0, "C" + std::to_string(rng() % 50));
        table->set_text(1, std::string(names[rng() % 10]) + (rng() % 2 ? " " + std::to_string(n % 7) : ""));
        table->set_double(2, static_cast<double>(static_cast<int>(rng() % 20001) - 10000) / 100.0);
        table->set_integer(3, rng() % 30);
        if (rng() % 5) table->set_date(4, 36000.0 + rng() % 9000);
        table->set_logical(5, rng() % 2 == 0);
    }

    void fill_table(int count, unsigned seed = 7) {
        std::mt19937 rng(seed);
        for (int i = 1; i <= count; ++i) {
            fill_record(rng, static_cast<std::uint32_t>(i));
            table->append();
        }
    }

    // The order of the live records by the value of `expression`, ties by record number.
    std::vector<std::uint32_t> expected_order(const TagSpec& wanted) {
        Expression key = Expression::compile(wanted.key_expression, table->record());
        struct Row {
            Value v;
            std::uint32_t recno;
        };
        std::vector<Row> rows;
        for (std::uint32_t r = 1; r <= table->record_count(); ++r) {
            table->go_to(r);
            if (!wanted.filter.empty() && table->is_deleted()) continue;
            rows.push_back({key.evaluate(table->record()), r});
        }
        auto less = [](const Value& a, const Value& b) {
            switch (a.type) {
            case ValueType::Character:
                return a.text < b.text ? -1 : (a.text == b.text ? 0 : 1);
            case ValueType::Numeric:
                return a.number < b.number ? -1 : (a.number == b.number ? 0 : 1);
            case ValueType::Date: {
                double x = a.empty_date ? -1e18 : a.date, y = b.empty_date ? -1e18 : b.date;
                return x < y ? -1 : (x == y ? 0 : 1);
            }
            case ValueType::Logical:
                return int(a.logical) - int(b.logical);
            }
            return 0;
        };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return less(a.v, b.v) < 0; });
        std::vector<std::uint32_t> out;
        for (auto& r : rows)
            out.push_back(r.recno);
        if (wanted.descending) {
            // Descending walks the ascending order backwards (equal keys by falling record).
            std::reverse(out.begin(), out.end());
        }
        return out;
    }

    static std::vector<std::uint32_t> walk(CdxCursor& c, bool backwards) {
        std::vector<std::uint32_t> out;
        for (bool ok = backwards ? c.last() : c.first(); ok; ok = backwards ? c.prev() : c.next())
            out.push_back(c.recno());
        if (backwards) std::reverse(out.begin(), out.end());
        return out;
    }
};

// A whole index file made by hand from the published layout, with leaf bit widths other
// than this engine writes (4-byte entries: 24 record-number bits, 4 + 4 count bits).
std::string hand_made_index_file() {
    std::string f(3072, '\0');
    auto put = [&](std::size_t at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            f[at++] = static_cast<char>(b);
    };
    // Directory header at 0: root 1024, no free list, key length 10, options 0xE0.
    put(0, {0x00, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 10, 0, 0xE0, 1});
    put(504, {1, 0, 1, 0, 0, 0, 0, 0});
    // Directory root leaf at 1024: "CODE" -> tag header at 1536 (3-byte entries, 16 bits
    // of record number, trailing count 6).
    put(1024, {3,    0,    1,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
               0xE1, 0x01, 0xFF, 0xFF, 0,    0,    0x0F, 0x0F, 16,   4,    4,    3});
    put(1024 + 24, {0x00, 0x06, 0x60});
    f.replace(1024 + 508, 4, "CODE");
    // Tag header at 1536: root 2560, key length 4, options 0x60, key expression CODE.
    put(1536, {0x00, 0x0A, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 4, 0, 0x60, 1});
    put(1536 + 504, {6, 0, 1, 0, 0, 0, 5, 0});
    f.replace(1536 + 512, 4, "CODE");
    // Tag root leaf at 2560: ("AA", 2), ("AB", 1), ("B", 3).
    put(2560, {3,    0,    3,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
               0xD8, 0x01, 0xFF, 0xFF, 0xFF, 0,    0x0F, 0x0F, 24,   4,    4,    4});
    put(2560 + 24, {0x02, 0, 0, 0x20, 0x01, 0, 0, 0x21, 0x03, 0, 0, 0x30});
    f.replace(2560 + 508, 4, "BBAA");
    return f;
}

TEST_F(CdxIndexTest, HandMadeIndexFileIsReadAndKeptInStep) {
    CreateOptions o;
    o.exclusive = true;
    table = DbfTable::create(dir.file("HAND.DBF"), {{"CODE", 'C', 4, 0}}, o);
    for (const char* code : {"AB", "AA", "B"}) {
        table->blank_buffer();
        table->set_text(0, code);
        table->append();
    }
    platform::fs::write_file(dir.file("HAND.CDX"), hand_made_index_file());
    table->set_production_index_flag(true);
    ProductionIndex opened = open_production_index(*table);
    ASSERT_TRUE(opened.index) << opened.status.problem;
    auto tags = opened.index->tags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "CODE");
    EXPECT_EQ(tags[0].key_expression, "CODE");
    EXPECT_EQ(tags[0].key_length, 4);
    EXPECT_TRUE(opened.index->check().empty());
    CdxCursor cursor(*table);
    cursor.add_index(opened.index);
    cursor.select_tag("CODE");
    EXPECT_EQ(walk(cursor, false), (std::vector<std::uint32_t>{2, 1, 3}));
    // Kept in step by writes through the table.
    table->blank_buffer();
    table->set_text(0, "A");
    table->append();
    table->go_to(3);
    table->set_text(0, "0");
    table->write();
    EXPECT_EQ(opened.index->check(), std::vector<std::string>{});
    EXPECT_EQ(walk(cursor, false), (std::vector<std::uint32_t>{3, 4, 2, 1}));
}

TEST_F(CdxIndexTest, LayerTagsOrderTheTableAsSortingTheirKeys) {
    make_table();
    fill_table(400);
    for (std::uint32_t r = 5; r <= 400; r += 17) { // some deleted records drop out of filtered tags
        table->go_to(r);
        table->mark_deleted();
    }
    auto index = create_production_index(*table, kLayerTags);
    EXPECT_TRUE(table->has_production_index_flag());
    EXPECT_TRUE(index->check().empty());
    CdxCursor cursor(*table);
    cursor.add_index(index);
    for (const auto& wanted : kLayerTags) {
        SCOPED_TRACE(wanted.name);
        ASSERT_TRUE(cursor.select_tag(wanted.name));
        auto want = expected_order(wanted);
        EXPECT_EQ(walk(cursor, false), want);
        EXPECT_EQ(walk(cursor, true), want);
        EXPECT_TRUE(cursor.eof() || cursor.bof());
    }
    // The same order after more appends, overwrites and deletes kept the tags in step.
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        std::uint32_t r = 1 + rng() % table->record_count();
        table->go_to(r);
        if (i % 3 == 0) {
            table->mark_deleted();
        } else if (i % 3 == 1) {
            fill_record(rng, r);
            table->write();
        } else {
            fill_record(rng, r);
            table->append();
        }
    }
    EXPECT_EQ(index->check(), std::vector<std::string>{});
    for (const auto& wanted : kLayerTags) {
        SCOPED_TRACE(wanted.name);
        ASSERT_TRUE(cursor.select_tag(wanted.name));
        EXPECT_EQ(walk(cursor, false), expected_order(wanted));
    }
}

TEST_F(CdxIndexTest, TagsAreListedAndSelectedWithoutRegardToCase) {
    make_table();
    fill_table(20);
    auto index = create_production_index(*table, kLayerTags);
    auto tags = index->tags();
    ASSERT_EQ(tags.size(), kLayerTags.size());
    EXPECT_EQ(tags[0].name, "NAME");
    EXPECT_EQ(tags[0].key_expression, "UPPER(NAME)");
    EXPECT_EQ(tags[0].filter, ".NOT. DELETED()");
    EXPECT_EQ(tags[0].key_length, 20);
    EXPECT_EQ(tags[5].key_type, 'N');
    EXPECT_EQ(tags[6].key_type, 'D');
    EXPECT_TRUE(tags[6].descending);
    EXPECT_EQ(index->find_tag("codestore"), 4);
    CdxCursor cursor(*table);
    cursor.add_index(index);
    EXPECT_TRUE(cursor.select_tag("actName"));
    EXPECT_FALSE(cursor.select_tag("NOSUCH"));
    EXPECT_EQ(cursor.tag()->name, "ACTNAME");
}

// Tag names are stored with letters, digits and "_" only; a name as the programs write it
// ("C/D/S") finds the tag stored under its stored form.
TEST_F(CdxIndexTest, TagNamesWithOtherCharactersFindTheirStoredForm) {
    make_table();
    auto index = create_production_index(*table, {{index_tag_name("C/D/S"), "CODE", "", false, false}});
    EXPECT_EQ(index_tag_name("STORE#"), "STORE_");
    EXPECT_EQ(index->find_tag("C/D/S"), 0);
    EXPECT_EQ(index->find_tag("c_d_s"), 0);
    EXPECT_EQ(index->find_tag("CDS"), -1);
}

TEST_F(CdxIndexTest, ProductionIndexReopensWithTheTable) {
    make_table(false);
    fill_table(50);
    create_production_index(*table, kLayerTags);
    table.reset();
    table = DbfTable::open(dir.file("items.dbf"));
    ProductionIndex opened = open_production_index(*table);
    ASSERT_TRUE(opened.status.usable) << opened.status.problem;
    ASSERT_TRUE(opened.index);
    EXPECT_EQ(opened.index->tags().size(), kLayerTags.size());
    // Attached: appends through the table reach the index.
    std::mt19937 rng(3);
    fill_record(rng, 51);
    table->append();
    EXPECT_TRUE(opened.index->check().empty());
}

// A table whose header says it has a production index refuses record changes until the
// index is open beside it, so no write can leave the tags behind.
TEST_F(CdxIndexTest, RecordChangesWaitForTheProductionIndex) {
    make_table(false);
    fill_table(5);
    create_production_index(*table, kLayerTags);
    table.reset();
    const std::string before = platform::fs::read_file(dir.file("ITEMS.DBF"));
    table = DbfTable::open(dir.file("items.dbf"));
    std::mt19937 rng(4);
    fill_record(rng, 6);
    EXPECT_THROW(table->append(), XbaseError);
    table->go_to(1);
    EXPECT_THROW(table->mark_deleted(), XbaseError);
    EXPECT_EQ(platform::fs::read_file(dir.file("ITEMS.DBF")), before);
    ASSERT_TRUE(open_production_index(*table).status.usable);
    fill_record(rng, 6);
    EXPECT_NO_THROW(table->append());
}

// A shared open that was made before another program gave the table its production index
// learns of the index when it appends (under the header lock): the append is refused rather
// than leaving the new tags without the record.
TEST_F(CdxIndexTest, AppendOfAnOpenMadeBeforeTheIndexWasCreatedIsRefused) {
    make_table(false);
    fill_table(5);
    auto earlier = DbfTable::open(dir.file("ITEMS.DBF"));
    auto index = create_production_index(*table, kLayerTags);
    std::mt19937 rng(5);
    table.swap(earlier);
    fill_record(rng, 6);
    EXPECT_THROW(table->append(), XbaseError);
    table.swap(earlier);
    EXPECT_EQ(table->record_count(), 5u);
    EXPECT_TRUE(index->check().empty());
    table->refresh_record_count();
    EXPECT_EQ(table->record_count(), 5u);
}

TEST_F(CdxIndexTest, UniqueTagRefusesDuplicatesAndLeavesTheTableUnchanged) {
    make_table();
    auto index = create_production_index(
        *table, {{"CODE", "CODE", "", true, false}, {"NAME", "UPPER(NAME)", "", false, false}});
    const char* codes[] = {"A1", "B2", "C3"};
    for (const char* code : codes) {
        table->blank_buffer();
        table->set_text(0, code);
        table->set_text(1, std::string("name ") + code);
        table->append();
    }
    table->flush();
    const auto size_before = platform::fs::file_size(dir.file("ITEMS.DBF"));
    // Append of a key the tag holds.
    table->blank_buffer();
    table->set_text(0, "B2");
    table->set_text(1, "other");
    try {
        table->append();
        FAIL() << "duplicate accepted";
    } catch (const KeyViolationError& e) {
        EXPECT_NE(std::string(e.what()).find("CODE"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'B2'"), std::string::npos) << e.what();
    }
    table->flush();
    EXPECT_EQ(table->record_count(), 3u);
    EXPECT_EQ(platform::fs::file_size(dir.file("ITEMS.DBF")), size_before);
    // Overwrite that would give record 1 the key of record 3.
    table->go_to(1);
    table->set_text(0, "C3");
    EXPECT_THROW(table->write(), KeyViolationError);
    table->go_to(1);
    EXPECT_EQ(table->get_text(0), "A1");
    // Rewriting a record with its own key is no duplicate.
    table->set_text(1, "renamed");
    EXPECT_NO_THROW(table->write());
    EXPECT_TRUE(index->check().empty());
    CdxCursor cursor(*table);
    cursor.add_index(index);
    cursor.select_tag("CODE");
    EXPECT_EQ(walk(cursor, false), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(CdxIndexTest, RandomChangesKeepEveryTagExact) {
    make_table();
    auto index =
        create_production_index(*table, {
                                            {"NAME", "UPPER(NAME)", ".NOT. DELETED()", false, false},
                                            {"QTY", "STR(QTY,8,2)+CODE", ".NOT. DELETED()", false, false},
                                            {"SOLD", "DTOS(SOLD)", "", false, true},
                                        });
    std::mt19937 rng(2024);
    for (int step = 1; step <= 200000; ++step) {
        const std::uint32_t count = table->record_count();
        const unsigned kind = rng() % 10;
        if (count < 50 || kind < 5) {
            fill_record(rng, static_cast<std::uint32_t>(step));
            table->append();
        } else {
            table->go_to(1 + rng() % count);
            if (kind < 8) {
                fill_record(rng, static_cast<std::uint32_t>(step));
                table->write();
            } else if (table->is_deleted()) {
                table->recall();
            } else {
                table->mark_deleted();
            }
        }
        if (step % 10000 == 0) {
            ASSERT_EQ(index->check(), std::vector<std::string>{}) << "after step " << step;
        }
    }
}

TEST_F(CdxIndexTest, AddDeleteAndReindexTags) {
    make_table();
    fill_table(500);
    auto index = create_production_index(*table, {{"NAME", "UPPER(NAME)", "", false, false}});
    index->add_tag({"STORE", "STR(STORE,4,0)+CODE", "ACTIVE", false, false});
    EXPECT_EQ(index->tags().size(), 2u);
    EXPECT_TRUE(index->check().empty());
    index->delete_tag("name");
    ASSERT_EQ(index->tags().size(), 1u);
    EXPECT_EQ(index->tags()[0].name, "STORE");
    EXPECT_THROW(index->delete_tag("NAME"), XbaseError);
    EXPECT_THROW(index->add_tag({"STORE", "CODE", "", false, false}), XbaseError);
    index->reindex();
    EXPECT_TRUE(index->check().empty());
    // Reopened, the file holds the one tag with its filter.
    table.reset();
    table = DbfTable::open(dir.file("ITEMS.DBF"), OpenOptions{ShareMode::Exclusive});
    auto again = open_production_index(*table);
    ASSERT_TRUE(again.index);
    ASSERT_EQ(again.index->tags().size(), 1u);
    EXPECT_EQ(again.index->tags()[0].filter, "ACTIVE");
    EXPECT_TRUE(again.index->check().empty());
}

TEST_F(CdxIndexTest, PackAndZapRebuildTheIndex) {
    make_table();
    fill_table(100);
    auto index = create_production_index(*table, kLayerTags);
    for (std::uint32_t r = 1; r <= 100; r += 2) {
        table->go_to(r);
        table->mark_deleted();
    }
    table->pack();
    EXPECT_EQ(table->record_count(), 50u);
    EXPECT_EQ(index->check(), std::vector<std::string>{});
    table->zap();
    EXPECT_TRUE(index->check().empty());
    CdxCursor cursor(*table);
    cursor.add_index(index);
    cursor.select_tag("NAME");
    EXPECT_FALSE(cursor.first());
    EXPECT_TRUE(cursor.eof());
}

struct BadTag {
    const char* name;
    TagSpec wanted;
    const char* fault;
};

void PrintTo(const BadTag& c, std::ostream* out) { *out << c.name; }

class CdxIndexBadTag : public CdxIndexTest, public ::testing::WithParamInterface<BadTag> {};

TEST_P(CdxIndexBadTag, IsRefusedAndNothingIsWritten) {
    make_table();
    fill_table(5);
    try {
        create_production_index(*table, {{"GOOD", "CODE", "", false, false}, GetParam().wanted});
        FAIL() << "accepted";
    } catch (const XbaseError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().fault), std::string::npos) << e.what();
    }
    EXPECT_FALSE(platform::fs::file_exists(dir.file("ITEMS.CDX")));
    EXPECT_FALSE(table->has_production_index_flag());
}

const BadTag kBadTags[] = {
    {"NameTooLong", {"ELEVENCHARS", "CODE", "", false, false}, "1 to 10 characters"},
    {"NameWithBlank", {"A B", "CODE", "", false, false}, "letters, digits"},
    {"DuplicateName", {"good", "NAME", "", false, false}, "two tags"},
    {"ExpressionDoesNotCompile", {"BAD", "UPPER(NOSUCH)", "", false, false}, "key expression"},
    {"KeyLongerThan240",
     {"LONG", "NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME", "", false, false},
     "260 bytes"},
    {"FilterNotLogical", {"FILT", "CODE", "NAME", false, false}, "not a logical"},
    {"FilterDoesNotCompile", {"FILT", "CODE", "QTY >", false, false}, "FOR expression"},
};
INSTANTIATE_TEST_SUITE_P(Tags, CdxIndexBadTag, ::testing::ValuesIn(kBadTags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CdxIndexTest, DamagedIndexLeavesTheTableUsableInNaturalOrder) {
    make_table(false);
    fill_table(30);
    create_production_index(*table, kLayerTags);
    table.reset();
    struct Damage {
        const char* name;
        std::size_t offset;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"options byte of another format", 14, std::string(1, '\0'), "not a compact index"},
        {"root pointer past the end", 0, std::string("\x00\xFE\x00\x00", 4), "root"},
        {"tag directory page", 1024, std::string(4, '\x77'), "attributes"},
    };
    const std::string cdx = dir.file("ITEMS.CDX");
    const std::string good = testsupport::read_whole_file(cdx);
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        std::string bad = good;
        bad.replace(d.offset, d.bytes.size(), d.bytes);
        platform::fs::write_file(cdx, bad);
        table = DbfTable::open(dir.file("ITEMS.DBF"));
        ProductionIndex opened = open_production_index(*table);
        EXPECT_FALSE(opened.index);
        EXPECT_FALSE(opened.status.usable);
        EXPECT_NE(opened.status.problem.find("ITEMS.CDX"), std::string::npos) << opened.status.problem;
        EXPECT_NE(opened.status.problem.find(d.fault), std::string::npos) << opened.status.problem;
        CdxCursor cursor(*table);
        EXPECT_TRUE(cursor.first());
        EXPECT_EQ(cursor.recno(), 1u);
        EXPECT_EQ(testsupport::read_whole_file(cdx), bad); // nothing written
        table.reset();
    }
    // A missing index is reported the same way.
    platform::fs::remove_file(cdx);
    table = DbfTable::open(dir.file("ITEMS.DBF"));
    ProductionIndex missing = open_production_index(*table);
    EXPECT_FALSE(missing.status.usable);
    EXPECT_NE(missing.status.problem.find("missing"), std::string::npos);
}

TEST_F(CdxIndexTest, AFileOfAnotherFormatUnderTheIndexNameIsRefused) {
    make_table();
    fill_table(3);
    // The table itself copied under the index name.
    table->flush();
    platform::fs::copy_file(dir.file("ITEMS.DBF"), dir.file("OTHER.CDX"), false);
    const std::string before = testsupport::read_whole_file(dir.file("OTHER.CDX"));
    EXPECT_THROW(CdxIndex::open(*table, dir.file("OTHER.CDX")), CorruptFileError);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("OTHER.CDX")), before);
}

TEST_F(CdxIndexTest, TagWhoseExpressionNoLongerFitsTheTableIsSetAside) {
    make_table();
    fill_table(10);
    create_production_index(*table,
                            {{"CODE", "CODE", "", false, false}, {"NAME", "UPPER(NAME)", "", false, false}});
    table.reset();
    // The same file name over a table of an older layout without NAME.
    platform::fs::remove_file(dir.file("ITEMS.DBF"));
    CreateOptions o;
    table = DbfTable::create(dir.file("ITEMS.DBF"), {{"CODE", 'C', 8, 0}}, o);
    table->set_production_index_flag(true);
    ProductionIndex opened = open_production_index(*table);
    ASSERT_TRUE(opened.status.usable) << opened.status.problem;
    auto tags = opened.index->tags();
    EXPECT_TRUE(tags[0].problem.empty());
    EXPECT_FALSE(tags[1].problem.empty());
    CdxCursor cursor(*table);
    cursor.add_index(opened.index);
    EXPECT_TRUE(cursor.select_tag("CODE"));
    EXPECT_FALSE(cursor.select_tag("NAME"));
}

TEST_F(CdxIndexTest, AuxiliaryIndexOpensBesideTheProductionIndex) {
    make_table();
    fill_table(40);
    auto production = create_production_index(*table, {{"CODE", "CODE", "", false, false}});
    EXPECT_EQ(open_extra_index(*table, auxiliary_index_path(*table)), nullptr); // missing: fine
    auto aux =
        CdxIndex::create(*table, auxiliary_index_path(*table), {{"QTY", "STR(QTY,8,2)", "", false, false}});
    aux.reset();
    auto opened = open_extra_index(*table, dir.file("items.cd0"));
    ASSERT_TRUE(opened);
    std::mt19937 rng(5);
    fill_record(rng, 41);
    table->append();
    EXPECT_TRUE(opened->check().empty());
    CdxCursor cursor(*table);
    cursor.add_index(production);
    cursor.add_index(opened);
    EXPECT_TRUE(cursor.select_tag("qty"));
    EXPECT_EQ(walk(cursor, false), expected_order({"QTY", "STR(QTY,8,2)", "", false, false}));
}

// Interoperability with an independent reader of compound indexes, Debian's Perl module
// XBase::Index (package libdbd-xbase-perl), run through a small script written into the
// test's directory. It prints each entry of a tag in order as "key|record", the key with its
// trailing pad removed and any control byte shown as \xNN.
const char* kPerlIndexReader = R"PL(
use strict;
use XBase::Index;
my ($cdx, $tag, $type) = @ARGV;
my $index = XBase::Index->new($cdx, 'tag' => $tag, 'type' => $type)
    or die XBase::Index->errstr;
$index->prepare_select or die $index->errstr;
while (my ($key, $recno) = $index->fetch) {
    $key =~ s/([\x00-\x1f])/sprintf('\\x%02X', ord $1)/ge;
    print "$key|$recno\n";
}
)PL";

class CdxInteropTest : public CdxIndexTest {
protected:
    void SetUp() override {
        std::optional<std::string> line;
        try {
            testsupport::ChildProcess probe;
            probe.start("/usr/bin/perl", {"-MXBase::Index", "-e", "print qq(ok\n)"});
            line = probe.read_line(30000);
            probe.wait();
        } catch (const std::runtime_error&) {
        }
        if (line != "ok")
            GTEST_SKIP() << "/usr/bin/perl with XBase::Index (libdbd-xbase-perl) is not available";
        script = dir.file("read_index.pl");
        testsupport::write_text_file(script, kPerlIndexReader);
    }

    std::vector<std::string> perl(const std::vector<std::string>& args) {
        std::vector<std::string> all = {script};
        all.insert(all.end(), args.begin(), args.end());
        testsupport::ChildProcess p;
        p.start("/usr/bin/perl", all);
        std::vector<std::string> lines;
        while (auto line = p.read_line(30000))
            lines.push_back(*line);
        EXPECT_EQ(p.wait(), 0) << "XBase::Index failed on " << args.front();
        return lines;
    }

    std::string script;
};

// Many records share a key: each entry equal to the one before it is stored with its
// trailing blanks counted first, so another reader rebuilds the key with blanks, not zeros.
// Enough records for several leaves under an interior page.
TEST_F(CdxInteropTest, EqualKeysReadRightByXBaseIndex) {
    const std::vector<FieldSpec> fields = {{"CODE", 'C', 10, 0}, {"NAME", 'C', 20, 0}};
    CreateOptions options;
    options.exclusive = true;
    table = DbfTable::create(dir.file("DUPS.DBF"), fields, options);
    const char* codes[] = {"AB", "AB", "AB  X", "ABC", "", "ZZZZZZZZZZ", "AB", "AB  XY", "ZZZZZZZZZZ"};
    const char* names[] = {"same name", "same name", "same", "same name x", ""};
    struct Row {
        std::string code, name;
        std::uint32_t recno;
    };
    std::vector<Row> rows;
    for (std::uint32_t r = 1; r <= 400; ++r) {
        const std::string code = codes[r * 7 % 9], name = names[r % 5];
        table->blank_buffer();
        table->set_text(0, code);
        table->set_text(1, name);
        table->append();
        rows.push_back({code, name, r});
    }
    create_production_index(*table, {{"CODE", "CODE", "", false, false}, {"NAME", "NAME", "", false, false}});
    table.reset();
    // Each tag spans several pages (a root leaf each would make 4608 bytes).
    ASSERT_GT(platform::fs::file_size(dir.file("DUPS.CDX")), std::int64_t{4608 + 2 * 512});

    auto expected = [&](std::string Row::*field, int width) {
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        for (const Row& row : rows)
            entries.push_back(
                {row.*field + std::string(std::size_t(width) - (row.*field).size(), ' '), row.recno});
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> lines;
        for (const auto& [key, recno] : entries)
            lines.push_back(key.substr(0, key.find_last_not_of(' ') + 1) + "|" + std::to_string(recno));
        return lines;
    };
    EXPECT_EQ(perl({dir.file("DUPS.CDX"), "CODE", "C"}), expected(&Row::code, 10));
    EXPECT_EQ(perl({dir.file("DUPS.CDX"), "NAME", "C"}), expected(&Row::name, 20));
}

} // namespace
} // namespace platform::xbase
