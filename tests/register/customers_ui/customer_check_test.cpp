// Tests of the customer look-up over a real customer record file and customer.dbf: filter
// and seek searches, Enter searching then accepting, the keyboard card read, the order keys,
// the previous customer, the name column and the captions; the dialog is driven through its
// handlers, opened directly or through customer_check and the scripted UI.
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/data/field.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/customers/customer_check.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/bp_dataset.h"
#include "register/signin/key_table.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

struct CheckCustomer {
    std::string code, last, first, phone, business;
};

class CustomerCheckTest : public CustomerFormTest {
protected:
    // The customers of the record file and customer.dbf.
    void customers_are(const std::vector<CheckCustomer>& list, bool in_table = true) {
        // The steps below need both stores in place: each customer goes to the record file that
        // the dialog searches, and its code to the table that is positioned when a customer is
        // accepted.
        make_customers();
        reg::RecordHandle& file = context.Handles.customer;
        for (const CheckCustomer& c : list) {
            reg::BpRecord rec = fx.layer.bp_alloc_record(file.handle);
            reg::RecordView v = fx.layer.view(file.handle, rec);
            v.set_text("CODE", c.code);
            v.set_text("LASTNAME", c.last);
            v.set_text("FIRSTNAME", c.first);
            v.set_text("PHONE", c.phone);
            v.set_text("BUS_NAME", c.business);
            // In a helper, a failed assertion leaves the helper and not the test, so the test
            // would run on with a shorter list.
            ASSERT_EQ(fx.layer.bp_append(file.handle, rec), 1) << c.code;
            // Without this step the record file holds a code that the table lacks, which is how
            // the test of the missing code sets up its case.
            if (in_table) add_customer(c.code);
        }
    }
    // A dialog set up without being shown.
    std::unique_ptr<reg::TJ_cuschkForm> open_form(const std::string& kind, bool filter = false) {
        // The form is never executed, so there is no modal loop. Tests call its handlers directly
        // and read the state in between.
        auto form = std::make_unique<reg::TJ_cuschkForm>(context);
        reg::RecordHandle& file = context.Handles.customer;
        form->FilterMode = filter;
        form->SearchName = kind;
        form->BindRecord(file.handle, file.buffer);
        form->SelectSearchField(kind, -1);
        // The filter is switched on once the record file is bound and the search field chosen, and
        // before the grid is set up.
        if (filter) form->DataSet().SetFiltered(true);
        form->SetupGrid();
        return form;
    }
    static std::string current_code(const reg::TJ_cuschkForm& f) {
        return f.DataSet().FieldByName("CODE").AsString();
    }
    // Every code the grid's data set shows, in order (walked with the grid held back, as the
    // grid itself reads; the data set is back on the first row afterwards).
    static std::vector<std::string> shown_codes(reg::TJ_cuschkForm& f) {
        std::vector<std::string> codes;
        reg::TBP_DataSet& ds = f.DataSet();
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            codes.push_back(ds.FieldByName("CODE").AsString());
        // Leaves the data set on its first row, so a test that cares about the current customer
        // has to check it before calling this.
        ds.First();
        ds.EnableControls();
        return codes;
    }
    static void typed(reg::TJ_cuschkForm& f, const std::string& text) {
        // Setting the text counts as typing: the change sets Typed, which makes the next Enter
        // search instead of accept.
        f.Edit1->SetText(text);
        EXPECT_TRUE(f.Typed);
    }
    // The script of the dialog run by customer_check.
    void dialog(std::function<ModalResult(reg::TJ_cuschkForm&)> script) {
        // The script is moved into the lambda because it runs later, inside customer_check. The
        // reference cast throws if another dialog appears.
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TJ_cuschkForm&>(d)); });
    }
    int check(const std::string& text, const std::string& kind, bool filter = false) {
        reg::RecordHandle& file = context.Handles.customer;
        // Answers 0 when a customer was accepted and -1 when the dialog was cancelled.
        return reg::customer_check(context, file.handle, file.buffer, text, kind, filter);
    }
};

// The letters "arr" occur once in each searchable field: last name BARRY, first name harry,
// business Carrot Co, phone 555-ARR1 and code ARR6. Zeller has them nowhere, so a search for them
// finds five of the six.
const std::vector<CheckCustomer> kPeople = {
    {"100", "BARRY", "Ann", "555-0100", ""},         {"200", "Smith", "Joe", "555-0200", "Carrot Co"},
    {"300", "Jones", "harry", "555-0300", ""},       {"400", "Young", "Kim", "555-ARR1", ""},
    {"500", "Zeller", "Tom", "555-0500", "Books"},   {"ARR6", "Adams", "Lee", "555-0600", ""},
};

TEST_F(CustomerCheckTest, FilterModeListsEveryFieldInAnyCaseAndClearingNeedsOk) {
    customers_are(kPeople);
    auto f = open_form("NAME", true);
    EXPECT_EQ(shown_codes(*f).size(), 6u) << "an empty search shows everyone";
    typed(*f, "arr");
    EXPECT_TRUE(f->Timer().Active());
    // Typing starts a delay of 700 ms, so that the filter runs after a pause and not at every key.
    // The test calls the timer's handler itself instead of waiting.
    EXPECT_EQ(f->Timer().Interval(), 700);
    f->TimerBitBtn1ClickTimer();
    EXPECT_FALSE(f->Typed);
    // The last names give the order Adams, BARRY, Jones, Smith, Young, which is not the order of
    // the codes.
    EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"ARR6", "100", "300", "200", "400"}))
        << "code, last name, first name, business name and phone, in last-name order";

    f->Edit1->SetText("");
    EXPECT_FALSE(f->Timer().Active()) << "clearing starts no search";
    // Emptying the box keeps the old filter, still five customers. The full list comes back when
    // the button is pressed.
    EXPECT_EQ(shown_codes(*f).size(), 5u);
    f->BitBtn1Click();
    EXPECT_EQ(shown_codes(*f).size(), 6u);
}

TEST_F(CustomerCheckTest, SeekModeMovesToTheNearestKeyOrTheLast) {
    customers_are(kPeople);
    auto f = open_form("CODE");
    EXPECT_EQ(current_code(*f), "100");
    // The codes sort as 100 to 500 and then ARR6. A search stops at the first code not below the
    // text, so "150" gives 200 and "3" gives 300. "ZZZ" lies beyond them all and stays on the last
    // one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"150", "200"}, {"3", "300"}, {"500", "500"}, {"ZZZ", "ARR6"}, {"1", "100"}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        typed(*f, text);
        f->TimerBitBtn1ClickTimer();
        EXPECT_EQ(current_code(*f), expected);
    }
    EXPECT_EQ(f->Label1->text().toStdString(), "Customer Code:");
    EXPECT_EQ(f->Edit1->maxLength(), 15);
}

TEST_F(CustomerCheckTest, ArrowKeysOfTheEntryBoxMoveTheGrid) {
    customers_are(kPeople);
    auto f = open_form("CODE");
    f->Edit1->SetText("x");
    platform::ui::set_focus(*f->Edit1);
    // Two steps down from 100 reach 300, and one step up returns to 200, while the focus stays in
    // the entry box.
    platform::ui::press_key(*f->Edit1, platform::ui::vk::Down);
    platform::ui::press_key(*f->Edit1, platform::ui::vk::Down);
    EXPECT_EQ(current_code(*f), "300");
    platform::ui::press_key(*f->Edit1, platform::ui::vk::Up);
    EXPECT_EQ(current_code(*f), "200");
    EXPECT_EQ(f->Edit1->Text(), "x") << "the entry box did not take the keys";
    int key = platform::ui::vk::Left;
    // Left is not a key for the grid. The call answers false and leaves the key as it was, so the
    // entry box can still use it to move its cursor.
    EXPECT_FALSE(reg::ForwardGridKey(key, platform::ui::shift::None, *f->DBGrid1));
    EXPECT_EQ(key, platform::ui::vk::Left);
}

TEST_F(CustomerCheckTest, TouchKeysTypeOnlyWhileTheKeypadShows) {
    customers_are(kPeople);
    auto f = open_form("CODE");
    f->SpeedButton0Click('A');
    // With the keypad hidden a touch key is ignored; otherwise an "A" would be in the box before
    // the later keys.
    EXPECT_EQ(f->Edit1->Text(), "") << "hidden keypad";
    f->PanelTouchScr->show();
    // Letters come out in lower case unless Shift is latched. The latch is used up by "B", so "C"
    // is typed as "c".
    f->SpeedButton0Click(platform::ui::vk::Shift);
    f->SpeedButton0Click('B');
    f->SpeedButton0Click('C');
    EXPECT_EQ(f->Edit1->Text(), "Bc") << "the sticky Shift inverts the next key only";
    EXPECT_TRUE(f->Timer().Active());
}

TEST_F(CustomerCheckTest, EnterSearchesThenAcceptsAndPositionsTheTable) {
    customers_are(kPeople);
    dialog([this](reg::TJ_cuschkForm& f) {
        // No code is "25", so the search stops at the next one, 300. That is also the customer
        // accepted by the second press.
        typed(f, "25");
        f.BitBtn1Click(f.BitBtn1);
        EXPECT_EQ(current_code(f), "300");
        EXPECT_EQ(f.GetModalResult(), ModalResult::None) << "the first Enter only searches";
        // The searched text is left selected, so typing again replaces it instead of adding to it.
        EXPECT_EQ(f.Edit1->selectedText().toStdString(), "25");
        f.BitBtn1Click(f.BitBtn1);
        return f.GetModalResult();
    });
    // The kind is given in lower case here and in upper case elsewhere; both are accepted.
    EXPECT_EQ(check("", "code"), 0);
    // Accepting also moves the customer table to the chosen code, which callers can then read as
    // the current record.
    EXPECT_EQ(customers().FieldByName("code").AsString(), "300");
}

TEST_F(CustomerCheckTest, CodeMissingFromTheTableKeepsTheDialogOpen) {
    // The record file holds just 100 and the table just 999, so the row that is picked cannot be
    // found in the table.
    customers_are({{"100", "A", "", "", ""}}, false);
    add_customer("999");
    dialog([](reg::TJ_cuschkForm& f) {
        f.DBGrid1DblClick();
        // A double click tries to accept at once. The look-up in the table fails, so no result is
        // set and the person can choose another customer.
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(check("", "CODE"), -1);
}

TEST_F(CustomerCheckTest, KeyboardCardReadKeepsTenCharacters) {
    customers_are(kPeople);
    auto f = open_form("CODE");
    platform::ui::set_focus(*f->Edit1);
    // A card read arrives as key strokes: % starts it, ^ ends the number and ? ends the read. Of
    // the 13 digits the first ten are kept, and the name is dropped.
    platform::ui::type_text(*f->Edit1, "%1234567890123^SMITH/ANN?");
    EXPECT_EQ(f->Edit1->Text(), "1234567890");
    EXPECT_TRUE(f->Timer().Active());
    // This text has no %, so no card read is under way and ? is an ordinary character.
    f->Edit1->SetText("12?");
    platform::ui::type_text(*f->Edit1, "?");
    EXPECT_EQ(f->Edit1->Text().back(), '?') << "without % the ? is typed";
}

TEST_F(CustomerCheckTest, PhoneKeySwitchesOrderKeepingTheCustomer) {
    // The phone numbers are out of step with the codes, so ordering by phone gives 200, 300, 100
    // and cannot be mistaken for code order.
    customers_are({{"100", "A", "", "555-0300", ""}, {"200", "B", "", "555-0100", ""}, {"300", "C", "", "555-0200", ""}});
    std::vector<std::uint8_t> keyboard(reg::kKeyboardFileBytes, 0);
    // The keyboard file stores translated key codes and not the raw key value, so F5 is translated
    // first. A result of 0 would leave the function without a key.
    const int code = reg::TranslateKey(platform::ui::vk::F5, platform::ui::shift::None, false);
    ASSERT_NE(code, 0);
    const std::size_t slot = reg::FunctionKeySlot(reg::kSearchCustomerPhoneFunction);
    ASSERT_NE(slot, 0u);
    // The code takes two bytes, the low one first.
    keyboard[slot] = static_cast<std::uint8_t>(code & 0xFF);
    keyboard[slot + 1] = static_cast<std::uint8_t>(code >> 8);
    fx.write_file(fx.term, reg::kKeyboardFileName, keyboard);
    // The layout is loaded before the form is opened, so that F5 already stands for the phone
    // search when the key arrives.
    ASSERT_EQ(context.KeyboardLayout.Load(context.data()), 0);

    auto f = open_form("CODE");
    typed(*f, "300");
    f->TimerBitBtn1ClickTimer();
    ASSERT_EQ(current_code(*f), "300");
    int key = platform::ui::vk::F5;
    f->FormKeyDown(key, platform::ui::shift::None);
    EXPECT_EQ(key, platform::ui::vk::F5) << "the key is not consumed";
    EXPECT_EQ(f->KeyField, "PHONE");
    EXPECT_EQ(f->Label1->text().toStdString(), "Phone#:");
    // The switch keeps the customer and not the row position: 300 was third by code and is now
    // second by phone. The box changes to that customer's number.
    EXPECT_EQ(current_code(*f), "300");
    EXPECT_EQ(f->Edit1->Text(), "555-0200");
    EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"200", "300", "100"})) << "phone order";
}

TEST_F(CustomerCheckTest, PreviousCustomerFillsCodeSearchesOnly) {
    customers_are(kPeople);
    context.Options.CustomerSearchMode = "previous";
    context.Sale.previousCustomer = {"400", "Young", "555-ARR1"};
    dialog([](reg::TJ_cuschkForm& f) {
        // An empty search by code starts with the previous customer's code. It counts as typed, so
        // the timer runs and its search lands on 400.
        EXPECT_EQ(f.Edit1->Text(), "400");
        EXPECT_TRUE(f.Typed);
        EXPECT_TRUE(f.Timer().Active());
        f.TimerBitBtn1ClickTimer();
        EXPECT_EQ(current_code(f), "400");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(check("", "code"), -1);
    dialog([](reg::TJ_cuschkForm& f) {
        // For another kind of search the given text stays and the previous customer is ignored.
        // Typed is false, so the first Enter would accept at once.
        EXPECT_EQ(f.Edit1->Text(), "Carrot");
        EXPECT_FALSE(f.Typed);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(check("Carrot", "bus_name"), -1);
}

TEST_F(CustomerCheckTest, NameColumnTextAndUnknownKindFallsBackToCode) {
    customers_are({{"1", "Last", "First", "", ""}, {"2", "", "Only", "", ""}, {"3", "", "", "", ""}});
    auto f = open_form("NOSUCH");
    // A kind that matches no search field falls back to the code instead of failing.
    EXPECT_EQ(f->KeyField, "CODE");
    // First and last name are joined by a blank that is left out when one of them is missing, so
    // "Only" has no trailing blank and a customer without names gives an empty text.
    const std::vector<std::string> names = {"First Last", "Only", ""};
    reg::TBP_DataSet& ds = f->DataSet();
    ds.First();
    for (const std::string& name : names) {
        EXPECT_EQ(f->BP_DataSet1NAMEGetText(), name);
        ds.Next();
    }
}

TEST_F(CustomerCheckTest, GridNameColumnShowsTheFullNameOfEachRow) {
    customers_are({{"1", "Last", "First", "", ""}, {"2", "", "Only", "", ""}, {"3", "Alone", "", "", ""},
                   {"4", "", "", "", ""}});
    auto f = open_form("CODE");
    // Eight rows are more than the four customers, so each of them gets a row to compare.
    f->DBGrid1->SetVisibleRows(8);
    f->DBGrid1->RefreshRows();
    ASSERT_GE(f->DBGrid1->rowCount(), 4);
    const std::vector<std::string> names = {"First Last", "Only", "Alone", ""};
    // Column 1 is the name. Each cell has to show its own row's customer although the data set has
    // a single current record.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(f->DBGrid1->CellText(row, 1), names[static_cast<std::size_t>(row)]) << row;
}

TEST_F(CustomerCheckTest, CaptionsAreCutAndColonsAdded) {
    EXPECT_EQ(reg::add_colon(""), "");
    EXPECT_EQ(reg::add_colon("Code:"), "Code:");
    EXPECT_EQ(reg::add_colon("Code"), "Code:");
    customers_are(kPeople);
    // The captions are set without a context and before the form is opened, since they are read
    // while its search field is chosen.
    reg::set_customer_check_captions("Nom du client tres long", "Code client");
    auto f = open_form("NAME");
    // The caption is cut to 15 characters before the colon is added: "Nom du client t" has 15, and
    // the label 16.
    EXPECT_EQ(f->Label1->text().toStdString(), "Nom du client t:");
    // The captions belong to no form or context, so without this step later tests in the same
    // process would see the French ones.
    reg::set_customer_check_captions("Customer Name", "Customer Code");
}

} // namespace
} // namespace custform
