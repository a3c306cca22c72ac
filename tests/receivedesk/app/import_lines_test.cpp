// Lines from outside the receiving program over tables made by tablesmith: the line grid's
// "Copy To Clipboard" adding the selected item's lines to an item list on the clipboard, an
// item list pasted from the clipboard (File menu and pop-up menu), and the import file of
// Terminal.sys read through the real import reader after its import program was started.
#include "receivedesk/app/receive_form.h"
#include "receivedesk/app/receive_settings.h"

#include <QAction>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/log_file.h"
#include "shared/settings/termtag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace data = platform::data;
using Lines = std::vector<std::string>;

// Keeps the clipboard in a plain string, so a test can put text there and read back what the form
// wrote without touching the desktop's clipboard. The form gets the address of the fixture's
// object through services.clipboard, so both sides work on the same string.
class ImportTestClipboard : public ReceiveClipboard {
public:
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    std::string text;
};

// Records each start; the import program it stands for writes the import file when started.
class ImportProgramLauncher : public platform::native::ProcessLauncher {
public:
    // The call is recorded before anything else happens, so a start that fails is still listed in
    // calls.
    void start_detached(const std::string& program, const std::vector<std::string>& arguments) override {
        calls.push_back({program, arguments});
        // Thrown ahead of make, so a failed start leaves the import file exactly as the test wrote
        // it.
        if (fail) throw platform::native::LaunchError("program " + program + " not found",
                                                      platform::native::LaunchFailure::NotFound);
        // Runs inside the start call, so whatever make writes is on disk before start_detached
        // returns to the form.
        if (make) make();
    }
    // Fails the running test if the form launches its program the waiting way; the 0 merely lets
    // the test carry on to its other checks.
    int run_and_wait(const std::string&, const std::vector<std::string>&, int) override {
        ADD_FAILURE() << "the import does not wait for its program";
        return 0;
    }
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };
    std::vector<Call> calls;
    // Left empty when the test has written the import file itself; a start is then just recorded.
    std::function<void()> make;
    bool fail = false;
};

// Puts CRLF between lines and none after the last: {"a", "b"} gives "a\r\nb" and an empty list
// gives empty text. A comparison with it therefore also checks that the copied text has no final
// line break.
std::string joined_lines(const Lines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Gives each test its own tables, one open receipt 000001 and two items, A1 and B7. Tests first
// add stored lines or write Terminal.sys, then call open_receipt(), trigger a menu action and
// compare stored(), the lines on disk, with rows(), the lines the page holds.
class ImportLinesTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        // Switches the log file on before a form exists; the test of a program that cannot start
        // looks for its entry through log_text().
        testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR", "STYLE", "PLUSTORE"});
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}});
        // The descriptions matter: the copy tests expect them as the third column of each copied
        // line.
        add_row("PLU.DBF", {{"CODE", "A1"}, {"DESC", "Apple crate"}, {"COST", "2.5"}});
        add_row("PLU.DBF", {{"CODE", "B7"}, {"DESC", "Blue jug"}, {"COST", "1.2"}});
    }
    // Makes the form, moves to receipt 000001 and opens its page. The checks are EXPECT and not
    // ASSERT because an ASSERT cannot be used in a function that returns a value, so a failure
    // here is noted but does not stop the test.
    std::unique_ptr<TForm1> open_receipt() {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        // The form keeps working with these fixture members, so it must be gone before the fixture
        // is. Tests hold it in a local variable, which ends first.
        services.clipboard = &clipboard;
        services.launcher = &launcher;
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        EXPECT_TRUE(form->TableMaster->Locate("IDNUM", {data::FieldValue(std::string("000001"))}));
        EXPECT_TRUE(form->OpenReceiptPage());
        return form;
    }
    // The stored lines of the receipt as "CODE:UNP_RCPT" in natural order.
    Lines stored() {
        Lines out;
        // Opens the table anew, apart from the form's own datasets, so the result is what has been
        // posted and not what the form still holds in memory.
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == "000001")
                out.push_back(platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                              t->FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // Walks the form's own TableDetail and leaves it at the end. A test that needs a certain
    // current row must locate it again afterwards.
    static Lines rows(TForm1& form) {
        Lines out;
        auto& t = *form.TableDetail;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + ":" +
                          t.FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // Terminal.sys of the start directory: the import file, its program and a comma-delimited
    // layout with the code in field 1 and the quantity in field 2.
    void write_terminal(const std::string& file, const std::string& program = "", int skip = 0) {
        shared::TTermTag term(dir.path(), shared::kTerminalSysFileName);
        term.writeio_setup2(0, file);
        term.writecc_auxinfo(0, program);
        term.writeio_port(1);
        // Writes straight into the record's buffer, so it has to come before Post, which stores
        // the buffer. Byte 6 takes the number of leading lines to skip, byte 7 the code's field
        // and byte 8 the quantity's field; each is a single byte, so skip must stay within 0 to
        // 255.
        std::uint8_t* location = term.BuffPtr() + 364;
        location[6] = static_cast<std::uint8_t>(skip);
        location[7] = 1;
        location[8] = 2;
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // may fail later for the same reason.
        ASSERT_TRUE(term.Post());
    }
    // Finds the file by the date of the fixture's clock, the same clock the form is given, so both
    // arrive at one name. A log that was not written gives empty text instead of an error.
    std::string log_text() {
        const std::string file = dir.file(shared::TOrvantaLogFile::dated_name(kLogFileName, clock.now()));
        return platform::fs::file_exists(file) ? platform::fs::read_file(file) : std::string();
    }
    // Must stay declared before scoped, which is built on it: members are constructed in this
    // order and destroyed in reverse.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    ImportTestClipboard clipboard;
    ImportProgramLauncher launcher;
};

// ---- copying ----

struct CopyCase {
    const char* name;
    // What the clipboard holds before the copy.
    std::string clipboard;
    Lines expected;
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

// The first line a clipboard text must have, exactly, for a copy to add to it. The OtherFirstLine
// case shows that the shorter "{CODE}\t{QTY}" is not enough.
const std::string kCopyHeader = "{CODE}\t{QTY}\t{DESC}";

class CopyToClipboardTest : public ImportLinesTest, public ::testing::WithParamInterface<CopyCase> {};

// The receipt has one line of B7 and two of A1. With A1 selected, both A1 lines are copied one by
// one, 2 and 3, and not summed to 5. B7 can appear in the result just when it was on the clipboard
// before.
TEST_P(CopyToClipboardTest, TheSelectedItemsStoredLinesJoinTheListOnTheClipboard) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B7"}, {"UNP_RCPT", "4"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "3"}});
    auto form = open_receipt();
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {data::FieldValue(std::string("A1"))}));
    clipboard.text = GetParam().clipboard;
    form->DBGrid2PopupMenuCopyToClpbrd->trigger();
    EXPECT_EQ(clipboard.text, joined_lines(GetParam().expected)) << scripted.transcript();
    EXPECT_TRUE(form->ItemList().empty());
    EXPECT_EQ(stored(), (Lines{"B7:4", "A1:2", "A1:3"})); // the receipt is left as it was
}

// ListOfB7 is a valid list, so its line is kept, and its final CRLF leaves no blank line before
// the added ones. In the other four cases the old text is dropped as a whole and a new list
// begins. In LineWithoutTab the header is right, yet the one line without a tab, "B7 4", is enough
// to discard it.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, CopyToClipboardTest,
    ::testing::Values(
        CopyCase{"ListOfB7", kCopyHeader + "\r\nB7\t4\tBlue jug\r\n",
                 {kCopyHeader, "B7\t4\tBlue jug", "A1\t2\tApple crate", "A1\t3\tApple crate"}},
        CopyCase{"PlainText", "shopping list", {kCopyHeader, "A1\t2\tApple crate", "A1\t3\tApple crate"}},
        CopyCase{"LineWithoutTab", kCopyHeader + "\r\nB7 4", {kCopyHeader, "A1\t2\tApple crate", "A1\t3\tApple crate"}},
        CopyCase{"OtherFirstLine", "{CODE}\t{QTY}\r\nB7\t4", {kCopyHeader, "A1\t2\tApple crate", "A1\t3\tApple crate"}},
        CopyCase{"Empty", "", {kCopyHeader, "A1\t2\tApple crate", "A1\t3\tApple crate"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pasting ----

TEST_F(ImportLinesTest, PastingAListAddsItsLinesToTheOpenReceipt) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    // A1 is on the receipt already and is added up, 2 + 1.5 = 3.5, while B7 becomes a new line.
    clipboard.text = "{CODE}\t{QTY}\r\nB7\t4\r\nA1\t1.5\r\n";
    form->PasteFromClipboard1->trigger(); // File > "Paste From Clipboard"
    EXPECT_EQ(stored(), (Lines{"A1:3.5", "B7:4"})) << scripted.transcript();
    EXPECT_EQ(rows(*form), (Lines{"A1:3.5", "B7:4"}));
    // The columns are swapped, so the header decides which is which: B7 goes from 4 to 4 + 2 = 6
    // and A1 stays.
    clipboard.text = "{QTY}\t{CODE}\n2\tB7";
    form->DBGrid2PopupMenuPasteFromClpbrd->trigger(); // the line grid's pop-up menu, LF lines
    EXPECT_EQ(stored(), (Lines{"A1:3.5", "B7:6"}));
    EXPECT_EQ(clipboard.text, "{QTY}\t{CODE}\n2\tB7"); // pasting leaves the clipboard alone
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(ImportLinesTest, PastingTextThatIsNoItemListAddsNothing) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    // The first text names its columns without braces, the second has no header and the third is
    // empty. Pasting insists on a header, although ProcessItemList itself reads a list without
    // one.
    for (const std::string& text : {std::string("CODE\tQTY\r\nB7\t4"), std::string("B7\t4"), std::string()}) {
        clipboard.text = text;
        form->PasteFromClipboard1->trigger();
        EXPECT_EQ(stored(), (Lines{"A1:2"})) << text;
    }
    // The text is passed over silently, with no box of any kind.
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
}

TEST_F(ImportLinesTest, ClipboardTextIsReadUpToItsLimit) {
    auto form = open_receipt();
    const std::string head = "{CODE}\t{QTY}\r\nA1\t1\r\n";
    // 16,383 characters reach just past the filler; the B7 line after it is never read.
    const std::string filler(16383 - head.size(), ' ');
    clipboard.text = head + filler + "\r\nB7\t5";
    form->PasteFromClipboard1->trigger();
    EXPECT_EQ(stored(), (Lines{"A1:1"})) << scripted.transcript();
}

TEST_F(ImportLinesTest, PastingOnAPostedReceiptAddsNothing) {
    auto form = open_receipt();
    // The receipt is turned into a posted one while its page is open; LayoutDetailGrid then lays
    // the grid out again for the new status.
    form->TableMaster->Edit();
    form->TableMaster->FieldByName("STATUS").SetAsInteger(1);
    form->TableMaster->Post();
    form->LayoutDetailGrid();
    clipboard.text = "{CODE}\t{QTY}\r\nB7\t4";
    form->DBGrid2PopupMenuPasteFromClpbrd->trigger();
    EXPECT_TRUE(stored().empty());
}

// ---- the import file ----

TEST_F(ImportLinesTest, ImportProgramStartsFirstThenTheFileBecomesLines) {
    const std::string file = dir.file("import.txt");
    write_terminal("import.txt", "MAKEIMP");
    // The file does not exist until the program starts, so its lines can arrive only if reading
    // follows the start. B7 comes twice, the second time with blanks around its code, and ends as
    // one line: 2.346 + 1 = 3.346. A1 stays at 2 + 0 = 2.
    launcher.make = [&] { testsupport::write_text_file(file, "A1,abc\r\nB7,2.34567\r\n,9\r\n B7 ,1\r\n"); };
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    // Answers are queued before the action is triggered, since the box is answered from the queue
    // while trigger() is still running.
    scripted.expect(ui::ModalResult::OK); // the reader's file and layout confirmed
    form->ImportFile1->trigger();
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, "MAKEIMP");
    // Terminal.sys holds the bare name "import.txt", but the program is handed the full path in
    // the start directory.
    EXPECT_EQ(launcher.calls[0].arguments, (Lines{file}));
    EXPECT_TRUE(form->ImportFile1->isEnabled());
    EXPECT_EQ(form->Import().layout, 1);
    // "abc" counts 0; 2.34567 is rounded to 2.346; the record without a code is skipped.
    EXPECT_EQ(stored(), (Lines{"A1:2", "B7:3.346"})) << scripted.transcript();
    EXPECT_EQ(rows(*form), (Lines{"A1:2", "B7:3.346"}));
    EXPECT_TRUE(form->ItemList().empty());
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(ImportLinesTest, ImportedQuantitiesAreConvertedAndRounded) {
    const std::string file = dir.file("import.txt");
    write_terminal("import.txt");
    // No line is stored beforehand, so "abc" still makes a line for A1, with quantity 0. An
    // unreadable quantity does not drop its record.
    testsupport::write_text_file(file, "A1,abc\r\nB7,2.34567\r\n");
    auto form = open_receipt();
    scripted.expect(ui::ModalResult::OK);
    form->ImportFile1->trigger();
    EXPECT_TRUE(launcher.calls.empty()); // no import program set
    EXPECT_EQ(stored(), (Lines{"A1:0", "B7:2.346"})) << scripted.transcript();
}

TEST_F(ImportLinesTest, AFileWithoutDataRecordsChangesNothing) {
    const std::string file = dir.file("import.txt");
    write_terminal("import.txt", "", 2); // two header lines skipped
    // Both lines fall under the skip count of 2, so no record is left, and that is not treated as
    // an error.
    testsupport::write_text_file(file, "CODE,QTY\r\nfrom the vendor\r\n");
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    scripted.expect(ui::ModalResult::OK);
    form->ImportFile1->trigger();
    EXPECT_EQ(stored(), (Lines{"A1:2"}));
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    // Cancel on the reader's form reads nothing either.
    testsupport::write_text_file(file, "CODE,QTY\r\nfrom the vendor\r\nB7,1\r\n");
    // The file now has one data record after its two header lines, so the unchanged receipt is due
    // to Cancel and not to an empty file.
    scripted.expect(ui::ModalResult::Cancel);
    form->ImportFile1->trigger();
    EXPECT_EQ(stored(), (Lines{"A1:2"}));
}

TEST_F(ImportLinesTest, WithoutAnImportFileTheCommandStaysDisabled) {
    // The round without Terminal.sys must come first, because the file written in the second round
    // stays in the directory.
    for (const bool record : {false, true}) {
        if (record) write_terminal(""); // a terminal record naming no import file
        auto form = open_receipt();
        // Called directly because triggering a disabled QAction does nothing, which would leave
        // the handler itself untested.
        form->DMImportFile1Click();
        EXPECT_FALSE(form->ImportFile1->isEnabled()) << record;
        EXPECT_FALSE(form->Import().enabled);
        EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
        EXPECT_TRUE(launcher.calls.empty());
    }
}

TEST_F(ImportLinesTest, AProgramThatCannotStartIsReportedAndTheFileReadAsItIs) {
    const std::string file = dir.file("import.txt");
    write_terminal("import.txt", "NOSUCH");
    // Written up front, since the failing launcher makes nothing; this is the file that still has
    // to be read after the warning.
    testsupport::write_text_file(file, "B7,1\r\n");
    launcher.fail = true;
    auto form = open_receipt();
    scripted.expect(ui::ModalResult::OK);
    form->ImportFile1->trigger();
    const auto warnings = scripted.calls_of(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    EXPECT_NE(warnings[0].text.find("NOSUCH"), std::string::npos);
    // The log entry carries the message of the LaunchError thrown by ImportProgramLauncher, so the
    // two texts must be changed together.
    EXPECT_NE(log_text().find("except: program NOSUCH not found"), std::string::npos) << log_text();
    EXPECT_EQ(stored(), (Lines{"B7:1"}));
}

TEST_F(ImportLinesTest, AMissingImportFileIsSaid) {
    write_terminal("nothing.txt");
    auto form = open_receipt();
    scripted.expect(ui::ModalResult::OK);
    form->ImportFile1->trigger();
    // A missing file gives one error box that names it, and the receipt gets no line.
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("nothing.txt"), std::string::npos);
    EXPECT_TRUE(stored().empty());
}

} // namespace
} // namespace receivedesk
