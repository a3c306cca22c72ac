// The group windows' change lines applied by a register: the department window's posts and
// deletes and the mix-and-match window's "Add Item" and "Remove Item" write to terminal 1's
// UPDATES.PLU, and the register's feed pass over that terminal folder applies them to the
// register's own department file and item table, which hold values of their own beside.
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/mixmatch_maintenance_form.h"
#include "backoffice/language/prod_list_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/feed_pass.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// The fields joined with byte 0xBA, with the line end.
std::string register_feed_line(const std::vector<std::string>& fields) {
    // A separator goes before each field except the first, so {"183", "21", "9", "1X"} has three
    // 0xBA bytes and none before the line end. Expected feed text is built here byte for byte,
    // which means a missing or extra separator in the real feed fails the comparison.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? std::string(1, '\xBA') : std::string()) + fields[i];
    return line + "\r\n";
}

// `fill` runs between Append and Post, so it should only set fields. Its own Table object does the
// work and is closed before returning, which leaves no cursor of the helper's on the file when a
// window or the register opens it.
void append_row(const std::string& directory, const char* table, const std::function<void(pd::Table&)>& fill) {
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName(table);
    t.Open();
    t.Append();
    fill(t);
    t.Post();
    t.Close();
}

// Reads the row of `table` in `directory` whose `key` is `value`; false when there is none.
bool read_row(const std::string& directory, const char* table, const char* key, const std::string& value,
              const std::function<void(pd::Table&)>& read) {
    // The scan compares trimmed text, so numeric keys are passed as strings such as "7". `read`
    // gets the first match only and does not run when no row matches, so callers must also check
    // the result or the expectations inside `read` would be skipped silently.
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName(table);
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName(key).AsString()) == value) {
            read(t);
            return true;
        }
    return false;
}

// Office tables live in `data` and register tables in `till.own`. The two sides meet only through
// the `terminal` folder, so a value that shows up at the register after a pass must have travelled
// in the feed.
class OfficeGroupsToRegisterTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        // The office: DEPT, PLU and MIXMATCH, terminal 1's folder, department lines for
        // head office on (PLUUPD.DAT).
        testsupport::make_dirs(data);
        testsupport::make_dirs(terminal + "/UPDATES");
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        // Each definition is copied into the office folder first, because the build works there. A
        // failed ASSERT returns from SetUp, and GoogleTest then skips the test body but still runs
        // TearDown.
        for (const char* table : {"DEPT", "TERMHIST", "PLU", "MIXMATCH"}) {
            testsupport::write_text_file(data + "/" + table + ".DEF",
                                         testsupport::read_whole_file(build_paths::schema_dir() + "/" + table +
                                                                      ".DEF"));
            shared::TablesmithOptions options;
            options.marker_directory = data;
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table(table, data, options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
        // The store settings give the office terminal 1's folder and switch on the head office's
        // department lines. They are posted before any window is opened.
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeTerminalDirs(1, terminal);
        store.writeupdateho_dept(true);
        ASSERT_TRUE(store.Post());
        bo::TFrmDeptman::SetCalledFromMenu(true);
        bo::TFrmMixnman::SetCalledFromMenu(true);

        // The register: its own department file and item table.
        till.set_system_text(shared::SysTagField::multi_user, "Y");
        till.make_tables({"DEPT", "PLU"});
        reg::RecordHandle& depts = till.context.Handles.dept;
        // The pass reaches the department file through this handle and record buffer in the
        // register's context, while the item table is handed to it separately below. The handle is
        // checked before a buffer is allocated for it.
        depts.handle = till.layer.bp_open("DEPT");
        ASSERT_GE(depts.handle, 0);
        depts.buffer = till.layer.bp_alloc_record(depts.handle);
        pass.SetTables(&plu, nullptr);
    }
    // The windows were given pointers to `setup`, `clock` and `ui`, so they are destroyed while
    // the whole fixture is still alive. Resetting the one a test did not open does nothing.
    void TearDown() override {
        dept_window.reset();
        mix_window.reset();
    }

    // Department 7 in both places: the office's and the register's copy.
    void add_department_7() {
        // Both copies start out identical, so any difference found at the register after a pass is
        // the feed's doing. The values also differ from the ones the rename test enters.
        for (const std::string& directory : {data, till.own})
            append_row(directory, "DEPT.DBF", [](pd::Table& t) {
                t.FieldByName("CODE").SetAsInteger(7);
                t.FieldByName("NAME").SetAsString("PRODUCE");
                t.FieldByName("TYPE").SetAsInteger(0);
                t.FieldByName("TAXCODE").SetAsInteger(1);
                t.FieldByName("DISCOUNT_").SetAsFloat(5);
                t.FieldByName("AUTOTYPE").SetAsInteger(0);
                t.FieldByName("AUTO_").SetAsFloat(0);
                t.FieldByName("STAMP").SetAsInteger(0);
            });
    }
    // An item in both places; the register's copy has a price and description of its own.
    void add_item(const std::string& code, int group) {
        append_row(data, "PLU.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            t.FieldByName("GROUP").SetAsInteger(group);
        });
        // PRICE, TYPE and DEPT are set only in this copy, and DESC differs from the office's. A
        // pass that replaced the whole row instead of the group alone would therefore show.
        append_row(till.own, "PLU.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("PLU_NUM").SetAsString(code);
            t.FieldByName("DESC").SetAsString("TILL " + code);
            t.FieldByName("DEPT").SetAsInteger(7);
            t.FieldByName("PRICE").SetAsFloat(2.5);
            t.FieldByName("TYPE").SetAsInteger(5);
            t.FieldByName("GROUP").SetAsInteger(group);
        });
    }

    bo::TFrmDeptman& open_departments() {
        dept_window = std::make_unique<bo::TFrmDeptman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr owns the window. If Qt also deleted it on close, the later reset would
        // free it a second time.
        dept_window->setAttribute(Qt::WA_DeleteOnClose, false);
        dept_window->Show();
        return *dept_window;
    }
    bo::TFrmMixnman& open_groups() {
        mix_window = std::make_unique<bo::TFrmMixnman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        mix_window->setAttribute(Qt::WA_DeleteOnClose, false);
        mix_window->Show();
        return *mix_window;
    }
    // The product list answers with `code`.
    void pick_product(const std::string& code) {
        // This only queues the answer, so it must be called before the action that opens the list.
        // `code` is captured by value because the handler runs after this function has returned.
        // The cast relies on the next dialog being the product list.
        ui.expect_dialog([code](QDialog& shown) {
            auto& form = static_cast<bo::TFormProdList&>(shown);
            form.show();
            QApplication::processEvents();
            EXPECT_TRUE(form.TablePLU->Locate("CODE", {code}));
            form.BitBtnOk->click();
            form.hide();
            return form.GetModalResult();
        });
    }
    // A missing file and an empty one both read as "", so a test expecting no feed need not tell
    // them apart.
    std::string feed() const {
        const std::string path = terminal + "/UPDATES/UPDATES.PLU";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::string head_office_file() const {
        const std::string path = data + "/PLUUPD.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Terminal 1's feed pass over the office's terminal folder.
    void register_pass() {
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal;
        environment.batch_limit = 100;
        pass.ApplyFeed(environment);
        // Because the file is gone after a pass, a later feed() in the same test shows only lines
        // written since then.
        EXPECT_FALSE(platform::fs::file_exists(terminal + "/UPDATES/UPDATES.PLU")) << "the feed was taken";
    }

    // Members are built in declaration order: `scoped` needs `ui`, and `plu` and `pass` need
    // `till`. Keep that order when adding members.
    std::string data = dir.file("data");
    std::string terminal = dir.file("t1");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmDeptman> dept_window;
    std::unique_ptr<bo::TFrmMixnman> mix_window;
    testsupport::RegisterFixture till{dir.file("till")};
    reg::TTablePlu plu{till.settings};
    reg::FeedPass pass{till.context};
};

TEST_F(OfficeGroupsToRegisterTest, ARenamedDepartmentWithANewTaxCodeReachesTheRegister) {
    add_department_7();
    bo::TFrmDeptman& w = open_departments();
    // The window must stand on department 7 before F3, which opens the current row for editing.
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsInteger(), 7);
    pu::press_key(w, pu::vk::F3);
    pd::Table& t = *w.Table1;
    t.FieldByName("NAME").SetAsString("FRESH PRODUCE");
    t.FieldByName("TAXCODE").SetAsInteger(3);
    t.FieldByName("TYPE").SetAsInteger(1);
    t.FieldByName("DISCOUNT_").SetAsFloat(0); // the register's 5 goes too
    t.FieldByName("AUTOTYPE").SetAsInteger(2);
    t.FieldByName("AUTO_").SetAsFloat(7.5);
    t.FieldByName("STAMP").SetAsInteger(1);
    t.FieldByName("REGMULT").SetAsFloat(2);
    pu::press_key(w, pu::vk::F2);
    // Browse state means F2 saved the record. If it did not, the transcript shows what the window
    // asked or reported.
    ASSERT_EQ(t.State(), pd::DataSetState::Browse) << ui.transcript();
    // After the department code, each field is a tag digit followed by its value: "2FRESH PRODUCE"
    // is the name, "33" tax code 3 and "67.5" an AUTO_ of 7.5. The zero discount is still sent, as
    // "40", and that is what clears the register's 5.
    EXPECT_EQ(feed(), register_feed_line({"183", "21", "7", "11", "2FRESH PRODUCE", "33", "40", "52", "67.5", "71",
                                          "82"}));
    EXPECT_FALSE(head_office_file().empty()) << "the head office's line stays";

    register_pass();
    EXPECT_TRUE(read_row(till.own, "DEPT.DBF", "CODE", "7", [](pd::Table& d) {
        EXPECT_EQ(platform::trim(d.FieldByName("NAME").AsString()), "FRESH PRODUCE");
        EXPECT_EQ(d.FieldByName("TAXCODE").AsInteger(), 3);
        EXPECT_EQ(d.FieldByName("TYPE").AsInteger(), 1);
        EXPECT_DOUBLE_EQ(d.FieldByName("DISCOUNT_").AsFloat(), 0);
        EXPECT_EQ(d.FieldByName("AUTOTYPE").AsInteger(), 2);
        EXPECT_DOUBLE_EQ(d.FieldByName("AUTO_").AsFloat(), 7.5);
        EXPECT_EQ(d.FieldByName("STAMP").AsInteger(), 1);
        EXPECT_DOUBLE_EQ(d.FieldByName("REGMULT").AsFloat(), 2);
    }));
}

TEST_F(OfficeGroupsToRegisterTest, ANewDepartmentIsAddedAndADeletedOneRemovedAtTheRegister) {
    add_department_7();
    bo::TFrmDeptman& w = open_departments();
    // F2 pressed while browsing starts a new record, and the second F2 below saves it.
    pu::press_key(w, pu::vk::F2);
    pd::Table& t = *w.Table1;
    t.FieldByName("CODE").SetAsInteger(9);
    t.FieldByName("NAME").SetAsString("DELI");
    t.FieldByName("TAXCODE").SetAsInteger(2);
    pu::press_key(w, pu::vk::F2);
    ASSERT_EQ(t.State(), pd::DataSetState::Browse) << ui.transcript();
    // Taking the feed now also leaves the delete line alone in the file further down.
    register_pass();
    EXPECT_TRUE(read_row(till.own, "DEPT.DBF", "CODE", "9", [](pd::Table& d) {
        EXPECT_EQ(platform::trim(d.FieldByName("NAME").AsString()), "DELI");
        EXPECT_EQ(d.FieldByName("TAXCODE").AsInteger(), 2);
    }));

    // F4 deletes the current row, so the cursor is put on 9 first; department 7 is in the same
    // table.
    ASSERT_TRUE(t.Locate("CODE", {std::int64_t{9}}));
    // The confirmation comes up during the key press, so its answer has to be queued beforehand.
    ui.expect(pu::ModalResult::Yes);
    pu::press_key(w, pu::vk::F4);
    EXPECT_FALSE(t.Locate("CODE", {std::int64_t{9}}));
    EXPECT_EQ(feed(), register_feed_line({"183", "21", "9", "1X"}));
    register_pass();
    EXPECT_FALSE(read_row(till.own, "DEPT.DBF", "CODE", "9", [](pd::Table&) {}));
    // The delete must remove only the department it names.
    EXPECT_TRUE(read_row(till.own, "DEPT.DBF", "CODE", "7", [](pd::Table&) {}));
}

TEST_F(OfficeGroupsToRegisterTest, HeadOfficeModeSendsTheRegistersNoDepartmentLine) {
    // Set before the window is opened, since the window works from this setup.
    setup.SysHeadOffice = true;
    add_department_7();
    bo::TFrmDeptman& w = open_departments();
    pu::press_key(w, pu::vk::F3);
    w.Table1->FieldByName("NAME").SetAsString("FRESH PRODUCE");
    pu::press_key(w, pu::vk::F2);
    // The save has to succeed, otherwise an empty feed would prove nothing.
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(feed(), "");
}

TEST_F(OfficeGroupsToRegisterTest, AnItemAddedToAndRemovedFromAGroupChangesOnlyItsGroupAtTheRegister) {
    append_row(data, "MIXMATCH.DBF", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(12);
        t.FieldByName("DESC").SetAsString("Three for 1.99");
        t.FieldByName("TYPE").SetAsInteger(0);
        t.FieldByName("METHOD").SetAsInteger(0);
    });
    // The two items start on opposite sides: 100 in no group (0), 200 in group 12. The test swaps
    // them.
    add_item("100", 0);
    add_item("200", 12);
    bo::TFrmMixnman& w = open_groups();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsInteger(), 12);
    pick_product("100");
    w.ButtonAddItemClick();
    // Removal acts on the member list's current row, so 200 is located first; otherwise the newly
    // added 100 could be the one removed.
    ASSERT_TRUE(w.Members().List().Locate("CODE", {std::string("200")}));
    w.ButtonRemoveItemClick();
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100"}));
    // The last field is tag 8 followed by the new group: "812" puts item 100 into group 12, and
    // "80" sets item 200 back to 0. The lines stand in the order of the clicks.
    EXPECT_EQ(feed(), register_feed_line({"183", "1", "100", "812"}) + register_feed_line({"183", "1", "200", "80"}));

    register_pass();
    // Builds a row check for a given group, so both items are held to the same untouched values
    // from add_item. The "TILL " prefix shows that the office's "Item 100" did not replace the
    // description.
    const auto item = [](int group) {
        return [group](pd::Table& i) {
            EXPECT_EQ(i.FieldByName("GROUP").AsInteger(), group);
            // What the register holds beside the group stays.
            EXPECT_DOUBLE_EQ(i.FieldByName("PRICE").AsFloat(), 2.5);
            EXPECT_EQ(i.FieldByName("TYPE").AsInteger(), 5);
            EXPECT_EQ(i.FieldByName("DEPT").AsInteger(), 7);
            EXPECT_EQ(platform::trim(i.FieldByName("DESC").AsString()).substr(0, 5), "TILL ");
        };
    };
    EXPECT_TRUE(read_row(till.own, "PLU.DBF", "CODE", "100", item(12)));
    EXPECT_TRUE(read_row(till.own, "PLU.DBF", "CODE", "200", item(0)));
}

} // namespace
