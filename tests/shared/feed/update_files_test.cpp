// Head-office update files and the change-history row rule.
#include "shared/feed/update_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "separator.h"
#include "shared/feed/feed_line.h"
#include "temp_dir.h"

namespace {

namespace fs = platform::fs;
using feedtest::S;

class UpdateFilesTest : public testsupport::DataDirTest {};

TEST_F(UpdateFilesTest, CategoryChangeAppendsOneLineToPluUpd) {
    const std::string path = shared::update_file_path(dir.path(), shared::kPluUpdateFileName);
    EXPECT_EQ(path, dir.path() + "\\PLUUPD.DAT");
    shared::FeedRecord category(107, 40);
    category.add_key("list", "1").add_key("CODE", "K7").add("DESCRIPT", "Garden");
    EXPECT_TRUE(shared::append_update_lines(path, {shared::encode_update_line(category)}));
    EXPECT_TRUE(shared::append_update_lines(path, {"X"}));
    EXPECT_EQ(fs::read_file(path), "107" + S + "40" + S + "1" + S + "K7" + S + "Garden\r\nX\r\n");
}

TEST_F(UpdateFilesTest, UnwritableUpdateFileDropsTheLines) {
    testsupport::make_dirs(dir.file("PLUUPD.DAT")); // a folder where the file should be
    EXPECT_FALSE(shared::append_update_lines(dir.file("PLUUPD.DAT"), {"X"}));
}

TEST_F(UpdateFilesTest, ReceiptsRecordGoesToTheExistingFileWhateverItsCase) {
    testsupport::write_text_file(dir.file("RECEIPTS.DAT"), "OLD\r\n");
    shared::write_receipts_record(dir.path(), {"183" + S + "41" + S + "C1"});
    EXPECT_EQ(fs::read_file(dir.file("RECEIPTS.DAT")), "OLD\r\n183" + S + "41" + S + "C1\r\n");
    try {
        shared::write_receipts_record(dir.file("missing"), {"X"});
        FAIL() << "no error for a missing data directory";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("receipts.dat"), std::string::npos) << e.what();
    }
}

TEST(ChangeRow, MarksFollowTheFlag) {
    struct Case {
        const char* name;
        shared::ChangeRow before;
        const char* flag;
        shared::ChangeRow after;
    };
    const Case cases[] = {
        {"new row deleted", {}, "~", {true, false, "~"}},
        {"deleted row changed again", {true, false, "~"}, "*", {false, true, "*"}},
        {"change codes join the stored ones", {true, false, "5A"}, "32", {false, false, "325A"}},
        {"codes already stored are not repeated", {false, true, "5A"}, "A7", {false, true, "A75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shared::ChangeRow row = shared::mark_change_row(c.before, c.flag);
        EXPECT_EQ(row.deleted, c.after.deleted);
        EXPECT_EQ(row.is_new, c.after.is_new);
        EXPECT_EQ(row.changes, c.after.changes);
    }
}

TEST_F(UpdateFilesTest, TwoProgramsAppendingReceiptsLeaveEveryLineWhole) {
    constexpr int kRecords = 500;
    testsupport::ChildProcess writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w].start(testsupport::helper_path("RECEIPTSWRITER"),
                         {dir.path(), std::to_string(w), std::to_string(kRecords)});
        ASSERT_EQ(writers[w].read_line(60000), "READY");
    }
    for (testsupport::ChildProcess& writer : writers)
        writer.write_line("GO");
    for (testsupport::ChildProcess& writer : writers) {
        EXPECT_EQ(writer.read_line(60000), "DONE");
        EXPECT_EQ(writer.wait(), 0);
    }
    const std::string text = fs::read_file(dir.file("receipts.dat"));
    std::map<std::string, int> next; // writer -> the next record number expected
    int lines = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        ++lines;
        // 183 BA 41 BA R<w>-<n> BA 4 <400 letters of the writer>
        const std::string head = "183" + S + "41" + S + "R";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const std::size_t dash = line.find('-', head.size());
        const std::size_t sep = line.find(S, head.size());
        ASSERT_NE(sep, std::string::npos) << line;
        const std::string writer = line.substr(head.size(), dash - head.size());
        EXPECT_EQ(std::stoi(line.substr(dash + 1, sep - dash - 1)), next[writer]++) << line;
        const char letter = static_cast<char>('a' + writer[0] % 26);
        EXPECT_EQ(line.substr(sep + 1), "4" + std::string(400, letter)) << "a mixed line";
    }
    EXPECT_EQ(lines, 2 * kRecords);
    EXPECT_EQ(next["0"], kRecords);
    EXPECT_EQ(next["1"], kRecords);
}

} // namespace
