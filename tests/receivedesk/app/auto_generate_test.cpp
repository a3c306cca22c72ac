// The "Auto Generate" tab over tables made by tablesmith: the filter groups and breakouts of
// ITEMLIST.INI, the states DEFAULT.EXQ remembers, the tabs without a breakout, "Generate"
// with a fake item list engine (when the list is built, when it is fresh, when nothing
// matches), the printer chosen with "Printer Setup", and the real engine over a small item
// table.
#include "receivedesk/app/receive_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/systag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace data = platform::data;
using Lines = std::vector<std::string>;

// Items by vendor; one breakout by product; a vendor and a department filter.
const char* const kDefinition = "[ITEMLIST]\r\n"
                                "TITLE=Item List\r\n"
                                "TableCount=1\r\n"
                                "Table1=1:PLU\r\n"
                                "FilterCount=2\r\n"
                                "Filter1=Vendor,VENDOR,10\r\n"
                                "Filter2=Dept,DEPT,4,NUM\r\n"
                                "BreakoutCount=1\r\n"
                                "Breakout1=Product\r\n"
                                "OutputCount=2\r\n"
                                "OUTPUT1=Code,P:CODE,12\r\n"
                                "OUTPUT2=Description,P:DESC,20\r\n"
                                "[ITEMLIST01]\r\n"
                                "FieldCount=1\r\n"
                                "Field1=Product,CODE\r\n"
                                "Detailed=1\r\n";

struct EngineCall {
    int mode = 0;
    bool any_included = false;
    int breakout = 0;
    int printer = 0;
    std::size_t groups = 0;
    bool handed_empty = false;
};

class AutoGenerateTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR", "STYLE", "PLUSTORE", "SYSVARS", "STORES",
                     "SHIPDATE"});
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}});
        add_row("PLU.DBF", {{"CODE", "A1"}, {"DESC", "Apple crate"}, {"VENDOR", "V1"}, {"DEPT", "1"}});
        add_row("PLU.DBF", {{"CODE", "B7"}, {"DESC", "Blue jug"}, {"VENDOR", "V2"}, {"DEPT", "1"}});
        add_row("PLU.DBF", {{"CODE", "C3"}, {"DESC", "Cork"}, {"VENDOR", "V1"}, {"DEPT", "2"}});
        write_definition(kDefinition);
    }
    void write_definition(const std::string& text) { testsupport::write_text_file(dir.file("ITEMLIST.INI"), text); }
    void write_states(const std::string& text) { testsupport::write_text_file(dir.file("DEFAULT.EXQ"), text); }
    // The form as the program makes it, with the page's settings loaded at start-up; fake:
    // the item list engine answers `handed` (nothing when it is empty) and `produced`.
    std::unique_ptr<TForm1> make_form(bool fake = true) {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        services.prepare_auto_generate = [this](TForm1& form) {
            prepared = form.LoadAutoGenerateSettings();
            return prepared;
        };
        services.ask_new_receipt = [this](const std::string& proposed, NewReceiptValues& values) {
            asked.push_back(proposed);
            values.type_code = 0;
            values.number = proposed;
            return true;
        };
        if (printer) services.printer = printer;
        if (fake)
            services.run_item_list = [this](int mode, const TFormCustList2Inputs& choices) {
                calls.push_back({mode, choices.AnyIncluded, choices.BreakoutIndex, choices.PrinterIndex,
                                 choices.FilterGroups.size(), choices.HandOver && choices.HandOver->empty()});
                if (choices.HandOver) *choices.HandOver = handed;
                return produced;
            };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        return form;
    }
    // The receipt numbers of RECHEAD.DBF and the lines of one as "CODE:UNP_RCPT".
    Lines receipts() {
        Lines out;
        auto t = open("RECHEAD.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back(platform::trim(t->FieldByName("IDNUM").AsString()));
        return out;
    }
    Lines stored(const std::string& idnum) {
        Lines out;
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == idnum)
                out.push_back(platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                              t->FieldByName("UNP_RCPT").AsString());
        return out;
    }
    static void tick(TForm1& form, int group, const std::string& low, const std::string& high) {
        AutoGeneratePage& page = form.AutoGenerate();
        ui::click(*page.CheckBoxes[static_cast<std::size_t>(group)]);
        page.Groups[static_cast<std::size_t>(group)]->writeLoText(low);
        page.Groups[static_cast<std::size_t>(group)]->writeHiText(high);
    }

    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    std::shared_ptr<platform::report::TPrinter> printer;
    bool prepared = false;
    Lines asked;
    std::vector<EngineCall> calls;
    Lines handed{"{CODE}\t{QTY}\t{DESC}", "A1\t1\tApple crate", "C3\t1\tCork"};
    bool produced = true;
};

// ---- the settings ----

TEST_F(AutoGenerateTest, FiltersAndBreakoutsFromTheDefinition) {
    write_definition("[ITEMLIST]\r\n"
                     "FilterCount=7\r\n"
                     "Filter1=Vendor,VENDOR\r\n"
                     "Filter2=Dept,DEPT,4,NUM\r\n"
                     "Filter3=Sold\xBA" "LS_DATE\xBA" "10\xBA" "date\r\n" // cp1252 0xBA separators
                     "Filter4=\r\n"
                     "Filter5=Size,SIZE,6,NUMBERS\r\n"
                     "Filter6=Code,CODE,16\r\n"
                     "Filter7=Colour,COLOR,5\r\n"
                     "BreakoutCount=3\r\n"
                     "Breakout1=Product\r\n"
                     "Breakout2=\r\n"
                     "Breakout3=\r\n"
                     "[ITEMLIST02]\r\n"
                     "TITLE=Dept/Product\r\n");
    auto form = make_form();
    EXPECT_TRUE(prepared);
    AutoGeneratePage& page = form->AutoGenerate();
    // Six definitions (one empty key skipped) give five groups, one per panel.
    ASSERT_EQ(page.Groups.size(), 5u);
    const struct {
        const char* name;
        const char* field;
        int width;
        int type;
    } expected[] = {{"Vendor", "VENDOR", 10, 1},
                    {"Dept", "DEPT", 4, 3},
                    {"Sold", "LS_DATE", 10, 9},
                    {"Size", "SIZE", 6, 3},
                    {"Code", "CODE", 16, 1}};
    for (std::size_t i = 0; i < 5; ++i) {
        const bo::TFilterGroupInfo& group = *page.Groups[i];
        EXPECT_EQ(group.Name, expected[i].name) << i;
        EXPECT_EQ(page.CheckBoxes[i]->text().toStdString(), expected[i].name);
        EXPECT_EQ(group.myFieldName, expected[i].field);
        EXPECT_EQ(group.myAlias, "P");
        EXPECT_EQ(group.myDataType, expected[i].type) << i;
        EXPECT_FALSE(page.Panels[i]->isHidden()) << i;
        EXPECT_TRUE(page.LowEdits[i]->isHidden()); // unticked: no range boxes
        if (expected[i].type != 9) {
            EXPECT_EQ(page.LowEdits[i]->maxLength(), expected[i].width) << i;
        }
    }
    EXPECT_EQ(page.LowEdits[2]->EditMask(), "!99/99/0099;1;_");
    EXPECT_EQ(page.HighEdits[2]->EditMask(), "!99/99/0099;1;_");
    EXPECT_TRUE(page.LowEdits[0]->EditMask().empty());
    // A numeric group takes digits only.
    ui::type_text(*page.LowEdits[1], "a");
    EXPECT_EQ(page.LowEdits[1]->text().toStdString(), "");
    ui::type_text(*page.LowEdits[1], "1b2");
    EXPECT_EQ(page.LowEdits[1]->text().toStdString(), "12");
    ui::type_text(*page.LowEdits[0], "a");
    EXPECT_EQ(page.LowEdits[0]->text().toStdString(), "a");
    // The breakouts: a caption, the TITLE of its section, none for the third.
    ASSERT_EQ(page.ComboBox3->count(), 2);
    EXPECT_EQ(page.ComboBox3->itemText(0).toStdString(), "Product");
    EXPECT_EQ(page.ComboBox3->itemText(1).toStdString(), "Dept/Product");
    EXPECT_EQ(page.ComboBox3->currentIndex(), 0);
    EXPECT_EQ(page.Breakouts[1].number, 2);
    // The tabs: "List" and "Auto Generate", not "Details".
    EXPECT_FALSE(form->PageControl2->tabBar()->isHidden());
    EXPECT_TRUE(form->PageControl2->isTabVisible(0));
    EXPECT_FALSE(form->PageControl2->isTabVisible(1));
    EXPECT_TRUE(form->PageControl2->isTabVisible(2));
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabList);
}

TEST_F(AutoGenerateTest, WithoutABreakoutTheListPageShowsNoTabs) {
    for (const bool definition : {true, false}) {
        if (definition)
            write_definition("[ITEMLIST]\r\nFilterCount=1\r\nFilter1=Vendor,VENDOR\r\n");
        else
            platform::fs::remove_file(dir.file("ITEMLIST.INI"));
        auto form = make_form();
        EXPECT_FALSE(prepared) << definition;
        EXPECT_TRUE(form->PageControl2->tabBar()->isHidden());
        EXPECT_FALSE(form->PageControl2->isTabVisible(2));
        EXPECT_EQ(form->PageControl2->currentWidget(), form->TabList);
        EXPECT_EQ(form->AutoGenerate().Groups.size(), definition ? 1u : 0u);
    }
    EXPECT_FALSE(platform::fs::file_exists(dir.file("DEFAULT.EXQ"))); // only read
}

TEST_F(AutoGenerateTest, StoredStatesTickTheirGroupsWithTheirRanges) {
    std::string definition = kDefinition;
    definition.replace(definition.find("BreakoutCount=1"), 15, "BreakoutCount=2\r\nBreakout2=Vendor/Product");
    write_definition(definition + "[ITEMLIST02]\r\nFieldCount=2\r\nField1=Vendor,VENDOR\r\nField2=Product,CODE\r\n");
    struct Case {
        const char* states;
        int selected;
    } cases[] = {{"[ITEMLIST01]\r\nC1=0\r\nC2=1,10,20\r\n", 0},
                 {"[ITEMLIST]\r\nC1=1\r\n[ITEMLIST01]\r\nC1=1,X,Y\r\n[ITEMLIST02]\r\nC2=1\xBA" "10\xBA" "20\r\n", 1}};
    for (const Case& c : cases) {
        write_states(c.states);
        auto form = make_form();
        AutoGeneratePage& page = form->AutoGenerate();
        EXPECT_EQ(page.ComboBox3->currentIndex(), c.selected);
        ASSERT_EQ(page.Groups.size(), 2u);
        EXPECT_FALSE(page.CheckBoxes[0]->isChecked()) << c.states;
        EXPECT_TRUE(page.LowEdits[0]->isHidden());
        EXPECT_TRUE(page.CheckBoxes[1]->isChecked());
        EXPECT_TRUE(page.Groups[1]->readChecked());
        EXPECT_EQ(page.Groups[1]->readLoText(), "10");
        EXPECT_EQ(page.Groups[1]->readHiText(), "20");
        EXPECT_FALSE(page.LowEdits[1]->isHidden());
        EXPECT_FALSE(page.HighEdits[1]->isHidden());
        EXPECT_FALSE(page.LabelLowRange->isHidden());
        EXPECT_FALSE(page.LabelHighRange->isHidden());
        // Unticking the last group hides its boxes and the range captions.
        ui::click(*page.CheckBoxes[1]);
        EXPECT_TRUE(page.LowEdits[1]->isHidden());
        EXPECT_TRUE(page.LabelLowRange->isHidden());
    }
}

// ---- "Generate" ----

TEST_F(AutoGenerateTest, GenerateBuildsTheListAndCreatesTheReceiptInOnePress) {
    auto form = make_form();
    tick(*form, 0, "V1", "V1");
    ui::click(*form->AutoGenerate().Button2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, -1);
    EXPECT_TRUE(calls[0].any_included);
    EXPECT_EQ(calls[0].breakout, 0);
    EXPECT_EQ(calls[0].groups, 2u);
    EXPECT_TRUE(calls[0].handed_empty); // the item list emptied first
    EXPECT_EQ(calls[0].printer, -1);
    ASSERT_EQ(asked.size(), 1u) << scripted.transcript();
    EXPECT_EQ(receipts(), (Lines{"000001", "000002"}));
    EXPECT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(form->ReceiptNumber(), "000002");
    EXPECT_EQ(stored("000002"), (Lines{"A1:1", "C3:1"})) << scripted.transcript();
    EXPECT_EQ(form->AutoGenerate().GenerateTag, 0);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(AutoGenerateTest, NothingMatchingCreatesNoReceipt) {
    const struct {
        const char* name;
        Lines handed;
        bool produced;
    } cases[] = {{"HeaderOnly", {"{CODE}\t{QTY}\t{DESC}"}, true}, {"NoReport", {}, false}};
    for (const auto& c : cases) {
        handed = c.handed;
        produced = c.produced;
        calls.clear();
        auto form = make_form();
        ui::click(*form->AutoGenerate().Button2);
        EXPECT_EQ(calls.size(), 1u) << c.name;
        EXPECT_FALSE(calls[0].any_included);
        EXPECT_TRUE(asked.empty()) << c.name;
        EXPECT_EQ(receipts(), (Lines{"000001"}));
        EXPECT_FALSE(form->ReceiptPageShown());
    }
}

TEST_F(AutoGenerateTest, AViewedListIsUsedUntilAFilterChanges) {
    auto form = make_form();
    AutoGeneratePage& page = form->AutoGenerate();
    ui::click(*page.Panel2Button1); // "&View"
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_EQ(page.GenerateTag, 1);
    ui::click(*page.Button2); // the viewed list: no second run
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(stored("000002"), (Lines{"A1:1", "C3:1"})) << scripted.transcript();
    form->DMOpeningScreen1Click();

    // "&Print", then a tick, a range or a breakout change makes the list stale again.
    const std::function<void()> changes[] = {
        [&] { ui::click(*page.CheckBoxes[0]); },
        [&] { ui::type_text(*page.LowEdits[0], "V"); },
        [&] { page.ComboBox3->setCurrentIndex(-1); },
    };
    for (const auto& change : changes) {
        calls.clear();
        ui::click(*page.Panel2Button2);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].mode, 0);
        EXPECT_EQ(page.GenerateTag, 1);
        change();
        EXPECT_EQ(page.GenerateTag, 0);
    }
    // The last change left the list stale: Generate builds it again.
    calls.clear();
    ui::click(*page.Button2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, -1);
    EXPECT_EQ(receipts(), (Lines{"000001", "000002", "000003"}));
}

TEST_F(AutoGenerateTest, AViewedListAnotherCommandReplacedIsBuiltAgain) {
    auto form = make_form();
    AutoGeneratePage& page = form->AutoGenerate();
    ui::click(*page.Panel2Button1);
    EXPECT_EQ(page.GenerateTag, 1);
    form->ItemList().clear(); // as "Copy Items to Clipboard" leaves it
    ui::click(*page.Button2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(stored("000002"), (Lines{"A1:1", "C3:1"}));
}

TEST_F(AutoGenerateTest, PrinterSetupChoosesThePrinterTheListPrintsOn) {
    printer = std::make_shared<platform::report::TPrinter>(
        std::make_shared<platform::report::FakeInstalledPrinters>(Lines{"Front", "Back"}, "Front", dir.path()));
    auto form = make_form();
    AutoGeneratePage& page = form->AutoGenerate();
    scripted.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<platform::report::TPrinterSetupDialog&>(d);
        dialog.PrinterList->setCurrentRow(1);
        return ui::ModalResult::OK;
    });
    ui::click(*page.Button4);
    EXPECT_TRUE(page.PrinterChosen);
    EXPECT_EQ(printer->PrinterName(), "Back");
    ui::click(*page.Panel2Button2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].printer, 1);
    // Cancel keeps the choice.
    scripted.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    ui::click(*page.Button4);
    EXPECT_EQ(printer->PrinterName(), "Back");
}

TEST_F(AutoGenerateTest, TheItemListEngineGeneratesAReceiptOfTheVendorsItems) {
    // The engine runs the set-up loader over the start directory's system record.
    setup.current_directory = dir.path();
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Stock Receipts\r\n");
    shared::TSysTag tag(dir.path(), "SysTag.Dat");
    tag.writewindows_program_directory(dir.path());
    tag.writedata_directory(dir.path());
    ASSERT_TRUE(tag.Post());
    auto form = make_form(false);
    AutoGeneratePage& page = form->AutoGenerate();
    ASSERT_EQ(page.ComboBox3->currentText().toStdString(), "Product");
    tick(*form, 0, "V1", "V1");
    ui::click(*page.Button2);
    ASSERT_EQ(asked.size(), 1u) << scripted.transcript();
    EXPECT_EQ(stored("000002"), (Lines{"A1:1", "C3:1"})) << scripted.transcript();
    EXPECT_EQ(form->TableDetail->RecordCount(), 2);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    // The engine remembered the filter for the next start.
    auto again = make_form(false);
    EXPECT_TRUE(again->AutoGenerate().CheckBoxes[0]->isChecked());
    EXPECT_EQ(again->AutoGenerate().Groups[0]->readLoText(), "V1");
}

} // namespace
} // namespace receivedesk
