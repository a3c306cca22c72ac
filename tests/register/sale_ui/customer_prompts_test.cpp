// Tests of the customer prompts of the sale, driven offscreen through the scripted UI: the
// ship-to choice over a real ship-to table, the postal code line, the customer notes and the
// e-mail receipt handed to a recording script in place of the outside sender.
#include "register/sale/customer_prompts.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/register_context.h"
#include "register/sale/customer_panels.h"
#include "register/sale/notes_forms.h"
#include "register/sale/order_pick_lists.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace customer_prompts_test {

using platform::data::Table;
using platform::ui::ModalResult;

// A test starts with an open sale numbered 1042 that has no lines and no customer. The number
// matters to the e-mail tests, which expect it as the sender's second argument.
class CustomerPromptsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The program is placed in the fixture's own program folder, the same folder where
        // recording_sender puts its script.
        context.ProgramFileName = fx.ownPrograms + "/tillpoint";
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
        context.Transaction->header().set_text("posnum", "1042");
    }
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // Sets both the code and the loaded flag, as a sale with a customer has them. It doesn't look
    // the code up, so attach("C9") gives a sale whose customer is in no table.
    void attach(const std::string& code) {
        context.Transaction->header().set_text("custcode", code);
        context.Sale.customerLoaded = true;
    }
    // C1 gets the addresses 3 and 7 and C2 gets 1. The numbers have gaps on purpose of the checks:
    // an answer of 7 can't be mistaken for the second row's position.
    void make_ship_addresses() {
        const std::string path = "'" + fx.sharedData + "/shipaddr.dbf'";
        sql("create table " + path +
            " (code varchar(16), seq_ numeric(4,0), address00 varchar(30), address01 varchar(30), "
            "address02 varchar(30), address03 varchar(30))");
        sql("create index CODE on " + path + " (code, seq_)");
        for (const auto& [code, seq] : {std::pair{"C1", 3}, std::pair{"C1", 7}, std::pair{"C2", 1}}) {
            fx.add_row(fx.sharedData, "shipaddr.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("seq_").SetAsInteger(seq);
                t.FieldByName("address00").SetAsString(std::to_string(seq) + " Main St");
            });
        }
    }
    // The table starts empty; a test adds the customers it needs with add_customer.
    void make_customers() {
        const std::string path = "'" + fx.sharedData + "/customer.dbf'";
        sql("create table " + path +
            " (code varchar(16), lastname varchar(20), firstname varchar(20), email varchar(120), "
            "notes1 varchar(60), notes2 varchar(60), notes3 varchar(60), notes4 varchar(60), "
            "notes5 varchar(60), notes6 varchar(60))");
        sql("create index CODE on " + path + " (code)");
    }
    void add_customer(const std::string& code, const std::string& email) {
        fx.add_row(fx.sharedData, "customer.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("lastname").SetAsString("Smith");
            t.FieldByName("email").SetAsString(email);
            t.FieldByName("notes1").SetAsString("Gate code 42");
        });
    }
    // The script runs when the dialog opens, not here. A form of another type than F makes the
    // cast throw std::bad_cast.
    template <class F> void expect(std::function<ModalResult(F&)> script) {
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) { return s(dynamic_cast<F&>(d)); });
    }
    // The postal-code dialog answered with the text and OK.
    void answer_postal(const std::string& text) {
        // The text is captured by value because the dialog opens after this function has returned.
        expect<reg::TFormPostalCode>([text](reg::TFormPostalCode& f) {
            f.show();
            platform::ui::set_focus(*f.edPostalCode);
            // The dialog may open with the customer's address in it, which the typed text has to
            // replace.
            f.edPostalCode->selectAll();
            platform::ui::type_text(*f.edPostalCode, text);
            platform::ui::click(*f.bbtnOk);
            return f.GetModalResult();
        });
    }
    // Counts the dialogs opened so far in the test, so 0 means that nothing was asked.
    std::size_t dialogs() const { return fx.ui.calls_of(platform::ui::CallKind::Dialog).size(); }

    // A script in the program folder standing in for the sender: it writes each argument on a
    // line of out.txt.
    void recording_sender() {
        // The quotes around "$@" and "$a" keep an argument with blanks on one line, so the number
        // of lines in out.txt is the number of arguments received.
        const std::string path = fx.ownPrograms + "/postwing";
        testsupport::write_text_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                               sent_file() + "'\n");
        // The file needs the execute permission, or it couldn't be started as a program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string sent_file() const { return fx.root + "/out.txt"; }
    std::vector<std::string> sent() const {
        // No file means that the sender didn't run, which is an expected outcome in several tests
        // and so gives an empty list. The tests read it right after EmailReceipt returns and rely
        // on the sender having finished by then.
        if (!std::filesystem::exists(sent_file())) return {};
        return platform::split_text_lines(testsupport::read_whole_file(sent_file()));
    }
};

// ---- Ship-to address ----

TEST_F(CustomerPromptsTest, WithoutACustomerOrAddressesNoFormIsShown) {
    // The table has addresses for C1 and C2, so the two zeros come from the sale having no
    // customer and then from C9 having no rows, not from a missing table.
    make_ship_addresses();
    EXPECT_EQ(reg::ChooseShipAddress(context), 0) << "no customer";
    attach("C9");
    EXPECT_EQ(reg::ChooseShipAddress(context), 0) << "no addresses";
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(CustomerPromptsTest, WithoutTheShipToTableTheAnswerIsZero) {
    // The customer is attached, so the missing table is the one reason left for the answer 0; it
    // must not throw or open a form.
    attach("C1");
    EXPECT_EQ(reg::ChooseShipAddress(context), 0);
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(CustomerPromptsTest, TheCustomersAddressesAreShownAndOkGivesTheChosenNumber) {
    make_ship_addresses();
    attach("C1");
    std::vector<std::string> titles;
    int rows = 0;
    expect<reg::TFormShipAddr>([&](reg::TFormShipAddr& f) {
        for (const auto& column : f.DbGrid->Columns())
            titles.push_back(column.title.empty() ? column.field_name : column.title);
        // Header texts are collected as well as the column definitions, so the checks below find a
        // title in whichever of the two it is kept.
        for (int c = 0; c < f.DbGrid->columnCount(); ++c)
            if (auto* item = f.DbGrid->horizontalHeaderItem(c)) titles.push_back(item->text().toStdString());
        rows = static_cast<int>(f.DataSource.GetDataSet()->RecordCount());
        // Moves the cursor from address 3 to address 7. OK answers with the number stored in the
        // current row, hence 7 and not 2.
        f.DataSource.GetDataSet()->Next();
        platform::ui::click(*f.bbtnOk);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::ChooseShipAddress(context), 7);
    // C1 has two addresses; a third row would mean that C2's had come through.
    EXPECT_EQ(rows, 2);
    std::string shown;
    for (const std::string& title : titles)
        shown += title + "|";
    EXPECT_NE(shown.find("Ship To #"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Address Line 4"), std::string::npos) << shown;
    // The customer code is the same in each row and has no column. The text is lowered first so
    // that "Code" or "CODE" would be caught too.
    EXPECT_EQ(platform::lower_text(shown).find("code"), std::string::npos) << shown;
}

TEST_F(CustomerPromptsTest, AutomaticShipToAsksOnlyWhenTheTerminalSaysSo) {
    make_ship_addresses();
    attach("C1");
    EXPECT_EQ(reg::AutoShipAddress(context), 0);
    EXPECT_EQ(dialogs(), 0u);

    // The setting is written to the terminal's record and then loaded again, because the context
    // works from the settings it has already read.
    fx.set_terminal_number(shared::TermTagField::auto_prompt_ship_to_address, 1);
    context.LoadSettingsRecords();
    expect<reg::TFormShipAddr>([](reg::TFormShipAddr& f) {
        platform::ui::click(*f.bbtnOk);
        return f.GetModalResult();
    });
    // The cursor isn't moved this time, so OK takes the first row, address 3.
    EXPECT_EQ(reg::AutoShipAddress(context), 3);
}

// ---- Postal code ----

TEST_F(CustomerPromptsTest, ThePostalCodeIsCleanedIntoATaggedLine) {
    EXPECT_FALSE(reg::SaleHasPostalCode(context));
    // Both the outer blanks and the one in the middle are removed and the letters become capitals,
    // so the line holds "K1A0B1".
    answer_postal("  k1a 0b1  ");
    reg::AskPostalCode(context);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(0);
    EXPECT_EQ(line.integer("type"), 5);
    EXPECT_EQ(line.text("code"), "K1A0B1");
    EXPECT_EQ(line.text("desc"), "Postal Code: ");
    EXPECT_EQ(line.text("dept"), "PTL");
    // The same question was answered false before the prompt, so it is the added line that turns
    // it to true.
    EXPECT_TRUE(reg::SaleHasPostalCode(context));
}

TEST_F(CustomerPromptsTest, ACancelledPostalCodeAddsNothing) {
    expect<reg::TFormPostalCode>([](reg::TFormPostalCode& f) {
        platform::ui::click(*f.bbtnCancel);
        return f.GetModalResult();
    });
    reg::AskPostalCode(context);
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

// ---- Customer notes ----

TEST_F(CustomerPromptsTest, TheNotesFormShowsTheSalesCustomerOnly) {
    make_customers();
    add_customer("C1", "");
    // C9 isn't in the table although C1 is, so a form showing just any customer's notes would be
    // noticed here.
    attach("C9");
    reg::ShowCustomerNotes(context);
    EXPECT_EQ(dialogs(), 0u) << "a customer not found shows nothing";

    attach("C1");
    std::string note;
    expect<reg::TFormCustomerNotes>([&](reg::TFormCustomerNotes& f) {
        // The first edit of the form shows the notes1 field of the customer's record.
        note = f.DBEdits[0]->Text();
        return ModalResult::Cancel;
    });
    reg::ShowCustomerNotes(context);
    EXPECT_EQ(note, "Gate code 42");
}

// ---- E-mail receipt ----

struct EmailCase {
    std::string name;
    std::string address;
    // Whether the sender is expected to run for this address.
    bool sent;
};
// GoogleTest finds this function by argument lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const EmailCase& c, std::ostream* os) {
    *os << c.name;
}

class EmailReceiptTest : public CustomerPromptsTest, public ::testing::WithParamInterface<EmailCase> {};

// The address, the sale's number and "/Q" must arrive as three separate arguments in this order. A
// refused address starts nothing, and the application is minimized once just when the sender is
// started.
TEST_P(EmailReceiptTest, TheSenderGetsTheAddressRegisterNumberAndSwitchAsThreeArguments) {
    const EmailCase& c = GetParam();
    recording_sender();
    answer_postal(c.address);
    reg::EmailReceipt(context);
    if (c.sent)
        EXPECT_EQ(sent(), (std::vector<std::string>{c.address, "1042", "/Q"}));
    else
        EXPECT_TRUE(sent().empty());
    EXPECT_EQ(fx.form.calls_of("MinimizeApplication").size(), c.sent ? 1u : 0u);
}

// "@example.com" has 12 characters, so 68 letters make an address of 80, which is accepted, and 69
// make 81, which is refused. The third address has quotes, blanks and a semicolon and must still
// come out as one line: it isn't split or interpreted on its way to the sender.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailReceiptTest,
    ::testing::Values(EmailCase{"EightyCharacters", std::string(68, 'a') + "@example.com", true},
                      EmailCase{"EightyOneCharacters", std::string(69, 'a') + "@example.com", false},
                      EmailCase{"QuotesAndBlanksStayOneArgument", "\"jo smith\" /X a@b.c; rm -rf", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(CustomerPromptsTest, TheCustomersEmailIsOfferedAndACancelSendsNothing) {
    make_customers();
    add_customer("C1", "ann@example.com");
    attach("C1");
    recording_sender();
    std::string offered;
    expect<reg::TFormPostalCode>([&](reg::TFormPostalCode& f) {
        // Read before the cancel, to show that the prompt opens with the address from the
        // customer's record.
        offered = f.edPostalCode->text().toStdString();
        platform::ui::click(*f.bbtnCancel);
        return f.GetModalResult();
    });
    reg::EmailReceipt(context);
    EXPECT_EQ(offered, "ann@example.com");
    EXPECT_TRUE(sent().empty());
}

// No script is put in the program folder here, so there is nothing to start. The log is switched
// on to check that the typed address doesn't get into it on this failure path.
TEST_F(CustomerPromptsTest, ASenderThatCannotStartIsNotReportedAndTheAddressNeverLogged) {
    context.Options.DiagnosticLog = true;
    answer_postal("secret.person@b.c");
    EXPECT_NO_THROW(reg::EmailReceipt(context));
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Error).empty());
    // The log is closed before its lines are read back from the fixture.
    context.CloseDiagnosticLog();
    for (const std::string& line : fx.diagnostic_log_texts())
        EXPECT_EQ(line.find("secret.person"), std::string::npos) << line;
}

} // namespace customer_prompts_test
