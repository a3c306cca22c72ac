// Territory maintenance over a real TERRITRY.DBF: the code checks, the F4 question, and the
// inventory synchronisation at close after a territory was added or deleted.
#include "backoffice/config/territory_maintenance_form.h"

#include <gtest/gtest.h>

#include <memory>

#include "config_fixture.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "shared/tables/orvanta_table.h"

namespace config_test {
namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// Runs the territory window over a table seeded with EAST and WEST and drives it by key presses,
// as a user would. SetUp writes the two rows before a window exists, open() builds and shows the
// window, and key() sends it a virtual key. The tests then compare the dataset state, the rows on
// disk, the scripted dialogs and inventory_syncs, the count of synchronisations. Answers to
// questions are queued with ui.expect before the key that asks.
class TerritoryTest : public ConfigWindowTest {
protected:
    void SetUp() override {
        ConfigWindowTest::SetUp();
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TERRITRY");
        t.Open();
        for (auto [code, name] : {std::pair{"EAST", "East side"}, {"WEST", "West side"}}) {
            t.Append();
            t.FieldByName("COMPCODE").SetAsString(code);
            t.FieldByName("NAME").SetAsString(name);
            t.Post();
        }
    }
    bo::TFrmTerritoryman& open() {
        bo::TFrmTerritoryman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmTerritoryman>(env());
        // The unique_ptr owns the window. With delete-on-close left on, Close() would free the
        // window and the pointer would free it again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk) { pu::press_key(*window, vk); }
    pd::DataSetState state() const { return window->Table1().State(); }

    std::unique_ptr<bo::TFrmTerritoryman> window;
};

TEST_F(TerritoryTest, TheCodeChecksUseTheTerminalTexts) {
    bo::TFrmTerritoryman& w = open();
    EXPECT_EQ(w.Caption(), "Territory Maintenance");
    EXPECT_EQ(w.ComboBox2->ShownText(1), "Name");
    key(pu::vk::F2);
    w.Table1().FieldByName("COMPCODE").SetAsString("EAST");
    key(pu::vk::F2);
    // The first F2 began an insert and the second tried to post it. EAST is already seeded, so the
    // post is refused and the row stays open for correction.
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    w.Table1().FieldByName("COMPCODE").Clear();
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors(), (std::vector<std::string>{" Terminal # Already Exists ", " Terminal # is Invalid "}));
    w.Table1().FieldByName("COMPCODE").SetAsString("NORTH");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(rows("TERRITRY", {"COMPCODE"}), (std::vector<std::string>{"EAST", "WEST", "NORTH"}));
}

TEST_F(TerritoryTest, AnEmptyCodeIsAcceptedInAnEmptyTable) {
    bo::TOrvantaTable t(setup, clock);
    t.SetTableName("TERRITRY");
    t.Open();
    while (!t.IsEmpty())
        t.Delete();
    t.Close();
    bo::TFrmTerritoryman& w = open();
    key(pu::vk::F4); // nothing to delete: no question
    key(pu::vk::F2);
    w.Table1().FieldByName("NAME").SetAsString("NOWHERE");
    // With no rows left, a record without a code posts quietly. The same cleared code is refused
    // in the previous test, where two rows exist.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

TEST_F(TerritoryTest, F4AsksOnlyWhileBrowsingAndADeleteSynchronisesAtClose) {
    bo::TFrmTerritoryman& w = open();
    key(pu::vk::F3);
    key(pu::vk::F4); // editing: nothing asked
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    key(pu::vk::Escape);
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "Delete record?");
    // The window opened on EAST, so that row goes and WEST remains.
    EXPECT_EQ(rows("TERRITRY", {"COMPCODE"}), std::vector<std::string>{"WEST"});
    EXPECT_TRUE(w.TerritoryDeleted());
    w.Close();
    EXPECT_EQ(inventory_syncs, 1);
}

TEST_F(TerritoryTest, ANameChangeOrALogOffCloseDoesNotSynchronise) {
    bo::TFrmTerritoryman& w = open();
    key(pu::vk::F3);
    w.Table1().FieldByName("NAME").SetAsString("Far east");
    w.Close(); // posts the change
    EXPECT_EQ(rows("TERRITRY", {"NAME"})[0], "Far east");
    EXPECT_EQ(inventory_syncs, 0);

    // open() replaces the window, which leaves w dangling; use again from here on. This time EAST
    // is deleted, yet the Tag of -1 suppresses the synchronisation.
    bo::TFrmTerritoryman& again = open();
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    again.setProperty("Tag", -1);
    again.Close();
    EXPECT_EQ(inventory_syncs, 0);
}

} // namespace
} // namespace config_test
