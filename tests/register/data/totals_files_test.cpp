// Tests of the terminal and grand totals files: where they lie, their creation, the byte
// lock against another process and the reported writes.
#include "register/data/totals_files.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

class TotalsFilesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    std::string work = dir.file("work");
    std::string term = dir.file("TERM01");
    reg::RegisterDataContext context{clock, ui, work};
    reg::RegisterSettings settings{context};
    reg::TotalsFiles totals{settings};

    void SetUp() override {
        testsupport::make_dirs(work);
        testsupport::make_dirs(term);
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(work + "/systag.dat", sys);
        std::vector<std::uint8_t> store(shared::kStoreTagSize, 0);
        platform::write_text(store, shared::storetag_field(shared::StoreTagField::TerminalDirs), term, 1);
        platform::write_text(store, shared::storetag_field(shared::StoreTagField::TerminalDirs),
                             dir.file("missing"), 2);
        testsupport::write_binary_file(dir.file("STORETAG.DAT"), store);
        settings.read_system_tag();
        settings.store_tag();
    }
};

TEST_F(TotalsFilesTest, FilesLieInTheTerminalDirectoryAndAreCreatedWithZeros) {
    ASSERT_NE(totals.open_totals(1), nullptr);
    EXPECT_EQ(totals.totals_path(), term + "\\summary.dat");
    EXPECT_EQ(testsupport::read_whole_file(term + "/summary.dat"), std::string(3558, '\0'));
    EXPECT_EQ(testsupport::read_whole_file(term + "/grand.dat"), std::string(64, '\0'));
    EXPECT_EQ(totals.totals_record(), totals.totals_block().data());
}

TEST_F(TotalsFilesTest, TotalsLocalUsesTheWorkingDirectory) {
    context.set_totals_local();
    ASSERT_NE(totals.open_totals(1), nullptr);
    EXPECT_TRUE(platform::fs::file_exists(work + "/summary.dat"));
    EXPECT_TRUE(platform::fs::file_exists(work + "/grand.dat"));
    EXPECT_FALSE(platform::fs::file_exists(term + "/summary.dat"));
}

TEST_F(TotalsFilesTest, MissingTerminalDirectoryFailsTheOpen) {
    EXPECT_EQ(totals.open_totals(2), nullptr);
    EXPECT_EQ(totals.read_totals(false), -1);
}

TEST_F(TotalsFilesTest, ReadAndWriteMoveBothRecordsWhole) {
    std::string summary(3558, '\0');
    summary[0] = 'S';
    summary[3557] = 'E';
    std::string grand(64, 'g');
    testsupport::write_text_file(term + "/summary.dat", summary);
    testsupport::write_text_file(term + "/grand.dat", grand);
    ASSERT_NE(totals.open_totals(1), nullptr);
    EXPECT_EQ(totals.totals_block()[0], 0); // zeroed at open
    EXPECT_EQ(totals.read_totals(true), 3558);
    EXPECT_EQ(totals.totals_block()[3557], 'E');
    EXPECT_EQ(totals.grand_block()[63], 'g');

    totals.totals_block()[1] = 'X';
    totals.grand_block()[0] = 'G';
    EXPECT_EQ(totals.write_grand_totals(true), reg::kTotalsWritten);
    EXPECT_EQ(testsupport::read_whole_file(term + "/summary.dat").substr(0, 2), "SX");
    EXPECT_EQ(testsupport::read_whole_file(term + "/grand.dat").substr(0, 2), "Gg");
    platform::fs::File other(term + "/summary.dat", platform::fs::OpenMode::ReadWrite);
    EXPECT_FALSE(other.is_locked_by_other(0, 1)); // released
}

TEST_F(TotalsFilesTest, FailedWritesAreReportedAndAFailedTotalsWriteKeepsTheLock) {
    ASSERT_NE(totals.open_totals(1), nullptr);
    ASSERT_EQ(totals.lock_totals(), 0);
    platform::fs::File other(term + "/summary.dat", platform::fs::OpenMode::ReadWrite);

    totals.totals_block().resize(10); // no whole record to write
    EXPECT_EQ(totals.write_grand_totals(true), reg::kTotalsWriteFailed);
    EXPECT_TRUE(other.is_locked_by_other(0, 1));

    totals.totals_block().resize(reg::kTotalsBytes);
    totals.grand_block().resize(3);
    EXPECT_EQ(totals.write_grand_totals(true), reg::kGrandWriteFailed);
    EXPECT_FALSE(other.is_locked_by_other(0, 1));
}

TEST_F(TotalsFilesTest, LockHeldByAnotherProcessTimesOutOnTheClock) {
    std::string summary(3558, 'n');
    testsupport::write_text_file(term + "/summary.dat", summary);
    ASSERT_NE(totals.open_totals(1), nullptr);
    totals.totals_block()[0] = 'm'; // the block as the caller left it

    testsupport::ChildProcess locker;
    locker.start(testsupport::helper_path("RANGE_LOCKER"), {term + "/summary.dat", "0", "1"});
    ASSERT_EQ(locker.read_line(), "locked");

    const std::int64_t start = clock.ticks_ms();
    EXPECT_EQ(totals.read_totals(true), -1);
    EXPECT_GE(clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs);
    EXPECT_LT(clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs + 1000);
    EXPECT_GT(clock.sleeps(), 100); // slept between tries
    EXPECT_EQ(totals.totals_block()[0], 'm');
    EXPECT_TRUE(ui.calls().empty()); // no message

    locker.write_line("release");
    EXPECT_EQ(locker.wait(), 0);
    EXPECT_EQ(totals.read_totals(true), 3558);
    EXPECT_EQ(totals.totals_block()[0], 'n');
    totals.unlock_totals();
}

} // namespace
