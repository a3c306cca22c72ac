// Tests of the register's record files: the header and block layout, the free list, walking
// both ways, the header lock and concurrent appends from two processes.
#include "register/data/record_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}
std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::uint32_t u32_at(const std::string& file, std::size_t offset) {
    return platform::get_u32le(reinterpret_cast<const std::uint8_t*>(file.data()) + offset);
}
std::uint16_t record_u16_at(const std::string& file, std::size_t offset) {
    return platform::get_u16le(reinterpret_cast<const std::uint8_t*>(file.data()) + offset);
}

class RecordFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui};
    reg::RecordFiles files{context};
    std::string path = dir.file("SALES.DAT");

    int open(bool reuse = false, int mode = 1, bool shared = true) {
        const int slot = files.recfile_open(path, mode, shared, false, reuse);
        EXPECT_GE(slot, 0);
        return slot;
    }
    void append(int slot, std::string_view record) {
        ASSERT_EQ(files.recfile_append(slot, bytes(record)), 0);
    }
    // Every record from first to last.
    std::vector<std::string> forwards(int slot) {
        std::vector<std::string> out;
        Bytes record;
        for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record))
            out.push_back(text(record));
        return out;
    }
    std::vector<std::string> backwards(int slot) {
        std::vector<std::string> out;
        Bytes record;
        for (int r = files.recfile_last(slot, record); r == 1; r = files.recfile_prev(slot, record))
            out.push_back(text(record));
        return out;
    }
};

TEST_F(RecordFileTest, NewFileHasAZeroHeaderAndAppendsLandBackToBack) {
    const int slot = open();
    EXPECT_EQ(testsupport::read_whole_file(path), std::string(32, '\0'));
    append(slot, "ABCDE");
    EXPECT_EQ(files.recfile_tell(slot), 32);
    append(slot, "1234567");
    EXPECT_EQ(files.recfile_tell(slot), 47);

    const std::string file = testsupport::read_whole_file(path);
    ASSERT_EQ(file.size(), 32u + 15 + 17);
    EXPECT_EQ(u32_at(file, 0), 2u); // record count
    EXPECT_EQ(u32_at(file, 4), 0u); // free blocks
    EXPECT_EQ(u32_at(file, 8), 0u); // first free
    EXPECT_EQ(file.substr(12, 20), std::string(20, '\0'));
    // Block at 32: length 15, not free, 0, next 0, data, trailer 15.
    EXPECT_EQ(record_u16_at(file, 32), 15);
    EXPECT_EQ(file[34], 0);
    EXPECT_EQ(file[35], 0);
    EXPECT_EQ(u32_at(file, 36), 0u);
    EXPECT_EQ(file.substr(40, 5), "ABCDE");
    EXPECT_EQ(record_u16_at(file, 45), 15);
    // Block at 47: length 17.
    EXPECT_EQ(record_u16_at(file, 47), 17);
    EXPECT_EQ(file.substr(55, 7), "1234567");
    EXPECT_EQ(record_u16_at(file, 62), 17);
    EXPECT_EQ(files.header(slot).record_count, 2);
}

TEST_F(RecordFileTest, OpenModes) {
    EXPECT_EQ(files.recfile_open(path, 0, false, false, false), -1); // must exist
    const int slot = open();
    append(slot, "keep");
    files.recfile_close(slot);
    const int again = files.recfile_open(path, 1, false, false, false);
    ASSERT_GE(again, 0);
    EXPECT_EQ(files.header(again).record_count, 1);
    files.recfile_close(again);
    const int fresh = files.recfile_open(path, 2, false, false, false); // deleted first
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(testsupport::read_whole_file(path).size(), 32u);
}

TEST_F(RecordFileTest, FiveSlotsAtMost) {
    std::vector<int> slots;
    for (int i = 0; i < 5; ++i)
        slots.push_back(files.recfile_open(dir.file("F" + std::to_string(i)), 1, false, false, false));
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(files.recfile_open(dir.file("F5"), 1, false, false, false), -1);
    EXPECT_EQ(files.recfile_close(2), 0);
    EXPECT_EQ(files.recfile_open(dir.file("F5"), 1, false, false, false), 2);
    EXPECT_EQ(files.recfile_close(5), -1);
    EXPECT_EQ(files.recfile_close(-1), -1);
}

TEST_F(RecordFileTest, WalksForwardsAndBackwardsOverDeletedBlocks) {
    const int slot = open();
    for (const char* r : {"one", "two", "three", "four"})
        append(slot, r);
    EXPECT_EQ(forwards(slot), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(backwards(slot), (std::vector<std::string>{"four", "three", "two", "one"}));

    // Delete "one" and "three": the walks step over the free blocks.
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0);
    ASSERT_EQ(files.recfile_next(slot, record), 1);
    ASSERT_EQ(text(record), "two");
    ASSERT_EQ(files.recfile_next(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0);
    EXPECT_EQ(forwards(slot), (std::vector<std::string>{"two", "four"}));
    EXPECT_EQ(backwards(slot), (std::vector<std::string>{"four", "two"}));
    const reg::RecordFileHeader h = files.header(slot);
    EXPECT_EQ(h.record_count, 2);
    EXPECT_EQ(h.free_count, 2);
    EXPECT_EQ(h.first_free, 32 + 13 + 13); // "three", newest first
    // The free list links "three" to "one".
    const std::string file = testsupport::read_whole_file(path);
    EXPECT_EQ(file[h.first_free + 2], 1);
    EXPECT_EQ(u32_at(file, h.first_free + 4), 32u);
}

TEST_F(RecordFileTest, NextAtTheEndAndPrevAtTheStartAnswerZeroAndStay) {
    const int slot = open();
    append(slot, "first");
    append(slot, "last");
    Bytes record;
    ASSERT_EQ(files.recfile_last(slot, record), 1);
    const std::int64_t at = files.recfile_tell(slot);
    EXPECT_EQ(files.recfile_next(slot, record), 0);
    EXPECT_EQ(text(record), "last");
    EXPECT_EQ(files.recfile_tell(slot), at);
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    EXPECT_EQ(files.recfile_prev(slot, record), 0);
    EXPECT_EQ(files.recfile_tell(slot), 32);
}

TEST_F(RecordFileTest, EmptyFileAndBadPositions) {
    const int slot = open();
    Bytes record;
    EXPECT_EQ(files.recfile_first(slot, record), 0);
    EXPECT_EQ(files.recfile_last(slot, record), 0);
    EXPECT_EQ(files.recfile_seek(slot, 31), -1);
    append(slot, "abc");
    ASSERT_EQ(files.recfile_seek(slot, 500), 0);
    EXPECT_EQ(files.recfile_read_at(slot, record), -1); // beyond the end: moved to the end
    EXPECT_EQ(files.recfile_tell(slot), 32 + 13);
}

TEST_F(RecordFileTest, DeletingEveryRecordLeavesTheHeaderOnly) {
    const int slot = open();
    append(slot, "a");
    append(slot, "bb");
    append(slot, "ccc");
    Bytes record;
    while (files.recfile_first(slot, record) == 1)
        ASSERT_EQ(files.recfile_delete(slot), 0);
    const std::string file = testsupport::read_whole_file(path);
    EXPECT_EQ(file, std::string(32, '\0'));
    EXPECT_EQ(files.recfile_delete(slot), -1);
}

TEST_F(RecordFileTest, DeletingAFreeBlockFails) {
    const int slot = open();
    append(slot, "a");
    append(slot, "b");
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0);
    EXPECT_EQ(files.recfile_delete(slot), -1);
    EXPECT_EQ(files.header(slot).record_count, 1);
    EXPECT_EQ(files.lock_depth(slot), 0);
}

TEST_F(RecordFileTest, ReuseTakesOnlyAFreeBlockOfTheSameLength) {
    const int slot = open(true);
    append(slot, "12345");
    append(slot, "keep");
    append(slot, "123456");
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0); // frees the 15-byte block at 32
    const std::size_t size = testsupport::read_whole_file(path).size();

    append(slot, "ABCDEF"); // 16 bytes: one byte longer, goes to the end
    EXPECT_EQ(files.recfile_tell(slot), static_cast<std::int64_t>(size));
    append(slot, "ABCDE"); // same length: takes the free block
    EXPECT_EQ(files.recfile_tell(slot), 32);
    EXPECT_EQ(files.header(slot).free_count, 0);
    EXPECT_EQ(files.header(slot).first_free, 0);
    EXPECT_EQ(forwards(slot), (std::vector<std::string>{"ABCDE", "keep", "123456", "ABCDEF"}));
    EXPECT_EQ(files.header(slot).record_count, 4);
}

TEST_F(RecordFileTest, ReuseUnlinksFromTheMiddleOfTheFreeList) {
    const int slot = open(true);
    for (const char* r : {"aaa", "bbbbb", "ccc"})
        append(slot, r);
    append(slot, "tail");
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0); // "aaa" at 32 (13 bytes)
    ASSERT_EQ(files.recfile_next(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0); // "bbbbb" at 45 (15 bytes), list: 45 -> 32
    ASSERT_EQ(files.recfile_next(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0); // "ccc" at 60, list: 60 -> 45 -> 32
    append(slot, "BBBBB");                    // takes 45, the middle of the list
    EXPECT_EQ(files.recfile_tell(slot), 45);
    const reg::RecordFileHeader h = files.header(slot);
    EXPECT_EQ(h.free_count, 2);
    EXPECT_EQ(h.first_free, 60);
    EXPECT_EQ(u32_at(testsupport::read_whole_file(path), 60 + 4), 32u);
    EXPECT_EQ(forwards(slot), (std::vector<std::string>{"BBBBB", "tail"}));
}

TEST_F(RecordFileTest, RewriteKeepsTheRecordLength) {
    const int slot = open();
    append(slot, "hello");
    append(slot, "world");
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    EXPECT_EQ(files.recfile_rewrite(slot, bytes("HELLO, longer")), 1);
    EXPECT_EQ(files.recfile_rewrite(slot, bytes("HE")), 0); // fewer bytes than the record holds
    EXPECT_EQ(forwards(slot), (std::vector<std::string>{"HELLO", "world"}));
}

TEST_F(RecordFileTest, HeaderLockNestsAndIsSeenByOtherOpens) {
    const int slot = open();
    const int other = files.recfile_open(path, 0, true, false, false);
    ASSERT_GE(other, 0);
    ASSERT_EQ(files.recfile_lock_header(slot), 0);
    ASSERT_EQ(files.recfile_lock_header(slot), 0);
    EXPECT_EQ(files.lock_depth(slot), 2);
    std::vector<int> notes;
    files.recfile_close(other);
    const int waiting = files.recfile_open(path, 0, true, false, false, [&](int w) { notes.push_back(w); });
    ui.expect(platform::ui::ModalResult::OK);
    ui.require_answers_for_all(true);
    const std::int64_t start = clock.ticks_ms();
    EXPECT_EQ(files.recfile_append(waiting, bytes("x")), -1);
    EXPECT_GE(clock.ticks_ms() - start, reg::kHeaderLockTimeoutMs);
    EXPECT_GT(clock.sleeps(), 100); // it slept between tries
    EXPECT_EQ(notes, (std::vector<int>{1, 0}));
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "HEADER LOCK FAILED...");
    EXPECT_EQ(files.header(slot).record_count, 0);

    files.recfile_unlock_header(slot);
    EXPECT_EQ(files.lock_depth(slot), 1);
    files.recfile_unlock_header(slot);
    EXPECT_EQ(files.recfile_append(waiting, bytes("x")), 0);
}

TEST_F(RecordFileTest, UnsharedFilesTakeNoHeaderLock) {
    const int slot = open(false, 1, false);
    EXPECT_EQ(files.recfile_lock_header(slot), 0);
    EXPECT_EQ(files.lock_depth(slot), 0);
    append(slot, "abc");
    EXPECT_EQ(files.header(slot).record_count, 1);
}

TEST_F(RecordFileTest, TwoProcessesAppendingEndWithEveryRecord) {
    {
        const int slot = open();
        files.recfile_close(slot);
    }
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("RECFILE_APPENDER"), {path, "1000", "A"});
    b.start(testsupport::helper_path("RECFILE_APPENDER"), {path, "1000", "B"});
    ASSERT_EQ(a.read_line(), "ready");
    ASSERT_EQ(b.read_line(), "ready");
    a.write_line("go");
    b.write_line("go");
    EXPECT_EQ(a.read_line(60000), "done 0");
    EXPECT_EQ(b.read_line(60000), "done 0");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);

    const int slot = files.recfile_open(path, 0, true, false, false);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(files.header(slot).record_count, 2000);
    const std::vector<std::string> all = forwards(slot);
    ASSERT_EQ(all.size(), 2000u);
    int from_a = 0, from_b = 0, next_a = 0, next_b = 0;
    for (const std::string& r : all) {
        // Each process's records keep their order.
        if (r[0] == 'A') {
            EXPECT_EQ(r, "A-" + std::to_string(next_a++));
            ++from_a;
        } else {
            EXPECT_EQ(r, "B-" + std::to_string(next_b++));
            ++from_b;
        }
    }
    EXPECT_EQ(from_a, 1000);
    EXPECT_EQ(from_b, 1000);
}

TEST_F(RecordFileTest, TwoProcessesCreatingTheFileAtOnceLoseNoRecord) {
    // Each round starts from a missing file that both helpers open (and create) together.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string fresh = dir.file("NEW" + std::to_string(round) + ".DAT");
        testsupport::ChildProcess a, b;
        a.start(testsupport::helper_path("RECFILE_APPENDER"), {fresh, "50", "A"});
        b.start(testsupport::helper_path("RECFILE_APPENDER"), {fresh, "50", "B"});
        ASSERT_EQ(a.read_line(), "ready");
        ASSERT_EQ(b.read_line(), "ready");
        a.write_line("go");
        b.write_line("go");
        EXPECT_EQ(a.read_line(60000), "done 0");
        EXPECT_EQ(b.read_line(60000), "done 0");
        EXPECT_EQ(a.wait(), 0);
        EXPECT_EQ(b.wait(), 0);

        const int slot = files.recfile_open(fresh, 0, true, false, false);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(files.header(slot).record_count, 100);
        EXPECT_EQ(forwards(slot).size(), 100u);
        files.recfile_close(slot);
    }
}

} // namespace
