// The mix-and-match window over MIXMATCH and PLU tables built by the table tool from the
// suite's layouts, with two terminal directories: the opening, the change-feed line of every
// post (both kinds, both modes), the code checks, the members and the price calculator.
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/mixmatch_maintenance_form.h"
#include "backoffice/groups/mixmatch_pricing.h"
#include "backoffice/groups/pricing_steps_grid.h"
#include "backoffice/language/prod_list_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/feed/feed_line.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// The feed line of the fields given, with its line end.
std::string mm_line(const std::vector<std::string>& fields) {
    // Fields are joined by the single byte 0xBA, with none before the first or after the last. An
    // empty string still takes its place between two separators, so {"1", "", "1"} gives two
    // adjacent 0xBA bytes; a group without a code is expected in that form.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? std::string(1, '\xBA') : std::string()) + fields[i];
    return line + "\r\n";
}

// Members are destroyed in reverse order of declaration, so `window` goes first, while the setup,
// clock and scripted UI it was given pointers to are still alive. Keep `window` last when adding
// members. The path members come first because SetUp() and the helpers build on them.
class MixMatchWindowTest : public testsupport::DataDirTest {
protected:
    // The data directory has to exist before build() writes a layout into it. Each terminal also
    // gets its UPDATES folder, which is where feed() looks for the lines a post has sent. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        testsupport::make_dirs(data);
        for (const std::string& t : {terminal1, terminal2})
            testsupport::make_dirs(t + "/UPDATES");
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        for (const char* table : {"PLU", "MIXMATCH"})
            build(table);
        // Terminals 1 and 2 are registered with the store before a window exists; tests that
        // expect a line "to every terminal" compare the feeds of these two directories.
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeTerminalDirs(1, terminal1);
        store.writeTerminalDirs(2, terminal2);
        ASSERT_TRUE(store.Post());
        // A static setting, not one of a window object, so it is made here before a test
        // constructs its first form.
        bo::TFrmMixnman::SetCalledFromMenu(true);
    }

    // An empty `layout` means the suite's own file from the schema directory; otherwise the given
    // text is used. Either way it is written as NAME.DEF into the data directory, which is the
    // directory the table is then built in. ASSERT_EQ leaves only this function on a failed build,
    // so the calling helper still runs on.
    void build(const char* table, const std::string& layout = {}) {
        const std::string def = std::string(table) + ".DEF";
        testsupport::write_text_file(data + "/" + def, layout.empty() ? testsupport::read_whole_file(
                                                                            build_paths::schema_dir() + "/" + def)
                                                                      : layout);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    // The group layout without the field line of `name` (the field count mended).
    std::string layout_without(const std::string& name) const {
        // The search text has a line break in front of the name and a space behind it, so that
        // only a whole field name at the start of a line matches. "COST" does not hit a longer
        // name that merely contains it.
        std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/MIXMATCH.DEF");
        const std::size_t at = def.find("\n" + name + " ");
        EXPECT_NE(at, std::string::npos);
        // `at` is the line break before the field line. With `at` 10 and the next break at 30, 20
        // characters from 11 to 30 go: the line and its own line end, leaving the neighbouring
        // lines intact.
        def.erase(at + 1, def.find('\n', at + 1) - at);
        // The count in the layout has to agree with the field lines left. It is lowered by exactly
        // one, from 17 to 16, so this helper suits the removal of a single field, and the literals
        // must follow when the group layout gains or loses one.
        const std::size_t count = def.find("#17");
        EXPECT_NE(count, std::string::npos);
        def.replace(count, 3, "#16");
        return def;
    }
    // Table and index are both deleted before the build, so rows added earlier are lost. Call this
    // before add_group() or add_row().
    void rebuild_groups(const std::string& layout) {
        platform::fs::remove_file(data + "/MIXMATCH.DBF");
        platform::fs::remove_file(data + "/MIXMATCH.CDX");
        build("MIXMATCH", layout);
    }
    // Writes straight to the table files through a table of its own, past the window, so a row
    // prepared this way sends no feed line itself. The table is closed again before the window is
    // opened on the same files. `fill` runs between Append and Post and sets just the fields the
    // test needs.
    template <class Fill> void add_row(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
        t.Close();
    }
    // A negative group leaves GROUP unset, which is a different stored state from 0. The member
    // tests use both, since an item counts as having no group in either case.
    void add_item(const std::string& code, int group) {
        add_row("PLU.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            if (group >= 0) t.FieldByName("GROUP").SetAsInteger(group);
        });
    }
    // TYPE and METHOD are filled with 0 before `fill` runs, so a test can override them, and a
    // group made here has both kinds. The window posts a group that lacks them as soon as it is
    // shown, so tests of that case call add_row() directly.
    template <class Fill> void add_group(int code, Fill&& fill) {
        add_row("MIXMATCH.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsInteger(code);
            t.FieldByName("DESC").SetAsString("Group " + std::to_string(code));
            t.FieldByName("TYPE").SetAsInteger(0);
            t.FieldByName("METHOD").SetAsInteger(0);
            fill(t);
        });
    }
    // The old window is destroyed before the new one is constructed; assigning alone would have
    // both alive for a moment on the same tables. Close-deletion is switched off because the
    // unique_ptr owns the form, and a form deleted by Qt on close would be deleted a second time
    // here.
    bo::TFrmMixnman& open() {
        window.reset();
        window = std::make_unique<bo::TFrmMixnman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    // In these tests F2 starts a new group while browsing and saves while inserting or editing; F3
    // starts an edit, Escape drops it, End goes to the last group and F4 deletes.
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    // Reads and writes the current record of the window's own table, so open() has to come first
    // and the result changes meaning when the window moves to another group.
    pd::Field& field(const char* name) const { return window->Table1->FieldByName(name); }
    pd::DataSetState state() const { return window->Table1->State(); }
    // A file that does not exist reads as an empty string, so a check for an empty feed holds
    // whether or not the file was created.
    std::string feed(const std::string& terminal) const {
        const std::string path = terminal + "/UPDATES/UPDATES.PLU";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Feed files grow from post to post. Removing them lets the next check compare against exactly
    // the lines sent since.
    void clear_feeds() {
        for (const std::string& t : {terminal1, terminal2})
            platform::fs::remove_file(t + "/UPDATES/UPDATES.PLU");
    }
    // Reads the item through a separate table opened for this call, so the answer is what was
    // stored and not what the window shows. An unset GROUP comes back as -1, matching the negative
    // group of add_item().
    double item_group(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU.DBF");
        t.SetIndexName("CODE");
        t.Open();
        EXPECT_TRUE(t.FindKey({code})) << code;
        pd::Field& f = t.FieldByName("GROUP");
        return f.IsNull() ? -1 : f.AsFloat();
    }
    // Queues the answer to a dialog that opens later, so it has to be called before
    // ButtonAddItemClick(). `code` is captured by value because the function has returned by the
    // time the script runs. The cast relies on the next dialog being the product list; clicking
    // its OK button sets the modal result that is passed back.
    void pick(const std::string& code) {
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
    // A new split group keyed in through the window and saved with F2.
    void key_in_split(const std::string& code, double base_qty, double base_price, double unit, int method) {
        // This F2 has to find the window browsing, since in an insert or edit it would save
        // instead. TYPE is left alone: a new group starts with 0, the split kind.
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Insert);
        field("CODE").SetText(code);
        field("DESC").SetAsString("Split " + code);
        field("BASE_QTY").SetAsFloat(base_qty);
        field("BASE_PRICE").SetAsFloat(base_price);
        field("UNIT_PRICE").SetAsFloat(unit);
        // The combo box and the field are both set, so the saved METHOD does not depend on a
        // selection made in code reaching the record.
        window->DBComboBoxMethod->SetItemIndex(method);
        field("METHOD").SetAsInteger(method);
        // A refused save leaves the table in Insert; the transcript in the failure text then shows
        // which message the window gave.
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    }

    std::string data = dir.file("data");
    std::string terminal1 = dir.file("t1");
    std::string terminal2 = dir.file("t2");
    shared::SetupContext setup;
    // A fixed time keeps the table build and the window independent of when the suite runs.
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmMixnman> window;
};

TEST_F(MixMatchWindowTest, OpensWithItsListsGridSearchEntriesAndCalculator) {
    // Level 1 is filled in all three columns and the other levels stay empty, so one record shows
    // both the number formats and the blank cells. CALC_TYPE 2 is what the calculator's combo box
    // is expected to select.
    add_group(5, [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(1);
        t.FieldByName("STEP_QTY00").SetAsInteger(3);
        t.FieldByName("STEP_PRI00").SetAsFloat(1.5);
        t.FieldByName("STEP_RAT00").SetAsFloat(12.5);
        t.FieldByName("CALC_TYPE").SetAsInteger(2);
        t.FieldByName("BASE_PRICE").SetAsFloat(4);
    });
    bo::TFrmMixnman& w = open();
    EXPECT_EQ(w.windowTitle().toStdString(), "Mix & Match Maintenance");
    ASSERT_EQ(w.DBComboBoxType->ItemCount(), 3);
    EXPECT_EQ(w.DBComboBoxType->Items(2), "2");
    EXPECT_EQ(w.DBComboBoxType->ShownText(0), "Split Pricing");
    EXPECT_EQ(w.DBComboBoxType->ShownText(1), "Tiered Stepwise Pricing");
    EXPECT_EQ(w.DBComboBoxType->ShownText(2), "Global Stepwise Pricing");
    EXPECT_EQ(w.DBComboBoxType->ItemIndex(), 1);
    EXPECT_EQ(w.DBComboBoxMethod->ShownText(1), "Method-2");
    ASSERT_EQ(w.ComboBox2->ItemCount(), 2);
    EXPECT_EQ(w.ComboBox2->ShownText(0), "M&M Code");
    EXPECT_EQ(w.ComboBox2->ShownText(1), "M&M Description");
    EXPECT_EQ(w.ComboBox2->Items(1), "DESC");
    const pu::StringGrid& grid = *w.StringGrid1;
    // One heading row and ten levels; the first column holds the level numbers, padded to two
    // characters, so 9 has a leading space and 10 has none.
    EXPECT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.Cells(1, 0), "Qty");
    EXPECT_EQ(grid.Cells(2, 0), "Price");
    EXPECT_EQ(grid.Cells(3, 0), "Rate");
    EXPECT_EQ(grid.Cells(0, 9), " 9 :");
    EXPECT_EQ(grid.Cells(0, 10), "10 :");
    EXPECT_EQ(grid.columnWidth(0), 20);
    EXPECT_EQ(grid.columnWidth(2), 55);
    EXPECT_EQ(grid.columnWidth(3), 55);
    EXPECT_TRUE(w.CalculatorShown());
    EXPECT_FALSE(grid.isColumnHidden(3));
    // isVisibleTo() asks whether the control would be visible with the window shown, so the check
    // does not depend on the state of the window itself.
    EXPECT_TRUE(w.ButtonRecalc->isVisibleTo(&w));
    EXPECT_EQ(w.ComboBoxCalcMethod->ItemIndex(), 2);
    EXPECT_EQ(w.ComboBoxCalcMethod->Items(3), "Gross Margin %");
    EXPECT_FALSE(w.ComboBoxCalcMethod->isEnabled()) << "browsing";
    // The grid: whole quantities, prices and rates with two decimals, empty levels empty.
    EXPECT_EQ(grid.Cells(1, 1), "3");
    EXPECT_EQ(grid.Cells(2, 1), "1.50");
    EXPECT_EQ(grid.Cells(3, 1), "12.50");
    EXPECT_EQ(grid.Cells(1, 2), "");
    EXPECT_EQ(field("BASE_PRICE").DisplayText(), "4.00");
    EXPECT_EQ(w.LabelDesc->text().toStdString(), "Description:");
    EXPECT_EQ(field("UNIT_PRICE").DisplayLabel(), "Unit Quantity");
    EXPECT_TRUE(feed(terminal1).empty()) << "a record with both kinds is not posted";
}

TEST_F(MixMatchWindowTest, WithoutTheCalculatorFieldsTheCalculatorIsHidden) {
    // CALC_TYPE is optional for the form: without it the window still opens, with the rate column,
    // the button and the method panel hidden. The rebuild comes before add_group(), as it empties
    // the table.
    rebuild_groups(layout_without("CALC_TYPE"));
    add_group(5, [](pd::Table&) {});
    bo::TFrmMixnman& w = open();
    EXPECT_FALSE(w.CalculatorShown());
    EXPECT_TRUE(w.StringGrid1->isColumnHidden(3));
    EXPECT_FALSE(w.ButtonRecalc->isVisibleTo(&w));
    EXPECT_FALSE(w.PanelCalcMethod->isVisibleTo(&w));
}

TEST_F(MixMatchWindowTest, AGroupTableWithoutARequiredFieldFailsTheOpening) {
    // COST, unlike CALC_TYPE, must be present. The exception comes from the constructor, before
    // anything is shown.
    rebuild_groups(layout_without("COST"));
    EXPECT_ANY_THROW(bo::TFrmMixnman(bo::MaintenanceEnv{&setup, &clock, &ui}));
}

TEST_F(MixMatchWindowTest, AMissingGroupTableIsRebuiltOnceFromItsLayout) {
    // The layout written by build() stays in the data directory; just the table and its index are
    // gone.
    platform::fs::remove_file(data + "/MIXMATCH.DBF");
    platform::fs::remove_file(data + "/MIXMATCH.CDX");
    // No table tool in the program folder here: the rebuild names it and the opening fails
    // with the table's error.
    EXPECT_ANY_THROW(bo::TFrmMixnman(bo::MaintenanceEnv{&setup, &clock, &ui}));
    // Checked before front() is used, which is undefined on an empty list. The first message has
    // to carry both the reason and the name of the tool.
    ASSERT_FALSE(ui.calls().empty());
    EXPECT_NE(ui.calls().front().text.find("File Doesn't Exist"), std::string::npos) << ui.transcript();
    EXPECT_NE(ui.calls().front().text.find("tablesmith"), std::string::npos) << ui.transcript();
}

TEST_F(MixMatchWindowTest, ASplitGroupSendsItsLineToEveryTerminal) {
    open();
    key_in_split("5", 3, 1.99, 0.70, 1);
    // The third field is the kind, TYPE plus one, so split type 0 is sent as 1. Then come code 5,
    // quantity 3, the prices in cents (1.99 as 199, 0.70 as 70) and method 1.
    const std::string expected = mm_line({"107", "20", "1", "5", "3", "199", "70", "1"});
    EXPECT_EQ(feed(terminal1), expected);
    EXPECT_EQ(feed(terminal2), expected);
}

TEST_F(MixMatchWindowTest, HalfCentsAreRoundedToEven) {
    open();
    struct Case {
        std::string code;
        double base_price;
        std::string cents;
    };
    // Both prices are exact in binary, so times 100 they are true ties: 12.5 goes down to 12 and
    // 37.5 up to 38. Rounding half up would give 13 for the first. The feeds are cleared so that
    // the second group's line stands alone.
    for (const Case& c : {Case{"6", 0.125, "12"}, Case{"7", 0.375, "38"}}) {
        clear_feeds();
        key_in_split(c.code, 2, c.base_price, 0, 0);
        EXPECT_EQ(feed(terminal1), mm_line({"107", "20", "1", c.code, "2", c.cents, "0", "0"})) << c.code;
    }
}

TEST_F(MixMatchWindowTest, StepwiseGroupsSendTenPairs) {
    add_group(8, [](pd::Table&) {});
    bo::TFrmMixnman& w = open();
    struct Case {
        int type;
        std::string kind;
    };
    // Types 1 and 2 are sent as kinds 2 and 3. The same group is edited twice, so it ends as type
    // 2 for the part below.
    for (const Case& c : {Case{1, "2"}, Case{2, "3"}}) {
        clear_feeds();
        key(pu::vk::F3);
        w.DBComboBoxType->SetItemIndex(c.type);
        field("TYPE").SetAsInteger(c.type);
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
        std::vector<std::string> fields{"107", "20", c.kind, "8"};
        // Four leading fields plus ten pairs of quantity and price make 24. Unset levels are sent
        // as "0", not left out.
        fields.resize(24, "0");
        EXPECT_EQ(feed(terminal1), mm_line(fields)) << c.type;
    }
    // Levels typed into the grid are stored (quantities rounded half to even) and sent.
    clear_feeds();
    key(pu::vk::F3);
    // Grid row 1 is stored in the fields ending in 00. The quantity 2.5 is a tie and becomes 2,
    // and a text that is no number becomes 0.
    w.StringGrid1->SetCells(1, 1, "2.5");
    w.StringGrid1->SetCells(2, 1, "1.25");
    w.StringGrid1->SetCells(1, 2, "abc");
    w.StringGrid1->SetCells(2, 2, "0.995");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(field("STEP_QTY00").AsFloat(), 2);
    EXPECT_EQ(field("STEP_QTY01").AsFloat(), 0);
    std::vector<std::string> fields{"107", "20", "3", "8", "2", "125", "0"};
    // 0.995 has no exact binary form, so times 100 it may land on either side of the tie. The
    // expected text is therefore worked out from the stored value, not written down.
    fields.push_back(bo::MixWholeText(field("STEP_PRI01").AsFloat() * 100));
    fields.resize(24, "0");
    EXPECT_EQ(feed(terminal1), mm_line(fields));
    // After the save the grid shows the stored quantity, not the 2.5 that was typed.
    EXPECT_EQ(w.StringGrid1->Cells(1, 1), "2");
}

TEST_F(MixMatchWindowTest, BrowsingOntoAnEmptyTypePostsItAndSendsASplitLine) {
    add_group(3, [](pd::Table& t) {
        t.FieldByName("BASE_QTY").SetAsInteger(2);
        t.FieldByName("BASE_PRICE").SetAsFloat(5);
    });
    // add_row() is used because add_group() would fill TYPE and METHOD, and this group has to
    // reach the window without them.
    add_row("MIXMATCH.DBF", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(4);
        t.FieldByName("DESC").SetAsString("No kind");
        t.FieldByName("BASE_QTY").SetAsInteger(4);
        t.FieldByName("BASE_PRICE").SetAsFloat(3);
        t.FieldByName("UNIT_PRICE").SetAsFloat(0.9);
    });
    open();
    EXPECT_TRUE(feed(terminal1).empty()) << "the first group has both kinds";
    // Moving is enough: nothing is edited, yet arriving on the group stores 0 for both kinds and
    // sends its line.
    key(pu::vk::End);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(field("CODE").AsInteger(), 4);
    // Checked apart from the value, to tell a stored 0 from a field left empty.
    EXPECT_FALSE(field("TYPE").IsNull());
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    EXPECT_EQ(field("METHOD").AsInteger(), 0);
    EXPECT_EQ(feed(terminal1), mm_line({"107", "20", "1", "4", "4", "300", "90", "0"}));
    EXPECT_EQ(feed(terminal2), feed(terminal1));
}

TEST_F(MixMatchWindowTest, HeadOfficeModeAndDeletesSendNothing) {
    // The only group has no kind, so merely opening the window posts it. In head-office mode the
    // record changes and no feed line follows.
    add_row("MIXMATCH.DBF", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(4);
        t.FieldByName("DESC").SetAsString("No kind");
    });
    setup.SysHeadOffice = true;
    bo::TFrmMixnman& w = open();
    EXPECT_EQ(field("TYPE").AsInteger(), 0) << "posted in head-office mode too";
    key_in_split("5", 3, 1.99, 0.7, 1);
    EXPECT_TRUE(feed(terminal1).empty());
    EXPECT_TRUE(feed(terminal2).empty());
    w.close();

    // Both groups have their kinds stored by now, so reopening in the normal mode has nothing to
    // post, and a line in the feed at the end could only come from the delete.
    setup.SysHeadOffice = false;
    open();
    ASSERT_EQ(window->Table1->RecordCount(), 2);
    // The answer is queued before the key press because the question is asked while the key is
    // handled.
    ui.expect(pu::ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Ctrl); // F4 asks whatever modifier keys are held
    ASSERT_FALSE(ui.calls().empty());
    EXPECT_EQ(ui.calls().back().text, "Delete Record");
    EXPECT_EQ(window->Table1->RecordCount(), 1);
    EXPECT_TRUE(feed(terminal1).empty());
}

TEST_F(MixMatchWindowTest, CodeChecks) {
    bo::TFrmMixnman& w = open();
    // An empty table takes a group without a code: posted as group 0.
    key(pu::vk::F2);
    field("DESC").SetAsString("Nothing");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    // The code is an empty field in the line, not "0". The 1 behind it is the default base
    // quantity of a new group.
    EXPECT_EQ(feed(terminal1), mm_line({"107", "20", "1", "", "1", "0", "0", "0"}));
    EXPECT_EQ(w.Table1->RecordCount(), 1);

    // With groups in the table the rule changes: the missing code that was accepted above is
    // refused in the first case below.
    key_in_split("5", 3, 1, 0, 0);
    struct Case {
        std::string code;
        std::string message;
    };
    for (const Case& c : {Case{"", "Code Invalid"}, Case{"5", "Already Exists"}}) {
        clear_feeds();
        key(pu::vk::F2);
        // The empty case leaves CODE untouched, so it tests a code never entered.
        if (!c.code.empty()) field("CODE").SetText(c.code);
        key(pu::vk::F2);
        // A refused save keeps the insert open and sends nothing. Escape then drops it, so the
        // next case starts from browsing, and the record count after the loop confirms that
        // neither group was stored.
        EXPECT_EQ(state(), pd::DataSetState::Insert) << c.code;
        ASSERT_FALSE(ui.calls().empty());
        EXPECT_EQ(ui.calls().back().text, c.message);
        EXPECT_TRUE(feed(terminal1).empty());
        key(pu::vk::Escape);
    }
    EXPECT_EQ(w.Table1->RecordCount(), 2);
}

TEST_F(MixMatchWindowTest, ANewGroupStartsWithItsDefaultsAndAnEmptyGrid) {
    add_group(8, [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(1);
        t.FieldByName("STEP_QTY00").SetAsInteger(3);
        t.FieldByName("STEP_PRI00").SetAsFloat(1.5);
        t.FieldByName("STEP_RAT00").SetAsFloat(10);
    });
    bo::TFrmMixnman& w = open();
    // The first level must be filled beforehand; otherwise the blank cells after F2 would not show
    // that the grid was cleared.
    ASSERT_EQ(w.StringGrid1->Cells(1, 1), "3");
    key(pu::vk::F2);
    EXPECT_EQ(field("BASE_QTY").AsFloat(), 1);
    EXPECT_EQ(field("BASE_PRICE").AsFloat(), 0);
    EXPECT_EQ(field("UNIT_PRICE").AsFloat(), 0);
    EXPECT_EQ(field("METHOD").AsInteger(), 0);
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(w.StringGrid1->Cells(col, 1), "") << col;
    EXPECT_TRUE(w.ComboBoxCalcMethod->isEnabled());
    // The dates picked while inserting are the record's.
    w.DateTimePicker1->setDate(QDate(2026, 4, 1));
    w.DateTimePicker2->setDate(QDate(2026, 4, 30));
    EXPECT_EQ(field("STARTDATE").AsDateTime(), platform::encode_date(2026, 4, 1));
    EXPECT_EQ(field("ENDDATE").AsDateTime(), platform::encode_date(2026, 4, 30));
    key(pu::vk::Escape);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
}

TEST_F(MixMatchWindowTest, MembersJoinOnlyFromNoGroupAndEachChangeSendsItsItemLine) {
    add_group(5, [](pd::Table&) {});
    add_group(7, [](pd::Table&) {});
    // One item for each starting point: in the group under test, in group 0, in another group, and
    // with no group stored.
    add_item("100", 7);
    add_item("200", 0);
    add_item("300", 5);
    add_item("400", -1);
    bo::TFrmMixnman& w = open();
    ASSERT_EQ(field("CODE").AsInteger(), 5);
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"300"}));
    key(pu::vk::End);
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100"}));
    // The window is on group 7 while item 300 belongs to group 5, so picking it must change
    // neither the item nor the member list.
    pick("300");
    w.ButtonAddItemClick();
    EXPECT_EQ(item_group("300"), 5) << "an item of group 5 stays in group 5";
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100"}));
    pick("200");
    w.ButtonAddItemClick();
    pick("400");
    w.ButtonAddItemClick();
    EXPECT_EQ(item_group("200"), 7);
    EXPECT_EQ(item_group("400"), 7);
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100", "200", "400"}));
    // Removal acts on the current row of the member list, so the list is placed on the item first.
    ASSERT_TRUE(w.Members().List().Locate("CODE", {std::string("100")}));
    w.ButtonRemoveItemClick();
    // A removed item is stored with group 0, not with an empty field.
    EXPECT_EQ(item_group("100"), 0);
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"200", "400"}));
    // Each item changed, and only those, goes to every terminal as an item line with its new
    // group (the item left in group 5 sends nothing).
    const std::string lines = mm_line({"183", "1", "200", "87"}) + mm_line({"183", "1", "400", "87"}) +
                              mm_line({"183", "1", "100", "80"});
    // The feed was not cleared, so the lines stand in the order of the changes: 200 and 400
    // joining, then 100 leaving. The last field is an 8 followed by the new group, 87 for group 7
    // and 80 for none.
    EXPECT_EQ(feed(terminal1), lines);
    EXPECT_EQ(feed(terminal2), lines);
}

TEST_F(MixMatchWindowTest, HeadOfficeMembersSendNoItemLine) {
    setup.SysHeadOffice = true;
    add_group(7, [](pd::Table&) {});
    add_item("100", 7);
    add_item("200", 0);
    bo::TFrmMixnman& w = open();
    pick("200");
    w.ButtonAddItemClick();
    ASSERT_TRUE(w.Members().List().Locate("CODE", {std::string("100")}));
    w.ButtonRemoveItemClick();
    // Membership is stored as in the normal mode; head-office mode holds back just the feed lines.
    EXPECT_EQ(item_group("200"), 7);
    EXPECT_EQ(item_group("100"), 0);
    EXPECT_TRUE(feed(terminal1).empty());
}

TEST_F(MixMatchWindowTest, GroupZeroListsTheItemsOfNoGroup) {
    add_group(0, [](pd::Table&) {});
    add_item("100", 0);
    // Items with a stored 0 and items with an empty group both belong to group 0's list; item 300,
    // in group 5, does not.
    add_item("200", -1);
    add_item("300", 5);
    bo::TFrmMixnman& w = open();
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100", "200"}));
}

TEST_F(MixMatchWindowTest, TheCalculatorPricesTheLevelsFromTheRates) {
    add_group(9, [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(1);
        t.FieldByName("COST").SetAsFloat(2);
        t.FieldByName("PRICE").SetAsFloat(4);
        t.FieldByName("CALC_TYPE").SetAsInteger(bo::kMixCalcMarkup);
        t.FieldByName("STEP_RAT00").SetAsFloat(10);
        // All ten levels start at 9.00, so it shows which prices the calculator replaces, which it
        // clears and which it leaves.
        for (int i = 0; i < 10; ++i)
            t.FieldByName("STEP_PRI0" + std::to_string(i)).SetAsFloat(9);
    });
    bo::TFrmMixnman& w = open();
    pu::StringGrid& grid = *w.StringGrid1;
    // Only while editing.
    ASSERT_EQ(grid.Cells(3, 1), "10.00");
    w.ButtonRecalcClick();
    EXPECT_EQ(grid.Cells(2, 1), "9.00");
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    // Typing into a level starts the edit.
    grid.SetCells(3, 2, "25");
    ASSERT_EQ(state(), pd::DataSetState::Edit);
    EXPECT_EQ(grid.Cells(3, 2), "25");
    w.ComboBoxCalcMethod->SetItemIndex(bo::kMixCalcMarkup);
    // Row 3 has no rate, so the calculation stops there. Row 4 is not priced despite its 50, and
    // rows 3 to 10 lose their old 9.00.
    grid.SetCells(3, 4, "50"); // after the first empty rate: not reached
    w.ButtonRecalcClick();
    // Markup works on the cost of 2: 10 percent gives 2.20 and 25 percent gives 2.50.
    EXPECT_EQ(grid.Cells(2, 1), "2.20");
    EXPECT_EQ(grid.Cells(2, 2), "2.50");
    for (int row = 3; row <= 10; ++row)
        EXPECT_EQ(grid.Cells(2, row), "") << row;
    // "N/A" changes nothing.
    w.ComboBoxCalcMethod->SetItemIndex(bo::kMixCalcNone);
    w.ButtonRecalcClick();
    EXPECT_EQ(grid.Cells(2, 1), "2.20");
    w.ComboBoxCalcMethod->SetItemIndex(bo::kMixCalcMarkdown);
    w.ButtonRecalcClick();
    // Markdown works on the price of 4 instead: 10 percent off gives 3.60 and 25 percent off gives
    // 3.00.
    EXPECT_EQ(grid.Cells(2, 1), "3.60");
    EXPECT_EQ(grid.Cells(2, 2), "3.00");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(field("CALC_TYPE").AsInteger(), bo::kMixCalcMarkdown);
    EXPECT_EQ(field("STEP_RAT01").AsFloat(), 25);
    EXPECT_NEAR(field("STEP_PRI01").AsFloat(), 3.0, 1e-9);
    // A cleared cell is stored as an empty field, not as 0.
    EXPECT_TRUE(field("STEP_PRI02").IsNull());
    EXPECT_EQ(w.ComboBoxCalcMethod->ItemIndex(), bo::kMixCalcMarkdown);

    // Gross margin on cost 3.00.
    key(pu::vk::F3);
    field("COST").SetAsFloat(3);
    w.ComboBoxCalcMethod->SetItemIndex(bo::kMixCalcMargin);
    // 50 percent margin on cost 3 is 3 / (1 - 0.5) = 6.00. A typed 0 is a rate and not an empty
    // cell, so the run goes on to row 3; it prices that level at 0.00, and a rate of 100, where
    // the formula would divide by zero, gives the cost itself.
    grid.SetCells(3, 1, "50");
    grid.SetCells(3, 2, "0");
    grid.SetCells(3, 3, "100");
    w.ButtonRecalcClick();
    EXPECT_EQ(grid.Cells(2, 1), "6.00");
    EXPECT_EQ(grid.Cells(2, 2), "0.00");
    EXPECT_EQ(grid.Cells(2, 3), "3.00");
    key(pu::vk::Escape);
}

TEST(MixMatchPricing, CalculatedPricesAndWholeNumbers) {
    struct Case {
        int method;
        double rate, price, cost;
        std::optional<double> expected;
    };
    // Markup and margin use the cost and markdown the price, so the unused one is 0 in those rows.
    // Results are rounded to cents: 33.333 percent off 1 leaves 0.66667, hence 0.67. A 40 percent
    // margin on 3 is 3 / 0.6 = 5. An unknown method such as 7 gives no price, just as "none" does.
    const Case cases[] = {
        {bo::kMixCalcMarkup, 10, 0, 2, 2.20},     {bo::kMixCalcMarkup, 25, 0, 2, 2.50},
        {bo::kMixCalcMarkdown, 10, 4, 0, 3.60},   {bo::kMixCalcMarkdown, 33.333, 1, 0, 0.67},
        {bo::kMixCalcMargin, 50, 0, 3, 6.00},     {bo::kMixCalcMargin, 0, 0, 3, 0.00},
        {bo::kMixCalcMargin, 100, 0, 3, 3.00},    {bo::kMixCalcMargin, 40, 0, 3, 5.0},
        {bo::kMixCalcNone, 10, 4, 2, std::nullopt}, {7, 10, 4, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = bo::MixCalculatedPrice(c.method, c.rate, c.price, c.cost);
        // Having a price at all is compared first, since dereferencing an empty optional is
        // undefined.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.method << " " << c.rate;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.method << " " << c.rate;
        }
    }
    // Ties go to the even number, and a value just below 199 is rounded, where cutting off the
    // decimals would give 198. A small negative value comes out as "0", without a minus sign.
    EXPECT_EQ(bo::MixWholeText(12.5), "12");
    EXPECT_EQ(bo::MixWholeText(37.5), "38");
    EXPECT_EQ(bo::MixWholeText(198.99999999999997), "199");
    EXPECT_EQ(bo::MixWholeText(-0.4), "0");
}

} // namespace
