// The Quillan item checks: the per-store row made when missing with the captions of what is
// missing, and the item change line to every terminal's feed and to head office.
#include "receivedesk/app/quillan_items.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

class QuillanItemsTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU"});
        // The table starts without rows, so a row found after the check can only have been made by
        // it. Its index covers code and store together, since an item has a row per store.
        make_custom_table("PLUSTORE",
                          {{"CODE", 'C', 16, 0},
                           {"STORE_", 'N', 4, 0},
                           {"CATEGORY", 'C', 10, 0},
                           {"REV_LETTER", 'C', 1, 0},
                           {"REV_CODE", 'C', 4, 0},
                           {"GL_ENTITY", 'C', 6, 0},
                           {"GL_NUMBER", 'C', 10, 0}},
                          {{"CODE", "CODE, STORE_"}});
        auto plu = open("PLU.DBF", "CODE");
        plu->Append();
        plu->FieldByName("CODE").SetAsString("A100");
        plu->FieldByName("DESC").SetAsString("Apples");
        plu->FieldByName("PRICE").SetAsFloat(1.25);
        plu->FieldByName("STATUS").SetAsInteger(1);
        plu->Post();
        plu->Close();
    }
    platform::ui::ScriptedUi ui;
};

TEST_F(QuillanItemsTest, MissingStoreRowIsMadeAndEveryCaptionListed) {
    // The list goes in with an old entry to show that the check replaces its content; appending
    // would leave "stale" in front of the captions.
    std::vector<std::string> missing{"stale"};
    EXPECT_FALSE(CheckQuillanItemInfo(setup, clock, "A100", 3, missing));
    EXPECT_EQ(missing, (std::vector<std::string>{"Category", "Revenue Type Letter", "Revenue Code",
                                                 "G/L Entity", "G/L Number", "Status"}));
    auto stores = open("PLUSTORE.DBF", "CODE");
    EXPECT_EQ(stores->RecordCount(), 1);
    EXPECT_EQ(platform::trim(stores->FieldByName("CODE").AsString()), "A100");
    EXPECT_EQ(stores->FieldByName("STORE_").AsInteger(), 3);
    stores->Edit();
    // Filling these five fields removes five of the six captions. "Status" stays, as PLUSTORE has
    // no such field and nothing done to this row can satisfy it.
    for (const char* name : {"CATEGORY", "REV_LETTER", "REV_CODE", "GL_ENTITY", "GL_NUMBER"})
        stores->FieldByName(name).SetAsString("X");
    stores->Post();
    stores->Close();
    EXPECT_FALSE(CheckQuillanItemInfo(setup, clock, "A100", 3, missing));
    EXPECT_EQ(missing, std::vector<std::string>{"Status"});
    // The second check found the existing row and did not add another one for the same item and
    // store.
    EXPECT_EQ(open("PLUSTORE.DBF", "CODE")->RecordCount(), 1);
}

TEST_F(QuillanItemsTest, ChangeLineGoesToBothTerminalsAndHeadOffice) {
    const std::string term1 = dir.file("term1"), term2 = dir.file("term2");
    // Just the terminals' own directories are made here; the UPDATES folder read further down is
    // not made by the test.
    testsupport::make_dirs(term1);
    testsupport::make_dirs(term2);
    {
        // Lives in a block of its own, so the settings are posted and the object is gone before
        // the change line is written from them.
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writestore_num(3);
        store.writeTerminalDirs(1, term1);
        store.writeTerminalDirs(2, term2);
        store.writeupdateho_plu(true);
        ASSERT_TRUE(store.Post());
    }
    auto plu = open("PLU.DBF", "CODE");
    plu->First();
    WriteQuillanItemChanges(setup, clock, ui, *plu);
    // The literal is split because a hex escape takes in all hex digits that follow it: joined up,
    // the 1 or the A of the code would be read as part of the escape.
    const std::string head = "183\xBA"
                             "1\xBA"
                             "A100";
    for (const std::string& term : {term1, term2}) {
        const std::string feed = testsupport::read_whole_file(term + "/UPDATES/UPDATES.PLU");
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the line begins with the head.
        EXPECT_EQ(feed.rfind(head, 0), 0u) << feed;
        EXPECT_NE(feed.find("Apples"), std::string::npos) << feed;
        EXPECT_NE(feed.find("125"), std::string::npos) << feed; // the price times 100
        // A single line end means that one change wrote one line, not one for each terminal into
        // the same file.
        EXPECT_EQ(std::count(feed.begin(), feed.end(), '\n'), 1) << feed;
    }
    const std::string receipts = testsupport::read_whole_file(dir.file("RECEIPTS.DAT"));
    EXPECT_EQ(receipts.rfind(head, 0), 0u) << receipts;
    EXPECT_EQ(std::count(receipts.begin(), receipts.end(), '\n'), 1) << receipts;
}

} // namespace
} // namespace receivedesk
