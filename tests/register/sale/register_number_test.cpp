// Tests of the register number: the number file's rules, its names and places, the lock, the
// Retry/Cancel box of a number file that cannot be used, two processes taking numbers from
// one shared file, and a linked register's offline reserve (filled online, used offline,
// used up, at the series' wrap, after a stop between its two writes, beside another till).
#include "register/sale/register_number.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "sale_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::SysTagField;

constexpr std::int32_t K = reg::kOfflineReserveCount;
using Pair = std::pair<std::int64_t, std::int64_t>;

class PosnumTest : public saletest::SaleTest {
protected:
    std::string shared_file(std::string_view name = "POSNUM.DAT") const {
        return fx.sharedData + "/" + std::string(name);
    }
    std::string local_file(std::string_view name = "POSNUM.DAT") const {
        return fx.term + "/" + std::string(name);
    }
    void linked(std::int64_t location = 0) {
        fx.set_store_number(StoreTagField::support_network_offline, 1);
        fx.set_store_number(StoreTagField::trans_num_location, location);
        context.LoadSettingsRecords();
    }
    // The (next, last) pair of a reserve file; {-1, -1} when it is missing or not 8 bytes.
    static Pair read_reserve(const std::string& path) {
        if (!platform::fs::file_exists(path)) return {-1, -1};
        const std::string bytes = platform::fs::read_file(path);
        if (bytes.size() != 8) return {-1, -1};
        const auto word = [&](int at) {
            const auto b = [&](int i) {
                return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i]));
            };
            return static_cast<std::int64_t>(static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
        };
        return {word(0), word(4)};
    }
    static void write_reserve(const std::string& path, std::int32_t next, std::int32_t last) {
        write_number(path, next);
        const std::string first = platform::fs::read_file(path);
        write_number(path, last);
        platform::fs::write_file(path, first + platform::fs::read_file(path));
    }
    std::vector<std::int32_t> take(int count) {
        std::vector<std::int32_t> out;
        for (int n = 0; n < count; ++n)
            out.push_back(reg::GetNextPosnum(context));
        return out;
    }
};

// Another linked register of the store: its own working folder and records, numbering from
// this store's shared data folder.
struct OtherTill {
    OtherTill(const std::string& root, const std::string& shared_data, std::int64_t location = 0) : fx(root) {
        fx.set_system_text(SysTagField::data_directory, shared_data);
        fx.set_store_number(StoreTagField::support_network_offline, 1);
        fx.set_store_number(StoreTagField::trans_num_location, location);
        fx.context.LoadSettingsRecords();
    }
    testsupport::RegisterFixture fx;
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

    // No reserve yet: the working folder's file numbered the sale, and the log says so.
    EXPECT_TRUE(logged("offline reserve"));

    // Online again: the shared file, which also fills the offline reserve.
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::GetNextPosnum(context), 500);
    EXPECT_EQ(read_number(shared_file()), 501 + K);
    EXPECT_EQ(read_reserve(local_file("POSNUM.RSV")), (Pair{501, 500 + K}));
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

// --- the offline reserve of a linked register ---

// Where the number and reserve files of a series lie, and what an online take leaves.
struct ReserveSeriesCase {
    const char* name;
    std::int64_t location;
    int cashier;
    const char* number_file;
    const char* reserve_file; // "" for none
};
void PrintTo(const ReserveSeriesCase& c, std::ostream* os) { *os << c.name; }

class PosnumReserveSeries : public PosnumTest, public ::testing::WithParamInterface<ReserveSeriesCase> {};

TEST_P(PosnumReserveSeries, OnlineFillsTheReserveOnceAndOfflineUsesIt) {
    const ReserveSeriesCase& c = GetParam();
    linked(c.location);
    context.Cashier = c.cashier;
    const bool reserves = std::string(c.reserve_file).size() > 0;
    // Location 1 keeps its number in the working folder too (no terminal directory entry).
    const std::string number_path = c.location == 1 ? local_file(c.number_file) : shared_file(c.number_file);
    write_number(number_path, 41);

    EXPECT_EQ(reg::GetNextPosnum(context), 41);
    if (!reserves) {
        EXPECT_EQ(read_number(number_path), 42);
        for (const std::string& name : platform::fs::list_directory(fx.term))
            EXPECT_EQ(name.find(".RSV"), std::string::npos) << name;
        context.OfflineFlag = 1;
        EXPECT_EQ(reg::GetNextPosnum(context), 42);
        EXPECT_EQ(read_number(number_path), 43);
        return;
    }
    const std::string reserve = local_file(c.reserve_file);
    EXPECT_EQ(read_number(number_path), 42 + K);
    EXPECT_EQ(read_reserve(reserve), (Pair{42, 41 + K}));
    EXPECT_TRUE(logged("offline reserve 42-" + std::to_string(41 + K)));

    // A reserve holding numbers is not filled again.
    EXPECT_EQ(reg::GetNextPosnum(context), 42 + K);
    EXPECT_EQ(read_number(number_path), 43 + K);
    EXPECT_EQ(read_reserve(reserve), (Pair{42, 41 + K}));

    // Offline: the reserve, the shared file untouched.
    context.OfflineFlag = 1;
    EXPECT_EQ(take(2), (std::vector<std::int32_t>{42, 43}));
    EXPECT_EQ(read_reserve(reserve), (Pair{44, 41 + K}));
    EXPECT_EQ(read_number(number_path), 43 + K);
    EXPECT_FALSE(platform::fs::file_exists(local_file(c.number_file)));
}

INSTANTIATE_TEST_SUITE_P(
    Series, PosnumReserveSeries,
    ::testing::Values(ReserveSeriesCase{"store", 0, 0, "POSNUM.DAT", "POSNUM.RSV"},
                      ReserveSeriesCase{"cashier", 2, 7, "POS0007.DAT", "POS0007.RSV"},
                      ReserveSeriesCase{"terminal", 1, 0, "POSNUM.DAT", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The reserve at the series' end: never above 999999, the shared file wrapping as it does.
struct ReserveWrapCase {
    const char* name;
    std::int32_t before;
    std::int32_t shared_after;
    std::int64_t next; // -1: nothing reserved
    std::int64_t last;
};
void PrintTo(const ReserveWrapCase& c, std::ostream* os) { *os << c.name; }

class PosnumReserveWrap : public PosnumTest, public ::testing::WithParamInterface<ReserveWrapCase> {};

TEST_P(PosnumReserveWrap, ReserveStopsAtTheSeriesEnd) {
    const ReserveWrapCase& c = GetParam();
    linked();
    write_number(shared_file(), c.before);
    EXPECT_EQ(reg::GetNextPosnum(context), c.before);
    EXPECT_EQ(read_number(shared_file()), c.shared_after);
    const auto reserve = read_reserve(local_file("POSNUM.RSV"));
    if (c.next < 0) {
        // Nothing reserved: an empty reserve, filled by the next take after the wrap.
        EXPECT_TRUE(reserve.first == -1 || reserve.first > reserve.second);
        EXPECT_EQ(reg::GetNextPosnum(context), 100000);
        EXPECT_EQ(read_reserve(local_file("POSNUM.RSV")),
                  (Pair{100001, 100000 + K}));
        EXPECT_EQ(read_number(shared_file()), 100001 + K);
    } else {
        EXPECT_EQ(reserve, (Pair{c.next, c.last}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wrap, PosnumReserveWrap,
    ::testing::Values(ReserveWrapCase{"room_left", 999999 - K - 1, 999999, 999999 - K, 999998},
                      ReserveWrapCase{"ends_at_last", 999999 - K, 100000, 999999 - K + 1, 999999},
                      ReserveWrapCase{"capped", 999800, 100000, 999801, 999999},
                      ReserveWrapCase{"last_number", 999999, 100000, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PosnumTest, UsedUpReserveFallsBackToTheWorkingFolderAndLogs) {
    linked();
    write_number(shared_file(), 900);
    write_reserve(local_file("POSNUM.RSV"), 541, 541);
    write_number(local_file(), 20);
    context.OfflineFlag = 1;
    EXPECT_EQ(reg::GetNextPosnum(context), 541);
    EXPECT_FALSE(logged("used up"));
    EXPECT_EQ(take(2), (std::vector<std::int32_t>{20, 21}));
    EXPECT_TRUE(logged("POSNUM.RSV used up"));
    EXPECT_EQ(read_number(local_file()), 22);
    EXPECT_EQ(read_number(shared_file()), 900);
    EXPECT_TRUE(fx.ui.calls().empty());

    // Back online: the shared file, and a new reserve after its number.
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::GetNextPosnum(context), 900);
    EXPECT_EQ(read_reserve(local_file("POSNUM.RSV")), (Pair{901, 900 + K}));
}

TEST_F(PosnumTest, TheStartUpFillsAnEmptyReserveWithoutTakingANumber) {
    linked();
    write_number(shared_file(), 900);
    EXPECT_TRUE(reg::FillOfflineReserve(context));
    EXPECT_EQ(read_reserve(local_file("POSNUM.RSV")), (Pair{900, 899 + K}));
    EXPECT_EQ(read_number(shared_file()), 900 + K);
    // A reserve with numbers left is kept.
    EXPECT_TRUE(reg::FillOfflineReserve(context));
    EXPECT_EQ(read_number(shared_file()), 900 + K);
    // The outage before the first sale numbers from it; online the next number is the store's.
    context.OfflineFlag = 1;
    EXPECT_EQ(reg::GetNextPosnum(context), 900);
    EXPECT_FALSE(reg::FillOfflineReserve(context)) << "offline: nothing to fill from";
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::GetNextPosnum(context), 900 + K);

    // Numbers by cashier wait for the cashier: nothing is filled at the start-up.
    platform::fs::remove_file(local_file("POSNUM.RSV"));
    store(StoreTagField::trans_num_location, 2);
    EXPECT_FALSE(reg::FillOfflineReserve(context));
}

// The reserve file a stop between the shared file's advance and the reserve's write can
// leave: the reserve as it was before (used up, or none yet).
struct StoppedReserveCase {
    const char* name;
    int bytes; // -1: missing; 8: the used-up pair (542, 541)
};
void PrintTo(const StoppedReserveCase& c, std::ostream* os) { *os << c.name; }

class PosnumStoppedReserve : public PosnumTest, public ::testing::WithParamInterface<StoppedReserveCase> {};

TEST_P(PosnumStoppedReserve, StopBetweenTheWritesOnlyLeavesAGap) {
    const StoppedReserveCase& c = GetParam();
    linked();
    OtherTill other(fx.root + "/two", fx.sharedData);
    // This register took 41 and advanced the shared file past 42..541, then stopped.
    write_number(shared_file(), 42 + K);
    const std::string reserve = local_file("POSNUM.RSV");
    if (c.bytes == 8) write_reserve(reserve, 542, 541);
    if (c.bytes >= 0 && c.bytes < 8) platform::fs::write_file(reserve, std::string(static_cast<std::size_t>(c.bytes), '\x01'));

    std::set<std::int32_t> others;
    for (int n = 0; n < 3; ++n)
        others.insert(reg::GetNextPosnum(other.fx.context));
    EXPECT_EQ(others, (std::set<std::int32_t>{42 + K, 43 + 2 * K, 44 + 2 * K}));

    // Offline, nothing of the lost range and nothing the other till took.
    context.OfflineFlag = 1;
    const std::int32_t offline = reg::GetNextPosnum(context);
    EXPECT_EQ(others.count(offline), 0u);
    EXPECT_TRUE(offline < 42 || offline > 41 + K) << offline;
    EXPECT_TRUE(logged("used up"));

    // Online again: a fresh reserve after the other till's numbers.
    context.OfflineFlag = 0;
    EXPECT_EQ(reg::GetNextPosnum(context), 45 + 2 * K);
    context.OfflineFlag = 1;
    EXPECT_EQ(reg::GetNextPosnum(context), 46 + 2 * K);
    EXPECT_EQ(read_number(shared_file()), 46 + 3 * K);
}

INSTANTIATE_TEST_SUITE_P(Stops, PosnumStoppedReserve,
                         ::testing::Values(StoppedReserveCase{"no_reserve_yet", -1},
                                           StoppedReserveCase{"empty_file", 0},
                                           StoppedReserveCase{"short_file", 4},
                                           StoppedReserveCase{"used_up", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// One register offline on its reserve while another till's process numbers online from the
// shared file: no number twice.
TEST_F(PosnumTest, OfflineReserveNeverMeetsAnotherTillsOnlineNumbers) {
    constexpr int kOther = 40;
    linked();
    EXPECT_EQ(reg::GetNextPosnum(context), 1); // fills this register's reserve: 2..K+1
    context.OfflineFlag = 1;

    OtherTill other(fx.root + "/two", fx.sharedData);
    testsupport::ChildProcess child;
    child.start(testsupport::helper_path("POSNUM_TAKER"), {other.fx.term, std::to_string(kOther)});
    ASSERT_EQ(child.read_line(), "ready");
    ASSERT_TRUE(child.write_line("go"));
    const std::vector<std::int32_t> offline = take(K);
    std::vector<std::int32_t> online;
    for (int n = 0; n < kOther; ++n) {
        const auto line = child.read_line(60000);
        ASSERT_TRUE(line.has_value());
        online.push_back(std::stoi(*line));
    }
    EXPECT_EQ(child.read_line(), "done");
    EXPECT_EQ(child.wait(), 0);

    std::set<std::int32_t> all{1};
    for (const std::int32_t n : offline)
        all.insert(n);
    for (const std::int32_t n : online)
        all.insert(n);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(1 + K + kOther));
    EXPECT_EQ(offline.front(), 2);
    EXPECT_EQ(offline.back(), K + 1);
    EXPECT_EQ(online.front(), K + 2); // then its own reserve, then on after it
    EXPECT_EQ(online.back(), 2 * K + kOther + 1);
    EXPECT_FALSE(logged("used up"));
}

} // namespace
