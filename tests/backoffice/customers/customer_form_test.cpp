// The customer maintenance form offscreen over a data directory built by tablesmith: opening,
// keys, the search box, conversions, the code rules, placeholders, scrolling and the Quillan
// delete rule.
#include "backoffice/customers/customer_form.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/new_cust_code_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// Drives the customer form offscreen with key presses and scripted dialogs over a fresh data
// directory, then checks the form's table, the recorded messages and the files on disk. SetUp
// builds the tables and store settings, and a test adds its customers, number file or client name
// before it calls open(). codes() reads the customer file through a table of its own, so it shows
// what was stored and not what the form holds. An answer to a dialog has to be queued before the
// key that brings the dialog up.
class CustomerFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        testsupport::make_dirs(setup.winprog);
        // setup.winprog points at this directory, so the table builder is put there under its own
        // name.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        for (const char* table : {"CUSTOMER", "USER", "STORES"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            if (std::string(table) == "CUSTOMER" && skip_customer_table) continue;
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
        }
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writestore_num(3);
        // False unless a test writes the setting again before opening the form. Both the search
        // box and the typing of a code depend on it.
        store.writecustomer_lead_zeros(lead_zeros);
        store.Post();
    }
    void TearDown() override { window.reset(); }

    // With the last argument false, INACTIVE is never written and stays null, which is the state
    // the scrolling test needs.
    void add_customer(const std::string& code, const std::string& last = "", bool set_inactive = true) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("LASTNAME").SetAsString(last);
        if (set_inactive) t.FieldByName("INACTIVE").SetAsBoolean(false);
        t.Post();
    }
    std::vector<std::string> codes() {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        std::vector<std::string> list;
        for (t.First(); !t.Eof(); t.Next())
            list.push_back(t.FieldByName("CODE").AsString());
        return list;
    }
    // Must be called before open(), which hands the services to the form. Tests that skip it open
    // the form with a null services pointer.
    void edition(const std::string& client) {
        platform::IniFile ini(setup.winprog + "/storedesk.INI");
        ini.WriteString("CLIENT", "NAME", client);
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
    }
    // Destroys the form of an earlier call first, so a reference returned before must not be used
    // after a second call. A null user means nobody is signed in.
    bo::TFrmCustman& open(const bo::Session* user = nullptr) {
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()}, user);
        // The unique_ptr owns the form, so Qt must not delete it on close as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    pd::DataSetState state() const { return window->Table1->State(); }
    std::string field(const char* name) const { return window->Table1->FieldByName(name).AsString(); }
    // Holds error messages only, in the order shown. Warnings and confirmations are recorded under
    // their own kinds.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
    void number_file(const std::string& text) {
        platform::fs::write_file(dir.file("NextCustomerNum.dat"), text);
    }
    std::string number_file() const { return testsupport::read_whole_file(dir.file("NextCustomerNum.dat")); }
    // Answers the New Customer Code dialog with `code` and OK (or Cancel).
    void answer_code(const std::string& code, bool ok = true) {
        ui.expect_dialog([code, ok](QDialog& d) {
            // The cast is unchecked, so the next dialog to appear must be the New Customer Code
            // form.
            auto& dialog = static_cast<bo::TFormNewCustCode&>(d);
            dialog.edNewCustCode->setText(QString::fromStdString(code));
            if (ok)
                dialog.bbtnOkClick();
            else
                dialog.bbtnCancelClick();
            return dialog.GetModalResult();
        });
    }

    bool skip_customer_table = false;
    bool lead_zeros = false;
    shared::SetupContext setup;
    // The year of this fixed date goes into the client-specific codes, and the clock moves only
    // when a test moves it.
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmCustman> window;
};

TEST_F(CustomerFormTest, OpensWithItsControlsAndKeysOnAnEmptyTable) {
    auto& w = open();
    EXPECT_EQ(w.Caption(), "Customer Maintenance");
    EXPECT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
    // The tabs shown over the full layout (notes and custom data fields, no ship-to table).
    std::vector<std::string> tabs;
    // Hidden tabs still count in the page control, so each has to be asked whether it is visible.
    for (int i = 0; i < w.PageControl1->count(); ++i)
        if (w.PageControl1->isTabVisible(i)) tabs.push_back(w.PageControl1->tabText(i).toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"General", "A/R", "Notes", "Loyalty", "Promos", "Custom Data", "Image"}));
    EXPECT_EQ(w.LabelOf(w.DBEdit3)->text().toStdString(), "Customer Code:");
    // The pricing types: None, 26 capitals and 26 doubled small letters.
    EXPECT_EQ(w.DBComboBox1->ItemCount(), 53);
    EXPECT_EQ(w.DBNavigator1->Button(pu::NavigateButton::Insert)->text().toStdString(), "Add");
    // The search list: the indexes whose first field has a label (not LASTFIRST).
    std::vector<std::string> indexes;
    for (int i = 0; i < w.ComboBox2->ItemCount(); ++i)
        indexes.push_back(w.ComboBox2->Items(i));
    EXPECT_EQ(indexes, (std::vector<std::string>{"CODE", "LASTNAME", "PHONE", "BUS_NAME", "AIRMILES_"}));
    // With no customer there is nothing to delete, so F4 must not even ask. Alt+F2 below must not
    // start a new customer, as plain F2 does.
    key(pu::vk::F4);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    key(pu::vk::F2, pu::shift::Alt);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    // F2 creates the first customer (no number file: the code is asked for).
    answer_code("ABC");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    // The row is already in the file although the form is still in edit state. F2 stores the new
    // customer first and then opens it for editing.
    EXPECT_EQ(codes(), (std::vector<std::string>{"ABC"}));
    EXPECT_EQ(field("STORE_"), "3");
    EXPECT_EQ(field("MAINTAIN"), "True");
    // The same value has two texts: True as the plain string and Yes as the form's edit text.
    EXPECT_EQ(w.Table1->FieldByName("MAINTAIN").Text(), "Yes");
    key(pu::vk::F4); // edit state: nothing
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    // Only F4 without Ctrl or Shift deletes, so these two must pass without a question.
    for (pu::ShiftState s : {pu::shift::Ctrl, pu::shift::Shift})
        key(pu::vk::F4, s);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    // The answer No must leave the customer in the file.
    ui.expect(ModalResult::No);
    key(pu::vk::F4);
    EXPECT_EQ(codes().size(), 1u);
    // Nobody is signed in here, and Alt+F9 still unlocks the promotions.
    key(pu::vk::F9, pu::shift::Alt);
    EXPECT_TRUE(w.PromoUnlocked);
}

TEST_F(CustomerFormTest, SignedInUsersPromotionRightAndTheStoreList) {
    {
        // These tables live in a block of their own, so they are gone before the form opens the
        // same files.
        pd::Table users;
        users.SetDatabaseName(dir.path());
        users.SetTableName("USER.DBF");
        users.Open();
        users.Append();
        users.FieldByName("USER").SetAsInteger(5);
        // User 5 gets a 1 here and user 6 is left without a value. That field is what separates
        // the two promotion rights checked below.
        users.FieldByName("SECURITY02").SetAsInteger(1);
        users.Post();
        users.Append();
        users.FieldByName("USER").SetAsInteger(6);
        users.Post();
        pd::Table stores;
        stores.SetDatabaseName(dir.path());
        stores.SetTableName("STORES.DBF");
        stores.Open();
        stores.Append();
        stores.FieldByName("STORE_").SetAsInteger(3);
        stores.FieldByName("NAME").SetAsString("Main Street");
        stores.Post();
    }
    add_customer("C1");
    bo::Session five;
    // Both sessions sign in with the same last argument, so the different result comes from the
    // USER rows.
    five.SignIn(5, "FIVE", 9);
    auto& w = open(&five);
    EXPECT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
    EXPECT_TRUE(w.PromoEditRight);
    ASSERT_EQ(w.StoreList.size(), 1u);
    EXPECT_EQ(w.StoreList[0], (std::pair<std::string, std::string>{"3", "Main Street"}));
    w.Table1->Edit();
    w.Table1->FieldByName("LP_STORE").SetAsInteger(3);
    // Only the display joins the name from the store list to the number. The field itself holds 3.
    EXPECT_EQ(w.Table1->FieldByName("LP_STORE").DisplayText(), "3 (Main Street)");
    w.Table1->Cancel();
    bo::Session six;
    six.SignIn(6, "SIX", 9);
    // This destroys the first form, so w is not valid from here on.
    auto& other = open(&six);
    EXPECT_TRUE(other.OpeningErrors().empty()) << testing::PrintToString(other.OpeningErrors());
    EXPECT_FALSE(other.PromoEditRight);
}

TEST_F(CustomerFormTest, MissingCustomerTableIsBuilt) {
    // The table and its index go but the layout stays, so there is still something to build the
    // table from.
    std::filesystem::remove(dir.file("CUSTOMER.DBF"));
    std::filesystem::remove(dir.file("CUSTOMER.CDX"));
    auto& w = open();
    EXPECT_TRUE(w.Table1->Active());
    EXPECT_TRUE(platform::fs::file_exists(dir.file("CUSTOMER.DBF")));
    EXPECT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
}

TEST_F(CustomerFormTest, FailingStepShowsItsPrefixAndTheFormOpens) {
    std::filesystem::remove(dir.file("CUSTOMER.DBF"));
    std::filesystem::remove(dir.file("CUSTOMER.CDX"));
    // Without the layout the customer table cannot be built again, so that step has to fail.
    std::filesystem::remove(dir.file("CUSTOMER.DEF"));
    std::filesystem::remove(dir.file("STORES.DBF"));
    auto& w = open();
    EXPECT_TRUE(w.isVisible());
    const std::vector<std::string>& shown = w.OpeningErrors();
    // Two files are missing in a way that matters, and two messages are expected. Each starts with
    // the short mark of its own step, and the second shows that opening went on after the first
    // failure. The size is checked first because the lines below index the list.
    ASSERT_EQ(shown.size(), 2u) << testing::PrintToString(shown);
    EXPECT_EQ(shown[0].substr(0, 2), "f ");
    EXPECT_EQ(shown[1].substr(0, 2), "4 ");
}

TEST_F(CustomerFormTest, SearchDropsLeadZerosOnTheCodeIndexAndSwipes) {
    add_customer("000200", "Zed");
    add_customer("123", "Adams");
    add_customer("500", "Brown");
    auto& w = open();
    w.Edit2->setFocus();
    // The index is CODE and the store does not keep leading zeros, so 000123 is searched as 123
    // and finds that customer instead of stopping at 000200.
    w.Edit2->setText("000123");
    w.Edit2Change();
    EXPECT_EQ(w.LastSearchText, "123");
    EXPECT_EQ(field("CODE"), "123");
    // Zeros are dropped for the code index only. On last names the text is searched as typed.
    w.ComboBox2->SetItemIndex(w.ComboBox2->IndexOf("LASTNAME"));
    w.ComboBox2Change();
    w.Edit2->setText("000123");
    w.Edit2Change();
    EXPECT_EQ(w.LastSearchText, "000123");
    // A card swipe into the search box.
    w.Edit2->setText("");
    // The closing question mark completes the swipe, and the box is then cut to the ten characters
    // after the percent sign.
    pu::type_text(*w.Edit2, "%1234567890123456?");
    EXPECT_EQ(w.Edit2->Text(), "1234567890");
}

TEST_F(CustomerFormTest, StoreKeepingLeadZerosSearchesAsTyped) {
    window.reset();
    shared::TStoreTag store(dir.path(), "StoreTag.Dat");
    // Replaces the false written by SetUp, and has to be stored before the form opens.
    store.writecustomer_lead_zeros(true);
    store.Post();
    add_customer("000200");
    add_customer("123");
    auto& w = open();
    w.Edit2->setText("000123");
    w.Edit2Change();
    EXPECT_EQ(w.LastSearchText, "000123");
    // No code equals 000123, so the search stops at the first one that is not below it. As text
    // the order is 000123, 000200, 123.
    EXPECT_EQ(field("CODE"), "000200");
}

TEST_F(CustomerFormTest, FieldConversions) {
    add_customer("C1");
    auto& w = open();
    key(pu::vk::F3);
    ASSERT_EQ(state(), pd::DataSetState::Edit);
    pd::Field& type = w.Table1->FieldByName("TYPE");
    for (const auto& [text, stored] : std::vector<std::pair<std::string, int>>{{"a", 33}, {"ab", 33}, {"Ab", 0}, {"None", 0}}) {
        // SetText takes the way of typed text and runs the form's conversion. SetAsInteger, used
        // below, stores the number directly.
        type.SetText(text);
        EXPECT_EQ(type.AsInteger(), stored) << text;
    }
    // 27 lies between the capitals, which end at 26, and the small letters, which start at 33, so
    // it shows as None.
    type.SetAsInteger(27);
    EXPECT_EQ(type.DisplayText(), "None");
    pd::Field& birth = w.Table1->FieldByName("BIRTHDATE");
    birth.SetAsInteger(1231999);
    EXPECT_EQ(birth.DisplayText(), "01231999");
    // Text that is not a date is stored as 0, and 0 shows as blank and not as a row of zeros.
    birth.SetText("abc");
    EXPECT_EQ(birth.AsInteger(), 0);
    EXPECT_EQ(birth.DisplayText(), "");
    pd::Field& member = w.Table1->FieldByName("MEMBER");
    member.SetText("yes");
    EXPECT_TRUE(member.AsBoolean());
    member.SetText("No");
    EXPECT_FALSE(member.AsBoolean());
    w.Table1->FieldByName("BALANCE").SetAsFloat(1234.5);
    EXPECT_EQ(w.Table1->FieldByName("BALANCE").DisplayText(), "1,234.50");
    w.Table1->FieldByName("SHIFTSCAN").SetText("Shift Scan 4");
    EXPECT_EQ(w.Table1->FieldByName("SHIFTSCAN").AsInteger(), 4);
    pd::Field& card = w.Table1->FieldByName("AIRMILES_");
    card.SetAsString("12345678902");
    EXPECT_EQ(card.AsString(), "12345678902");
    // Ten digits, twelve digits and no digits are all refused, so even clearing the field through
    // this call fails. The field must keep the good card each time.
    for (const char* bad : {"1234567890", "123456789021", ""}) {
        try {
            // Reaching the next line means nothing was thrown, which is a failure of the test.
            card.SetAsString(bad);
            ADD_FAILURE() << bad << " taken";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Air Mile Card# is Invalid");
        }
        EXPECT_EQ(card.AsString(), "12345678902");
    }
}

TEST_F(CustomerFormTest, GeneratedCodesAndTheDialog) {
    number_file("17\r\n");
    auto& w = open();
    key(pu::vk::F2);
    EXPECT_EQ(field("CODE"), "New-Cust 17");
    // The number moves on as soon as the code is given out, before the user has saved anything.
    EXPECT_EQ(number_file(), "18\r\n");
    // The row was stored when F2 created it, so Escape drops only later changes and neither the
    // customer nor the number is given back.
    key(pu::vk::Escape); // the stored row stays
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(codes(), (std::vector<std::string>{"New-Cust 17"}));
    // No number: the dialog; an existing code keeps it open with the warning.
    number_file("abc\r\n");
    ui.expect_dialog([](QDialog& d) {
        auto& dialog = static_cast<bo::TFormNewCustCode&>(d);
        dialog.edNewCustCode->setText("New-Cust 17");
        dialog.bbtnOkClick();
        // A code in use leaves the result at None, which keeps the dialog open, so the same dialog
        // can take a second code.
        EXPECT_EQ(dialog.GetModalResult(), ModalResult::None);
        dialog.edNewCustCode->setText("045");
        dialog.bbtnOkClick();
        return dialog.GetModalResult();
    });
    key(pu::vk::F2);
    const auto warnings = ui.calls_of(pu::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The carriage return splits the message into two lines.
    EXPECT_EQ(warnings[0].text, "Customer Code: New-Cust 17\rAlready Exists");
    EXPECT_EQ(field("CODE"), "045"); // the dialog's code as entered
    // A typed code takes nothing from the number file, so its text stays even though it holds no
    // number.
    EXPECT_EQ(number_file(), "abc\r\n");
    // Saves the row of 045. Without this the next F2 would save that row instead of creating
    // another.
    key(pu::vk::F2);
    // Cancel and an empty OK cancel the insert.
    answer_code("X", false);
    key(pu::vk::F2);
    // OK with no code counts the same as Cancel. The file and the form's own table must both still
    // have two customers.
    answer_code("");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(codes().size(), 2u);
    EXPECT_EQ(w.Table1->RecordCount(), 2);
}

TEST_F(CustomerFormTest, BrantelCodesAndTypedLeadZeros) {
    // The client name decides the code format, so it has to be in place before the form opens.
    edition("Brantel Outfitters");
    number_file("17\r\n");
    auto& w = open();
    key(pu::vk::F2);
    EXPECT_EQ(field("CODE"), "TW-2024-00017");
    // Only the code carries the year and the padding. The file keeps the plain next number.
    EXPECT_EQ(number_file(), "18\r\n");
    key(pu::vk::F2);
    // The code set-text drops leading zeros while the store does not keep them.
    w.Table1->Edit();
    // Typing into the field drops the zero, while the New Customer Code dialog keeps 045 as
    // entered.
    w.Table1->FieldByName("CODE").SetText("045");
    EXPECT_EQ(field("CODE"), "45");
    w.Table1->Cancel();
}

TEST_F(CustomerFormTest, PlaceholderCodesMayChangeInEditState) {
    add_customer("C1");
    add_customer("New-Cust 17");
    auto& w = open();
    key(pu::vk::F3);
    // An ordinary code is locked while its customer is edited. Only a New-Cust placeholder may be
    // replaced.
    EXPECT_TRUE(w.DBEdit3->isReadOnly()); // C1
    key(pu::vk::Escape);
    // Page Down moves to the next customer, which works here because Escape has left edit state.
    key(pu::vk::Next);
    ASSERT_EQ(field("CODE"), "New-Cust 17");
    key(pu::vk::F3);
    EXPECT_FALSE(w.DBEdit3->isReadOnly());
    try {
        // The new code is checked against the other customers, and one in use is refused with an
        // exception.
        w.Table1->FieldByName("CODE").SetText("C1");
        ADD_FAILURE() << "duplicate taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "C1\rAlready Exists");
    }
    // A card swiped into the code edit leaves the ten characters after the "%".
    w.DBEdit3->setFocus();
    w.DBEdit3->setText("");
    pu::type_text(*w.DBEdit3, "%1234567890123456?");
    EXPECT_EQ(w.DBEdit3->text().toStdString(), "1234567890");
    // Replaces the swiped text before the save, so the list below ends with C2.
    w.Table1->FieldByName("CODE").SetText("C2");
    key(pu::vk::F2);
    EXPECT_EQ(codes(), (std::vector<std::string>{"C1", "C2"}));
}

TEST_F(CustomerFormTest, ATypedInCodeMovesTheGeneratedNumberOn) {
    add_customer("New-Cust 18");
    number_file("18\r\n");
    open();
    // 18 is already used by the typed-in customer, so 19 is given and the file is left at 20.
    key(pu::vk::F2);
    EXPECT_EQ(field("CODE"), "New-Cust 19");
    EXPECT_EQ(number_file(), "20\r\n");
    key(pu::vk::F2);
    EXPECT_EQ(codes(), (std::vector<std::string>{"New-Cust 18", "New-Cust 19"}));
}

TEST_F(CustomerFormTest, ABusyNumberFileCancelsTheInsertWithAMessage) {
    number_file("17\r\n");
    auto& w = open();
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("NUMBER_HOLDER"), {dir.file("NextCustomerNum.dat")});
    // Waiting for this line makes sure the other process has the file before F2 is pressed.
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("ready"));
    // Each pause of the wait moves the test's clock on.
    ui.set_pump([this](int ms) { clock.advance_ms(ms > 0 ? ms : 50); });
    // A fixed clock stands still by itself, so without the pump a wait measured on it would never
    // run out. Each pause adds its own length, or 50 when it has none.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    // The insert must leave no half-made row behind, and the one message must name the file.
    EXPECT_TRUE(codes().empty());
    const std::vector<std::string> shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("NextCustomerNum.dat"), std::string::npos) << shown[0];
    holder.write_line("quit");
    // The number file is read only after the other process has ended. It still says 17, so the
    // failed attempt used up no number.
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(number_file(), "17\r\n");
    (void)w;
}

TEST_F(CustomerFormTest, CancellingARowWithABlankCodeDeletesIt) {
    add_customer("");
    add_customer("C1");
    open();
    ASSERT_EQ(field("CODE"), "");
    key(pu::vk::F3);
    // Escape would normally just put the old values back. A row whose code is blank is removed
    // from the file instead, although it was there before the edit.
    key(pu::vk::Escape);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(codes(), (std::vector<std::string>{"C1"}));
}

TEST_F(CustomerFormTest, ScrollingRepairsAnEmptyInactiveOnce) {
    add_customer("C1");
    add_customer("C2", "", false);
    auto& w = open();
    // Moving onto C2 is what triggers the repair. The form must be back in browse state
    // afterwards, so the user is not left in an edit nobody asked for.
    key(pu::vk::Next);
    ASSERT_EQ(field("CODE"), "C2");
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_FALSE(w.Table1->FieldByName("INACTIVE").IsNull());
    EXPECT_FALSE(w.Table1->FieldByName("INACTIVE").AsBoolean());
    // A table of its own shows that the repaired value reached the file and is not only in the
    // form. Last() stands on C2, which was added second.
    pd::Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("CUSTOMER.DBF");
    t.Open();
    t.Last();
    EXPECT_FALSE(t.FieldByName("INACTIVE").IsNull());
}

TEST_F(CustomerFormTest, QuillanDeleteRuleOutsideHeadOffice) {
    // The name is written in small letters here and still switches the rule on.
    edition("quillan");
    add_customer("C1");
    auto& w = open();
    // Asks whether the button would show within the form, whatever the state of the form itself.
    EXPECT_FALSE(w.DBNavigator1->Button(pu::NavigateButton::Delete)->isVisibleTo(&w));
    // Hiding the button is not enough. The key must do nothing as well, so no question may appear.
    key(pu::vk::F4);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    // The form has a pointer to setup, so it is closed before the mode changes and a new one is
    // opened with the mode in place.
    window.reset();
    setup.SysHeadOffice = true;
    // Head-office mode marks deletes in TERMHIST.DBF (built from its layout when missing).
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/TERMHIST.DEF", dir.file("TERMHIST.DEF"), true));
    auto& office = open();
    EXPECT_TRUE(office.DBNavigator1->Button(pu::NavigateButton::Delete)->isVisibleTo(&office));
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(codes().empty());
}

} // namespace
