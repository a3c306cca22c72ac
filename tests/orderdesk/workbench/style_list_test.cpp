// The style list picker over the demo store's styles, offscreen: the chosen codes, the index
// list built from the index expressions, the date search, the grid columns from I_PLUMN.INI and
// the remembered index.
#include <QPushButton>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/style_list.h"

#include "backoffice/language/prod_list_form.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// Drives the style list form against a demo store, with a scripted UI answering its dialogs. SetUp
// adds three styles to the demo's own; a test may then add index tags or settings, and only
// afterwards calls Make, because the form already has its index list and grid columns once it is
// constructed. A handler given to expect_dialog runs inside the later pick call, so it has to be
// queued before that call. It moves the form's table and clicks its buttons, and the test then
// compares what the pick returned.
class StyleListTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        pd::Table styles(&clock);
        styles.SetDatabaseName(data);
        styles.SetTableName("STYLE.DBF");
        styles.SetIndexName("CODE");
        styles.Open();
        const struct {
            const char* code;
            const char* desc;
            const char* vendor;
        } rows[] = {{"S00002", "beach hat", "V100"}, {"S00003", "Apron", "V200"}, {"S00004", "zip top", "V100"}};
        for (const auto& r : rows) {
            styles.Append();
            styles.FieldByName("CODE").SetAsString(r.code);
            styles.FieldByName("DESC").SetAsString(r.desc);
            styles.FieldByName("VENDOR").SetAsString(r.vendor);
            // The sixth character of the code is its digit, so S00002 gets 45002 and S00004 gets
            // 45004: among these three, date order follows code order.
            styles.FieldByName("DATE1RCPT").SetAsDate(45000 + (r.code[5] - '0'));
            styles.Post();
        }
        styles.Close();
    }
    // Two more indexes: the upper-case description and the first receipt date.
    void AddIndexes() {
        platform::xbase::OpenOptions options;
        options.share = platform::xbase::ShareMode::Exclusive;
        auto table = platform::xbase::DbfTable::open(data + "/STYLE.DBF", options);
        auto production = platform::xbase::open_production_index(*table);
        // A failed assertion here leaves only this helper; the calling test would run on without
        // the two tags.
        ASSERT_TRUE(production.index);
        production.index->add_tag({"UDESC", "UPPER(DESC)", "", false, false});
        production.index->add_tag({"RCPT", "DATE1RCPT", "", false, false});
    }
    std::unique_ptr<TFormStyleList> Make() {
        return std::make_unique<TFormStyleList>(StyleListEnv{setup, clock, scripted});
    }
    // Moves to the style and selects its row.
    static void Select(TFormStyleList& list, const std::string& code) {
        // SelectCurrentRow acts on the row under the cursor, so the Locate must succeed first. If
        // it fails, the assertion returns before a wrong row joins the selection.
        ASSERT_TRUE(list.TableStyle->Locate("CODE", {code}));
        list.DBGrid1->SelectCurrentRow(true);
    }
    std::vector<std::string> ColumnFields(TFormStyleList& list) {
        std::vector<std::string> out;
        for (const auto& c : list.DBGrid1->Columns())
            out.push_back(c.field_name);
        return out;
    }
};

TEST_F(StyleListTest, OkReturnsTheFirstSelectedCodeAndAllThree) {
    auto list = Make();
    scripted.expect_dialog([&](QDialog&) {
        // The rows are picked out of code order, so the expected S00003, S00001, S00004 shows that
        // ChosenCodes keeps the order of selection and that the pick returns its first element.
        Select(*list, "S00003");
        Select(*list, "S00001");
        Select(*list, "S00004");
        list->btnOk->click();
        return pui::ModalResult::OK;
    });
    EXPECT_EQ(list->PickByVendor(""), "S00003");
    EXPECT_EQ(list->ChosenCodes(), (std::vector<std::string>{"S00003", "S00001", "S00004"}));
}

TEST_F(StyleListTest, OkWithoutSelectionReturnsTheCurrentRowAndNoCodes) {
    auto list = Make();
    std::vector<std::string> shown;
    scripted.expect_dialog([&](QDialog&) {
        for (list->TableStyle->First(); !list->TableStyle->Eof(); list->TableStyle->Next())
            shown.push_back(list->TableStyle->FieldByName("CODE").AsString());
        // The walk above ends at Eof. This puts the cursor on a known row, which is the one OK
        // returns when nothing is selected.
        list->TableStyle->Locate("CODE", {std::string("S00004")});
        list->btnOk->click();
        return pui::ModalResult::OK;
    });
    EXPECT_EQ(list->PickByVendor("V100"), "S00004");
    EXPECT_TRUE(list->ChosenCodes().empty());
    // The vendor limit showed V100's styles only (the demo's S00001 among them).
    EXPECT_EQ(shown, (std::vector<std::string>{"S00001", "S00002", "S00004"}));
    // Cancel answers nothing.
    scripted.expect_dialog([&](QDialog&) {
        list->btnCancel->click();
        return pui::ModalResult::Cancel;
    });
    EXPECT_EQ(list->PickByVendor(""), "");
}

TEST_F(StyleListTest, IndexesByTheirFieldsAndTheDateSearch) {
    AddIndexes();
    auto list = Make();
    std::vector<std::string> entries;
    for (int i = 0; i < list->ComboBox2->ItemCount(); ++i)
        entries.push_back(list->ComboBox2->Items(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"CODE", "UDESC", "RCPT"}));
    // The field is the first one named in the expression: the function around it and the rest of a
    // compound key are dropped.
    EXPECT_EQ(bo::index_expression_field("UPPER(DESC)"), "DESC");
    EXPECT_EQ(bo::index_expression_field("STR(DEPT,4,0)+CODE"), "DEPT");
    // The upper-case description sorts and searches on DESC.
    scripted.expect_dialog([&](QDialog&) {
        EXPECT_EQ(list->TableStyle->IndexName(), "UDESC");
        EXPECT_EQ(list->ActiveIndexField()->FieldName(), "DESC");
        return pui::ModalResult::Cancel;
    });
    list->PickWithSearch("", "", "UDESC");
    // A day that does not exist leaves the date search where it stands.
    scripted.expect_dialog([&](QDialog&) {
        EXPECT_EQ(list->TableStyle->IndexName(), "RCPT");
        // The cursor starts on S00003, so a search that wrongly accepted February 31 would show up
        // as a move to another style.
        list->TableStyle->Locate("CODE", {std::string("S00003")});
        list->Edit2->SetText("02/31/2024");
        EXPECT_EQ(list->TableStyle->FieldByName("CODE").AsString(), "S00003");
        list->btnOk->click();
        return pui::ModalResult::OK;
    });
    EXPECT_EQ(list->PickWithSearch("", "", "RCPT"), "S00003");
    // Leaving with another index remembers it.
    platform::IniFile ini(data + "/I_PLUMN.INI");
    // The list object still exists here, so the index name must have been saved by the time the
    // pick returned, not when the form is destroyed.
    EXPECT_EQ(ini.ReadString("i_PLUMN", "STYLEINDEXNAME", ""), "RCPT");
}

TEST_F(StyleListTest, OneSettingsColumnComesWithTheFourDefaults) {
    platform::IniFile ini(data + "/I_PLUMN.INI");
    ini.WriteString("i_PLUMN", "ProdListCount", "1");
    // The second comma-separated part names the field. PRICE therefore leads the grid, followed by
    // CODE, DEPT, VENDOR, DESC and a last column bound to no field.
    ini.WriteString("i_PLUMN", "ProdList1", "Product,PRICE,-8");
    auto list = Make();
    EXPECT_EQ(ColumnFields(*list), (std::vector<std::string>{"PRICE", "CODE", "DEPT", "VENDOR", "DESC", ""}));
}

TEST_F(StyleListTest, ARememberedIndexThatIsNoneKeepsTheFirstEntry) {
    platform::IniFile ini(data + "/I_PLUMN.INI");
    ini.WriteString("i_PLUMN", "STYLEINDEXNAME", "NOSUCH");
    auto list = Make();
    // An unknown name must not leave the combo without a choice: entry 0 is taken and the table is
    // ordered by the same entry, CODE, so an untouched pick returns S00001.
    EXPECT_EQ(list->ComboBox2->ItemIndex(), 0);
    EXPECT_EQ(list->TableStyle->IndexName(), "CODE");
    scripted.expect_dialog([&](QDialog&) {
        list->btnOk->click();
        return pui::ModalResult::OK;
    });
    EXPECT_EQ(list->PickByVendor(""), "S00001");
}

} // namespace
} // namespace orderdesk
