// Customer transfers of the Casavel edition over tables made by tablesmith: the creation of
// one transfer from every other store (numbers, state, date, hub and route, a failure half-
// way), and "Send Head Office" (the batch and transfer lines in RECEIPTS.DAT, the header sent
// at once, a file that cannot be written, the answer No, a line cut to its bound).
#include "receivedesk/app/receive_form.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/forms/confirmation_form.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

// One byte, 0xBA, which is also the character º in Windows-1252. Ordinary text can therefore hold
// it, and a value that does is refused (see AValueHoldingTheSeparatorSendsNothing).
const std::string TSEP = "\xBA"; // the separator byte

// The forms made here hold a callback that captures the fixture, so a form must be destroyed
// before it. The tests keep this rule by holding the form in a local variable.
class CustomerTransfersTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        // STORES is left out on purpose: each test that needs stores creates the table itself,
        // because the failure test needs one with a wider STORE_ column.
        make_tables({"RECHEAD", "RECDET", "SYSVARS", "SHIPDATE", "PLU"});
        // The program runs as store 2. That is why the headers made below carry STORE_ 2 and why
        // store 2 never appears as a from-store.
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writestore_num(2);
        ASSERT_TRUE(store.Post());
        // The name selects the edition with customer transfers, and transferhub=4 is the source of
        // the value 4 expected in shipvia.
        testsupport::write_text_file(dir.file("storedesk.ini"),
                                     "[client]\r\nname=Casavel\r\n[central]\r\ntransferhub=4\r\n");
        // The counter holds the next number to give out, not the last one used: the first receipt
        // made is 000005, and after three receipts the counter reads 000008.
        add_row("SYSVARS.DBF", {{"VARCODE", "RECEIPTS"}, {"STRING", "000005"}, {"INTEGER", "5"}});
    }
    // Rows are added in the order given, and that order matters: the failure test puts 100003
    // before 4 and expects no receipt for store 4.
    void add_stores(std::initializer_list<int> numbers) {
        for (int n : numbers)
            add_row("STORES.DBF", {{"STORE_", std::to_string(n)}, {"NAME", "Store " + std::to_string(n)}});
    }
    // Tables, ini files and rows must be in place before this call, since the form starts up on
    // them. The startup check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        // Takes the place of the new receipt dialog. It records the proposed number, hands back
        // the test's answer and returns true as OK does. An empty number in the answer means the
        // proposed one is accepted, so "000005" proposed gives "000005" used.
        services.ask_new_receipt = [this](const std::string& proposed, NewReceiptValues& values) {
            asked.push_back(proposed);
            values = answer;
            if (values.number.empty()) values.number = proposed;
            return true;
        };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        return form;
    }
    // The members are filled by position in headers(), so their order here must match the order of
    // the fields read there.
    struct Header {
        std::string idnum;
        int store, from_store, type, rcpt_type, status, shipvia;
        platform::TDateTime date, ship, delivery;
    };
    // Reads the stored rows through a table of its own, not through the form's, so it shows what
    // was really posted. The tests compare the result by position and rely on ascending numbers.
    std::vector<Header> headers() {
        std::vector<Header> out;
        auto t = open("RECHEAD.DBF", "IDNUM");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back({platform::trim(t->FieldByName("IDNUM").AsString()),
                           static_cast<int>(t->FieldByName("STORE_").AsInteger()),
                           static_cast<int>(t->FieldByName("FSTORE_").AsInteger()),
                           static_cast<int>(t->FieldByName("TYPE").AsInteger()),
                           static_cast<int>(t->FieldByName("RCPT_TYPE").AsInteger()),
                           static_cast<int>(t->FieldByName("STATUS").AsInteger()),
                           static_cast<int>(t->FieldByName("shipvia").AsInteger()),
                           t->FieldByName("JDATE").AsDate(), t->FieldByName("ship_date").AsDate(),
                           t->FieldByName("delv_date").AsDate()});
        return out;
    }
    std::string counter() {
        auto t = open("SYSVARS.DBF", "VARCODE");
        EXPECT_TRUE(t->Locate("VARCODE", {platform::data::FieldValue(std::string("RECEIPTS"))}));
        return platform::trim(t->FieldByName("STRING").AsString());
    }
    std::string read(const std::string& path) {
        const std::string real = platform::fs::resolve(path);
        return platform::fs::file_exists(real) ? platform::fs::read_file(real) : std::string("<none>");
    }
    std::string receipts_file() { return read(dir.file("RECEIPTS.DAT")); }

    // ---- the send ----
    // Customer transfer 000010 from store 3 with its notes and two lines.
    void add_transfer() {
        // STORES has to exist before add_stores can put rows in it.
        make_tables({"STORES"});
        add_stores({1, 2, 3});
        // STATUS 0 with RCPT_TYPE 3 is what makes the receipt sendable; a send turns STATUS into
        // 4. NOTES02 is empty so that the expected line shows an empty last note still keeps its
        // place.
        add_row("RECHEAD.DBF", {{"IDNUM", "000010"},
                                {"TYPE", "1"},
                                {"STATUS", "0"},
                                {"RCPT_TYPE", "3"},
                                {"STORE_", "2"},
                                {"FSTORE_", "3"},
                                {"NOTES00", "Sofa for Mrs Lee"},
                                {"NOTES01", "Deliver Friday"},
                                {"NOTES02", ""}});
        add_row("PLU.DBF", {{"CODE", "A1"}, {"DESC", "Sofa"}});
        add_row("PLU.DBF", {{"CODE", "B2"}, {"DESC", "Lamp"}});
        add_row("RECDET.DBF", {{"IDNUM", "000010"},
                               {"CODE", "A1"},
                               {"DESC", "Sofa"},
                               {"UNP_RCPT", "2.5"},
                               {"UNIT_COST", "100.25"},
                               {"DISC_PERC", "0"},
                               {"ACTUALCOST", "100.25"},
                               {"ESN", ""}});
        // Unit cost 12 less 10 percent is 10.8, so cost, discount and actual cost all differ here
        // and a mix-up of the three fields would show. In the first line cost and actual cost are
        // equal and could not reveal it.
        add_row("RECDET.DBF", {{"IDNUM", "000010"},
                               {"CODE", "B2"},
                               {"DESC", "Lamp"},
                               {"UNP_RCPT", "4"},
                               {"UNIT_COST", "12"},
                               {"DISC_PERC", "10"},
                               {"ACTUALCOST", "10.8"},
                               {"ESN", ""}});
    }
    // The form on the transfer's receipt page.
    std::unique_ptr<TForm1> open_transfer() {
        // Needs add_transfer() first. The Edit handler opens the receipt under the list's cursor,
        // so the Locate must come before the click.
        auto form = make_form();
        form->show();
        EXPECT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000010"))}));
        form->ButtonP8B8Click();
        EXPECT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
        EXPECT_FALSE(form->bbtnSendHeadOffice->isHidden());
        EXPECT_TRUE(form->bbtnSendHeadOffice->isEnabled());
        return form;
    }
    // The confirmation answered with its button; its question kept.
    void answer_confirmation(const char* button) {
        // Must be called before the click that opens the dialog: the dialog is modal and is
        // answered while the click is still running. The cast to a reference throws if some other
        // dialog appears, so a wrong dialog cannot be answered by mistake.
        scripted.expect_dialog([this, button](QDialog& d) {
            auto& dialog = dynamic_cast<TFormConfirmation&>(d);
            question = dialog.Label1->text().toStdString();
            ui::click(ui::control<QPushButton>(dialog, button));
            return dialog.GetModalResult();
        });
    }
    // Looks at the stored header through a separate table, so a status that was changed in the
    // form but not posted would not be seen here.
    int status_on_disk() {
        auto t = open("RECHEAD.DBF", "IDNUM");
        EXPECT_TRUE(t->Locate("IDNUM", {platform::data::FieldValue(std::string("000010"))}));
        return static_cast<int>(t->FieldByName("STATUS").AsInteger());
    }
    // Puts the separator between fields only, and keeps empty ones: {"a", "", "b"} gives a, two
    // separators, b. An empty last field therefore leaves the separator as the last byte.
    static std::string joined(const std::vector<std::string>& fields) {
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? TSEP : std::string()) + fields[i];
        return out;
    }

    // The third value is the from-store, and 0 asks for one receipt from every other store. A test
    // that sets it to 1 gets a single receipt from store 1 instead.
    NewReceiptValues answer{3, 2, 0, "", ""}; // a customer transfer without a from-store
    std::vector<std::string> asked;
    std::string question;
    // Declared before scoped, which is built on it; members are destroyed in reverse order, so
    // scoped goes first.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
};

// ---- the creation ----

TEST_F(CustomerTransfersTest, CreationMakesOneReceiptFromEveryOtherStoreWithConsecutiveNumbers) {
    make_tables({"STORES"});
    add_stores({1, 2, 3, 4});
    add_row("STORES.DBF", {{"NAME", "a row without a store number"}});
    // Goods from store 3 leave on Thursdays and arrive on Saturdays.
    add_row("SHIPDATE.DBF", {{"FSTORE_", "3"}, {"STORE_", "2"}, {"SDAY", "5"}, {"DDAY", "7"}});
    auto form = make_form();
    form->show();
    ui::click(*form->BitBtnCreateNew); // "Customer Transfer"
    EXPECT_EQ(form->BitBtnCreateNew->text().toStdString(), "Customer Transfer");
    // The question is asked once for the whole run, although three receipts come out of it.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(form->ReceiptPageShown());
    // A Tuesday. The route row's SDAY 5 and DDAY 7 count Sunday as 1, so goods leave on Thursday
    // 12 March and arrive on Saturday 14 March, the next such days after today.
    const platform::TDateTime today = platform::encode_date(2026, 3, 10);
    const auto made = headers();
    ASSERT_EQ(made.size(), 3u) << scripted.transcript();
    // Store 2 is the receiving store and the row without a number names no store, which leaves 1,
    // 3 and 4. Store 4 is the hub itself and so gets shipvia 0. Only store 3 has a route, so the
    // other two keep empty dates.
    const struct {
        const char* idnum;
        int from_store;
        int shipvia; // the hub 4 between two stores that are not the hub
        platform::TDateTime ship, delivery;
    } expected[] = {{"000005", 1, 4, 0, 0},
                    {"000006", 3, 4, platform::encode_date(2026, 3, 12), platform::encode_date(2026, 3, 14)},
                    {"000007", 4, 0, 0, 0}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(expected[i].idnum);
        EXPECT_EQ(made[i].idnum, expected[i].idnum);
        EXPECT_EQ(made[i].store, 2);
        EXPECT_EQ(made[i].from_store, expected[i].from_store);
        EXPECT_EQ(made[i].type, 1);
        EXPECT_EQ(made[i].rcpt_type, 3);
        EXPECT_EQ(made[i].status, 0);
        EXPECT_EQ(made[i].date, today);
        EXPECT_EQ(made[i].shipvia, expected[i].shipvia);
        EXPECT_EQ(made[i].ship, expected[i].ship);
        EXPECT_EQ(made[i].delivery, expected[i].delivery);
    }
    EXPECT_EQ(counter(), "000008");
    // The list's events and filter are back: the receipts are listed under "Open Orders"
    // and the next Add asks again.
    EXPECT_TRUE(form->TableMaster->Filtered());
    EXPECT_EQ(form->TableMaster->RecordCount(), 3);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    // With a from-store given, the new receipt is opened on its page, where the run over all
    // stores stays on the list.
    answer = NewReceiptValues{3, 2, 1, "", ""}; // from store 1: one receipt, opened
    ui::click(*form->BitBtnCreateNew);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(form->ReceiptNumber(), "000008");
}

TEST_F(CustomerTransfersTest, AFailureAtAStoreKeepsTheEarlierReceiptsAndEndsTheCreation) {
    // The third store's number does not fit the header's FSTORE_ (four digits).
    make_custom_table("STORES", {{"STORE_", 'N', 6, 0}, {"NAME", 'C', 35, 0}}, {{"STORE_", "STORE_"}});
    // Store 1 gets its receipt, store 2 is skipped as the receiving store, 100003 fails on the
    // four-digit field, and store 4 is never reached.
    add_stores({1, 2, 100003, 4});
    auto form = make_form();
    form->ButtonP8B9Click();
    const auto made = headers();
    ASSERT_EQ(made.size(), 1u) << scripted.transcript();
    EXPECT_EQ(made[0].idnum, "000005");
    EXPECT_EQ(made[0].from_store, 1);
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("FSTORE"), std::string::npos) << errors[0].text;
    // The failed insert must be cancelled and the list's filter restored; a table left in insert
    // state would get in the way of the user's next action.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    EXPECT_TRUE(form->TableMaster->Filtered());
}

// ---- the send ----

TEST_F(CustomerTransfersTest, SendWritesTheBatchLineAndOneLinePerWorkingLineAndMarksTheReceiptSent) {
    add_transfer();
    auto form = open_transfer();
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_EQ(question, "Send Head Office");
    // These four fields end every transfer line of the batch: a fixed text and the three notes,
    // the last one empty.
    const std::string notes = joined({"Cust Trans", "Sofa for Mrs Lee", "Deliver Friday", ""});
    // The batch line uses commas, the transfer lines use the separator. Each transfer line has 18
    // fields plus the four note fields, 22 in all, and quantities are written without padding, as
    // 2.5 and 4.
    const std::string expected = "00,1,20260310,T,x,101\r\n" +
                                 joined({"5", "30", "2", "3", "2", "A1", "Sofa", "2.5", "20260310", "0.0",
                                         "000010", "", "", "100.25", "0", "100.25", "000010", ""}) +
                                 TSEP + notes + "\r\n" +
                                 joined({"5", "30", "2", "3", "2", "B2", "Lamp", "4", "20260310", "0.0",
                                         "000010", "", "", "12", "10", "10.8", "000010", ""}) +
                                 TSEP + notes + "\r\n";
    EXPECT_EQ(receipts_file(), expected) << scripted.transcript();
    EXPECT_EQ(status_on_disk(), 4); // stored at once
    EXPECT_FALSE(form->bbtnSendHeadOffice->isEnabled());
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    // Sent: a second send writes nothing.
    EXPECT_FALSE(form->SendToHeadOffice());
    // No dialog answer is queued for the second send: the stored status 4 already stops it.
    EXPECT_EQ(receipts_file(), expected);
}

TEST_F(CustomerTransfersTest, SendAppendsToTheLinesAlreadyInTheFile) {
    add_transfer();
    testsupport::write_text_file(dir.file("RECEIPTS.DAT"), "earlier line\r\n");
    auto form = open_transfer();
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    const std::string text = receipts_file();
    // rfind with position 0 is a starts-with check. It also shows that the batch line directly
    // follows the earlier line's end, with nothing between them.
    EXPECT_EQ(text.rfind("earlier line\r\n00,1,20260310,T,x,101\r\n5" + TSEP + "30" + TSEP + "2" + TSEP +
                             "3" + TSEP + "2" + TSEP + "A1" + TSEP,
                         0),
              0u)
        << text;
}

TEST_F(CustomerTransfersTest, OnlyACustomerTransferIsSent) {
    add_transfer();
    {
        auto t = open("RECHEAD.DBF", "IDNUM");
        // No Locate is needed, since add_transfer() made a single header. The inner block closes
        // this table before the form opens its own.
        t->Edit();
        t->FieldByName("RCPT_TYPE").SetAsInteger(2); // a store transfer
        t->Post();
    }
    // open_transfer() does not fit here because it expects an enabled send button, so the send is
    // called directly. It must refuse before any question, as no answer is queued.
    auto form = make_form();
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000010"))}));
    EXPECT_FALSE(form->SendToHeadOffice());
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(status_on_disk(), 0);
}

TEST_F(CustomerTransfersTest, NonSendsNothing) {
    add_transfer();
    auto form = open_transfer();
    answer_confirmation("ButtonNo");
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(status_on_disk(), 0);
    EXPECT_TRUE(form->bbtnSendHeadOffice->isEnabled());
}

TEST_F(CustomerTransfersTest, AReceiptsFileThatCannotBeWrittenLeavesTheFileAndTheHeaderAsTheyWere) {
    add_transfer();
    // A folder of that name makes opening the file fail without relying on file permissions, which
    // an administrator account could bypass.
    testsupport::make_dirs(dir.file("RECEIPTS.DAT")); // a folder where the file should be
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    auto form = open_transfer();
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("RECEIPTS.DAT")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("RECEIPTS.DAT")));
    EXPECT_EQ(status_on_disk(), 0);
    // The status change has to be undone in the form's table as well as on disk; otherwise the
    // page would show a receipt as sent that is not in the file.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(form->TableMaster->FieldByName("STATUS").AsInteger(), 0);
    EXPECT_TRUE(form->bbtnSendHeadOffice->isEnabled());
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    // Compared in upper case so that the case of the path in the message does not matter.
    EXPECT_NE(platform::upper_cp1252(errors[0].text).find("RECEIPTS.DAT"), std::string::npos)
        << errors[0].text;
    ASSERT_TRUE(form->Log());
    const std::string log = read(form->Log()->FileName());
    EXPECT_NE(log.find("except: "), std::string::npos) << log;
}

TEST_F(CustomerTransfersTest, AHeaderAnotherProgramHoldsIsNotSent) {
    add_transfer();
    auto form = open_transfer();
    testsupport::ChildProcess holder;
    // A separate process holds the lock, because locks taken within one process may not conflict
    // with each other. Waiting for "locked" makes sure the lock is in place before the send
    // starts.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("RECHEAD.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    // Forgets the calls recorded while the form was opened, so the message count below covers this
    // send alone.
    scripted.clear();
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    // Closing its input tells the helper to finish, and the wait ensures the lock is gone before
    // the second attempt.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    // The header must be secured before the file is written. If the lines went out first, the
    // retry below would put the same transfer in the file twice.
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(status_on_disk(), 0);
    EXPECT_TRUE(form->bbtnSendHeadOffice->isEnabled());
    // Either kind of message is accepted, but there must be exactly one.
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Error).size() +
                  scripted.calls_of(ui::CallKind::Information).size(),
              1u)
        << scripted.transcript();
    // Once the other program lets go, the send goes through.
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_EQ(status_on_disk(), 4);
    EXPECT_EQ(receipts_file().rfind("00,1,20260310,T,x,101\r\n", 0), 0u);
}

TEST_F(CustomerTransfersTest, AValueHoldingTheSeparatorSendsNothing) {
    add_transfer();
    {
        auto t = open("RECHEAD.DBF", "IDNUM");
        t->Edit();
        t->FieldByName("NOTES01").SetAsString("Friday \xC2\xBA 10h");
        t->Post();
    }
    auto form = open_transfer();
    answer_confirmation("ButtonYes");
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(status_on_disk(), 0);
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("Notes01"), std::string::npos) << errors[0].text;
}

// ---- the transfer line's bound ----

TEST(TransferLineBound, ALongNoteIsCutSoTheLineFitsWithItsLineEnd) {
    TransferLine line;
    line.from_store = 3;
    line.store = 2;
    line.code = "A1";
    line.desc = "Sofa";
    line.quantity = 1;
    line.today = "20260310";
    line.receipt = "000010";
    line.notes[0] = "Keep";
    line.notes[1] = std::string(1200, 'n');
    line.notes[2] = "Tail";
    bool cut = false;
    const std::string bytes = EncodeTransferLine(line, &cut);
    EXPECT_TRUE(cut);
    // The bound counts the CR LF that the encoder leaves to its caller, hence the 2. Exact
    // equality also shows that no more is cut than necessary.
    EXPECT_EQ(bytes.size() + 2, kTransferLineMaxBytes);
    // The last note went first, then the long one from its end; the rest stays whole.
    EXPECT_EQ(bytes.rfind(TSEP), bytes.size() - 1) << "the last note is empty";
    EXPECT_NE(bytes.find(TSEP + "Sofa" + TSEP), std::string::npos);
    EXPECT_NE(bytes.find(TSEP + "Keep" + TSEP + "nnn"), std::string::npos);
    // A description too long with notes that cannot give enough is cut as well.
    TransferLine wide = line;
    // Only "Keep" and "Tail" remain, eight bytes of notes to give up, so the 1100-byte description
    // has to be shortened too.
    wide.notes[1].clear();
    wide.desc = std::string(1100, 'd');
    const std::string narrow = EncodeTransferLine(wide, &cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(narrow.size() + 2, kTransferLineMaxBytes);
    // A line that fits is left as it is.
    line.notes[1] = "short";
    EXPECT_EQ(EncodeTransferLine(line, &cut).find("short"), EncodeTransferLine(line).find("short"));
    // cut is still true from the calls above, so this proves the encoder also writes false when
    // nothing was cut.
    EXPECT_FALSE(cut);
}

} // namespace
} // namespace receivedesk
