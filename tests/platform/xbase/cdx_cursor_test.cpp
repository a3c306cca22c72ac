// Tests of the ordered cursor: begin and end states, seeks exact and nearest with their
// tables of cases, partial keys, ranges, descending tags, and positions that survive other
// handles and other processes changing the index.
#include "platform/xbase/cdx_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "child_process.h"
#include "platform/xbase/cdx_key.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

class CdxCursorTest : public testsupport::DataDirTest {
protected:
    std::unique_ptr<DbfTable> table;
    std::shared_ptr<CdxIndex> index;

    void make(const std::vector<const char*>& codes, bool exclusive = true) {
        CreateOptions o;
        o.exclusive = exclusive;
        table = DbfTable::create(dir.file("T.DBF"), {{"CODE", 'C', 6, 0}, {"QTY", 'N', 6, 1}}, o);
        int n = 0;
        for (const char* c : codes) {
            table->blank_buffer();
            table->set_text(0, c);
            table->set_double(1, 10.5 * (n++ % 3) - 10);
            table->append();
        }
        index = create_production_index(*table, {{"CODE", "CODE", "", false, false},
                                                 {"DESC", "CODE", "", false, true},
                                                 {"QTY", "QTY", "", false, false}});
    }

    static std::vector<std::uint32_t> walk(CdxCursor& c) {
        std::vector<std::uint32_t> out;
        for (bool ok = c.first(); ok; ok = c.next())
            out.push_back(c.recno());
        return out;
    }
};

TEST_F(CdxCursorTest, EndsOfTheOrder) {
    make({"D", "B", "F", "D"});
    CdxCursor c(*table);
    c.add_index(index);
    ASSERT_TRUE(c.select_tag("code"));
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{2, 1, 4, 3}));
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recno(), 0u);
    EXPECT_TRUE(c.prev()); // from the end back to the last record
    EXPECT_EQ(c.recno(), 3u);
    EXPECT_FALSE(c.next());
    EXPECT_TRUE(c.eof());
    ASSERT_TRUE(c.first());
    EXPECT_FALSE(c.prev());
    EXPECT_TRUE(c.bof());
    EXPECT_TRUE(c.next());
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(table->recno(), 2u); // the table's buffer follows the cursor
    EXPECT_EQ(c.current_key(), "B     ");
    // Natural order.
    c.select_natural();
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(c.last());
    EXPECT_EQ(c.recno(), 4u);
    EXPECT_THROW(c.seek("B"), XbaseError);
}

// A pack or zap rebuilds every tag: a cursor on a tag walks the rebuilt order afterwards.
TEST_F(CdxCursorTest, CursorOnATagFollowsPackAndZap) {
    make({"D", "B", "F", "D"});
    CdxCursor c(*table);
    c.add_index(index);
    ASSERT_TRUE(c.select_tag("code"));
    ASSERT_EQ(walk(c), (std::vector<std::uint32_t>{2, 1, 4, 3}));
    table->go_to(1);
    table->mark_deleted();
    table->pack();
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{1, 3, 2})); // B, D, F
    ASSERT_TRUE(c.seek_exact("F     "));
    EXPECT_EQ(c.recno(), 2u);
    table->zap();
    EXPECT_TRUE(walk(c).empty());
}

TEST_F(CdxCursorTest, SeekTable) {
    make({"D", "B", "F", "D", "BA"});
    CdxCursor c(*table);
    c.add_index(index);
    struct Case {
        const char* tag;
        const char* key;
        bool partial;
        CdxCursor::SeekResult result;
        std::uint32_t recno; // where the cursor stands (0: eof)
    };
    using R = CdxCursor::SeekResult;
    const Case cases[] = {
        {"CODE", "D", false, R::Found, 1}, // present: the first of equal keys
        {"CODE", "C", false, R::After, 1}, // absent, between two keys
        {"CODE", "A", false, R::After, 2}, // before the first
        {"CODE", "G", false, R::End, 0},   // past the last
        {"CODE", "B", false, R::Found, 2}, // trailing blanks count: "B" is not "BA"
        {"CODE", "B", true, R::Found, 2},  // partial: the first key starting with B
        {"CODE", "BA", true, R::Found, 5}, {"CODE", "BB", true, R::After, 1},
        {"DESC", "D", false, R::Found, 4}, // descending: equal keys by falling record
        {"DESC", "E", false, R::After, 4}, // the first key at or after E going down
        {"DESC", "A", false, R::End, 0},   {"DESC", "Z", false, R::After, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " '" + k.key + "'" + (k.partial ? " partial" : ""));
        ASSERT_TRUE(c.select_tag(k.tag));
        EXPECT_EQ(c.seek(k.key, k.partial), k.result);
        EXPECT_EQ(c.recno(), k.recno);
        EXPECT_EQ(c.eof(), k.recno == 0);
    }
    // Numeric keys from values.
    ASSERT_TRUE(c.select_tag("QTY")); // values -10, 0.5, 11, -10, 0.5
    EXPECT_EQ(c.seek(c.key_of(Value::of_number(0.5))), R::Found);
    EXPECT_EQ(c.recno(), 2u);
    EXPECT_EQ(c.seek(c.key_of(Value::of_number(-20))), R::After);
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_EQ(c.seek(c.key_of(Value::of_number(11.5))), R::End);
    EXPECT_THROW(c.key_of(Value::of_text("X")), XbaseError);
}

TEST_F(CdxCursorTest, FailedExactSeekLeavesThePosition) {
    make({"D", "B", "F", "D"});
    CdxCursor c(*table);
    c.add_index(index);
    c.select_tag("CODE");
    ASSERT_TRUE(c.seek_exact("F"));
    EXPECT_EQ(c.recno(), 3u);
    EXPECT_FALSE(c.seek_exact("C"));
    EXPECT_EQ(c.recno(), 3u);
    EXPECT_EQ(table->recno(), 3u);
    EXPECT_TRUE(c.prev()); // the walk goes on from where it was
    EXPECT_EQ(c.recno(), 4u);
    EXPECT_FALSE(c.seek_exact("Z", false));
    EXPECT_TRUE(c.eof());
}

// An index that holds entries for records the table no longer has (the table was cut short
// or restored from an older copy without its index) says which index and tag to rebuild.
TEST_F(CdxCursorTest, EntryPastTheTableNamesTheIndexAndTagToRebuild) {
    make({"D", "B", "F", "D"});
    const int header = table->header_length(), record = table->record_length();
    table.reset();
    index.reset();
    // Cut the table back to its first two records; the index still lists all four.
    std::string bytes = testsupport::read_whole_file(dir.file("T.DBF"));
    bytes.resize(std::size_t(header + 2 * record));
    bytes += '\x1A';
    bytes[4] = 2;
    testsupport::write_binary_file(dir.file("T.DBF"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    table = DbfTable::open(dir.file("T.DBF"));
    auto production = open_production_index(*table);
    ASSERT_TRUE(production.index) << production.status.problem;

    CdxCursor c(*table);
    c.add_index(production.index);
    ASSERT_TRUE(c.select_tag("CODE")); // B(2) D(1) D(4) F(3)
    ASSERT_TRUE(c.first());
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recno(), 1u);
    auto expect_message = [&](auto move, const char* what) {
        SCOPED_TRACE(what);
        try {
            move();
            ADD_FAILURE() << "no error";
        } catch (const CorruptFileError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("index " + production.index->path() + " tag CODE points at record "),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find("which the table " + table->path() + " does not hold"), std::string::npos) << m;
            EXPECT_NE(m.find("reindex"), std::string::npos) << m;
        }
    };
    expect_message([&] { c.next(); }, "next");
    EXPECT_EQ(c.recno(), 1u); // the cursor stays where it was
    EXPECT_EQ(table->recno(), 1u);
    expect_message([&] { c.seek("F"); }, "seek");
    expect_message([&] { c.last(); }, "last");
    // The records the table holds are still reached.
    EXPECT_EQ(c.seek("B"), CdxCursor::SeekResult::Found);
    EXPECT_EQ(c.recno(), 2u);
}

TEST_F(CdxCursorTest, EmptyTable) {
    make({});
    CdxCursor c(*table);
    c.add_index(index);
    for (const char* tag : {"CODE", "DESC"}) {
        c.select_tag(tag);
        EXPECT_FALSE(c.first());
        EXPECT_TRUE(c.eof());
        EXPECT_FALSE(c.last());
        EXPECT_TRUE(c.bof());
        EXPECT_EQ(c.seek("A"), CdxCursor::SeekResult::End);
        EXPECT_FALSE(c.seek_exact("A"));
    }
    c.select_natural();
    EXPECT_FALSE(c.first());
}

TEST_F(CdxCursorTest, RangesByStartAndEndKeys) {
    make({"AB1", "AC1", "AB2", "B", "AB", "A"});
    CdxCursor c(*table);
    c.add_index(index);
    c.select_tag("CODE");
    c.set_range("AB", "AB");
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{5, 1, 3}));
    EXPECT_TRUE(c.last());
    EXPECT_EQ(c.recno(), 3u);
    EXPECT_EQ(c.seek("AC"), CdxCursor::SeekResult::End);
    EXPECT_EQ(c.seek("A"), CdxCursor::SeekResult::After);
    EXPECT_EQ(c.recno(), 5u);
    // Start key with an empty further part and the high sort value as end.
    c.set_range("AB", "AB" + table->high_sort_value());
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{5, 1, 3}));
    c.set_range("AC", "");
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{2, 4}));
    c.select_tag("DESC");
    c.set_range("A", "AB");
    EXPECT_EQ(walk(c), (std::vector<std::uint32_t>{3, 1, 5, 6}));
    c.clear_range();
    EXPECT_EQ(walk(c).size(), 6u);
}

TEST_F(CdxCursorTest, PositionSurvivesAnotherHandleChangingTheIndex) {
    make({"B", "D", "F", "H"}, false);
    auto other = DbfTable::open(dir.file("T.DBF"));
    auto other_index = open_production_index(*other);
    ASSERT_TRUE(other_index.index);
    CdxCursor c(*table);
    c.add_index(index);
    c.select_tag("CODE");
    ASSERT_TRUE(c.seek_exact("D"));
    // The other handle removes the current record from the tag and adds keys around it.
    other->go_to(2);
    other->set_text(0, "Z");
    other->write();
    for (const char* k : {"C", "E", "A"}) {
        other->blank_buffer();
        other->set_text(0, k);
        other->append();
    }
    ASSERT_TRUE(c.next()); // the entry after "D" now: "E"
    EXPECT_EQ(c.current_key(), "E     ");
    ASSERT_TRUE(c.prev());
    EXPECT_EQ(c.current_key(), "C     ");
    std::vector<std::string> keys;
    for (bool ok = c.first(); ok; ok = c.next())
        keys.push_back(c.current_key().substr(0, 1));
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "C", "E", "F", "H", "Z"}));
}

TEST_F(CdxCursorTest, WalkerInOneProcessWhileAnotherAppends) {
    make({}, false);
    table.reset();
    index.reset();
    testsupport::ChildProcess writer;
    const int appended = 3000;
    writer.start(testsupport::helper_path("CDX_APPENDER"),
                 {dir.file("T.DBF"), std::to_string(appended), "11"});
    ASSERT_EQ(writer.read_line(), "started");
    table = DbfTable::open(dir.file("T.DBF"));
    auto opened = open_production_index(*table);
    ASSERT_TRUE(opened.index) << opened.status.problem;
    CdxCursor c(*table);
    c.add_index(opened.index);
    c.select_tag("CODE");
    // Walk again and again while the other process appends, until a walk sees every record.
    int walks = 0;
    std::size_t last_walk = 0;
    do {
        std::string previous;
        std::set<std::uint32_t> seen;
        for (bool ok = c.first(); ok; ok = c.next()) {
            std::string key = c.current_key();
            ASSERT_TRUE(previous.empty() || previous <= key) << previous << " then " << key;
            ASSERT_TRUE(seen.insert(c.recno()).second) << "record " << c.recno() << " seen twice";
            previous = key;
        }
        last_walk = seen.size();
        ++walks;
    } while (last_walk < static_cast<std::size_t>(appended) && walks < 100000);
    EXPECT_GT(walks, 1);
    EXPECT_EQ(writer.read_line(60000), "done");
    EXPECT_EQ(writer.wait(), 0);
    std::size_t n = 0;
    for (bool ok = c.first(); ok; ok = c.next())
        ++n;
    EXPECT_EQ(n, static_cast<std::size_t>(appended));
    EXPECT_TRUE(opened.index->check().empty());
}

} // namespace
} // namespace platform::xbase

namespace platform::xbase {
namespace {

// ---- batched reading ----

// Read-ahead and batches of entries hand out the order exactly as single steps do, across
// many batch ends, pages of the tag, ranges and descending tags; each record's buffer is the
// record read alone.
struct BatchCase {
    const char* tag;
    const char* start;
    const char* end;
    std::size_t batch;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.tag << " [" << c.start << ", " << c.end << "] by " << c.batch;
}

class CdxCursorBatchTest : public CdxCursorTest, public ::testing::WithParamInterface<BatchCase> {
protected:
    // 3000 codes in an order far from the file's, with duplicates.
    void make_many() {
        std::vector<std::string> texts;
        for (int i = 0; i < 3000; ++i)
            texts.push_back(std::to_string((i * 7919) % 1500));
        std::vector<const char*> codes;
        for (const std::string& t : texts)
            codes.push_back(t.c_str());
        make(codes);
    }
    // recno and record image of each step.
    static std::vector<std::pair<std::uint32_t, std::string>> steps(CdxCursor& c, DbfTable& t) {
        std::vector<std::pair<std::uint32_t, std::string>> out;
        for (bool ok = c.first(); ok; ok = c.next())
            out.emplace_back(c.recno(), std::string(t.buffer_image()));
        return out;
    }
};

TEST_P(CdxCursorBatchTest, ReadAheadAndEntryBatchesGiveTheOrderOfSingleSteps) {
    const BatchCase& k = GetParam();
    make_many();
    CdxCursor c(*table);
    c.add_index(index);
    ASSERT_TRUE(c.select_tag(k.tag));
    c.set_range(k.start, k.end);
    const auto expected = steps(c, *table);
    ASSERT_GT(expected.size(), 10u);

    c.set_read_ahead(k.batch);
    c.set_range(k.start, k.end);
    EXPECT_EQ(steps(c, *table), expected);
    // A step back leaves the batch and reads the order afresh.
    c.set_range(k.start, k.end);
    ASSERT_TRUE(c.first());
    for (std::size_t i = 0; i < k.batch + 2 && i + 1 < expected.size(); ++i)
        ASSERT_TRUE(c.next());
    const std::uint32_t here = c.recno();
    ASSERT_TRUE(c.prev());
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recno(), here);
    c.set_read_ahead(0);

    // Entries in batches, then their records read together.
    c.set_range(k.start, k.end);
    std::vector<std::uint32_t> batch, all;
    while (c.next_entries(batch, k.batch) > 0)
        all.insert(all.end(), batch.begin(), batch.end());
    EXPECT_TRUE(c.eof());
    ASSERT_EQ(all.size(), expected.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> by_recno;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], expected[i].first);
        by_recno.emplace_back(all[i], static_cast<std::uint32_t>(i));
    }
    std::sort(by_recno.begin(), by_recno.end());
    std::vector<std::uint32_t> recnos, places;
    for (const auto& [n, i] : by_recno) {
        recnos.push_back(n);
        places.push_back(i);
    }
    std::string images;
    table->read_records(recnos, images, places);
    const auto rl = static_cast<std::size_t>(table->record_length());
    ASSERT_EQ(images.size(), all.size() * rl);
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(images.substr(i * rl, rl), expected[i].second) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, CdxCursorBatchTest,
                         ::testing::Values(BatchCase{"CODE", "", "", 1}, BatchCase{"CODE", "", "", 7},
                                           BatchCase{"CODE", "", "", 512}, BatchCase{"CODE", "2", "4", 33},
                                           BatchCase{"DESC", "", "", 50}, BatchCase{"QTY", "", "", 100}));

} // namespace
} // namespace platform::xbase
