// The reorder page set up from real definition and defaults files, its method and filter
// rules, and the page and hand-held import reached through the program's own window on the
// demo store.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "backoffice/reporting/analysis_common.h"
#include "companion_office.h"
#include "demo_store.h"
#include "orderdesk/workbench/entry.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// Checks how the reorder page turns its definition and defaults files into controls, and then how
// the whole program reaches that page and the hand-held import. This fixture works on a bare page:
// a test writes the files into a temporary folder, calls LoadReorderPage and inspects the result.
// Files and setup have to be changed before the load that should see them, and the same page may
// be loaded repeatedly. FilterGroups, FilterChecks and FilterLow share one index, which counts
// from 0 while the files count from 1. The second fixture starts the program in a demo office
// instead.
class ReorderPageFilesTest : public testsupport::DataDirTest {
protected:
    ReorderPage page;
    ReorderPageSetup setup;
    // The data folder is the same temporary folder that Definition and Defaults write to. The
    // store and vendor texts start with the code, which is how a code from the files or own_store
    // finds its entry in the lists.
    void SetUp() override {
        setup.data_dir = dir.path();
        setup.language = "ENG";
        setup.own_store = 1;
        setup.stores = {{"-1 - All Stores"}, {"1 - Main Street"}, {"2 - North"}};
        setup.vendors = {{"V100 - Acme"}, {"V200 - North Foods"}};
    }
    void Definition(const std::string& body) { testsupport::write_text_file(dir.file("i_reord2.INI"), body); }
    void Defaults(const std::string& body) { testsupport::write_text_file(dir.file("DEFAULT.EXQ"), body); }
    std::vector<std::string> OrderTypes() {
        std::vector<std::string> out;
        for (int i = 0; i < page.ComboBox3->count(); ++i)
            out.push_back(page.ComboBox3->itemText(i).toStdString());
        return out;
    }
    // Covers the variants of a filter line: a type in small letters, one in capitals, a date and
    // none at all. Breakouts 2 and 3 are left blank, so their names have to come from elsewhere;
    // their sections are the base name followed by 02 and 03.
    static std::string EightFilters() {
        return "[i_reord2]\r\nFilterCount=8\r\n"
               "Filter1=Vendor,VENDOR,10,char\r\n"
               "Filter2=Department,DEPT,4,NUM\r\n"
               "Filter3=Sales Date,jdate,10,DATE\r\n"
               "Filter4=Category,CATEGORY,4\r\n"
               "Filter5=Family,FAMILY,4\r\n"
               "Filter6=Code,CODE,16\r\n"
               "Filter7=Seventh,STYLE_,4\r\n"
               "Filter8=Eighth,SIZE,4\r\n"
               "BreakoutCount=3\r\nBreakout1=By Item\r\nBreakout2=\r\nBreakout3=\r\n"
               "[i_reord202]\r\nfield1=Vendor,vendor\r\n"
               "[i_reord203]\r\nfield1=Dept,DEPT\r\nTITLE=By Department\r\n";
    }
};

TEST_F(ReorderPageFilesTest, TheDefinitionMakesSixGroupsAndTheOrderTypes) {
    Definition(EightFilters());
    page.LoadReorderPage(setup);
    ASSERT_EQ(page.FilterGroups().size(), 6u); // definitions 7 and 8 make nothing
    bo::TFilterGroupInfo* date = page.DateGroup();
    ASSERT_NE(date, nullptr);
    // Filter3, the one of type DATE, stands at index 2.
    EXPECT_EQ(date, page.FilterGroups()[2].get());
    // The types written in the file arrive as numbers: DATE as 9, NUM as 3 and char as 1.
    EXPECT_EQ(date->myDataType, 9);
    EXPECT_EQ(page.FilterLow[2]->EditMask(), kReorderDateMask);
    EXPECT_EQ(page.FilterGroups()[1]->myDataType, 3);
    ASSERT_NE(page.VendorGroup(), nullptr);
    EXPECT_EQ(page.VendorGroup(), page.FilterGroups()[0].get());
    EXPECT_EQ(page.VendorGroup()->myDataType, 1);
    // The definition gives the field as plain VENDOR, so the alias is added by the page.
    EXPECT_EQ(page.VendorGroup()->myAlias, "P");
    EXPECT_EQ(page.RememberedGroup("CATEGORY"), page.FilterGroups()[3].get());
    EXPECT_EQ(page.FilterChecks[0]->text().toStdString(), "Vendor");
    // One name from each source: the first is the breakout's own text, the second has a blank name
    // and a section that groups by vendor, the third takes the TITLE of its section.
    EXPECT_EQ(OrderTypes(), (std::vector<std::string>{"By Item", "Multiple Purchase Orders By Vendor", "By Department"}));
}

// No definition is written at all. The page must still load, with one order type to choose, no
// filters and the item method checked.
TEST_F(ReorderPageFilesTest, WithoutADefinitionTheOnlyOrderTypeIsMonth) {
    page.LoadReorderPage(setup);
    EXPECT_EQ(OrderTypes(), (std::vector<std::string>{"Month"}));
    EXPECT_TRUE(page.FilterGroups().empty());
    EXPECT_TRUE(page.CheckBoxByItem->isChecked());
}

TEST_F(ReorderPageFilesTest, TheDefaultsChooseMethodOptionsAndRanges) {
    Definition(EightFilters());
    const struct {
        const char* by_store;
        // A pointer to member, so that a case can name the radio button it expects; page.*c.method
        // below resolves it on the page under test.
        QRadioButton* ReorderPage::*method;
    } cases[] = {{"7", &ReorderPage::CheckBoxByItem},
                 {"2", &ReorderPage::CheckBoxBySales},
                 {"", &ReorderPage::CheckBoxByItem}};
    for (const auto& c : cases) {
        // In the order type's section an entry holds the check mark, the low and the high value.
        // C2=1,10,20 checks the second filter with the range 10 to 20, while C4=0,1,2 leaves the
        // fourth unchecked. BYSTORE picks the method: 2 gives sales, while 7 and an empty value
        // give the item method.
        Defaults(std::string("[i_reord2]\r\nC1=1\r\nAVG_COSTING=1\r\nD9=1\r\nDDATE=01/02/2027\r\nBYSTORE=") +
                 c.by_store + "\r\n[i_reord202]\r\nC1=1,V200,V200\r\nC2=1,10,20\r\nC4=0,1,2\r\n");
        // The page is loaded again for every case, so the last one also shows that an empty
        // BYSTORE replaces the sales method left by the case before it.
        page.LoadReorderPage(setup);
        EXPECT_TRUE((page.*c.method)->isChecked()) << c.by_store;
        EXPECT_EQ(page.ComboBox3->currentIndex(), 1);
        EXPECT_TRUE(page.CheckBoxAvgCost->isChecked());
        EXPECT_FALSE(page.CheckBoxAllocated->isChecked());
        EXPECT_TRUE(page.CheckBoxCalcreord->isChecked());
        // Asks isHidden, not isVisible: the page itself is never shown in this test, and Qt
        // reports a child of an unshown parent as not visible, whatever its own state.
        EXPECT_FALSE(page.MaskEdit1->isHidden());
        EXPECT_TRUE(page.FilterChecks[1]->isChecked());
        EXPECT_EQ(page.FilterGroups()[1]->readLoText(), "10");
        EXPECT_EQ(page.FilterGroups()[1]->readHiText(), "20");
        EXPECT_FALSE(page.FilterChecks[3]->isChecked());
        // The file holds just the code V200; the list shows the full entry from the setup.
        EXPECT_EQ(page.ComboBoxAutoGenVendors1->currentText().toStdString(), "V200 - North Foods");
        // Loading sets many controls, but must not leave a run pending.
        EXPECT_FALSE(page.Pending());
    }
    const TFormReOrd2Inputs inputs = page.ReorderInputs();
    EXPECT_EQ(inputs.BreakoutIndex, 1);
    EXPECT_EQ(inputs.FilterGroups.size(), 6u);
    EXPECT_EQ(page.VendorGroup()->readLoText(), "V200");
    EXPECT_TRUE(inputs.CheckBox3);
    // Compared by address: the inputs refer to the page's own date group, not to a copy, so they
    // are good no longer than that group.
    EXPECT_EQ(inputs.SalesPeriod, page.DateGroup());
}

TEST_F(ReorderPageFilesTest, AStoreWithoutTheHandHeldLayoutShowsTwoMethods) {
    Definition(EightFilters());
    page.LoadReorderPage(setup);
    EXPECT_FALSE(page.CheckBoxBySales->isHidden());
    EXPECT_FALSE(page.CheckBoxByItem->isHidden());
    EXPECT_TRUE(page.CheckBoxByStr->isHidden());
    EXPECT_TRUE(page.CheckBoxByHandHld->isHidden());
    EXPECT_FALSE(page.chkbxStoreOrdersByVendor->isHidden());
    EXPECT_TRUE(page.ListBox2->isHidden());
    // A head office with the layout file: all five, and the store list.
    testsupport::write_text_file(dir.file("IMPORTPO.DEF"), "CODE,C,16\r\n");
    // Set before the second load, because the load decides which methods and lists are shown.
    setup.head_office = true;
    page.LoadReorderPage(setup);
    EXPECT_FALSE(page.CheckBoxByStr->isHidden());
    EXPECT_FALSE(page.CheckBoxByHandHld->isHidden());
    EXPECT_FALSE(page.ListBox2->isHidden());
    // The store's own number, 1, chooses the entry, although "-1 - All Stores" comes first in the
    // list.
    EXPECT_EQ(page.ListBox2->currentText().toStdString(), "1 - Main Street");
}

TEST_F(ReorderPageFilesTest, MethodsCheckOrFreeTheDateFilter) {
    Definition(EightFilters());
    page.LoadReorderPage(setup);
    // Needed for the isVisible checks that follow, which would be false on a page that is not
    // shown.
    page.show();
    // Ordering by sales needs a period, so this method checks the date filter. The item method has
    // no use for one and both clears and disables it.
    page.CheckBoxBySales->click();
    EXPECT_TRUE(page.FilterChecks[2]->isChecked());
    EXPECT_TRUE(page.FilterChecks[2]->isEnabled());
    EXPECT_TRUE(page.FilterLow[2]->isVisible());
    page.CheckBoxByItem->click();
    EXPECT_FALSE(page.FilterChecks[2]->isChecked());
    EXPECT_FALSE(page.FilterChecks[2]->isEnabled());
    // Store orders by vendor: only the date filter stays usable; "Respect On Order Qty" off.
    page.CheckBoxCalcreord->setChecked(true);
    // "Respect On Order Qty" was checked just before this click, so finding it unchecked
    // afterwards shows that the method cleared it.
    page.chkbxStoreOrdersByVendor->click();
    EXPECT_FALSE(page.FilterChecks[0]->isEnabled());
    EXPECT_TRUE(page.FilterChecks[2]->isChecked());
    EXPECT_TRUE(page.FilterChecks[2]->isEnabled());
    EXPECT_FALSE(page.CheckBoxCalcreord->isChecked());
    EXPECT_FALSE(page.CheckBoxCalcreord->isEnabled());
    // The vendor row shows the vendor list instead of its edits.
    page.CheckBoxByItem->click();
    // The item method had to be chosen first: store orders had disabled this filter, and in Qt a
    // click on a disabled button does nothing.
    page.FilterChecks[0]->click();
    EXPECT_TRUE(page.ComboBoxAutoGenVendors1->isVisible());
    EXPECT_FALSE(page.FilterLow[0]->isVisible());
    EXPECT_TRUE(page.LowRangeLabel->isVisible());
    // Any change clears the pending run.
    page.SetPending(true);
    page.CheckBoxAvgCost->click();
    EXPECT_FALSE(page.Pending());
    // The key filter of number and date filters.
    for (const auto& [in, kept] : {std::pair{'5', true}, {'a', false}, {'/', false}, {'\b', true}, {'~', false}}) {
        char key = in;
        // The key is passed by reference and a refused one comes back as 0. Digits and backspace
        // pass, so typing can still be corrected; letters, the slash and the tilde do not.
        ReorderPage::MaskEdit1Filter1KeyPress(key);
        EXPECT_EQ(key != 0, kept) << static_cast<int>(in);
    }
}

// ---- through the program on the demo store ----

class ReorderProgramTest : public testsupport::CompanionOfficeTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-built office.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(build_office()); }
    // Leaves a launch record in the office folder, and is called before the program is started
    // there. The key is ensured before anything is written, the buffer is allocated before the
    // fields are filled, and Post comes last because it stores them.
    void sign_launch() {
        ASSERT_TRUE(shared::ensure_launch_key(prog));
        platform::SystemClock now;
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, now);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
    }
};

TEST_F(ReorderProgramTest, AutoGenerateAndTheHandHeldImportOnTheDemoStore) {
    sign_launch();
    // The demo station's terminal record and hand-held file in this office.
    for (const char* name : {"Terminal.sys", "HANDHELD.TXT"})
        ASSERT_TRUE(platform::fs::copy_file(store + "/" + demostore::kOfficeFolderName + "/" + name, office + "/" + name, true))
            << name;
    platform::SystemClock clock;
    platform::ui::ScriptedUi scripted;
    platform::ui::ScopedUi scoped(scripted);
    shared::SetupContext setup;
    setup.current_directory = office;
    OrderDeskProgram program(clock, scripted, setup, false);
    std::unique_ptr<TForm1> window(program.CreateMainWindow());
    // Creating the window can also end with a request to quit. Nothing after this would make sense
    // then, so the check is fatal and prints what the program said.
    ASSERT_FALSE(window->EndRequested()) << scripted.transcript();
    // Closing the last window would otherwise make Qt quit the application object, which other
    // tests in the same process may still need.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->Show();
    // The list page's "Auto Generate": the page with the demo's order types and methods.
    window->AutoGenerate1->click();
    ASSERT_EQ(window->PageControl3->currentWidget(), window->TabSheet2);
    ReorderPage& page = *window->TabSheet2;
    ASSERT_GE(page.ComboBox3->count(), 2);
    EXPECT_EQ(page.ComboBox3->itemText(0).toStdString(), "Single Consolidated Purchase Order");
    EXPECT_EQ(page.ComboBox3->itemText(1).toStdString(), "Multiple Purchase Orders By Vendor");
    EXPECT_TRUE(page.CheckBoxBySales->isVisible());
    EXPECT_TRUE(page.CheckBoxByItem->isVisible());
    EXPECT_TRUE(page.Button2->isVisible());
    // Opening the page must not push the window beyond a screen 1024 pixels wide.
    EXPECT_LE(window->width(), 1024);
    // The demo's open order: "Import" reads the demo's two-line hand-held file.
    window->PageControl3->setCurrentWidget(window->Opening);
    // The visible tab and the workbench's page are set separately, so both are moved back to the
    // list before an order is searched and opened.
    window->Workbench()->SetPage(WorkbenchPage::Opening);
    ASSERT_TRUE(window->TablePORDERS->Locate("PONUM", {std::string("PO-00001")}));
    window->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(window->PageControl3->currentWidget(), window->Viewing);
    auto* import = window->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Import).name);
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isVisible());
    // Queued before the click, since the file dialog is answered while the import runs.
    scripted.expect(platform::ui::ModalResult::OK); // the file dialog confirmed
    import->click();
    // The import changes the order on the screen; saving comes before the lines are read back from
    // the store.
    window->DMSave1Click();
    EXPECT_TRUE(scripted.calls_of(platform::ui::CallKind::Error).empty()) << scripted.transcript();
    // A separate table object opened on the file, so the check reads the stored lines and not the
    // window's own state.
    platform::data::Table lines(&clock);
    lines.SetDatabaseName(data);
    lines.SetTableName("PDETAILS.DBF");
    lines.Open();
    // Quantities are assigned, not summed, so 30 for a code has to stand on a single line. Had the
    // import added a second line of 6 beside the 24, the map would hold one of the two figures.
    std::map<std::string, double> ordered;
    for (lines.First(); !lines.Eof(); lines.Next())
        if (lines.FieldByName("PONUM").AsString() == "PO-00001")
            ordered[lines.FieldByName("CODE").AsString()] = lines.FieldByName("ORDERED").AsFloat();
    lines.Close();
    // Indexing a missing code yields 0, so a line that was not stored fails the comparison instead
    // of stopping the test.
    EXPECT_EQ(ordered["1001"], 24 + 6); // the file's 6 added to the demo's 24
    EXPECT_EQ(ordered["1004"], 4);
}

} // namespace
} // namespace orderdesk
