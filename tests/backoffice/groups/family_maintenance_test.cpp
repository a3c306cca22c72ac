// The family window over FAMILY, MIXMATCH and PLU tables built by the table tool from the
// suite's layouts, with two terminal directories: the field rules, the code checks, the steps
// grid, the members, the change records of both modes and "Apply Pricing To All Items".
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/family_maintenance_form.h"
#include "backoffice/groups/family_pricing.h"
#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/pricing_steps_grid.h"
#include "backoffice/language/prod_list_form.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// A string and not a char, so that a literal can stand on its left: "107" + kFmSep is a
// std::string, where a char would shift the pointer.
const std::string kFmSep(1, '\xBA');

// Starts with four empty tables and two terminals. The tests fill the tables past the window with
// the add_ helpers, open the window, press keys or commands, and then read back the tables, the
// terminals' feeds, RECEIPTS.DAT, PLUUPD.DAT or the history.
class FamilyWindowTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        // The UPDATES folders are made up front, because feed() looks for a terminal's lines
        // inside them.
        for (const std::string& t : {terminal1, terminal2})
            testsupport::make_dirs(t + "/UPDATES");
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        for (const char* table : {"TERMHIST", "FAMILY", "PLU", "MIXMATCH"})
            build(table);
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeTerminalDirs(1, terminal1);
        store.writeTerminalDirs(2, terminal2);
        ASSERT_TRUE(store.Post());
        bo::TFrmFmlyman::SetCalledFromMenu(true);
    }

    void build(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        testsupport::write_text_file(data + "/" + def,
                                     testsupport::read_whole_file(build_paths::schema_dir() + "/" + def));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        // Ends this helper when it fails, not the test that called it.
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    // Posts one row and closes the handle, so that nothing of it is still open when the window
    // opens the same table.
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
    // The defaults matter to the tests: an item that was not repriced still reads 1. An empty
    // family leaves the column null instead of storing an empty text.
    void add_item(const std::string& code, const std::string& family, double price = 1, int type = 0) {
        add_row("PLU.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            if (!family.empty()) t.FieldByName("FAMILY").SetAsString(family);
            t.FieldByName("PRICE").SetAsFloat(price);
            t.FieldByName("TYPE").SetAsInteger(type);
        });
    }
    // fill runs last and can override the code or description. What it does not set stays null,
    // TYPE included.
    template <class Fill> void add_family(const std::string& code, Fill&& fill) {
        add_row("FAMILY.DBF", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Family " + code);
            fill(t);
        });
    }
    void store_flags(bool two_decimals, bool family, bool plu) {
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writetwo_decimal_places_implied(two_decimals);
        store.writeupdateho_family(family);
        store.writeupdateho_plu(plu);
        ASSERT_TRUE(store.Post());
    }
    bo::TFrmFmlyman& open() {
        // Destroys the previous window before the next one is built, for the tests that open
        // twice.
        window.reset();
        window = std::make_unique<bo::TFrmFmlyman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // Keeps the object alive after it closes, so the unique_ptr stays the single owner and a
        // test can still ask for the modal result.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    pd::Field& field(const char* name) const { return window->Table1->FieldByName(name); }
    pd::DataSetState state() const { return window->Table1->State(); }
    // A missing file reads as an empty string, which is how the tests check that nothing was sent.
    std::string file(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::string feed(const std::string& terminal) const { return file(terminal + "/UPDATES/UPDATES.PLU"); }
    std::string receipts() const { return file(data + "/RECEIPTS.DAT"); }
    std::string pluupd() const { return file(data + "/PLUUPD.DAT"); }
    std::vector<std::string> history_rows() {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("CHANGES").AsString());
        return out;
    }
    // Opens PLU anew and finds the row by the CODE index, so the result is the stored value as
    // text: 3.46 for a price, True for a flag. An unknown code fails the test, but the read still
    // goes ahead.
    std::string item_text(const std::string& code, const char* name) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU.DBF");
        t.SetIndexName("CODE");
        t.Open();
        EXPECT_TRUE(t.FindKey({code})) << code;
        return t.FieldByName(name).AsString();
    }
    // Runs the apply command, answering its question with Yes.
    void apply() {
        // Queued first, since the question is asked inside the click.
        ui.expect(pu::ModalResult::Yes);
        window->ButtonApplyClick();
    }
    // Answers the product list with the row of `code`.
    void pick(const std::string& code) {
        // This only queues the answer; it runs later, when the window shows its product list. The
        // code is therefore captured by value, as the caller's string may be gone by then.
        ui.expect_dialog([code](QDialog& shown) {
            // The cast holds as long as the next dialog shown is the product list, so call pick()
            // directly before the command that opens it.
            auto& form = static_cast<bo::TFormProdList&>(shown);
            form.show();
            QApplication::processEvents();
            EXPECT_TRUE(form.TablePLU->Locate("CODE", {code}));
            form.BitBtnOk->click();
            form.hide();
            return form.GetModalResult();
        });
    }

    std::string data = dir.file("data");
    std::string terminal1 = dir.file("t1");
    std::string terminal2 = dir.file("t2");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmFmlyman> window;
};

TEST_F(FamilyWindowTest, OpensWithItsListsIndexesAndTheBoxOfAnEmptyType) {
    add_row("MIXMATCH.DBF", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(7);
        t.FieldByName("DESC").SetAsString("Two for one");
        t.FieldByName("BASE_QTY").SetAsInteger(2);
        t.FieldByName("BASE_PRICE").SetAsFloat(3.5);
    });
    // A family without a TYPE, which the window has to show as normal pricing with the gross
    // margin box.
    add_family("F1", [](pd::Table&) {});
    bo::TFrmFmlyman& w = open();
    EXPECT_EQ(w.windowTitle().toStdString(), "Family Maintenance");
    EXPECT_EQ(w.DBComboBoxType->currentText().toStdString(), "Normal Pricing");
    EXPECT_EQ(w.ShownPricingBox(), w.GroupBoxGrossMargin);
    // QRect::bottom() is the last row inside the box, so 1 leads to the row below it and 10 is the
    // gap.
    EXPECT_EQ(w.GroupBoxGrossMargin->y(), w.GroupBoxPricing->geometry().bottom() + 1 + 10);
    // The first entry is blank, for no group. The other is built from the MIXMATCH row as code,
    // quantity/price with two decimals, and description.
    EXPECT_EQ(w.PriceGroups(), (std::vector<std::string>{"", "7 - 2/$3.50 - Two for one"}));
    EXPECT_EQ(w.DBComboBoxTareType->Items(2), "Manual");
    ASSERT_GE(w.ComboBox2->ItemCount(), 1);
    EXPECT_EQ(w.ComboBox2->Items(0), "CODE");
    EXPECT_EQ(w.ComboBox2->itemData(0, Qt::DisplayRole).toString().toStdString().empty(), false);
    const pu::StringGrid& grid = *w.StringGrid1;
    // One heading row and ten steps, whose labels are padded to two places.
    EXPECT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.Cells(1, 0), "Qty");
    EXPECT_EQ(grid.Cells(2, 0), "Price");
    EXPECT_EQ(grid.Cells(0, 1), " 1 :");
    EXPECT_EQ(grid.Cells(0, 10), "10 :");
    EXPECT_EQ(grid.columnWidth(0), 20);
    EXPECT_EQ(grid.columnWidth(1), 55);
    EXPECT_TRUE(grid.isColumnHidden(3));
    // isVisibleTo() asks whether the control would show within this window, whatever the state of
    // the window itself.
    EXPECT_TRUE(w.ButtonApply->isVisibleTo(&w));
    EXPECT_FALSE(w.BitBtn2->isVisibleTo(&w));

    // Each type shows its box.
    const std::vector<QGroupBox*> boxes{w.GroupBoxGrossMargin, w.GroupBoxMix,  w.GroupBoxSplit, w.GroupBoxStep,
                                        w.GroupBoxStep,        w.GroupBoxGrossMargin, w.GroupBoxScale};
    // The position in boxes is the type number: 0 and 5 share the gross margin box, 3 and 4 the
    // steps box.
    for (int type = 0; type < 7; ++type) {
        key(pu::vk::F3);
        field("TYPE").SetAsInteger(type);
        EXPECT_EQ(w.ShownPricingBox(), boxes[type]) << type;
        // Drops the edit, so the next round starts from the stored record again.
        key(pu::vk::Escape);
    }
}

// The family layout without the pricing type: no "Pricing" box and no apply command.
TEST_F(FamilyWindowTest, WithoutATypeFieldThePricingIsHidden) {
    std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/FAMILY.DEF");
    // The newline in front keeps a column whose name merely ends in TYPE, such as TARE_TYPE, from
    // matching.
    const std::size_t at = def.find("\nTYPE ");
    ASSERT_NE(at, std::string::npos);
    // Starts behind that newline and takes the line's own one along. With at = 100 and the line
    // ending at 130, the 30 characters from 101 to 130 go and the neighbouring lines stay whole.
    def.erase(at + 1, def.find('\n', at + 1) - at);
    const std::size_t count = def.find("#31");
    ASSERT_NE(count, std::string::npos);
    // The heading's field count has to drop by one together with the removed column.
    def.replace(count, 3, "#30");
    // SetUp has already built FAMILY with its TYPE column. Those files go so that the table is
    // made anew from the shortened layout.
    platform::fs::remove_file(data + "/FAMILY.DBF");
    platform::fs::remove_file(data + "/FAMILY.CDX");
    testsupport::write_text_file(data + "/FAMILY.DEF", def);
    shared::TablesmithOptions options;
    options.marker_directory = data;
    options.clock = &clock;
    ASSERT_EQ(shared::build_table("FAMILY", data, options).status, shared::BuildStatus::Built);
    add_family("F1", [](pd::Table&) {});
    bo::TFrmFmlyman& w = open();
    EXPECT_EQ(w.Table1->FindField("TYPE"), nullptr);
    EXPECT_FALSE(w.GroupBoxPricing->isVisibleTo(&w));
    EXPECT_FALSE(w.ButtonApply->isVisibleTo(&w));
    EXPECT_EQ(w.ShownPricingBox(), nullptr);
}

// L_FMLMAN relabels the window when its code caption is there; the stored type numbers stay.
TEST_F(FamilyWindowTest, TheLanguageTextsRelabelTheWindow) {
    std::vector<std::uint8_t> image(822, 0);
    for (const auto& [offset, text] : std::vector<std::pair<std::size_t, std::string>>{
             {0, "Familles"}, {31, "Code famille"}, {630, "Prix normal"}}) {
        // Copies without a bounds check, so a text added to the list must end inside the 822
        // bytes; the last one here ends at 641.
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    testsupport::write_binary_file(data + "/L_FMLMAN.ENG", image);
    add_family("F1", [](pd::Table& t) { t.FieldByName("TYPE").SetAsInteger(0); });
    bo::TFrmFmlyman& w = open();
    EXPECT_EQ(w.Caption(), "Familles");
    EXPECT_EQ(w.LabelCode->text().toStdString(), "Code famille");
    EXPECT_EQ(w.DBComboBoxType->currentText().toStdString(), "Prix normal");
    // The caption is translated while the record still holds the number.
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    EXPECT_EQ(w.LabelDesc->text().toStdString(), "Description:") << "an empty text leaves the English one";
}

TEST_F(FamilyWindowTest, FieldTextsFollowTheirRules) {
    store_flags(false, false, false);
    add_family("F1", [](pd::Table& t) {
        t.FieldByName("PRICE").SetAsFloat(1.5);
        t.FieldByName("COST").SetAsFloat(0.5);
        // Outside the types 0 to 6, so the list has no text for it and the field must show blank.
        t.FieldByName("TYPE").SetAsInteger(9);
        t.FieldByName("ENFORCED").SetAsBoolean(true);
    });
    bo::TFrmFmlyman& w = open();
    // Follows from the first flag being false. It applies to PRICE, while COST keeps two decimals.
    EXPECT_EQ(w.PriceDecimals(), 3);
    EXPECT_EQ(field("PRICE").DisplayText(), "1.500");
    EXPECT_EQ(field("COST").DisplayText(), "0.50");
    EXPECT_EQ(field("SALE_PRICE").DisplayText(), "");
    EXPECT_EQ(field("TYPE").DisplayText(), "") << "a value outside the list";
    EXPECT_EQ(field("ENFORCED").DisplayText(), "Yes");
    key(pu::vk::F3);
    struct YesCase {
        const char* typed;
        bool yes;
    } yes_cases[] = {{"y", true}, {"Yes", true}, {"no", false}, {"x", false}, {"", false}};
    // Both y and Yes give true, and other text, the empty one included, gives false.
    for (const YesCase& c : yes_cases) {
        field("PRICE100").SetText(c.typed);
        EXPECT_EQ(field("PRICE100").AsBoolean(), c.yes) << c.typed;
    }
    field("TYPE").SetText("Split Pricing");
    EXPECT_EQ(field("TYPE").AsInteger(), 2);
    // Text that is not in the list becomes 0, whereas an empty text clears the field to null.
    field("TYPE").SetText("Unknown");
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    field("TYPE").SetText("");
    EXPECT_TRUE(field("TYPE").IsNull());
    field("TARE_TYPE").SetText("Auto");
    EXPECT_EQ(field("TARE_TYPE").AsInteger(), 1);
    // A picked price group is a whole list entry; the number in front, 12, is what gets stored.
    field("GROUP").SetText("12 - 1/$2.00 - x");
    EXPECT_EQ(field("GROUP").AsInteger(), 12);
    key(pu::vk::Escape);
}

TEST_F(FamilyWindowTest, CodeChecksOnInsert) {
    bo::TFrmFmlyman& w = open();
    // An empty table takes a new record without a code silently: the post is dropped.
    key(pu::vk::F2);
    field("DESC").SetAsString("Nothing");
    key(pu::vk::F2);
    // Still inserting, and no message was shown: with an empty table the window just drops the
    // post.
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    // Leaves the insert. Without it the next F2 would try to post this record instead of starting
    // another.
    key(pu::vk::Escape);

    key(pu::vk::F2);
    // Leading zeros are cut off, so 0012 is stored as 12, and a code of just 0 ends up empty
    // further down.
    field("CODE").SetText("0012");
    EXPECT_EQ(field("CODE").AsString(), "12");
    field("DESC").SetAsString("Twelve");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();

    key(pu::vk::F2);
    field("CODE").SetText("0");
    EXPECT_TRUE(field("CODE").AsString().empty());
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    ASSERT_FALSE(ui.calls().empty());
    // The same missing code as at the start, but the table now has a record, so the refusal comes
    // with a message.
    EXPECT_EQ(ui.calls().back().text, "Code Invalid");
    key(pu::vk::Escape);

    key(pu::vk::F2);
    field("CODE").SetText("12");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(ui.calls().back().text, "Already Exists");
    // After the duplicate is refused the focus is put on this edit, with the insert still open.
    EXPECT_EQ(w.focusWidget(), w.DBEdit2);
    key(pu::vk::Escape);
}

TEST_F(FamilyWindowTest, KeysCopyAndTheCloseButton) {
    add_family("F1", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(2); });
    add_family("F2", [](pd::Table&) {});
    bo::TFrmFmlyman& w = open();
    // F4 with a shift key held asks nothing; alone it asks "Delete Record".
    key(pu::vk::F4, pu::shift::Shift);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    // Answered with No so that F1 is still there for the steps that follow.
    ui.expect(pu::ModalResult::No);
    key(pu::vk::F4);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "Delete Record");
    // While editing only Esc, F2 and F3 act: Page Down stays on the record.
    key(pu::vk::F3);
    field("DESC").SetAsString("Changed");
    key(pu::vk::Next);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    EXPECT_EQ(field("CODE").AsString(), "F1");
    // Alt+F2 posts the edit and opens a copy without a code.
    key(pu::vk::F2, pu::shift::Alt);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_TRUE(field("CODE").AsString().empty());
    EXPECT_EQ(field("DESC").AsString(), "Changed");
    // The copy takes over the price as well as the description; the code is what it leaves blank.
    EXPECT_DOUBLE_EQ(field("PRICE").AsFloat(), 2);
    field("CODE").SetText("F3");
    // The close button posts the pending record and closes with OK.
    w.BitBtn1->click();
    // Reading the window after it closed works because open() turned delete-on-close off.
    EXPECT_EQ(w.GetModalResult(), pu::ModalResult::OK);
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("FAMILY.DBF");
    t.SetIndexName("CODE");
    t.Open();
    ASSERT_TRUE(t.FindKey({std::string("F3")})) << ui.transcript();
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "Changed");
    // The Alt+F2 must have posted the original too, so F1 carries the new description next to its
    // copy F3.
    ASSERT_TRUE(t.FindKey({std::string("F1")}));
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "Changed");
}

TEST_F(FamilyWindowTest, StepsGridIsSavedBeforeEveryPost) {
    add_family("F1", [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(3);
        t.FieldByName("STEP_QTY00").SetAsInteger(5);
        t.FieldByName("STEP_PRI00").SetAsFloat(1.25);
        // The grid puts step 00 in row 1, so step 04 is row 5, the cell that is emptied below.
        t.FieldByName("STEP_QTY04").SetAsInteger(9);
    });
    bo::TFrmFmlyman& w = open();
    pu::StringGrid& grid = *w.StringGrid1;
    EXPECT_EQ(grid.Cells(1, 1), "5");
    EXPECT_EQ(grid.Cells(2, 1), "1.25");
    EXPECT_EQ(grid.Cells(1, 2), "");
    key(pu::vk::F3);
    // Quantities are rounded to whole numbers with halves going to the even one, so 2.5 becomes 2
    // and 3.5 becomes 4.
    grid.SetCells(1, 1, "2.5");
    grid.SetCells(1, 2, "3.5");
    // Text that is not a number is stored as 0. That differs from an empty cell, which makes the
    // field null.
    grid.SetCells(1, 3, "ab");
    grid.SetCells(2, 3, "0.125");
    grid.SetCells(1, 5, "");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(field("STEP_QTY00").AsInteger(), 2);
    EXPECT_EQ(field("STEP_QTY01").AsInteger(), 4);
    EXPECT_FALSE(field("STEP_QTY02").IsNull());
    EXPECT_EQ(field("STEP_QTY02").AsInteger(), 0);
    // The tolerance lets a column pass that keeps two decimals, 0.12 or 0.13, as well as one that
    // holds 0.125.
    EXPECT_NEAR(field("STEP_PRI02").AsFloat(), 0.125, 0.0051) << "unrounded, as the field holds it";
    EXPECT_TRUE(field("STEP_QTY04").IsNull()) << "an emptied cell clears its field";
}

TEST_F(FamilyWindowTest, MembersAreAddedAndRemovedWithTheirItemLinesOnly) {
    add_family("F1", [](pd::Table&) {});
    add_item("100", "F1");
    add_item("200", "");
    // Belongs to another family already, so picking it must change nothing; an item is not taken
    // away from its family.
    add_item("300", "OTHER");
    bo::TFrmFmlyman& w = open();
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100"}));
    pick("300");
    w.ButtonAddItemClick();
    EXPECT_EQ(item_text("300", "FAMILY"), "OTHER");
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100"}));
    pick("200");
    w.ButtonAddItemClick();
    EXPECT_EQ(item_text("200", "FAMILY"), "F1");
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"100", "200"}));
    // Remove works on the current row of the member list, so the row is selected first.
    ASSERT_TRUE(w.Members().List().Locate("CODE", {std::string("100")}));
    w.ButtonRemoveItemClick();
    EXPECT_EQ(item_text("100", "FAMILY"), "");
    EXPECT_EQ(w.Members().Codes(), (std::vector<std::string>{"200"}));
    // The items changed, and only those, go to every terminal with their new family.
    const std::string lines = std::string("183\xBA" "1\xBA" "200\xBA" "sF1\r\n") + "183\xBA" "1\xBA" "100\xBA" "s\r\n";
    // Item 200 comes first because it was added before 100 was removed. The s field carries the
    // new family and is left bare for the removed item. The literals above are broken after \xBA
    // because the escape would otherwise swallow the digit that follows.
    EXPECT_EQ(feed(terminal1), lines);
    EXPECT_EQ(feed(terminal2), lines);
    // A change of membership touches the items alone, so neither a family line nor a history row
    // appears.
    EXPECT_TRUE(pluupd().empty());
    EXPECT_TRUE(history_rows().empty());
    EXPECT_TRUE(ui.calls().empty() || ui.calls().back().kind != pu::CallKind::Error) << ui.transcript();
}

TEST_F(FamilyWindowTest, ChangeRecordsOfBothModes) {
    store_flags(true, true, false);
    add_family("F1", [](pd::Table&) {});
    {
        open();
        key(pu::vk::F3);
        field("DESC").SetAsString("Store mode");
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
        EXPECT_EQ(pluupd(), "107" + kFmSep + "40" + kFmSep + "2" + kFmSep + "F1" + kFmSep + "Store mode\r\n");
    }
    // Clears the store mode's line, so that the empty check below speaks for the head office post
    // alone.
    platform::fs::remove_file(data + "/PLUUPD.DAT");
    setup.SysHeadOffice = true;
    // Opened anew after the mode was switched, so the second half runs in a window built for head
    // office.
    open();
    key(pu::vk::F3);
    field("DESC").SetAsString("Head office");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_TRUE(pluupd().empty());
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"107,402|F1|*"}));
}

// ---- Apply Pricing To All Items ----

TEST_F(FamilyWindowTest, ApplySplitPricingWritesOnlyWhatDiffers) {
    store_flags(true, false, true);
    add_family("F1", [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(2);
        t.FieldByName("PRICE").SetAsFloat(2);
        t.FieldByName("COST").SetAsFloat(1);
        t.FieldByName("BASE_QTY").SetAsInteger(3);
        t.FieldByName("BASE_PRICE").SetAsFloat(5);
        t.FieldByName("UNIT_PRICE").SetAsFloat(1.75);
    });
    // Already has the family's split pricing. COST is left unset, and the first run below sends no
    // line in spite of that.
    add_row("PLU.DBF", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("A1");
        t.FieldByName("FAMILY").SetAsString("F1");
        t.FieldByName("TYPE").SetAsInteger(2);
        t.FieldByName("PRICE").SetAsFloat(2);
        t.FieldByName("BASE_QTY").SetAsInteger(3);
        t.FieldByName("BASE_PRICE").SetAsFloat(5);
        t.FieldByName("UNIT_PRICE").SetAsFloat(1.75);
    });
    // The code begins with F1, so a match on the start of the family code would wrongly reprice
    // it.
    add_item("A2", "F1X", 9);
    open();
    apply();
    EXPECT_TRUE(feed(terminal1).empty()) << "the item matches";
    EXPECT_EQ(item_text("A2", "PRICE"), "9") << "another family's item";

    key(pu::vk::F3);
    field("BASE_PRICE").SetAsFloat(4.5);
    key(pu::vk::F2);
    apply();
    // The line carries the family's full split pricing although just BASE_PRICE differs: PRICE 2
    // as 52, COST 1 as 61, BASE_QTY 3 as 93, then A4.5 and B1.75.
    const std::string line = "183" + kFmSep + "2" + kFmSep + "A1" + kFmSep + "13" + kFmSep + "52" + kFmSep + "61" +
                             kFmSep + "93" + kFmSep + "A4.5" + kFmSep + "B1.75\r\n";
    EXPECT_EQ(feed(terminal1), line);
    EXPECT_EQ(feed(terminal2), line);
    // The receipts file gets the same line because the third flag was set above.
    EXPECT_EQ(receipts(), line);
    EXPECT_EQ(item_text("A1", "BASE_PRICE"), "4.5");
    EXPECT_EQ(item_text("A1", "COST"), "1");
    EXPECT_EQ(item_text("A2", "PRICE"), "9");
}

TEST_F(FamilyWindowTest, ApplyStepwiseRewritesEveryRunAndZeroPriceIsLeftOut) {
    add_family("F1", [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(3);
        t.FieldByName("STEP_QTY00").SetAsInteger(2);
        t.FieldByName("STEP_PRI00").SetAsFloat(1.5);
        t.FieldByName("STEP_QTY09").SetAsInteger(10);
    });
    add_item("B1", "F1");
    open();
    apply();
    // Run twice on purpose: stepwise pricing is not compared first, so a second, identical line is
    // expected.
    apply();
    // C and D stand for quantity and price, followed by the step counted from 1, with A for the
    // tenth. Step 00 with 2 at 1.5 gives C12 and D11.5, and step 09 with 10 gives CA10. Steps left
    // empty add nothing.
    const std::string line = "183" + kFmSep + "2" + kFmSep + "B1" + kFmSep + "15" + kFmSep + "C12" + kFmSep +
                             "CA10" + kFmSep + "D11.5\r\n";
    EXPECT_EQ(feed(terminal1), line + line);
    EXPECT_TRUE(receipts().empty()) << "updateho_plu is off";
    // The family has no price, so the item's 1 becomes 0 in the table, though no price appears in
    // the line.
    EXPECT_EQ(item_text("B1", "PRICE"), "0");
    EXPECT_EQ(item_text("B1", "STEP_QTY09"), "10");
}

TEST_F(FamilyWindowTest, ApplyNormalPricingSetsTheSaleDatesAndScalePrice100Counts) {
    add_family("F1", [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(0);
        t.FieldByName("PRICE").SetAsFloat(3.456);
        t.FieldByName("SALE_EDATE").SetAsDateTime(platform::encode_date(2026, 4, 1));
    });
    add_family("F2", [](pd::Table& t) {
        t.FieldByName("TYPE").SetAsInteger(6);
        t.FieldByName("PRICE").SetAsFloat(1);
        t.FieldByName("TARE_TYPE").SetAsInteger(1);
        t.FieldByName("ENFORCED").SetAsBoolean(true);
    });
    add_item("C1", "F1");
    add_item("S1", "F2");
    open();
    apply();
    EXPECT_EQ(item_text("C1", "PRICE"), "3.46");
    EXPECT_FALSE(item_text("C1", "SALE_EDATE").empty());
    // The family's 3.456 reaches the item and the line rounded to 3.46; the 5 in front is the tag
    // of the price.
    EXPECT_NE(feed(terminal1).find("C1" + kFmSep + "11" + kFmSep + "53.46\r\n"), std::string::npos) << feed(terminal1);

    // Apply works on the current family, so the window has to stand on F2 before the next run.
    key(pu::vk::Next);
    ASSERT_EQ(field("CODE").AsString(), "F2");
    apply();
    const std::string first = feed(terminal1);
    EXPECT_NE(first.find("S1" + kFmSep + "17" + kFmSep + "51" + kFmSep + "I1" + kFmSep + "J1\r\n"),
              std::string::npos)
        << first;
    // A repeat without a change. For this type the items are compared first, so the feed must stay
    // as it was.
    apply();
    EXPECT_EQ(feed(terminal1), first) << "nothing differs";
    key(pu::vk::F3);
    field("PRICE100").SetAsBoolean(true);
    key(pu::vk::F2);
    apply();
    // Comparing lengths is enough, as the feed is appended to and a further line makes it longer.
    EXPECT_GT(feed(terminal1).size(), first.size()) << "PRICE100 alone reaches the item";
    EXPECT_EQ(item_text("S1", "PRICE100"), "True");
}

TEST_F(FamilyWindowTest, ApplyInHeadOfficeModeMarksTheItems) {
    setup.SysHeadOffice = true;
    // The item flag is on, so the empty receipts file below is due to head office mode.
    store_flags(true, false, true);
    add_family("F1", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(4); });
    add_item("D1", "F1");
    open();
    apply();
    EXPECT_TRUE(feed(terminal1).empty());
    EXPECT_TRUE(receipts().empty());
    // A repriced item is marked with $, unlike the * that a changed record gets.
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,1|D1|$"}));
    // The price is still written to the office's own table; the mode changes what is sent out.
    EXPECT_EQ(item_text("D1", "PRICE"), "4");
}

// An item another program holds ends the command with its error; the item done before keeps
// its price and line, and the handle's index and the cursor are put back.
TEST_F(FamilyWindowTest, ApplyStopsAtAnItemAnotherProgramHolds) {
    add_family("F1", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(4); });
    add_item("G1", "F1");
    add_item("G2", "F1");
    // The lock is held by a separate process, so the window meets it as it would another
    // program's.
    testsupport::ChildProcess holder;
    holder.start(build_paths::record_holder(), {data, "PLU.DBF"});
    // The replies are awaited in turn, so the lock on G2 is known to be in place before the window
    // opens.
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock G2");
    ASSERT_EQ(holder.read_line(), "ok");
    open();
    ui.expect(pu::ModalResult::Yes);
    EXPECT_THROW(window->ButtonApplyClick(), std::exception);
    // The exception leaves the click half-way, so this checks that the wait cursor was taken back
    // on that path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window->TablePluApply->IndexName(), "CODE");
    EXPECT_EQ(window->TablePluApply->State(), pd::DataSetState::Browse);
    // The holder ends before the items are read back, so its lock is gone by then.
    holder.write_line("quit");
    holder.wait();
    EXPECT_EQ(item_text("G1", "PRICE"), "4");
    // Still the default of add_item: the locked item was not repriced, and it has no line in the
    // feed either.
    EXPECT_EQ(item_text("G2", "PRICE"), "1");
    const std::string feed1 = feed(terminal1);
    EXPECT_NE(feed1.find("G1"), std::string::npos);
    EXPECT_EQ(feed1.find("G2"), std::string::npos);
}

TEST_F(FamilyWindowTest, ApplyAnsweredNoChangesNothing) {
    add_family("F1", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(4); });
    add_item("E1", "F1");
    open();
    ui.expect(pu::ModalResult::No);
    // Called directly, because apply() would queue a Yes.
    window->ButtonApplyClick();
    EXPECT_EQ(item_text("E1", "PRICE"), "1");
    EXPECT_TRUE(feed(terminal1).empty());
    // Declining must also leave the apply table on its usual index.
    EXPECT_EQ(window->TablePluApply->IndexName(), "CODE");
}

} // namespace
