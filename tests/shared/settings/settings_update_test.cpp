// Locked changes of settings files: two programs changing one record at once lose nothing and
// readers only ever see whole records; an editor's save writes the fields it changed onto the
// record as it is now and names those another program changed too; a lock held too long.
#include "shared/settings/settings_update.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace fs = platform::fs;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t word_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

class SettingsUpdateTest : public testsupport::DataDirTest {
protected:
    std::string path = dir.file("RECORD.DAT");
};

TEST_F(SettingsUpdateTest, TwoProgramsChangingOneRecordAtOnceLoseNothingAndReadersSeeWholeRecords) {
    constexpr int kEach = 300;
    fs::write_file(path, std::string(64, '\0'));
    testsupport::ChildProcess writers[2];
    for (int n = 0; n < 2; ++n) {
        writers[n].start(testsupport::helper_path("RECORD_WRITER"),
                         {path, std::to_string(n + 1), std::to_string(kEach)});
        ASSERT_EQ(writers[n].read_line(), "READY");
    }
    for (testsupport::ChildProcess& writer : writers)
        writer.write_line("go");
    // Read as the registers read settings, without a lock, while both write.
    int reads = 0;
    std::optional<std::string> done;
    while (!(done = writers[0].read_line(0)) && reads < 20000) {
        const std::string bytes = fs::read_file(path);
        ASSERT_EQ(bytes.size(), 64u);
        ASSERT_EQ(word_at(bytes, 12), word_at(bytes, 16)) << "a record half written";
        ++reads;
    }
    if (!done) done = writers[0].read_line(60000);
    EXPECT_EQ(done, "DONE");
    EXPECT_EQ(writers[1].read_line(60000), "DONE");
    for (testsupport::ChildProcess& writer : writers)
        EXPECT_EQ(writer.wait(), 0);
    const std::string bytes = fs::read_file(path);
    EXPECT_EQ(word_at(bytes, 0), 2u * kEach);
    EXPECT_EQ(word_at(bytes, 4), static_cast<std::uint32_t>(kEach));
    EXPECT_EQ(word_at(bytes, 8), static_cast<std::uint32_t>(kEach));
    EXPECT_GT(reads, 0);
}

TEST_F(SettingsUpdateTest, AChangeWaitsForAnotherProgramsLockAndGivesUpAfterTheWait) {
    fs::write_file(path, std::string(64, '\0'));
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("RECORD_WRITER"), {path, "hold"});
    ASSERT_EQ(holder.read_line(), "READY");
    holder.write_line("go");
    ASSERT_EQ(holder.read_line(), "LOCKED");
    platform::FixedClock clock;
    shared::SettingsLockWait wait{&clock, 2000, 5};
    bool changed = false;
    try {
        shared::update_settings_file(
            path, 64, [&](Bytes&) { return changed = true; }, wait);
        FAIL() << "changed under another program's lock";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("RECORD.DAT"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("2 seconds"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(changed);
    EXPECT_GE(clock.sleeps(), 2000 / 5);
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_TRUE(shared::update_settings_file(
        path, 64, [&](Bytes& b) { return b[0] = 7; }, wait));
    EXPECT_EQ(fs::read_file(path)[0], 7);
}

// An editor read the record, changed some fields and saves, after another program changed
// some fields meanwhile.
const platform::BinaryLayout& test_layout() {
    static const platform::BinaryLayout layout("TEST", 24,
                                               {{"name", 0, 8, platform::FieldKind::Text},
                                                {"count", 8, 4, platform::FieldKind::Int32},
                                                {"slots", 12, 2, platform::FieldKind::Int16, 3},
                                                {"rate", 18, 4, platform::FieldKind::Float},
                                                {"flag", 22, 1, platform::FieldKind::Flag},
                                                {"spare", 23, 1, platform::FieldKind::Bytes}});
    return layout;
}

struct MergeCase {
    const char* name;
    std::function<void(Bytes&)> editor;
    std::function<void(Bytes&)> other;    // on the file meanwhile
    std::function<void(Bytes&)> expected; // from the record read
    std::vector<std::string> conflicts;
};

TEST_F(SettingsUpdateTest, AnEditorsSaveWritesItsFieldsOntoTheRecordAsItIsNow) {
    ASSERT_TRUE(test_layout().check_contiguous().empty());
    const platform::BinaryLayout& layout = test_layout();
    const auto& name = layout.field("name");
    const auto& count = layout.field("count");
    const auto& slots = layout.field("slots");
    const auto& rate = layout.field("rate");
    const MergeCase cases[] = {
        {"different fields",
         [&](Bytes& b) { platform::write_int(b, count, 7); },
         [&](Bytes& b) { platform::write_text(b, name, "OTHER"); },
         [&](Bytes& b) {
             platform::write_int(b, count, 7);
             platform::write_text(b, name, "OTHER");
         },
         {}},
        {"elements of one array",
         [&](Bytes& b) { platform::write_int(b, slots, 11, 1); },
         [&](Bytes& b) { platform::write_int(b, slots, 22, 2); },
         [&](Bytes& b) {
             platform::write_int(b, slots, 11, 1);
             platform::write_int(b, slots, 22, 2);
         },
         {}},
        {"the same value",
         [&](Bytes& b) { platform::write_real(b, rate, 1.5); },
         [&](Bytes& b) { platform::write_real(b, rate, 1.5); },
         [&](Bytes& b) { platform::write_real(b, rate, 1.5); },
         {}},
        {"one field both ways",
         [&](Bytes& b) {
             platform::write_text(b, name, "MINE");
             platform::write_int(b, slots, 5, 0);
         },
         [&](Bytes& b) {
             platform::write_text(b, name, "THEIRS");
             platform::write_int(b, slots, 6, 0);
         },
         [&](Bytes& b) {
             platform::write_text(b, name, "MINE");
             platform::write_int(b, slots, 5, 0);
         },
         {"name: \"THEIRS\" / \"MINE\"", "slots[0]: 6 / 5"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes read(24, 0);
        platform::write_text(read, name, "START");
        fs::write_file(path, std::string(read.begin(), read.end()) + "TAIL");
        Bytes edited = read;
        c.editor(edited);
        ASSERT_TRUE(shared::update_settings_file(path, 24, [&](Bytes& b) {
            c.other(b);
            return true;
        }));
        const shared::SettingsMerge merged = shared::merge_settings_fields(path, read, edited, layout);
        Bytes expected = read;
        c.expected(expected);
        const std::string file = fs::read_file(path);
        EXPECT_EQ(file, std::string(expected.begin(), expected.end()) + "TAIL")
            << "bytes past the layout kept";
        EXPECT_EQ(merged.record, Bytes(file.begin(), file.end()));
        std::vector<std::string> conflicts;
        for (const shared::SettingsFieldConflict& conflict : merged.conflicts)
            conflicts.push_back(conflict.field + ": " + conflict.theirs + " / " + conflict.yours);
        EXPECT_EQ(conflicts, c.conflicts);
    }
    // A file without a whole record gets the editor's record whole.
    for (const std::string& on_disk : {std::string(), std::string(10, 'x')}) {
        fs::write_file(path, on_disk);
        Bytes edited(24, 1);
        const shared::SettingsMerge merged =
            shared::merge_settings_fields(path, Bytes(24, 0), edited, layout);
        EXPECT_EQ(fs::read_file(path), std::string(24, '\1'));
        EXPECT_TRUE(merged.conflicts.empty());
    }
}

TEST_F(SettingsUpdateTest, TheStoreRecordPostsTheFieldsItChangedAndNamesTheOnesChangedElsewhere) {
    // A new store record is created readable by the suite's user and group only.
    {
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writecomments("Main Street");
        store.writestore_num(4);
        ASSERT_TRUE(store.Post());
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("StoreTag.Dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    shared::TStoreTag office(dir.path(), "StoreTag.Dat");
    office.writecomments("High Street");
    office.writestore_num(5);
    // Meanwhile a register's change feed sets the exchange rate and the store number.
    ASSERT_TRUE(shared::update_settings_file(dir.file("StoreTag.Dat"), shared::kStoreTagSize, [](Bytes& b) {
        platform::write_real(b, shared::storetag_field(shared::StoreTagField::alt_exchange_rate), 1.25);
        platform::write_int(b, shared::storetag_field(shared::StoreTagField::store_num), 9);
        return true;
    }));
    ASSERT_TRUE(office.Post());
    ASSERT_EQ(office.LastConflicts().size(), 1u);
    EXPECT_EQ(office.LastConflicts()[0].field, "store_num");
    EXPECT_EQ(office.LastConflicts()[0].theirs, "9");
    EXPECT_EQ(office.LastConflicts()[0].yours, "5");
    EXPECT_NE(shared::settings_conflict_text(office.LastConflicts(), "StoreTag.Dat")
                  .find("store_num: the other program's 9, yours 5"),
              std::string::npos);
    EXPECT_DOUBLE_EQ(office.readalt_exchange_rate(), 1.25) << "the record as written";
    const shared::TStoreTag saved(dir.path(), "StoreTag.Dat");
    EXPECT_EQ(saved.readcomments(), "High Street");
    EXPECT_EQ(saved.readstore_num(), 5);
    EXPECT_DOUBLE_EQ(saved.readalt_exchange_rate(), 1.25);
    EXPECT_EQ(::stat(dir.file("StoreTag.Dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "kept when replaced";

    // A second post starts from the record as written: nothing is named again.
    office.writecomments("Low Street");
    ASSERT_TRUE(office.Post());
    EXPECT_TRUE(office.LastConflicts().empty());
    EXPECT_DOUBLE_EQ(shared::TStoreTag(dir.path(), "StoreTag.Dat").readalt_exchange_rate(), 1.25);
}

} // namespace
