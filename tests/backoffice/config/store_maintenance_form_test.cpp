// Stores list maintenance over a real STORES.DBF: the data directory's own store, the code
// checks, the poll texts, the head-office history records and a history table that cannot
// be opened, and the inventory synchronisation at close.
#include "backoffice/config/store_maintenance_form.h"

#include <gtest/gtest.h>

#include <memory>

#include "config_fixture.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"

namespace config_test {
namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// Tests act on the window by key presses and then read the tables back from the data directory, so
// what they check is what reached the disk. A test that needs head-office behaviour sets
// setup.SysHeadOffice before open(), since the window is built from it there.
class StoresTest : public ConfigWindowTest {
protected:
    // Store 7 with the comment MAIN STREET is the data directory's own store, which opening the
    // form turns into the STORES row 7|MAIN STREET.
    void SetUp() override {
        ConfigWindowTest::SetUp();
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writestore_num(7);
        store.writecomments("MAIN STREET");
        ASSERT_TRUE(store.Post());
    }
    // The old window is destroyed before the new one is built, so two never hold the tables at
    // once. A reference from an earlier call dangles after the next.
    bo::TFrmStoreman& open() {
        bo::TFrmStoreman::SetCalledFromMenu(true);
        window.reset();
        window = std::make_unique<bo::TFrmStoreman>(env());
        window->Show();
        return *window;
    }
    void key(int vk) { pu::press_key(*window, vk); }
    pd::DataSetState state() const { return window->Table1().State(); }
    // The first F2 starts an insert and the second tries to post it. Nothing is asserted here:
    // callers read state(), which is Browse after a post and Insert after a refusal.
    void add_store(int number) {
        key(pu::vk::F2);
        window->Table1().FieldByName("STORE_").SetAsInteger(number);
        key(pu::vk::F2);
    }
    std::vector<std::string> history() { return rows("TERMHIST", {"REC_ID", "CODE", "CHANGES"}); }

    std::unique_ptr<bo::TFrmStoreman> window;
};

TEST_F(StoresTest, OpeningAddsTheOwnStoreOnce) {
    open();
    EXPECT_EQ(window->Caption(), "Stores List Maintenance");
    EXPECT_EQ(rows("STORES", {"STORE_", "NAME"}), std::vector<std::string>{"7|MAIN STREET"});
    open();
    EXPECT_EQ(rows("STORES", {"STORE_"}).size(), 1u);
}

// Both refusals hit the same unposted record: 7 is already the own store, and clearing the field
// then makes the code invalid. Escape drops the record, so one row is left.
TEST_F(StoresTest, ExistingAndEmptyNumbersAreRefused) {
    bo::TFrmStoreman& w = open();
    add_store(7);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    w.Table1().FieldByName("STORE_").Clear();
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Already Exists: Store #", "Code Invalid: Store #"}));
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    key(pu::vk::Escape);
    EXPECT_EQ(rows("STORES", {"STORE_"}).size(), 1u);
}

TEST_F(StoresTest, OutsideHeadOfficeNothingIsNotedAndTheHeadOfficeControlsAreHidden) {
    bo::TFrmStoreman& w = open();
    EXPECT_FALSE(w.DBLookupComboBox1->isVisibleTo(&w));
    EXPECT_FALSE(w.PanelPoll->isVisibleTo(&w));
    add_store(12);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    // The answer is queued before F4, because the question comes up while the key is being
    // handled.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(platform::fs::file_exists(dir.file("183,45")));
    w.Close();
    EXPECT_EQ(inventory_syncs, 1);
}

TEST_F(StoresTest, HeadOfficeNotesAddedAndDeletedStores) {
    setup.SysHeadOffice = true;
    bo::TFrmStoreman& w = open();
    EXPECT_TRUE(w.PanelPoll->isVisibleTo(&w));
    EXPECT_TRUE(w.DBEdit8->isVisibleTo(&w));
    add_store(12);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(history(), std::vector<std::string>{"183,45|12|*"});
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    // The delete leaves one row for store 12, with ~ where the add had put *.
    EXPECT_EQ(history(), std::vector<std::string>{"183,45|12|~"});
    EXPECT_EQ(rows("STORES", {"STORE_"}), std::vector<std::string>{"7"});
    // Closed by the main window at log-off: no synchronisation.
    w.setProperty("Tag", -1);
    w.Close();
    EXPECT_EQ(inventory_syncs, 0);
}

TEST_F(StoresTest, PollTextsAndTheTerritoryList) {
    setup.SysHeadOffice = true;
    {
        // The block ends the table's life, and so closes it, before the form opens the same
        // directory.
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TERRITRY");
        t.Open();
        t.Append();
        t.FieldByName("COMPCODE").SetAsString("EAST");
        t.FieldByName("NAME").SetAsString("East side");
        t.Post();
    }
    bo::TFrmStoreman& w = open();
    key(pu::vk::F3);
    w.Table1().FieldByName("POLL_").SetText("yes");
    key(pu::vk::F2);
    // The typed text is matched without regard to case and stored as 2. The value 1 also reads as
    // Yes below, while No stores 0.
    EXPECT_EQ(rows("STORES", {"POLL_"}), std::vector<std::string>{"2"});
    key(pu::vk::F3);
    w.Table1().FieldByName("POLL_").SetAsInteger(1);
    EXPECT_EQ(w.Table1().FieldByName("POLL_").Text(), "Yes");
    w.Table1().FieldByName("POLL_").SetText("No");
    EXPECT_EQ(w.Table1().FieldByName("POLL_").AsInteger(), 0);
    key(pu::vk::Escape);
    w.DBLookupComboBox1->RefreshList();
    ASSERT_EQ(w.DBLookupComboBox1->count(), 1);
    EXPECT_EQ(w.DBLookupComboBox1->itemText(0).toStdString(), "EAST - East side");
}

TEST_F(StoresTest, AHistoryTableThatCannotBeOpenedIsKeptAndRefusesAdds) {
    setup.SysHeadOffice = true;
    // The index goes along with the table, so that the text file written next stands alone under
    // the table's name.
    for (const char* name : {"TERMHIST.DBF", "TERMHIST.CDX"})
        platform::fs::remove_file(dir.file(name));
    testsupport::write_text_file(dir.file("TERMHIST.DBF"), "not a table");
    bo::TFrmStoreman& w = open();
    EXPECT_FALSE(w.HistoryError().empty());
    ASSERT_EQ(ui.calls().size(), 1u) << ui.transcript();
    add_store(12);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    // The refused add repeats the message kept from opening. The own store 7 is still listed at
    // the end, so a bad history table doesn't stop that row from being added.
    EXPECT_EQ(errors().back(), w.HistoryError());
    key(pu::vk::Escape);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("TERMHIST.DBF")), "not a table");
    EXPECT_EQ(rows("STORES", {"STORE_"}), std::vector<std::string>{"7"});
}

TEST_F(StoresTest, TheLanguageFileRelabelsTheWindow) {
    setup.SysHeadOffice = true;
    // The labels sit at fixed offsets in a zero-filled image. An entry left at zero keeps the
    // built-in text, as Store Name does, and the window adds the colon itself. Replacing equal
    // lengths keeps the image at 259 bytes.
    std::string image(259, '\0');
    const auto put = [&](std::size_t offset, const std::string& text) {
        image.replace(offset, text.size(), text);
    };
    put(0, "Magasins");
    put(31, "Magasin #");
    put(161, "Sonder");
    testsupport::write_binary_file(dir.file("L_STRMAN.ENG"),
                                   std::vector<std::uint8_t>(image.begin(), image.end()));
    bo::TFrmStoreman& w = open();
    EXPECT_EQ(w.Caption(), "Magasins");
    EXPECT_EQ(w.Panel1->Caption(), "Magasins");
    EXPECT_EQ(w.LabelStore->text().toStdString(), "Magasin #:");
    EXPECT_EQ(w.LabelName->text().toStdString(), "Store Name:");
    EXPECT_EQ(w.LabelPoll->text().toStdString(), "Sonder:");
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::First), "First");
}

} // namespace
} // namespace config_test
