// Tests of the register number: the number file's rules, its names and places, the lock, the
// Retry/Cancel box of a number file that cannot be used, and two processes taking numbers
// from one shared file.
#include "register/sale/register_number.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "sale_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;

class PosnumTest : public saletest::SaleTest {
protected:
    std::string shared_file(std::string_view name = "POSNUM.DAT") const {
        return fx.sharedData + "/" + std::string(name);
    }
    std::string local_file(std::string_view name = "POSNUM.DAT") const {
        return fx.term + "/" + std::string(name);
    }
};

// What the shared number file holds before (-1: missing, -2: empty) and what it hands out
// and leaves.
struct PosnumFileCase {
    std::int64_t before;
    std::int32_t handed;
    std::int32_t left;
};
void PrintTo(const PosnumFileCase& c, std::ostream* os) {
    *os << (c.before == -1   ? std::string("missing")
            : c.before == -2 ? std::string("empty")
                             : std::to_string(c.before));
}

class PosnumFile : public PosnumTest, public ::testing::WithParamInterface<PosnumFileCase> {};

TEST_P(PosnumFile, HandsOutAndLeavesNext) {
    const PosnumFileCase& c = GetParam();
    if (c.before == -2) platform::fs::write_file(shared_file(), "");
    if (c.before >= 0) write_number(shared_file(), static_cast<std::int32_t>(c.before));
    EXPECT_EQ(reg::GetNextPosnum(context), c.handed);
    EXPECT_EQ(read_number(shared_file()), c.left);
    EXPECT_TRUE(logged("Get Posnum: " + std::to_string(c.handed)));
    EXPECT_TRUE(fx.ui.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, PosnumFile,
                         ::testing::Values(PosnumFileCase{-1, 1, 2}, PosnumFileCase{-2, 1, 2},
                                           PosnumFileCase{0, 1, 2}, PosnumFileCase{41, 41, 42},
                                           PosnumFileCase{999998, 999998, 999999},
                                           PosnumFileCase{999999, 999999, 100000}));

TEST_F(PosnumTest, CashierSeriesUsesItsOwnFile) {
    store(StoreTagField::trans_num_location, 2);
    context.Cashier = 7;
    write_number(shared_file("POS0007.DAT"), 55);
    EXPECT_EQ(reg::PosnumFileName(context), "POS0007.DAT");
    EXPECT_EQ(reg::GetNextPosnum(context), 55);
    EXPECT_EQ(read_number(shared_file("POS0007.DAT")), 56);
    EXPECT_FALSE(platform::fs::file_exists(shared_file()));
}

TEST_F(PosnumTest, TerminalSeriesWithoutDirectoryEntryUsesWorkingFolder) {
    store(StoreTagField::trans_num_location, 1);
    EXPECT_EQ(reg::GetNextPosnum(context), 1);
    EXPECT_EQ(read_number(local_file()), 2);
    EXPECT_FALSE(platform::fs::file_exists(shared_file()));
}

TEST_F(PosnumTest, TerminalSeriesUsesTheTerminalsDirectory) {
    const std::string folder = fx.root + "/term0";
    testsupport::make_dirs(folder);
    fx.set_store_text(StoreTagField::TerminalDirs, folder);
    store(StoreTagField::trans_num_location, 1);
    write_number(folder + "/POSNUM.DAT", 300);
    EXPECT_EQ(reg::GetNextPosnum(context), 300);
    EXPECT_EQ(read_number(folder + "/POSNUM.DAT"), 301);
    EXPECT_FALSE(platform::fs::file_exists(local_file()));
}

TEST_F(PosnumTest, OfflineRegisterUsesWorkingFolderUnlocked) {
    store(StoreTagField::support_network_offline, 1);
    write_number(shared_file(), 500);
    write_number(local_file(), 20);
    context.OfflineFlag = 1;
    // Another holder's lock on the working folder's file does not matter: it is not locked.
    platform::fs::File holder(local_file(), platform::fs::OpenMode::ReadWrite);
    ASSERT_TRUE(holder.try_lock(0, 4));
    EXPECT_EQ(reg::GetNextPosnum(context), 20);
    EXPECT_EQ(read_number(local_file()), 21);
    EXPECT_EQ(read_number(shared_file()), 500);

    // Online again: the shared file.
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::GetNextPosnum(context), 500);
    EXPECT_EQ(read_number(shared_file()), 501);
}

TEST_F(PosnumTest, UnopenableFileAsksAndCancelGivesFallback) {
    platform::fs::make_directory(shared_file()); // a folder where the file should be
    fx.ui.expect(ModalResult::Retry);
    fx.ui.expect(ModalResult::Cancel);
    const int sleeps = fx.clock.sleeps();
    EXPECT_EQ(reg::GetNextPosnum(context), 100000);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(boxes.size(), 2u) << fx.ui.transcript();
    EXPECT_NE(boxes[0].text.find("POSNUM.DAT"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].buttons, platform::ui::buttons::RetryCancel);
    // 50 tries 100 ms apart before each box.
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 100);
    EXPECT_TRUE(logged("the sale gets 100000"));
}

TEST_F(PosnumTest, HeldLockWaitsThirtySecondsThenAsks) {
    write_number(shared_file(), 9);
    platform::fs::File holder(shared_file(), platform::fs::OpenMode::ReadWrite);
    ASSERT_TRUE(holder.try_lock(0, 4));
    fx.ui.expect(ModalResult::Cancel);
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_EQ(reg::GetNextPosnum(context), 100000);
    EXPECT_GE(fx.clock.ticks_ms() - start, 30000);
    EXPECT_EQ(read_number(shared_file()), 9);
    ASSERT_EQ(fx.ui.calls_of(CallKind::Error).size(), 1u);

    // Released before the clerk's Retry: the number is taken.
    holder.close();
    fx.ui.expect(ModalResult::Retry);
    EXPECT_EQ(reg::GetNextPosnum(context), 9);
    EXPECT_EQ(read_number(shared_file()), 10);
}

TEST_F(PosnumTest, TwoProcessesTakeDistinctNumbers) {
    constexpr int kEach = 500;
    testsupport::ChildProcess first;
    testsupport::ChildProcess second;
    first.start(testsupport::helper_path("POSNUM_TAKER"), {fx.term, std::to_string(kEach)});
    second.start(testsupport::helper_path("POSNUM_TAKER"), {fx.term, std::to_string(kEach)});
    ASSERT_EQ(first.read_line(), "ready");
    ASSERT_EQ(second.read_line(), "ready");
    ASSERT_TRUE(first.write_line("go"));
    ASSERT_TRUE(second.write_line("go"));
    std::set<int> numbers;
    int taken = 0;
    for (testsupport::ChildProcess* child : {&first, &second}) {
        for (int n = 0; n < kEach; ++n) {
            const auto line = child->read_line(60000);
            ASSERT_TRUE(line.has_value());
            numbers.insert(std::stoi(*line));
            ++taken;
        }
        EXPECT_EQ(child->read_line(), "done");
        EXPECT_EQ(child->wait(), 0);
    }
    EXPECT_EQ(taken, 2 * kEach);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(2 * kEach));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
    EXPECT_EQ(read_number(shared_file()), 2 * kEach + 1);
}

} // namespace
