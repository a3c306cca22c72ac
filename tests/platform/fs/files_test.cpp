// Tests of the file helpers and of open files: modes, positional I/O, close-on-exec, and
// byte-range locks within this process and against a helper process holding them.
#include "platform/fs/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "temp_dir.h"

namespace fs = platform::fs;
using fs::File;
using fs::LockKind;
using fs::OnFailure;
using fs::OpenMode;
using testsupport::make_dirs;
using testsupport::read_whole_file;
using testsupport::write_text_file;

namespace {

template <typename Call> std::string file_error_of(Call&& call) {
    try {
        call();
    } catch (const platform::FileError& e) {
        return e.what();
    }
    return "";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Installs a drive map for the test's duration (the helpers use the process's map).
class DriveMapScope {
public:
    explicit DriveMapScope(fs::DriveMap map) : old_(fs::drive_map()) { fs::set_drive_map(std::move(map)); }
    ~DriveMapScope() { fs::set_drive_map(old_); }

private:
    fs::DriveMap old_;
};

} // namespace

// ---- helpers ------------------------------------------------------------------------------

class FileHelpersTest : public testsupport::DataDirTest {};

TEST_F(FileHelpersTest, ExistsAndSizeTellFilesFromFoldersAndMissingNames) {
    write_text_file(dir.file("Data/PLU.DBF"), "12345");
    EXPECT_TRUE(fs::file_exists(dir.file("data/plu.dbf")));
    EXPECT_FALSE(fs::file_exists(dir.file("Data")));
    EXPECT_FALSE(fs::file_exists(dir.file("Data/NONE.DBF")));
    EXPECT_TRUE(fs::directory_exists(dir.file("DATA")));
    EXPECT_FALSE(fs::directory_exists(dir.file("Data/PLU.DBF")));
    EXPECT_EQ(fs::file_size(dir.file("DATA\\Plu.Dbf")), 5);
    EXPECT_EQ(fs::file_size(dir.file("Data/NONE.DBF")), -1);
    EXPECT_EQ(fs::file_size(dir.file("Data")), -1);
    // An unmapped drive holds nothing rather than throwing from a question.
    DriveMapScope scope{fs::DriveMap()};
    EXPECT_FALSE(fs::file_exists("Q:\\PLU.DBF"));
    EXPECT_EQ(fs::file_size("Q:\\PLU.DBF"), -1);
}

TEST_F(FileHelpersTest, WritesThroughADriveLandInTheExistingFolderSpelling) {
    make_dirs(dir.file("Data"));
    fs::DriveMap map;
    map.set_drive('F', dir.path());
    DriveMapScope scope(map);
    fs::write_file("F:\\DATA\\NEW.TXT", "hello");
    fs::append_file("f:\\data\\new.txt", " world");
    EXPECT_EQ(read_whole_file(dir.file("Data/NEW.TXT")), "hello world");
    EXPECT_EQ(fs::read_file("F:\\DATA\\NEW.TXT"), "hello world");
    EXPECT_EQ(fs::list_directory("F:\\"), std::vector<std::string>{"Data"});
}

TEST_F(FileHelpersTest, SameLocationKnowsAFolderByAnySpellingAndNeverAMissingOne) {
    write_text_file(dir.file("Data/PLU.DBF"), "1");
    make_dirs(dir.file("Own"));
    fs::DriveMap map;
    map.set_drive('F', dir.path());
    DriveMapScope scope(map);
    EXPECT_TRUE(fs::same_location(dir.file("Data"), "f:\\data"));
    EXPECT_TRUE(fs::same_location(dir.file("Data/PLU.DBF"), dir.file("Own/../data/plu.dbf")));
    EXPECT_FALSE(fs::same_location(dir.file("Data"), dir.file("Own")));
    EXPECT_FALSE(fs::same_location(dir.file("None"), dir.file("None")));
}

TEST_F(FileHelpersTest, FailuresReportFalseOrThrowNamingThePath) {
    const std::string missing = dir.file("NONE.DAT");
    write_text_file(dir.file("A.DAT"), "a");
    write_text_file(dir.file("B.DAT"), "b");
    struct Case {
        const char* name;
        std::function<bool(OnFailure)> call;
        std::string named;
    };
    const Case cases[] = {
        {"remove missing", [&](OnFailure f) { return fs::remove_file(missing, f); }, missing},
        {"rename missing", [&](OnFailure f) { return fs::rename_file(missing, dir.file("X.DAT"), f); },
         missing},
        {"rename onto existing",
         [&](OnFailure f) { return fs::rename_file(dir.file("A.DAT"), dir.file("B.DAT"), f); },
         dir.file("B.DAT")},
        {"copy missing", [&](OnFailure f) { return fs::copy_file(missing, dir.file("X.DAT"), true, f); },
         missing},
        {"copy onto existing without replace",
         [&](OnFailure f) { return fs::copy_file(dir.file("A.DAT"), dir.file("B.DAT"), false, f); },
         dir.file("B.DAT")},
        {"copy onto itself",
         [&](OnFailure f) { return fs::copy_file(dir.file("A.DAT"), dir.file("a.dat"), true, f); },
         dir.file("A.DAT")},
        {"folder over a file", [&](OnFailure f) { return fs::make_directory(dir.file("A.DAT/sub"), f); },
         dir.file("A.DAT")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call(OnFailure::Report)) << c.name;
        std::string message = file_error_of([&] { c.call(OnFailure::Throw); });
        EXPECT_TRUE(contains(message, c.named)) << c.name << ": " << message;
    }
    // Nothing was changed by the failed calls.
    EXPECT_EQ(read_whole_file(dir.file("A.DAT")), "a");
    EXPECT_EQ(read_whole_file(dir.file("B.DAT")), "b");
    EXPECT_FALSE(fs::file_exists(dir.file("X.DAT")));
}

TEST_F(FileHelpersTest, RemoveRenameAndCopySucceed) {
    write_text_file(dir.file("A.DAT"), "alpha");
    write_text_file(dir.file("B.DAT"), "old");
    EXPECT_TRUE(fs::copy_file(dir.file("a.dat"), dir.file("B.DAT"), true, OnFailure::Throw));
    EXPECT_EQ(read_whole_file(dir.file("B.DAT")), "alpha");
    EXPECT_TRUE(fs::copy_file(dir.file("A.DAT"), dir.file("C.DAT"), false, OnFailure::Throw));
    EXPECT_EQ(read_whole_file(dir.file("C.DAT")), "alpha");

    EXPECT_TRUE(fs::rename_file(dir.file("c.dat"), dir.file("D.DAT"), OnFailure::Throw));
    EXPECT_EQ(fs::list_directory(dir.path()), (std::vector<std::string>{"A.DAT", "B.DAT", "D.DAT"}));
    // A change of case only renames the file to the new spelling.
    EXPECT_TRUE(fs::rename_file(dir.file("D.DAT"), dir.file("d.dat"), OnFailure::Throw));
    EXPECT_EQ(fs::list_directory(dir.path()), (std::vector<std::string>{"A.DAT", "B.DAT", "d.dat"}));

    EXPECT_TRUE(fs::remove_file(dir.file("b.DAT"), OnFailure::Throw));
    EXPECT_FALSE(fs::file_exists(dir.file("B.DAT")));
}

TEST_F(FileHelpersTest, MakeDirectoryCreatesParentsAndAcceptsExistingFolders) {
    make_dirs(dir.file("Data"));
    EXPECT_TRUE(fs::make_directory(dir.file("DATA\\Updates\\Old"), OnFailure::Throw));
    EXPECT_TRUE(fs::directory_exists(dir.file("Data/Updates/Old")));
    EXPECT_TRUE(fs::make_directory(dir.file("data/updates"), OnFailure::Throw));
    EXPECT_EQ(fs::list_directory(dir.file("Data")), std::vector<std::string>{"Updates"});
    EXPECT_TRUE(fs::list_directory(dir.file("Nowhere")).empty());
}

TEST_F(FileHelpersTest, ReadFileOfMissingFileOrFolderThrowsNamingIt) {
    make_dirs(dir.file("Folder"));
    std::string missing = file_error_of([&] { fs::read_file(dir.file("NONE.DAT")); });
    EXPECT_TRUE(contains(missing, dir.file("NONE.DAT"))) << missing;
    EXPECT_TRUE(contains(missing, "No such file")) << missing;
    std::string folder = file_error_of([&] { fs::read_file(dir.file("Folder")); });
    EXPECT_TRUE(contains(folder, dir.file("Folder"))) << folder;
}

TEST_F(FileHelpersTest, AtomicWriteReplacesWholeKeepsPermissionsAndLeavesNoTemporary) {
    fs::write_file_atomic(dir.file("SET.INI"), "first");
    EXPECT_EQ(read_whole_file(dir.file("SET.INI")), "first");
    ASSERT_EQ(chmod(dir.file("SET.INI").c_str(), 0600), 0);
    fs::write_file_atomic(dir.file("set.ini"), "second, longer");
    EXPECT_EQ(read_whole_file(dir.file("SET.INI")), "second, longer");
    struct stat st {};
    ASSERT_EQ(stat(dir.file("SET.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::list_directory(dir.path()), std::vector<std::string>{"SET.INI"});
    EXPECT_THROW(fs::write_file_atomic(dir.file("NoFolder/SET.INI"), "x"), platform::FileError);
}

TEST_F(FileHelpersTest, FileSystemSyncTakesAFileOrAFolderAndNamesAMissingPath) {
    fs::write_file(dir.file("SALES.DAT"), "sale");
    EXPECT_NO_THROW(fs::sync_file_system(dir.file("sales.dat")));
    EXPECT_NO_THROW(fs::sync_file_system(dir.path()));
    const std::string missing = file_error_of([&] { fs::sync_file_system(dir.file("NONE.DAT")); });
    EXPECT_TRUE(contains(missing, dir.file("NONE.DAT"))) << missing;
}

// ---- Written files ------------------------------------------------------------------------

class WrittenFilesTest : public testsupport::DataDirTest {};

TEST_F(WrittenFilesTest, RecordsEachFileWrittenOnceInOrderAndFlushesOnlyThose) {
    File untouched(dir.file("OTHER.DAT"), OpenMode::Create);
    untouched.write_at(0, "x", 1); // before the recorder: not its business
    fs::WrittenFiles outer;
    File sales(dir.file("SALES.DAT"), OpenMode::Create);
    File items(dir.file("PLU.DBF"), OpenMode::Create);
    {
        fs::WrittenFiles inner;
        for (int i = 0; i < 3; ++i) {
            sales.write_at(static_cast<std::uint64_t>(i), "s", 1);
            items.write_at(static_cast<std::uint64_t>(i), "p", 1);
        }
        EXPECT_EQ(inner.paths(), (std::vector<std::string>{sales.path(), items.path()}));
        const std::uint64_t before = fs::sync_calls();
        inner.sync();
        EXPECT_EQ(fs::sync_calls() - before, 2u) << "one flush a file";
        EXPECT_TRUE(inner.paths().empty()) << "a flushed file is forgotten";
    }
    File totals(dir.file("summary.dat"), OpenMode::Create);
    totals.truncate(10); // a change of size is a write
    sales.close();       // a closed file is still flushed by its name
    EXPECT_EQ(outer.paths(), (std::vector<std::string>{sales.path(), items.path(), totals.path()}));
    const std::uint64_t before = fs::sync_calls();
    outer.sync();
    EXPECT_EQ(fs::sync_calls() - before, 3u);
    untouched.write_at(1, "y", 1);
    EXPECT_EQ(outer.paths(), std::vector<std::string>{untouched.path()});
}

TEST_F(WrittenFilesTest, AFileRemovedSinceIsSkippedAndNothingIsRecordedOnceTheRecorderEnds) {
    std::string gone;
    {
        fs::WrittenFiles recorder;
        File temporary(dir.file("TEMP.DAT"), OpenMode::Create);
        temporary.write_at(0, "t", 1);
        gone = temporary.path();
        temporary.close();
        fs::remove_file(dir.file("TEMP.DAT"));
        File kept(dir.file("KEPT.DAT"), OpenMode::Create);
        kept.write_at(0, "k", 1);
        EXPECT_NO_THROW(recorder.sync());
    }
    fs::WrittenFiles later;
    EXPECT_TRUE(later.paths().empty());
}

// A side file turned off for the recorders (an index's rollback file) is neither recorded nor
// flushed, its writes and size changes alike, also when it is moved to another File; the files
// beside it still are.
TEST_F(WrittenFilesTest, AFileNotRecordedIsLeftOutOfTheFlush) {
    fs::WrittenFiles recorder;
    File side(dir.file("PLU.CDX-rollback"), OpenMode::Create);
    side.set_recorded(false);
    side.write_at(0, "r", 1);
    side.truncate(512);
    File index(dir.file("PLU.CDX"), OpenMode::Create);
    index.write_at(0, "i", 1);
    File moved = std::move(side);
    moved.write_at(1, "r", 1);
    EXPECT_EQ(recorder.paths(), std::vector<std::string>{index.path()});
    moved.set_recorded(true);
    moved.write_at(2, "r", 1);
    EXPECT_EQ(recorder.paths(), (std::vector<std::string>{index.path(), moved.path()}));
}

// A side file named beside a file this program opened is opened as spelled: nothing there (or
// only another spelling of it) answers false for a mode that does not create, and a creating
// mode makes it under exactly that name.
TEST_F(WrittenFilesTest, AnExactOpenTakesTheNameAsSpelled) {
    File plain(dir.file("PLU.CDX"), OpenMode::Create);
    const std::string side = plain.path() + "-rollback";
    File f;
    EXPECT_FALSE(f.open_exact(side, OpenMode::Read));
    EXPECT_FALSE(f.is_open());
    EXPECT_TRUE(f.open_exact(side, OpenMode::OpenOrCreate));
    f.write_at(0, "r", 1);
    f.close();
    EXPECT_TRUE(f.open_exact(side, OpenMode::ReadWrite));
    f.close();
    EXPECT_FALSE(f.open_exact(plain.path() + "-ROLLBACK", OpenMode::Read)) << "another spelling";
    EXPECT_THROW(f.open_exact(side, OpenMode::CreateNew), platform::FileError);
}

TEST(MachineBootId, IsTheSameForEveryCallOfThisRun) {
    const std::string id = fs::machine_boot_id();
    EXPECT_FALSE(id.empty()) << "Linux tells its boot id in /proc";
    EXPECT_EQ(id.find('\n'), std::string::npos);
    EXPECT_EQ(fs::machine_boot_id(), id);
}

// ---- File ---------------------------------------------------------------------------------

class FileTest : public testsupport::DataDirTest {};

TEST_F(FileTest, OpenModes) {
    write_text_file(dir.file("OLD.DAT"), "old contents");
    EXPECT_EQ(File(dir.file("old.dat"), OpenMode::Read).size(), 12u);
    EXPECT_EQ(File(dir.file("OLD.DAT"), OpenMode::OpenOrCreate).size(), 12u);
    EXPECT_EQ(File(dir.file("NEW1.DAT"), OpenMode::OpenOrCreate).size(), 0u);
    EXPECT_EQ(File(dir.file("NEW2.DAT"), OpenMode::CreateNew).size(), 0u);
    EXPECT_EQ(File(dir.file("OLD.DAT"), OpenMode::Create).size(), 0u); // truncates

    std::string exists = file_error_of([&] { File(dir.file("OLD.DAT"), OpenMode::CreateNew); });
    EXPECT_TRUE(contains(exists, dir.file("OLD.DAT")) && contains(exists, "File exists")) << exists;
    for (auto mode : {OpenMode::Read, OpenMode::ReadWrite}) {
        std::string missing = file_error_of([&] { File(dir.file("NONE.DAT"), mode); });
        EXPECT_TRUE(contains(missing, dir.file("NONE.DAT")) && contains(missing, "No such file")) << missing;
    }
    std::string read_only = file_error_of([&] {
        File file(dir.file("OLD.DAT"), OpenMode::Read);
        file.write_at(0, "x", 1);
    });
    EXPECT_TRUE(contains(read_only, dir.file("OLD.DAT"))) << read_only;
}

TEST_F(FileTest, PositionalReadAndWrite) {
    File file(dir.file("REC.DAT"), OpenMode::Create);
    file.write_at(4, "WXYZ", 4);
    file.write_at(0, "abcd", 4);
    EXPECT_EQ(file.size(), 8u);
    char buf[16] = {};
    EXPECT_EQ(file.read_at(2, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "cdWX");
    EXPECT_EQ(file.read_at(6, buf, sizeof buf), 2u); // short read at end of file
    EXPECT_EQ(std::string(buf, 2), "YZ");
    EXPECT_EQ(file.read_at(100, buf, sizeof buf), 0u);
    file.truncate(3);
    file.sync();
    EXPECT_EQ(read_whole_file(dir.file("REC.DAT")), "abc");
}

TEST_F(FileTest, DescriptorsAreCloseOnExec) {
    File file(dir.file("A.DAT"), OpenMode::Create);
    int flags = fcntl(file.fd(), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(FileTest, MoveTransfersTheOpenFileAndItsLocks) {
    File a(dir.file("A.DAT"), OpenMode::Create);
    ASSERT_TRUE(a.try_lock(0, 10));
    File b(std::move(a));
    EXPECT_FALSE(a.is_open());
    EXPECT_TRUE(b.is_open());
    File other(dir.file("A.DAT"), OpenMode::ReadWrite);
    EXPECT_FALSE(other.try_lock(0, 10));
    b = File();
    EXPECT_TRUE(other.try_lock(0, 10));
}

TEST_F(FileTest, OperationsOnAClosedFileThrowInsteadOfCrashing) {
    File never;
    File closed(dir.file("A.DAT"), OpenMode::Create);
    closed.close();
    platform::FixedClock clock;
    char buf[4];
    for (File* file : {&never, &closed}) {
        const std::function<void()> calls[] = {
            [&] { file->try_lock(0, 1); },
            [&] { file->unlock(0, 1); },
            [&] { file->lock_with_deadline(0, 1, LockKind::Exclusive, clock, 100); },
            [&] { file->is_locked_by_other(0, 1); },
            [&] { file->read_at(0, buf, 1); },
            [&] { file->write_at(0, buf, 1); },
            [&] { file->size(); },
        };
        for (const auto& call : calls)
            EXPECT_TRUE(contains(file_error_of(call), "file not open"));
    }
    EXPECT_TRUE(contains(file_error_of([&] { closed.try_lock(0, 1); }), dir.file("A.DAT")));
}

// Two opens in one process are two open file descriptions: their locks conflict like
// those of two processes.
TEST_F(FileTest, LocksOfSeparateOpensConflictByRangeAndKind) {
    File a(dir.file("T.DBF"), OpenMode::Create);
    File b(dir.file("T.DBF"), OpenMode::ReadWrite);
    ASSERT_TRUE(a.try_lock(100, 10));
    EXPECT_TRUE(a.try_lock(100, 10)); // again by the holder: still fine
    EXPECT_FALSE(b.try_lock(105, 1));
    EXPECT_FALSE(b.try_lock(100, 10, LockKind::Shared));
    EXPECT_TRUE(b.try_lock(110, 5)); // adjacent range
    EXPECT_TRUE(b.is_locked_by_other(109, 1));
    EXPECT_FALSE(a.is_locked_by_other(100, 10)); // its own lock is not "other"
    a.unlock(100, 10);
    EXPECT_FALSE(b.is_locked_by_other(100, 10));
    EXPECT_TRUE(b.try_lock(100, 10));

    ASSERT_TRUE(a.try_lock(0, 1, LockKind::Shared));
    EXPECT_TRUE(b.try_lock(0, 1, LockKind::Shared));
    EXPECT_FALSE(a.try_lock(0, 1, LockKind::Exclusive));
    EXPECT_TRUE(a.is_locked_by_other(0, 1, LockKind::Exclusive));
    EXPECT_FALSE(a.is_locked_by_other(0, 1, LockKind::Shared));
    b.close(); // closing releases every lock of b
    EXPECT_TRUE(a.try_lock(0, 200, LockKind::Exclusive));
}

TEST_F(FileTest, LockWithDeadlineWaitsOnTheClockAndCanUseAPump) {
    File holder(dir.file("T.DBF"), OpenMode::Create);
    File waiter(dir.file("T.DBF"), OpenMode::ReadWrite);
    ASSERT_TRUE(holder.try_lock(0, 4));

    platform::FixedClock clock;
    EXPECT_FALSE(waiter.lock_with_deadline(0, 4, LockKind::Exclusive, clock, 1000, 100));
    EXPECT_GE(clock.ticks_ms(), 1000);
    EXPECT_LT(clock.ticks_ms(), 1200);
    EXPECT_GE(clock.sleeps(), 10);

    // A pump runs instead of the sleep; here it frees the lock on its third call.
    int pumps = 0;
    auto pump = [&](int ms) {
        EXPECT_EQ(ms, 50);
        clock.advance_ms(ms);
        if (++pumps == 3) holder.unlock(0, 4);
    };
    const int sleeps_before = clock.sleeps();
    EXPECT_TRUE(waiter.lock_with_deadline(0, 4, LockKind::Exclusive, clock, 1000, 50, pump));
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(clock.sleeps(), sleeps_before);
    EXPECT_TRUE(holder.is_locked_by_other(0, 4));

    // A free range is taken at once, without sleeping; a zero timeout tries once.
    const auto ticks = clock.ticks_ms();
    EXPECT_TRUE(waiter.lock_with_deadline(10, 4, LockKind::Exclusive, clock, 1000));
    EXPECT_FALSE(holder.lock_with_deadline(0, 4, LockKind::Exclusive, clock, 0));
    EXPECT_EQ(clock.ticks_ms(), ticks);
}

// ---- locks held by another process -------------------------------------------------------

class CrossProcessLockTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        path = dir.file("SHARED.DBF");
        write_text_file(path, std::string(512, ' '));
    }
    void start_holder(const std::string& kind = "exclusive") {
        holder.start(testsupport::helper_path("LOCKHOLDER"), {path, "100", "20", kind});
        ASSERT_EQ(holder.read_line(), "LOCKED");
    }
    std::string path;
    testsupport::ChildProcess holder;
};

TEST_F(CrossProcessLockTest, HeldLockFailsAtOnceAndDeadlineGivesUpUntilTheHolderCloses) {
    start_holder();
    File file(path, OpenMode::ReadWrite);
    EXPECT_FALSE(file.try_lock(110, 1));
    EXPECT_TRUE(file.is_locked_by_other(100, 20));
    EXPECT_TRUE(file.try_lock(0, 100)); // outside the held range

    platform::FixedClock clock;
    EXPECT_FALSE(file.lock_with_deadline(100, 20, LockKind::Exclusive, clock, 2000, 250));
    EXPECT_GE(clock.ticks_ms(), 2000);
    EXPECT_GE(clock.sleeps(), 8);

    ASSERT_TRUE(holder.write_line("close"));
    ASSERT_EQ(holder.read_line(), "CLOSED");
    EXPECT_TRUE(file.try_lock(100, 20));
    holder.write_line("exit");
    EXPECT_EQ(holder.wait(), 0);
}

TEST_F(CrossProcessLockTest, HolderKilledFreesTheLock) {
    start_holder();
    File file(path, OpenMode::ReadWrite);
    EXPECT_FALSE(file.try_lock(100, 20));
    holder.kill(SIGKILL);
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);
    EXPECT_TRUE(file.try_lock(100, 20));
}

TEST_F(CrossProcessLockTest, SharedLockAdmitsReadersAndRefusesWriters) {
    start_holder("shared");
    File file(path, OpenMode::ReadWrite);
    EXPECT_TRUE(file.try_lock(100, 20, LockKind::Shared));
    EXPECT_FALSE(file.try_lock(100, 20, LockKind::Exclusive));
    holder.close_stdin(); // end of input ends the helper
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_TRUE(file.try_lock(100, 20, LockKind::Exclusive));
}

TEST(ReplaceFile, PutsTheNewFileInPlaceOfTheOld) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("t.new"), "new");
    testsupport::write_text_file(dir.file("T.DBF"), "old");
    EXPECT_TRUE(platform::fs::replace_file(dir.file("t.new"), dir.file("t.dbf")));
    EXPECT_EQ(testsupport::read_whole_file(dir.file("T.DBF")), "new");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("t.new")));
    EXPECT_FALSE(platform::fs::replace_file(dir.file("missing"), dir.file("T.DBF")));
    EXPECT_THROW(
        platform::fs::replace_file(dir.file("missing"), dir.file("T.DBF"), platform::fs::OnFailure::Throw),
        platform::FileError);
}

TEST(FileLock, BlockingLockWaitsForTheHolderToLetGo) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("t.dat"), "x");
    platform::fs::File holder(dir.file("t.dat"), platform::fs::OpenMode::ReadWrite);
    platform::fs::File waiter(dir.file("t.dat"), platform::fs::OpenMode::ReadWrite);
    // Shared locks do not wait for each other.
    holder.lock(10, 1, platform::fs::LockKind::Shared);
    waiter.lock(10, 1, platform::fs::LockKind::Shared);
    waiter.unlock(10, 1);
    holder.unlock(10, 1);
    holder.lock(10, 1);
    EXPECT_FALSE(waiter.try_lock(10, 1));
    holder.unlock(10, 1);
    waiter.lock(10, 1);
    EXPECT_TRUE(holder.is_locked_by_other(10, 1));
    platform::fs::File closed;
    EXPECT_THROW(closed.lock(0, 1), platform::FileError);
}

TEST(FileIdentity, FollowsTheFileNotTheName) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("LOCK.PLU"), "");
    platform::fs::File open(dir.file("lock.plu"), platform::fs::OpenMode::ReadWrite);
    EXPECT_EQ(platform::fs::identity_of(dir.file("LOCK.PLU")), open.identity());
    // Names that resolve to it: another case, a "." component.
    EXPECT_EQ(platform::fs::identity_of(dir.file("Lock.Plu")), open.identity());
    EXPECT_EQ(platform::fs::identity_of(dir.path() + "/./LOCK.PLU"), open.identity());
    EXPECT_TRUE(open.still_named());
    // Another file renamed over the name: the open file is no longer the one named.
    testsupport::write_text_file(dir.file("other"), "x");
    ASSERT_TRUE(platform::fs::replace_file(dir.file("other"), dir.file("LOCK.PLU")));
    EXPECT_FALSE(open.still_named());
    ASSERT_TRUE(platform::fs::remove_file(dir.file("LOCK.PLU")));
    EXPECT_FALSE(open.still_named());
    EXPECT_FALSE(platform::fs::identity_of(dir.file("LOCK.PLU")).has_value());
    platform::fs::File closed;
    EXPECT_THROW(closed.identity(), platform::FileError);
}

TEST(FileIdentity, StaysWithTheOpenFileThroughMovesAndReopens) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("A.DBF"), "a");
    testsupport::write_text_file(dir.file("B.DBF"), "b");
    const auto a = platform::fs::identity_of(dir.file("A.DBF"));
    const auto b = platform::fs::identity_of(dir.file("B.DBF"));
    ASSERT_TRUE(a && b);
    ASSERT_NE(*a, *b);
    platform::fs::File file(dir.file("A.DBF"), platform::fs::OpenMode::Read);
    EXPECT_EQ(file.identity(), *a);
    // The open file keeps its identity while its name is taken by another file.
    ASSERT_TRUE(platform::fs::replace_file(dir.file("B.DBF"), dir.file("A.DBF")));
    EXPECT_EQ(file.identity(), *a);
    EXPECT_FALSE(file.still_named());
    // Moved, the identity goes with the open file.
    platform::fs::File moved(std::move(file));
    EXPECT_EQ(moved.identity(), *a);
    EXPECT_THROW(file.identity(), platform::FileError);
    platform::fs::File assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.identity(), *a);
    // Opened again, it is the file the name leads to now.
    assigned.open(dir.file("A.DBF"), platform::fs::OpenMode::Read);
    EXPECT_EQ(assigned.identity(), *b);
    EXPECT_TRUE(assigned.still_named());
    assigned.close();
    EXPECT_THROW(assigned.identity(), platform::FileError);
    // An adopted descriptor is identified by what it is open on.
    const int fd = ::open(dir.file("A.DBF").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    assigned.adopt(fd, dir.file("A.DBF"));
    EXPECT_EQ(assigned.identity(), *b);
}

TEST(FileModifiedTime, IsTheLocalTimeOfTheLastWrite) {
    testsupport::TempDir dir;
    EXPECT_FALSE(platform::fs::file_modified_time(dir.file("missing.txt")).has_value());
    testsupport::write_text_file(dir.file("a.txt"), "x");
    const double before = platform::system_clock().now();
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    // 2001-09-09 01:46:40 UTC, shown in local time.
    times[1].tv_sec = 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a.txt").c_str(), times, 0), 0);
    const auto modified = platform::fs::file_modified_time(dir.file("A.TXT"));
    ASSERT_TRUE(modified.has_value());
    EXPECT_DOUBLE_EQ(*modified, platform::local_from_unix_ms(1000000000000LL));
    EXPECT_LT(*modified, before);
}
