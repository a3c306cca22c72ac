// Receipt numbering and header maintenance over tables made by tablesmith: the "RECEIPTS"
// counter and the numbers taken, the options dialog's number, two workstations adding at
// once, the customer-transfer path, the mandatory PO number on "Continue", cloning, the
// route's dates and the transfer hub, deleting a receipt with its lines.
#include "receivedesk/app/receive_form.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>

#include "child_process.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/forms/list_option_dlg.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
using Row = std::vector<std::pair<std::string, std::string>>;

// Tests drive the form but check results by opening the table files again, so an expectation holds
// only for what was really stored. Dialogs and message boxes go to the scripted UI, which records
// them for the later checks.
class ReceiptNumberingTest : public bo_test::TablesTest {
protected:
    // The base SetUp must run first, because the lines after it use its temporary folder. RECHEAD
    // is left out of the list on purpose: each test makes it itself, and one of them makes it with
    // fewer fields.
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECDET", "SYSVARS", "STORES", "SHIPDATE", "PLU"});
    }
    // The form as the program makes it: the options dialog's number from the numbering, the
    // new-receipt questions answered with `answer` (each question's proposed number kept).
    std::unique_ptr<TForm1> make_form() {
        // Settings and INI files a test wants in force have to be in place before this helper is
        // called, since the form is built from them here.
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        // The numbering callbacks need the form, but must be handed over before it exists. They
        // share this slot, which is filled right after construction. Each lambda holds its own
        // copy of the shared pointer, so the slot outlives this function. A numbering callback run
        // inside the constructor would still find null here.
        auto shown = std::make_shared<TForm1*>(nullptr);
        services.proposed_receipt_number = [shown] { return (*shown)->NextReceiptNumber(); };
        services.store_receipt_number = [shown](const std::string& n) { (*shown)->SetNextReceiptNumber(n); };
        // The proposal is recorded before the answer is given, so a declined question counts in
        // asked too. An empty answer.number means the proposed number is kept; only the copy in
        // values is filled in, so the same answer serves for several receipts in a row.
        services.ask_new_receipt = [this](const std::string& proposed, NewReceiptValues& values) {
            asked.push_back(proposed);
            values = answer;
            if (values.number.empty()) values.number = proposed;
            return answer_yes;
        };
        services.create_store_transfers = [this] { ++transfers_made; };
        auto form = std::make_unique<TForm1>(std::move(services));
        *shown = form.get();
        // A function that returns a value cannot use an ASSERT macro, so a form that wants to end
        // is reported here and still returned.
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        return form;
    }
    // STATUS and POSTED_ are set independently, which lets a test combine a posted flag with an
    // open status.
    void add_receipt(const std::string& idnum, int status = 0, bool posted = false) {
        add_row("RECHEAD.DBF", {{"IDNUM", idnum},
                                {"TYPE", "1"},
                                {"STATUS", std::to_string(status)},
                                {"POSTED_", posted ? "T" : "F"},
                                {"STORE_", "1"}});
    }
    // This adds a row and does not replace one, so call it once per table. INTEGER starts at 0 on
    // purpose: "000001/0" shows a row nobody has rewritten, while a stored number gives a pair
    // such as "000014/14".
    void set_counter(const std::string& next) {
        add_row("SYSVARS.DBF", {{"VARCODE", "RECEIPTS"}, {"STRING", next}, {"INTEGER", "0"}});
    }
    // The counter row as "STRING/INTEGER"; "none" without one.
    std::string counter() {
        // The table is opened anew on every call, so the result is the row as stored at that
        // moment and not a value held by the form.
        auto t = open("SYSVARS.DBF", "VARCODE");
        if (!t->Locate("VARCODE", {platform::data::FieldValue(std::string("RECEIPTS"))})) return "none";
        return platform::trim(t->FieldByName("STRING").AsString()) + "/" +
               std::to_string(t->FieldByName("INTEGER").AsInteger());
    }
    // The numbers come in IDNUM index order. With zero-padded numbers of one width that is also
    // their numeric order, so tests can compare against a sorted list.
    std::vector<std::string> headers() {
        std::vector<std::string> out;
        auto t = open("RECHEAD.DBF", "IDNUM");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back(platform::trim(t->FieldByName("IDNUM").AsString()));
        return out;
    }
    // The stored lines as "IDNUM:CODE:UNP_RCPT" in index order.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        // The order is by CODE over all receipts, so lines of different receipts are mixed. A test
        // that wants one receipt has to pick its lines by the "IDNUM:" prefix.
        auto t = open("RECDET.DBF", "CODE");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back(platform::trim(t->FieldByName("IDNUM").AsString()) + ":" +
                          platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                          t->FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // The quantity is passed as text so that fractions such as "0.5" can be stored and later
    // compared exactly as written.
    void add_line(const std::string& idnum, const std::string& code, const std::string& qty) {
        add_row("RECDET.DBF", {{"IDNUM", idnum}, {"CODE", code}, {"UNP_RCPT", qty}, {"ESN", ""}});
    }
    // The header row of the number, read afresh.
    std::unique_ptr<bo::TOrvantaTable> header(const std::string& idnum) {
        // The table comes back standing on the found row. If the number is missing the failure is
        // recorded, but the table is still returned, so the field checks after it may report
        // another row's values.
        auto t = open("RECHEAD.DBF", "IDNUM");
        EXPECT_TRUE(t->Locate("IDNUM", {platform::data::FieldValue(idnum)})) << idnum;
        return t;
    }
    // One entry per recorded call of that kind, so an empty result means that no such box was
    // shown.
    std::vector<std::string> texts(ui::CallKind kind) const {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(kind))
            out.push_back(call.text);
        return out;
    }

    // The values are, in order, receipt type, receiving store, from store, reference and number;
    // they end up in RCPT_TYPE, STORE_, FSTORE_, INVOICE_ and IDNUM. Tests change this before the
    // click that asks the questions.
    NewReceiptValues answer{0, 1, 0, "REF-1", ""};
    bool answer_yes = true;
    std::vector<std::string> asked;
    int transfers_made = 0;
    // The scripted UI is declared before the scope that refers to it. Members are destroyed in
    // reverse order, so the scope ends while the UI still exists.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
};

// ---- the next number ----

struct NumberCase {
    // The name becomes part of the test's name, so it must be unique in its suite and made of
    // letters and digits only.
    const char* name;
    const char* counter; // "" none
    std::vector<std::string> present;
    const char* made;
    const char* counter_after;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failure messages then show the case's name and not its raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NextNumberTest : public ReceiptNumberingTest, public ::testing::WithParamInterface<NumberCase> {};

// Each case runs the whole "Add": the number is proposed, the questions are answered, the header
// is posted, the counter is moved on and the receipt is opened. Because answer.number is empty,
// the proposed number and the stored one must be the same.
TEST_P(NextNumberTest, AddNumbersFillsAndOpensTheNewReceipt) {
    const NumberCase& c = GetParam();
    make_tables({"RECHEAD"});
    // This tests the first character, so the empty string adds no counter row at all, which
    // differs from a row with an empty number.
    if (*c.counter) set_counter(c.counter);
    for (const std::string& idnum : c.present)
        add_receipt(idnum);
    auto form = make_form();
    form->show();
    ui::click(*form->ButtonP8B9); // "Add"
    // The next line reads asked[0], so the test has to stop here if no question came.
    ASSERT_EQ(asked.size(), 1u) << scripted.transcript();
    EXPECT_EQ(asked[0], c.made);
    EXPECT_EQ(counter(), c.counter_after);
    EXPECT_EQ(headers().size(), c.present.size() + 1);
    // Opened on the receipt page, the header stored.
    EXPECT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    EXPECT_EQ(form->ReceiptNumber(), c.made);
    EXPECT_TRUE(form->ReceiptMenuMerged());
    // Browse shows that the appended header was posted and is not still pending in the form's
    // table.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    auto t = header(c.made);
    EXPECT_EQ(t->FieldByName("STATUS").AsInteger(), 0);
    EXPECT_EQ(t->FieldByName("TYPE").AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("STORE_").AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("FSTORE_").AsInteger(), 0);
    EXPECT_EQ(t->FieldByName("RCPT_TYPE").AsInteger(), 0);
    EXPECT_EQ(platform::trim(t->FieldByName("INVOICE_").AsString()), "REF-1");
    // The expected day is that of the clock handed to the form, so the result does not depend on
    // when the test runs.
    EXPECT_EQ(t->FieldByName("JDATE").AsDateTime(), platform::encode_date(2026, 3, 10));
    // No transfer hub is set up here, and both an empty field and a stored 0 count as having none.
    EXPECT_TRUE(t->FieldByName("SHIPVIA").IsNull() || t->FieldByName("SHIPVIA").AsInteger() == 0);
    EXPECT_TRUE(texts(ui::CallKind::Error).empty()) << scripted.transcript();
}

// With 000010 to 000012 taken, the counter 000010 steps on to 000013 and is left at 000014.
// Without a counter the successor of the last receipt is used: after 000002 and 000007 comes
// 000008, and the gap is not filled. In RC0099 only the numeric ending advances and keeps its
// width, giving RC0100 with INTEGER 100.
INSTANTIATE_TEST_SUITE_P(
    Counter, NextNumberTest,
    ::testing::Values(
        NumberCase{"EmptyTableNoCounter", "", {}, "000001", "000002/2"},
        NumberCase{
            "CounterStepsOverTakenNumbers", "000010", {"000010", "000011", "000012"}, "000013", "000014/14"},
        NumberCase{"NoCounterFollowsTheLastReceipt", "", {"000002", "000007"}, "000008", "000009/9"},
        NumberCase{"CounterWithLetters", "RC0099", {}, "RC0099", "RC0100/100"}),
    [](const auto& info) { return std::string(info.param.name); });

// The search starts at the counter and may step forward a hundred times. From 000001 the hundredth
// step reaches 000101. While that is taken too, the search gives up; once it is free, it is the
// number handed out.
TEST_F(ReceiptNumberingTest, MoreThanAHundredTakenNumbersAbandonTheReceipt) {
    make_tables({"RECHEAD"});
    set_counter("000001");
    // Six digits and the terminating zero need seven bytes.
    char number[8];
    for (int i = 1; i <= 101; ++i) {
        std::snprintf(number, sizeof number, "%06d", i);
        add_receipt(number);
    }
    {
        // The form lives in its own block so that it is gone before its results are read and a row
        // is deleted from the same table.
        auto form = make_form();
        form->ButtonP8B9Click();
        // The search fails before the questions are asked, so the user never fills in values that
        // would be lost.
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(texts(ui::CallKind::Error), std::vector<std::string>{"Unable to Generate New Batch Code"});
        EXPECT_FALSE(form->ReceiptPageShown());
        EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    }
    EXPECT_EQ(headers().size(), 101u);
    // INTEGER is still 0, so the failed search did not write to the counter row.
    EXPECT_EQ(counter(), "000001/0");
    // A hundred steps are still taken: with 000101 free it is the new number.
    {
        // The block closes this table again before the second form opens the file.
        auto t = header("000101");
        t->Delete();
    }
    auto form = make_form();
    form->ButtonP8B9Click();
    EXPECT_EQ(asked, std::vector<std::string>{"000101"});
    EXPECT_EQ(counter(), "000102/102");
}

// A new receipt is not posted, so it would not belong to the list of posted ones. The form has to
// leave that view for the new receipt to be the current one.
TEST_F(ReceiptNumberingTest, AddFromTheListOfPostedReceiptsOpensTheNewOne) {
    make_tables({"RECHEAD"});
    add_receipt("000001", 1, true);
    add_receipt("000002");
    auto form = make_form();
    form->CheckBox1Click(ReceiptView::Posted);
    // This makes sure the posted view is really in force before "Add"; otherwise the change to All
    // checked below would prove little.
    ASSERT_EQ(form->ReceiptNumber(), "000001");
    form->ButtonP8B9Click();
    ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    // The number follows 000002, which the posted view does not show, so the numbering looks at
    // all headers and not only at those listed.
    EXPECT_EQ(form->ReceiptNumber(), "000003");
    EXPECT_EQ(form->View(), ReceiptView::All);
}

// Proposing a number must not use it up. The question was asked, yet neither a header nor a
// counter row exists afterwards.
TEST_F(ReceiptNumberingTest, CancelledQuestionsAddNothing) {
    make_tables({"RECHEAD"});
    answer_yes = false;
    auto form = make_form();
    form->ButtonP8B9Click();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(headers().empty());
    EXPECT_EQ(counter(), "none");
    EXPECT_FALSE(form->ReceiptPageShown());
}

// The counter follows the number really used: the proposal is ignored, 000500 is stored and the
// counter goes to 000501, although the numbers in between are free.
TEST_F(ReceiptNumberingTest, ANumberChangedInTheQuestionsIsUsedWhenFree) {
    make_tables({"RECHEAD"});
    add_receipt("000001");
    answer.number = "000500";
    auto form = make_form();
    form->ButtonP8B9Click();
    EXPECT_EQ(headers(), (std::vector<std::string>{"000001", "000500"}));
    EXPECT_EQ(counter(), "000501/501");
    EXPECT_EQ(form->ReceiptNumber(), "000500");
}

// ---- the options dialog's number ----

TEST_F(ReceiptNumberingTest, OptionsDialogStoresTheNextNumber) {
    make_tables({"RECHEAD"});
    add_receipt("000001");
    add_receipt("000002");
    auto form = make_form();
    // The handler must be queued before the click, because the click returns only after the dialog
    // has closed. An empty typed text leaves the edit as proposed. The cast to a reference throws
    // if some other dialog appears, so a wrong one cannot pass unnoticed.
    const auto options = [&](const std::string& typed, std::string* shown) {
        scripted.expect_dialog([typed, shown](QDialog& d) {
            auto& dialog = dynamic_cast<TList_OptionDlg&>(d);
            *shown = dialog.AddrMaintEdit1->Text();
            if (!typed.empty()) dialog.AddrMaintEdit1->SetText(typed);
            ui::click(*dialog.OKBtn);
            return dialog.GetModalResult();
        });
        ui::click(*form->ButtonP8B12);
    };
    // Without a counter the last receipt's successor is proposed; OK untouched adds no row.
    std::string shown;
    // Reading the proposal and pressing OK must not create the row; from then on a stored counter
    // would replace the rule of following the last receipt.
    options("", &shown);
    EXPECT_EQ(shown, "000003");
    EXPECT_EQ(counter(), "none");
    // A typed number becomes the counter, its row added.
    options("000050", &shown);
    EXPECT_EQ(counter(), "000050/50");
    options("", &shown);
    EXPECT_EQ(shown, "000050");
    const std::string before = testsupport::read_whole_file(dir.file("SYSVARS.DBF"));
    EXPECT_EQ(counter(), "000050/50");
    // Unchanged, the row stays as it was, byte for byte.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("SYSVARS.DBF")), before);
    // A number without a numeric ending is refused and changes nothing.
    options("ABC", &shown);
    EXPECT_EQ(texts(ui::CallKind::Error).size(), 1u) << scripted.transcript();
    EXPECT_EQ(counter(), "000050/50");
    // The next receipt takes it; the counter moves past it.
    form->ButtonP8B9Click();
    // The counter holds the next number to use, not the last one used, so a free 000050 is itself
    // handed out and the counter then becomes 000051.
    EXPECT_EQ(asked, std::vector<std::string>{"000050"});
    EXPECT_EQ(counter(), "000051/51");
    // A number stored over an existing row replaces STRING and INTEGER.
    EXPECT_TRUE(form->SetNextReceiptNumber("000200"));
    // Both fields must change together; a counter with a new STRING and the old INTEGER would show
    // here as "000200/51".
    EXPECT_EQ(counter(), "000200/200");
}

// ---- two workstations ----

TEST_F(ReceiptNumberingTest, TwoWorkstationsAddingAtOnceGetDistinctNumbers) {
    // Both helper processes work on the same files as this test, so the numbers can only stay
    // distinct through what the processes store and lock there.
    make_tables({"RECHEAD"});
    set_counter("000001");
    testsupport::ChildProcess first, second;
    testsupport::ChildProcess* adders[] = {&first, &second};
    // Both helpers must report ready before the first request. Otherwise the start-up time of one
    // could keep them apart and the adds would never meet.
    for (testsupport::ChildProcess* adder : adders) {
        adder->start(testsupport::helper_path("RECEIPTADDER"), {dir.path()});
        ASSERT_EQ(adder->read_line(30000), std::optional<std::string>("ready"));
    }
    std::vector<std::string> got;
    constexpr int kEach = 50;
    for (int i = 0; i < kEach; ++i) {
        // Both asked at the same moment, so both look up the same counter.
        for (testsupport::ChildProcess* adder : adders)
            ASSERT_TRUE(adder->write_line("add"));
        // Replies are read only after both requests were sent. Reading after each write would make
        // the two take turns and remove the contention.
        for (testsupport::ChildProcess* adder : adders) {
            const std::optional<std::string> line = adder->read_line(30000);
            // The rfind call with position 0 is a prefix test. The prefix "added " has six
            // characters, so substr(6) leaves just the number.
            ASSERT_TRUE(line && line->rfind("added ", 0) == 0) << line.value_or("(nothing)");
            got.push_back(line->substr(6));
        }
    }
    for (testsupport::ChildProcess* adder : adders) {
        // The helper gets no command to stop; the end of its input is the signal, so it has to be
        // closed before waiting.
        adder->close_stdin();
        EXPECT_EQ(adder->wait(), 0);
    }
    // Every "Add" made and opened its own receipt.
    EXPECT_EQ(std::count(got.begin(), got.end(), "-"), 0);
    // A set drops duplicates, so a size of 100 proves that none of the 100 numbers was given
    // twice.
    const std::set<std::string> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), 2u * kEach);
    const std::vector<std::string> stored = headers();
    // The count is checked on the list as well, since a header stored twice would vanish in the
    // set comparison below.
    EXPECT_EQ(stored.size(), 2u * kEach);
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), distinct);
    // The counter stands past the last number handed out.
    const std::string last = *distinct.rbegin();
    // All numbers are six digits wide, so comparing them as text orders them like numbers. The
    // substring cuts off the "/INTEGER" part.
    EXPECT_GT(counter().substr(0, 6), last) << counter();
}

// ---- the customer-transfer path ----

TEST_F(ReceiptNumberingTest, CustomerTransferWithoutAFromStoreCreatesNoHeader) {
    // Both settings run in one test, so the header and counter tables are deleted with their index
    // files and made anew. The form of the first round is destroyed at the end of its pass, before
    // its files are removed.
    for (const bool head_office : {false, true}) {
        SCOPED_TRACE(head_office ? "head office" : "store");
        for (const char* file : {"RECHEAD.DBF", "RECHEAD.CDX", "SYSVARS.DBF", "SYSVARS.CDX"})
            platform::fs::remove_file(dir.file(file));
        make_tables({"RECHEAD", "SYSVARS"});
        transfers_made = 0;
        // This has to be set before make_form, which hands the settings to the form.
        setup.SysHeadOffice = head_office;
        answer = NewReceiptValues{3, 1, 0, "", ""};
        auto form = make_form();
        form->ButtonP8B9Click();
        EXPECT_TRUE(headers().empty());
        EXPECT_EQ(counter(), "none");
        EXPECT_EQ(transfers_made, head_office ? 0 : 1);
        EXPECT_FALSE(form->ReceiptPageShown());
        // A header left in Insert state here would be caught up in the next "Add", which is tried
        // right after this.
        EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
        // The next "Add" opens its receipt again.
        answer = NewReceiptValues{3, 1, 2, "", ""};
        form->ButtonP8B9Click();
        // The number is still 000001, so the round without a header used none up.
        EXPECT_EQ(headers(), std::vector<std::string>{"000001"});
        EXPECT_TRUE(form->ReceiptPageShown());
    }
}

// ---- the mandatory PO number ----

TEST_F(ReceiptNumberingTest, ContinueOnAPendingHeaderWithoutThePoNumberDoesNotOpen) {
    make_tables({"RECHEAD"});
    // The INI file must exist before the form is made, as the option is already expected to be on
    // right afterwards.
    testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[RECEIPTS]\r\nFORCE_INVOICE=1\r\n");
    answer = NewReceiptValues{1, 1, 0, "", ""};
    auto form = make_form();
    ASSERT_TRUE(form->Options().mandatory_po);
    form->show();
    // A header appended whose post has not happened (as after a failed post in "Add").
    form->TableMaster->Append();
    ASSERT_EQ(form->TableMaster->State(), platform::data::DataSetState::Insert);
    // isVisibleTo asks whether the button would show if its tab did. A plain isVisible would also
    // depend on the tab being the current one.
    ASSERT_TRUE(form->ButtonContinue->isVisibleTo(form->TabDetails));
    ui::click(*form->ButtonContinue);
    EXPECT_FALSE(form->ReceiptPageShown());
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabDetails);
    // focusWidget gives the child that last took the focus within the form, so the check does not
    // need the window to be active.
    EXPECT_EQ(form->focusWidget(), form->EditInvoice);
    // The refusal must leave the header pending, with nothing posted and nothing cancelled, so
    // that the user can add the number and try again.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Insert);
    EXPECT_TRUE(headers().empty());
    // With the PO number "Continue" stores and opens it.
    form->TableMaster->FieldByName("INVOICE_").SetAsString("PO-7");
    ui::click(*form->ButtonContinue);
    EXPECT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(headers(), std::vector<std::string>{"000001"});
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabList);
}

// ---- cloning ----

TEST_F(ReceiptNumberingTest, CloneCopiesTheLinesIntoANewReceipt) {
    make_tables({"RECHEAD"});
    for (const char* code : {"A1", "B7", "C3"})
        add_row("PLU.DBF", {{"CODE", code}, {"DESC", std::string("Item ") + code}});
    add_row("RECHEAD.DBF",
            {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}, {"STORE_", "1"}, {"FSTORE_", "3"}});
    add_line("000001", "A1", "2");
    add_line("000001", "B7", "0.5");
    add_line("000001", "C3", "4");
    answer = NewReceiptValues{2, 1, 2, "", ""};
    auto form = make_form();
    form->ItemList().clear();
    form->show();
    ui::click(*form->ButtonClone); // "Copy Receipt"
    EXPECT_EQ(asked, std::vector<std::string>{"000002"}) << scripted.transcript();
    ASSERT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(form->ReceiptNumber(), "000002");
    auto t = header("000002");
    EXPECT_EQ(t->FieldByName("STORE_").AsInteger(), 1); // the stores chosen in the questions
    EXPECT_EQ(t->FieldByName("FSTORE_").AsInteger(), 2);
    const std::vector<std::string> all = lines();
    std::vector<std::string> copied;
    // The source's lines stay in the table, and in CODE order they alternate with the copies, so
    // only those with the new number are compared.
    for (const std::string& line : all)
        if (line.rfind("000002:", 0) == 0) copied.push_back(line);
    EXPECT_EQ(copied, (std::vector<std::string>{"000002:A1:2", "000002:B7:0.5", "000002:C3:4"}));
    // RECDET now holds six lines; a count of 3 shows that the open receipt sees only its own.
    EXPECT_EQ(form->TableDetail->RecordCount(), 3);
}

// The list's pop-up menu is the list page's road to the commands the hidden "Details" tab
// holds: its "Copy Receipt" clones the current receipt and "Delete" asks for it.
TEST_F(ReceiptNumberingTest, TheListGridsPopUpMenuNewEditCopiesAndDeletes) {
    make_tables({"RECHEAD"});
    add_row("PLU.DBF", {{"CODE", "A1"}, {"DESC", "Item A1"}});
    add_row("RECHEAD.DBF",
            {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}, {"STORE_", "1"}, {"FSTORE_", "3"}});
    add_line("000001", "A1", "2");
    answer = NewReceiptValues{2, 1, 2, "", ""};
    auto form = make_form();
    form->show();
    std::vector<std::string> captions;
    // The grid's own action list is compared, so the order of the menu entries counts as well as
    // their texts.
    for (QAction* action : form->DBGrid1->actions())
        captions.push_back(action->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"New", "Edit", "Copy Receipt", "Delete", "Copy Items to Clipboard"}));

    // Triggering the action runs its handler without the menu having to be opened.
    form->ListClone1->trigger();
    EXPECT_EQ(asked, std::vector<std::string>{"000002"}) << scripted.transcript();
    ASSERT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(form->ReceiptNumber(), "000002");
    EXPECT_EQ(form->TableDetail->RecordCount(), 1);
    // Each command is started from the list, so the form goes back to it before the next one.
    form->DMOpeningScreen1Click();

    // After cloning, the copy is the current receipt; this moves back to the source so that "Edit"
    // is seen to open the selected one.
    form->TableMaster->First();
    ASSERT_EQ(form->ReceiptNumber(), "000001");
    form->ListEdit1->trigger();
    ASSERT_TRUE(form->ReceiptPageShown());
    EXPECT_EQ(form->ReceiptNumber(), "000001");
    form->DMOpeningScreen1Click();

    // The answer has to be queued before the trigger, because the confirmation is asked while the
    // handler runs.
    scripted.expect(ui::ModalResult::Cancel);
    form->ListDelete1->trigger();
    EXPECT_EQ(texts(ui::CallKind::Confirmation), std::vector<std::string>{"Delete List #: 000001?"});

    form->ListNew1->trigger();
    // The list holds all proposals since the start of the test. The cancelled "Delete" asked for
    // none, and 000003 follows the copy made above.
    EXPECT_EQ(asked, (std::vector<std::string>{"000002", "000003"}));
    EXPECT_EQ(form->ReceiptNumber(), "000003");
}

// ---- the route and the transfer hub ----

struct RouteCase {
    // The route flag only says whether a row for store 2 to store 1 exists; from_store decides
    // whether that row applies to the new receipt.
    const char* name;
    int from_store;
    int hub;
    bool route;
    int shipvia; // 0: none written
};
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteTest : public ReceiptNumberingTest, public ::testing::WithParamInterface<RouteCase> {};

// The header is filled from two independent sources: the SHIPDATE row gives the two dates, and the
// hub in the INI file gives SHIPVIA.
TEST_P(RouteTest, RouteAndHubFillTheNewHeader) {
    const RouteCase& c = GetParam();
    make_tables({"RECHEAD"});
    if (c.hub)
        testsupport::write_text_file(dir.file("storedesk.ini"),
                                     "[central]\r\ntransferhub=" + std::to_string(c.hub) + "\r\n");
    // 10 March 2026 is a Tuesday: leaving Thursdays (5), arriving Fridays (6).
    if (c.route) add_row("SHIPDATE.DBF", {{"FSTORE_", "2"}, {"STORE_", "1"}, {"SDAY", "5"}, {"DDAY", "6"}});
    answer = NewReceiptValues{2, 1, c.from_store, "", ""};
    auto form = make_form();
    form->ButtonP8B9Click();
    auto t = header("000001");
    // An empty field and a stored 0 both mean that no hub was written, so they are treated alike.
    EXPECT_EQ(t->FieldByName("SHIPVIA").IsNull() ? 0 : t->FieldByName("SHIPVIA").AsInteger(), c.shipvia);
    // Days count from Sunday as 1, which makes the Tuesday day 3. Leaving on day 5 is two days
    // later, the 12th; arriving on day 6 is the 13th.
    if (c.route && c.from_store == 2) {
        EXPECT_EQ(t->FieldByName("SHIP_DATE").AsDateTime(), platform::encode_date(2026, 3, 12));
        EXPECT_EQ(t->FieldByName("DELV_DATE").AsDateTime(), platform::encode_date(2026, 3, 13));
    } else {
        EXPECT_TRUE(t->FieldByName("SHIP_DATE").IsNull());
        EXPECT_TRUE(t->FieldByName("DELV_DATE").IsNull());
    }
}

// With hub 9, goods from store 2 go by way of 9, but goods from store 9 itself need no stop there.
// From store 3 the existing route row does not match, so both dates stay empty.
INSTANTIATE_TEST_SUITE_P(Header, RouteTest,
                         ::testing::Values(RouteCase{"RouteGivesShipAndDeliveryDates", 2, 0, true, 0},
                                           RouteCase{"OtherStoresHaveNoRoute", 3, 0, true, 0},
                                           RouteCase{"HubBetweenTheStores", 2, 9, false, 9},
                                           RouteCase{"HubThatIsTheSourceIsNotNeeded", 9, 9, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A header table may lack SHIPVIA and the two dates. The hub and the route are both set up here,
// so the form has a value for each of the three fields and must pass over them without an error.
TEST_F(ReceiptNumberingTest, OlderHeaderTableWithoutTheRouteFieldsStillGetsItsReceipt) {
    shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/RECHEAD.DEF");
    ASSERT_TRUE(layout.ok());
    std::vector<platform::xbase::FieldSpec> fields;
    // The layout is read from the current schema and only these three fields are dropped, so the
    // rest stays in step with it.
    for (const shared::TableField& f : layout.layout().table_fields)
        if (f.name != "SHIPVIA" && f.name != "SHIP_DATE" && f.name != "DELV_DATE")
            fields.push_back({f.name, f.type, f.width, f.decimals});
    // The IDNUM index is needed because the helpers open RECHEAD in that order.
    make_custom_table("RECHEAD", fields, {{"IDNUM", "IDNUM"}});
    testsupport::write_text_file(dir.file("storedesk.ini"), "[central]\r\ntransferhub=9\r\n");
    add_row("SHIPDATE.DBF", {{"FSTORE_", "2"}, {"STORE_", "1"}, {"SDAY", "5"}, {"DDAY", "6"}});
    answer = NewReceiptValues{2, 1, 2, "", ""};
    auto form = make_form();
    form->ButtonP8B9Click();
    EXPECT_EQ(headers(), std::vector<std::string>{"000001"});
    EXPECT_TRUE(form->ReceiptPageShown());
    EXPECT_TRUE(texts(ui::CallKind::Error).empty()) << scripted.transcript();
}

// ---- deleting ----

struct DeleteCase {
    // The asked member says whether a confirmation is expected; it is not the fixture's list of
    // proposed numbers.
    const char* name;
    bool posted;
    int status;
    bool asked;
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteTest : public ReceiptNumberingTest, public ::testing::WithParamInterface<DeleteCase> {};

// Deleting must take the header and its lines together. Receipt 000014 has a line with the same
// code A1, so a deletion that matched lines by code alone would be noticed.
TEST_P(DeleteTest, DeleteRemovesAnOpenReceiptWithItsLinesOnly) {
    const DeleteCase& c = GetParam();
    make_tables({"RECHEAD"});
    add_receipt("000013", c.status, c.posted);
    add_receipt("000014");
    add_line("000013", "A1", "2");
    add_line("000013", "B7", "1");
    add_line("000014", "A1", "5");
    auto form = make_form();
    // The view is set to All so that posted and cancelled receipts can be located as well.
    form->CheckBox1Click(ReceiptView::All);
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000013"))}));
    // An answer is queued only when a question is expected.
    if (c.asked) scripted.expect(ui::ModalResult::OK);
    ui::click(*form->ButtonP8B10); // "Del"
    const std::vector<std::string> questions = texts(ui::CallKind::Confirmation);
    // A refused deletion asks nothing and leaves both tables as they were.
    if (!c.asked) {
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(headers(), (std::vector<std::string>{"000013", "000014"}));
        EXPECT_EQ(lines().size(), 3u);
        return;
    }
    EXPECT_EQ(questions, std::vector<std::string>{"Delete List #: 000013?"});
    EXPECT_EQ(headers(), std::vector<std::string>{"000014"});
    EXPECT_EQ(lines(), std::vector<std::string>{"000014:A1:5"});
    EXPECT_TRUE(texts(ui::CallKind::Error).empty()) << scripted.transcript();
}

// STATUS decides and not the POSTED_ flag: a set flag with status 0 can still be deleted, as can
// status 4, while statuses 1 and 3 are refused.
INSTANTIATE_TEST_SUITE_P(State, DeleteTest,
                         ::testing::Values(DeleteCase{"Open", false, 0, true},
                                           DeleteCase{"Sent", false, 4, true},
                                           DeleteCase{"PostedFlagOnAnOpenStatus", true, 0, true},
                                           DeleteCase{"Posted", true, 1, false},
                                           DeleteCase{"Cancelled", false, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The question comes before anything is removed, so a cancel has to leave the lines as well as the
// header.
TEST_F(ReceiptNumberingTest, DeleteAnsweredCancelKeepsTheReceipt) {
    make_tables({"RECHEAD"});
    add_receipt("000013");
    add_line("000013", "A1", "2");
    auto form = make_form();
    scripted.expect(ui::ModalResult::Cancel);
    form->ButtonP8B10Click();
    EXPECT_EQ(texts(ui::CallKind::Confirmation), std::vector<std::string>{"Delete List #: 000013?"});
    EXPECT_EQ(headers(), std::vector<std::string>{"000013"});
    EXPECT_EQ(lines(), std::vector<std::string>{"000013:A1:2"});
}

// ---- opening ----

TEST_F(ReceiptNumberingTest, OpeningTakesTheStyleLayoutFromTheIndexSetting) {
    make_tables({"RECHEAD"});
    add_receipt("000001");
    add_line("000001", "A1", "2");
    testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[VisibleFields]\r\nSTYLE_=1\r\n");
    // The second pass rewrites the setting and makes a new form, so the layout is seen to follow
    // the file. STYLE_ is made visible in both passes, which leaves the index name as the only
    // difference.
    for (const auto& [setting, style] : {std::pair{"STYLE#", true}, std::pair{"code", false}}) {
        SCOPED_TRACE(setting);
        testsupport::write_text_file(dir.file("i_plumn.ini"),
                                     std::string("[i_plumn]\r\nindexname=") + setting + "\r\n");
        auto form = make_form();
        form->show();
        // Calling the signal directly stands for the mouse event and reaches whatever is connected
        // to it.
        form->DBGrid1->cellDoubleClicked(0, 0); // a double-click on the list opens it
        ASSERT_TRUE(form->ReceiptPageShown());
        EXPECT_EQ(form->TableDetail->RecordCount(), 1);
        EXPECT_EQ(form->ButtonPrint->text().toStdString(), "Print");
        std::vector<std::string> columns;
        for (const auto& column : form->DBGrid2->Columns())
            columns.push_back(platform::upper_cp1252(column.field_name));
        // The style layout leads with the style number; the standard one with the code.
        ASSERT_FALSE(columns.empty());
        // The check works both ways: for the style setting the first column must not be CODE, for
        // the standard one it must be.
        EXPECT_EQ(columns.front() != "CODE", style) << columns.front();
        // isHidden is true only for a widget that was itself hidden, not for one that merely sits
        // on a page out of view.
        EXPECT_TRUE(form->bbtnSendHeadOffice->isHidden());
    }
}

// Header and line are both in Edit state when "Save" is triggered, and one command has to post the
// two.
TEST_F(ReceiptNumberingTest, FileSaveStoresTheHeaderAndTheLineBeingEdited) {
    make_tables({"RECHEAD"});
    add_receipt("000001");
    add_line("000001", "A1", "2");
    auto form = make_form();
    form->ButtonP8B8Click();
    ASSERT_TRUE(form->ReceiptPageShown());
    ASSERT_TRUE(form->MenuFile->actions().contains(form->Save1));
    form->TableMaster->Edit();
    form->TableMaster->FieldByName("CTRL_QTY").SetAsFloat(7);
    form->TableDetail->First();
    form->TableDetail->Edit();
    form->TableDetail->FieldByName("UNP_RCPT").SetText("5"); // as the grid stores a typed text
    form->Save1->trigger();
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(form->TableDetail->State(), platform::data::DataSetState::Browse);
    // The value is read through a newly opened table, so 7 must have reached the file and not just
    // the form's record buffer.
    EXPECT_EQ(header("000001")->FieldByName("CTRL_QTY").AsFloat(), 7);
    EXPECT_EQ(lines(), std::vector<std::string>{"000001:A1:5"});
    EXPECT_TRUE(texts(ui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(ReceiptNumberingTest, SendHeadOfficeShowsForCustomerTransfersOfTheCasavelEdition) {
    make_tables({"RECHEAD"});
    testsupport::write_text_file(dir.file("storedesk.ini"), "[client]\r\nname=Casavel\r\n");
    // The button depends on two fields: RCPT_TYPE 3 makes it show, and STATUS 4 then leaves it
    // visible but disabled. For a hidden button the enabled value is not checked.
    const struct {
        const char* idnum;
        int rcpt_type;
        int status;
        bool shown;
        bool enabled;
    } cases[] = {{"000001", 3, 0, true, true}, {"000002", 3, 4, true, false}, {"000003", 1, 0, false, false}};
    for (const auto& c : cases)
        add_row("RECHEAD.DBF", {{"IDNUM", c.idnum},
                                {"TYPE", "1"},
                                {"STATUS", std::to_string(c.status)},
                                {"RCPT_TYPE", std::to_string(c.rcpt_type)}});
    auto form = make_form();
    ASSERT_TRUE(form->IsCasavelEdition());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idnum);
        ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string(c.idnum))}));
        form->ButtonP8B8Click();
        ASSERT_TRUE(form->ReceiptPageShown());
        EXPECT_EQ(!form->bbtnSendHeadOffice->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(form->bbtnSendHeadOffice->isEnabled(), c.enabled);
            EXPECT_EQ(form->bbtnSendHeadOffice->text().toStdString(), "Send Head Office");
        }
        // The form returns to the list so that the next receipt is opened from there and the
        // button's state is worked out again.
        form->DMOpeningScreen1Click();
    }
}

} // namespace
} // namespace receivedesk
