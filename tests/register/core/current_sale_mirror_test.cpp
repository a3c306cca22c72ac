// Tests of the current-sale mirror's rewrite: CURRENT.DAT always ends as its 32-byte header
// and exactly one record, the sale as it stands.
#include "register/core/current_sale_mirror.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "sale_store.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole file that holds `record` as its only record: the header (one record, no free
// blocks) and one block (length, live mark, record, trailing length).
std::string mirror_image(const Bytes& record) {
    std::string image(reg::kRecordFileHeaderSize, '\0');
    image[0] = 1;
    const std::uint16_t length = static_cast<std::uint16_t>(record.size() + reg::kRecordBlockOverhead);
    std::string block(length, '\0');
    platform::put_u16le(reinterpret_cast<std::uint8_t*>(block.data()), length);
    std::copy(record.begin(), record.end(), block.begin() + 8);
    platform::put_u16le(reinterpret_cast<std::uint8_t*>(block.data()) + length - 2, length);
    return image + block;
}

class CurrentSaleMirrorTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RecordFiles files{context};
    std::string path = dir.file("CURRENT.DAT");

    // The mirror as the start-up opens it: created when missing, for this register alone,
    // re-opened after every write.
    int open_mirror() {
        const int slot = files.recfile_open(path, 1, false, true, false);
        EXPECT_GE(slot, 0);
        return slot;
    }

    std::string on_disk() const { return testsupport::read_whole_file(path); }
};

TEST_F(CurrentSaleMirrorTest, ThousandRewritesOfAGrowingSaleLeaveOneRecord) {
    const int slot = open_mirror();
    Bytes sale;
    for (int i = 0; i < 1000; ++i) {
        const int lines = 1 + i * 39 / 999; // 1 line at first, 40 at the end
        sale = saletest::make_sale("000123", lines, static_cast<std::uint32_t>(i));
        ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale.data(), sale.size()), 0)
            << "rewrite " << i;
        ASSERT_EQ(
            platform::fs::file_size(path),
            static_cast<std::int64_t>(reg::kRecordFileHeaderSize + reg::kRecordBlockOverhead + sale.size()))
            << "rewrite " << i;
    }
    EXPECT_EQ(sale.size(), 359u + 40u * 141u);
    EXPECT_EQ(on_disk(), mirror_image(sale));
    files.recfile_close(slot);

    // Read back through a fresh open, as the next start-up does.
    const int again = open_mirror();
    Bytes record;
    ASSERT_EQ(files.recfile_first(again, record), 1);
    EXPECT_EQ(record, sale);
    EXPECT_EQ(files.recfile_next(again, record), 0);
}

TEST_F(CurrentSaleMirrorTest, RecordOfAnEarlierRunIsReplaced) {
    const Bytes interrupted = saletest::make_sale("000007", 6, 1);
    {
        const int slot = open_mirror();
        ASSERT_EQ(files.recfile_append(slot, interrupted), 0);
        files.recfile_close(slot);
    }
    const int slot = open_mirror();
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1); // the start-up reads the interrupted sale
    const Bytes resumed = saletest::make_sale("000007", 7, 2);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, resumed.data(), resumed.size()), 0);
    EXPECT_EQ(on_disk(), mirror_image(resumed));
}

TEST_F(CurrentSaleMirrorTest, EmptyMirrorGetsTheSale) {
    const int slot = open_mirror();
    EXPECT_EQ(platform::fs::file_size(path), reg::kRecordFileHeaderSize);
    const Bytes header_only = saletest::make_sale("", 0, 3);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, header_only.data(), header_only.size()), 0);
    EXPECT_EQ(on_disk(), mirror_image(header_only));
}

TEST_F(CurrentSaleMirrorTest, MirrorLeftWithSeveralRecordsKeepsOnlyTheSale) {
    const int slot = open_mirror();
    for (int n = 0; n < 3; ++n) {
        const Bytes old = saletest::make_sale("000001", n, static_cast<std::uint32_t>(n));
        ASSERT_EQ(files.recfile_append(slot, old), 0);
    }
    // The current position is the last record; the first has been deleted already.
    Bytes record;
    ASSERT_EQ(files.recfile_first(slot, record), 1);
    ASSERT_EQ(files.recfile_delete(slot), 0);
    ASSERT_EQ(files.recfile_last(slot, record), 1);

    const Bytes sale = saletest::make_sale("000002", 4, 9);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale.data(), sale.size()), 0);
    EXPECT_EQ(on_disk(), mirror_image(sale));
}

TEST_F(CurrentSaleMirrorTest, BufferRewriteStoresTheHeaderAndItsLines) {
    const int slot = open_mirror();
    shared::TransactionBuffer sale(0);
    sale.new_transaction();
    sale.header().set_text("posnum", "000045");
    sale.header().set_integer("status", 3);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale), 0);
    const std::span<const std::uint8_t> header_only = sale.stored_record();
    EXPECT_EQ(on_disk(), mirror_image(Bytes(header_only.begin(), header_only.end())));

    shared::SaleLine line;
    line.fields().set_text("code", "ABC");
    sale.add_line(line);
    sale.add_line(line);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale), 0);
    const std::span<const std::uint8_t> two_lines = sale.stored_record();
    EXPECT_EQ(two_lines.size(), 359u + 2u * 141u);
    EXPECT_EQ(on_disk(), mirror_image(Bytes(two_lines.begin(), two_lines.end())));
}

TEST_F(CurrentSaleMirrorTest, RefusedRewriteLeavesTheMirrorAsItWas) {
    const int slot = open_mirror();
    const Bytes sale = saletest::make_sale("000003", 2, 4);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale.data(), sale.size()), 0);
    const std::string before = on_disk();

    Bytes damaged = saletest::make_sale("000003", 3, 5);
    EXPECT_EQ(reg::rewrite_current_transaction(files, slot, damaged.data(), 500), -1); // 500 bytes, 3 lines
    EXPECT_EQ(reg::rewrite_current_transaction(files, -1, sale.data(), sale.size()), -1);
    files.recfile_close(slot);
    EXPECT_EQ(reg::rewrite_current_transaction(files, slot, sale.data(), sale.size()), -1); // closed slot
    EXPECT_EQ(on_disk(), before);
}

// The first `lines` lines of `full` under its header, the header's line count set to them: a
// sale as it grows or shrinks line by line.
Bytes first_lines(const Bytes& full, int lines) {
    Bytes record(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(shared::kSaleHeaderSize +
                                                                          shared::kSaleLineSize * lines));
    const shared::SaleFields header({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    header.set_integer("line_count", lines);
    return record;
}

struct MirrorStep {
    const char* name;
    int lines;
    int changed_line = -1; // a byte of this line's description differs from the sale before
};
[[maybe_unused]] void PrintTo(const MirrorStep& step, std::ostream* os) { *os << step.name; }

TEST_F(CurrentSaleMirrorTest, ChangedBytesLeaveTheFileAWholeRewriteLeaves) {
    const Bytes full = saletest::make_sale("000077", 30, 11);
    const std::vector<MirrorStep> steps = {
        {"header only", 0},       {"first line", 1},
        {"second line", 2},       {"ten lines", 10},
        {"same sale again", 10},  {"an earlier line re-priced", 10, 3},
        {"one more line", 11, 0}, {"voided back to eight", 8},
        {"back to thirty", 30},   {"last line changed", 30, 29},
        {"one line left", 1},     {"header only again", 0},
    };
    const std::string whole_path = dir.file("WHOLE.DAT");
    const int slot = open_mirror();
    const int whole = files.recfile_open(whole_path, 1, false, true, false);
    ASSERT_GE(whole, 0);
    Bytes base = full;
    std::uint8_t mark = 1;
    for (const MirrorStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.changed_line >= 0)
            base[shared::kSaleHeaderSize + shared::kSaleLineSize * static_cast<std::size_t>(step.changed_line) + 20] ^=
                mark++;
        const Bytes sale = first_lines(base, step.lines);
        ASSERT_EQ(reg::rewrite_current_transaction(files, slot, sale.data(), sale.size()), 0);
        ASSERT_EQ(reg::rewrite_current_transaction(files, whole, sale.data(), sale.size(), reg::MirrorWrite::Whole),
                  0);
        EXPECT_EQ(on_disk(), mirror_image(sale));
        EXPECT_EQ(on_disk(), testsupport::read_whole_file(whole_path));
    }
    files.recfile_close(slot);
    const int again = open_mirror();
    Bytes record;
    ASSERT_EQ(files.recfile_first(again, record), 1);
    EXPECT_EQ(record, first_lines(base, 0));
}

// A byte the sale does not change is not written again: a rewrite that had written the whole
// record would have put the file's byte back.
TEST_F(CurrentSaleMirrorTest, ARewriteWritesOnlyWhatChanged) {
    const Bytes full = saletest::make_sale("000078", 12, 12);
    const int slot = open_mirror();
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, first_lines(full, 10).data(),
                                               first_lines(full, 10).size()),
              0);
    const std::uint64_t untouched = reg::kRecordFileHeaderSize + 8 + shared::kSaleHeaderSize + 5;
    {
        platform::fs::File outside(path, platform::fs::OpenMode::ReadWrite);
        const std::uint8_t byte = 0x5A;
        outside.write_at(untouched, &byte, 1);
    }
    const Bytes grown = first_lines(full, 12);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, grown.data(), grown.size()), 0);
    std::string expected = mirror_image(grown);
    expected[untouched] = 0x5A;
    EXPECT_EQ(on_disk(), expected);
    // Written whole, the file is the sale again.
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, grown.data(), grown.size(), reg::MirrorWrite::Whole), 0);
    EXPECT_EQ(on_disk(), mirror_image(grown));
}

// A mirror not as this slot last left it (grown on disk, holding a record appended after it,
// or freed of it) is written whole.
TEST_F(CurrentSaleMirrorTest, AMirrorChangedSinceTheLastWriteIsWrittenWhole) {
    const Bytes first = saletest::make_sale("000079", 4, 13);
    const Bytes second = saletest::make_sale("000079", 5, 14);
    const std::vector<std::pair<const char*, std::function<void(int)>>> changes = {
        {"bytes added on disk",
         [&](int) {
             platform::fs::File outside(path, platform::fs::OpenMode::ReadWrite);
             const std::uint8_t junk[3] = {1, 2, 3};
             outside.write_at(outside.size(), junk, sizeof junk);
         }},
        {"a second record appended", [&](int slot) { ASSERT_EQ(files.recfile_append(slot, first), 0); }},
        {"the record deleted",
         [&](int slot) {
             Bytes record;
             ASSERT_EQ(files.recfile_first(slot, record), 1);
             ASSERT_EQ(files.recfile_delete(slot), 0);
             EXPECT_EQ(files.recfile_replace_only_record(slot, second), 0);
         }},
        {"the block length changed on disk",
         [&](int) {
             platform::fs::File outside(path, platform::fs::OpenMode::ReadWrite);
             const std::uint8_t length[2] = {0x10, 0x00};
             outside.write_at(reg::kRecordFileHeaderSize, length, 2);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        platform::fs::remove_file(path);
        const int slot = open_mirror();
        ASSERT_EQ(reg::rewrite_current_transaction(files, slot, first.data(), first.size()), 0);
        change(slot);
        ASSERT_EQ(reg::rewrite_current_transaction(files, slot, second.data(), second.size()), 0);
        EXPECT_EQ(on_disk(), mirror_image(second));
        files.recfile_close(slot);
    }
}

} // namespace

namespace {

// A rewrite stopped after one of its writes, as a kill there would leave the files: the hook
// throws something no writer of the files catches, so nothing more is written.
struct MirrorStopped {
    int write;
};

int mirror_stop_at = -1;

void stop_mirror_write(int write) {
    if (write == mirror_stop_at) throw MirrorStopped{write};
}

struct MirrorKillCase {
    const char* name;
    int lines_before;
    int lines_after;
    bool same_run; // the rewrite follows the slot's own last write (only the changed bytes)
};

[[maybe_unused]] void PrintTo(const MirrorKillCase& c, std::ostream* os) {
    *os << c.name;
}

const MirrorKillCase kMirrorKillCases[] = {
    {"a_line_added", 3, 4, true},
    {"lines_voided_away", 6, 2, true},
    {"a_line_changed", 5, 5, true},
    {"first_line_of_a_new_sale", 0, 1, true},
    {"after_a_restart_a_line_added", 3, 4, false},
    {"after_a_restart_lines_dropped", 7, 1, false},
};

class CurrentSaleMirrorKillTest : public CurrentSaleMirrorTest,
                                  public ::testing::WithParamInterface<MirrorKillCase> {
protected:
    void TearDown() override { reg::SetMirrorWriteHook(nullptr); }
};

// Killed after each write point of the rewrite in turn (the side record, every write and cut of
// the mirror, the side record's mark), then opened as the next start-up opens it: the mirror
// holds the sale after the key, whole (a kill before the side record is whole leaves the sale
// before it: ASideRecordWrittenOnlyInPartIsNotUsed).
TEST_P(CurrentSaleMirrorKillTest, AKillAtAnyWriteLeavesTheSaleBeforeOrAfterWhole) {
    const MirrorKillCase& c = GetParam();
    const Bytes full = saletest::make_sale("000090", 8, 21);
    const Bytes before = first_lines(full, c.lines_before);
    Bytes after = first_lines(full, c.lines_after);
    after[shared::kSaleHeaderSize - 40] ^= 0x33; // the header's totals change with every key
    if (c.lines_after > 0) after[shared::kSaleHeaderSize + 30] ^= 0x55;
    int points = 0;
    for (int stop = 0;; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        const std::string folder = dir.file("run" + std::to_string(stop));
        testsupport::make_dirs(folder);
        const std::string mirror = folder + "/CURRENT.DAT";
        bool stopped = false;
        {
            reg::RecordFiles run{context};
            int slot = run.recfile_open(mirror, 1, false, true, false);
            ASSERT_GE(slot, 0);
            ASSERT_EQ(reg::rewrite_current_transaction(run, slot, before.data(), before.size()), 0);
            if (!c.same_run) {
                run.recfile_close(slot);
                slot = run.recfile_open(mirror, 1, false, true, false);
            }
            mirror_stop_at = stop;
            reg::SetMirrorWriteHook(stop_mirror_write);
            try {
                EXPECT_EQ(reg::rewrite_current_transaction(run, slot, after.data(), after.size()), 0);
            } catch (const MirrorStopped&) {
                stopped = true;
            }
            reg::SetMirrorWriteHook(nullptr);
        }
        // The next start-up.
        EXPECT_GE(reg::RecoverCurrentTransaction(mirror), 0);
        reg::RecordFiles next{context};
        const int slot = next.recfile_open(mirror, 1, false, true, false);
        ASSERT_GE(slot, 0);
        Bytes record;
        ASSERT_EQ(next.recfile_first(slot, record), 1);
        // Once its side record is whole, the rewrite always ends with the sale after the key.
        EXPECT_TRUE(record == after) << (record == before ? "the sale before" : "neither sale");
        EXPECT_EQ(testsupport::read_whole_file(mirror), mirror_image(record));
        EXPECT_EQ(next.recfile_next(slot, record), 0);
        if (!stopped) break;
        ++points;
        ASSERT_LT(stop, 100) << "the rewrite never ended";
    }
    EXPECT_GE(points, 3) << "the side record, a write of the mirror and the mark";
}

INSTANTIATE_TEST_SUITE_P(Rewrites, CurrentSaleMirrorKillTest, ::testing::ValuesIn(kMirrorKillCases),
                         [](const ::testing::TestParamInfo<MirrorKillCase>& info) {
                             return std::string(info.param.name);
                         });

// A side record written only in part (the kill came in the middle of its one write, over the
// bytes of an earlier, longer sale) is not used: the mirror holds the sale before the key.
TEST_F(CurrentSaleMirrorTest, ASideRecordWrittenOnlyInPartIsNotUsed) {
    const Bytes longer = saletest::make_sale("000091", 4, 31);
    const Bytes before = saletest::make_sale("000091", 2, 32);
    const Bytes after = saletest::make_sale("000091", 3, 33);
    const int slot = open_mirror();
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, longer.data(), longer.size()), 0);
    ASSERT_EQ(reg::rewrite_current_transaction(files, slot, before.data(), before.size()), 0);
    files.recfile_close(slot);
    const std::string side = reg::MirrorSideRecordPath(path);
    const std::string old_side = testsupport::read_whole_file(side);
    // The side record the rewrite to `after` writes first, whole (made elsewhere, marked begun).
    const std::string scratch = dir.file("scratch");
    testsupport::make_dirs(scratch);
    std::string image;
    {
        reg::RecordFiles elsewhere{context};
        const int other = elsewhere.recfile_open(scratch + "/CURRENT.DAT", 1, false, true, false);
        ASSERT_EQ(reg::rewrite_current_transaction(elsewhere, other, after.data(), after.size()), 0);
        image = testsupport::read_whole_file(scratch + "/" + reg::kMirrorSideRecordName);
        image[8] = 1;
    }
    ASSERT_GT(old_side.size(), image.size());
    for (const std::size_t cut : {std::size_t{5}, std::size_t{20}, image.size() / 2, image.size() - 1}) {
        SCOPED_TRACE("written up to byte " + std::to_string(cut));
        testsupport::write_text_file(side, image.substr(0, cut) + old_side.substr(cut));
        EXPECT_EQ(reg::RecoverCurrentTransaction(path), 0);
        EXPECT_EQ(on_disk(), mirror_image(before));
    }
    // Whole, it is finished.
    testsupport::write_text_file(side, image);
    EXPECT_EQ(reg::RecoverCurrentTransaction(path), 1);
    EXPECT_EQ(on_disk(), mirror_image(after));
    EXPECT_EQ(reg::RecoverCurrentTransaction(path), 0) << "marked made";
}

} // namespace
