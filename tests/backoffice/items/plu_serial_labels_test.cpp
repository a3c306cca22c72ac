// The item window's serial kinds and their panels, the rental-term texts, the ticket file
// editor, the serial-number master price, the label dialog and batch, the packing-slip
// choice and the quick view's delete, all through the window opened on fixture tables.
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "backoffice/items/label_batch.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/labels/form_plu_print_labels.h"
#include "child_process.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "plu_form_fixture.h"
#include "shared/settings/termtag.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;

// The position in the list is the number stored in SERIAL_: "No" is 0, "Rental" 6, "GAS" 8 and
// "Pool Admission" 11. The tests depend on this order, so a new kind belongs at the end.
const std::vector<std::string> kSerialKinds{"No",
                                            "Serial 1",
                                            "Serial 2",
                                            "Serial 3",
                                            "Serial 4",
                                            "Serial 5",
                                            "Rental",
                                            "Property Rental",
                                            "GAS",
                                            "Individual Admission",
                                            "Child Admission",
                                            "Pool Admission"};

class PluSerialTest : public PluFormTest {
protected:
    // The callback runs after the code and description are set, so it can add fields or replace
    // those two.
    void add_item(const std::string& code, const std::function<void(pd::Table&)>& more = {}) {
        add("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            if (more) more(t);
        });
    }
    // Opens the window, gives it the serial kinds `kinds` in place of the opening's and shows
    // the item `code`.
    bo::TFrmPLUman& open_at(const std::string& code, const std::vector<std::string>& kinds = kSerialKinds) {
        // The kinds are replaced before the item is located, so what the window shows for that
        // item is worked out from the new list. The checks here do not stop the test; they report
        // and go on.
        bo::TFrmPLUman& w = open();
        EXPECT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
        w.DBComboBox2->Clear();
        for (const std::string& kind : kinds)
            w.DBComboBox2->AddItem(kind);
        w.Table1->First();
        EXPECT_TRUE(w.Table1->Locate("CODE", {code}));
        return w;
    }
    static pd::Field& field(bo::TFrmPLUman& w, const char* name) { return w.Table1->FieldByName(name); }
    // Goes by the control's own hidden flag, so the window need not be on screen. A null pointer
    // counts as not shown.
    static bool shown(const QWidget* c) { return c && !c->isHidden(); }
    // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by the user.
    // The signal is sent by hand so that the window's handler runs.
    static void choose_kind(bo::TFrmPLUman& w, int index) {
        w.DBComboBox2->setCurrentIndex(index);
        Q_EMIT w.DBComboBox2->activated(index);
    }
};

// ---- serial kinds ----

struct KindCase {
    const char* name;
    int kind;
    const char* shown;
    // Which groups of controls the kind brings up: ticket quantity, tobacco weight, the rental
    // panel and the property panel.
    bool tickets, tobacco, rental, property;
};
// Prints the case name with its kind number in GoogleTest's messages.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name << " (kind " << c.kind << ")";
}

class PluSerialKindTest : public PluSerialTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PluSerialKindTest, TheKindPicksItsTextAndItsControls) {
    const KindCase& c = GetParam();
    add_item("123", [&](pd::Table& t) { t.FieldByName("SERIAL_").SetAsInteger(c.kind); });
    bo::TFrmPLUman& w = open_at("123");
    EXPECT_EQ(field(w, "SERIAL_").DisplayText(), c.shown);
    // The tag keeps the stored number even when the list has no text for it, so 12 shows "No" but
    // stays 12.
    EXPECT_EQ(w.SerialKindTag(), c.kind);
    // The quantity box and its caption must appear and vanish together.
    EXPECT_EQ(shown(w.dbedTicketQty), c.tickets);
    EXPECT_EQ(shown(w.CaptionOf(w.dbedTicketQty)), c.tickets);
    EXPECT_EQ(shown(w.dbedTobaccoWeight), c.tobacco);
    EXPECT_EQ(shown(w.PanelDBComboBox2), c.rental);
    EXPECT_EQ(shown(w.PropertyRentals), c.property);
    if (c.tickets) {
        // The caption sits 3 pixels below the top of its box when a stored record is shown.
        EXPECT_EQ(w.dbedTicketQty->y(), 120);
        EXPECT_EQ(w.CaptionOf(w.dbedTicketQty)->y(), 123);
    }
    if (c.property) {
        EXPECT_EQ(w.PropertyRentals->pos(), QPoint(300, 475));
    }
}

// Kinds 12 and -1 lie outside the list's 0 to 11 and show "No" like kind 0. They do not bring up
// the tobacco weight, though, since that goes by the number and not by the text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PluSerialKindTest,
    ::testing::Values(KindCase{"None", 0, "No", false, true, false, false},
                      KindCase{"Tickets", 3, "Serial 3", true, false, false, false},
                      KindCase{"Rental", 6, "Rental", false, false, true, false},
                      KindCase{"PropertyRental", 7, "Property Rental", false, false, false, true},
                      KindCase{"Admission", 11, "Pool Admission", false, false, false, false},
                      KindCase{"BeyondTheList", 12, "No", false, false, false, false},
                      KindCase{"Negative", -1, "No", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluSerialTest, RentalKindsNeedTheirListItems) {
    add_item("123", [](pd::Table& t) { t.FieldByName("SERIAL_").SetAsInteger(6); });
    // The list ends at index 2, so the stored 6 has no entry. The text falls back to "No" and the
    // rental panel stays hidden, although the same number shows it with the full list.
    bo::TFrmPLUman& w = open_at("123", {"No", "Serial 1", "Serial 2"});
    EXPECT_EQ(field(w, "SERIAL_").DisplayText(), "No");
    EXPECT_FALSE(shown(w.PanelDBComboBox2));
}

TEST_F(PluSerialTest, ATypedKindStoresItsIndexAndAnUnknownTextStoresZero) {
    add_item("123");
    bo::TFrmPLUman& w = open_at("123");
    w.Table1->Edit();
    // The typed text is looked up in the list and its position is stored: "GAS" becomes 8, and the
    // tag follows at once.
    field(w, "SERIAL_").SetText("GAS");
    EXPECT_EQ(field(w, "SERIAL_").AsInteger(), 8);
    EXPECT_EQ(w.SerialKindTag(), 8);
    // A text that is not in the list stores 0, the same as "No", so the earlier 8 does not linger.
    field(w, "SERIAL_").SetText("Bicycle");
    EXPECT_EQ(field(w, "SERIAL_").AsInteger(), 0);
    w.Table1->Cancel();
}

TEST_F(PluSerialTest, ChoosingRentalKindsInEditShowsTheirPanels) {
    add_item("123");
    bo::TFrmPLUman& w = open_at("123");
    w.Table1->Edit();
    // The record is in edit state, so the choice can be written to SERIAL_ as well as change the
    // panels.
    choose_kind(w, 6);
    EXPECT_EQ(field(w, "SERIAL_").AsInteger(), 6);
    EXPECT_TRUE(shown(w.PanelDBComboBox2));
    EXPECT_FALSE(shown(w.PropertyRentals));
    EXPECT_TRUE(shown(w.findChild<QWidget*>("DBComboBoxRENTALDays")));
    EXPECT_TRUE(shown(w.findChild<QWidget*>("DBComboBoxDUETIME")));

    // Puts the box in a third state that a normal click would not leave, so that the plain
    // Unchecked below can only come from choosing the property kind.
    w.hasElectricity->setTristate(true);
    w.hasElectricity->setCheckState(Qt::PartiallyChecked);
    choose_kind(w, 7);
    EXPECT_FALSE(shown(w.PanelDBComboBox2));
    EXPECT_TRUE(shown(w.PropertyRentals));
    EXPECT_EQ(w.PropertyRentals->pos(), QPoint(300, 475));
    EXPECT_EQ(w.hasElectricity->checkState(), Qt::Unchecked);

    choose_kind(w, 3);
    EXPECT_FALSE(shown(w.PropertyRentals));
    EXPECT_TRUE(shown(w.dbedTicketQty));
    // Here the caption stands at 120. When a stored ticket item is shown it stands at 123, so the
    // two routes place it differently and a change to one does not carry over to the other.
    EXPECT_EQ(w.CaptionOf(w.dbedTicketQty)->y(), 120);
    w.Table1->Cancel();
}

TEST_F(PluSerialTest, ALogicalSerialFieldTakesOnlyTheYesItemAsTrue) {
    // Takes the real table layout and alters one row of it, so the rest of the item table stays as
    // the window expects.
    std::string layout = testsupport::read_whole_file(build_paths::schema_dir() + "/PLU.DEF");
    const std::size_t at = layout.find("SERIAL?");
    ASSERT_NE(at, std::string::npos);
    std::size_t end = layout.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    // Steps back over the carriage return so that end - 1 is the last real character of the row,
    // whichever line ending the file uses.
    if (layout[end - 1] == '\r') --end;
    // Guards the overwrite on the next line: if the row no longer ends as expected, the test stops
    // here and does not build a table from a spoilt layout.
    ASSERT_EQ(layout[end - 1], '2');
    layout[end - 1] = '1'; // a one-byte kind-0 field: logical
    ASSERT_NO_FATAL_FAILURE(rebuild_item_table(layout));
    // The column written SERIAL? in the layout is reached as SERIAL_ through the table.
    add_item("123", [](pd::Table& t) { t.FieldByName("SERIAL_").SetAsBoolean(true); });
    bo::TFrmPLUman& w = open_at("123", {"No", "Yes"});
    ASSERT_EQ(field(w, "SERIAL_").DataType(), pd::FieldType::Boolean);
    EXPECT_EQ(field(w, "SERIAL_").DisplayText(), "Yes");
    w.Table1->Edit();
    for (const char* text : {"No", "Maybe", ""}) {
        // Set to true before each text, so the false that follows must come from that text and not
        // from an earlier round.
        field(w, "SERIAL_").SetText("Yes");
        field(w, "SERIAL_").SetText(text);
        EXPECT_FALSE(field(w, "SERIAL_").AsBoolean()) << text;
    }
    field(w, "SERIAL_").SetText("Yes");
    EXPECT_TRUE(field(w, "SERIAL_").AsBoolean());
    w.Table1->Cancel();
}

// ---- rental terms ----

TEST_F(PluSerialTest, RentalTermsShowAndStoreThroughTheirFields) {
    add_item("123", [](pd::Table& t) {
        t.FieldByName("SERIAL_").SetAsInteger(6);
        // Stored as four digits and shown with a colon: "1330" reads 13:30.
        t.FieldByName("DUETIME").SetAsString("1330");
        t.FieldByName("RENTALDAYS").SetAsFloat(0);
        // A method number that has no text of its own is shown as the plain number 7.
        t.FieldByName("FINEMETHOD").SetAsInteger(7);
    });
    bo::TFrmPLUman& w = open_at("123");
    EXPECT_EQ(field(w, "DUETIME").DisplayText(), "13:30");
    EXPECT_EQ(field(w, "RENTALDAYS").DisplayText(), "None");
    EXPECT_EQ(field(w, "FINEMETHOD").DisplayText(), "7");
    w.Table1->Edit();
    // A bare hour is completed to four digits, so "9" is stored as "0900".
    field(w, "DUETIME").SetText("9");
    EXPECT_EQ(field(w, "DUETIME").AsString(), "0900");
    // "930" has no colon and "25:00" has no such hour. Both throw, and the stored 0900 must
    // survive the refusal.
    for (const char* refused : {"930", "25:00"}) {
        try {
            field(w, "DUETIME").SetText(refused);
            // Reached only when the call above did not throw, which turns a silent acceptance into
            // a failure.
            ADD_FAILURE() << refused << " was stored";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Invalid time") << refused;
        }
        EXPECT_EQ(field(w, "DUETIME").AsString(), "0900") << refused;
    }
    field(w, "DUETIME").SetText("Noon");
    EXPECT_EQ(field(w, "DUETIME").DisplayText(), "Noon");
    // Text that is no time at all clears the field and raises no error, unlike the malformed times
    // above.
    field(w, "DUETIME").SetText("xyz");
    EXPECT_TRUE(field(w, "DUETIME").IsNull());
    field(w, "RENTALDAYS").SetText("3");
    EXPECT_EQ(field(w, "RENTALDAYS").AsFloat(), 3.0);
    // A text without a number stores 0, which the field shows as "None".
    field(w, "RENTALDAYS").SetText("x");
    EXPECT_EQ(field(w, "RENTALDAYS").AsFloat(), 0.0);
    // The word is stored as its number, 1, and turned back into the word for display.
    field(w, "FINEMETHOD").SetText("CUMULATIVE");
    EXPECT_EQ(field(w, "FINEMETHOD").AsInteger(), 1);
    EXPECT_EQ(field(w, "FINEMETHOD").DisplayText(), "CUMULATIVE");
    w.Table1->Cancel();
}

// ---- ticket files ----

class PluTicketTest : public PluSerialTest {};

TEST_F(PluTicketTest, TheShownItemsTicketFileLoadsIntoTheEditor) {
    // The file is in a single-byte code page, where \xE9 is the accented e, and uses CR LF line
    // ends. The editor must show the same letter with plain line feeds and no extra line after the
    // last one.
    testsupport::write_text_file(data() + "/T1.TXT", "ADMIT ONE\r\nCaf\xE9 entrance\r\n");
    add_item("123", [](pd::Table& t) { t.FieldByName("TCK_FNAME").SetAsString("T1.TXT"); });
    add_item("124", [](pd::Table& t) { t.FieldByName("TCK_FNAME").SetAsString("MISSING.TXT"); });
    add_item("125");
    bo::TFrmPLUman& w = open_at("123");
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "ADMIT ONE\nCaf\u00e9 entrance");
    EXPECT_EQ(field(w, "TCK_METHOD").DisplayText(), "Consolidated");
    // Moving to another record is enough to load its ticket file; no button is pressed.
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("124")}));
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "[!] Error: Ticket file not found.");
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("125")}));
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "");
}

TEST_F(PluTicketTest, SaveWritesTheEditorAndLoadReadsItBack) {
    add_item("123", [](pd::Table& t) { t.FieldByName("TCK_FNAME").SetAsString("T2.TXT"); });
    bo::TFrmPLUman& w = open_at("123");
    w.ticketContents->setPlainText("FIRST\nSECOND \u00e9");
    w.saveTicket->click();
    // The way back to disk: line feeds become CR LF, the accented e becomes one byte again, and
    // the last line gets a line end that the editor text lacks.
    EXPECT_EQ(testsupport::read_whole_file(data() + "/T2.TXT"), "FIRST\r\nSECOND \xE9\r\n");
    // Cleared first, so the text can only come from the file.
    w.ticketContents->clear();
    w.loadTicketFileContentsButton->click();
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "FIRST\nSECOND \u00e9");
    w.ticketContents->clear();
    // Enter is sent to the file-name box itself, since that box is what answers the key by
    // loading.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.ticketFilename, &enter);
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "FIRST\nSECOND \u00e9")
        << "Enter in the name loads";
}

TEST_F(PluTicketTest, AnEmptyNameSavesNothingAndAPathIsRefused) {
    // A file outside the data folder that the ticket name of item 124 points towards. Its content
    // shows whether a save reached it.
    testsupport::write_text_file(prog() + "/SYSTAG.DAT", "settings");
    add_item("123");
    add_item("124", [](pd::Table& t) { t.FieldByName("TCK_FNAME").SetAsString("..\\prog\\SYSTAG.DAT"); });
    bo::TFrmPLUman& w = open_at("123");
    // The folder listing is compared as a whole, so a new file under whatever name would be
    // noticed.
    const auto before = platform::fs::list_directory(data());
    w.ticketContents->setPlainText("X");
    w.saveTicket->click();
    EXPECT_EQ(platform::fs::list_directory(data()), before) << "no name: nothing written";

    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("124")}));
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "[!] Error: Ticket file name not allowed.");
    w.ticketContents->setPlainText("OVERWRITTEN");
    w.saveTicket->click();
    EXPECT_EQ(testsupport::read_whole_file(prog() + "/SYSTAG.DAT"), "settings");
    // After the refused save the message stands in the editor again in place of the typed text.
    EXPECT_EQ(w.ticketContents->toPlainText().toStdString(), "[!] Error: Ticket file name not allowed.");
}

// ---- serial-number master price ----

class PluSerialMasterTest : public PluSerialTest {
protected:
    // The base set-up comes first because it prepares the folders; the serial table must exist
    // before the window opens.
    void SetUp() override {
        PluSerialTest::SetUp();
        build("SNMASTER");
    }
    // Each row starts at price 1, so a row that a save has repriced stands out from the rest.
    void add_serial(const std::string& code, const std::string& esn, int status) {
        add("snmaster", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("ESN").SetAsString(esn);
            t.FieldByName("STATUS").SetAsInteger(status);
            t.FieldByName("PRICE").SetAsFloat(1);
        });
    }
    // Opens a fresh table on each call and so reads what is stored. The result is keyed by the
    // trimmed ESN, so a test needs distinct serials.
    std::map<std::string, double> prices() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("snmaster");
        t.Open();
        std::map<std::string, double> out;
        for (t.First(); !t.Eof(); t.Next())
            out[platform::trim(t.FieldByName("ESN").AsString())] = t.FieldByName("PRICE").AsFloat();
        return out;
    }
    // Its assertion ends this helper but not the caller, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void post_price(bo::TFrmPLUman& w, const std::string& code, double price) {
        ASSERT_TRUE(w.Table1->Locate("CODE", {code}));
        w.Table1->Edit();
        field(w, "PRICE").SetAsFloat(price);
        w.Table1->Post();
    }
};

TEST_F(PluSerialMasterTest, SavingASerializedItemPricesItsSerialsInStock) {
    add_item("123", [](pd::Table& t) { t.FieldByName("SERIAL_").SetAsInteger(1); });
    add_item("12'3", [](pd::Table& t) { t.FieldByName("SERIAL_").SetAsInteger(2); });
    add_item("777");
    add_serial("123", "A", 0);
    add_serial("123", "B", 1);
    add_serial("12'3", "C", 0);
    add_serial("777", "D", 0);
    bo::TFrmPLUman& w = open_at("123");
    ASSERT_NO_FATAL_FAILURE(post_price(w, "123", 12.50));
    // Of the four rows only A changes: it belongs to item 123 and has status 0. B has the same
    // code but status 1, and C and D belong to other items.
    EXPECT_EQ(prices(), (std::map<std::string, double>{{"A", 12.5}, {"B", 1}, {"C", 1}, {"D", 1}}));
    ASSERT_NO_FATAL_FAILURE(post_price(w, "12'3", 7.25));
    // The apostrophe in 12'3 must not end a quoted text early in the lookup of the serial rows.
    EXPECT_EQ(prices().at("C"), 7.25) << "a quote in the code is matched as data";
    ASSERT_NO_FATAL_FAILURE(post_price(w, "777", 3));
    EXPECT_EQ(prices().at("D"), 1) << "an item without a serial kind leaves its rows";
}

// ---- labels ----

class PluLabelTest : public PluSerialTest {
protected:
    // The current folder is changed to the program folder before the terminal settings are
    // written. The batch path stored there is relative, and batch() looks for the file below that
    // folder.
    void SetUp() override {
        PluSerialTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(prog());
        shared::TTermTag term(prog(), "Terminal.sys");
        term.writeio_setup2(0, "LABELS\\BATCH.TXT");
        ASSERT_TRUE(term.Post());
        add_item("123", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(2); });
    }
    // The current folder belongs to the whole process, so it is put back or later tests would
    // start in this one's folder.
    void TearDown() override {
        PluSerialTest::TearDown();
        std::filesystem::current_path(previous);
    }
    // A missing file gives "(none)", so it cannot be mistaken for a file without content.
    std::string batch() const {
        const std::string path = prog() + "/LABELS/BATCH.TXT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("(none)");
    }
    // The label dialog answers `result` with the quantity text.
    void fake_dialog(bo::TFrmPLUman& w, int result, std::string quantity) {
        // Replaces the label dialog with one that answers at once. The result and quantity are
        // captured by copy, because the window calls this after the helper has returned. The
        // arguments it receives are kept for the test to inspect.
        w.LabelDialog = [this, result, quantity](pd::DataSet* table, const std::string& code,
                                                 std::string& q) {
            dialog_code = code;
            dialog_table = table;
            q = quantity;
            return result;
        };
    }
    std::filesystem::path previous;
    std::string dialog_code;
    pd::DataSet* dialog_table = nullptr;
};

// A batch line is the code, a comma and the quantity. "3" is taken as typed, while "x" is no
// number and counts as 1. New lines go after the old ones.
TEST_F(PluLabelTest, AddToBatchAppendsTheQuantityOrOne) {
    bo::TFrmPLUman& w = open_at("123");
    fake_dialog(w, bo::kAddToBatchResult, "3");
    w.bitbtnPrintLabels->click();
    EXPECT_EQ(dialog_code, "123");
    EXPECT_EQ(dialog_table, w.Table1);
    EXPECT_EQ(batch(), "123,3\r\n") << "the folder is made with the file";
    fake_dialog(w, bo::kAddToBatchResult, "x");
    w.bitbtnPrintLabels->click();
    EXPECT_EQ(batch(), "123,3\r\n123,1\r\n");
    // OK means the labels were printed from the dialog, so the batch file must stay as it was.
    fake_dialog(w, static_cast<int>(pu::ModalResult::OK), "5");
    w.bitbtnPrintLabels->click();
    EXPECT_EQ(batch(), "123,3\r\n123,1\r\n") << "printed, not batched";
}

TEST_F(PluLabelTest, QuickViewPrintLabelPostsTheEditAndReturnsToIt) {
    bo::TFrmPLUman& w = open_at("123");
    fake_dialog(w, bo::kAddToBatchResult, "2");
    w.Table1->Edit();
    field(w, "DESC").SetAsString("Changed");
    w.bitbtnPrintLabelQuickAdd->click();
    // The edit had to be posted for the label to use saved data, and a new edit is then opened so
    // the user can go on.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    EXPECT_EQ(batch(), "123,2\r\n");
    // Cancels the reopened edit. The description keeps the new text, which shows it was posted
    // before the label was made.
    w.Table1->Cancel();
    EXPECT_EQ(field(w, "DESC").AsString(), "Changed") << "the pending edit was written";
}

TEST_F(PluLabelTest, APriceChangeAddsOneLabelWhenTheOptionIsOn) {
    // Written before the window opens, so the option is on when the form reads its settings.
    testsupport::write_text_file(data() + "/i_plumn.ini", "[Labels]\r\nPriceChangeLabelBatch=1\r\n");
    bo::TFrmPLUman& w = open_at("123");
    ASSERT_TRUE(w.FormOptions().PriceChangeLabelBatch);
    w.Table1->Edit();
    // Three changes within one edit still give one label line, because the batch is written for
    // the post and not for each change of the field.
    for (double price : {3.0, 4.0, 5.0})
        field(w, "PRICE").SetAsFloat(price);
    w.Table1->Post();
    EXPECT_EQ(batch(), "123,1\r\n");
    // A post that leaves the price alone must not add a second line.
    w.Table1->Edit();
    field(w, "DESC").SetAsString("No price change");
    w.Table1->Post();
    EXPECT_EQ(batch(), "123,1\r\n");
}

TEST_F(PluLabelTest, WithoutTheOptionAPriceChangeAddsNothing) {
    bo::TFrmPLUman& w = open_at("123");
    w.Table1->Edit();
    field(w, "PRICE").SetAsFloat(9);
    w.Table1->Post();
    EXPECT_EQ(batch(), "(none)");
}

TEST(LabelBatchFileTest, NoBatchPathIsAnError) {
    testsupport::TempDir dir;
    // A fresh folder holds no terminal settings and so no batch path. That is reported by an
    // exception and not by a blank path.
    EXPECT_THROW(bo::LabelBatchPath(dir.path()), std::exception);
}

TEST(LabelBatchFileTest, TwoStationsAppendingAtOnceLeaveWholeLines) {
    testsupport::TempDir dir;
    const std::string path = dir.file("batch/LABELS.TXT");
    testsupport::ChildProcess a, b;
    // Both helper processes are started before either is waited for, so their 500 appends each can
    // overlap in the same file.
    a.start(testsupport::helper_path("LABELBATCH"), {path, "A", "500"});
    b.start(testsupport::helper_path("LABELBATCH"), {path, "B", "500"});
    EXPECT_EQ(a.read_line(), "done");
    EXPECT_EQ(b.read_line(), "done");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    const std::string text = testsupport::read_whole_file(path);
    std::set<std::string> seen;
    std::size_t lines = 0, from = 0;
    // Cuts the text at each CR LF. When the loop ends, from stands just after the last one, so it
    // equals the file size only if no partial line follows.
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        seen.insert(text.substr(from, end - from));
        ++lines;
    }
    EXPECT_EQ(from, text.size()) << "the file ends with a whole line";
    // Works together with the loop below: 1000 lines in all, and all 1000 expected texts present,
    // means each was written exactly once and none was torn or lost.
    EXPECT_EQ(lines, 1000u);
    for (int n = 1; n <= 500; ++n) {
        EXPECT_TRUE(seen.count("A" + std::to_string(n) + ",1")) << n;
        EXPECT_TRUE(seen.count("B" + std::to_string(n) + ",1")) << n;
    }
}

// ---- packing slips and the quick view's delete ----

class PluSlipTest : public PluSerialTest {
protected:
    // Three of the four slip flags start set; the barcode flag is left alone so that a test can
    // switch it on.
    void SetUp() override {
        PluSerialTest::SetUp();
        add_item("123", [](pd::Table& t) {
            for (const char* f : {"PSLIP_PRIM", "PSLIP_SEC", "PSLIP_REM"})
                t.FieldByName(f).SetAsBoolean(true);
        });
    }
    // The values come back in the order primary, secondary, barcode, remote-field PSLIP_REM, which
    // the expected lists below follow.
    std::vector<bool> slips(bo::TFrmPLUman& w) {
        std::vector<bool> out;
        for (const char* f : {"PSLIP_PRIM", "PSLIP_SEC", "PSLIP_BAR", "PSLIP_REM"})
            out.push_back(field(w, f).AsBoolean());
        return out;
    }
};

TEST_F(PluSlipTest, CheckingTheBarcodeBoxWhileEditingClearsTheOthers) {
    bo::TFrmPLUman& w = open_at("123");
    w.Table1->Edit();
    w.findChild<QCheckBox*>("dbchkbxSlipBarcode")->click();
    EXPECT_EQ(slips(w), (std::vector<bool>{false, false, true, false}));
    // The box on the form must follow the field, so the user sees the other choice go off.
    EXPECT_FALSE(w.findChild<QCheckBox*>("dbchkbxSlipPrimary")->isChecked());
    w.Table1->Cancel();
}

TEST_F(PluSlipTest, WhileInsertingTheOtherBoxesStay) {
    bo::TFrmPLUman& w = open_at("123");
    w.Table1->Append();
    // The appended record is a new one and does not take the flags of item 123, so they are set
    // again before the click.
    for (const char* f : {"PSLIP_PRIM", "PSLIP_SEC", "PSLIP_REM"})
        field(w, f).SetAsBoolean(true);
    w.findChild<QCheckBox*>("dbchkbxSlipBarcode")->click();
    // All four stay set: the clearing seen in the edit test does not apply to a record that is
    // still being inserted.
    EXPECT_EQ(slips(w), (std::vector<bool>{true, true, true, true}));
    w.Table1->Cancel();
}

TEST_F(PluSerialTest, QuickViewDeleteAsksWithNoFocusedAndDeletesOnYes) {
    add_item("123", [](pd::Table& t) { t.FieldByName("PRICE").SetAsFloat(4.5); });
    bo::TFrmPLUman& w = open_at("123");
    // Queued before the click, because the question is asked and answered within it.
    ui.expect(pu::ModalResult::No);
    w.bbtnQuickEditDelete->click();
    const auto asked = ui.calls_of(pu::CallKind::Confirmation);
    // Stops the test before back() is used on a list without entries.
    ASSERT_FALSE(asked.empty());
    // The parts are separated by carriage returns and the price has two decimals, so 4.5 reads
    // 4.50.
    EXPECT_EQ(asked.back().text, "Delete Code: 123\rDescription: Item 123\rPrice: 4.50");
    EXPECT_EQ(asked.back().default_button, pu::ModalResult::No);
    EXPECT_TRUE(w.Table1->Locate("CODE", {std::string("123")})) << "No keeps the item";
    ui.expect(pu::ModalResult::Yes);
    w.bbtnQuickEditDelete->click();
    EXPECT_FALSE(w.Table1->Locate("CODE", {std::string("123")}));
}

TEST_F(PluSerialTest, TheAdditionalMessageCaptionNamesTheStoresDescription) {
    {
        // The inner block ends the settings object's life before the window opens, so the window
        // reads the posted text.
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writeAdditionalMessagesDescription("Gift Note");
        ASSERT_TRUE(store.Post());
    }
    bo::TFrmPLUman& w = open();
    w.ShowAdditionalMessageCaption();
    // The stored description is placed between "Print " and a colon.
    EXPECT_EQ(w.lblAdditionalMessages->text().toStdString(), "Print Gift Note:");
    EXPECT_FALSE(w.lblAdditionalMessages->isHidden());
}

TEST_F(PluLabelTest, TheSuitesLabelDialogHandsItsQuantityToTheBatch) {
    bo::TFrmPLUman& w = open_at("123");
    // Here LabelDialog is not replaced, so the window's own dialog comes up. The cast relies on
    // the print button opening exactly that dialog type.
    ui.expect_dialog([](QDialog& shown) {
        auto& dialog = static_cast<bo::TFormPluPrintLabel&>(shown);
        dialog.Edit2->SetText("4");
        // The click on the batch button sets the dialog's modal result, which is then handed back
        // as the answer. The quantity 4 thus travels from the edit box to the batch line.
        dialog.BitBtnBatch->click();
        return dialog.GetModalResult();
    });
    w.bitbtnPrintLabels->click();
    EXPECT_EQ(batch(), "123,4\r\n") << ui.transcript();
}

} // namespace
