// Tests of share-mode opens of plain files against a helper process holding the file, and of
// the close-on-exec streams made over files.
#include "platform/fs/share_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "child_process.h"
#include "platform/core/error.h"
#include "temp_dir.h"

namespace fs = platform::fs;
using testsupport::read_whole_file;
using testsupport::write_text_file;

namespace {

const char* share_name(fs::ShareMode mode) {
    return mode == fs::ShareMode::Exclusive ? "exclusive" : "shared";
}

// A helper process holding `path` in `mode`; its first line says whether it got it.
class share_Holder {
public:
    share_Holder(const std::string& path, fs::ShareMode mode) {
        child_.start(testsupport::helper_path("SHAREHOLDER"), {path, share_name(mode)});
        first_ = child_.read_line().value_or("(no answer)");
    }
    const std::string& first() const { return first_; }
    void close() {
        child_.write_line("close");
        EXPECT_EQ(child_.read_line().value_or(""), "CLOSED");
    }
    void kill() {
        child_.kill();
        child_.wait();
    }

private:
    testsupport::ChildProcess child_;
    std::string first_;
};

fs::ShareOpen share_read_write() {
    return {fs::ShareAccess::ReadWrite, false, false, false};
}

// True when the open succeeds, false when a share conflict stops it.
bool share_opens(const std::string& path, fs::ShareMode mode, const fs::ShareOpen& how = share_read_write()) {
    try {
        fs::File file = fs::open_with_share(path, how, mode);
        return file.is_open();
    } catch (const fs::ShareConflictError&) {
        return false;
    }
}

struct share_ModeCase {
    fs::ShareMode held;
    fs::ShareMode wanted;
    bool opens;
};

void PrintTo(const share_ModeCase& c, std::ostream* os) {
    *os << share_name(c.held) << "_held_" << share_name(c.wanted) << "_wanted";
}

class share_ModeTest : public testing::TestWithParam<share_ModeCase> {
protected:
    testsupport::TempDir dir;
};

TEST_P(share_ModeTest, ConflictingModesFailAtOnceAndCloseFreesTheFile) {
    const share_ModeCase& c = GetParam();
    const std::string path = dir.file("JOURNAL.DAT");
    write_text_file(path, "line one\r\n");
    share_Holder holder(path, c.held);
    ASSERT_EQ(holder.first(), "HELD");
    EXPECT_EQ(share_opens(path, c.wanted), c.opens);
    EXPECT_EQ(fs::share_conflicts(path, c.wanted), !c.opens);
    holder.close();
    EXPECT_TRUE(share_opens(path, c.wanted));
    EXPECT_FALSE(fs::share_conflicts(path, fs::ShareMode::Exclusive));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, share_ModeTest,
    testing::Values(share_ModeCase{fs::ShareMode::Exclusive, fs::ShareMode::Exclusive, false},
                    share_ModeCase{fs::ShareMode::Exclusive, fs::ShareMode::Shared, false},
                    share_ModeCase{fs::ShareMode::Shared, fs::ShareMode::Exclusive, false},
                    share_ModeCase{fs::ShareMode::Shared, fs::ShareMode::Shared, true}),
    [](const testing::TestParamInfo<share_ModeCase>& info) {
        return std::string(share_name(info.param.held)) + "Held_" + share_name(info.param.wanted) + "Wanted";
    });

class share_LockTest : public testsupport::DataDirTest {};

TEST_F(share_LockTest, HolderThatDiesFreesTheFile) {
    const std::string path = dir.file("held.dat");
    share_Holder holder(path, fs::ShareMode::Exclusive);
    ASSERT_EQ(holder.first(), "HELD");
    EXPECT_FALSE(share_opens(path, fs::ShareMode::Shared));
    holder.kill();
    EXPECT_TRUE(share_opens(path, fs::ShareMode::Exclusive));
}

TEST_F(share_LockTest, RefusedOpenNeverEmptiesTheFileAndGrantedOneDoes) {
    const std::string path = dir.file("journal.dat");
    write_text_file(path, "kept");
    const fs::ShareOpen truncating{fs::ShareAccess::Write, true, true, false};
    {
        share_Holder holder(path, fs::ShareMode::Shared);
        ASSERT_EQ(holder.first(), "HELD");
        EXPECT_THROW(fs::open_with_share(path, truncating, fs::ShareMode::Exclusive), fs::ShareConflictError);
        EXPECT_EQ(read_whole_file(path), "kept");
        holder.close();
    }
    fs::File file = fs::open_with_share(path, truncating, fs::ShareMode::Exclusive);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(share_LockTest, OpensInOneProcessExcludeEachOtherLikeOpensOfTwo) {
    const std::string path = dir.file("current.dat");
    write_text_file(path, "x");
    fs::File first = fs::open_with_share(path, share_read_write(), fs::ShareMode::Exclusive);
    EXPECT_FALSE(share_opens(path, fs::ShareMode::Exclusive));
    EXPECT_FALSE(share_opens(path, fs::ShareMode::Shared));
    first.close();
    fs::File reader1 =
        fs::open_with_share(path, {fs::ShareAccess::Read, false, false, false}, fs::ShareMode::Shared);
    fs::File reader2 =
        fs::open_with_share(path, {fs::ShareAccess::Read, false, false, false}, fs::ShareMode::Shared);
    EXPECT_FALSE(share_opens(path, fs::ShareMode::Exclusive));
}

TEST_F(share_LockTest, ShareLockLeavesTheDataRangeFreeForByteRangeLocks) {
    const std::string path = dir.file("data.dat");
    write_text_file(path, std::string(4096, 'a'));
    fs::File held = fs::open_with_share(path, share_read_write(), fs::ShareMode::Exclusive);
    fs::File other(path, fs::OpenMode::ReadWrite);
    EXPECT_TRUE(other.try_lock(0, 1u << 20, fs::LockKind::Exclusive));
    EXPECT_TRUE(held.is_open());
}

TEST_F(share_LockTest, StreamKeepsTheShareLockUntilItCloses) {
    const std::string path = dir.file("JOURNAL.DAT");
    write_text_file(path, "old\n");
    fs::File file =
        fs::open_with_share(path, {fs::ShareAccess::Write, true, false, true}, fs::ShareMode::Exclusive);
    std::FILE* stream = fs::stream_from(file, "ab");
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(file.is_open());
    EXPECT_TRUE(::fcntl(::fileno(stream), F_GETFD) & FD_CLOEXEC);
    std::fputs("new\n", stream);
    {
        share_Holder refused(path, fs::ShareMode::Shared);
        EXPECT_EQ(refused.first(), "REFUSED");
    }
    std::fclose(stream);
    EXPECT_EQ(read_whole_file(path), "old\nnew\n");
    share_Holder holder(path, fs::ShareMode::Shared);
    EXPECT_EQ(holder.first(), "HELD");
}

TEST_F(share_LockTest, MissingFileOrFolderIsAFileErrorNotAConflict) {
    const std::string missing = dir.file("nowhere/JOURNAL.DAT");
    try {
        fs::open_with_share(missing, {fs::ShareAccess::Write, true, false, true}, fs::ShareMode::Exclusive);
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const fs::ShareConflictError&) {
        ADD_FAILURE() << "reported a share conflict";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("JOURNAL.DAT"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::share_conflicts(missing, fs::ShareMode::Exclusive));
}

TEST_F(share_LockTest, OpenStreamIsCloseOnExecAndAnswersNullForAMissingFile) {
    const std::string path = dir.file("out.prn");
    std::FILE* stream = fs::open_stream(path, "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(::fcntl(::fileno(stream), F_GETFD) & FD_CLOEXEC);
    std::fclose(stream);
    EXPECT_EQ(fs::open_stream(dir.file("missing.prn"), "r+b"), nullptr);
}

} // namespace
