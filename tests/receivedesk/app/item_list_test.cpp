// The item list over tables made by tablesmith: a receipt copied to the clipboard from the
// list grid's pop-up menu and the receipt page's File menu, lists read into the item list
// record (headers, default columns, numbers, long lines and texts), lists turned into lines
// of the open receipt (accumulation, unknown codes, costs), and a stored line locked by a
// helper process.
#include "receivedesk/app/receive_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <ostream>

#include "child_process.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace data = platform::data;
using Row = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// Holds the clipboard text in memory and counts the writes. The count shows what the text alone
// cannot: whether a command that should copy nothing wrote the same text again.
class FakeClipboard : public ReceiveClipboard {
public:
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override {
        text = t;
        ++sets;
    }
    // A text that no copy produces, so a test can tell that nothing has been written yet.
    std::string text = "untouched";
    int sets = 0;
};

// Sets up two open receipts, 000001 and 000002, and three items, so tests can check that work on
// one receipt leaves the other alone. make_form() stays on the list page and open_receipt() goes
// on to the receipt page; stored() reads the lines from disk and rows() those the page holds.
class ItemListTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR", "STYLE", "PLUSTORE"});
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}});
        add_row("RECHEAD.DBF", {{"IDNUM", "000002"}, {"TYPE", "1"}, {"STATUS", "0"}});
        // Each item serves certain tests: A1 has both costs, B7 has no ACTUALCOST but the
        // alternate number ALT7, and the third has a code of 16 characters, which fills the CODE
        // field.
        const Row items[] = {
            {{"CODE", "A1"}, {"DESC", "Apple crate"}, {"COST", "2.5"}, {"ACTUALCOST", "2.25"}},
            {{"CODE", "B7"}, {"DESC", "Blue jug"}, {"COST", "1.2"}, {"PLU_NUM", "ALT7"}},
            {{"CODE", "LONGCODE12345678"}, {"DESC", "Sixteen long"}}};
        for (const Row& item : items)
            add_row("PLU.DBF", item);
    }
    // Hands the form the fixture's fake clipboard and its scripted boxes. The form uses them by
    // reference or address, so it must end before the fixture does; tests keep it in a local
    // variable for that.
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        services.clipboard = &clipboard;
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        return form;
    }
    // The form on the receipt's row of the list.
    static void go_to(TForm1& form, const std::string& idnum) {
        // A failed ASSERT returns from this helper and not from the test, which would go on with
        // the form on another row.
        ASSERT_TRUE(form.TableMaster->Locate("IDNUM", {data::FieldValue(idnum)}));
    }
    // The form with the receipt open on the receipt page.
    std::unique_ptr<TForm1> open_receipt(const std::string& idnum = "000001") {
        auto form = make_form();
        go_to(*form, idnum);
        EXPECT_TRUE(form->OpenReceiptPage());
        return form;
    }
    // The stored lines of a receipt as "CODE:UNP_RCPT" in natural order.
    std::vector<std::string> stored(const std::string& idnum = "000001") {
        std::vector<std::string> out;
        // A fresh opening of the table, separate from the form's datasets, so it shows what was
        // posted to disk.
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == idnum)
                out.push_back(platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                              t->FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // Reads the page's own TableDetail and leaves it at the end, so the current row is lost. Equal
    // results from rows() and stored() show that the page kept up with the disk.
    static std::vector<std::string> rows(TForm1& form) {
        std::vector<std::string> out;
        auto& t = *form.TableDetail;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + ":" +
                          t.FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // One stored line's field of the receipt.
    data::FieldValue value_of(const std::string& code, const char* field) {
        // Takes the first line of receipt 000001 with this code. An empty field comes back as an
        // empty FieldValue and not as 0, so a test can tell "no cost" from a cost of zero.
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == "000001" &&
                platform::trim(t->FieldByName("CODE").AsString()) == code)
                return t->FieldByName(field).IsNull() ? data::FieldValue()
                                                      : data::FieldValue(t->FieldByName(field).AsFloat());
        // Reached when no line has the code: the test is marked as failed, and the empty value
        // below could otherwise pass for an empty field.
        ADD_FAILURE() << "no line " << code;
        return {};
    }
    std::vector<std::string> texts(ui::CallKind kind) const {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(kind))
            out.push_back(call.text);
        return out;
    }
    // Must come before scoped, which is built on it and is destroyed first.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    FakeClipboard clipboard;
};

// CRLF goes between the lines and not after the last, so comparing with the clipboard also checks
// that a copy ends without a line break.
std::string crlf(const Lines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// ---- copying ----

TEST_F(ItemListTest, CopyingAReceiptFromTheListGridsPopUpMenu) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"UNP_RCPT", "0.5"}});
    // The same code on the other receipt: a copy that went by code and not by receipt would pick
    // up this 7 as well.
    add_row("RECDET.DBF", {{"IDNUM", "000002"}, {"CODE", "A1"}, {"UNP_RCPT", "7"}});
    auto form = make_form();
    go_to(*form, "000001");
    // A list left from earlier work must not get into the copy.
    form->ItemList() = {"left over"};
    // Under this policy Qt builds the pop-up menu from the widget's own actions, so searching
    // actions() finds what the user would see there.
    EXPECT_EQ(form->DBGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* copy = nullptr;
    for (QAction* action : form->DBGrid1->actions())
        if (action->text() == "Copy Items to Clipboard") copy = action;
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(clipboard.text, crlf({"{CODE}\t{QTY}\t{DESC}", "A1\t2\tApple crate", "B7\t0.5\tBlue jug"}));
    EXPECT_TRUE(form->ItemList().empty());
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    // The list page goes on seeing every receipt's lines.
    EXPECT_EQ(form->TableDetail_org->RecordCount(), 3);
    // The other receipt copies its own lines only.
    go_to(*form, "000002");
    copy->trigger();
    EXPECT_EQ(clipboard.text, crlf({"{CODE}\t{QTY}\t{DESC}", "A1\t7\tApple crate"}));
    EXPECT_EQ(clipboard.sets, 2);
    // With no receipt listed nothing is copied.
    form->CheckBox1Click(ReceiptView::Posted);
    ASSERT_TRUE(form->TableMaster->IsEmpty());
    copy->trigger();
    // Still 2: with no receipt the clipboard is not even rewritten with a bare header.
    EXPECT_EQ(clipboard.sets, 2);
    EXPECT_TRUE(form->ItemList().empty());
}

TEST_F(ItemListTest, CopyingTheOpenReceiptFromTheFileMenu) {
    // Quantities rounded to 3 decimals in the general form; a posted line's quantity is what it
    // received; a code that is no item has no description.
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "0.1256"}});
    // This line has RECEIVED but no UNP_RCPT, and it is expected on the clipboard with quantity 3.
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"RECEIVED", "3"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "ZZ9"}, {"UNP_RCPT", "12"}});
    auto form = open_receipt();
    ASSERT_TRUE(form->ReceiptMenuMerged());
    ASSERT_NE(form->CopytoClbrd1, nullptr);
    EXPECT_EQ(form->CopytoClbrd1->objectName().toStdString(), "CopytoClbrd1");
    EXPECT_TRUE(form->MenuFile->actions().contains(form->CopytoClbrd1));
    EXPECT_EQ(form->CopytoClbrd1->text().toStdString(), "Copy Items to Clipboard");
    form->CopytoClbrd1->trigger();
    // 0.1256 comes out as 0.126. The ZZ9 line keeps its last tab with nothing after it, so it
    // still has three columns like the others.
    EXPECT_EQ(clipboard.text,
              crlf({"{CODE}\t{QTY}\t{DESC}", "A1\t0.126\tApple crate", "B7\t3\tBlue jug", "ZZ9\t12\t"}));
    EXPECT_EQ(clipboard.sets, 1);
    EXPECT_TRUE(form->ItemList().empty());
    // The receipt page goes on showing its lines.
    EXPECT_EQ(rows(*form).size(), 3u);
}

TEST_F(ItemListTest, WithoutAClipboardOfItsOwnTheFormUsesTheSystemClipboard) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"UNP_RCPT", "4"}});
    // Built by hand because make_form() would set services.clipboard; left unset, the form has to
    // turn to the clipboard of QGuiApplication.
    ReceiveDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
    TForm1 form(std::move(services));
    go_to(form, "000001");
    // Puts a known text there first, so a match afterwards cannot come from what an earlier test
    // left on this shared clipboard.
    QGuiApplication::clipboard()->setText("before");
    form.DBGrid1PopupMenuCopytoClbrd->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              crlf({"{CODE}\t{QTY}\t{DESC}", "B7\t4\tBlue jug"}));
    EXPECT_EQ(clipboard.sets, 0);
}

TEST_F(ItemListTest, ModeOneAppendsTheCurrentStoredLine) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"UNP_RCPT", "2.5"}});
    auto form = open_receipt();
    // The header is put in by the test because mode 1 appends just the line; without it the list
    // would begin with B7.
    form->ItemList() = {TForm1::ItemListHeader()};
    // Mode 1 takes the row TableDetail_org stands on, so the row has to be set before the call.
    form->TableDetail_org->First();
    form->BuildItemList(1);
    EXPECT_EQ(form->ItemList(), (Lines{"{CODE}\t{QTY}\t{DESC}", "B7\t2.5\tBlue jug"}));
    // Mode 0 leaves the list as it is here: neither a second header nor the line is added.
    form->BuildItemList(0);
    EXPECT_EQ(form->ItemList(), (Lines{"{CODE}\t{QTY}\t{DESC}", "B7\t2.5\tBlue jug"}));
}

TEST_F(ItemListTest, ACopiedReceiptPastesIntoAnother) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"UNP_RCPT", "0.5"}});
    auto form = open_receipt("000001");
    form->CopytoClbrd1->trigger();
    // Leaves the receipt page for the list, so that another receipt can be located and opened.
    form->DMOpeningScreen1Click();
    go_to(*form, "000002");
    ASSERT_TRUE(form->OpenReceiptPage());
    form->ItemList().clear();
    // The copied text is cut back into lines and put through ProcessItemList, so this checks that
    // the format the form writes is one it can read: A1 with 2 and B7 with 0.5 arrive unchanged.
    form->ItemList() = platform::split_text_lines(clipboard.text);
    form->ProcessItemList();
    EXPECT_EQ(stored("000002"), (Lines{"A1:2", "B7:0.5"}));
    EXPECT_EQ(rows(*form), (Lines{"A1:2", "B7:0.5"}));
    // The receipt the list came from keeps its own lines.
    EXPECT_EQ(stored("000001"), (Lines{"A1:2", "B7:0.5"}));
}

// ---- reading a list into the item list record ----

std::string forty_columns(const char* first, const char* thirty_third, const char* thirty_fourth) {
    // Fills 40 columns with "x" and then sets three of them. Positions count from 0, so index 32
    // is the 33rd column and index 33 the 34th, the two on either side of the last column that is
    // read.
    std::vector<std::string> columns(40, "x");
    columns[0] = first;
    columns[32] = thirty_third;
    columns[33] = thirty_fourth;
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i)
        line += (i ? "\t" : "") + columns[i];
    return line;
}

struct ReadCase {
    const char* name;
    // The lines placed in the item list, a header first where the case has one.
    Lines list;
    // Each record handed to the handler: CODE|QTY|DESC|O_UNITS|VENDOR|PRICE, "-" for empty.
    Lines records;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each list through ProcessItemList with a handler that notes the records, so reading is
// tested apart from adding lines.
class ItemListReadTest : public ItemListTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ItemListReadTest, RecordsHandedToTheHandler) {
    auto form = open_receipt();
    form->ItemList() = GetParam().list;
    Lines seen;
    // A handler given here takes the place of the usual adding of lines, which is why the receipt
    // must still be empty afterwards.
    form->ProcessItemList([&](data::DataSet& record) {
        std::string out;
        for (const char* name : {"CODE", "QTY", "DESC", "O_UNITS", "VENDOR", "PRICE"}) {
            const data::Field& f = record.FieldByName(name);
            if (!out.empty()) out += "|";
            // An empty field is written "-" and a number in its general form, which keeps apart
            // two cases that look alike: a list with no {QTY} column gives "-", while a {QTY}
            // column with nothing in it gives "0".
            out += f.IsNull()                                ? "-"
                   : f.DataType() == data::FieldType::String ? f.AsString()
                                                             : platform::float_to_str(f.AsFloat());
        }
        seen.push_back(out);
    });
    EXPECT_EQ(seen, GetParam().records);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    // Reading does not use the list up or change it; a caller that wants it empty has to clear it.
    EXPECT_EQ(form->ItemList(), GetParam().list);
}

// Without a header the columns are code and description, so the 7 in the first case is no
// quantity. Blanks before a number are accepted, but "1,5", "abc" and "1e3" count 0, as does a
// missing column. The 33rd column is read and the 34th is not. Texts are cut to their fields: 16
// characters for the code, 30 for the description, 10 for the vendor. A carriage return at a
// line's end is dropped and a blank line gives no record, yet a record without a code is still
// handed over.
INSTANTIATE_TEST_SUITE_P(
    Lists, ItemListReadTest,
    ::testing::Values(
        ReadCase{"WithoutAHeader", {"A1\tWidget\t7", "B7"}, {"A1|-|Widget|-|-|-", "B7|-|-|-|-|-"}},
        ReadCase{"TheProgramsOwnHeader",
                 {"{CODE}\t{QTY}\t{DESC}", "A1\t2\tApple crate"},
                 {"A1|2|Apple crate|-|-|-"}},
        ReadCase{"QuantityInTheFirstColumn", {"{QTY}\t{CODE}", "3\tA1"}, {"A1|3|-|-|-|-"}},
        ReadCase{"EveryToken",
                 {"{VENDOR}\t{PRICE}\t{UNITS}\t{DESC}\t{CODE}\t{QTY}", "V1\t9.99\t12\tJug\tB7\t1"},
                 {"B7|1|Jug|12|V1|9.99"}},
        ReadCase{"TokensOnlyExactlyAsWritten",
                 {"{CODE}\t{qty}\t{ QTY}\t{QTY}x\tQTY", "A1\t5\t6\t7\t8"},
                 {"A1|-|-|-|-|-"}},
        ReadCase{"Numbers",
                 {"{CODE}\t{QTY}", "A\t  2.5", "B\t1,5", "C\t", "D\tabc", "E\t-3", "F\t1e3", "G"},
                 {"A|2.5|-|-|-|-", "B|0|-|-|-|-", "C|0|-|-|-|-", "D|0|-|-|-|-", "E|-3|-|-|-|-", "F|0|-|-|-|-",
                  "G|0|-|-|-|-"}},
        ReadCase{"FortyColumns",
                 {forty_columns("{CODE}", "{QTY}", "{DESC}"), forty_columns("A1", "5", "Past the last")},
                 {"A1|5|-|-|-|-"}},
        ReadCase{"TheThirtyThirdColumnEndsAtItsTab",
                 {forty_columns("{CODE}", "{QTY}", "x"), forty_columns("A1", "4", "9")},
                 {"A1|4|-|-|-|-"}},
        ReadCase{"TextsCutToTheirFields",
                 {"{CODE}\t{DESC}\t{VENDOR}",
                  "ABCDEFGHIJKLMNOPQRST\t123456789012345678901234567890XYZ\tVENDOR1234XY"},
                 {"ABCDEFGHIJKLMNOP|-|123456789012345678901234567890|-|VENDOR1234|-"}},
        ReadCase{"LineEndsAndBlankLines",
                 {"{CODE}\t{QTY}\r", "A1\t2\r", "", "B7\t1"},
                 {"A1|2|-|-|-|-", "B7|1|-|-|-|-"}},
        ReadCase{"AHeaderWithoutTheCode", {"{QTY}\t{DESC}", "2\tJug"}, {"-|2|Jug|-|-|-"}},
        ReadCase{"AHeaderAlone", {"{CODE}\t{QTY}\t{DESC}"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemListTest, TheHourglassShowsWhileTheListIsReadAndTheFocusComesBack) {
    auto form = open_receipt();
    // The form has to be shown before a control on it can hold the focus.
    form->show();
    ui::set_focus(*form->EditCode);
    // An ASSERT, because the later checks that the focus leaves and returns mean nothing if it was
    // not here at the start.
    ASSERT_TRUE(form->EditCode->hasFocus());
    form->ItemList() = {"{CODE}", "A1", "B7"};
    int calls = 0;
    form->ProcessItemList([&](data::DataSet&) {
        ++calls;
        // Inside the lambda a failed ASSERT leaves the handler alone; it also keeps the next line
        // from using a null cursor.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // While lines are being read the focus is taken off the edit box, and it is back once
        // ProcessItemList has returned.
        EXPECT_FALSE(form->EditCode->hasFocus());
    });
    EXPECT_EQ(calls, 2);
    // Null means that no override is left over; one not taken back would keep the hourglass
    // showing for the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->EditCode->hasFocus());
    // A handler that fails on a line is reported and the next line still comes.
    calls = 0;
    // A1 comes first and fails, so a count of 2 proves that B7 was still handed over after the
    // error.
    form->ProcessItemList([&](data::DataSet& record) {
        ++calls;
        if (platform::trim(record.FieldByName("CODE").AsString()) == "A1") throw platform::Error("bad line");
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(texts(ui::CallKind::Error), Lines{"bad line"});
    // The hourglass must also go when a handler has thrown.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- turning a list into lines ----

struct AddCase {
    const char* name;
    Lines before; // stored lines of the receipt, "CODE:UNP_RCPT"
    Lines list;
    // Answers to the confirmation boxes, given in the order in which the boxes come up.
    std::vector<ui::ModalResult> answers;
    Lines lines;     // the receipt's stored lines afterwards
    Lines questions; // the texts asked
};
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each list through ProcessItemList with its usual handling, so the records end up as lines
// of receipt 000001.
class ItemListAddTest : public ItemListTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ItemListAddTest, LinesOfTheOpenReceipt) {
    const AddCase& c = GetParam();
    for (const std::string& line : c.before) {
        // Splits "A1:2" at the colon into the code A1 and the quantity 2, the same form stored()
        // returns, so before and lines can be compared by eye.
        const auto colon = line.find(':');
        add_row("RECDET.DBF",
                {{"IDNUM", "000001"}, {"CODE", line.substr(0, colon)}, {"UNP_RCPT", line.substr(colon + 1)}});
    }
    // Another receipt's line of the same code stays as it was.
    add_row("RECDET.DBF", {{"IDNUM", "000002"}, {"CODE", "A1"}, {"UNP_RCPT", "9"}});
    auto form = open_receipt();
    // Adding up does not depend on the option.
    form->Options().accumulate_details = false;
    // Queued before the list is processed, because the questions are asked and answered within
    // that call.
    for (ui::ModalResult answer : c.answers)
        scripted.expect(answer);
    form->ItemList() = c.list;
    form->ProcessItemList();
    EXPECT_EQ(stored(), c.lines) << scripted.transcript();
    // The page must show the same lines as the disk, in the same order.
    EXPECT_EQ(rows(*form), c.lines);
    EXPECT_EQ(stored("000002"), Lines{"A1:9"});
    EXPECT_EQ(texts(ui::CallKind::Confirmation), c.questions);
    for (const auto& call : scripted.calls_of(ui::CallKind::Confirmation))
        EXPECT_EQ(call.buttons, ui::buttons::YesNo);
    // An answer left over would mean that a question the case counts on was not asked.
    EXPECT_EQ(scripted.pending_answers(), 0u);
    EXPECT_TRUE(texts(ui::CallKind::Error).empty());
}

// "B7:" with nothing after the colon is a line whose quantity was left empty, unlike "A1:0", where
// the list gave "1,5" and that counted as zero. A code listed twice is added up on one line, 2 +
// 1.5 = 3.5. ALT7 is stored under its item's code, B7. The long code is cut to 16 characters
// before it is looked up, so it finds its item and no question is asked. Blank codes give neither
// a line nor a question.
INSTANTIATE_TEST_SUITE_P(
    Lists, ItemListAddTest,
    ::testing::Values(
        AddCase{"QuantityFromTheFirstColumn", {}, {"{QTY}\t{CODE}", "3\tA1"}, {}, {"A1:3"}, {}},
        AddCase{"NoQuantityColumnChangesNoQuantity",
                {"A1:2"},
                {"{CODE}\t{DESC}", "A1\tx", "B7\ty"},
                {},
                {"A1:2", "B7:"},
                {}},
        AddCase{"OneCodeTwiceIsOneLine", {}, {"{CODE}\t{QTY}", "A1\t2", "A1\t1.5"}, {}, {"A1:3.5"}, {}},
        AddCase{"AddedToTheReceiptsLine",
                {"A1:2"},
                {"{CODE}\t{QTY}", "A1\t1", "B7\t4"},
                {},
                {"A1:3", "B7:4"},
                {}},
        AddCase{"CommaCountsZero", {}, {"{CODE}\t{QTY}", "A1\t1,5"}, {}, {"A1:0"}, {}},
        AddCase{"AnAlternateNumberIsItsItem", {}, {"{CODE}\t{QTY}", "ALT7\t2"}, {}, {"B7:2"}, {}},
        AddCase{"WithoutAHeader", {}, {"A1\tApple crate", "B7"}, {}, {"A1:", "B7:"}, {}},
        AddCase{"UnknownCodeSkippedOnNo",
                {},
                {"{CODE}\t{QTY}", "NOPE\t4", "A1\t1"},
                {ui::ModalResult::No},
                {"A1:1"},
                {"Process Invalid Code: NOPE"}},
        AddCase{"UnknownCodeKeptOnYes",
                {},
                {"{CODE}\t{QTY}", "NOPE\t4"},
                {ui::ModalResult::Yes},
                {"NOPE:4"},
                {"Process Invalid Code: NOPE"}},
        AddCase{"ALongCodeIsCutToItsField",
                {},
                {"{CODE}\t{QTY}", "LONGCODE12345678XYZ\t1"},
                {},
                {"LONGCODE12345678:1"},
                {}},
        AddCase{"AnEmptyCodeIsNoLine", {}, {"{CODE}\t{QTY}", "\t5", " \t6"}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemListTest, AnItemsLineTakesItsCostsAndAnUnknownCodesHasNone) {
    // The stored UNIT_COST of 9 differs from the item's 2.5, so the check below shows that adding
    // to an existing line also replaces its cost with the item's.
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "1"}, {"UNIT_COST", "9"}});
    auto form = open_receipt();
    // Answers the question about NEW1, the one code in the list that is no item.
    scripted.expect(ui::ModalResult::Yes);
    form->ItemList() = {"{CODE}\t{QTY}", "A1\t1", "B7\t2", "NEW1\t3"};
    form->ProcessItemList();
    EXPECT_EQ(stored(), (Lines{"A1:2", "B7:2", "NEW1:3"}));
    EXPECT_EQ(value_of("A1", "UNIT_COST"), data::FieldValue(2.5));
    EXPECT_EQ(value_of("A1", "ACTUALCOST"), data::FieldValue(2.25));
    EXPECT_EQ(value_of("B7", "UNIT_COST"), data::FieldValue(1.2));
    // Item B7 has no ACTUALCOST, and the line's field stays empty instead of becoming 0.
    EXPECT_EQ(value_of("B7", "ACTUALCOST"), data::FieldValue());
    // A line kept for an unknown code has no item to take costs from, so both fields are empty.
    EXPECT_EQ(value_of("NEW1", "UNIT_COST"), data::FieldValue());
    EXPECT_EQ(value_of("NEW1", "ACTUALCOST"), data::FieldValue());
}

TEST_F(ItemListTest, ALockedStoredLineIsReportedAndTheOtherLinesAreAdded) {
    // Turned on before the form is made, because the test later looks for the error in the log.
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    testsupport::ChildProcess holder;
    // The "1" is the record number: the line of A1 was the first row added to RECDET, so that is
    // the record the other process locks.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("RECDET.DBF"), "1"});
    // Waits until the lock is really taken; going on earlier would let the form sometimes get to
    // the record first.
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    form->ItemList() = {"{CODE}\t{QTY}", "A1\t3", "B7\t1"};
    form->ProcessItemList();
    // End of input makes the helper unlock the record and finish; wait() then makes sure it is
    // gone before the table is read and changed again.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    // A1 keeps its 2 because its record could not be changed, while B7, which comes after it in
    // the list, is added all the same.
    EXPECT_EQ(stored(), (Lines{"A1:2", "B7:1"})) << scripted.transcript();
    EXPECT_EQ(rows(*form), (Lines{"A1:2", "B7:1"}));
    const auto shown = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(shown.size(), 1u) << scripted.transcript();
    const std::string log = platform::fs::read_file(form->Log()->FileName());
    // The log holds the very text shown in the box, after "except: ".
    EXPECT_NE(log.find("except: " + shown[0].text), std::string::npos) << log;
    // With the lock gone the quantity is added to what the line holds on disk.
    {
        // Changes the line behind the form's back: the disk now says 5 while the page last showed
        // 2. The block closes this second opening before the form goes on.
        auto other = open("RECDET.DBF", "");
        other->First();
        other->Edit();
        other->FieldByName("UNP_RCPT").SetAsFloat(5);
        other->Post();
    }
    form->ItemList() = {"{CODE}\t{QTY}", "A1\t3"};
    form->ProcessItemList();
    // 5 + 3 = 8. Adding to the quantity the page still had would give 2 + 3 = 5 and lose the other
    // program's change.
    EXPECT_EQ(stored(), (Lines{"A1:8", "B7:1"}));
    EXPECT_EQ(rows(*form), (Lines{"A1:8", "B7:1"}));
}

TEST_F(ItemListTest, AddingOneRecordOutsideAListShowsItInTheGrid) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    form->ItemList() = {"{CODE}\t{QTY}", "A1\t3"};
    // The handler passes each record to AddItemListLine itself instead of leaving that to
    // ProcessItemList. The line must still be added up, 2 + 3 = 5, and rows() must show it without
    // a further refresh by the caller.
    form->ProcessItemList([&](data::DataSet& record) { form->AddItemListLine(record); });
    EXPECT_EQ(stored(), Lines{"A1:5"});
    EXPECT_EQ(rows(*form), Lines{"A1:5"});
}

} // namespace
} // namespace receivedesk
