// The day-close flag QVMCLOSE.DAT and the loading of the totals records: when "CLOSED" resets
// the terminal totals, what the flag file reads after, and the byte-0 lock around the reset
// (taken for it even when the caller reads without the lock).
#include "register/core/day_close.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/data/totals_files.h"
#include "register_fixture.h"
#include "shared/sale/totals_records.h"

namespace {

namespace fs = platform::fs;
using shared::StoreTagField;
using shared::TotalsField;

class DayCloseTest : public testsupport::RegisterContextTest {
protected:
    std::string terminal_dir = fx.root + "/TERM0";

    void SetUp() override {
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        fx.set_store_number(StoreTagField::support_network_offline, 1);
        context.LoadSettingsRecords();
        context.OfflineFlag = 0;
        // Totals of the day so far: cash in drawer 55.00, grand positive sales 900.00.
        std::vector<std::uint8_t> summary(shared::kTerminalTotalsSize, 0);
        shared::TerminalTotals(summary).set_amount(TotalsField::cash_in_drawer, 55.0);
        fx.write_file(terminal_dir, "summary.dat", summary);
        std::vector<std::uint8_t> grand(shared::kGrandTotalsSize, 0x5A);
        shared::GrandTotals(grand).set_amount(shared::GrandField::positive_sales, 900.0);
        fx.write_file(terminal_dir, "grand.dat", grand);
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
    }

    void write_flag(const std::string& text) { fs::write_file(terminal_dir + "/QVMCLOSE.DAT", text); }
    std::string flag() const { return fs::read_file(terminal_dir + "/QVMCLOSE.DAT"); }
    double drawer_on_disk() const {
        const std::string bytes = fs::read_file(terminal_dir + "/summary.dat");
        double value = 0;
        std::memcpy(&value, bytes.data() + 2654, 8);
        return value;
    }
    double drawer_in_memory() {
        return shared::TerminalTotals(fx.totals.totals_block()).amount(TotalsField::cash_in_drawer);
    }
    // Whether byte 0 of summary.dat is locked, seen from another open file.
    bool lock_held() const {
        fs::File other(terminal_dir + "/summary.dat", fs::OpenMode::ReadWrite);
        return other.is_locked_by_other(0, 1, fs::LockKind::Exclusive);
    }
};

struct DayCloseCase {
    const char* label;
    std::optional<std::string> flag; // none: no QVMCLOSE.DAT
    int support_offline;
    bool offline;
    bool reset;
    std::string flag_after; // the file's bytes after the call (when it exists)
};

void PrintTo(const DayCloseCase& c, std::ostream* out) {
    *out << c.label;
}

class DayCloseFlag : public DayCloseTest, public ::testing::WithParamInterface<DayCloseCase> {};

TEST_P(DayCloseFlag, ResetsOnlyOnClosedWithOfflineSupportWhileOnline) {
    const DayCloseCase& c = GetParam();
    fx.set_store_number(StoreTagField::support_network_offline, c.support_offline);
    context.LoadSettingsRecords();
    context.OfflineFlag = c.offline ? 1 : 0;
    if (c.flag) write_flag(*c.flag);

    ASSERT_EQ(reg::LoadTotalsAfterDayClose(context, false), 0);

    EXPECT_EQ(drawer_in_memory(), c.reset ? 0.0 : 55.0);
    EXPECT_EQ(drawer_on_disk(), c.reset ? 0.0 : 55.0);
    if (c.flag) {
        EXPECT_EQ(flag(), c.flag_after);
    }
    // The grand totals are never reset and keep their other bytes.
    const shared::ConstGrandTotals grand(fx.totals.grand_block());
    EXPECT_EQ(grand.amount(shared::GrandField::positive_sales), 900.0);
    EXPECT_EQ(fx.totals.grand_block()[0], 0x5A);
    EXPECT_FALSE(lock_held());
}

const DayCloseCase kDayCloseCases[] = {
    {"closed_online", "CLOSED", 1, false, true, "OPEN\r\n"},
    {"closed_with_more_text", "CLOSED by day end\r\nstore 4\r\n", 1, false, true,
     "OPEN\r\n by day end\r\nstore 4\r\n"},
    {"closed_offline", "CLOSED", 1, true, false, "CLOSED"},
    {"closed_without_offline_support", "CLOSED", 0, false, false, "CLOSED"},
    {"open", "OPEN\r\n", 1, false, false, "OPEN\r\n"},
    {"closed_on_second_line", "\r\nCLOSED", 1, false, false, "\r\nCLOSED"},
    {"lower_case", "closed", 1, false, false, "closed"},
    {"no_flag_file", std::nullopt, 1, false, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Flags, DayCloseFlag, ::testing::ValuesIn(kDayCloseCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DayCloseTest, WithTheLockFlagTheLockStaysHeldAfterTheReset) {
    write_flag("CLOSED");
    ASSERT_EQ(reg::LoadTotalsAfterDayClose(context, true), 0);
    EXPECT_EQ(drawer_in_memory(), 0.0);
    EXPECT_EQ(flag(), "OPEN\r\n");
    EXPECT_TRUE(lock_held());
    fx.totals.unlock_totals();
    EXPECT_FALSE(lock_held());
}

TEST_F(DayCloseTest, LockHeldElsewhereDefersTheResetOfAReaderAndRefusesALockedLoad) {
    write_flag("CLOSED");
    fs::File holder(terminal_dir + "/summary.dat", fs::OpenMode::ReadWrite);
    ASSERT_TRUE(holder.try_lock(0, 1, fs::LockKind::Exclusive));

    // A reader still loads, but leaves the reset for a call that can have the lock.
    const std::int64_t start = fx.clock.ticks_ms();
    ASSERT_EQ(reg::LoadTotalsAfterDayClose(context, false), 0);
    EXPECT_GE(fx.clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs);
    EXPECT_EQ(drawer_in_memory(), 55.0);
    EXPECT_EQ(flag(), "CLOSED");

    // A writer asking for the lock gets -1 and nothing changes.
    EXPECT_EQ(reg::LoadTotalsAfterDayClose(context, true), -1);
    EXPECT_EQ(flag(), "CLOSED");
    EXPECT_EQ(drawer_on_disk(), 55.0);

    holder.unlock(0, 1);
    ASSERT_EQ(reg::LoadTotalsAfterDayClose(context, false), 0);
    EXPECT_EQ(flag(), "OPEN\r\n");
    EXPECT_EQ(drawer_on_disk(), 0.0);
    EXPECT_FALSE(lock_held());
}

} // namespace
