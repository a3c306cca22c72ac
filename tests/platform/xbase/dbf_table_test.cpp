// Tests of DbfTable: create and open, the record buffer, appends and writes, the index hook,
// sharing between opens, pack and zap.
#include "platform/xbase/dbf_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/xbase_tool.h"
#include "temp_dir.h"

namespace xb = platform::xbase;
using xb::DbfTable;
using xb::FieldSpec;

namespace {

class DbfTableTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15)};

    std::unique_ptr<DbfTable> make(const std::string& name, const std::vector<FieldSpec>& fields,
                                   xb::DbfVersion version = xb::DbfVersion::FoxPro2Memo,
                                   bool exclusive = false) {
        xb::CreateOptions o;
        o.version = version;
        o.exclusive = exclusive;
        return DbfTable::create(dir.file(name), fields, o, &clock);
    }
    std::unique_ptr<DbfTable> reopen(const std::string& name, xb::ShareMode share = xb::ShareMode::Shared) {
        xb::OpenOptions o;
        o.share = share;
        o.clock = &clock;
        return DbfTable::open(dir.file(name), o);
    }
};

const std::vector<FieldSpec> kSimpleFields = {
    {"CODE", 'C', 10, 0},
    {"QTY", 'N', 8, 2},
    {"WHEN", 'D', 0, 0},
};

void append_simple(DbfTable& t, const std::string& code, double qty) {
    t.blank_buffer();
    t.set_text(0, code);
    t.set_double(1, qty);
    t.append();
}

std::vector<std::string> codes(DbfTable& t) {
    std::vector<std::string> out;
    for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
        t.go_to(n);
        out.push_back(t.get_text(0) + (t.is_deleted() ? "*" : ""));
    }
    return out;
}

TEST_F(DbfTableTest, CreateWritesHeaderTerminatorAndEndMarker) {
    {
        auto t = make("a.dbf", kSimpleFields);
        EXPECT_EQ(t->version_byte(), 0x03); // FoxPro 2 without memo
        EXPECT_EQ(t->record_length(), 1 + 10 + 8 + 8);
        EXPECT_EQ(t->header_length(), 32 + 3 * 32 + 1);
        append_simple(*t, "A1", 1.5);
    }
    std::string bytes = testsupport::read_whole_file(dir.file("a.dbf"));
    ASSERT_EQ(bytes.size(), 129u + 27u + 1u);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes[1], 124); // 2024 - 1900
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 15);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[29], 0x03); // cp1252 driver
    EXPECT_EQ(bytes[128], 0x0D);
    EXPECT_EQ(bytes.substr(129, 27), " A1            1.50        ");
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(DbfTableTest, VersionByteFollowsFamilyAndMemo) {
    struct Case {
        xb::DbfVersion family;
        bool memo;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {xb::DbfVersion::FoxPro2Memo, true, 0xF5},  {xb::DbfVersion::FoxPro2Memo, false, 0x03},
        {xb::DbfVersion::DBase3, true, 0x83},       {xb::DbfVersion::DBase3, false, 0x03},
        {xb::DbfVersion::DBase4, true, 0x8B},       {xb::DbfVersion::DBase4, false, 0x04},
        {xb::DbfVersion::VisualFoxPro, true, 0x30},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::vector<FieldSpec> fields = {{"NAME", 'C', 5, 0}};
        if (c.memo) fields.push_back({"NOTE", 'M', 0, 0});
        const std::string name = "v" + std::to_string(i++) + ".dbf";
        auto t = make(name, fields, c.family);
        EXPECT_EQ(t->version_byte(), c.byte) << name;
        EXPECT_EQ(t->memo_file() != nullptr, c.memo) << name;
    }
}

TEST_F(DbfTableTest, AppendWriteDeleteRecall) {
    auto t = make("t.dbf", kSimpleFields);
    append_simple(*t, "A", 1);
    append_simple(*t, "B", 2);
    append_simple(*t, "C", 3);
    EXPECT_EQ(t->record_count(), 3u);
    EXPECT_EQ(t->recno(), 3u);

    t->go_to(2);
    t->set_text(0, "B2");
    t->write();
    t->go_to(3);
    t->mark_deleted();
    t->go_to(1);
    t->mark_deleted();
    t->recall();

    auto r = reopen("t.dbf");
    EXPECT_EQ(codes(*r), (std::vector<std::string>{"A", "B2", "C*"}));
    EXPECT_THROW(r->go_to(4), xb::XbaseError);
    EXPECT_THROW(r->go_to(0), xb::XbaseError);
}

TEST_F(DbfTableTest, FieldsByNameIgnoreCase) {
    auto t = make("t.dbf", kSimpleFields);
    EXPECT_EQ(t->find_field("qty"), 1);
    EXPECT_EQ(t->find_field("When"), 2);
    EXPECT_EQ(t->find_field("missing"), -1);
    EXPECT_EQ(t->record().find_field("code"), 0);
    EXPECT_EQ(t->field(1).decimals, 2);
}

TEST_F(DbfTableTest, OverflowIsRefusedAndBufferUnchanged) {
    auto t = make("t.dbf", kSimpleFields);
    t->blank_buffer();
    t->set_double(1, 12345.67); // "12345.67" is exactly 8 wide
    EXPECT_THROW(t->set_double(1, 123456.7), xb::FieldValueError);
    EXPECT_THROW(t->set_integer(1, 1000000), xb::FieldValueError);
    EXPECT_DOUBLE_EQ(t->get_double(1), 12345.67);
    try {
        t->set_double(1, -99999.99);
        FAIL() << "overflow accepted";
    } catch (const xb::FieldValueError& e) {
        EXPECT_NE(std::string(e.what()).find("QTY"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("t.dbf"), std::string::npos) << e.what();
    }
}

// One field of each type, 10,000 records, every value read back after reopening; every
// seventh record holds nulls (blank numbers, the empty date, no memo).
TEST_F(DbfTableTest, EveryTypeRoundTripsTenThousandRecords) {
    const std::vector<FieldSpec> fields = {
        {"TXT", 'C', 30, 0}, {"NUM", 'N', 12, 3}, {"FLT", 'F', 14, 4}, {"DAT", 'D', 0, 0}, {"LOG", 'L', 0, 0},
        {"MEM", 'M', 0, 0},  {"INT", 'I', 0, 0},  {"DBL", 'B', 0, 0},  {"CUR", 'Y', 0, 0}, {"TS", 'T', 0, 0},
    };
    const int kCount = 10000;
    auto text_of = [](int i) { return "Caf\xC3\xA9 \xE2\x82\xAC" + std::to_string(i * 7919 % 100003); };
    auto num_of = [](int i) { return (i % 2 ? -1 : 1) * (i * 12.345 + 0.001); };
    auto day_of = [](int i) { return platform::encode_date(1990, 1, 1) + i * 3; };
    auto ts_of = [&](int i) { return platform::compose_date_time(day_of(i), (i % 86400) / 86400.0); };
    {
        auto t = make("all.dbf", fields, xb::DbfVersion::VisualFoxPro, true);
        for (int i = 1; i <= kCount; ++i) {
            t->blank_buffer();
            if (i % 7 != 0) {
                t->set_text(0, text_of(i));
                t->set_double(1, std::round(num_of(i) * 1000) / 1000);
                t->set_double(2, i / 16.0);
                t->set_date(3, day_of(i));
                t->set_logical(4, i % 3 == 0);
                t->set_text(5, "memo " + std::to_string(i) + std::string(i % 50, 'x'));
                t->set_integer(6, -i * 1000);
                t->set_double(7, i / 3.0);
                t->set_double(8, i * 1.2345);
                t->set_date(9, ts_of(i));
            }
            t->append();
        }
    }
    auto t = reopen("all.dbf");
    ASSERT_EQ(t->record_count(), static_cast<std::uint32_t>(kCount));
    for (int i = 1; i <= kCount; ++i) {
        t->go_to(static_cast<std::uint32_t>(i));
        SCOPED_TRACE("record " + std::to_string(i));
        if (i % 7 == 0) {
            EXPECT_TRUE(t->is_null(0));
            EXPECT_TRUE(t->is_null(1));
            EXPECT_TRUE(t->is_null(2));
            EXPECT_TRUE(t->is_null(3));
            EXPECT_FALSE(t->get_date(3).has_value());
            EXPECT_FALSE(t->get_logical(4).has_value());
            EXPECT_EQ(t->get_text(5), "");
            EXPECT_EQ(t->get_integer(6), 0);
            EXPECT_FALSE(t->get_date(9).has_value());
            continue;
        }
        ASSERT_EQ(t->get_text(0), text_of(i));
        ASSERT_DOUBLE_EQ(t->get_double(1), std::round(num_of(i) * 1000) / 1000);
        ASSERT_DOUBLE_EQ(t->get_double(2), i / 16.0);
        ASSERT_EQ(t->get_date(3), day_of(i));
        ASSERT_EQ(t->get_logical(4), i % 3 == 0);
        ASSERT_EQ(t->get_text(5), "memo " + std::to_string(i) + std::string(i % 50, 'x'));
        ASSERT_EQ(t->get_integer(6), -i * 1000);
        ASSERT_DOUBLE_EQ(t->get_double(7), i / 3.0);
        ASSERT_DOUBLE_EQ(t->get_double(8), std::round(i * 1.2345 * 10000) / 10000);
        ASSERT_NEAR(*t->get_date(9), ts_of(i), 1e-8);
    }
}

TEST_F(DbfTableTest, LongCharacterFieldUsesDecimalsByte) {
    {
        auto t = make("long.dbf", {{"BIG", 'C', 300, 0}});
        t->blank_buffer();
        t->set_text(0, std::string(299, 'a') + "z");
        t->append();
    }
    std::string bytes = testsupport::read_whole_file(dir.file("long.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 300 % 256);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 17]), 1);
    auto t = reopen("long.dbf");
    EXPECT_EQ(t->field(0).length, 300);
    t->go_to(1);
    EXPECT_EQ(t->get_text(0), std::string(299, 'a') + "z");
    EXPECT_THROW(make("long4.dbf", {{"BIG", 'C', 300, 0}}, xb::DbfVersion::DBase4), xb::FieldValueError);
}

TEST_F(DbfTableTest, CreateRefusesBadFieldLists) {
    struct Case {
        const char* label;
        std::vector<FieldSpec> fields;
        xb::DbfVersion version;
    };
    const Case cases[] = {
        {"no fields", {}, xb::DbfVersion::FoxPro2Memo},
        {"name too long", {{"ELEVENCHARS", 'C', 5, 0}}, xb::DbfVersion::FoxPro2Memo},
        {"duplicate", {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, xb::DbfVersion::FoxPro2Memo},
        {"unknown type", {{"A", 'X', 5, 0}}, xb::DbfVersion::FoxPro2Memo},
        {"integer outside VFP", {{"A", 'I', 0, 0}}, xb::DbfVersion::DBase3},
        {"zero width", {{"A", 'C', 0, 0}}, xb::DbfVersion::FoxPro2Memo},
        {"numeric too wide", {{"A", 'N', 21, 0}}, xb::DbfVersion::FoxPro2Memo},
        {"decimals too many", {{"A", 'N', 5, 4}}, xb::DbfVersion::FoxPro2Memo},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(make(std::string(c.label) + ".dbf", c.fields, c.version), xb::FieldValueError)
            << c.label;
        EXPECT_FALSE(testsupport::read_whole_file(dir.file(std::string(c.label) + ".dbf")).size() > 0)
            << c.label;
    }
    make("exists.dbf", kSimpleFields);
    EXPECT_THROW(make("exists.dbf", kSimpleFields), platform::FileError);
}

TEST_F(DbfTableTest, SharedReaderSeesRecordsAppendedByAnotherOpen) {
    auto writer = make("s.dbf", kSimpleFields);
    auto reader = reopen("s.dbf");
    EXPECT_EQ(reader->record_count(), 0u);
    append_simple(*writer, "A", 1);
    append_simple(*writer, "B", 2);
    reader->go_to(2); // past the end it knew: re-reads the count
    EXPECT_EQ(reader->get_text(0), "B");
    EXPECT_EQ(reader->record_count(), 2u);
    append_simple(*writer, "C", 3);
    reader->refresh_record_count();
    EXPECT_EQ(reader->record_count(), 3u);
}

TEST_F(DbfTableTest, ExclusiveAndSharedOpensExcludeEachOther) {
    { make("x.dbf", kSimpleFields); }
    {
        auto shared = reopen("x.dbf");
        EXPECT_THROW(reopen("x.dbf", xb::ShareMode::Exclusive), xb::RecordLockedError);
        auto second_shared = reopen("x.dbf");
    }
    auto exclusive = reopen("x.dbf", xb::ShareMode::Exclusive);
    EXPECT_THROW(reopen("x.dbf"), xb::RecordLockedError);
}

TEST_F(DbfTableTest, ExclusiveAppendsAreInTheFileWhenTheyReturn) {
    {
        auto t = make("e.dbf", kSimpleFields, xb::DbfVersion::FoxPro2Memo, true);
        for (int i = 0; i < 20000; ++i)
            append_simple(*t, "R" + std::to_string(i), i);
        // Before any flush or close: the records, the end mark and the count are in the file.
        const std::string written = testsupport::read_whole_file(dir.file("e.dbf"));
        ASSERT_EQ(written.size(),
                  static_cast<std::size_t>(t->header_length() + 20000 * t->record_length() + 1));
        EXPECT_EQ(xb::read_u32le(written.data() + 4), 20000u);
        EXPECT_EQ(written.substr(written.size() - 1 - t->record_length(), 7), " R19999");
        t->go_to(19999);
        EXPECT_EQ(t->get_text(0), "R19998");
        t->go_to(5);
        t->set_text(0, "changed");
        t->write();
    }
    auto t = reopen("e.dbf");
    EXPECT_EQ(t->record_count(), 20000u);
    t->go_to(20000);
    EXPECT_EQ(t->get_text(0), "R19999");
    t->go_to(5);
    EXPECT_EQ(t->get_text(0), "changed");
    std::string bytes = testsupport::read_whole_file(dir.file("e.dbf"));
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(t->header_length() + 20000 * t->record_length() + 1));
}

// A batch appends its records in one step, in either open mode: when it returns they are
// counted in the header and in the file (whole, then the end mark), numbered on from the
// records before them, the last one current; appends before and after go on in sequence. The
// batch is large enough to go to the file in more than one piece.
TEST_F(DbfTableTest, AppendBatchWritesEveryRecordAndTheCountOnce) {
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        const std::string name = exclusive ? "bx.dbf" : "bs.dbf";
        auto t = make(name, kSimpleFields, xb::DbfVersion::FoxPro2Memo, exclusive);
        append_simple(*t, "before", 1);
        std::vector<std::size_t> filled;
        const std::uint32_t first = t->append_batch(50000, [&](std::size_t i) {
            EXPECT_TRUE(t->is_null(0)) << "each record starts blank";
            filled.push_back(i);
            t->set_text(0, "B" + std::to_string(i));
            t->set_double(1, double(i) / 4);
        });
        EXPECT_EQ(first, 2u);
        EXPECT_EQ(filled.size(), 50000u);
        EXPECT_EQ(t->record_count(), 50001u);
        EXPECT_EQ(t->recno(), 50001u);
        EXPECT_EQ(t->get_text(0), "B49999");
        append_simple(*t, "after", 2);

        const std::string bytes = testsupport::read_whole_file(dir.file(name));
        ASSERT_EQ(bytes.size(),
                  static_cast<std::size_t>(t->header_length() + 50002 * t->record_length() + 1));
        EXPECT_EQ(xb::read_u32le(bytes.data() + 4), 50002u);
        EXPECT_EQ(bytes.back(), '\x1A');
        t.reset();
        auto r = reopen(name, exclusive ? xb::ShareMode::Exclusive : xb::ShareMode::Shared);
        ASSERT_EQ(r->record_count(), 50002u);
        const std::vector<std::pair<std::uint32_t, std::string>> expected = {
            {1, "before"}, {2, "B0"}, {751, "B749"}, {45001, "B44999"}, {50001, "B49999"}, {50002, "after"}};
        for (const auto& [n, code] : expected) {
            r->go_to(n);
            EXPECT_EQ(r->get_text(0), code) << n;
        }
        r->go_to(751);
        EXPECT_EQ(r->get_double(1), 749.0 / 4);
    }
}

// A batch keeps the indexes in step; a key that a unique tag holds already, or that an
// earlier record of the same batch gives, refuses the whole batch, as does an error of the
// caller's fill: nothing of it reaches the table or the index, even when the refused record
// comes after pieces of the batch went to the file.
TEST_F(DbfTableTest, AppendBatchKeepsIndexesAndRefusesWholeBatches) {
    auto t = make("bi.dbf", kSimpleFields);
    auto index = xb::create_production_index(
        *t, {{"CODE", "CODE", "", true, false}, {"QTY", "STR(QTY,8,2)", "QTY > 10", false, false}});
    append_simple(*t, "K5", 1);
    const std::string path = dir.file("bi.dbf");
    const std::size_t size_before = testsupport::read_whole_file(path).size();
    struct Case {
        const char* name;
        std::size_t count;
        std::function<void(DbfTable&, std::size_t)> fill;
    };
    const Case refused[] = {
        {"duplicate of a record in the table", 10,
         [](DbfTable& b, std::size_t i) { b.set_text(0, "K" + std::to_string(i + 1)); }},
        {"duplicate within the batch", 10,
         [](DbfTable& b, std::size_t i) { b.set_text(0, i == 7 ? "N2" : "N" + std::to_string(i)); }},
        {"the fill fails", 10,
         [](DbfTable& b, std::size_t i) {
             b.set_text(0, "F" + std::to_string(i));
             if (i == 9) b.set_double(1, 1e12); // does not fit the field
         }},
        {"the last of a batch of several pieces is a duplicate", 60000,
         [](DbfTable& b, std::size_t i) { b.set_text(0, i == 59999 ? "P0" : "P" + std::to_string(i)); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(t->append_batch(c.count, [&](std::size_t i) { c.fill(*t, i); }), xb::XbaseError);
        EXPECT_EQ(t->record_count(), 1u);
        EXPECT_EQ(testsupport::read_whole_file(path).size(), size_before);
        EXPECT_EQ(index->check(), std::vector<std::string>{});
    }

    // Keys out of order, enough to split pages many times within the batch.
    const std::uint32_t first = t->append_batch(20000, [&](std::size_t i) {
        t->set_text(0, "G" + std::to_string(i * 7919 % 20000));
        t->set_double(1, double(i % 20));
    });
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(t->record_count(), 20001u);
    EXPECT_EQ(index->check(), std::vector<std::string>{});
    EXPECT_THROW(append_simple(*t, "G17", 0), xb::KeyViolationError);
    t.reset();
    auto again = reopen("bi.dbf");
    auto reopened = xb::open_production_index(*again);
    ASSERT_TRUE(reopened.index);
    EXPECT_EQ(reopened.index->check(), std::vector<std::string>{});
}

// A program appending to a table is killed at several moments, in each open mode, with and
// without an index; each run goes on from what the last kill left. Every append it reported
// as returned is in the table (each record holds its own number, so none is lost, doubled or
// moved), the table opens without a warning and passes the check of the xbase tool (records
// beyond the count that a kill left are a note), its index included: the opener puts right
// what the killed program left (its rollback file), so every record has its keys, also the
// one whose append was in progress, and no run needs a rebuild of the index.
//
// With a batch size the program appends batches (append_batch) and reports each batch's last
// record: records of the batch in progress at the kill are either counted or whole records
// beyond the count (a note of the check).
struct KillCase {
    const char* name;
    bool exclusive;
    bool indexed;
    int batch = 0;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class DbfAppendKillTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<KillCase> {};

// The FAULT lines of a check's report.
std::vector<std::string> fault_lines(const std::string& report) {
    std::vector<std::string> faults;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FAULT: ", 0) == 0) faults.push_back(line);
    return faults;
}

TEST_P(DbfAppendKillTest, EveryReturnedAppendSurvivesAKill) {
    const KillCase& c = GetParam();
    const std::string path = dir.file("k.dbf");
    {
        auto t = DbfTable::create(path, {{"CODE", 'C', 8, 0}, {"SEQ", 'N', 10, 0}});
        if (c.indexed)
            xb::create_production_index(*t,
                                        {{"CODE", "CODE", "", false, false}, {"SEQ", "SEQ", "", true, true}});
    }
    std::uint32_t reported = 0;
    for (std::uint32_t more : {700u, 3100u, 150u, 5200u}) {
        SCOPED_TRACE("killed after " + std::to_string(reported) + " + " + std::to_string(more) + " appends");
        testsupport::ChildProcess appender;
        std::vector<std::string> args = {path, c.exclusive ? "exclusive" : "shared"};
        if (c.batch > 0) args.push_back(std::to_string(c.batch));
        appender.start(testsupport::helper_path("DBF_KILL_APPENDER"), args);
        const std::uint32_t target = reported + more;
        while (reported < target) {
            auto line = appender.read_line();
            ASSERT_TRUE(line) << "the appender stopped";
            reported = static_cast<std::uint32_t>(std::stoul(*line));
        }
        appender.kill();
        ASSERT_EQ(appender.wait(), 128 + SIGKILL);
        while (auto line = appender.read_line())
            reported = static_cast<std::uint32_t>(std::stoul(*line));

        std::uint32_t count = 0;
        {
            xb::OpenOptions o;
            o.read_only = true;
            auto t = DbfTable::open(path, o);
            EXPECT_TRUE(t->open_report().warnings.empty()) << t->open_report().warnings[0];
            count = t->record_count();
            ASSERT_GE(count, reported);
            for (std::uint32_t n = 1; n <= count; ++n) {
                t->go_to(n);
                ASSERT_EQ(t->get_integer(1), static_cast<std::int64_t>(n));
            }
        }
        if (c.indexed) {
            // A fresh opener, as the next program of the store: every record is found by its keys.
            auto t = DbfTable::open(path);
            auto index = xb::open_production_index(*t);
            ASSERT_TRUE(index.index) << index.status.problem;
            xb::CdxCursor cursor(*t);
            cursor.add_index(index.index);
            cursor.select_tag("SEQ");
            for (std::uint32_t n = 1; n <= count; ++n)
                ASSERT_TRUE(cursor.seek_exact(cursor.key_of(xb::Value::of_number(n))))
                    << "record " << n << " lacks its key";
        }
        std::ostringstream out, err;
        const int code = xb::run_xbase_tool({"check", path}, out, err);
        EXPECT_EQ(fault_lines(out.str()), std::vector<std::string>{}) << out.str() << err.str();
        EXPECT_EQ(code, 0) << out.str() << err.str();
    }
}

const KillCase kKillCases[] = {
    {"exclusive", true, false},
    {"exclusive_indexed", true, true},
    {"shared", false, false},
    {"shared_indexed", false, true},
    {"exclusive_batches", true, false, 500},
    {"exclusive_indexed_batches", true, true, 500},
    {"shared_batches", false, false, 500},
    {"shared_indexed_batches", false, true, 500},
};
INSTANTIATE_TEST_SUITE_P(Modes, DbfAppendKillTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbfTableTest, ReadOnlyOpenRefusesWrites) {
    {
        auto t = make("r.dbf", kSimpleFields);
        append_simple(*t, "A", 1);
    }
    xb::OpenOptions o;
    o.read_only = true;
    auto t = DbfTable::open(dir.file("r.dbf"), o);
    t->go_to(1);
    EXPECT_THROW(t->write(), xb::XbaseError);
    EXPECT_THROW(t->append(), xb::XbaseError);
}

TEST_F(DbfTableTest, WriteOfRecordLockedByAnotherOpenIsRefusedAtOnce) {
    auto a = make("l.dbf", kSimpleFields);
    append_simple(*a, "A", 1);
    auto b = reopen("l.dbf");
    ASSERT_TRUE(a->lock_record(1));
    EXPECT_EQ(b->record_lock_state(1), DbfTable::LockState::ByThisProgram);
    EXPECT_EQ(a->record_lock_state(1), DbfTable::LockState::ByThisProgram);
    EXPECT_EQ(b->record_lock_state(2), DbfTable::LockState::Free);
    EXPECT_FALSE(b->lock_record(1));
    b->go_to(1);
    b->set_text(0, "B");
    EXPECT_THROW(b->write(), xb::RecordLockedError);
    EXPECT_THROW(b->mark_deleted(), xb::RecordLockedError);
    EXPECT_FALSE(b->is_deleted());
    a->go_to(1);
    a->set_text(0, "A2");
    a->write(); // the holder writes
    a->unlock_record(1);
    EXPECT_EQ(b->record_lock_state(1), DbfTable::LockState::Free);
    b->go_to(1);
    EXPECT_EQ(b->get_text(0), "A2");
    b->set_text(0, "B");
    b->write();
    EXPECT_EQ(b->record_lock_state(1), DbfTable::LockState::Free); // the write's own lock is gone
}

// A lock makes what it guards be read afresh: a record moved to under its lock is the record as
// its last writer left it, even where the read-ahead block (filled before the lock, and fresh
// for ever on the fixed clock) still holds the old bytes; the header lock re-reads the count.
TEST_F(DbfTableTest, ReadsUnderALockSeeTheLastWrite) {
    auto a = make("f.dbf", kSimpleFields);
    for (const char* code : {"R1", "R2", "R3"})
        append_simple(*a, code, 0);
    auto b = reopen("f.dbf");
    struct Case {
        const char* name;
        bool (*lock)(DbfTable& t, std::uint32_t n);
    };
    const Case cases[] = {
        {"record lock", [](DbfTable& t, std::uint32_t n) { return t.lock_record(n); }},
        {"header lock", [](DbfTable& t, std::uint32_t) { return t.lock_header(); }},
    };
    double written = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t n = 1; n <= 3; ++n)
            a->go_to(n);
        a->go_to(1); // the read-ahead now holds records 2 and 3
        ASSERT_TRUE(b->lock_record(2));
        b->go_to(2);
        b->set_double(1, ++written);
        b->write();
        b->unlock_record(2);
        ASSERT_TRUE(c.lock(*a, 2));
        a->go_to(2);
        EXPECT_EQ(a->get_double(1), written);
        a->unlock_record(2);
        a->unlock_header();
    }

    // The count the header lock guards: records another open appended meanwhile are counted.
    append_simple(*b, "R4", 0);
    append_simple(*b, "R5", 0);
    EXPECT_EQ(a->record_count(), 3u);
    ASSERT_TRUE(a->lock_header());
    EXPECT_EQ(a->record_count(), 5u);
    a->unlock_header();
}

// Two handles of one file in this process: what one rewrites the other reads at once, even
// where its read-ahead block (fresh for ever on the fixed clock) was read before the write.
TEST_F(DbfTableTest, ReadsSeeWhatAnotherHandleOfThisProcessWrote) {
    auto a = make("f.dbf", kSimpleFields);
    for (const char* code : {"R1", "R2", "R3", "R4"})
        append_simple(*a, code, 0);
    auto b = reopen("f.dbf");
    for (std::uint32_t n = 1; n <= 2; ++n)
        a->go_to(n);
    a->go_to(1); // the read-ahead now holds records 2 to 4
    b->go_to(2);
    b->set_double(1, 7);
    b->write();
    b->go_to(3);
    b->mark_deleted();
    a->go_to(2);
    EXPECT_EQ(a->get_double(1), 7);
    a->go_to(3);
    EXPECT_TRUE(a->is_deleted());

    // Its own block serves on while nobody writes the file.
    a->go_to(4);
    EXPECT_EQ(a->get_text(0), "R4");
    EXPECT_FALSE(a->is_deleted());
}

// An index that records the calls and refuses one key.
class RecordingIndex : public xb::TableIndex {
public:
    std::string refused_code;
    std::vector<std::string> calls;
    void check_write(std::uint32_t recno, const xb::RecordSource* old_record,
                     const xb::RecordSource& new_record) override {
        std::string code = key(new_record);
        calls.push_back("check " + std::to_string(recno) + " " + (old_record ? key(*old_record) : "-") + ">" +
                        code);
        if (code.rfind(refused_code, 0) == 0 && !refused_code.empty())
            throw xb::KeyViolationError("duplicate key " + code);
    }
    void apply_write(std::uint32_t recno, const xb::RecordSource* old_record,
                     const xb::RecordSource& new_record) override {
        calls.push_back("apply " + std::to_string(recno) + " " + (old_record ? key(*old_record) : "-") + ">" +
                        key(new_record));
    }
    void table_rewritten() override { calls.push_back("rewritten"); }

private:
    static std::string key(const xb::RecordSource& r) {
        std::string s = r.field_value(r.find_field("CODE")).text;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s + (r.is_deleted() ? "*" : "");
    }
};

TEST_F(DbfTableTest, IndexHookSeesOldAndNewRecordsAndCanRefuse) {
    auto t = make("i.dbf", kSimpleFields);
    auto index = std::make_shared<RecordingIndex>();
    t->attach_index(index);
    append_simple(*t, "A", 1);
    t->go_to(1);
    t->set_text(0, "B");
    t->write();
    t->mark_deleted();

    index->refused_code = "DUP";
    EXPECT_THROW(append_simple(*t, "DUP", 2), xb::KeyViolationError);
    EXPECT_EQ(t->record_count(), 1u);
    t->go_to(1);
    t->set_text(0, "DUP");
    EXPECT_THROW(t->write(), xb::KeyViolationError);
    auto r = reopen("i.dbf");
    EXPECT_EQ(codes(*r), std::vector<std::string>{"B*"});

    EXPECT_EQ(index->calls,
              (std::vector<std::string>{"check 1 ->A", "apply 1 ->A", "check 1 A>B", "apply 1 A>B",
                                        "check 1 B>B*", "apply 1 B>B*", "check 2 ->DUP", "check 1 B*>DUP*"}));
    t->detach_index(index.get());
    t->write();
    EXPECT_EQ(index->calls.size(), 8u);
}

TEST_F(DbfTableTest, MemoFieldsWriteReplaceAndCopy) {
    auto t = make("m.dbf", {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 0, 0}});
    t->blank_buffer();
    t->set_text(0, "A");
    t->set_text(1, "first note \xC3\xA9");
    t->append();
    std::uint32_t block = t->get_memo_block(1);
    EXPECT_NE(block, 0u);
    t->set_text(1, "short");
    t->write();
    EXPECT_EQ(t->get_memo_block(1), block); // fits in place
    t->set_text(0, "B");
    t->append(); // a copy of the record gets its own memo blocks
    EXPECT_NE(t->get_memo_block(1), block);
    t->set_text(1, std::string(500, 'L'));
    t->write();
    t->go_to(1);
    EXPECT_EQ(t->get_text(1), "short");
    t->set_null(1);
    t->write();
    EXPECT_EQ(t->get_memo_block(1), 0u);
    EXPECT_TRUE(t->is_null(1));
    t->go_to(2);
    EXPECT_EQ(t->get_text(1), std::string(500, 'L'));
}

TEST_F(DbfTableTest, MemoPointerOutsideTheFileReadsEmptyWithAReport) {
    {
        auto t = make("p.dbf", {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 0, 0}});
        t->blank_buffer();
        t->set_raw(0, "A");
        t->append();
    }
    std::string bytes = testsupport::read_whole_file(dir.file("p.dbf"));
    const std::size_t rec = 32 + 2 * 32 + 1;
    bytes.replace(rec + 5, 10, "    999999");
    testsupport::write_binary_file(dir.file("p.dbf"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto t = reopen("p.dbf");
    t->go_to(1);
    EXPECT_EQ(t->get_text(1), "");
    ASSERT_EQ(t->open_report().read_errors.size(), 1u);
    EXPECT_NE(t->open_report().read_errors[0].find("NOTE"), std::string::npos);
    EXPECT_EQ(t->record().field_value(1).text, "");
}

TEST_F(DbfTableTest, PackKeepsLiveRecordsInOrderWithTheirMemos) {
    const int kCount = 100000;
    {
        auto t =
            make("big.dbf", {{"SEQ", 'N', 7, 0}, {"NOTE", 'M', 0, 0}}, xb::DbfVersion::FoxPro2Memo, true);
        for (int i = 1; i <= kCount; ++i) {
            t->blank_buffer();
            t->set_integer(0, i);
            if (i % 3 != 0) t->set_text(1, "note of " + std::to_string(i));
            t->append();
        }
        for (std::uint32_t n = 2; n <= kCount; n += 2) {
            t->go_to(n);
            t->mark_deleted();
        }
        auto index = std::make_shared<RecordingIndex>();
        t->attach_index(index);
        std::vector<xb::PackStage> stages;
        t->pack([&](xb::PackStage s) { stages.push_back(s); });
        EXPECT_EQ(stages,
                  (std::vector<xb::PackStage>{xb::PackStage::NewFilesWritten, xb::PackStage::Renamed}));
        EXPECT_EQ(index->calls, std::vector<std::string>{"rewritten"});
        EXPECT_EQ(t->record_count(), static_cast<std::uint32_t>(kCount / 2));
    }
    EXPECT_FALSE(platform::fs::file_exists(dir.file("big.dbf.packing")));
    auto t = reopen("big.dbf");
    ASSERT_EQ(t->record_count(), static_cast<std::uint32_t>(kCount / 2));
    // The packed file holds exactly the records its header counts, then the end-of-file mark.
    EXPECT_EQ(platform::fs::file_size(dir.file("big.dbf")),
              static_cast<std::uint64_t>(t->header_length()) +
                  static_cast<std::uint64_t>(kCount / 2) * static_cast<std::uint64_t>(t->record_length()) + 1);
    for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
        t->go_to(n);
        const int seq = static_cast<int>(2 * n - 1);
        ASSERT_EQ(t->get_integer(0), seq);
        ASSERT_FALSE(t->is_deleted());
        ASSERT_EQ(t->get_text(1), seq % 3 != 0 ? "note of " + std::to_string(seq) : "");
    }
    // The memo file holds only the live memos now.
    EXPECT_LT(platform::fs::file_size(dir.file("big.fpt")), 64 * (kCount / 2 + 8));
}

// A pack copies every live record's memos into a new memo file. A memo it cannot read
// (a pointer past the end of the memo file, a stored length past it, a pointer that is no
// block number) would come out empty, so the pack refuses, names each such memo, and leaves
// both files as they were. Damage in a deleted record does not matter: the pack drops it.
TEST_F(DbfTableTest, PackRefusesDamagedMemosNamingEachAndLeavesTheFilesAlone) {
    struct Case {
        const char* name;
        xb::DbfVersion version;
        bool stores_lengths; // the memo form keeps each memo's length in a header
    };
    const Case cases[] = {{"FoxPro .FPT", xb::DbfVersion::FoxPro2Memo, true},
                          {"dBASE IV .DBT", xb::DbfVersion::DBase4Memo, true},
                          {"dBASE III .DBT", xb::DbfVersion::DBase3Memo, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir here;
        const std::string path = here.file("notes.dbf");
        std::string memo_path;
        std::uint32_t bad_length_block = 0;
        int block_size = 0;
        {
            xb::CreateOptions o;
            o.version = c.version;
            auto t = DbfTable::create(path, {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 0, 0}, {"INFO", 'M', 0, 0}},
                                      o, &clock);
            const char* notes[] = {"first", "second", "gone", "fourth", "fifth"};
            for (int i = 0; i < 5; ++i) {
                t->blank_buffer();
                t->set_text(0, std::string(1, char('A' + i)));
                t->set_text(1, notes[i]);
                t->set_text(2, "info " + std::to_string(i + 1));
                t->append();
                if (i == 2) t->mark_deleted();
            }
            t->go_to(5);
            bad_length_block = t->get_memo_block(1);
            memo_path = t->memo_file()->path();
            block_size = t->memo_file()->block_size();
        }
        std::string table = testsupport::read_whole_file(path);
        const std::size_t header = 32 + 3 * 32 + 1, record = 1 + 4 + 10 + 10;
        auto field_at = [&](int recno, int offset) { return header + (recno - 1) * record + offset; };
        table.replace(field_at(2, 5), 10, "    999999");  // record 2 NOTE: past the end
        table.replace(field_at(3, 5), 10, "    888888");  // record 3 (deleted) NOTE: past the end
        table.replace(field_at(4, 15), 10, "  12x     "); // record 4 INFO: no block number
        testsupport::write_binary_file(path, std::vector<std::uint8_t>(table.begin(), table.end()));
        std::string memo = testsupport::read_whole_file(memo_path);
        if (c.stores_lengths) { // record 5 NOTE: a length that runs past the end of the file
            const std::size_t at = std::size_t(bad_length_block) * std::size_t(block_size) + 4;
            const char huge[] = {'\x00', '\x7F', '\x7F', '\x00'}; // the same both ways round
            memo.replace(at, 4, huge, 4);
            testsupport::write_binary_file(memo_path, std::vector<std::uint8_t>(memo.begin(), memo.end()));
        }

        auto t = DbfTable::open(path, {xb::ShareMode::Exclusive, false, &clock});
        try {
            t->pack();
            ADD_FAILURE() << "the pack went ahead over damaged memos";
        } catch (const xb::CorruptFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find("record 2 field NOTE"), std::string::npos) << message;
            EXPECT_NE(message.find("record 4 field INFO"), std::string::npos) << message;
            EXPECT_EQ(message.find("record 5 field NOTE") != std::string::npos, c.stores_lengths) << message;
            EXPECT_EQ(message.find("record 3"), std::string::npos) << message;
            EXPECT_EQ(message.find("record 1"), std::string::npos) << message;
        }
        EXPECT_EQ(testsupport::read_whole_file(path), table);
        EXPECT_EQ(testsupport::read_whole_file(memo_path), memo);
        EXPECT_FALSE(platform::fs::file_exists(path + ".packing"));
        EXPECT_FALSE(platform::fs::file_exists(memo_path + ".packing"));
        // The table is still open and as it was.
        EXPECT_EQ(t->record_count(), 5u);
        t->go_to(1);
        EXPECT_EQ(t->get_text(1), "first");
        t->go_to(3);
        EXPECT_TRUE(t->is_deleted());
    }
}

TEST_F(DbfTableTest, PackAndZapNeedExclusiveUse) {
    auto t = make("z.dbf", {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 0, 0}});
    EXPECT_THROW(t->pack(), xb::XbaseError);
    EXPECT_THROW(t->zap(), xb::XbaseError);
}

TEST_F(DbfTableTest, ZapEmptiesTableAndMemo) {
    {
        auto t = make("z.dbf", {{"CODE", 'C', 4, 0}, {"NOTE", 'M', 0, 0}}, xb::DbfVersion::FoxPro2Memo, true);
        for (int i = 0; i < 10; ++i) {
            t->blank_buffer();
            t->set_text(1, "memo");
            t->append();
        }
        t->zap();
        EXPECT_EQ(t->record_count(), 0u);
        t->blank_buffer();
        t->set_text(0, "NEW");
        t->append();
    }
    auto t = reopen("z.dbf");
    EXPECT_EQ(codes(*t), std::vector<std::string>{"NEW"});
    EXPECT_EQ(platform::fs::file_size(dir.file("z.dbf")), t->header_length() + t->record_length() + 1);
}

TEST_F(DbfTableTest, ProductionIndexFlagAndLanguageDriver) {
    xb::CreateOptions o;
    o.language_driver = 0x01;
    {
        auto t = DbfTable::create(dir.file("f.dbf"), kSimpleFields, o, &clock);
        EXPECT_FALSE(t->has_production_index_flag());
        t->set_production_index_flag(true);
        EXPECT_EQ(t->language_driver(), 0x01);
        EXPECT_EQ(t->high_sort_value(), "\xA0\xA0");
    }
    auto t = reopen("f.dbf");
    EXPECT_TRUE(t->has_production_index_flag());
    EXPECT_EQ(testsupport::read_whole_file(dir.file("f.dbf"))[28], 0x01);
    auto plain = make("g.dbf", kSimpleFields);
    EXPECT_EQ(plain->high_sort_value(), "\xFF\xFF");
}

TEST_F(DbfTableTest, RecordSourceGivesExpressionValues) {
    auto t = make("v.dbf", {{"NAME", 'C', 6, 0}, {"QTY", 'N', 5, 1}, {"D", 'D', 0, 0}, {"OK", 'L', 0, 0}});
    t->blank_buffer();
    t->set_text(0, "ab");
    t->set_double(1, 2.5);
    t->set_logical(3, true);
    t->append();
    const auto& r = t->record();
    EXPECT_EQ(r.record_number(), 1u);
    EXPECT_EQ(r.field_value(0).text, "ab    ");
    EXPECT_EQ(r.field_value(1).type, xb::ValueType::Numeric);
    EXPECT_DOUBLE_EQ(r.field_value(1).number, 2.5);
    EXPECT_TRUE(r.field_value(2).empty_date);
    EXPECT_TRUE(r.field_value(3).logical);
    EXPECT_FALSE(r.is_deleted());
}

} // namespace

namespace {

// A pack whose process dies after writing the packed copies and before renaming them leaves
// the old table and memo byte for byte as they were, and they open and read as before.
TEST_F(DbfTableTest, PackKilledBeforeTheRenameLeavesTheOldTable) {
    {
        auto t = make("k.dbf", {{"SEQ", 'N', 5, 0}, {"NOTE", 'M', 0, 0}});
        for (int i = 1; i <= 200; ++i) {
            t->blank_buffer();
            t->set_integer(0, i);
            t->set_text(1, "note " + std::to_string(i));
            t->append();
            if (i % 2 == 0) t->mark_deleted();
        }
    }
    const std::string dbf_before = testsupport::read_whole_file(dir.file("k.dbf"));
    const std::string fpt_before = testsupport::read_whole_file(dir.file("k.fpt"));

    testsupport::ChildProcess packer;
    packer.start(testsupport::helper_path("DBF_PACKER"), {dir.file("k.dbf")});
    ASSERT_EQ(packer.read_line(), "written");
    EXPECT_TRUE(platform::fs::file_exists(dir.file("k.dbf.packing")));
    packer.kill();
    packer.wait();

    EXPECT_EQ(testsupport::read_whole_file(dir.file("k.dbf")), dbf_before);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("k.fpt")), fpt_before);
    auto t = reopen("k.dbf", xb::ShareMode::Exclusive);
    ASSERT_EQ(t->record_count(), 200u);
    t->go_to(199);
    EXPECT_EQ(t->get_text(1), "note 199");
    t->pack(); // the leftover copy from the dead pack is replaced
    EXPECT_EQ(t->record_count(), 100u);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("k.dbf.packing")));
    t->go_to(100);
    EXPECT_EQ(t->get_text(1), "note 199");
}

} // namespace

namespace {

// Interoperability with an independent reader and writer, Debian's python3-dbf, run through a
// small script written into the test's directory.
const char* kInteropScript = R"PY(
import sys, datetime, dbf

def show(v):
    if v is None:
        return 'null'
    if isinstance(v, bool):
        return 'T' if v else 'F'
    if isinstance(v, datetime.datetime):
        return v.strftime('%Y%m%d%H%M%S')
    if isinstance(v, datetime.date):
        return v.strftime('%Y%m%d')
    if isinstance(v, (int, float)) or type(v).__name__ == 'Decimal':
        return '%.4f' % float(v)
    return str(v).rstrip(' ').replace('\n', '\\n')

def read(path):
    t = dbf.Table(path)
    t.open()
    print('fields ' + ' '.join(t.field_names))
    for r in t:
        print(('*' if dbf.is_deleted(r) else ' ') + '|'.join(show(v) for v in r))
    t.close()

def write(path, kind):
    layout = 'name C(20); qty N(10,2); cnt N(6,0); born D; ok L; note M'
    if kind == 'vfp':
        layout += '; num I; dbl B; cur Y; ts T'
    t = dbf.Table(path, layout, dbf_type=kind, codepage='cp1252')
    t.open(mode=dbf.READ_WRITE)
    row = ['Cr\u00e8me br\u00fbl\u00e9e \u20ac', 12.5, -42, datetime.date(2024, 2, 29), True, 'memo \u00f1\nline 2']
    if kind == 'vfp':
        row += [-7, 1.25, 3.5, datetime.datetime(2024, 1, 2, 3, 4, 5)]
    t.append(tuple(row))
    t.append()
    row[0] = 'deleted row'
    t.append(tuple(row))
    dbf.delete(t[2])
    t.close()

if sys.argv[1] == 'read':
    read(sys.argv[2])
else:
    write(sys.argv[2], sys.argv[3])
)PY";

class DbfInteropTest : public DbfTableTest {
protected:
    void SetUp() override {
        testsupport::ChildProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import dbf; print('ok')"});
        auto line = probe.read_line(30000);
        probe.wait();
        if (line != "ok") GTEST_SKIP() << "/usr/bin/python3 with python3-dbf is not available";
        script = dir.file("interop.py");
        testsupport::write_text_file(script, kInteropScript);
    }

    std::vector<std::string> python(const std::vector<std::string>& args) {
        std::vector<std::string> all = {script};
        all.insert(all.end(), args.begin(), args.end());
        testsupport::ChildProcess p;
        p.start("/usr/bin/python3", all);
        std::vector<std::string> lines;
        while (auto line = p.read_line(30000))
            lines.push_back(*line);
        EXPECT_EQ(p.wait(), 0) << "python3-dbf failed on " << args.back();
        return lines;
    }

    std::string script;
};

TEST_F(DbfInteropTest, TablesWrittenHereReadRightByPythonDbf) {
    struct Case {
        const char* name;
        xb::DbfVersion version;
    };
    const Case cases[] = {{"db3", xb::DbfVersion::DBase3},
                          {"fox", xb::DbfVersion::FoxPro2Memo},
                          {"vfp", xb::DbfVersion::VisualFoxPro}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vfp = c.version == xb::DbfVersion::VisualFoxPro;
        std::vector<FieldSpec> fields = {{"NAME", 'C', 20, 0}, {"QTY", 'N', 10, 2}, {"CNT", 'N', 6, 0},
                                         {"BORN", 'D', 0, 0},  {"OK", 'L', 0, 0},   {"NOTE", 'M', 0, 0}};
        if (vfp)
            fields.insert(fields.end(),
                          {{"NUM", 'I', 0, 0}, {"DBL", 'B', 0, 0}, {"CUR", 'Y', 0, 0}, {"TS", 'T', 0, 0}});
        const std::string path = dir.file(std::string(c.name) + ".dbf");
        {
            auto t = DbfTable::create(path, fields, {c.version}, &clock);
            t->blank_buffer();
            t->set_text(0, "Cr\xC3\xA8me \xE2\x82\xAC");
            t->set_double(1, -1234.5);
            t->set_integer(2, 77);
            t->set_date(3, platform::encode_date(2024, 2, 29));
            t->set_logical(4, false);
            t->set_text(5, "first line\nsecond \xC3\xB1");
            if (vfp) {
                t->set_integer(6, -123456);
                t->set_double(7, 0.5);
                t->set_double(8, 12.3456);
                t->set_date(9, platform::compose_date_time(platform::encode_date(2023, 12, 31),
                                                           platform::encode_time(23, 59, 58)));
            }
            t->append();
            t->blank_buffer();
            t->append();
            t->set_text(0, "gone");
            t->append();
            t->mark_deleted();
        }
        std::string first =
            " Cr\xC3\xA8me \xE2\x82\xAC|-1234.5000|77.0000|20240229|F|first line\\nsecond \xC3\xB1";
        std::string blank = " |null|null|null|null|";
        std::string gone = "*gone|null|null|null|null|";
        if (vfp) {
            first += "|-123456.0000|0.5000|12.3456|20231231235958";
            blank += "|0.0000|0.0000|0.0000|null";
            gone += "|0.0000|0.0000|0.0000|null";
        }
        std::vector<std::string> expected = {std::string("fields name qty cnt born ok note") +
                                                 (vfp ? " num dbl cur ts" : ""),
                                             first, blank, gone};
        EXPECT_EQ(python({"read", path}), expected);
    }
}

TEST_F(DbfInteropTest, TablesWrittenByPythonDbfReadRightHere) {
    for (std::string kind : {"db3", "fp", "vfp"}) {
        SCOPED_TRACE(kind);
        const std::string path = dir.file("py_" + kind + ".dbf");
        python({"write", path, kind});
        auto t = DbfTable::open(path);
        EXPECT_TRUE(t->open_report().warnings.empty());
        ASSERT_EQ(t->record_count(), 3u);
        EXPECT_EQ(t->memo_file() != nullptr, true);
        EXPECT_EQ(t->find_field("born"), 3);

        t->go_to(1);
        EXPECT_FALSE(t->is_deleted());
        EXPECT_EQ(t->get_text(0), "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                  "e \xE2\x82\xAC");
        EXPECT_DOUBLE_EQ(t->get_double(1), 12.5);
        EXPECT_EQ(t->get_integer(2), -42);
        EXPECT_EQ(t->get_date(3), platform::encode_date(2024, 2, 29));
        EXPECT_EQ(t->get_logical(4), true);
        EXPECT_EQ(t->get_text(5), "memo \xC3\xB1\nline 2");
        if (kind == "vfp") {
            EXPECT_EQ(t->get_integer(6), -7);
            EXPECT_DOUBLE_EQ(t->get_double(7), 1.25);
            EXPECT_DOUBLE_EQ(t->get_double(8), 3.5);
            EXPECT_NEAR(*t->get_date(9),
                        platform::compose_date_time(platform::encode_date(2024, 1, 2),
                                                    platform::encode_time(3, 4, 5)),
                        1e-9);
        }

        t->go_to(2);
        EXPECT_FALSE(t->is_deleted());
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(t->is_null(i)) << "field " << i;
        EXPECT_FALSE(t->get_date(3).has_value());
        EXPECT_EQ(t->get_text(5), "");

        t->go_to(3);
        EXPECT_TRUE(t->is_deleted());
        EXPECT_EQ(t->get_text(0), "deleted row");
        EXPECT_EQ(t->get_text(5), "memo \xC3\xB1\nline 2");

        // And what we change in their table they read back.
        t->go_to(2);
        t->set_text(0, "added here \xC3\xA9");
        t->set_text(5, "new memo");
        t->write();
        t.reset();
        auto lines = python({"read", path});
        ASSERT_GE(lines.size(), 3u);
        const std::string changed = " added here \xC3\xA9|null|null|null|null|new memo";
        EXPECT_EQ(lines[2].substr(0, changed.size()), changed);
    }
}

// A pack that died after its first rename (the memo file) and before its second (the table) is
// finished by the next exclusive open; a shared open reports it.
TEST_F(DbfTableTest, PackKilledBetweenTheRenamesIsFinishedByAnExclusiveOpen) {
    {
        auto t = make("k.dbf", {{"SEQ", 'N', 5, 0}, {"NOTE", 'M', 0, 0}});
        for (int i = 1; i <= 50; ++i) {
            t->blank_buffer();
            t->set_integer(0, i);
            t->set_text(1, "note " + std::to_string(i));
            t->append();
            if (i % 2 == 0) t->mark_deleted();
        }
    }
    testsupport::ChildProcess packer;
    packer.start(testsupport::helper_path("DBF_PACKER"), {dir.file("k.dbf")});
    ASSERT_EQ(packer.read_line(), "written");
    packer.kill();
    packer.wait();
    ASSERT_EQ(std::rename(dir.file("k.fpt.packing").c_str(), dir.file("k.fpt").c_str()),
              0); // the first rename

    {
        auto shared = reopen("k.dbf");
        ASSERT_EQ(shared->open_report().warnings.size(), 1u);
        EXPECT_NE(shared->open_report().warnings[0].find("interrupted"), std::string::npos);
    }
    auto t = reopen("k.dbf", xb::ShareMode::Exclusive);
    ASSERT_FALSE(t->open_report().warnings.empty());
    EXPECT_NE(t->open_report().warnings[0].find("finished a pack"), std::string::npos);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("k.dbf.packing")));
    ASSERT_EQ(t->record_count(), 25u);
    for (std::uint32_t n = 1; n <= 25; ++n) {
        t->go_to(n);
        ASSERT_EQ(t->get_text(1), "note " + std::to_string(2 * n - 1));
    }
}

} // namespace
