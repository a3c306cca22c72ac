// Tests of the customer and item notes dialogs over real customer.dbf and plu.dbf tables in a
// temporary directory: Save, Cancel, the printed notes on a file printer slot, and the place
// of each dialog.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/printer_slots.h"
#include "register/sale/notes_forms.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;

// Keeps one customer, C7, in a real table and holds that table open on the record for the dialogs
// to bind to. stored_notes and printed then read back the files, so a test compares what was
// written and not what a control shows.
class notes_Test : public testsupport::RegisterContextTest {
protected:
    notes_Test() {
        sql("create table '" + fx.sharedData +
            "/customer.dbf' (code varchar(16), firstname varchar(20), lastname varchar(25), notes1 "
            "varchar(60), "
            "notes2 varchar(60), notes3 varchar(60), notes4 varchar(60), notes5 varchar(60), notes6 "
            "varchar(60))");
        sql("create index CODE on '" + fx.sharedData + "/customer.dbf' (code)");
        fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
            // Notes 1 and 3 are filled and the others left empty, so tests can tell a kept note, a
            // cleared one and a new one apart.
            t.FieldByName("code").SetAsString("C7");
            t.FieldByName("firstname").SetAsString("Ann");
            t.FieldByName("lastname").SetAsString("Smith");
            t.FieldByName("notes1").SetAsString("likes tea");
            t.FieldByName("notes3").SetAsString("pays cash");
        });
        // Opened after the row is in, then placed on C7, because the dialog shows the table's
        // current record.
        customers.Open();
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(customers.FindKey("C7"));
    }
    ~notes_Test() override {
        customers.Close();
        // The slot table exists just in the tests that called printers(), hence the check.
        if (context.PrinterSlots) reg::free_printer_slot_table(context);
    }
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // Reads the notes through a second table object, so edits still pending in customers do not
    // count as stored. No search is needed, as the table has one row.
    std::vector<std::string> stored_notes() {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("customer.dbf");
        t.Open();
        std::vector<std::string> notes;
        for (int i = 1; i <= 6; ++i)
            notes.push_back(t.FieldByName("notes" + std::to_string(i)).AsString());
        return notes;
    }
    // printers.dat: slot 1 "other.prn", slot 2 "receipt.prn"; control code n prints "<n>".
    // The current printer is `slot`, open.
    void printers(int slot) {
        // Starts as zeros, so the fields not written below stay empty.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        const char* devices[] = {"other.prn", "receipt.prn"};
        for (std::size_t i = 0; i < 2; ++i) {
            // A view of one printer's record within the file: slot 1 starts at byte 0 and slot 2
            // one record length later.
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i,
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            // Starts at 1, so entry 0 stays empty and the index equals the control code.
            for (int code = 1; code < reg::kControlSequenceCount; ++code) {
                const std::string text = "<" + std::to_string(code) + ">";
                // A sequence is stored with its length in the first byte: code 8 is a 3 followed
                // by "<8>", code 15 a 4 followed by "<15>". This lets a test read the codes sent
                // as plain text in the output.
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        context.CurrentPrinterSlot = slot;
        context.CurrentPrinterStream = reg::open_printer(context, slot, false);
        ASSERT_NE(context.CurrentPrinterStream, nullptr);
    }
    std::string printed(const char* file) {
        // The printer is a buffered C stream, so without the flush the last output might not be in
        // the file yet.
        if (context.CurrentPrinterStream) std::fflush(context.CurrentPrinterStream);
        const std::string path = fx.term + "/" + file;
        // A file that was not made counts as nothing printed.
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Fills up to the line width of 40 with spaces. The text must be no longer than 40, because
    // the unsigned subtraction would wrap to a huge count.
    static std::string pad(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

    reg::TTableCustomer customers{fx.settings};
};

TEST_F(notes_Test, NotePrintsInLinesOfFortyUpToOneHundredTwenty) {
    // 95 characters make two full lines of 40 and one of 15, which is padded to 40.
    const std::string note95(95, 'n');
    std::string note130;
    // The letters change from place to place, so a line cut at the wrong position would not match.
    for (int i = 0; i < 130; ++i)
        note130 += static_cast<char>('a' + i % 26);
    EXPECT_TRUE(reg::NotePrintLines("").empty());
    EXPECT_EQ(reg::NotePrintLines("tea"), std::vector<std::string>{pad("tea")});
    EXPECT_EQ(
        reg::NotePrintLines(note95),
        (std::vector<std::string>{std::string(40, 'n'), std::string(40, 'n'), pad(std::string(15, 'n'))}));
    // Three lines of 40 are the limit: of 130 characters the last 10 are not printed.
    EXPECT_EQ(
        reg::NotePrintLines(note130),
        (std::vector<std::string>{note130.substr(0, 40), note130.substr(40, 40), note130.substr(80, 40)}));
}

TEST_F(notes_Test, SaveWritesTheSixNotesAndCancelNothing) {
    {
        // The first form lives in a block of its own, so it is gone before the second one binds to
        // the same table.
        reg::TFormCustomerNotes form(context);
        form.BindCustomer(customers);
        EXPECT_EQ(form.DBEdits[0]->Text(), "likes tea");
        EXPECT_EQ(form.DBEdits[2]->Text(), "pays cash");
        EXPECT_EQ(form.DBText2->text().toStdString(), "Ann");
        EXPECT_EQ(form.DBText1->text().toStdString(), "Smith");
        form.DBEdits[1]->SetText("second");
        form.DBEdits[5]->SetText("sixth");
        form.show();
        // Notes 2 and 6 were changed in the controls. Closing must drop both, and leave the table
        // browsing and not in the middle of an edit.
        platform::ui::click(*form.btnClose);
        EXPECT_EQ(form.GetModalResult(), ModalResult::Cancel);
    }
    EXPECT_EQ(stored_notes(), (std::vector<std::string>{"likes tea", "", "pays cash", "", "", ""}));
    EXPECT_EQ(customers.State(), platform::data::DataSetState::Browse);

    reg::TFormCustomerNotes form(context);
    form.BindCustomer(customers);
    // The third text is empty on purpose: Save has to overwrite "pays cash" with nothing and not
    // skip an empty field.
    const char* typed[] = {"one", "two", "", "four", "five", "six"};
    for (int i = 0; i < 6; ++i)
        form.DBEdits[static_cast<std::size_t>(i)]->SetText(typed[i]);
    form.show();
    platform::ui::click(*form.btnSave);
    EXPECT_EQ(form.GetModalResult(), ModalResult::OK);
    EXPECT_EQ(stored_notes(), (std::vector<std::string>{"one", "two", "", "four", "five", "six"}));
    EXPECT_EQ(customers.State(), platform::data::DataSetState::Browse);
}

TEST_F(notes_Test, PrintPrintsTheTextsShownWithoutSavingThem) {
    // Two line feeds at the end appear as the last "<8><8>" of the expected text, and the cutter
    // setting as the closing "<15>".
    fx.set_terminal_number(shared::TermTagField::si_line_feeds, 2);
    fx.set_terminal_number(shared::TermTagField::auto_cutter, 1); // read afresh by Print
    printers(2);
    reg::TFormCustomerNotes form(context);
    form.BindCustomer(customers);
    // Printing takes the texts in the controls: note 1 is now 95 characters, note 3 is cleared and
    // note 5 is new, and none of this is in the table.
    form.DBEdits[0]->SetText(std::string(95, 'n'));
    form.DBEdits[2]->SetText("");
    form.DBEdits[4]->SetText("fifth");
    form.show();
    platform::ui::click(*form.btnPrint);
    // Print ends the dialog too, with the same result as closing it without Save.
    EXPECT_EQ(form.GetModalResult(), ModalResult::Cancel);

    // The name line is followed by two line feeds, then each printed line by one. Note 1 takes
    // three lines, empty notes take none, so note 5 follows straight after it.
    const std::string expected = pad("Ann Smith (C7)") + "<8><8>" + std::string(40, 'n') + "<8>" +
                                 std::string(40, 'n') + "<8>" + pad(std::string(15, 'n')) + "<8>" +
                                 pad("fifth") + "<8>" + "<8><8>" + "<15>";
    EXPECT_EQ(printed("receipt.prn"), expected);
    EXPECT_EQ(stored_notes(), (std::vector<std::string>{"likes tea", "", "pays cash", "", "", ""}))
        << "printing saves nothing";
}

TEST_F(notes_Test, ReceiptPrinterThatIsNotThePrimaryPrintsNothing) {
    // Slot 1 is the current printer here, where the printing test above used slot 2.
    printers(1);
    reg::TFormCustomerNotes form(context);
    form.BindCustomer(customers);
    // Calls the handler directly, so the form need not be shown. Neither printer's file may
    // receive any text.
    form.btnPrintClick();
    EXPECT_EQ(printed("other.prn"), "");
    EXPECT_EQ(printed("receipt.prn"), "");
}

TEST_F(notes_Test, DialogsStandBesideTheScreenOrTheMainForm) {
    reg::TFormCustomerNotes customer(context);
    EXPECT_EQ(customer.x(), 10);
    // The customer dialog is measured against the screen, with 10 pixels left free on either side.
    EXPECT_EQ(customer.width(), QGuiApplication::primaryScreen()->geometry().width() - 20);
    EXPECT_EQ(customer.Caption(), "Customer Notes");

    // Set before the item dialog is made, because that dialog takes its place from the main form's
    // rectangle while it is constructed. A width of 700 less 10 on either side gives 680.
    fx.form.SetFormRect({5, 5, 700, 500});
    reg::TFormPluNotes item(context);
    EXPECT_EQ(item.x(), 10);
    EXPECT_EQ(item.width(), 680);
    EXPECT_EQ(item.Caption(), "PLU Notes");
}

TEST_F(notes_Test, ItemNotesSaveToTheBoundTableOnly) {
    // Items live in the register's own directory, unlike the customers above, which are in the
    // shared one.
    sql("create table '" + fx.own +
        "/plu.dbf' (code varchar(16), notes1 varchar(60), notes2 varchar(60), notes3 varchar(60), "
        "notes4 varchar(60), notes5 varchar(60), notes6 varchar(60))");
    fx.add_row(fx.own, "plu.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("P1");
        t.FieldByName("notes2").SetAsString("fragile");
    });
    {
        // With no table bound, Save still closes with OK. The later check that note 1 holds
        // "handle with care" runs on a table this form was not connected to.
        reg::TFormPluNotes unbound(context);
        unbound.DBEdits[0]->SetText("nowhere");
        unbound.show();
        platform::ui::click(*unbound.btnSave);
        EXPECT_EQ(unbound.GetModalResult(), ModalResult::OK) << "nothing bound: nothing written";
    }
    reg::TTablePlu items(fx.settings);
    items.Open();
    reg::TFormPluNotes form(context);
    // The table has one row, so opening it is enough to have P1 as the current record.
    form.BindItem(items);
    EXPECT_EQ(form.DBEdits[1]->Text(), "fragile");
    form.DBEdits[0]->SetText("handle with care");
    form.show();
    platform::ui::click(*form.btnSave);
    EXPECT_EQ(form.GetModalResult(), ModalResult::OK);
    // Closed first, then read again through a separate table object, so the check sees what
    // reached the file.
    items.Close();

    platform::data::Table t(&fx.clock);
    t.SetDatabaseName(fx.own);
    t.SetTableName("plu.dbf");
    t.Open();
    EXPECT_EQ(t.FieldByName("notes1").AsString(), "handle with care");
    EXPECT_EQ(t.FieldByName("notes2").AsString(), "fragile");
    // Still one record: Save changed the bound row and did not add another.
    EXPECT_EQ(t.RecordCount(), 1);
}

} // namespace
