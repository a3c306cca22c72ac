// The item maintenance window over a data directory built here from the suite's layouts:
// the history tables without MONTHLY.DBF, a missing kit table made from its layout, the ready
// state, the look-up and vendor combos, the system INI lists, a store record that cannot be
// read, and closing in each state.
#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/items/casavel_prompt.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/product_lookup.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "plu_form_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

using plu_test::PluFormTest;

TEST_F(PluFormTest, OpensWithoutMonthlyOnSalesAndMakesTheMissingKitTable) {
    // The file must be absent at the start, or its presence after the opening would prove nothing.
    ASSERT_FALSE(platform::fs::file_exists(data() + "/KITDETS.DBF"));
    bo::TFrmPLUman& w = open();
    // 49 is the step reached by a complete opening. On a failure the transcript shows the dialogs
    // that came up on the way.
    EXPECT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    EXPECT_TRUE(messages().empty()) << ui.transcript();
    // Both histories read SALES.DBF on S/C/D.
    EXPECT_EQ(w.TableMonthly->TableName(), "SALES.DBF");
    EXPECT_EQ(w.TableMonthly->IndexFieldNames(), "STORE_;CODE;JDATE");
    EXPECT_TRUE(w.TableMonthly->Active());
    // The weekly history is the same table object, not a second one on the same file, so moving or
    // filtering one moves or filters the other.
    EXPECT_EQ(w.WeeklyTable(), w.TableMonthly);
    EXPECT_TRUE(w.TextDataSetMonthly->Active());
    // The kit table was built from its layout before it was opened.
    EXPECT_TRUE(platform::fs::file_exists(data() + "/KITDETS.DBF"));
    EXPECT_TRUE(w.TableKitdets->Active());
}

TEST_F(PluFormTest, TheReadyState) {
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.PageControl1->currentWidget(), w.SummarySheet);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet11) << "the opening shows the product list";
    // isVisibleTo() asks whether the tab bar would show if the window did. isVisible() is false
    // for any child of a window not on screen and would pass for the wrong reason.
    EXPECT_FALSE(w.PageControl2->tabBar()->isVisibleTo(&w));
    // The opening must not leave the delayed search pending, or it would fire 700 ms later and
    // could move the table off the first item.
    EXPECT_FALSE(w.TimerEdit2Change->isActive());
    EXPECT_EQ(w.TimerEdit2Change->interval(), 700);
    ASSERT_TRUE(w.Table1->Active());
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001")
        << "the leading record without a code skipped";
    EXPECT_EQ(w.Caption(), "PLU Maintenance ( Orvanta Demo )");
    EXPECT_EQ(w.ImageDirectory(), dir.path() + "/IMAGES");
    EXPECT_TRUE(platform::fs::directory_exists(w.ImageDirectory()));
    // A disable without its matching enable during the opening would leave the data controls no
    // longer following the table.
    EXPECT_FALSE(w.Table1->ControlsDisabled());
}

TEST_F(PluFormTest, TheCaptionWithoutAProgramName) {
    system_ini("");
    // Only the name is missing: the brackets and the space on each side of it stay, which gives
    // two spaces between them.
    EXPECT_EQ(open().Caption(), "PLU Maintenance (  )");
}

TEST(PluImageDirectory, IsTheImagesFolderBesideTheDataDirectory) {
    // The last folder of the path is replaced by IMAGES, with or without a closing backslash. No
    // window is needed, so this is a plain TEST.
    EXPECT_EQ(bo::ItemImageDirectory("C:\\SHOP\\DATA\\"), "C:\\SHOP\\IMAGES");
    EXPECT_EQ(bo::ItemImageDirectory("C:\\SHOP\\DATA"), "C:\\SHOP\\IMAGES");
}

TEST_F(PluFormTest, LookupCombos) {
    add("DEPT", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(12);
        t.FieldByName("NAME").SetAsString("Produce");
    });
    // Natural order: 7 before 5 (the category table has no "desc" index).
    add("CATEGORY", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("7");
        t.FieldByName("DESC").SetAsString("Vegetables");
    });
    add("CATEGORY", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("5");
        t.FieldByName("DESC").SetAsString("Fruit");
    });
    add("MIXMATCH", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(4);
        t.FieldByName("BASE_QTY").SetAsInteger(3);
        t.FieldByName("BASE_PRICE").SetAsFloat(1.99);
        t.FieldByName("DESC").SetAsString("Summer");
    });
    // The setting puts the description first in each entry, "Vegetables - 7" instead of "7 -
    // Vegetables". It does not sort the list here, as the index it asks for does not exist.
    main_ini("[PLU_MAINTENANCE]\r\nCategorySortBy=desc\r\n");
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(items(*w.DBComboBoxP1E2), (std::vector<std::string>{"12 - Produce"}));
    EXPECT_EQ(items(*w.SheetVerdellDept), (std::vector<std::string>{"12 - Produce"}));
    EXPECT_EQ(items(*w.DBComboBoxP1E5E), (std::vector<std::string>{"Vegetables - 7", "Fruit - 5"}));
    // This list starts with an empty entry, so that no deal can be chosen. The others read code,
    // quantity/price and description: 4, 3 for 1.99, "Summer".
    EXPECT_EQ(items(*w.DBComboBoxMixMatch), (std::vector<std::string>{"", "4 - 3/$1.99 - Summer"}));
    EXPECT_EQ(w.Grp4DBComboBox1->ItemCount(), 0) << "no layout: empty, and no empty first item";
    EXPECT_EQ(w.DBComboBoxP1E33E->ItemCount(), 0) << "FAMILY.DEF missing";
    EXPECT_EQ(bo::LookupItemText(bo::LookupKind::Plain, "5", "Fruit"), "5 - Fruit");
    // CodeOnly gives the bare code, without a separator left hanging for the missing name.
    EXPECT_EQ(bo::LookupItemText(bo::LookupKind::CodeOnly, "2", ""), "2");
}

TEST_F(PluFormTest, VendorCombosShowTheCurrencyOfAlternateVendors) {
    add("VENDOR", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("ACME");
        t.FieldByName("NAME").SetAsString("Acme Ltd");
        t.FieldByName("ALT_FLAG").SetAsBoolean(true);
    });
    add("VENDOR", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("BETA");
        t.FieldByName("NAME").SetAsString("Beta Co");
    });
    store_exchange(1.3, "USD");
    {
        bo::TFrmPLUman& w = open();
        EXPECT_DOUBLE_EQ(w.PurchExchangeRate(), 1.3);
        // Every vendor combo must hold the same list. Only ACME has ALT_FLAG set, so BETA gets no
        // currency even though the store has one.
        for (pu::ComboBox* c : w.VendorCombos())
            EXPECT_EQ(items(*c), (std::vector<std::string>{"ACME - Acme Ltd (USD)", "BETA - Beta Co"}))
                << c->objectName().toStdString();
    }
    // The rate is still 1.3 but has no currency name. It then counts as no exchange at all: the
    // window reports 0 and ACME loses its suffix.
    store_exchange(1.3, "");
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.PurchExchangeRate(), 0);
    EXPECT_EQ(items(*w.SheetVerdellVendor), (std::vector<std::string>{"ACME - Acme Ltd", "BETA - Beta Co"}));
}

struct IniCase {
    const char* name;
    // These lines go to the main section of the system INI, while `sections` holds whole sections
    // with their own headings.
    std::string string_lines;
    std::string sections;
    // Values outside the week fall back to 1: 0 and 8 both give 1, while 2 is kept.
    int first_week_day;
    std::vector<std::string> inventory_types;
};

void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class PluFormIniTest : public PluFormTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(PluFormIniTest, SystemIniListsAndWeekStart) {
    const IniCase& c = GetParam();
    system_ini(c.string_lines, c.sections);
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.FirstWeekDay(), c.first_week_day);
    EXPECT_EQ(items(*w.DBComboBox3), c.inventory_types);
}

// The entries the combo has by design. They must survive a missing [INVTYPES] section and also
// COUNT=0, even when an entry 0 is given. With COUNT=3 entries 0, 2 and 3 replace them: the empty
// entry 1 adds nothing and 4 is not taken.
const std::vector<std::string> kDesigned{"REGULAR", "USED", "SWAP POOL"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PluFormIniTest,
    ::testing::Values(IniCase{"Missing", "", "", 1, kDesigned},
                      IniCase{"Zero", "FirstWeekDay=0\r\n", "", 1, kDesigned},
                      IniCase{"Eight", "FirstWeekDay=8\r\n", "", 1, kDesigned},
                      IniCase{"Monday", "FirstWeekDay=2\r\n", "", 2, kDesigned},
                      IniCase{"CountZero", "", "[INVTYPES]\r\nCOUNT=0\r\n0=NEW\r\n", 1, kDesigned},
                      IniCase{"CountThree",
                              "",
                              "[INVTYPES]\r\nCOUNT=3\r\n0=NEW\r\n1=\r\n2=RENTAL\r\n3=DEMO\r\n4=LOST\r\n",
                              1,
                              {"NEW", "RENTAL", "DEMO"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluFormTest, AStoreRecordThatCannotBeReadIsReportedAndTheWindowOpens) {
    // A directory under the file's name makes reading the record fail for any user, which file
    // permissions would not do for an administrator.
    testsupport::make_dirs(data() + "/STORETAG.DAT");
    bo::TFrmPLUman& w = open();
    const auto shown = messages();
    ASSERT_FALSE(shown.empty());
    // rfind() with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message, which may differ by system, open.
    EXPECT_EQ(shown.front().rfind("Store Info Creation error: ", 0), 0u) << shown.front();
    EXPECT_EQ(w.Store(), nullptr);
    EXPECT_TRUE(w.StoreDirectories().empty());
    EXPECT_EQ(w.LastOpeningStep(), 49);
    EXPECT_TRUE(w.Table1->Active());
}

class PluFormCloseTest : public PluFormTest {
protected:
    // Counts through a table of its own, so it sees what was written to the file and not what the
    // window still holds in its edit buffer.
    int items_with(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) ++n;
        return n;
    }
    pu::CloseAction close() {
        // The action starts as Hide, so a result of Free shows that the handler set it.
        pu::CloseAction action = pu::CloseAction::Hide;
        window->FormClose(action);
        return action;
    }
};

TEST_F(PluFormCloseTest, InsertWithoutACodeCancelsSilently) {
    bo::TFrmPLUman& w = open();
    const std::size_t before = ui.calls().size();
    w.Table1->Append();
    EXPECT_EQ(close(), pu::CloseAction::Free);
    // Comparing the number of all calls covers every kind of dialog, not just confirmations.
    EXPECT_EQ(ui.calls().size(), before);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
}

TEST_F(PluFormCloseTest, InsertWithACodeAsksSaveChanges) {
    // No has to come before Yes. Both rounds use the same data directory, so an item saved by Yes
    // would still be there when the No round expects to count 0.
    for (const auto answer : {pu::ModalResult::No, pu::ModalResult::Yes}) {
        bo::TFrmPLUman& w = open();
        w.Table1->Append();
        w.Table1->FieldByName("CODE").SetAsString("2001");
        ui.expect(answer);
        EXPECT_EQ(close(), pu::CloseAction::Free);
        // The recorded calls add up over both rounds, so the last one belongs to this close.
        const auto asked = ui.calls_of(pu::CallKind::Confirmation);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().text, "Save Changes");
        EXPECT_EQ(items_with("2001"), answer == pu::ModalResult::Yes ? 1 : 0);
    }
}

TEST_F(PluFormCloseTest, EditPostsWithoutAsking) {
    bo::TFrmPLUman& w = open();
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Changed");
    EXPECT_EQ(close(), pu::CloseAction::Free);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    pd::Table t;
    t.SetDatabaseName(data());
    t.SetTableName("PLU");
    // FindKey() searches the current index, so CODE has to be selected first. The separate table
    // proves that the change reached the file.
    t.SetIndexName("CODE");
    t.Open();
    ASSERT_TRUE(t.FindKey({pd::FieldValue(std::string("1001"))}));
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "Changed");
}

} // namespace

namespace {

// The edition helpers reached through the item window.
TEST_F(PluFormTest, CasavelAsksForTheNewItemsDescriptionParts) {
    main_ini("[CLIENT]\r\nNAME=Casavel\r\n");
    bo::TFrmPLUman& w = open();
    // The script has to be queued before Append(), which opens the dialog and waits for its
    // answer. The static_cast relies on the prompt being the next dialog shown.
    ui.expect_dialog([](QDialog& shown) {
        auto& prompt = static_cast<bo::TFormCasavelInitCreatePrompt&>(shown);
        prompt.edName->SetText("Sofa");
        prompt.edModel->SetText("Luna");
        prompt.edSize->SetText("3");
        prompt.edColor->SetText("Grey");
        prompt.btnOK->click();
        return prompt.GetModalResult();
    });
    w.Table1->Append();
    // The four parts are joined by single spaces in the order name, model, size, colour, and the
    // model is also stored in its own field.
    EXPECT_EQ(w.Table1->FieldByName("DESC").AsString(), "Sofa Luna 3 Grey");
    EXPECT_EQ(w.Table1->FieldByName("MODEL").AsString(), "Luna");
    w.Table1->Cancel();
}

TEST_F(PluFormTest, BrantelRelatedProductLookUpFillsTheField) {
    main_ini("[CLIENT]\r\nNAME=Brantel\r\n");
    bo::TFrmPLUman& w = open();
    ui.expect_dialog([](QDialog& shown) {
        auto& look_up = static_cast<bo::TFormProdListBrant&>(shown);
        // Locate() puts the list on item 1002, and the button then takes the current record as the
        // choice.
        EXPECT_TRUE(look_up.Table1->Locate("CODE", {std::string("1002")}));
        look_up.Button1->click();
        return look_up.GetModalResult();
    });
    // The look-up writes its result into the current record, so the table must be in edit mode
    // first. The chosen code is both returned and stored in the named field.
    w.Table1->Edit();
    EXPECT_EQ(w.LookUpRelatedProduct("RELATEDPC1"), "1002");
    EXPECT_EQ(w.Table1->FieldByName("RELATEDPC1").AsString(), "1002");
    w.Table1->Cancel();
}

} // namespace
