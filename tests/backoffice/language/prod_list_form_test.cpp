// The product list picker over a PLU.DBF made by the table tool: the vendor filters and cost
// display, multiple selection and the codes handed back, the columns of I_PLUMN.INI, the
// incremental search, the saved index, the relabelling from I_PLUMAN.<language>, the
// alternate directory, and the back-office and screen set-up variants.
#include "backoffice/language/prod_list_form.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "window_fit.h"

#include <ostream>
#include <string>
#include <vector>

#include "backoffice/language/scanner_input.h"
#include "platform/core/error.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace {

using bo::TFormProdList;
using platform::ui::ModalResult;

// One PLU row. Rows are written as positional initialisers, so a new member belongs at the end;
// the defaults let a test give only code and description and still get an active item without
// vendor or costs.
struct Item {
    const char* code;
    const char* desc;
    int dept = 1;
    const char* vendor = "";
    const char* vendor3 = "";
    double cost = 0;
    double cost1 = 0;
    double cost3 = 0;
    int status = 0;
    bool o_cases = false;
    double o_cost = 0;
};

// A100 (V1), AB20 (V2, third vendor V3 at 2.75), AC30 (O'NEIL, ordered in cases), B400
// (inactive), C500 (third vendor V3 without a cost).
const std::vector<Item> kItems = {
    {"A100", "Apple", 12, "V1", "", 1.5, 1.25, 0, 0, false, 0},
    {"AB20", "Banana", 3, "V2", "V3", 2, 0, 2.75, 0, false, 0},
    {"AC30", "Cherry", 12, "O'NEIL", "", 4, 0, 0, 0, true, 12},
    {"B400", "Date", 12, "V3", "", 1, 0, 0, 1, false, 0},
    {"C500", "Elder", 5, "V4", "V3", 3.1, 0, 0, 0, false, 0},
};

// Gives each test a fresh PLU table in its own directory and an env that points at the fixture's
// members. Forms are built inside the test bodies, so they are gone before the members they refer
// to.
class ProdListTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU"});
        add_items(dir.path(), kItems);
        env.setup = &setup;
        env.ui = &ui;
        env.language = &language;
    }
    void add_items(const std::string& directory, const std::vector<Item>& items) {
        // Works on a copy so that only this call sees the other directory; setup, which the forms
        // use, keeps its own DataDir.
        shared::SetupContext where = setup;
        where.DataDir = directory;
        bo::TOrvantaTable plu(where, clock);
        plu.SetTableName("PLU");
        plu.Open();
        for (const Item& i : items) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString(i.code);
            plu.FieldByName("DESC").SetAsString(i.desc);
            plu.FieldByName("DEPT").SetAsInteger(i.dept);
            plu.FieldByName("VENDOR").SetAsString(i.vendor);
            plu.FieldByName("VENDOR_3").SetAsString(i.vendor3);
            plu.FieldByName("COST").SetAsFloat(i.cost);
            plu.FieldByName("COST1").SetAsFloat(i.cost1);
            plu.FieldByName("COST3").SetAsFloat(i.cost3);
            plu.FieldByName("STATUS").SetAsInteger(i.status);
            plu.FieldByName("O_CASES").SetAsBoolean(i.o_cases);
            plu.FieldByName("O_COST").SetAsFloat(i.o_cost);
            plu.Post();
        }
        plu.Close();
    }
    // The codes the list shows, in the order of its index.
    static std::vector<std::string> listed(TFormProdList& form) {
        std::vector<std::string> out;
        platform::data::Table& t = *form.TablePLU;
        // The walk moves the form's own cursor. The bookmark puts it back, since OK hands back the
        // current row when nothing is selected and some tests call this before OK is pressed.
        const platform::data::Bookmark here = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("CODE").AsString());
        t.GotoBookmark(here);
        return out;
    }
    // The result tells whether the row was found; callers check it so that a failed move is not
    // mistaken for a wrong cost or code.
    static bool go_to(TFormProdList& form, const char* code) {
        return form.TablePLU->Locate("CODE", {std::string(code)});
    }
    // Answers the next modal run by running `inside` on the shown form, then pressing a button.
    void answer(std::function<void(TFormProdList&)> inside, bool ok = true) {
        // Only queues the answer: it runs later, while the form's look-up call shows the dialog,
        // so this must be called first. The function is moved into the handler because the handler
        // outlives this call, and whatever it captures by reference must still exist then.
        ui.expect_dialog([inside = std::move(inside), ok](QDialog& shown) {
            auto& form = static_cast<TFormProdList&>(shown);
            form.show();
            // Delivers the events that showing the form has queued, so that the steps of a test
            // meet a form that is already up.
            QApplication::processEvents();
            // A test passes nullptr to press the button on the form just as it came up.
            if (inside) inside(form);
            (ok ? form.BitBtnOk : form.BitBtnCancel)->click();
            form.hide();
            return form.GetModalResult();
        });
    }
    std::vector<std::string> column_fields(TFormProdList& form) {
        std::vector<std::string> out;
        for (const auto& c : form.DBGrid1->Columns())
            out.push_back(c.field_name);
        return out;
    }

    platform::ui::ScriptedUi ui;
    // Refers to ui and must stay declared after it: members are destroyed in reverse order, so ui
    // outlives this one.
    platform::ui::ScopedUi scoped{ui};
    // Shared by all forms of one test, so texts loaded by the first form are there for the next;
    // another test starts with an empty one.
    bo::ProdListLanguage language;
    bo::ProdListEnv env;
};

// ---- vendor filters and the cost column ----

struct VendorCase {
    const char* name;
    const char* vendor;
    std::vector<std::string> codes;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const VendorCase& c, std::ostream* out) {
    *out << c.name;
}

class VendorFilterTest : public ProdListTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorFilterTest, ListsTheActiveItemsOfTheVendor) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> codes;
    // codes is filled during the SelectProduct call below, which returns only after the dialog has
    // been answered.
    answer([&](TFormProdList& f) { codes = listed(f); });
    form.SelectProduct(GetParam().vendor);
    EXPECT_EQ(codes, GetParam().codes);
    EXPECT_TRUE(form.TablePLU->Active()); // open from creation, left open
}

// V3 is given with blanks around it and must be trimmed. It matches the third vendor of AB20 and
// C500; B400 has V3 as its main vendor but stays out because its status is 1. The apostrophe in
// O'NEIL must not break the filter expression.
INSTANTIATE_TEST_SUITE_P(Vendors, VendorFilterTest,
                         ::testing::Values(VendorCase{"NoVendor", "", {"A100", "AB20", "AC30", "C500"}},
                                           VendorCase{"ThirdVendorColumn", " V3 ", {"AB20", "C500"}},
                                           VendorCase{"QuoteInTheCode", "O'NEIL", {"AC30"}},
                                           VendorCase{"Unknown", "V9", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProdListTest, CostColumnShowsTheVendorsCostElseCaseOrItemCost) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> costs, money;
    answer([&](TFormProdList& f) {
        for (const char* code : {"AB20", "C500"}) {
            // A failed ASSERT leaves only this function, not the test. The dialog is still
            // answered, and the comparison after it then fails for the entries that are missing.
            ASSERT_TRUE(go_to(f, code));
            costs.push_back(f.TablePLU->FieldByName("COST").DisplayText());
        }
    });
    // V3 is the third vendor of both items. AB20 shows COST3, 2.75, instead of its own 2; C500 has
    // no COST3, so its item cost 3.1 is shown.
    form.SelectProduct("V3");
    EXPECT_EQ(costs, (std::vector<std::string>{"2.75", "3.10"}));

    answer([&](TFormProdList& f) {
        ASSERT_TRUE(go_to(f, "AC30"));
        costs.push_back(f.TablePLU->FieldByName("COST").DisplayText()); // in cases: O_COST
        ASSERT_TRUE(go_to(f, "A100"));
        costs.push_back(f.TablePLU->FieldByName("COST").DisplayText());
        money.push_back(f.TablePLU->FieldByName("COST1").DisplayText());
        money.push_back(f.TablePLU->FieldByName("COST3").DisplayText()); // zero: nothing
    });
    // The new entries are added behind the two of the first run. Without a vendor AC30 shows 12
    // because it is ordered in cases, not its item cost 4, and A100 shows its item cost 1.5, not
    // the 1.25 of its first vendor.
    form.SelectProduct("");
    EXPECT_EQ(costs, (std::vector<std::string>{"2.75", "3.10", "12.00", "1.50"}));
    EXPECT_EQ(money, (std::vector<std::string>{"1.25", ""}));
}

// ---- selection and the codes handed back ----

TEST_F(ProdListTest, OkHandsBackTheSelectedCodesInSelectionOrder) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    answer([](TFormProdList& f) {
        // Makes room for all four active items, so that the rows clicked below are on screen.
        f.DBGrid1->SetVisibleRows(8);
        for (int row : {2, 0, 3})
            platform::ui::click_cell(*f.DBGrid1, row, 0, platform::ui::shift::Ctrl);
    });
    // The rows in code order are A100, AB20, AC30 and C500, so clicking 2, 0 and 3 selects AC30,
    // A100 and C500. The return value is the first one selected, and the whole list is read from
    // SelectedCodes.
    EXPECT_EQ(form.SelectProduct(""), "AC30");
    EXPECT_EQ(form.SelectedCodes(), (std::vector<std::string>{"AC30", "A100", "C500"}));
    // The selection is dropped when the call ends, so it cannot leak into the next run of the same
    // form.
    EXPECT_TRUE(form.DBGrid1->SelectedRows().empty());

    // With nothing selected OK returns the current row, and SelectedCodes is emptied instead of
    // keeping the three codes of the run before.
    answer([](TFormProdList& f) { ASSERT_TRUE(go_to(f, "AB20")); });
    EXPECT_EQ(form.SelectProduct(""), "AB20");
    EXPECT_TRUE(form.SelectedCodes().empty());
}

// The top panel's search box, index list, title and buttons stand side by side.
TEST_F(ProdListTest, TheTopPanelsControlsStandApart) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> faults;
    // Measured while the form is shown, when its controls have their final places.
    answer([&](TFormProdList& f) { faults = testsupport::overlapping_controls(f); });
    form.SelectProduct("");
    // The message is evaluated only when the check fails, and then faults has a first entry.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(ProdListTest, CancelAndEscReturnNothing) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    // The list stands on a real row, so an empty result can only come from the cancel.
    answer([](TFormProdList& f) { ASSERT_TRUE(go_to(f, "AB20")); }, false);
    EXPECT_EQ(form.SelectProduct(""), "");
    // Written out by hand because answer() always ends with a button, and here the key itself has
    // to close the form.
    ui.expect_dialog([](QDialog& shown) {
        auto& f = static_cast<TFormProdList&>(shown);
        f.show();
        platform::ui::set_focus(*f.DBGrid1);
        platform::ui::press_key(f, platform::ui::vk::Escape);
        f.hide();
        return f.GetModalResult();
    });
    EXPECT_EQ(form.SelectProduct(""), "");
    EXPECT_FALSE(form.Accepted());
}

TEST_F(ProdListTest, EnterAndDoubleClickPressOk) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    ui.expect_dialog([](QDialog& shown) {
        auto& f = static_cast<TFormProdList&>(shown);
        f.show();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(go_to(f, "AC30"));
        // Return has to press OK even while the search box has the focus.
        platform::ui::set_focus(*f.EditSearch);
        platform::ui::press_key(f, platform::ui::vk::Return);
        f.hide();
        return f.GetModalResult();
    });
    EXPECT_EQ(form.SelectProduct(""), "AC30");
    ui.expect_dialog([](QDialog& shown) {
        auto& f = static_cast<TFormProdList&>(shown);
        f.show();
        f.DBGrid1->SetVisibleRows(8);
        QApplication::processEvents();
        // Starts on another row than the one clicked: if the click did not move the list, the
        // result would be A100 instead of AB20.
        EXPECT_TRUE(go_to(f, "A100"));
        platform::ui::click_cell(*f.DBGrid1, 1, 0); // the press of a double click moves there
        // Only the signal is raised here, which is why the click before it has to move the row.
        Q_EMIT f.DBGrid1->cellDoubleClicked(1, 0);
        f.hide();
        return f.GetModalResult();
    });
    EXPECT_EQ(form.SelectProduct(""), "AB20");
    EXPECT_TRUE(form.Accepted());
}

// ---- columns from I_PLUMN.INI ----

TEST_F(ProdListTest, DefaultColumnsFollowTheSettingsEntriesWhenFewerThanTwo) {
    // Of the three entries only DESC can be used: the first names an unknown field and the third
    // is empty. One column is fewer than two, so it is kept and the default columns are added
    // behind it.
    testsupport::write_text_file(
        dir.file("I_PLUMN.INI"),
        "[i_PLUMN]\r\nProdListCount=3\r\nProdList1=x,NOSUCH,8\r\nProdList2=x,DESC,-12\r\n"
        "ProdList3=\r\n");
    TFormProdList form(env, TFormProdList::Variant::Order);
    const std::vector<std::string> defaults = {"CODE",      "DEPT",      "DESC",     "OH_QTY",    "VENDOR",
                                               "VENDCODE1", "COST1",     "VENDOR_2", "VENDCODE2", "COST2",
                                               "VENDOR_3",  "VENDCODE3", "COST3"};
    // DESC appears twice, once from the settings and once among the defaults; duplicates are not
    // removed.
    std::vector<std::string> expected = {"DESC"};
    expected.insert(expected.end(), defaults.begin(), defaults.end());
    expected.push_back(""); // the index column: CODE is shown already
    EXPECT_EQ(column_fields(form), expected);
    // The sign of the width in the settings carries the alignment: -12 means 12 wide and left
    // aligned.
    const auto& desc = form.DBGrid1->Columns()[0];
    EXPECT_EQ(desc.width, 12);
    EXPECT_EQ(desc.alignment, platform::data::Alignment::Left);
    EXPECT_EQ(form.DBGrid1->Columns()[5].alignment, platform::data::Alignment::Right); // OH_QTY
    EXPECT_EQ(form.DBGrid1->Columns()[2].alignment, platform::data::Alignment::Left);  // DEPT, stated
}

TEST_F(ProdListTest, TwoSettingsColumnsReplaceTheDefaults) {
    testsupport::write_text_file(
        dir.file("I_PLUMN.INI"),
        "[i_PLUMN]\r\nProdListCount=2\r\nProdList1=x,CODE,4\r\nProdList2=x,OH_QTY\r\n");
    TFormProdList form(env, TFormProdList::Variant::Order);
    // Two usable entries are enough to leave the defaults out, but the index column is still added
    // at the end.
    EXPECT_EQ(column_fields(form), (std::vector<std::string>{"CODE", "OH_QTY", ""}));
    EXPECT_EQ(form.DBGrid1->Columns()[0].width, 5); // at least the label "CODE" and one
    // The width 4 is positive and so aligns to the right, even for a text field such as CODE.
    EXPECT_EQ(form.DBGrid1->Columns()[0].alignment, platform::data::Alignment::Right);
    EXPECT_EQ(form.DBGrid1->Columns()[1].width, 10); // no width given
}

// ---- the chooser, the search and the saved index ----

TEST_F(ProdListTest, ChooserShowsTheFieldOfEachIndex) {
    // Picks the field out of a key expression. With several fields the first one counts, so
    // STR(DEPT,4)+CODE is shown as DEPT.
    EXPECT_EQ(bo::index_expression_field("STR(DEPT,4)+CODE"), "DEPT");
    EXPECT_EQ(bo::index_expression_field("UPPER(DESC)"), "DESC");
    EXPECT_EQ(bo::index_expression_field("CODE"), "CODE");
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> shown;
    // Each entry has two texts: the index name, by which the tests look it up, and the text the
    // user sees.
    for (int i = 0; i < form.ComboBoxIndex->ItemCount(); ++i)
        shown.push_back(form.ComboBoxIndex->Items(i) + "=" + form.ComboBoxIndex->ShownText(i));
    // Only looks for three entries, so neither the order nor further indexes of the table matter.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CODE=CODE"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DEPT=DEPT"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DESC=DESC"), shown.end());
}

TEST_F(ProdListTest, TypingMovesToTheNearestKeyAndABadDateMovesNothing) {
    platform::data::Query ddl(&clock);
    ddl.SetDatabaseName(dir.path());
    // Adds an index on a date field. It has to exist before the form is created, because the
    // form's index list is already filled when the constructor returns.
    ddl.SQL().Add("create index LP_DATE on \"" + dir.file("PLU.DBF") + "\" (LP_DATE)");
    ddl.ExecSQL();
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> at;
    answer([&](TFormProdList& f) {
        EXPECT_EQ(f.EditSearch->Text(), "A100"); // the shown form's box follows the current row
        // The box already holds A100, and typed text would be mixed with it.
        f.EditSearch->clear();
        // No code is exactly AB, so the list moves to the nearest key from there on, AB20. The 9
        // typed next makes it AB9, which lies after AB20, and the list goes on to AC30.
        platform::ui::type_text(*f.EditSearch, "AB");
        at.push_back(f.TablePLU->FieldByName("CODE").AsString());
        platform::ui::type_text(*f.EditSearch, "9");
        at.push_back(f.TablePLU->FieldByName("CODE").AsString());

        const int date_index = f.ComboBoxIndex->IndexOf("LP_DATE");
        ASSERT_GE(date_index, 0);
        f.ComboBoxIndex->SetItemIndex(date_index);
        // The item is set in code, so the change handler is called explicitly to make the table
        // follow.
        f.ComboBoxIndexChange();
        // Starts from a known row that is not the first, so that a search which jumped to the top
        // would be noticed.
        ASSERT_TRUE(go_to(f, "C500"));
        f.EditSearch->clear();
        // There is no month 13 and no day 45, so the text gives no date to search for and the row
        // stays.
        platform::ui::type_text(*f.EditSearch, "13/45/2026");
        at.push_back(f.TablePLU->FieldByName("CODE").AsString());
    });
    form.SelectProduct("");
    EXPECT_EQ(at, (std::vector<std::string>{"AB20", "AC30", "C500"}));
}

TEST_F(ProdListTest, ClosingOnAnotherIndexSavesItAndReopeningSelectsIt) {
    {
        // The inner scope destroys this form before the settings file is read and the second form
        // is built.
        TFormProdList form(env, TFormProdList::Variant::Order);
        EXPECT_EQ(form.TablePLU->IndexName(), "CODE");
        answer([](TFormProdList& f) {
            // Moves away from CODE, the index the form opened with, so that there is a change to
            // save.
            f.ComboBoxIndex->SetItemIndex(f.ComboBoxIndex->IndexOf("DESC"));
            f.ComboBoxIndexChange();
        });
        form.SelectProduct("");
    }
    EXPECT_NE(testsupport::read_whole_file(dir.file("I_PLUMN.INI")).find("INDEXNAME=DESC"),
              std::string::npos);
    TFormProdList again(env, TFormProdList::Variant::Order);
    EXPECT_EQ(again.TablePLU->IndexName(), "DESC");
    EXPECT_EQ(again.ComboBoxIndex->Items(again.ComboBoxIndex->ItemIndex()), "DESC");
    EXPECT_EQ(column_fields(again).back(), ""); // DESC is among the default columns
}

// ---- language texts ----

TEST_F(ProdListTest, LanguageRecordRelabelsOnlyWhenLongEnough) {
    // Builds a record with the title at byte 0 and the label of CODE at byte 31; the zeros around
    // them end both texts.
    auto record = [](std::size_t size) {
        std::vector<std::uint8_t> bytes(size, 0);
        const std::string title = "Artikelliste", code = "Nummer";
        std::copy(title.begin(), title.end(), bytes.begin());
        std::copy(code.begin(), code.end(), bytes.begin() + 31);
        return bytes;
    };
    // 2000 bytes are too few for the record to be taken, so the built-in texts stay; 2400 bytes
    // are enough.
    testsupport::write_binary_file(dir.file("I_PLUMAN.ENG"), record(2000));
    {
        TFormProdList form(env, TFormProdList::Variant::Order);
        EXPECT_EQ(form.Caption(), "Product List");
        EXPECT_EQ(form.TablePLU->FieldByName("CODE").DisplayLabel(), "CODE");
        EXPECT_EQ(form.LabelIndex->text().toStdString(), "Active index");
        // A record that is too short is not remembered, which is why the next form reads the file
        // again and finds the longer one.
        EXPECT_EQ(language.record, nullptr);
    }
    testsupport::write_binary_file(dir.file("I_PLUMAN.ENG"), record(2400));
    TFormProdList form(env, TFormProdList::Variant::Order);
    EXPECT_EQ(form.Caption(), "Artikelliste");
    EXPECT_EQ(form.LabelTitle->text().toStdString(), "Artikelliste");
    EXPECT_EQ(form.DBGrid1->Columns()[0].title, "Nummer");
    ASSERT_NE(language.record, nullptr);
    // The label takes its text from the shared language object and not from the form.
    EXPECT_EQ(form.LabelSearch->text().toStdString(), language.active_search);
    // Kept for the run: a later list uses it though the file is gone.
    platform::fs::remove_file(dir.file("I_PLUMAN.ENG"));
    TFormProdList later(env, TFormProdList::Variant::Order);
    EXPECT_EQ(later.Caption(), "Artikelliste");
}

// ---- the alternate directory ----

TEST_F(ProdListTest, AlternateDirectoryWithATableIsTakenForGood) {
    const std::string alt = dir.file("ALT");
    testsupport::make_dirs(alt);
    // add_items only opens a table and appends to it, so the table must first be built in the
    // other directory from a copy of its definition.
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/PLU.DEF", alt + "/PLU.DEF", true));
    shared::TablesmithOptions options;
    options.marker_directory = alt;
    options.clock = &clock;
    ASSERT_EQ(shared::build_table("PLU", alt, options).status, shared::BuildStatus::Built);
    add_items(alt, {{"Z900", "Zucchini"}});

    TFormProdList form(env, TFormProdList::Variant::Order);
    // A directory that does not exist is passed over without an error: the four active items of
    // the form's own table are listed and the caption stays.
    form.AlternateDirectory = dir.file("NOTHERE");
    std::vector<std::string> codes;
    answer([&](TFormProdList& f) { codes = listed(f); });
    form.SelectProduct("");
    EXPECT_EQ(codes.size(), 4u);
    EXPECT_EQ(form.Caption(), "Product List");

    form.AlternateDirectory = alt;
    answer([&](TFormProdList& f) { codes = listed(f); });
    form.SelectProduct("");
    EXPECT_EQ(codes, (std::vector<std::string>{"Z900"}));
    EXPECT_EQ(form.Caption(), "PLU Alternate Path: " + alt);
    // An empty directory does not lead back to the first table. The form stays on the alternate
    // one and still lists Z900 alone.
    form.AlternateDirectory.clear();
    answer([&](TFormProdList& f) { codes = listed(f); });
    form.SelectProduct("");
    EXPECT_EQ(codes, (std::vector<std::string>{"Z900"}));
}

// ---- the positioned look-up ----

TEST_F(ProdListTest, SelectProductExPositionsFiltersAndClosesTheTable) {
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> codes;
    std::string at;
    answer([&](TFormProdList& f) {
        at = f.TablePLU->FieldByName("CODE").AsString();
        codes = listed(f);
    });
    // The text AB is searched in the CODE index among the rows of V3. With true the third vendor
    // counts too, which brings in AB20 and C500 beside B400, whose main vendor is V3.
    EXPECT_EQ(form.SelectProductEx("AB", "V3", true, "CODE"), "AB20");
    EXPECT_EQ(at, "AB20");
    EXPECT_EQ(codes, (std::vector<std::string>{"AB20", "B400", "C500"})); // any status
    // Unlike SelectProduct, which leaves the table open, this look-up closes it; the next call
    // opens it again.
    EXPECT_FALSE(form.TablePLU->Active());

    answer([&](TFormProdList& f) { codes = listed(f); });
    // Cherry belongs to another vendor and is filtered out, so the nearest description is Date,
    // the item B400. It is also the only row left, since false compares the main vendor alone.
    EXPECT_EQ(form.SelectProductEx("Cher", "V3", false, "DESC"), "B400");
    EXPECT_EQ(codes, (std::vector<std::string>{"B400"})); // VENDOR only
    EXPECT_FALSE(form.TablePLU->Active());

    // An error inside still closes the table and reaches the caller.
    ui.expect_dialog([](QDialog&) -> ModalResult { throw platform::Error("broken run"); });
    EXPECT_THROW(form.SelectProductEx("", "", false, "CODE"), platform::Error);
    EXPECT_FALSE(form.TablePLU->Active());
}

// ---- a filter that cannot be set ----

TEST_F(ProdListTest, FilterFailureIsShownAndTheListGoesOnUnfiltered) {
    // The index file goes with the table, because the replacement has other fields and its own
    // single index.
    platform::fs::remove_file(dir.file("PLU.DBF"));
    platform::fs::remove_file(dir.file("PLU.CDX"));
    // The table has neither STATUS nor VENDOR_3, which the vendor filter of SelectProduct needs,
    // so the filter cannot be set.
    make_custom_table("PLU", {{"CODE", 'C', 16, 0}, {"DESC", 'C', 30, 0}, {"VENDOR", 'C', 10, 0}},
                      {{"CODE", "CODE"}});
    {
        // Filled through a plain table because add_items writes to fields that do not exist here.
        platform::data::Table plu;
        plu.SetDatabaseName(dir.path());
        plu.SetTableName("PLU");
        plu.Open();
        for (const char* code : {"K1", "K2"}) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString(code);
            // K1 belongs to V1 and K2 to V2, so a working filter would list K1 alone; seeing both
            // proves that the list goes on unfiltered.
            plu.FieldByName("VENDOR").SetAsString(code[1] == '1' ? "V1" : "V2");
            plu.Post();
        }
    }
    TFormProdList form(env, TFormProdList::Variant::Order);
    std::vector<std::string> codes;
    answer([&](TFormProdList& f) { codes = listed(f); });
    form.SelectProduct("V1");
    EXPECT_EQ(codes, (std::vector<std::string>{"K1", "K2"}));
    bool shown = false;
    // rfind with position 0 matches only at the start, so the message must begin with this prefix;
    // what follows it is left open.
    for (const auto& call : ui.calls())
        shown = shown || call.text.rfind("Filter except: ", 0) == 0;
    EXPECT_TRUE(shown) << ui.transcript();
}

// ---- scanner input ----

class FakeScanSink : public bo::ScanFocusSink {
public:
    // Writes into the test's log through a reference, so the log must outlive the sink; the test
    // declares it before the scanner that creates the sink.
    explicit FakeScanSink(std::vector<std::string>& log) : log_(log) {}
    void focus_entered(int) override { log_.push_back("entered"); }
    void focus_left() override { log_.push_back("left"); }

private:
    std::vector<std::string>& log_;
};

TEST_F(ProdListTest, SearchBoxFollowsTheScannerInputAcrossActivation) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        std::vector<std::string> log;
        bo::ScanInputSlot slot;
        bo::TCommObj2 scanner(
            slot, 7, enabled, [&](const bo::ScanBoxRegistry&) { return std::make_unique<FakeScanSink>(log); },
            [](int) {});
        // Set before the form is built, and pointing at an object that lives only for this pass of
        // the loop.
        env.scanner = &scanner;
        TFormProdList form(env, TFormProdList::Variant::Order);
        std::vector<std::string> seen; // the last news after focusing, deactivating, activating
        answer([&](TFormProdList& f) {
            // Notes the latest news after each step, or an empty text when there has been none.
            auto last = [&] { seen.push_back(log.empty() ? "" : log.back()); };
            platform::ui::set_focus(*f.EditSearch);
            QApplication::processEvents();
            last();
            // sendEvent delivers at once, so the entry read right after it already shows the
            // effect of the event.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&f, &deactivate);
            last();
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&f, &activate);
            last();
        });
        form.SelectProduct("");
        // The search box keeps the focus inside the form throughout. Losing the window must
        // release the scanner, and getting it back must claim it again without a new focus change.
        // A disabled scanner must hear nothing at all, not even when the form closes.
        if (enabled)
            EXPECT_EQ(seen, (std::vector<std::string>{"entered", "left", "entered"}));
        else
            EXPECT_TRUE(log.empty());
        // The scanner ends with this pass, so env must not keep its address.
        env.scanner = nullptr;
    }
}

// ---- the other programs' forms ----

TEST_F(ProdListTest, BackOfficeFormShowsFourFieldsAndIgnoresTheVendor) {
    // Two usable entries, which would replace the default columns of the order form; here they
    // must have no effect, so COST may not appear as a column.
    testsupport::write_text_file(dir.file("I_PLUMN.INI"),
                                 "[i_PLUMN]\r\nProdListCount=2\r\nProdList1=x,COST\r\n"
                                 "ProdList2=x,PRICE\r\n");
    TFormProdList form(env, TFormProdList::Variant::BackOffice);
    const auto fields = column_fields(form);
    // Four fixed fields and at least one more for the indexes; the check also guards the range
    // taken below.
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 4),
              (std::vector<std::string>{"CODE", "DESC", "OH_QTY", "REORD_QTY"}));
    EXPECT_NE(std::find(fields.begin(), fields.end(), "DEPT"), fields.end()); // an index field
    EXPECT_EQ(std::find(fields.begin(), fields.end(), "COST"), fields.end());
    EXPECT_FALSE(form.TablePLU->FieldByName("COST").Visible());

    std::vector<std::string> codes;
    std::string cost;
    answer([&](TFormProdList& f) {
        codes = listed(f);
        cost = f.TablePLU->FieldByName("COST1").DisplayText();
        // Leaves the form on another index, which the order form would save under INDEXNAME. The
        // row does not change with the index, so AB20 is still the answer.
        f.ComboBoxIndex->SetItemIndex(f.ComboBoxIndex->IndexOf("DESC"));
        f.ComboBoxIndexChange();
    });
    // V1 alone would leave only A100. All active items are listed, so the vendor is ignored, while
    // the inactive B400 stays hidden.
    EXPECT_EQ(form.SelectProductBackOffice("AB", "V1", "CODE"), "AB20");
    EXPECT_EQ(codes, (std::vector<std::string>{"A100", "AB20", "AC30", "C500"}));
    EXPECT_NE(cost, "1.25"); // no money display
    // Passes when the settings file is missing as well as when it holds no INDEXNAME; the file is
    // read only if it exists.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("I_PLUMN.INI")) &&
                 testsupport::read_whole_file(dir.file("I_PLUMN.INI")).find("INDEXNAME") !=
                     std::string::npos);
    // The plain look-up is refused for this variant, which has its own entry point.
    EXPECT_THROW(form.SelectProduct(""), platform::Error);
}

TEST_F(ProdListTest, BackOfficeSearchBoxIgnoresTheFirstVendorCode) {
    // A search text moves the list only when its field fills the search box.
    TFormProdList form(env, TFormProdList::Variant::BackOffice);
    // Presses OK at once, so the code returned is the row the look-up itself moved to.
    answer(nullptr);
    // VENDCODE1 does not fill the search box here, so B is not searched for and the list stays on
    // its first row.
    EXPECT_EQ(form.SelectProductBackOffice("B", "", "VENDCODE1"), "A100");
    answer(nullptr);
    // DESC does fill the box, and Ch leads to Cherry, the item AC30.
    EXPECT_EQ(form.SelectProductBackOffice("Ch", "", "DESC"), "AC30");
    TFormProdList order(env, TFormProdList::Variant::Order);
    answer(nullptr);
    // In the order form VENDCODE1 does fill the box, so B moves the list to B400, which is found
    // although inactive because SelectProductEx lists any status. COST does not fill it, and the
    // list stays on A100.
    EXPECT_EQ(order.SelectProductEx("B", "", false, "VENDCODE1"), "B400");
    answer(nullptr);
    EXPECT_EQ(order.SelectProductEx("B", "", false, "COST"), "A100");
}

TEST_F(ProdListTest, ScreenSetupFormHasNoPositionedLookUp) {
    TFormProdList form(env, TFormProdList::Variant::ScreenSetup);
    // No answer is queued for these two calls: the error has to come in place of a dialog.
    EXPECT_THROW(form.SelectProductEx("", "", false, "CODE"), platform::Error);
    EXPECT_THROW(form.SelectProductBackOffice("", "", "CODE"), platform::Error);
    // The plain look-up still works for this variant after the two refused calls.
    answer([](TFormProdList& f) { ASSERT_TRUE(go_to(f, "C500")); });
    EXPECT_EQ(form.SelectProduct(""), "C500");
}

} // namespace
