// Tests of the rollback file of a compound index: a writer of a shared table killed at random
// moments, the restore of what a killed writer left (rollback files made as it leaves them),
// and a live writer's rollback file left alone by another opener.
#include "platform/xbase/cdx_rollback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_tool.h"
#include "temp_dir.h"

namespace xb = platform::xbase;
namespace cdx = platform::xbase::cdx;
using xb::DbfTable;

namespace {

// The table of these tests (the helper cdx_rollback_peer writes it the same way): record n at
// version v holds SEQ n, VER v, CODE "C<n>-<v>" (a unique tag), NAME "Name <(7n+v) % 50>"
// (a tag of many duplicates, upper-cased) and a memo of a length that changes with v; the
// third tag orders by version and number, descending.
const std::vector<xb::FieldSpec> kFields = {
    {"SEQ", 'N', 8, 0}, {"VER", 'N', 6, 0}, {"CODE", 'C', 12, 0}, {"NAME", 'C', 20, 0}, {"NOTES", 'M', 0, 0}};
const std::vector<xb::TagSpec> kTags = {{"CODE", "CODE", "", true, false},
                                        {"NAME", "UPPER(NAME)", "", false, false},
                                        {"VERSEQ", "STR(VER,6)+STR(SEQ,8)", "", false, true}};

std::string code_of(std::uint32_t n, std::uint32_t v) {
    return "C" + std::to_string(n) + "-" + std::to_string(v);
}
std::string name_of(std::uint32_t n, std::uint32_t v) {
    return "Name " + std::to_string((n * 7 + v) % 50);
}
std::string notes_of(std::uint32_t n, std::uint32_t v) {
    std::string text;
    for (std::uint32_t i = 0; i <= (n + v) % 9; ++i)
        text += "note of record " + std::to_string(n) + " version " + std::to_string(v) + ". ";
    return text;
}
void fill(DbfTable& t, std::uint32_t n, std::uint32_t v) {
    t.set_integer(0, n);
    t.set_integer(1, v);
    t.set_text(2, code_of(n, v));
    t.set_text(3, name_of(n, v));
    t.set_text(4, notes_of(n, v));
}

// The FAULT lines of a check's report.
std::vector<std::string> fault_lines(const std::string& report) {
    std::vector<std::string> faults;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FAULT: ", 0) == 0) faults.push_back(line);
    return faults;
}

// Every record of the table holds its own number and a version not older than the one the
// writer reported, its memo matches its version (or the next, see below), and each tag finds
// the record by the key its fields give now.
void expect_every_record_found(const std::string& path,
                               const std::map<std::uint32_t, std::uint32_t>& reported,
                               std::uint32_t reported_records) {
    auto t = DbfTable::open(path);
    ASSERT_TRUE(t->open_report().warnings.empty()) << t->open_report().warnings.front();
    auto production = xb::open_production_index(*t);
    ASSERT_TRUE(production.index) << production.status.problem;
    const std::uint32_t count = t->record_count();
    ASSERT_GE(count, reported_records) << "a reported append is lost";
    xb::CdxIndex& index = *production.index;
    for (std::uint32_t n = 1; n <= count; ++n) {
        t->go_to(n);
        ASSERT_EQ(t->get_integer(0), static_cast<std::int64_t>(n));
        const auto v = static_cast<std::uint32_t>(t->get_integer(1));
        auto it = reported.find(n);
        if (it != reported.end()) ASSERT_GE(v, it->second) << "record " << n << " lost a reported update";
        // An update is written memo first: one killed in between leaves its record with the
        // memo of the version it was about to write.
        const std::string notes = t->get_text(4);
        ASSERT_TRUE(notes == notes_of(n, v) || notes == notes_of(n, v + 1))
            << "record " << n << ": " << notes;
        cdx::ReadScope scope(index.file());
        for (int i = 0; i < static_cast<int>(kTags.size()); ++i) {
            // The entry of this record under the key its fields give, looked up directly.
            const std::string key = index.key_of_record(i, t->record());
            auto pos = index.tree(i).lower_bound(cdx::Probe{key, n, false});
            ASSERT_TRUE(pos.valid()) << "record " << n << " is not found by its key " << key;
            const cdx::Entry e = index.tree(i).entry(pos);
            ASSERT_TRUE(e.key == key && e.recno == n) << "record " << n << " is not found by its key " << key;
        }
    }
}

std::unique_ptr<DbfTable> make_table(const std::string& path, std::uint32_t records) {
    auto t = DbfTable::create(path, kFields);
    xb::create_production_index(*t, kTags);
    if (records > 0)
        t->append_batch(records, [&](std::size_t i) { fill(*t, static_cast<std::uint32_t>(i + 1), 0); });
    return t;
}

// ---- writers killed at random moments -----------------------------------------------------

struct KillRun {
    const char* name;
    bool exclusive;
    int kills;
};

void PrintTo(const KillRun& r, std::ostream* os) {
    *os << r.name;
}

class CdxKilledWriterTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<KillRun> {};

// A writer appending and updating records (single appends, batches, updates that change every
// key and the memo) is killed at a random moment, again and again, each run going on from what
// the last one left. After every kill a fresh opener finds every record through every tag by
// its latest key, nothing the writer reported is lost, and the xbase tool's check finds no
// fault in the table or its index; nothing is ever rebuilt.
TEST_P(CdxKilledWriterTest, EveryIndexIsWholeAfterEveryKill) {
    const KillRun& run = GetParam();
    const std::string path = dir.file("PLU.DBF");
    make_table(path, 100).reset();
    std::map<std::uint32_t, std::uint32_t> reported; // record -> version reported written
    std::uint32_t reported_records = 100;
    std::mt19937 rng(20240315);
    for (int kill = 0; kill < run.kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        testsupport::ChildProcess writer;
        writer.start(testsupport::helper_path("CDX_ROLLBACK_PEER"),
                     {"write", path, std::to_string(rng()), run.exclusive ? "exclusive" : "shared"});
        // Steps to let pass before the kill; the kill lands wherever the writer is by then.
        const int steps = 1 + static_cast<int>(rng() % 60);
        auto take = [&](const std::string& line) {
            std::istringstream in(line);
            char what = 0;
            std::uint32_t n = 0, v = 0;
            in >> what >> n >> v;
            if (what == 'U')
                reported[n] = v;
            else
                reported_records = std::max(reported_records, n);
        };
        for (int s = 0; s < steps; ++s) {
            auto line = writer.read_line();
            ASSERT_TRUE(line) << "the writer stopped";
            take(*line);
        }
        writer.kill();
        ASSERT_EQ(writer.wait(), 128 + SIGKILL);
        while (auto line = writer.read_line())
            take(*line);

        expect_every_record_found(path, reported, reported_records);
        if (HasFatalFailure()) return;
        std::ostringstream out, err;
        const int code = xb::run_xbase_tool({"check", path}, out, err);
        ASSERT_EQ(fault_lines(out.str()), std::vector<std::string>{}) << out.str() << err.str();
        ASSERT_EQ(code, 0) << out.str() << err.str();
    }
}

const KillRun kKillRuns[] = {
    {"shared", false, 50},
    {"exclusive", true, 10},
};
INSTANTIATE_TEST_SUITE_P(Writers, CdxKilledWriterTest, ::testing::ValuesIn(kKillRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the restore of a rollback file a killed writer left ----------------------------------

// A table of 200 records and the same table after record 5 was updated (every key changed) and
// record 201 appended: the index file and the rollback file of both, the old keys of record 5,
// and the rollback header the change began its epoch with.
class CdxRestoreTest : public testsupport::DataDirTest {
protected:
    std::string table_path, index_path, rollback;
    std::string before, after; // the index file
    cdx::RecordChange old_keys_of_5;

    void SetUp() override {
        table_path = dir.file("PLU.DBF");
        index_path = dir.file("PLU.CDX");
        rollback = cdx::rollback_path(index_path);
        {
            auto t = make_table(table_path, 200);
            auto index = xb::open_production_index(*t);
        }
        before = testsupport::read_whole_file(index_path);
        {
            auto t = DbfTable::open(table_path);
            auto index = xb::open_production_index(*t).index;
            t->go_to(5);
            old_keys_of_5.recno = 5;
            for (int i = 0; i < 3; ++i)
                old_keys_of_5.old_keys.push_back(
                    {kTags[static_cast<std::size_t>(i)].name, true, index->key_of_record(i, t->record())});
            fill(*t, 5, 1);
            t->write();
            t->blank_buffer();
            fill(*t, 201, 0);
            t->append();
        }
        after = testsupport::read_whole_file(index_path);
        EXPECT_FALSE(platform::fs::file_exists(rollback))
            << "the last to close removes an empty rollback file";
    }

    static std::uint32_t counter_of(const std::string& index) {
        return platform::get_u32le(testsupport::bytes_of(index) + 8);
    }

    // The pages the change overwrote, as they were before it.
    std::vector<std::uint32_t> changed_pages() const {
        std::vector<std::uint32_t> pages;
        for (std::uint32_t p = 0; p + cdx::kPageSize <= before.size(); p += cdx::kPageSize)
            if (before.compare(p, cdx::kPageSize, after, p, cdx::kPageSize) != 0) pages.push_back(p);
        return pages;
    }

    // What a writer of that change leaves when it is killed after its rollback entries: the
    // record's old keys, the record appended, then the images of the pages it overwrites
    // (`torn`: cut short).
    void leave_rollback(std::uint32_t header_counter, std::uint32_t page_counter, bool torn) {
        platform::fs::remove_file(rollback);
        cdx::RollbackFile file(index_path);
        cdx::RollbackHeader h;
        h.epoch = 77;
        h.index_length = static_cast<std::uint32_t>(before.size());
        h.counter = header_counter;
        file.write_header(h, true);
        std::uint64_t at = file.append(cdx::RollbackFile::kEntriesOffset, cdx::RollbackFile::kRecordEntry, 77,
                                       cdx::encode_record_change(old_keys_of_5));
        unsigned char appended[8];
        platform::put_u32le(appended, 201);
        platform::put_u32le(appended + 4, 201);
        at = file.append(at, cdx::RollbackFile::kAppendEntry, 77,
                         std::string_view(reinterpret_cast<const char*>(appended), sizeof appended));
        const auto pages = changed_pages();
        std::string images(cdx::RollbackFile::kPageEntryHead, '\0');
        for (std::uint32_t p : pages) {
            unsigned char offset[4];
            platform::put_u32le(offset, p);
            images.append(reinterpret_cast<const char*>(offset), 4);
            images.append(before, p, cdx::kPageSize);
        }
        const std::uint64_t end =
            file.append_pages(at, 77, page_counter, static_cast<std::uint32_t>(pages.size()), images);
        file.close();
        if (torn) {
            // The kill cut the page entry's write short.
            std::string bytes = testsupport::read_whole_file(rollback);
            bytes.resize(static_cast<std::size_t>(at + (end - at) / 2));
            testsupport::write_text_file(rollback, bytes);
        }
    }

    void write_index(const std::string& bytes) const { testsupport::write_text_file(index_path, bytes); }

    // The index as a writer killed half-way through its pages leaves it: the header (written
    // first) and the first half of the pages as the change made them, one page torn, the rest
    // as they were.
    std::string half_written() const {
        std::string bytes = before;
        bytes.replace(0, 12, after, 0, 12);
        const auto pages = changed_pages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i] == 0) continue;
            if (i < pages.size() / 2)
                bytes.replace(pages[i], cdx::kPageSize, after, pages[i], cdx::kPageSize);
            if (i == pages.size() / 2)
                bytes.replace(pages[i], cdx::kPageSize / 2, cdx::kPageSize / 2, '\xA5');
        }
        // The new pages at the end went first.
        bytes += after.substr(std::min(before.size(), after.size()));
        return bytes;
    }

    // Whether a rollback file with entries of its epoch lies beside the index (the last handle
    // to close removes one that holds none).
    static bool pending(const std::string& index_path) {
        cdx::RollbackFile file(index_path);
        cdx::RollbackHeader h;
        bool left = false;
        return file.peek(h, left) && left;
    }

    // What the writer of the change writes once its pages are all written: a new epoch.
    void end_the_epoch() const {
        cdx::RollbackFile file(index_path);
        cdx::RollbackHeader h;
        h.epoch = 78;
        h.index_length = static_cast<std::uint32_t>(after.size());
        h.counter = counter_of(after);
        file.write_header(h, true);
    }
};

// Each moment of the change at which a writer can be killed, as the next opener finds the index
// and its rollback file: it brings the index to the table (record 5 found by its new keys only,
// record 201 by its keys), and no rollback entry is left.
TEST_F(CdxRestoreTest, AnOpenerPutsRightWhatAKilledWriterLeft) {
    ASSERT_GT(changed_pages().size(), 2u);
    struct Case {
        const char* name;
        std::string index;
        std::uint32_t header_counter;
        std::uint32_t page_counter;
        bool torn;
    };
    const std::uint32_t c0 = counter_of(before), c1 = counter_of(after);
    const Case cases[] = {
        {"killed half-way through the pages", half_written(), c0, c1, false},
        {"killed before the first page", before, c0, c1, false},
        {"killed while the page images were written", before, c0, c1, true},
        {"killed after the last page, before the epoch ended", after, c0, c1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_index(c.index);
        leave_rollback(c.header_counter, c.page_counter, c.torn);
        ASSERT_TRUE(pending(index_path));
        {
            auto t = DbfTable::open(table_path);
            auto production = xb::open_production_index(*t);
            ASSERT_TRUE(production.index) << production.status.problem;
            EXPECT_EQ(production.index->check(), std::vector<std::string>{});
            xb::CdxCursor cursor(*t);
            cursor.add_index(production.index);
            cursor.select_tag("CODE");
            EXPECT_TRUE(cursor.seek_exact(cursor.key_of(xb::Value::of_text(code_of(5, 1)))));
            EXPECT_EQ(cursor.recno(), 5u);
            EXPECT_FALSE(cursor.seek_exact(cursor.key_of(xb::Value::of_text(code_of(5, 0)))));
            EXPECT_TRUE(cursor.seek_exact(cursor.key_of(xb::Value::of_text(code_of(201, 0)))));
        }
        EXPECT_FALSE(pending(index_path));
        expect_every_record_found(table_path, {{5, 1}}, 201);
    }
}

// A read-only opener (the xbase tool's check) restores too: it opens the index for writing to
// do it. A rollback file older than the index (its counters are none the index had since) is
// set aside without touching the index.
TEST_F(CdxRestoreTest, AReadOnlyOpenerRestoresAndAStaleRollbackFileIsSetAside) {
    write_index(half_written());
    leave_rollback(counter_of(before), counter_of(after), false);
    std::ostringstream out, err;
    EXPECT_EQ(xb::run_xbase_tool({"check", table_path}, out, err), 0) << out.str() << err.str();
    EXPECT_EQ(fault_lines(out.str()), std::vector<std::string>{}) << out.str();
    EXPECT_FALSE(pending(index_path));

    write_index(after);
    leave_rollback(counter_of(before) - 7, counter_of(before) - 6, false);
    {
        auto t = DbfTable::open(table_path);
        auto production = xb::open_production_index(*t);
        ASSERT_TRUE(production.index) << production.status.problem;
        EXPECT_EQ(production.index->check(), std::vector<std::string>{});
    }
    EXPECT_EQ(testsupport::read_whole_file(index_path), after) << "the index is left as it was";
    EXPECT_FALSE(pending(index_path));
}

// ---- a live writer's rollback file --------------------------------------------------------

// Whether some process waits in /proc/locks for a lock on the file (its inode).
bool someone_waits_for_a_lock_on(const std::string& path) {
    const auto identity = platform::fs::identity_of(path);
    if (!identity) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(identity->inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

// While a writer holds the index's lock in the middle of its change (its rollback file holding
// entries, its pages half written), another program that opens the index waits for the lock and
// touches neither file; once the writer has finished its change and let the lock go, the opener
// finds the writer's change as it made it, with nothing restored. When the holder dies instead,
// the opener restores.
TEST_F(CdxRestoreTest, ALiveWritersRollbackFileIsLeftAloneAndADeadOnesIsRestored) {
    const std::string mid = half_written();
    write_index(mid);
    leave_rollback(counter_of(before), counter_of(after), false);
    const std::string mid_rollback = testsupport::read_whole_file(rollback);

    testsupport::ChildProcess writer, opener;
    writer.start(testsupport::helper_path("CDX_ROLLBACK_PEER"), {"hold", index_path});
    ASSERT_EQ(writer.read_line(), "held");
    opener.start(testsupport::helper_path("CDX_ROLLBACK_PEER"), {"open", table_path});
    ASSERT_EQ(opener.read_line(), "opening");
    // Until the opener waits on the lock (a safety net of 10 s of real time, never reached).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!someone_waits_for_a_lock_on(index_path)) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the opener never waited for the lock";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(testsupport::read_whole_file(index_path), mid);
    EXPECT_EQ(testsupport::read_whole_file(rollback), mid_rollback);
    // The writer finishes its change: its pages, then a new epoch.
    write_index(after);
    end_the_epoch();
    ASSERT_TRUE(writer.write_line("release"));
    ASSERT_EQ(writer.read_line(), "released");
    EXPECT_EQ(opener.read_line(), "opened 0");
    EXPECT_EQ(opener.wait(), 0);
    EXPECT_EQ(testsupport::read_whole_file(index_path), after)
        << "the opener restored a live writer's change";
    writer.close_stdin();
    writer.wait();

    // A holder that dies mid-change: the next opener restores.
    write_index(mid);
    testsupport::write_text_file(rollback, mid_rollback);
    testsupport::ChildProcess dying;
    dying.start(testsupport::helper_path("CDX_ROLLBACK_PEER"), {"hold", index_path});
    ASSERT_EQ(dying.read_line(), "held");
    dying.kill();
    ASSERT_EQ(dying.wait(), 128 + SIGKILL);
    EXPECT_TRUE(pending(index_path));
    expect_every_record_found(table_path, {{5, 1}}, 201);
    EXPECT_FALSE(pending(index_path));
}

} // namespace

namespace {

// ---- what reaches the disk, and when -----------------------------------------------------

class CdxRollbackFlushTest : public testsupport::DataDirTest {};

// A shared table's writes go to the index at once, through the rollback file, and a step that
// flushes the files it wrote (a posting) flushes the table and its index but not the rollback
// file. A table open exclusively keeps the index's pages back until it is flushed: then they go
// to the index, and the rollback file holds nothing more; neither costs a flush of its own.
TEST_F(CdxRollbackFlushTest, NeitherFileCostsAFlushOfItsOwn) {
    const std::string path = dir.file("PLU.DBF");
    const std::string index_path = dir.file("PLU.CDX");
    make_table(path, 50).reset();
    {
        auto t = DbfTable::open(path);
        auto production = xb::open_production_index(*t);
        platform::fs::WrittenFiles written;
        t->blank_buffer();
        fill(*t, 51, 0);
        t->append();
        for (const auto& p : written.paths())
            EXPECT_EQ(p.find("-rollback"), std::string::npos) << p;
        EXPECT_NE(std::find(written.paths().begin(), written.paths().end(), production.index->path()),
                  written.paths().end());
    }
    xb::OpenOptions o;
    o.share = xb::ShareMode::Exclusive;
    auto t = DbfTable::open(path, o);
    auto production = xb::open_production_index(*t);
    const std::string on_disk = testsupport::read_whole_file(index_path);
    for (std::uint32_t n = 52; n <= 300; ++n) {
        t->blank_buffer();
        fill(*t, n, 0);
        t->append();
    }
    EXPECT_EQ(testsupport::read_whole_file(index_path), on_disk) << "the pages wait in memory";
    const std::uint64_t before = platform::fs::sync_calls();
    t->flush();
    EXPECT_EQ(platform::fs::sync_calls() - before, 2u) << "the table and its memo file";
    EXPECT_NE(testsupport::read_whole_file(index_path), on_disk) << "the pages went out";
    cdx::RollbackFile rollback(index_path);
    cdx::RollbackHeader h;
    bool left = false;
    ASSERT_TRUE(rollback.peek(h, left));
    EXPECT_FALSE(left) << "the change is whole on disk";
    EXPECT_EQ(h.index_length, testsupport::read_whole_file(index_path).size());
    const std::string flushed = testsupport::read_whole_file(index_path);
    t->flush();
    EXPECT_EQ(testsupport::read_whole_file(index_path), flushed) << "nothing more to write";
}

} // namespace
