// Tests of the update-record writer: item and customer lines in every terminal's feed, the
// head-office update files, and the change-history rows of head-office mode.
#include "shared/tables/updates_tablefields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_lock.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/storetag.h"
#include "shared/tables/change_codes.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

const std::string kPriceLine = "183\xBA"
                               "1\xBA"
                               "4011\xBA"
                               "512.99\r\n";

class UpdatesTablefieldsTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"TERMHIST"});
        history = std::make_unique<TTableTermHist>(setup, clock);
        history->SetIndexName("REC_ID");
        history->Open();
    }
    std::string terminal(int n) const { return dir.file("term" + std::to_string(n)); }
    std::string feed(int n, const char* ext = "PLU") const { return terminal(n) + "/UPDATES/UPDATES." + ext; }
    std::unique_ptr<TUpdatesTablefields> writer(bool with_table = true) {
        auto w = std::make_unique<TUpdatesTablefields>(with_table ? history.get() : nullptr,
                                                       with_table ? history.get() : nullptr, setup, clock, ui,
                                                       &wait);
        w->SetDirectories({terminal(1), "", terminal(2), terminal(3)});
        w->SetUpdateFileExt("PLU");
        return w;
    }
    static shared::FeedRecord price_change() {
        TItemChangeList list;
        AddItemChange("PRICE", "10.00", list);
        AddItemChange("PRICE", "12.99", list);
        return ItemChangeRecord(1, "4011", list);
    }
    std::string read(const std::string& path) { return testsupport::read_whole_file(path); }
    int history_rows() {
        int n = 0;
        for (history->First(); !history->Eof(); history->Next())
            ++n;
        return n;
    }

    platform::ui::ScriptedUi ui;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
    std::unique_ptr<TTableTermHist> history;
};

TEST_F(UpdatesTablefieldsTest, APriceChangeReachesEveryTerminalsFeedAsOneItemLine) {
    writer()->WriteUpdateLine(price_change());
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(read(feed(n)), kPriceLine) << "terminal " << n;
}

TEST_F(UpdatesTablefieldsTest, LinesFollowEachOtherInTheFeedOfTheExtensionSet) {
    auto w = writer(false);
    w->WriteUpdateLine(price_change());
    shared::FeedRecord customer(183, 41);
    customer.add_key("CODE", "C100");
    customer.add("LASTNAME", "BROWN");
    w->SetUpdateFileExt(".CUS");
    w->WriteUpdateLine(customer);
    w->SetUpdateFileExt("PLU");
    w->WriteUpdateLine(price_change());
    EXPECT_EQ(read(feed(2)), kPriceLine + kPriceLine);
    EXPECT_EQ(read(feed(2, "CUS")), "183\xBA"
                                    "41\xBA"
                                    "C100\xBA"
                                    "BROWN\r\n");
}

TEST_F(UpdatesTablefieldsTest, PendingLinesOfAnOldStyleWriterGoAheadOfTheNewLine) {
    auto w = writer(false);
    w->WriteUpdateLine(price_change()); // creates the UPDATES folders
    // An old-style writer found LOCK.PLU in terminal 2 and put its lines aside.
    testsupport::write_text_file(terminal(2) + "/UPDATES/LOCK.PLU", "");
    testsupport::write_text_file(terminal(2) + "/UPDATES/PENDING.PLU", "107\xBA"
                                                                       "20\xBA"
                                                                       "A\r\n107\xBA"
                                                                       "20\xBA"
                                                                       "B\r\n");
    w->WriteUpdateLine(price_change());
    EXPECT_EQ(read(feed(2)), kPriceLine +
                                 "107\xBA"
                                 "20\xBA"
                                 "A\r\n107\xBA"
                                 "20\xBA"
                                 "B\r\n" +
                                 kPriceLine);
    EXPECT_FALSE(platform::fs::file_exists(terminal(2) + "/UPDATES/PENDING.PLU"));
    EXPECT_FALSE(platform::fs::file_exists(terminal(2) + "/UPDATES/LOCK.PLU"));
    EXPECT_EQ(read(feed(1)), kPriceLine + kPriceLine);
}

// Another program that keeps a terminal's feed lock holds the writer up for a few seconds of
// the clock, with the interface pumped meanwhile; then that terminal gets nothing, is named
// in the error, and keeps its feed and the pending lines of old-style writers for later.
TEST_F(UpdatesTablefieldsTest, AFeedAnotherProgramHoldsIsGivenUpAfterTheWaitWithItsLinesKept) {
    auto w = writer(false);
    w->WriteUpdateLine(price_change()); // creates the UPDATES folders
    const std::string pending = terminal(2) + "/UPDATES/PENDING.PLU";
    const std::string old_style = "107\xBA"
                                  "20\xBA"
                                  "A\r\n";
    testsupport::write_text_file(pending, old_style);
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("FEED_HOLDER"), {terminal(2), "PLU"});
    ASSERT_EQ(holder.read_line(), "LOCKED");

    shared::FeedRecord group(107, 20);
    group.add_key("GROUP", "B");
    const std::string group_line = "107\xBA"
                                   "20\xBA"
                                   "B\r\n";
    const std::int64_t start = clock.ticks_ms();
    try {
        w->WriteUpdateLine(group);
        FAIL() << "no error for the feed another program holds";
    } catch (const platform::FileError& e) {
        const std::string text = e.what();
        for (const std::string& part :
             {terminal(2), std::string("UPDATES.PLU"), std::string("another program")})
            EXPECT_NE(text.find(part), std::string::npos) << part << " not in: " << text;
        EXPECT_EQ(text.find(terminal(1)), std::string::npos) << text;
    }
    const std::int64_t waited = clock.ticks_ms() - start;
    EXPECT_GE(waited, shared::kFeedLockInterfaceWaitMs);
    EXPECT_LT(waited, shared::kFeedLockInterfaceWaitMs + 100);
    EXPECT_GE(ui.pump_count(), 100); // pumped between short pauses, not blocked
    EXPECT_EQ(read(feed(2)), kPriceLine);
    EXPECT_EQ(read(pending), old_style);
    EXPECT_EQ(read(feed(1)), kPriceLine + group_line);
    EXPECT_EQ(read(feed(3)), kPriceLine + group_line);

    // Once the other program lets go, the next change takes the pending lines along.
    ASSERT_TRUE(holder.write_line("release"));
    ASSERT_EQ(holder.read_line(), "RELEASED");
    w->WriteUpdateLine(price_change());
    EXPECT_EQ(read(feed(2)), kPriceLine + old_style + kPriceLine);
    EXPECT_FALSE(platform::fs::file_exists(pending));
}

TEST_F(UpdatesTablefieldsTest, TheCodeAndTheDottedCodeNameTheSameFeed) {
    auto w = writer(false);
    w->SetUpdateFileExt("CUS");
    const std::string plain = w->UpdateFileExt();
    w->SetUpdateFileExt(".CUS");
    EXPECT_EQ(w->UpdateFileExt(), plain);
    EXPECT_EQ(plain, ".CUS");
}

TEST_F(UpdatesTablefieldsTest, LongItemAndCustomerChangesArriveAsSeveralWholeLines) {
    auto w = writer(false);
    TItemChangeList items;
    std::vector<std::string> expected_items;
    for (int i = 0; i < 10; ++i) {
        const std::string field = "STEP_PRI0" + std::to_string(i);
        AddItemChange(field, std::string(70, static_cast<char>('A' + i)), items);
        expected_items.push_back(items.values.back());
    }
    w->WriteUpdateLine(ItemChangeRecord(1, "4011", items));
    shared::FeedRecord customer(183, 41);
    customer.add_key("CODE", "C100");
    std::vector<std::string> expected_customer;
    for (int i = 0; i < 12; ++i) {
        expected_customer.push_back("N" + std::to_string(i) + std::string(60, 'x'));
        customer.add("SEARCH0" + std::to_string(i), expected_customer.back());
    }
    w->SetUpdateFileExt("CUS");
    w->WriteUpdateLine(customer);

    struct Check {
        std::string path;
        std::string head;
        std::vector<std::string> items;
    };
    const Check checks[] = {{feed(3),
                             "183\xBA"
                             "1\xBA"
                             "4011",
                             expected_items},
                            {feed(3, "CUS"),
                             "183\xBA"
                             "41\xBA"
                             "C100",
                             expected_customer}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.path);
        const std::string text = read(c.path);
        std::vector<std::string> got;
        int lines = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = text.find("\r\n", pos);
            ASSERT_NE(end, std::string::npos);
            const std::string line = text.substr(pos, end - pos);
            EXPECT_LE(line.size(), shared::kFeedLineMaxBytes);
            ASSERT_EQ(line.rfind(c.head + "\xBA", 0), 0u) << line;
            std::size_t at = c.head.size() + 1;
            while (at <= line.size()) {
                std::size_t sep = line.find('\xBA', at);
                if (sep == std::string::npos) sep = line.size();
                got.push_back(line.substr(at, sep - at));
                at = sep + 1;
            }
            ++lines;
            pos = end + 2;
        }
        EXPECT_GT(lines, 1);
        EXPECT_EQ(got, c.items);
    }
}

TEST_F(UpdatesTablefieldsTest, ADescriptionHoldingTheSeparatorIsRefusedNamingTheFieldAndWritesNothing) {
    auto w = writer(false);
    TItemChangeList list;
    AddItemChange("PRICE", "1.00", list);
    AddItemChange("DESC", "SAKE 15\xC2\xBA", list);
    try {
        w->WriteUpdateLine(ItemChangeRecord(1, "4011", list));
        FAIL() << "the line was written";
    } catch (const shared::FeedLineError& e) {
        EXPECT_EQ(e.field(), "DESC");
    }
    EXPECT_FALSE(platform::fs::file_exists(feed(1)));
}

TEST_F(UpdatesTablefieldsTest, OutsideHeadOfficeModeAnUpdateFileGetsTheLineAndNoRowIsWritten) {
    auto w = writer();
    shared::FeedRecord category(107, 40);
    category.add_key("LIST", "1");
    category.add_key("CODE", "12");
    category.add("DESC", "DAIRY");
    EXPECT_TRUE(w->PostUpdate(w->UpdateFilePath(shared::kPluUpdateFileName), category));
    EXPECT_TRUE(w->PostUpdate(w->UpdateFilePath(shared::kReceiptsFileName), price_change()));
    EXPECT_EQ(read(dir.file("PLUUPD.DAT")), "107\xBA"
                                            "40\xBA"
                                            "1\xBA"
                                            "12\xBA"
                                            "DAIRY\r\n");
    EXPECT_EQ(read(dir.file("RECEIPTS.DAT")), kPriceLine);
    EXPECT_EQ(history_rows(), 0);
}

TEST_F(UpdatesTablefieldsTest, TheReceiptsRecordIsAppendedToTheDataDirectorysFile) {
    auto w = writer(false);
    w->WriteReceiptsRecord(price_change());
    w->WriteReceiptsRecord(price_change());
    EXPECT_EQ(read(dir.file("receipts.dat")), kPriceLine + kPriceLine);
}

TEST_F(UpdatesTablefieldsTest, HeadOfficeModeMarksNewChangedAndDeletedOnOneRowAndWritesNoLine) {
    setup.SysHeadOffice = true;
    auto w = writer();
    struct Step {
        const char* flag;
        bool deleted, is_new;
        const char* changes;
    };
    const Step steps[] = {
        {"*", false, true, "*"},    // new or changed
        {"~", true, false, "~"},    // deleted
        {"*", false, true, "*"},    // changed again: the same row
        {"5a", false, true, "5a*"}, // other flags: the flag's characters, then the stored ones
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.flag);
        shared::FeedRecord item = price_change();
        EXPECT_TRUE(w->PostUpdate("183,1", item, false, s.flag));
        ASSERT_TRUE(w->Rec_Exists("183,1", "4011"));
        EXPECT_EQ(w->DELETE().AsBoolean(), s.deleted);
        EXPECT_EQ(w->NEW().AsBoolean(), s.is_new);
        EXPECT_EQ(w->CHANGES().AsString(), s.changes);
        EXPECT_FALSE(w->UPDATED().AsBoolean());
        EXPECT_EQ(w->REC_ID().AsString(), "183,1");
        EXPECT_EQ(history->FieldByName("JDATE").AsDate(), platform::encode_date(2026, 3, 10));
    }
    EXPECT_EQ(history_rows(), 1);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("RECEIPTS.DAT")));
}

TEST_F(UpdatesTablefieldsTest, RowsAreKeptApartByKindAndCode) {
    setup.SysHeadOffice = true;
    auto w = writer();
    w->mark("183,41", "C100", "*");
    w->mark("183,99", "C100", "*");
    w->mark("183,41", "C200", "~");
    EXPECT_EQ(history_rows(), 3);
    ASSERT_TRUE(w->Rec_Exists("183,41", "C200"));
    EXPECT_TRUE(w->DELETE().AsBoolean());
    EXPECT_FALSE(w->Rec_Exists("183,1", "C100"));
}

TEST_F(UpdatesTablefieldsTest, AForcedPostOutsideHeadOfficeModeRecordsTheRowAlone) {
    auto w = writer();
    EXPECT_TRUE(w->PostUpdate("183,1", price_change(), true));
    EXPECT_EQ(history_rows(), 1);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("183,1")));
}

TEST_F(UpdatesTablefieldsTest, AMarkOnAClosedTableLeavesItClosed) {
    history->Close();
    auto w = writer();
    w->mark("183,21", "7", "*");
    EXPECT_FALSE(history->Active());
    history->Open();
    EXPECT_EQ(history_rows(), 1);
}

TEST_F(UpdatesTablefieldsTest, ANewRowThatCannotBeInsertedRaisesTheDataLayersError) {
    history->Close();
    history->SetReadOnly(true);
    history->Open();
    auto w = writer();
    EXPECT_THROW(w->mark("183,1", "4011", "*"), platform::Error);
    EXPECT_EQ(history_rows(), 0);
}

// A change-history table of an older layout, without the CHANGES field: a mark cannot set it.
class UpdatesTablefieldsOlderHistoryTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        copy_layout("TERMHIST");
        std::string def = testsupport::read_whole_file(dir.file("TERMHIST.DEF"));
        const std::size_t changes = def.find("\r\nCHANGES ");
        ASSERT_NE(changes, std::string::npos);
        def.erase(changes, def.find("\r\n", changes + 2) - changes);
        const std::size_t count = def.find("#8\r\n");
        ASSERT_NE(count, std::string::npos);
        def.replace(count, 2, "#7");
        testsupport::write_text_file(dir.file("TERMHIST.DEF"), def);
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        shared::BuildReport report = shared::build_table("TERMHIST", dir.path(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        history = std::make_unique<TTableTermHist>(setup, clock);
        history->SetIndexName("REC_ID");
        history->Open();
        ASSERT_EQ(history->FindField("CHANGES"), nullptr);
    }
    int history_rows() {
        int n = 0;
        for (history->First(); !history->Eof(); history->Next())
            ++n;
        return n;
    }

    platform::ui::ScriptedUi ui;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
    std::unique_ptr<TTableTermHist> history;
};

// With the changed fields' codes as the flag, the failure is shown in a message box and the
// row is not posted; with "*" the same failure is raised to the caller.
TEST_F(UpdatesTablefieldsOlderHistoryTest, AFailedMarkWithCodesIsShownAndTheRowIsNotPosted) {
    TUpdatesTablefields w(history.get(), history.get(), setup, clock, ui, &wait);
    w.mark("183,1", "4011", "5a");
    ASSERT_EQ(ui.calls().size(), 1u) << ui.transcript();
    const std::string shown = ui.calls()[0].text;
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(history->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(history_rows(), 0);

    try {
        w.mark("183,1", "4011", "*");
        FAIL() << "no error for the changed-flag mark";
    } catch (const platform::Error& e) {
        EXPECT_EQ(shown, e.what());
    }
    EXPECT_EQ(ui.calls().size(), 1u);
}

TEST_F(UpdatesTablefieldsTest, WithoutATableHeadOfficeModeWritesNothing) {
    setup.SysHeadOffice = true;
    auto w = writer(false);
    EXPECT_FALSE(w->PostUpdate("183,1", price_change()));
    w->mark("183,1", "4011", "*");
    EXPECT_EQ(history_rows(), 0);
}

struct ChangedValueCase {
    const char* label;
    char kind;
    const char* value;
    bool appended;
};

const ChangedValueCase kChangedValues[] = {
    {"ZeroInteger", 'd', "0", false},  {"TextAsInteger", 'd', "abc", false}, {"Integer", 'd', "7", true},
    {"ZeroFloat", 'f', "0.00", false}, {"Float", 'f', "0.5", true},          {"EmptyText", 's', "", false},
    {"Text", 's', "X", true},          {"FalseBoolean", 'b', "0", true},
};

TEST(UpdatesTablefieldsValuesTest, AChangedValueIsAppendedOnlyWhenSetForItsKind) {
    for (const ChangedValueCase& c : kChangedValues) {
        SCOPED_TRACE(c.label);
        shared::FeedRecord r(183, 2);
        r.add_key("CODE", "F1");
        EXPECT_EQ(TUpdatesTablefields::AddChangedValue(r, "FIELD", "5", c.kind, c.value), c.appended);
        ASSERT_EQ(r.items().size(), c.appended ? 1u : 0u);
        if (c.appended) {
            EXPECT_EQ(r.items()[0].text, std::string("5") + c.value);
        }
    }
}

TEST(UpdatesTablefieldsValuesTest, IncludeBackslashAddsOneWhereMissing) {
    EXPECT_EQ(TUpdatesTablefields::IncludeBackslash(""), "");
    EXPECT_EQ(TUpdatesTablefields::IncludeBackslash("X:\\DATA"), "X:\\DATA\\");
    EXPECT_EQ(TUpdatesTablefields::IncludeBackslash("X:\\DATA\\"), "X:\\DATA\\");
}

TEST_F(UpdatesTablefieldsTest, TheStoreRecordsTerminalDirectoriesAreListedWithoutEmptyOnes) {
    shared::TStoreTag store(dir.path(), "");
    store.writeTerminalDirs(0, "X:\\T1");
    store.writeTerminalDirs(5, "X:\\T6");
    store.writeTerminalDirsMore(16, "X:\\T33");
    EXPECT_EQ(StoreTerminalDirectories(store), (std::vector<std::string>{"X:\\T1", "X:\\T6", "X:\\T33"}));
}

} // namespace
} // namespace bo
